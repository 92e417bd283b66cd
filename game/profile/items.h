#pragma once

namespace brontel {

// Reward and item kinds of the daily bonus; the numbers index the profile's item pictures.
enum class Items : int {
  Ruby = 0,
  Coin = 1,
  Energy = 2,
  Shield = 3,
  Guided = 4,
  GuidedTripple = 5,
  Penetrator = 6,
  Atomic = 7,
  Mine = 8,
  LandMine = 9,
  Question = 10,
};

// The kind's name ("Coin"), or "unknown" outside the list.
inline const char* ItemsName(int kind) {
  static constexpr const char* kNames[] = {"Ruby",   "Coin",          "Energy",     "Shield",
                                           "Guided", "GuidedTripple", "Penetrator", "Atomic",
                                           "Mine",   "LandMine",      "Question"};
  return kind >= 0 && kind <= static_cast<int>(Items::Question) ? kNames[kind] : "unknown";
}

}  // namespace brontel
