#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/backend/utc_time.h"
#include "services/backend/value.h"

namespace backend {

// Named fields of a backend record with the changes not yet saved. The identifier and the times belong to
// the service: a client reads them but cannot set them. Records live on the world's main thread.
class Record : public std::enable_shared_from_this<Record> {
 public:
  virtual ~Record() = default;

  bool Has(const std::string& key) const { return fields_.contains(key); }
  // Adds or overwrites a field; either way the change waits for the next save.
  void Add(const std::string& key, Value value) { Set(key, std::move(value)); }
  void Set(const std::string& key, Value value);
  // Reading a field the record lacks is a client error: it is logged and yields null.
  Value Get(const std::string& key) const;

  // Empty until the service holds the record.
  const std::string& Id() const { return id_; }
  // Time of the last save the service acknowledged, in UTC; absent until then.
  std::optional<UtcTime> UpdatedAt() const { return updatedAt_; }
  std::optional<UtcTime> CreatedAt() const { return createdAt_; }

  bool HasPendingChanges() const { return !pending_.empty(); }
  const std::map<std::string, Value>& Fields() const { return fields_; }

  // Wire helpers used by the client: the pending changes, all fields, and taking the service's copy.
  // Hands the pending changes to a save and clears them; a failed save gives them back with Restore.
  nlohmann::json TakePending();
  void RestorePending(const nlohmann::json& changes);
  // The save of `changes` was acknowledged.
  void AckPending(const nlohmann::json& changes);
  nlohmann::json FieldsJson() const;
  // Takes the identifier, times and fields from the service's copy. Fields written locally since the save
  // was sent are still pending and keep their local value.
  void ApplyReply(const nlohmann::json& record);
  nlohmann::json ToJson() const;
  // The inverse of ToJson, for the cached copy: identifier, times, fields and which of them are pending.
  void LoadJson(const nlohmann::json& cached);
  void DropPending() { pending_.clear(); }

 protected:
  void Unsend(const std::string& key);

  std::string id_;
  std::optional<UtcTime> updatedAt_;
  std::optional<UtcTime> createdAt_;
  std::map<std::string, Value> fields_;
  std::set<std::string> pending_;
  // Keys handed to saves that have not been answered yet, with how many such saves hold each.
  std::map<std::string, int> sending_;
  // A creating save is in flight: later saves wait for it, so one record is never created twice.
  bool creating_ = false;
  std::vector<std::function<void()>> afterCreate_;
};

}  // namespace backend
