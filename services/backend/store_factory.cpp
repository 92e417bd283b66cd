/*
 * Turns a store setting into an open store: the text's prefix decides the kind and the target, and
 * the kind decides which store class is built. A store that does not open is dropped and its error
 * text returned instead.
 */
#include "services/backend/store_factory.h"

#include <regex>

#include "services/backend/postgres_store.h"
#include "services/backend/sqlite_store.h"

namespace backend {

StoreLocation ParseStoreLocation(const std::string& text) {
  StoreLocation location;
  if (text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0) {
    location.kind = StoreLocation::Kind::kPostgres;
    location.target = text;
  } else if (text.rfind("sqlite:", 0) == 0) {
    // Skips the 7 characters of "sqlite:", so "sqlite:data.db" gives "data.db"; the kind keeps its
    // default, kSqlite.
    location.target = text.substr(7);
  } else {
    location.target = text;
  }
  return location;
}

std::string MaskStoreUrl(const std::string& text) {
  std::string masked = text;
  const std::size_t scheme = masked.find("://");
  if (scheme != std::string::npos) {
    const std::size_t start = scheme + 3;
    // npos is the largest value, so the minimum is the delimiter that comes first, or npos when
    // there is neither.
    const std::size_t end = std::min(masked.find('/', start), masked.find('?', start));
    const std::size_t at = masked.rfind('@', end == std::string::npos ? masked.size() : end);
    if (at != std::string::npos && at >= start) {
      const std::size_t colon = masked.find(':', start);
      if (colon != std::string::npos && colon < at) masked.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // "password=..." as a URL parameter or in key=value text, quoted or not.
  static const std::regex kPassword(R"((password\s*=\s*)('(?:[^'\\]|\\.)*'|[^&\s]*))", std::regex::icase);
  // The quoted form is tried first, so a space inside quotes does not end the match: "password='a
  // b' user=u" becomes "password=*** user=u".
  return std::regex_replace(masked, kPassword, "$1***");
}

OpenedStore OpenStore(const StoreLocation& location, int connections) {
  OpenedStore opened;
  if (location.kind == StoreLocation::Kind::kPostgres) {
    auto store = std::make_unique<PostgresStore>(location.target, connections);
    if (!store->IsOpen()) {
      opened.error = store->OpenError();
      return opened;
    }
    opened.store = std::move(store);
    return opened;
  }
  auto store = std::make_unique<SqliteStore>(location.target);
  if (!store->IsOpen()) {
    opened.error = "cannot open " + location.target + ": " + store->OpenError();
    return opened;
  }
  opened.store = std::move(store);
  return opened;
}

}  // namespace backend
