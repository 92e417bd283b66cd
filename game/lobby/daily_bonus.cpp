/*
 * Tracks the daily reward cycle, pays a reward of a given kind and works out how many days passed
 * between updates of the signed-in user's record. DailyCycle lives in the preferences, and Advance
 * validates it through Read before moving on. PayDailyReward adds currency and items to the user
 * data but weapon stock to the preferences, with sums capped by AddToTotal. DailyLoginDateSpan may
 * run over several frames while it saves the user.
 */
#include "game/lobby/daily_bonus.h"

#include <limits>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "game/profile/backend_names.h"
#include "game/profile/items.h"
#include "game/profile/user_data.h"
#include "game/profile/utility.h"
#include "services/backend/backend_client.h"
#include "services/backend/error.h"

namespace brontel {

namespace {

constexpr const char* kDayKey = "DAILY_REWARD";
constexpr const char* kStepKey = "DAILY_REWARD_STEP";

constexpr int kGemGrant = 1;
constexpr int kGoldGrant = 30;

// Weapon grants go to the stock preferences directly, in the shop's pack sizes; the backend record follows
// at the lobby's next stock push.
struct WeaponGrant {
  Items kind;
  const char* preference;
  int amount;
};
constexpr WeaponGrant kWeaponGrants[] = {
    {Items::Guided, "weapon3_num", 120},    {Items::GuidedTripple, "weapon4_num", 150},
    {Items::Penetrator, "weapon2_num", 30}, {Items::Atomic, "weapon5_num", 8},
    {Items::Mine, "weapon1_num", 30},       {Items::LandMine, "weapon0_num", 30},
};

std::shared_ptr<backend::User> SignedIn(engine::World& world) {
  const backend::BackendClient* client = world.Get<backend::BackendClient>();
  return client != nullptr ? client->CurrentUser() : nullptr;
}

// Compares day numbers, not elapsed hours, so two moments minutes apart on either side of midnight
// differ by 1.
long long DaysBetween(const engine::DateTime& from, const engine::DateTime& to) {
  return to.DayNumber() - from.DayNumber();
}

}  // namespace

DailyCycle DailyCycle::Read(const engine::Prefs& prefs) {
  DailyCycle cycle{prefs.GetInt(kDayKey, 0), prefs.GetInt(kStepKey, 0)};
  // One value out of range discards both. A day equal to kDays is valid, as the last day of a
  // schedule, while step must stay below kSchedules.
  if (cycle.day < 0 || cycle.day > kDays || cycle.step < 0 || cycle.step >= kSchedules) return DailyCycle{};
  return cycle;
}

DailyCycle DailyCycle::Advance(engine::Prefs& prefs) {
  DailyCycle cycle = Read(prefs);
  // After the last day the next schedule starts at day 1, and the last schedule wraps to the
  // first. Day 0 occurs only before the first advance.
  if (cycle.day == kDays) {
    cycle.step = cycle.step == kSchedules - 1 ? 0 : cycle.step + 1;
    cycle.day = 1;
  } else {
    cycle.day += 1;
  }
  prefs.SetInt(kStepKey, cycle.step);
  prefs.SetInt(kDayKey, cycle.day);
  return cycle;
}

int AddToTotal(int total, int amount) {
  // Summed in a wider type so that it cannot overflow: 2147483640 + 30 gives the int maximum, and
  // a negative sum gives 0.
  const long long sum = static_cast<long long>(total) + amount;
  if (sum < 0) return 0;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(sum);
}

int RandomBoxKind(int roll) {
  if (roll <= 5) return static_cast<int>(Items::Energy);
  if (roll <= 30) return static_cast<int>(Items::Ruby);
  return static_cast<int>(Items::Coin);
}

int PayDailyReward(UserData& data, engine::Prefs& prefs, engine::Random& random, int kind) {
  // The box is resolved to a real kind first, so the caller gets back what was drawn: a roll of 5
  // is energy, 6 to 30 ruby, 31 and up coin.
  if (kind == static_cast<int>(Items::Question)) {
    const int roll = random.NextRange(1, 100);
    engine::Debug::Log("num:" + std::to_string(roll));
    kind = RandomBoxKind(roll);
  }
  switch (static_cast<Items>(kind)) {
    case Items::Ruby:
      data.Diamond(AddToTotal(data.Diamond(), kGemGrant));
      return kind;
    case Items::Coin:
      data.Coin(AddToTotal(data.Coin(), kGoldGrant));
      return kind;
    case Items::Energy:
      data.Item1(AddToTotal(data.Item1(), 1));
      return kind;
    case Items::Shield:
      data.Item0(AddToTotal(data.Item0(), 1));
      return kind;
    default:
      break;
  }
  // Kinds not handled above are looked up here; a Mine grant turns a stored 12 into 42.
  for (const WeaponGrant& grant : kWeaponGrants) {
    if (static_cast<int>(grant.kind) == kind) {
      prefs.SetInt(grant.preference, AddToTotal(prefs.GetInt(grant.preference, 0), grant.amount));
      return kind;
    }
  }
  engine::Debug::LogError("Daily reward: no kind " + std::to_string(kind));
  return kind;
}

// Without a user or an update time the device clock stands in, so the login check then normally
// sees no day passed.
engine::DateTime DailyUpdateTime(engine::World& world) {
  if (auto user = SignedIn(world); user != nullptr && user->UpdatedAt())
    return Utility::UtcToLocal(*user->UpdatedAt());
  return Utility::UtcToLocal(world.device().UtcNow());
}

// Yields one day count, or ends without yielding when the user's flag is missing or not a boolean.
// The world is held by reference and must outlive the routine.
engine::Routine<int> DailyLoginDateSpan(engine::World& world,
                                        std::function<void(const backend::Error&)> onError) {
  const engine::DateTime today = world.device().Now();
  if (DaysBetween(DailyUpdateTime(world), today) == 0) {
    co_yield 0;
    co_return;
  }
  const std::shared_ptr<backend::User> user = SignedIn(world);
  auto* client = world.Get<backend::BackendClient>();
  if (user == nullptr || client == nullptr) {
    co_yield 0;
    co_return;
  }
  // Read before the save, so the final count runs from the old update time to the one found
  // afterwards.
  const engine::DateTime lastSave = DailyUpdateTime(world);
  const char* flag = BackendUserKey::DAILYBONUSFLAG;
  if (!user->Has(flag) || !user->Get(flag).IsBool()) co_return;
  user->Set(flag, backend::Value(!user->Get(flag).AsBool()));
  // Shared with the completion, which may run after this routine was stopped.
  auto saving = std::make_shared<bool>(true);
  client->Save(user, [saving, onError](const std::optional<backend::Error>& error) {
    // An error is passed on but still ends the wait, and a count is yielded either way.
    if (error && onError) onError(*error);
    *saving = false;
  });
  while (*saving) co_await engine::NextFrame();
  co_yield static_cast<int>(DaysBetween(lastSave, DailyUpdateTime(world)));
}

}  // namespace brontel
