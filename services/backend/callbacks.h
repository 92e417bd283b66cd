#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "services/backend/error.h"

namespace backend {

class DataObject;

// Completions of backend calls. They run on the world's main thread, inside its scope; an empty
// function means the caller does not want to hear back.
using Done = std::function<void(const std::optional<Error>& error)>;
using FindDone =
    std::function<void(const std::optional<Error>& error, std::vector<std::shared_ptr<DataObject>> records)>;
using CountDone = std::function<void(const std::optional<Error>& error, std::int64_t count)>;

}  // namespace backend
