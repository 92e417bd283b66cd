/*
 * Runs the game client through its world one frame at a time and plays it as a person would:
 * sign-in, lobby, match, back to the lobby. Frame is the one place that steps the world and keeps
 * the pace, and each stage waits through StepUntil until a condition holds or the shared frame
 * budget framesLeft_ is spent. Start comes first, since it registers the scenes, installs the
 * autopilot and loads the lobby that SignIn and PlayMatch wait for. Both of those refill the
 * budget. PlayMatch notes when the map loaded and when the match was over, and Summarise turns
 * that and the live game objects into the result.
 */
#include "client/client_job.h"

#include <algorithm>
#include <thread>

#include "client/autopilot.h"
#include "client/device_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/lobby/game_over_controller.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/register_controller.h"
#include "game/lobby/reward_panel.h"
#include "game/lobby/title_controller.h"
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
      // Leaves the switch for the shared return, which also answers for a value outside the enum.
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

void ClientJob::ReleaseInput() {
  // The input state owns the autopilot; once it is gone nothing may reach it through autopilot_.
  autopilot_ = nullptr;
  engine::InputState::Of(world_).SetSource(nullptr);
}

// The order matters: the address is stored and the scenes are registered before the lobby is
// loaded by its index. The first frame is taken here and comes out of the budget.
void ClientJob::Start() {
  engine::World::Scope scope(world_);
  SetUpDevice(world_, settings_);
  if (options_.mode == ClientMode::Lan) {
    // LAN play goes to the address the player typed, on the fixed LAN port.
    world_.prefs().SetString(PrefsKeys::serverAddress, options_.lanAddress);
  }
  RegisterScenes(world_);
  auto autopilot = std::make_unique<Autopilot>(world_);
  // The plain pointer is taken before the move below hands ownership to the input state.
  autopilot_ = autopilot.get();
  engine::InputState::Of(world_).SetSource(std::move(autopilot));
  world_.scenes().Load(kLobbyBuildIndex);
  nextFrame_ = std::chrono::steady_clock::now();
  framesLeft_ = options_.frames;
  Frame();
}

