/*
 * Keeps a record's local edits apart from the service's copy while saves are under way. Set marks
 * a key in pending_, TakePending moves it to a count in sending_, and AckPending or RestorePending
 * lowers that count again. ApplyReply and ToJson consult both, so an unanswered edit is neither
 * overwritten nor lost from the cached copy.
 */
#include "services/backend/record.h"

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"

namespace backend {

void Record::Set(const std::string& key, Value value) {
  fields_[key] = std::move(value);
  pending_.insert(key);
}

Value Record::Get(const std::string& key) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) {
    engine::Debug::LogError("backend: the record has no field \"" + key + "\"");
    return Value();
  }
  return it->second;
}

nlohmann::json Record::TakePending() {
  nlohmann::json changes = nlohmann::json::object();
  for (const auto& key : pending_) {
    auto it = fields_.find(key);
    if (it != fields_.end()) changes[key] = it->second.ToJson();
    // Counts saves rather than flagging the key: if it is set and taken twice, the count is 2, and
    // one answer leaves 1, so the key stays protected until the second.
    ++sending_[key];
  }
  pending_.clear();
  return changes;
}

void Record::RestorePending(const nlohmann::json& changes) {
  // A key written again since the save went out is pending already with its newer value.
  for (const auto& [key, value] : changes.items()) {
    pending_.insert(key);
    Unsend(key);
  }
}

void Record::AckPending(const nlohmann::json& changes) {
  for (const auto& [key, value] : changes.items()) Unsend(key);
}

void Record::Unsend(const std::string& key) {
  auto it = sending_.find(key);
  if (it != sending_.end() && --it->second <= 0) sending_.erase(it);
}

nlohmann::json Record::FieldsJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : fields_) out[key] = value.ToJson();
  return out;
}

void Record::ApplyReply(const nlohmann::json& record) {
  // Parts are taken independently, so a reply without a fields object can still update the
  // identifier and times.
  if (!record.is_object()) return;
  if (auto it = record.find("id"); it != record.end() && it->is_string()) id_ = it->get<std::string>();
  if (auto it = record.find("updatedAt"); it != record.end() && it->is_string()) {
    if (auto t = ParseUtcTime(it->get<std::string>())) updatedAt_ = *t;
  }
  if (auto it = record.find("createdAt"); it != record.end() && it->is_string()) {
    if (auto t = ParseUtcTime(it->get<std::string>())) createdAt_ = *t;
  }
  auto fields = record.find("fields");
  if (fields == record.end() || !fields->is_object()) return;
  // Built from the reply alone, so a field the service no longer sends disappears unless it is
  // pending or being sent.
  std::map<std::string, Value> taken;
  for (const auto& [key, value] : fields->items()) taken[key] = Value::FromJson(value);
  // Local writes not yet acknowledged win over the service's copy until their own save.
  for (const auto& key : pending_) {
    if (auto it = fields_.find(key); it != fields_.end()) taken[key] = it->second;
  }
  // A save must be acknowledged before its reply is applied, or its own keys would still keep
  // their local values here.
  for (const auto& [key, count] : sending_) {
    if (auto it = fields_.find(key); it != fields_.end()) taken[key] = it->second;
  }
  fields_ = std::move(taken);
}

nlohmann::json Record::ToJson() const {
  nlohmann::json out = {{"id", id_}, {"fields", FieldsJson()}, {"pending", nlohmann::json::array()}};
  if (updatedAt_) out["updatedAt"] = FormatUtcTime(*updatedAt_);
  if (createdAt_) out["createdAt"] = FormatUtcTime(*createdAt_);
  // Changes still on their way count as pending: a copy read back at the next launch sends them again.
  std::set<std::string> unsaved = pending_;
  for (const auto& [key, count] : sending_) unsaved.insert(key);
  for (const auto& key : unsaved) out["pending"].push_back(key);
  return out;
}

void Record::LoadJson(const nlohmann::json& cached) {
  if (!cached.is_object()) return;
  // Cleared before ApplyReply, which would otherwise let old pending values override the cached
  // ones.
  pending_.clear();
  ApplyReply(cached);
  if (auto it = cached.find("pending"); it != cached.end() && it->is_array()) {
    for (const auto& key : *it) {
      // A key without a field is skipped, since TakePending would have no value to send for it.
      if (key.is_string() && fields_.contains(key.get<std::string>()))
        pending_.insert(key.get<std::string>());
    }
  }
}

}  // namespace backend
