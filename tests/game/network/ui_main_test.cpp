/*
 * Plays the lobby screen on simulated devices and checks what it stores, shows and starts. A press
 * runs a UIMain handler inside one device's world; stepping the shared simulation s then ends the
 * click animation, and that is when the login panel, the offline room or the online search begins.
 * A ready room leads on to a map, which replaces the lobby and its objects, so objects are looked
 * up by name when needed. Preferences outlive scene loads and carry choices from one lobby visit
 * to the next.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/platform/settings.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/match/audio_manager.h"
#include "game/network/dont_destroy_manager.h"
#include "game/network/network_scene.h"
#include "game/network/start_controller.h"
#include "game/network/ui_main.h"
#include "game/network/ui_restart_button.h"
#include "support/online_world.h"

namespace brontel::testing {
namespace {

// Notes, late in every frame, whether the lobby's start panel has seen its room full: a master may load its
// map at the end of the very frame the room filled, before a test could look between frames.
class FullRoomProbe : public engine::ComponentOf<FullRoomProbe> {
 public:
  // Points at a bool owned by the test, so the answer outlives the probe, which goes with the
  // lobby. While it is null the probe records nothing.
  bool* seen = nullptr;
  void OnLateUpdate() override {
    // The |= latches the result: one frame with bFlag up is enough, and later frames cannot clear
    // it.
    if (auto* ui = GetComponent<UIMain>(); ui != nullptr && seen != nullptr) *seen |= ui->bFlag;
  }
};

struct UIMainTest : OnlineWorlds {
  // A root object of the active or the persistent scene by name, inactive ones included.
  engine::GameObject* Object(engine::World& w, const char* name) {
    engine::World::Scope scope(w);
    // The active scene comes first, so a lobby object wins over a persistent one of the same name.
    // Children are not searched, and a destroyed object counts as absent, so nullptr can mean that
    // something is gone.
    for (const engine::Scene& scene : {w.activeScene(), w.persistentScene()}) {
      for (engine::GameObject* go : scene.GetRootGameObjects())
        if (go->name == name && !go->destroyed()) return go;
    }
    return nullptr;
  }
  bool Shown(engine::World& w, const char* name) {
    engine::GameObject* go = Object(w, name);
    return go != nullptr && go->activeSelf();
  }
  // Calls the handler directly and steps no frame, so what a test sees right after a press was
  // done by the handler itself and not by the animation's end event.
  void Press(engine::World& w, void (UIMain::*button)()) {
    s.In(w, [&] { (Main(w).*button)(); });
  }
  // Steps through the button's "Click" animation, whose end event starts the match.
  void FinishClick() { s.Step(static_cast<int>(kStartClickSeconds / kFrame) + 3); }
  int ClickSounds(engine::World& w) {
    return Object(w, "UIMain")->GetComponent<engine::AudioSource>()->playCount();
  }
};

TEST_F(UIMainTest, FirstLaunchWritesTheMatchPreferenceDefaultsAndALaterVisitKeepsThem) {
  engine::World& a = AddDevice({"alpha", 1, "KR", /*presetName=*/false});
  engine::Prefs& prefs = a.prefs();
  // The fallback -1 tells a stored 0 from a key that was not written at all.
  EXPECT_EQ(prefs.GetInt("VX_networkMode", -1), 0);
  EXPECT_EQ(prefs.GetInt("VX_gameMode", -1), 0);
  EXPECT_EQ(prefs.GetString("VX_serverAddress"), "127.0.0.1");
  EXPECT_EQ(prefs.GetString("VX_playMusic"), "true");
  EXPECT_FLOAT_EQ(prefs.GetFloat("VX_appVolume", -1.0f), 1.0f);
  EXPECT_EQ(prefs.GetString("VX_activeTank"), "0");
  const std::string name = prefs.GetString("PlayerName");
  EXPECT_TRUE(std::regex_match(name, std::regex("User[0-9]{4}"))) << name;
  EXPECT_NE(name, "User0000");
  EXPECT_EQ(Object(a, "NameLabel")->GetComponent<engine::Text>()->text, name);
  EXPECT_FALSE(Shown(a, "MatchPanel"));

  // These values differ from the defaults checked above, so a start that wrote the defaults again
  // would show up below.
  prefs.SetInt("VX_networkMode", 2);
  prefs.SetString("VX_serverAddress", "10.0.0.7");
  prefs.SetFloat("VX_appVolume", 0.25f);
  s.In(a, [&] { a.scenes().Load("Lobby"); });
  s.Step(2);
  EXPECT_EQ(prefs.GetInt("VX_networkMode", -1), 2);
  EXPECT_EQ(prefs.GetString("VX_serverAddress"), "10.0.0.7");
  EXPECT_FLOAT_EQ(prefs.GetFloat("VX_appVolume", -1.0f), 0.25f);
  EXPECT_EQ(prefs.GetString("PlayerName"), name);
  EXPECT_EQ(Object(a, "NameLabel")->GetComponent<engine::Text>()->text, "");  // only a new name is shown
}