// Returns false without stepping once the budget is spent, which is how every wait built on it
// ends.
bool ClientJob::Frame() {
  if (framesLeft_ <= 0) return false;
  --framesLeft_;
  ++framesUsed_;
  // Offline under --fast the backend's replies are handed over before each frame, so nothing waits on the
  // wall clock: the waits for the backend take as many frames however long its answers take.
  const bool repliesHandedOver = options_.fast && options_.mode == ClientMode::Offline;
  if (repliesHandedOver) DeliverBackendReplies();
  // The simulated step has the same length at every pace; the speed chosen below changes only how
  // long the thread sleeps.
  world_.Step(kFrameSeconds);
  if (frameObserver_) frameObserver_(framesUsed_);
  // Fires once, after the first frame stepped since PlayMatch saw the map; the flag is set only
  // for match number 1.
  if (firstMatchFramePending_ && mapLoadedAt_ >= 0.0) {
    firstMatchFramePending_ = false;
    if (firstMatchFrameObserver_) firstMatchFrameObserver_();
  }
  int speedUp = 0;  // 0: as fast as the machine allows
  // Real-time pace without --fast, and also with it while something outside this process sets the
  // time: a sign-in whose replies are not handed over, or other players still to come.
  if (!options_.fast || (signingIn_ && !repliesHandedOver) || WaitingForPeer()) {
    speedUp = 1;
  } else if (options_.mode != ClientMode::Offline) {
    speedUp = kOnlineFastSpeedUp;
  }
  if (speedUp > 0) {
    // After a long stall the schedule is pulled up to 100 ms behind now. A 2 s hang is thus
    // followed by about six hurried frames, not by 120.
    nextFrame_ = std::max(nextFrame_, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
    // 16667 microseconds is a sixtieth of a second; a speed-up of 4 would make it 4166.
    nextFrame_ += std::chrono::microseconds(16667 / speedUp);
    std::this_thread::sleep_until(nextFrame_);
  }
  return true;
}

void ClientJob::DeliverBackendReplies() {
  auto* backendClient = world_.Get<backend::BackendClient>();
  if (backendClient == nullptr) return;
  // The replies come from the backend's own thread; handing each over before the next frame, rather than at
  // whichever frame it happens to land, makes a seeded run step alike every time. The bound only keeps a
  // service that never answers from hanging the job.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (backendClient->InFlight() > 0 && std::chrono::steady_clock::now() < giveUp) {
    world_.RunPosted();
    // Counted again so that no sleep follows the last reply; the short sleep keeps the loop from
    // spinning while the backend works.
    if (backendClient->InFlight() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// True until this client has its own tank in a room with at least two players. The test for being
// in a room must stay ahead of the player count, which reads the current room.
bool ClientJob::WaitingForPeer() const {
  if (options_.mode == ClientMode::Offline) return false;
  engine::World::Scope scope(world_);
  net::NetworkClient& client = net::NetworkClient::Of(world_);
  GameManager* game = GameManager::instance.get().get();
  return game == nullptr || game->localPlayer.get() == nullptr || !client.inRoom() ||
         client.currentRoom()->playerCount() < 2;
}

// The condition is tested before the first frame, so one that already holds costs nothing, and
// once more after the last frame. It runs once per frame, which lets callers count frames inside
// it. The scope covers the test only.
bool ClientJob::StepUntil(const std::function<bool()>& done) {
  while (true) {
    {
      engine::World::Scope scope(world_);
      if (done()) return true;
    }
    if (!Frame()) return false;
  }
}

namespace {

// Looked up afresh by the callers after frames have run, since a scene change can replace the
// object. The flag lets the search find an inactive title too.
TitleController* Title() {
  return engine::Object::FindObjectOfType<TitleController>(true);
}

// A missing title counts as not up, so waits for the overlay to go also end when its scene is
// gone.
bool OverlayUp(const TitleController* title) {
  return title != nullptr && title->gameObject().activeInHierarchy() && title->main &&
         title->main->activeInHierarchy();
}

// Presses a button of the overlay by its path under the title's object, as a player's tap would.
bool PressTitleButton(TitleController& title, const char* path) {
  // False when the path, the button component or the click fails. The callers do not use the
  // result; they judge by what the overlay or the backend shows afterwards.
  engine::Transform* found = title.transform().Find(path);
  auto* button = found != nullptr ? found->gameObject().GetComponent<engine::Button>() : nullptr;
  return button != nullptr && button->Click();
}

bool TypeInto(TitleController& title, const char* path, const std::string& text) {
  engine::Transform* found = title.transform().Find(path);
  auto* field = found != nullptr ? found->gameObject().GetComponent<engine::InputField>() : nullptr;
  return field != nullptr && field->Type(text);
}

// Reads the current world, so a scope must be open around the call.
bool SignedIn() {
  const auto* client = engine::World::Current().Get<backend::BackendClient>();
  return client != nullptr && client->IsSignedIn();
}

}  // namespace

bool ClientJob::SignIn(std::string& error) {
  // The backend's answers take wall-clock time (password hashing, a server's round trips), whatever the
  // frame budget of a match.
  framesLeft_ = kSignInFrames;
  signingIn_ = true;
  // Clears signingIn_ on every way out of the function, the early returns included; left set, it
  // would hold --fast runs at real-time pace.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{signingIn_};
  // The lobby's first frame: the overlay's controller has bound its buttons.
  if (!StepUntil([&] { return InLobby(world_) && Title() != nullptr; }) || !Frame()) {
    error = "the lobby's title overlay did not load";
    return false;
  }
  engine::World::Scope scope(world_);
  TitleController* title = Title();
  bool ok = true;
  // A session from an earlier run wins over the sign-up and member options: neither form is filled
  // in.
  if (SignedIn()) {
    signIn_ = "kept";
    world_.log().Info("autopilot: presses the guest button (signed in from an earlier run)");
    PressTitleButton(*title, "TitleMain/GuestLoginBt");
  } else if (options_.signup) {
    signIn_ = "signup";
    ok = SignUpThroughTheForm(error);
  } else if (options_.member) {
    signIn_ = "member";
    ok = LogInThroughTheForm(error);
  } else {
    signIn_ = "guest";
    world_.log().Info("autopilot: presses the guest button");
    PressTitleButton(*title, "TitleMain/GuestLoginBt");
    // For a guest the closing of the overlay is the sign of success; running out of frames is the
    // only failure seen here.
    if (!StepUntil([&] { return !OverlayUp(Title()); })) {
      error = "the guest sign-in did not end within the frame budget";
      ok = false;
    }
  }
  if (!ok) {
    signIn_ = "failed";
    world_.log().Warning("the sign-in failed: " + error);
    // Closing the overlay after a failure leaves the lobby free to use. The pointer is fetched
    // again because frames have run since the first lookup.
    if (TitleController* still = Title(); OverlayUp(still))
      PressTitleButton(*still, "TitleMain/TitleCloseBt");
    return false;
  }
  // The sign-in's own saves finish before the lobby goes on.
  auto* backendClient = world_.Get<backend::BackendClient>();
  // The result is dropped on purpose: a save still running when the budget ends does not undo the
  // sign-in.
  StepUntil([&] { return backendClient == nullptr || backendClient->InFlight() == 0; });
  // A new guest account shows its id once in the lobby popup; the player reads it and closes it.
  RewardPanel* notice = engine::Object::FindObjectOfType<RewardPanel>();
  // The panel's type is checked so that only the guest-id notice is closed, not a reward panel of
  // another kind.
  if (notice != nullptr && notice->type == RewardPanel::kGuestIdNotice && notice->closeButton) {
    if (auto* close = notice->closeButton->GetComponent<engine::Button>(); close != nullptr && close->Click())
      world_.log().Info("autopilot: closes the guest-id notice");
  }
  world_.log().Info("signed in (" + signIn_ + ")");
  return true;
}

// Needs options_.member to be set, which SignIn checks before it calls.
bool ClientJob::LogInThroughTheForm(std::string& error) {
  TitleController* title = Title();
  world_.log().Info("autopilot: logs in through the member form");
  TypeInto(*title, "TitleMain/IDField", options_.member->id);
  TypeInto(*title, "TitleMain/PASSField", options_.member->password);
  PressTitleButton(*title, "TitleMain/LoginBt");
  // The log-in ends in one of two ways: the overlay goes away on success, or it stays up with its
  // message panel open on a failure.
  const auto answered = [&] {
    TitleController* t = Title();
    return !OverlayUp(t) || (t->msgPanel && t->msgPanel->activeInHierarchy());
  };
  if (!StepUntil(answered)) {
    error = "the member log-in did not end within the frame budget";
    return false;
  }
  TitleController* t = Title();
  // OverlayUp is false for a null title, so t can be used inside this branch.
  if (OverlayUp(t)) {
    error = "member log-in failed: " + (t->msgDesc ? t->msgDesc->text : std::string());
    return false;
  }
  return true;
}

// Goes through the form in the player's order: open it, fill it, send it, wait for the reply,
// confirm the message. Only after confirming does the new member's log-in start, so that is waited
// for separately.
bool ClientJob::SignUpThroughTheForm(std::string& error) {
  TitleController* title = Title();
  world_.log().Info("autopilot: signs up through the sign-up form");
  PressTitleButton(*title, "TitleMain/RegisterBt");
  Frame();  // the form's first frame
  RegisterController* form =
      title->registerPanel ? title->registerPanel->GetComponent<RegisterController>() : nullptr;
  if (form == nullptr) {
    error = "the lobby has no sign-up form";
    return false;
  }
  TypeInto(*title, "RegisterPanel/EmailField", options_.signup->mail);
  TypeInto(*title, "RegisterPanel/RegisterIdField", options_.signup->id);
  TypeInto(*title, "RegisterPanel/RegisterPassField", options_.signup->password);
  // The form asks for the password twice; both fields get the same text.
  TypeInto(*title, "RegisterPanel/RegisterRePassField", options_.signup->password);
  PressTitleButton(*title, "RegisterPanel/SignUpBt");
  auto* backendClient = world_.Get<backend::BackendClient>();
  if (!StepUntil([&] { return backendClient == nullptr || backendClient->InFlight() == 0; })) {
    error = "the sign-up did not end within the frame budget";
    return false;
  }
  // Message and outcome are copied before the confirming press, which closes the form.
  const std::string message = form->msgObj ? form->msgObj->text : std::string();
  const bool succeeded = form->bSuccess;
  // Confirming the message logs the new member in after a success, and closes the form either way.
  PressTitleButton(*title, "RegisterPanel/RegisterMsgPanel/RegisterMsgOK");
  if (!succeeded) {
    error = "sign-up failed: " + message;
    return false;
  }
  if (!StepUntil([&] { return !OverlayUp(Title()) || backendClient->InFlight() == 0; }) ||
      OverlayUp(Title())) {
    // Wait out the log-in's answer; an overlay still up afterwards means the log-in failed.
    StepUntil([&] { return backendClient->InFlight() == 0; });
    if (OverlayUp(Title())) {
      error = "the automatic log-in after the sign-up failed";
      return false;
    }
  }
  return true;
}

// Does nothing unless the overlay is up. With a session the guest button leads past it; after a
// failed sign-in it is just closed. It calls SignedIn, so it needs an open scope.
void ClientJob::PassTitleAgain() {
  TitleController* title = Title();
  if (!OverlayUp(title)) return;
  if (SignedIn()) {
    world_.log().Info("autopilot: presses the guest button");
    PressTitleButton(*title, "TitleMain/GuestLoginBt");
  } else {
    world_.log().Info("autopilot: closes the title overlay");
    PressTitleButton(*title, "TitleMain/TitleCloseBt");
  }
}

// Only presses the button. The room and the map follow over later frames, which PlayMatch waits
// for.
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

// Opens the ranking list, logs its rows and closes it; nothing here reaches the match summary. The
// lobby and the panel are held as Refs because frames run in between and either may be gone
// afterwards.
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
  // Ends when the panel is gone, the list is built, kLeaderboardFrames have passed or the budget
  // is spent. After the frame limit the code still goes on and logs whatever rows there are; only
  // a lost panel or a spent budget returns early.
  if (!StepUntil([&] { return !panel || panel->listBuilt() || ++waited > kLeaderboardFrames; }) || !panel)
    return;
  engine::World::Scope scope(world_);
  int rows = 0;
  engine::Transform& list = panel->rankContent->transform();
  for (std::size_t i = 0; i < list.childCount(); ++i) {
    engine::GameObject& row = list.GetChild(i)->gameObject();
    // Inactive children and children without ranking data are not entries, so they are neither
    // logged nor counted.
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
  // Undoes only the opening done directly above.
  if (openedByHand) panel->gameObject().SetActive(false);
}

// Called once per frame while PlayMatch waits for a map. It works over several frames: count the
// time alone, leave the room, and once back on the master server join a random room.
void ClientJob::LookAgainWhenAlone() {
  if (options_.mode == ClientMode::Offline) return;
  net::NetworkClient& client = net::NetworkClient::Of(world_);
  if (lookAgain_ && client.state() == net::ClientState::ConnectedToMaster && !client.inRoom()) {
    lookAgain_ = false;
    client.JoinRandomRoom();
    return;
  }
  if (!client.inRoom() || client.currentRoom()->playerCount() >= 2) {
    // Company, or being in no room, restarts the count; a wait already drawn is kept.
    aloneFrames_ = 0;
    return;
  }
  // The length is drawn at random so that two clients waiting alone are unlikely to leave at the
  // same moment and miss each other again. Zero means not drawn yet.
  if (aloneWait_ == 0) aloneWait_ = world_.random().NextRange(kAloneMinFrames, kAloneMaxFrames);
  if (++aloneFrames_ < aloneWait_) return;
  // Two players who pressed at the same moment each made a room; one of them goes and looks again.
  world_.log().Info("autopilot: nobody came; leaves the room and looks for another");
  aloneFrames_ = 0;
  aloneWait_ = 0;
  // The new search is armed only if the request to leave was accepted.
  lookAgain_ = client.LeaveRoom();
}

// Offline play has no connection to drop, so its mode is switched off instead. PlayMatch waits for
// the disconnected state before it presses start, so this has to come ahead of the next match.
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
  // The log runs on across matches; the count at the start is subtracted at the end, so the
  // summary holds this match's errors only.
  const std::size_t errorsBefore = world_.log().Lines(engine::LogLevel::Error).size();
  framesLeft_ = options_.frames;
  framesUsed_ = 0;
  // A negative time means not reached yet, here and for overAt_.
  mapLoadedAt_ = -1.0;
  overAt_ = -1.0;
  // The previous match ended back in the lobby; a match that did not end is left here.
  if (number > 1 && !InLobby(world_)) BackToLobby();

  MatchSummary summary;
  // Names the wait in progress and is changed before each next one, so a time-out can say which
  // stage failed, such as "no map was loaded within 3600 frames" for a budget of 3600.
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
      PassTitleAgain();
      PressStart();
    }
    stage = "no map was loaded";
    // Seconds become frames at 60 per second: a setting of 20 allows 1200 frames without a room.
    const long long roomWaitFrames = settings_.GetInt("roomServer.roomWaitSeconds", kRoomWaitSeconds) * 60;
    long long roomlessFrames = 0;
    // Ends as true for two reasons, the map's game manager being there or the time without a room
    // being up; the check after it tells them apart.
    ended = StepUntil([&] {
      LookAgainWhenAlone();
      if (GameManager::instance.get().get() != nullptr) return true;
      if (options_.mode == ClientMode::Offline) return false;
      // These frames keep to the wall clock, so the count is a time.
      roomlessFrames = net::NetworkClient::Of(world_).inRoom() ? 0 : roomlessFrames + 1;
      return roomlessFrames >= roomWaitFrames;
    });
    if (ended && GameManager::instance.get().get() == nullptr) {
      summary = Summarise(number);
      // Set apart from "timeout", as the room server gave no room while the frame budget still had
      // frames left.
      summary.result = "noroom";
      summary.detail = "no room on the room server within " + std::to_string(roomWaitFrames / 60) + " s (" +
                       LastNetworkProblem() + ")";
      world_.log().Warning(summary.detail);
      summary.frames = framesUsed_;
      summary.wallSeconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
      summary.errors = world_.log().Lines(engine::LogLevel::Error).size() - errorsBefore;
      return summary;
    }
  }
  if (ended) {
    // Taken from the world's clock, so the match length is in game time and does not depend on how
    // fast the frames ran.
    mapLoadedAt_ = world_.time().time();
    firstMatchFramePending_ = number == 1;
    stage = "the match did not end";
    // Waits past the end of play for the settlement. overAt_ keeps the first frame on which the
    // match was over, so the match length leaves the settlement out.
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
  // Must come before the return to the lobby: the game manager, the result windows and the settled
  // state belong to the match scene.
  summary = Summarise(number);
  if (ended) summary.lobby = ReturnToLobby();
  if (!ended) {
    // Overrides what Summarise found, but leaves the scores and kills gathered so far in the
    // summary.
    summary.result = "timeout";
    summary.detail = stage + " within " + std::to_string(options_.frames) + " frames";
    summary.settled = false;
  }
  // Read after ReturnToLobby, so a finished match's count includes the frames spent getting back.
  summary.frames = framesUsed_;
  summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  summary.errors = world_.log().Lines(engine::LogLevel::Error).size() - errorsBefore;
  world_.prefs().Save();
  return summary;
}

// The header is for checking what the lobby shows after a match. Its `read` flag turns true only
// once the labels have been copied, so empty texts from a lobby that never came can be told apart.
LobbyHeader ClientJob::ReturnToLobby() {
  BackToLobby();
  LobbyHeader header;
  const bool loaded = StepUntil([&] {
    if (!InLobby(world_)) return false;
    const LobbyManager* found = engine::Object::FindObjectOfType<LobbyManager>();
    return found != nullptr && found->isActiveAndEnabled();
  });
  // The header is drawn at the lobby's first frame.
  if (!loaded || !Frame()) return header;
  engine::World::Scope scope(world_);
  LobbyManager* lobby = engine::Object::FindObjectOfType<LobbyManager>();
  if (lobby == nullptr) return header;
  auto text = [](const engine::Ref<engine::Text>& label) { return label ? label->text : std::string(); };
  header.read = true;
  header.level = text(lobby->LevelText);
  header.gold = text(lobby->CoinText);
  header.gems = text(lobby->DiamondText);
  header.careerScore = text(lobby->score);
  header.name = text(lobby->name);
  header.levelUp = lobby->levelUpPanel && lobby->levelUpPanel->activeSelf();
  return header;
}

std::string ClientJob::LastNetworkProblem() const {
  const std::vector<engine::LogEntry> entries = world_.log().entries();
  // Walks from the newest entry back, so the latest problem wins. rfind with position 0 tests only
  // whether the text starts with the given words.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->text.rfind("Disconnected:", 0) == 0 || it->text.rfind("Server refused", 0) == 0) return it->text;
  }
  return net::NetworkClient::Of(world_).isConnectedAndReady() ? "connected, but no room was had"
                                                              : "not connected";
}

