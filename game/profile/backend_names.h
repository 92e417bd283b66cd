#pragma once

// Names the game uses in the backend service: data-store classes, data-store fields and user fields.
namespace brontel {

struct BackendDataStoreClass {
  static constexpr const char* KILLRANKING = "Ranking";
  static constexpr const char* PLAYERDATA = "PlayerData";
};

struct BackendDataStoreKey {
  static constexpr const char* NICKNAME = "name";
  static constexpr const char* SCORE = "score";
  static constexpr const char* COUNTRY = "country";
  static constexpr const char* LEVEL = "level";
  static constexpr const char* KILLCOUNT = "kills";
  static constexpr const char* PROFILE = "profile";
  static constexpr const char* COIN = "coin";
};

struct BackendUserKey {
  static constexpr const char* DAILYBONUSFLAG = "DailyBonusFlag";
};

}  // namespace brontel