TEST_F(UIMainTest, DefaultNamesAreUserAndFourDigitsFromOneTo9998) {
  engine::World& a = AddDevice({"alpha", 1, "KR"});
  s.In(a, [&] {
    for (int i = 0; i < 500; ++i) {
      const std::string name = UIMain::DefaultPlayerName();
      ASSERT_TRUE(std::regex_match(name, std::regex("User[0-9]{4}"))) << name;
      const int number = std::stoi(name.substr(4));
      ASSERT_GE(number, 1);
      ASSERT_LE(number, 9998);
    }
  });
}

TEST_F(UIMainTest, SinglePlayerPressedTwiceStartsOneOfflineMatch) {
  engine::World& a = AddDevice({"alpha", 1, "KR"});
  a.prefs().SetInt("SFX", 1);
  Press(a, &UIMain::Play);
  // No frame passes between the presses, so the second arrives while the click animation of the
  // first has not ended. It must add no second sound and no second room.
  Press(a, &UIMain::Play);
  EXPECT_TRUE(Shown(a, "LoadPanel"));
  EXPECT_EQ(a.prefs().GetInt("VX_networkMode", -1), 2);
  EXPECT_EQ(ClickSounds(a), 1);
  EXPECT_FALSE(C(a).isConnected());  // nothing starts before the click animation has ended
  ASSERT_TRUE(s.StepUntil([&] { return InMap(a); }));
  EXPECT_EQ(Props(a).Count("room:score"), 1);  // one room, made once
  EXPECT_EQ(connects, 0);
  EXPECT_TRUE(C(a).offlineMode());
  // The start's time-out belonged to the lobby and went with it.
  s.Step(static_cast<int>(12.0f / kFrame));
  EXPECT_TRUE(C(a).inRoom());
}

TEST_F(UIMainTest, ClickSoundFollowsTheSoundSetting) {
  engine::World& a = AddDevice({"alpha", 1, "KR"});
  a.prefs().SetInt("SFX", 0);
  Press(a, &UIMain::Play);
  EXPECT_EQ(ClickSounds(a), 0);
}

TEST_F(UIMainTest, AnOfflineStartStillInTheLobbyAfterTenSecondsDisconnects) {
  // Without maps the room has no scene to move on to, so the device stays in the lobby and the
  // time-out can run its full length.
  engine::World& a = AddDevice({"alpha", 1, "KR", true, /*withMaps=*/false});
  Press(a, &UIMain::Play);
  FinishClick();
  ASSERT_TRUE(C(a).inRoom());
  // The limit is bracketed from the end of the click: after 9.5 s the room still stands, and one
  // more second makes about 10.5 s, past the limit of ten. FinishClick's three spare frames fit
  // into the half-second margin.
  s.Step(static_cast<int>(9.5f / kFrame));
  EXPECT_TRUE(C(a).inRoom());
  s.Step(static_cast<int>(1.0f / kFrame));
  EXPECT_FALSE(C(a).inRoom());
  EXPECT_FALSE(C(a).isConnected());
  EXPECT_EQ(SceneIndex(a), 0);
}

