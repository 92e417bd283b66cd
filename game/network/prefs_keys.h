/*
 * Names the keys under which the lobby, the match and the profile store their values on the
 * device, so that code reading a value and code writing it agree on the string. The strings are
 * the stored identity of each value: changing one makes values saved earlier under the old string
 * unreachable, while renaming a member does not.
 */
#pragma once

namespace brontel {

// Device preference keys: those of the match package ("VX_" and "PlayerName") and the profile's.
struct PrefsKeys {
  // Stored as an integer. The in-match HUD reads this key through its own literal
  // "VX_networkMode", so the two strings must stay equal.
  static constexpr const char* networkMode = "VX_networkMode";
  static constexpr const char* gameMode = "VX_gameMode";
  static constexpr const char* serverAddress = "VX_serverAddress";
  static constexpr const char* playMusic = "VX_playMusic";
  // Stored as a float; the lobby fills in 1.0 when the key is missing.
  static constexpr const char* appVolume = "VX_appVolume";
  // Stored as text, not as a number: the lobby's default is "0".
  static constexpr const char* activeTank = "VX_activeTank";
  static constexpr const char* playerName = "PlayerName";

  static constexpr const char* score = "Score";
  static constexpr const char* gameScore = "GameScore";
  static constexpr const char* level = "Level";
  static constexpr const char* levelRuby = "LevelRuby";
  static constexpr const char* hp = "HP";
  static constexpr const char* xp = "XP";
  static constexpr const char* gameXP = "GameXP";
  static constexpr const char* coin = "Coin";
  static constexpr const char* gameCoin = "GameCoin";
  static constexpr const char* diamond = "Diamond";
  static constexpr const char* health = "Health";
  static constexpr const char* attack = "Attack";
  // The member's spelling differs from the stored key, "CountryCode"; the string is what counts
  // for saved data.
  static constexpr const char* contryCode = "CountryCode";
  static constexpr const char* langCode = "LangCode";
  static constexpr const char* language = "Language";
  static constexpr const char* background = "Background";
  static constexpr const char* joystick = "Joystick";
  static constexpr const char* sfx = "SFX";
  static constexpr const char* weapon0 = "Weapon0";
  static constexpr const char* weapon1 = "Weapon1";
  static constexpr const char* weapon2 = "Weapon2";
  static constexpr const char* weapon3 = "Weapon3";
  static constexpr const char* weapon4 = "Weapon4";
  static constexpr const char* weapon5 = "Weapon5";
  static constexpr const char* item0 = "Item0";
  static constexpr const char* item1 = "Item1";
  static constexpr const char* item2 = "Item2";
  static constexpr const char* item3 = "Item3";
};

}  // namespace brontel
