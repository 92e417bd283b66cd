#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "game/profile/user_data.h"
#include "services/backend/sqlite_store.h"
#include "support/profile_world.h"

namespace brontel::testing {

// One device with a profile whose device clock and backend clock are one clock (UTC milliseconds in
// `clockMs`, local time 9 hours ahead), so a test can move both to "tomorrow".
class EconomyTest : public ProfileTest {
 protected:
  static constexpr int kLocalOffsetMinutes = 9 * 60;

  EconomyTest() {
    world->device().SetClock(
        [this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(clockMs.load())); });
    profile = engine::GameObject::Create("UserData")->AddComponent<UserData>();
  }

  // Sets the shared clock to a local date and time.
  void SetLocalTime(int year, int month, int day, int hour, int minute) {
    engine::DateTime local;
    local.year = year;
    local.month = month;
    local.day = day;
    local.hour = hour;
    local.minute = minute;
    const auto utc = local.ToTimePoint() - std::chrono::minutes(kLocalOffsetMinutes);
    clockMs = std::chrono::duration_cast<std::chrono::milliseconds>(utc.time_since_epoch()).count();
  }
  void AdvanceDays(int days) { clockMs += static_cast<std::int64_t>(days) * 24 * 3600 * 1000; }

  // Signs up a user whose record carries the daily-bonus flag, as the guest sign-in makes it.
  void SignUpWithFlag(const std::string& userName, bool flag = false) {
    auto user = backend::User::New(userName, userName + "@mail.test", "pass-1234");
    user->Add("PlayerName", backend::Value(userName));
    user->Add("DailyBonusFlag", backend::Value(flag));
    bool ok = false;
    client->SignUp(user, [&ok](const std::optional<backend::Error>& error) { ok = !error; });
    Settle();
    ASSERT_TRUE(ok);
  }

  // The user's record as the SQLite file holds it.
  nlohmann::json StoredFields(const std::string& userName) {
    backend::SqliteStore store(dir.path / "backend.sqlite");
    backend::StoredUser user;
    if (store.FindUserByName(userName, &user) != backend::StoreStatus::kOk) return nullptr;
    return user.fields;
  }

  // A preference as the device's preferences file holds it.
  int SavedInt(const std::string& key, int defaultValue = 0) {
    engine::Log log;
    engine::Prefs saved(dir.path / "device" / engine::Prefs::kFileName, log);
    return saved.GetInt(key, defaultValue);
  }
  std::string SavedString(const std::string& key) {
    engine::Log log;
    engine::Prefs saved(dir.path / "device" / engine::Prefs::kFileName, log);
    return saved.GetString(key, "");
  }

  engine::Prefs& prefs() { return world->prefs(); }

  UserData* profile = nullptr;
};

}  // namespace brontel::testing

#include "engine/audio/audio_source.h"
#include "engine/platform/settings.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/reward_panel.h"
#include "game/lobby/title_controller.h"
#include "game/scenes/lobby_daily_objects.h"
#include "game/scenes/lobby_settings_objects.h"
#include "game/scenes/lobby_shop_objects.h"
#include "game/scenes/scene_assets.h"

namespace brontel::testing {

// EconomyTest with a lobby controller and the economy's panels built as the lobby scene builds them. The
// controller is switched off, so its own lobby-start duties stay out of the tests, which call what they
// test.
class LobbyEconomyTest : public EconomyTest {
 protected:
  LobbyEconomyTest() {
    root = engine::GameObject::Create("LobbyRoot");
    engine::GameObject* lobbyObject = engine::GameObject::Create("LobbyManager", &root->transform());
    lobbyObject->AddComponent<engine::AudioSource>();
    lobby = lobbyObject->AddComponent<LobbyManager>();
    lobby->SetEnabled(false);
    engine::Settings settings;
    settings.Set("web.storePagePrefix", "https://store.test/store/apps/details?id=");
    world->Emplace<engine::Settings>(settings);
    profile->itemImgs = scene_assets::RewardSprites();
    daily = BuildLobbyDailyObjects(&root->transform(), *lobby);
    shop = BuildLobbyShopObjects(&root->transform(), *lobby);
    settingsObjects = BuildLobbySettingsObjects(&root->transform(), *lobby);
    world->Step(0.02f);
  }

  // Runs the lobby's daily-bonus routine to its end.
  void RunDailyBonus() { RunToEnd(lobby->StartCoroutine(lobby->ShowDailyBonus())); }

  engine::GameObject* root = nullptr;
  LobbyManager* lobby = nullptr;
  LobbyDailyObjects daily;
  LobbyShopObjects shop;
  LobbySettingsObjects settingsObjects;
};

}  // namespace brontel::testing
