#pragma once

#include "engine/core/result.h"
#include "services/backend/error.h"

namespace backend {

// A value or the error that prevented it; the engine's result type, named in this layer's namespace.
template <class T>
using Result = engine::Result<T>;
using engine::Status;

}  // namespace backend
