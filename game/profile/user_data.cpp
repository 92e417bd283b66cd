/*
 * Keeps the player's profile in the world's preferences, with weapon and item counts held in the
 * signed-in user's backend record as well. Plain properties map straight to a preference key, with
 * a default for a key not yet stored. Stock calls check the slot, then use ReadStock, which
 * prefers the backend record, or WriteStock, which updates both places. SaveDB sends the changed
 * record to the backend.
 */
#include "game/profile/user_data.h"

#include "engine/core/check.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "services/backend/backend_client.h"
#include "services/backend/user.h"

namespace brontel {

// One reference per world: OnCreated sets it, and BackendController reads it and must expect null
// when no profile exists.
engine::WorldStatic<engine::Ref<UserData>> UserData::instance;

namespace {

// Preference keys; the weapon keys differ from their backend fields ("weapon2_num" against "Weapon2").
constexpr const char* kWeaponPreference[UserData::kWeaponSlots] = {
    "weapon0_num", "weapon1_num", "weapon2_num", "weapon3_num", "weapon4_num", "weapon5_num"};
// Matches kWeaponPreference index by index: slot 2 pairs "weapon2_num" with "Weapon2". Changing a
// key in either table would leave counts stored under the old key unread.
constexpr const char* kWeaponField[UserData::kWeaponSlots] = {"Weapon0", "Weapon1", "Weapon2",
                                                              "Weapon3", "Weapon4", "Weapon5"};
// Items use one key for both stores, so slot 1 is "Item1" in the preferences and in the record.
constexpr const char* kItemKey[UserData::kItemSlots] = {"Item0", "Item1", "Item2", "Item3"};

// Slots 0 to count - 1 pass; -1 and count itself fail.
bool InRange(int slot, int count) {
  return slot >= 0 && slot < count;
}

}  // namespace

void UserData::OnCreated() {
  // A later profile replaces an earlier one; both stay across scene loads.
  instance.In(world()) = this;
  engine::Object::DontDestroyOnLoad(gameObject());
}

// Nothing is cached in the component, so a profile that replaces this one in the same world reads
// the same values.
int UserData::GetInt(const char* key, int defaultValue) const {
  return world().prefs().GetInt(key, defaultValue);
}
void UserData::SetInt(const char* key, int value) {
  world().prefs().SetInt(key, value);
}

// Empty until a name is stored; the generated name of UIMain is not applied here.
std::string UserData::userName() const {
  return world().prefs().GetString("PlayerName", "");
}
void UserData::userName(const std::string& value) {
  world().prefs().SetString("PlayerName", value);
}
std::string UserData::CountryCode() const {
  return world().prefs().GetString("CountryCode", "");
}
void UserData::CountryCode(const std::string& value) {
  world().prefs().SetString("CountryCode", value);
}

// Coin and GameCoin have separate keys, as do Score and GameScore, so setting one leaves the other
// unchanged.
int UserData::Coin() const {
  return GetInt("Coin", 0);
}
void UserData::Coin(int value) {
  SetInt("Coin", value);
}
int UserData::GameCoin() const {
  return GetInt("GameCoin", 0);
}
void UserData::GameCoin(int value) {
  SetInt("GameCoin", value);
}
int UserData::Diamond() const {
  return GetInt("Diamond", 0);
}
void UserData::Diamond(int value) {
  SetInt("Diamond", value);
}
int UserData::Score() const {
  return GetInt("Score", 0);
}
void UserData::Score(int value) {
  SetInt("Score", value);
}
int UserData::GameScore() const {
  return GetInt("GameScore", 0);
}
void UserData::GameScore(int value) {
  SetInt("GameScore", value);
}
// With nothing stored, Level reads 1, LevelRuby 9, HP 100 and Attack 10. Reading does not write
// the default back, so a changed default also reaches players who have no stored value.
int UserData::Level() const {
  return GetInt("Level", 1);
}
void UserData::Level(int value) {
  SetInt("Level", value);
}
int UserData::LevelRuby() const {
  return GetInt("LevelRuby", 9);
}
void UserData::LevelRuby(int value) {
  SetInt("LevelRuby", value);
}
int UserData::HP() const {
  return GetInt("HP", 100);
}
void UserData::HP(int value) {
  SetInt("HP", value);
}
int UserData::Attack() const {
  return GetInt("Attack", 10);
}
void UserData::Attack(int value) {
  SetInt("Attack", value);
}
// Stored under "XP", not under the method's name; GameXPValue likewise uses "GameXP".
int UserData::XPValue() const {
  return GetInt("XP", 0);
}
void UserData::XPValue(int value) {
  SetInt("XP", value);
}
int UserData::GameXPValue() const {
  return GetInt("GameXP", 0);
}
void UserData::GameXPValue(int value) {
  SetInt("GameXP", value);
}
int UserData::LangCode() const {
  return GetInt("LangCode", 10);
}
void UserData::LangCode(int value) {
  SetInt("LangCode", value);
}
// The device language is the default of every read, so it follows the device until a value is stored.
int UserData::Language() const {
  return GetInt("Language", world().device().systemLanguage());
}
void UserData::Language(int value) {
  SetInt("Language", value);
}
int UserData::Background() const {
  return GetInt("Background", 1);
}
void UserData::Background(int value) {
  SetInt("Background", value);
}
int UserData::Joystick() const {
  return GetInt("Joystick", 1);
}
void UserData::Joystick(int value) {
  SetInt("Joystick", value);
}
int UserData::SFX() const {
  return GetInt("SFX", 1);
}
void UserData::SFX(int value) {
  SetInt("SFX", value);
}

std::shared_ptr<backend::User> UserData::SignedInUser() const {
  // Looked up without installing a client: a world without one has nobody signed in.
  const backend::BackendClient* client = world().Get<backend::BackendClient>();
  return client != nullptr ? client->CurrentUser() : nullptr;
}

// The record wins over the preference: with 5 on the device and 3 in the record, a signed-in
// player reads 3, and the same call reads 5 when nobody is signed in.
int UserData::ReadStock(const std::string& preferenceKey, const std::string& recordKey) const {
  // A record that lacks the field (before the first login merge has added it) answers the device's count
  // rather than a client error.
  if (auto user = SignedInUser(); user != nullptr && user->Has(recordKey))
    return user->Get(recordKey).AsInt();
  return world().prefs().GetInt(preferenceKey, 0);
}

// Takes the new total, not a change to add. The preference is written whether or not somebody is
// signed in, which is what lets ReadStock fall back to it.
void UserData::WriteStock(const std::string& preferenceKey, const std::string& recordKey, int value) {
  world().prefs().SetInt(preferenceKey, value);
  // Only the cached record changes here; the next save of the user sends it.
  if (auto user = SignedInUser()) user->Set(recordKey, backend::Value(value));
}

int UserData::WeaponStock(int slot) const {
  // Must come before the table lookup, because the slot indexes fixed-size arrays; a bad slot
  // answers 0.
  BRONTEL_CHECK_OR_RETURN(InRange(slot, kWeaponSlots), 0, "UserData: no such weapon slot");
  return ReadStock(kWeaponPreference[slot], kWeaponField[slot]);
}

void UserData::SetWeaponStock(int slot, int value) {
  // The empty second argument is the return value of a void method. A bad slot returns before
  // either store is touched.
  BRONTEL_CHECK_OR_RETURN(InRange(slot, kWeaponSlots), , "UserData: no such weapon slot");
  WriteStock(kWeaponPreference[slot], kWeaponField[slot], value);
}

int UserData::ItemStock(int slot) const {
  BRONTEL_CHECK_OR_RETURN(InRange(slot, kItemSlots), 0, "UserData: no such item slot");
  return ReadStock(kItemKey[slot], kItemKey[slot]);
}

void UserData::SetItemStock(int slot, int value) {
  BRONTEL_CHECK_OR_RETURN(InRange(slot, kItemSlots), , "UserData: no such item slot");
  WriteStock(kItemKey[slot], kItemKey[slot], value);
}

// Does nothing when nobody is signed in. WriteStock does not call this, so several stock changes
// can go out in one save.
void UserData::SaveDB() {
  if (auto user = SignedInUser()) {
    if (auto* client = world().Get<backend::BackendClient>()) client->Save(user, {});
  }
}

}  // namespace brontel
