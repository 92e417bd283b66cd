#pragma once

#include <chrono>
#include <functional>

#include "client/client_options.h"
#include "client/match_summary.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"

namespace brontel::app {

class Autopilot;

// The client's main job on one device: the lobby, the guest sign-in of an online run, then matches started
// through the lobby's start buttons and played by the autopilot, each summed up when its result is settled.
class ClientJob {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  // Online, --fast runs the match at this many times the wall clock: both devices must step at one rate, or
  // the faster one plays against a peer that hardly moves.
  static constexpr int kOnlineFastSpeedUp = 4;
  static constexpr int kAloneMinFrames = 600;
  static constexpr int kAloneMaxFrames = 1200;
  // The sign-in waits for the backend for at most this many frames, on the wall clock even under --fast
  // unless the backend's replies are handed over frame by frame (offline).
  static constexpr int kSignInFrames = 60 * 60;
  // Online, how long the device may be without a room (no slot on the server, or no room it can get) before
  // it gives up the match; the setting "roomServer.roomWaitSeconds" changes it.
  static constexpr long long kRoomWaitSeconds = 30;
  // Longest wait for the leaderboard's list before the first match (the backend's 10 s time-out and more).
  static constexpr int kLeaderboardFrames = 900;

  ClientJob(engine::World& world, const engine::Settings& settings, const ClientOptions& options);

  // Registers the scenes, hands the input to the autopilot and loads the lobby.
  void Start();
  // Takes the input away from the autopilot, for a person at the controls.
  void ReleaseInput();
  // Passes the lobby's title overlay as a player would: a kept sign-in only needs the guest button; otherwise
  // the guest button (sign-up, or log-in when the account exists), the member log-in form (--member) or the
  // sign-up form (--signup). False, with `error` set, when the sign-in failed or did not end within the
  // frame budget; the overlay is then closed, so an offline run can still play.
  bool SignIn(std::string& error);
  // How the overlay was passed, for the summary.
  const std::string& signIn() const { return signIn_; }
  // Walks the lobby's own panels as a player would, before the first match: closes the daily-bonus popup
  // when it shows, opens the daily grid once, and buys the cheapest weapon pack the gold or gems pay for.
  void WalkLobby();
  // Plays one match from the lobby to its settled result, or until the frame budget runs out.
  MatchSummary PlayMatch(int number);
  // Called after every frame with the frame's number in the current match (benchmarks count with it).
  void SetFrameObserver(std::function<void(long long frame)> observer) {
    frameObserver_ = std::move(observer);
  }
  // Called once, after the first frame of the first match stepped with its map loaded (launch benchmarks
  // time a start with it).
  void SetFirstMatchFrameObserver(std::function<void()> observer) {
    firstMatchFrameObserver_ = std::move(observer);
  }

 private:
  // While one lives, frames keep to the wall clock even under --fast, unless the backend's replies are
  // handed over frame by frame: the backend answers on it.
  class WallClockWait {
   public:
    explicit WallClockWait(bool& flag) : flag_(flag) { flag_ = true; }
    ~WallClockWait() { flag_ = false; }
    WallClockWait(const WallClockWait&) = delete;
    WallClockWait& operator=(const WallClockWait&) = delete;

   private:
    bool& flag_;
  };

  // One frame at 60 per second; on the wall clock unless fast. False once the match's budget is used up.
  bool Frame();
  // Online, the frames before the match runs (connecting, waiting for the second player) keep to the wall
  // clock even under --fast: the peer and the server live on it, and the frame budget stays a time limit.
  bool WaitingForPeer() const;
  // Offline under --fast: waits for the backend's replies to the requests made so far and runs their
  // completions before the next frame, so frame counts do not depend on the backend thread's timing.
  void DeliverBackendReplies();
  bool StepUntil(const std::function<bool()>& done);
  void PressStart();
  // The overlay comes back with every lobby load; with a signed-in user its guest button only hides it.
  void PassTitleAgain();
  bool SignUpThroughTheForm(std::string& error);
  // Steps at most `frames` frames until `done` holds.
  bool StepUntilWithin(int frames, const std::function<bool()>& done);
  void CloseDailyBonus();
  void OpenDailyGrid();
  void BuyCheapestWeaponPack();
  bool LogInThroughTheForm(std::string& error);
  // Before the first match: opens the lobby's leaderboard, logs its rows once they are built, closes it.
  void ViewLeaderboard();
  // Online, before the match: a device alone in its room for a while (10 to 20 s, a random pick so two such
  // devices do not move in step) leaves it and joins another room or makes one.
  void LookAgainWhenAlone();
  void BackToLobby();
  // After a settled match: back in the lobby, its header as its labels show it.
  LobbyHeader ReturnToLobby();
  MatchSummary Summarise(int number) const;
  // The network client's last word on why it is not in a room, from the device log.
  std::string LastNetworkProblem() const;

  engine::World& world_;
  const engine::Settings& settings_;
  ClientOptions options_;
  Autopilot* autopilot_ = nullptr;
  std::function<void(long long)> frameObserver_;
  std::function<void()> firstMatchFrameObserver_;
  bool firstMatchFramePending_ = false;
  long long framesLeft_ = 0;
  long long framesUsed_ = 0;
  std::chrono::steady_clock::time_point nextFrame_;
  int aloneFrames_ = 0;
  int aloneWait_ = 0;
  bool lookAgain_ = false;
  double mapLoadedAt_ = -1.0;
  double overAt_ = -1.0;
  std::string signIn_;
  LobbyVisit lobbyVisit_;
  bool signingIn_ = false;
};

}  // namespace brontel::app
