#pragma once

#include <functional>

#include "engine/core/routine.h"
#include "engine/platform/device.h"
#include "services/backend/error.h"

namespace engine {
class Prefs;
class Random;
class World;
}  // namespace engine

namespace brontel {

class UserData;

// The outcome of a rewarded video advert.
enum class ShowResult { Failed, Skipped, Finished };

// The device's place in the fifteen-day cycle: the day last paid (0 before the first bonus, else 1 to 15)
// and the schedule in use (0 to 2), from "DAILY_REWARD" and "DAILY_REWARD_STEP".
struct DailyCycle {
  static constexpr int kDays = 15;
  static constexpr int kSchedules = 3;
  int day = 0;
  int step = 0;

  // A stored pair out of range (an edited preferences file) reads as a cycle not yet begun, so the next
  // bonus is day 1 of schedule 0 and nothing indexes a schedule outside its fifteen days.
  static DailyCycle Read(const engine::Prefs& prefs);
  // The next day: after day 15 the schedule moves on (0, 1, 2, 0) and the day restarts at 1. Stored at once.
  static DailyCycle Advance(engine::Prefs& prefs);
};

// Gold and gems are added without ever passing the largest integer or dropping below 0.
int AddToTotal(int total, int amount);

// What the random box gives for a roll of 1 to 99: Energy for 1 to 5, a gem for 6 to 30, gold above.
int RandomBoxKind(int roll);

// Grants one reward of kind `kind` (an Items value) on this device and answers the kind to show: the random
// box (Question) draws from `random` and answers what it gave.
int PayDailyReward(UserData& data, engine::Prefs& prefs, engine::Random& random, int kind);

// The backend user's last save in local time; without a signed-in user, now.
engine::DateTime DailyUpdateTime(engine::World& world);

// The day check: whole days from the record's last save date to today, 0 when they are the same date or
// nobody is signed in. On a new day the record's "DailyBonusFlag" is flipped and saved (errors go to
// `onError`), and the answer is how far that save moved the record's date; a record without a boolean flag
// ends the check without a value (0).
engine::Routine<int> DailyLoginDateSpan(engine::World& world,
                                        std::function<void(const backend::Error&)> onError);

}  // namespace brontel
