/*
 * Moves values between the backend record and the device profile, one key at a time. MergeFields
 * walks a fixed list of keys and hands nearly all of them to MergeInt or MergeText, which first
 * ask whether the record has the key. A key that is present can only flow into the profile, and
 * one that is absent can only be added to the record. The record is changed in memory only, so the
 * caller has to save it afterwards.
 */
#include "game/lobby/login_merge.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/world.h"
#include "game/profile/backend_names.h"
#include "game/profile/ranking_handler.h"
#include "game/profile/user_data.h"
#include "services/backend/user.h"

namespace brontel::login_merge {

namespace {

constexpr const char* kPlayerNameKey = "PlayerName";

// Text counts only if the whole of it is a number: "12" gives 12, while "12a" stops before the end
// and gives nothing. "3000000000" fits the wider type and is clamped to 2147483647, but digits too
// long even for that type make from_chars report an error and give nothing.
std::optional<int> AsInt32(const backend::Value& value) {
  if (value.IsNumber()) return value.AsInt();
  if (!value.IsText()) return std::nullopt;
  const std::string text = value.AsText();
  long long parsed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, parsed);
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  if (parsed > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (parsed < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<int>(parsed);
}

// One integer field: taken by the profile when the record has a usable value, added when it lacks the field.
template <class Get, class Set>
void MergeInt(backend::User& record, const char* key, bool take, Get get, Set set) {
  // Presence alone decides the direction, so a key with an unusable value is neither replaced nor
  // added again.
  if (record.Has(key)) {
    if (!take) return;
    if (std::optional<int> value = AsInt32(record.Get(key))) set(*value);
    return;
  }
  record.Add(key, backend::Value(get()));
}

// `set` is the setter overload of a name shared with its getter; the parameter type here makes the
// compiler pick it.
void MergeText(backend::User& record, const char* key, bool take, const std::string& local,
               void (UserData::*set)(const std::string&), UserData& profile) {
  if (record.Has(key)) {
    if (!take) return;
    const backend::Value value = record.Get(key);
    if (value.IsText()) (profile.*set)(value.AsText());
    return;
  }
  record.Add(key, backend::Value(local));
}

}  // namespace

void DeleteRankingsOfCurrentName() {
  // The name is read at the moment of the call, so this has to run before the preference is
  // rewritten.
  const std::string name = engine::World::Current().prefs().GetString(kPlayerNameKey, "");
  if (RankingHandler* ranking = RankingHandler::Instance()) ranking->DeletePlayer(name);
}

void MergeFields(backend::User& record, UserData& profile, bool takeFromRecord) {
  UserData& p = profile;
  const bool t = takeFromRecord;
  MergeInt(
      record, "Coin", t, [&] { return p.Coin(); }, [&](int v) { p.Coin(v); });
  MergeInt(
      record, "Diamond", t, [&] { return p.Diamond(); }, [&](int v) { p.Diamond(v); });
  MergeInt(
      record, "Level", t, [&] { return p.Level(); }, [&](int v) { p.Level(v); });
  MergeInt(
      record, "Score", t, [&] { return p.Score(); }, [&](int v) { p.Score(v); });
  MergeText(record, kPlayerNameKey, t, p.userName(), &UserData::userName, p);
  // This flag never reaches the profile, whatever `takeFromRecord` says.
  if (!record.Has(BackendUserKey::DAILYBONUSFLAG))
    record.Add(BackendUserKey::DAILYBONUSFLAG, backend::Value(false));
  MergeInt(
      record, "XP", t, [&] { return p.XPValue(); }, [&](int v) { p.XPValue(v); });
  MergeText(record, "CountryCode", t, p.CountryCode(), &UserData::CountryCode, p);
  // The slot count sizes the array: a higher count without a new name would leave a null key at
  // the end.
  static const char* const kWeapons[UserData::kWeaponSlots] = {"Weapon0", "Weapon1", "Weapon2",
                                                               "Weapon3", "Weapon4", "Weapon5"};
  for (int slot = 0; slot < UserData::kWeaponSlots; ++slot) {
    MergeInt(
        record, kWeapons[slot], t, [] { return 0; }, [&](int v) { p.SetWeaponStock(slot, v); });
  }
  static const char* const kItems[UserData::kItemSlots] = {"Item0", "Item1", "Item2", "Item3"};
  for (int slot = 0; slot < UserData::kItemSlots; ++slot) {
    MergeInt(
        record, kItems[slot], t, [] { return 0; }, [&](int v) { p.SetItemStock(slot, v); });
  }
}

}  // namespace brontel::login_merge