TEST_F(UIMainTest, ConnectionErrorStopsTheTimeOut) {
  engine::World& a = AddDevice({"alpha", 1, "KR", true, /*withMaps=*/false});
  Press(a, &UIMain::Play);
  FinishClick();
  // Called by hand while the offline room is up. After 11 s the room is still held, where the test
  // above had lost it, so the handler stopped the timer.
  s.In(a, [&] { Main(a).OnConnectionError(); });
  s.Step(static_cast<int>(11.0f / kFrame));
  EXPECT_TRUE(C(a).inRoom());
}

TEST_F(UIMainTest, MultiplayerWhileSignedOutOpensTheLoginPanelAndCanBePressedAgain) {
  engine::World& a = AddDevice({"alpha", 1, "KR"});
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // Hidden again by hand, or the second round would find the panel still open from the first and
    // prove nothing.
    Object(a, "LoginPanel")->SetActive(false);
    Press(a, &UIMain::Play_Multi);
    EXPECT_TRUE(Main(a).bMultiPressed);
    FinishClick();
    EXPECT_TRUE(Shown(a, "LoginPanel"));
    EXPECT_FALSE(Main(a).bMultiPressed);
    EXPECT_EQ(a.prefs().GetInt("VX_networkMode", -1), 0);
    EXPECT_FALSE(Shown(a, "MatchPanel"));
  }
  EXPECT_EQ(connects, 0);
  EXPECT_EQ(a.log().Count("Play_Multi"), 2u);
}

TEST_F(UIMainTest, TwoSignedInDevicesPressMultiplayerAndMeetInOneMap) {
  engine::World& a = AddDevice({"alpha", 5, "KR"});
  engine::World& b = AddDevice({"bravo", 8, "JP"});
  SignIn(a, "Alpha Record");
  SignIn(b, "Bravo Record");
  Press(a, &UIMain::Play_Multi);
  Press(a, &UIMain::Play_Multi);
  FinishClick();
  EXPECT_TRUE(Shown(a, "MatchPanel"));
  ASSERT_TRUE(s.StepUntil([&] { return C(a).inRoom(); }));
  s.Step(5);
  EXPECT_FALSE(Main(a).bFlag);  // alone in the room: still searching
  EXPECT_EQ(SceneIndex(a), 0);

  bool fullOnA = false, fullOnB = false;
  // The probes have to be in place before bravo presses, because after that the room can fill and
  // the map load within a single frame.
  for (auto [w, seen] : {std::pair{&a, &fullOnA}, std::pair{&b, &fullOnB}})
    s.In(*w, [&] { Main(*w).gameObject().AddComponent<FullRoomProbe>()->seen = seen; });
  Press(b, &UIMain::Play_Multi);
  ASSERT_TRUE(s.StepUntil([&] { return InMap(a) && InMap(b); }, 1000));
  // Both lobbies saw the full room before the map replaced them.
  EXPECT_TRUE(fullOnA);
  EXPECT_TRUE(fullOnB);
  EXPECT_EQ(SceneIndex(a), SceneIndex(b));
  EXPECT_EQ(connects, 2);
  s.Step(5);
  // Both players are read in both worlds, so each value is also seen on the device that did not
  // set it. Alpha entered the room first and is player 1 with team 0; bravo is player 2 with team
  // 1.
  for (engine::World* w : {&a, &b}) {
    SCOPED_TRACE(w->name());
    EXPECT_EQ(Text(PlayerProp(*w, 1, "name")), "Alpha Record");
    EXPECT_EQ(Text(PlayerProp(*w, 2, "name")), "Bravo Record");
    EXPECT_EQ(Byte(PlayerProp(*w, 1, "team")), 0);
    EXPECT_EQ(Byte(PlayerProp(*w, 2, "team")), 1);
    EXPECT_EQ(Text(PlayerProp(*w, 2, "conntryCode")), "JP");
    EXPECT_EQ(Text(RoomProp(*w, "Rank")), "D");
  }
}

