#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "services/backend/callbacks.h"
#include "services/backend/value.h"

namespace backend {

// A query over one data-store class: at most one equality condition, an optional descending order on a
// numeric field and an optional limit. Without an order, records come oldest first.
class Query {
 public:
  explicit Query(std::string className) : className_(std::move(className)) {}

  Query& WhereEqualTo(std::string key, Value value);
  Query& OrderByDescending(std::string key);
  Query& Limit(int count);

  // Run through the current world's backend client.
  void Find(FindDone done) const;
  void Count(CountDone done) const;

  const std::string& ClassName() const { return className_; }
  nlohmann::json ToJson() const;

 private:
  std::string className_;
  std::optional<std::string> whereKey_;
  Value whereValue_;
  std::optional<std::string> orderKey_;
  std::optional<int> limit_;
};

}  // namespace backend
