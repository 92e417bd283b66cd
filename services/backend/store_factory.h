#pragma once

#include <memory>
#include <string>

#include "services/backend/store.h"

namespace backend {

// Where the backend keeps its data, as `--store` and the setting "backend.store" name it: "sqlite:FILE" (a
// bare FILE means the same) or a PostgreSQL URL ("postgresql://..." or "postgres://...").
struct StoreLocation {
  enum class Kind { kSqlite, kPostgres };
  Kind kind = Kind::kSqlite;
  std::string target;  // the file, or the whole URL
};

StoreLocation ParseStoreLocation(const std::string& text);

// The location with any password replaced by "***", for logs and messages.
std::string MaskStoreUrl(const std::string& text);

struct OpenedStore {
  std::unique_ptr<Store> store;  // null when it could not be opened
  std::string error;             // why, with any password masked
};

// Opens the store; a PostgreSQL store keeps `connections` connections.
OpenedStore OpenStore(const StoreLocation& location, int connections);

}  // namespace backend
