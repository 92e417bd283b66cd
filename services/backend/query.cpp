/*
 * Fills in a query through setters that return the query itself for chaining, then passes it to
 * the current BackendClient or writes it as JSON.
 */
#include "services/backend/query.h"

#include <nlohmann/json.hpp>

#include "services/backend/backend_client.h"

namespace backend {

Query& Query::WhereEqualTo(std::string key, Value value) {
  whereKey_ = std::move(key);
  whereValue_ = std::move(value);
  return *this;
}

Query& Query::OrderByDescending(std::string key) {
  orderKey_ = std::move(key);
  return *this;
}

Query& Query::Limit(int count) {
  limit_ = count;
  return *this;
}

void Query::Find(FindDone done) const {
  BackendClient::Current().Find(*this, std::move(done));
}

void Query::Count(CountDone done) const {
  BackendClient::Current().Count(*this, std::move(done));
}

nlohmann::json Query::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  // Presence is tested, not the value: Limit(0) still writes a limit of 0, while an unset part
  // leaves no key.
  if (whereKey_) out["where"] = {{"key", *whereKey_}, {"value", whereValue_.ToJson()}};
  if (orderKey_) out["orderByDescending"] = *orderKey_;
  if (limit_) out["limit"] = *limit_;
  return out;
}

}  // namespace backend