// Changes nothing, and works on unfinished matches as well: the result then stays unset and the
// fields that cannot be read keep their defaults.
MatchSummary ClientJob::Summarise(int number) const {
  engine::World::Scope scope(world_);
  MatchSummary summary;
  summary.match = number;
  summary.mode = ModeName(options_.mode);
  summary.signIn = signIn_;
  summary.visit = lobbyVisit_;
  net::NetworkClient& client = net::NetworkClient::Of(world_);
  GameManager* game = GameManager::instance.get().get();
  if (game != nullptr && game->localPlayer) {
    summary.ownTeam = PlayerExtensions::GetTeam(game->localPlayer->GetView());
    summary.kills = game->localPlayer->kills;
    summary.deaths = game->localPlayer->deaths;
  } else if (client.inRoom()) {
    // Without a tank the team still comes from the player's entry in the room.
    summary.ownTeam = PlayerExtensions::GetTeam(client.localPlayer());
  }
  // Any value but 1 becomes 0, which keeps both uses as an index into the score, own team and 1
  // minus own team, at 0 or 1.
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
      // With neither window showing, the score decides: reaching kWinScore is a win, anything less
      // a loss.
      summary.result = summary.ownTeamScore >= GameManager::kWinScore ? "win" : "lose";
    }
  }
  if (UserData* profile = UserData::instance.get().get()) {
    // The match's own earnings are read only after the settlement; the totals are read whenever
    // there is a profile.
    if (summary.settled) {
      summary.matchScore = profile->GameScore();
      summary.gold = profile->GameCoin();
      summary.experience = profile->GameXPValue();
    }
    summary.totalGold = profile->Coin();
    summary.totalScore = profile->Score();
  }
  if (mapLoadedAt_ >= 0.0) {
    // A match that was never over is measured up to now. Loaded at 12 s and over at 192 s gives
    // 180 s.
    const double end = overAt_ >= 0.0 ? overAt_ : world_.time().time();
    summary.matchSeconds = end - mapLoadedAt_;
  }
  return summary;
}

}  // namespace brontel::app
