#include "client/client_job.h"

#include <algorithm>
#include <thread>

#include "client/autopilot.h"
#include "client/device_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/input/input_state.h"
#include "game/lobby/game_over_controller.h"
#include "game/lobby/lobby_manager.h"
#include "game/match/player.h"
#include "game/network/game_manager.h"
#include "game/network/lobby_start_objects.h"
#include "game/network/network_manager_custom.h"
#include "game/network/network_mode.h"
#include "game/network/player_extensions.h"
#include "game/network/prefs_keys.h"
#include "game/network/room_extensions.h"
#include "game/network/ui_main.h"
#include "game/profile/rankin_panel.h"
#include "game/profile/ranking_data.h"
#include "game/profile/user_data.h"
#include "game/scenes/scene_registry.h"
#include "services/backend/backend_client.h"
#include "services/backend/error.h"
#include "services/backend/user.h"
#include "services/net/network_client.h"

namespace brontel::app {

namespace {

const char* ModeName(ClientMode mode) {
  switch (mode) {
    case ClientMode::Online:
      return "online";
    case ClientMode::Lan:
      return "lan";
    case ClientMode::Offline:
      break;
  }
  return "offline";
}

bool InLobby(engine::World& world) {
  return world.activeScene().buildIndex == kLobbyBuildIndex;
}

}  // namespace

ClientJob::ClientJob(engine::World& world, const engine::Settings& settings, const ClientOptions& options)
    : world_(world), settings_(settings), options_(options) {}

void ClientJob::Start() {
  engine::World::Scope scope(world_);
  SetUpDevice(world_, settings_);
  if (options_.mode == ClientMode::Lan) {
    // LAN play goes to the address the player typed, on the fixed LAN port.
    world_.prefs().SetString(PrefsKeys::serverAddress, options_.lanAddress);
  }
  RegisterScenes(world_);
  auto autopilot = std::make_unique<Autopilot>(world_);
  autopilot_ = autopilot.get();
  engine::InputState::Of(world_).SetSource(std::move(autopilot));
  world_.scenes().Load(kLobbyBuildIndex);
  nextFrame_ = std::chrono::steady_clock::now();
  framesLeft_ = options_.frames;
  Frame();
}

bool ClientJob::Frame() {
  if (framesLeft_ <= 0) return false;
  --framesLeft_;
  ++framesUsed_;
  world_.Step(kFrameSeconds);
  if (frameObserver_) frameObserver_(framesUsed_);
  int speedUp = 0;  // 0: as fast as the machine allows
  if (!options_.fast || WaitingForPeer()) {
    speedUp = 1;
  } else if (options_.mode != ClientMode::Offline) {
    speedUp = kOnlineFastSpeedUp;
  }
  if (speedUp > 0) {
    nextFrame_ = std::max(nextFrame_, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
    nextFrame_ += std::chrono::microseconds(16667 / speedUp);
    std::this_thread::sleep_until(nextFrame_);
  }
  return true;
}

bool ClientJob::WaitingForPeer() const {
  if (options_.mode == ClientMode::Offline) return false;
  engine::World::Scope scope(world_);
  net::NetworkClient& client = net::NetworkClient::Of(world_);
  GameManager* game = GameManager::instance.get().get();
  return game == nullptr || game->localPlayer.get() == nullptr || !client.inRoom() ||
         client.currentRoom()->playerCount() < 2;
}

bool ClientJob::StepUntil(const std::function<bool()>& done) {
  while (true) {
    {
      engine::World::Scope scope(world_);
      if (done()) return true;
    }
    if (!Frame()) return false;
  }
}

bool ClientJob::SignInAsGuest(std::string& error) {
  framesLeft_ = options_.frames;
  engine::World::Scope scope(world_);
  backend::BackendClient& client = backend::BackendClient::Current();
  if (client.IsSignedIn()) {
    world_.log().Info("signed in as " + client.CurrentUser()->UserName() + " (kept sign-in)");
    return true;
  }
  const GuestAccount guest = GuestAccountOf(world_, settings_);
  bool finished = false;
  std::optional<backend::Error> failure;
  auto user = backend::User::New(guest.userName, guest.email, guest.password);
  client.SignUp(user, [&, guest](const std::optional<backend::Error>& signUpError) {
    if (!signUpError) {
      finished = true;
      return;
    }
    if (signUpError->code != "E409001") {
      failure = signUpError;
      finished = true;
      return;
    }
    // The guest account exists already: log in to it instead.
    backend::BackendClient::Current().LogIn(guest.userName, guest.password,
                                            [&](const std::optional<backend::Error>& logInError) {
                                              failure = logInError;
                                              finished = true;
                                            });
  });
  if (!StepUntil([&] { return finished; })) {
    error = "the backend did not answer the guest sign-in";
    return false;
  }
  if (failure) {
    error = "guest sign-in failed: " + failure->code + " " + failure->message;
    return false;
  }
  if (UserData* profile = UserData::instance.get().get(); profile != nullptr && profile->userName().empty()) {
    profile->userName(guest.userName);
  }
  world_.log().Info("signed in as guest " + guest.userName);
  return true;
}

void ClientJob::PressStart() {
  UIMain* ui = engine::Object::FindObjectOfType<UIMain>();
  if (ui == nullptr) {
    // A lobby without its start buttons yet: give it the objects the start needs, as the lobby will have.
    world_.log().Info("the lobby has no start buttons; adding them");
    ui = BuildLobbyStartObjects().uiMain;
  }
  if (ui == nullptr) return;
  if (options_.mode == ClientMode::Offline) {
    world_.log().Info("autopilot: presses single player");
    ui->Play();
  } else {
    world_.log().Info("autopilot: presses multiplayer");
    ui->Play_Multi();
    // Multiplayer starts online; a LAN run switches the stored mode before the button's animation ends.
    if (options_.mode == ClientMode::Lan)
      world_.prefs().SetInt(PrefsKeys::networkMode, static_cast<int>(NetworkMode::LAN));
  }
}

void ClientJob::ViewLeaderboard() {
  engine::Ref<LobbyManager> lobby;
  engine::Ref<RankinPanel> panel;
  {
    engine::World::Scope scope(world_);
    lobby = engine::Object::FindObjectOfType<LobbyManager>();
    if (lobby && lobby->rankingPanel) panel = lobby->rankingPanel->GetComponent<RankinPanel>();
    if (!panel) {
      world_.log().Info("autopilot: the lobby has no leaderboard");
      return;
    }
    world_.log().Info("autopilot: opens the leaderboard");
    lobby->OnClickRanking();
  }
  Frame();
  bool openedByHand = false;
  if (panel && !panel->gameObject().activeInHierarchy()) {
    // A lobby whose ranking button does not open the panel yet: open it as the button would.
    engine::World::Scope scope(world_);
    world_.log().Info("autopilot: the ranking button left the leaderboard closed; opening it directly");
    panel->gameObject().SetActive(true);
    openedByHand = true;
  }
  // The list is the backend's top-ten find: a few frames, or the request's time-out when it is unreachable.
  long long waited = 0;
  if (!StepUntil([&] { return !panel || panel->listBuilt() || ++waited > kLeaderboardFrames; }) || !panel)
    return;
  engine::World::Scope scope(world_);
  int rows = 0;
  engine::Transform& list = panel->rankContent->transform();
  for (std::size_t i = 0; i < list.childCount(); ++i) {
    engine::GameObject& row = list.GetChild(i)->gameObject();
    const RankingData* data = row.activeSelf() ? row.GetComponent<RankingData>() : nullptr;
    if (data == nullptr) continue;
    ++rows;
    const auto text = [](const engine::Ref<engine::Text>& label) {
      return label ? label->text : std::string();
    };
    const engine::Sprite* flag = data->country ? data->country->sprite : nullptr;
    world_.log().Info("leaderboard: " + text(data->no) + ". " + text(data->name) + " level " +
                      text(data->level) + " score " + text(data->score) + " flag " +
                      (flag != nullptr ? flag->name : "(none)"));
  }
  world_.log().Info("autopilot: closes the leaderboard (" + std::to_string(rows) + " rows)");
  if (lobby) lobby->OnRankingClose();
  if (openedByHand) panel->gameObject().SetActive(false);
}

void ClientJob::LookAgainWhenAlone() {
  if (options_.mode == ClientMode::Offline) return;
  net::NetworkClient& client = net::NetworkClient::Of(world_);
  if (lookAgain_ && client.state() == net::ClientState::ConnectedToMaster && !client.inRoom()) {
    lookAgain_ = false;
    client.JoinRandomRoom();
    return;
  }
  if (!client.inRoom() || client.currentRoom()->playerCount() >= 2) {
    aloneFrames_ = 0;
    return;
  }
  if (aloneWait_ == 0) aloneWait_ = world_.random().NextRange(kAloneMinFrames, kAloneMaxFrames);
  if (++aloneFrames_ < aloneWait_) return;
  // Two players who pressed at the same moment each made a room; one of them goes and looks again.
  world_.log().Info("autopilot: nobody came; leaves the room and looks for another");
  aloneFrames_ = 0;
  aloneWait_ = 0;
  lookAgain_ = client.LeaveRoom();
}

void ClientJob::BackToLobby() {
  engine::World::Scope scope(world_);
  net::NetworkClient& client = net::NetworkClient::Of(world_);
  if (client.offlineMode()) {
    client.SetOfflineMode(false);
  } else {
    client.Disconnect();
  }
  world_.scenes().Load(kLobbyBuildIndex);
}

MatchSummary ClientJob::PlayMatch(int number) {
  const auto wallStart = std::chrono::steady_clock::now();
  const std::size_t errorsBefore = world_.log().Lines(engine::LogLevel::Error).size();
  framesLeft_ = options_.frames;
  framesUsed_ = 0;
  mapLoadedAt_ = -1.0;
  overAt_ = -1.0;
  if (number > 1) BackToLobby();

  MatchSummary summary;
  std::string stage = "the lobby did not load";
  bool ended = StepUntil([&] {
    return InLobby(world_) && net::NetworkClient::Of(world_).state() == net::ClientState::Disconnected;
  });
  if (ended) {
    // A frame in the lobby first, so its start buttons have started.
    Frame();
    if (number == 1) ViewLeaderboard();
    {
      engine::World::Scope scope(world_);
      PressStart();
    }
    stage = "no map was loaded";
    ended = StepUntil([&] {
      LookAgainWhenAlone();
      return GameManager::instance.get().get() != nullptr;
    });
  }
  if (ended) {
    mapLoadedAt_ = world_.time().time();
    stage = "the match did not end";
    ended = StepUntil([&] {
      GameManager* game = GameManager::instance.get().get();
      if (game != nullptr && overAt_ < 0.0 && (game->gameOver || game->resultShown()))
        overAt_ = world_.time().time();
      return GameOverController::SettledThisScene();
    });
  }
  if (ended) {
    // The settlement's backend save finishes before the summary is read.
    engine::World::Scope scope(world_);
    auto* backendClient = world_.Get<backend::BackendClient>();
    StepUntil([&] { return backendClient == nullptr || backendClient->InFlight() == 0; });
  }
  summary = Summarise(number);
  if (!ended) {
    summary.result = "timeout";
    summary.detail = stage + " within " + std::to_string(options_.frames) + " frames";
    summary.settled = false;
  }
  summary.frames = framesUsed_;
  summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  summary.errors = world_.log().Lines(engine::LogLevel::Error).size() - errorsBefore;
  world_.prefs().Save();
  return summary;
}

MatchSummary ClientJob::Summarise(int number) const {
  engine::World::Scope scope(world_);
  MatchSummary summary;
  summary.match = number;
  summary.mode = ModeName(options_.mode);
  net::NetworkClient& client = net::NetworkClient::Of(world_);
  GameManager* game = GameManager::instance.get().get();
  if (game != nullptr && game->localPlayer) {
    summary.ownTeam = PlayerExtensions::GetTeam(game->localPlayer->GetView());
  } else if (client.inRoom()) {
    summary.ownTeam = PlayerExtensions::GetTeam(client.localPlayer());
  }
  if (summary.ownTeam != 1) summary.ownTeam = 0;
  if (client.inRoom()) {
    if (auto score = RoomExtensions::GetScore(client.currentRoom()); score && score->size() >= 2) {
      summary.ownTeamScore = (*score)[static_cast<std::size_t>(summary.ownTeam)];
      summary.enemyTeamScore = (*score)[static_cast<std::size_t>(1 - summary.ownTeam)];
    }
  }
  summary.settled = GameOverController::SettledThisScene();
  if (game != nullptr && summary.settled) {
    // The window the device showed is the result the player saw.
    if (game->winWindow && game->winWindow->activeSelf()) {
      summary.result = "win";
    } else if (game->loseWindow && game->loseWindow->activeSelf()) {
      summary.result = "lose";
    } else {
      summary.result = summary.ownTeamScore >= GameManager::kWinScore ? "win" : "lose";
    }
  }
  if (UserData* profile = UserData::instance.get().get()) {
    if (summary.settled) {
      summary.matchScore = profile->GameScore();
      summary.gold = profile->GameCoin();
      summary.experience = profile->GameXPValue();
    }
    summary.totalGold = profile->Coin();
    summary.totalScore = profile->Score();
  }
  if (mapLoadedAt_ >= 0.0) {
    const double end = overAt_ >= 0.0 ? overAt_ : world_.time().time();
    summary.matchSeconds = end - mapLoadedAt_;
  }
  return summary;
}

}  // namespace brontel::app
