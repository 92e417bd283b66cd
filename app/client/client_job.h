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
  // Longest wait for the leaderboard's list before the first match (the backend's 10 s time-out and more).
  static constexpr int kLeaderboardFrames = 900;

  ClientJob(engine::World& world, const engine::Settings& settings, const ClientOptions& options);

  // Registers the scenes, hands the input to the autopilot and loads the lobby.
  void Start();
  // Signs in to the backend as the device's guest (sign-up, or log-in when the account exists). False, with
  // `error` set, when the backend refused or did not answer within the frame budget.
  bool SignInAsGuest(std::string& error);
  // Plays one match from the lobby to its settled result, or until the frame budget runs out.
  MatchSummary PlayMatch(int number);
  // Called after every frame with the frame's number in the current match (benchmarks count with it).
  void SetFrameObserver(std::function<void(long long frame)> observer) {
    frameObserver_ = std::move(observer);
  }

 private:
  // One frame at 60 per second; on the wall clock unless fast. False once the match's budget is used up.
  bool Frame();
  // Online, the frames before the match runs (connecting, waiting for the second player) keep to the wall
  // clock even under --fast: the peer and the server live on it, and the frame budget stays a time limit.
  bool WaitingForPeer() const;
  bool StepUntil(const std::function<bool()>& done);
  void PressStart();
  // Before the first match: opens the lobby's leaderboard, logs its rows once they are built, closes it.
  void ViewLeaderboard();
  // Online, before the match: a device alone in its room for a while (10 to 20 s, a random pick so two such
  // devices do not move in step) leaves it and joins another room or makes one.
  void LookAgainWhenAlone();
  void BackToLobby();
  MatchSummary Summarise(int number) const;

  engine::World& world_;
  const engine::Settings& settings_;
  ClientOptions options_;
  Autopilot* autopilot_ = nullptr;
  std::function<void(long long)> frameObserver_;
  long long framesLeft_ = 0;
  long long framesUsed_ = 0;
  std::chrono::steady_clock::time_point nextFrame_;
  int aloneFrames_ = 0;
  int aloneWait_ = 0;
  bool lookAgain_ = false;
  double mapLoadedAt_ = -1.0;
  double overAt_ = -1.0;
};

}  // namespace brontel::app