TEST_F(UIMainTest, SettingsHandlersStoreWhatTheWindowShows) {
  engine::World& a = AddDevice({"alpha", 1, "KR"});
  s.In(a, [&] {
    UIMain& ui = Main(a);
    engine::Prefs& prefs = a.prefs();
    // Only 1 is changed on its way in and becomes 2; 0 and 2 are stored as they come. The 0 in the
    // middle matters: it clears the 2 left by the first row, so the third row has to write its
    // own.
    for (const auto& [value, stored] : std::vector<std::pair<int, int>>{{1, 2}, {0, 0}, {2, 2}}) {
      ui.OnNetworkChanged(value);
      EXPECT_EQ(prefs.GetInt("VX_networkMode", -1), stored) << value;
    }
    ui.OnGameModeChanged(1);
    EXPECT_EQ(prefs.GetInt("VX_gameMode", -1), 1);

    engine::GameObject* window = engine::GameObject::Create("Settings");
    ui.nameField = window->AddComponent<engine::InputField>();
    ui.serverField = window->AddComponent<engine::InputField>();
    ui.networkDrop = window->AddComponent<engine::Dropdown>();
    ui.musicToggle = window->AddComponent<engine::Toggle>();
    ui.volumeSlider = window->AddComponent<engine::Slider>();
    ui.nameField->SetText("Tanker");
    ui.serverField->SetText("192.168.1.20");
    ui.networkDrop->AddOptions({"Online", "LAN", "Offline"});
    ui.networkDrop->SetValue(1);
    ui.musicToggle->SetIsOnWithoutNotify(false);
    // Moves both the slider and the world's listener volume. CloseSettings then reads the controls
    // and writes the five preferences checked after it.
    ui.OnVolumeChanged(0.5f);
    EXPECT_FLOAT_EQ(ui.volumeSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(engine::AudioSystem::Of(a).listenerVolume, 0.5f);
    ui.CloseSettings();
    EXPECT_EQ(prefs.GetString("PlayerName"), "Tanker");
    EXPECT_EQ(prefs.GetInt("VX_networkMode", -1), 1);  // the drop-down's index, unchanged
    EXPECT_EQ(prefs.GetString("VX_serverAddress"), "192.168.1.20");
    // Closing the window writes False and True with a capital, while the first launch writes true
    // in lower case, so the key can hold either spelling.
    EXPECT_EQ(prefs.GetString("VX_playMusic"), "False");
    EXPECT_FLOAT_EQ(prefs.GetFloat("VX_appVolume"), 0.5f);
    ui.musicToggle->SetIsOnWithoutNotify(true);
    ui.CloseSettings();
    EXPECT_EQ(prefs.GetString("VX_playMusic"), "True");
  });
}

TEST_F(UIMainTest, MusicToggleSwitchesTheMusicSourceAndRestartsTheLobbyTrack) {
  engine::World& a = AddDevice({"alpha", 1, "KR"});
  s.In(a, [&] {
    a.prefs().SetInt("Background", 1);
    engine::GameObject* audioObject = engine::GameObject::Create("AudioManager");
    auto* music = audioObject->AddComponent<engine::AudioSource>();
    auto* audio = audioObject->AddComponent<AudioManager>();
    audio->musicSource = music;
    audio->musicClips = {engine::AudioClip::Make("lobby", 30.0f), engine::AudioClip::Make("map", 30.0f)};
    UIMain& ui = Main(a);
    ui.musicToggle = engine::GameObject::Create("Music")->AddComponent<engine::Toggle>();
    ui.musicToggle->SetIsOnWithoutNotify(false);
    ui.OnMusicChanged(false);
    // Switching off disables the source as well as stopping it, so switching on has to enable it
    // before the track can play.
    EXPECT_FALSE(music->enabled());
    EXPECT_FALSE(music->isPlaying());
    ui.musicToggle->SetIsOnWithoutNotify(true);
    ui.OnMusicChanged(true);
    EXPECT_TRUE(music->enabled());
    ASSERT_NE(music->clip, nullptr);
    EXPECT_EQ(music->clip->name, "lobby");
    EXPECT_TRUE(music->isPlaying());
  });
}

TEST(UIMainRateApp, OpensTheStorePageUnlessTheLinkIsUnset) {
  struct Row {
    std::string prefix;
    std::string appId;
    bool opens;
  };
  const std::vector<Row> rows = {
      {"https://play.google.com/store/apps/details?id=", "com.brontel.tank", true},
      {"https://play.google.com/store/apps/details?id=", "com.company.XXXXXX", false},
      {"", "com.brontel.tank", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.appId + " / " + row.prefix);
    engine::WorldConfig config;
    config.applicationId = row.appId;
    engine::World w(config);
    engine::World::Scope scope(w);
    auto settings = engine::Settings::FromJsonText("{}", nullptr);
    ASSERT_TRUE(settings.has_value());
    settings->Set("web.storePagePrefix", row.prefix);
    w.Set(std::make_unique<engine::Settings>(*settings));
    UIMain* ui = engine::GameObject::Create("UIMain")->AddComponent<UIMain>();
    ui->RateApp();
    if (row.opens) {
      // ASSERT, because back() on an empty vector is undefined and the next line must not run
      // then.
      ASSERT_EQ(w.device().openedUrls().size(), 1u);
      EXPECT_EQ(w.device().openedUrls().back(), row.prefix + row.appId);
    } else {
      EXPECT_TRUE(w.device().openedUrls().empty());
      EXPECT_EQ(w.log().Count("UIMain: You didn't replace your app links!"), 1u);
    }
  }
}

TEST_F(UIMainTest, RestartPressesTheSinglePlayerStartHalfASecondAfterTheLobbyLoads) {
  engine::World& a = AddDevice({"alpha", 1, "KR"});
  s.In(a, [&] { a.scenes().Load(1); });
  s.Step(2);
  s.In(a, [&] {
    engine::GameObject* restart = engine::GameObject::Create("RestartNow");
    restart->AddComponent<UIRestartButton>();
    // Has to come before the load: without it the button object would be removed together with the
    // scene it was created in.
    engine::Object::DontDestroyOnLoad(restart);
    a.scenes().Load("Lobby");
  });
  s.Step(1);
  ASSERT_EQ(SceneIndex(a), 0);
  // The delay is bracketed: not pressed 0.4 s after the lobby is up, pressed by 0.6 s.
  s.Step(static_cast<int>(0.4f / kFrame));
  EXPECT_FALSE(Main(a).bSinglePressed);
  s.Step(static_cast<int>(0.2f / kFrame));
  EXPECT_TRUE(Main(a).bSinglePressed);
  // Object also searches the persistent scene, so null means the button object is destroyed and
  // has not just changed scene.
  EXPECT_EQ(Object(a, "RestartNow"), nullptr);
  ASSERT_TRUE(s.StepUntil([&] { return InMap(a); }));
  EXPECT_EQ(Props(a).Count("room:score"), 1);
  // A later lobby visit is not pressed again.
  s.In(a, [&] {
    C(a).Disconnect();
    a.scenes().Load("Lobby");
  });
  s.Step(static_cast<int>(1.0f / kFrame));
  EXPECT_FALSE(Main(a).bSinglePressed);
}

TEST_F(UIMainTest, SceneViewHolderAndPersistentRoot) {
  engine::World& a = AddDevice({"alpha", 1, "KR"});
  NetworkScene* holder = nullptr;
  s.In(a, [&] {
    holder = engine::GameObject::Create("NetworkScene")->AddComponent<NetworkScene>();
    EXPECT_EQ(C(a).GetView(NetworkScene::kViewId), nullptr);  // added at its first frame
  });
  s.Step();
  ASSERT_NE(holder->networkView.get(), nullptr);
  EXPECT_EQ(C(a).GetView(NetworkScene::kViewId), holder->networkView.get());

  // Every lobby visit brings a persistent root; only the first stays.
  s.In(a, [&] { a.scenes().Load("Lobby"); });
  s.Step(2);
  s.In(a, [&] {
    // The true includes inactive objects, so a duplicate that was merely switched off would be
    // counted too.
    auto roots = engine::Object::FindObjectsOfType<DontDestroyManager>(true);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0], DontDestroyManager::instance.get().get());
    EXPECT_EQ(roots[0]->gameObject().scene(), a.persistentScene());
  });
}

}  // namespace
}  // namespace brontel::testing
