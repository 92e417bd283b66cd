#pragma once

#include <string>

namespace backend {
class User;
}

namespace brontel {

class UserData;

// Reconciling the device profile with the signed-in backend user record after a log-in.
namespace login_merge {

// Starts the deletion of every ranking record under the name the device holds now (preference
// "PlayerName"), which a log-in is about to replace.
void DeleteRankingsOfCurrentName();

// Field by field ("Coin", "Diamond", "Level", "Score", "PlayerName", "DailyBonusFlag", "XP", "CountryCode",
// "Weapon0".."Weapon5", "Item0".."Item3"): a field the record lacks is added (the profile's value, false for
// "DailyBonusFlag", 0 for the stocks). With `takeFromRecord`, the profile takes each field the record has.
// A number is truncated and clamped to 32 bits and a text holding a whole number is read as it; any other
// value (text, boolean, null where a number belongs, a non-text name) leaves the profile's value as it is.
void MergeFields(backend::User& record, UserData& profile, bool takeFromRecord);

}  // namespace login_merge
}  // namespace brontel
