/*
 * Runs the HUD of a match from its first frame to the return to the lobby. Room property updates
 * redraw both scores and cache them in gameScore, which ShowVictory2 later compares with the win
 * score to choose the win or lose window. Leaving passes through ShowInterstitial: a loaded advert
 * is shown and its closed event calls Leave, otherwise Leave runs at once, drops the room and the
 * connection and loads the lobby. Advert events are posted to the main thread and are ignored once
 * the HUD is destroyed.
 */
#include "game/network/ui_game.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/lobby/game_over_controller.h"
#include "game/match/audio_manager.h"
#include "game/match/player.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"
#include "game/network/room_extensions.h"
#include "game/network/show.h"
#include "game/network/ui_restart_button.h"
#include "game/profile/user_data.h"
#include "services/ads/ads_client.h"
#include "services/ads/interstitial.h"
#include "services/net/network_client.h"

namespace brontel {
namespace {

net::NetworkClient& Client() {
  return net::NetworkClient::Of(engine::World::Current());
}

// The number a score label shows; a label that holds no number counts as 0.
int ShownNumber(const engine::Text& label) {
  int value = 0;
  const std::string& t = label.text;
  // Parsing stops at the first character that is not a digit, so "12 pts" gives 12; empty text or
  // a number too large for an int gives 0.
  if (std::from_chars(t.data(), t.data() + t.size(), value).ec != std::errc()) return 0;
  return value;
}

// Redraws one score label, firing "Score" on its animator when the number went up.
void DrawScore(const engine::Ref<engine::Text>& label, int value) {
  // The old number must be read before the text is replaced. Going from "3" to 4 fires the
  // trigger; redrawing 4 over "4", or dropping to 0, does not.
  if (ShownNumber(*label) < value) {
    if (auto* animator = label->GetComponent<engine::Animator>()) animator->SetTrigger("Score");
  }
  label->text = std::to_string(value);
}

bool Offline() {
  // A device with no stored mode reads 0 and so counts as not offline.
  return engine::Prefs::Current().GetInt("VX_networkMode", 0) == 2;
}

engine::AudioSource* MusicSource() {
  AudioManager* audio = AudioManager::instance.get().get();
  return audio != nullptr ? audio->musicSource.get() : nullptr;
}

}  // namespace

UIGame::UIGame() = default;

void UIGame::OnFirstFrame() {
  RequestInterstitial();
  if (engine::AudioSource* music = MusicSource()) music->SetEnabled(true);
}

void UIGame::OnDisabled() {
  if (engine::AudioSource* music = MusicSource()) music->Stop();
}

// The flag goes down before the advert is destroyed, so any event still queued, or raised by that
// call, finds the HUD gone and does nothing.
void UIGame::OnDestroyed() {
  *alive_ = false;
  if (interstitial) interstitial->Destroy();
}

void UIGame::OnRoomPropertiesUpdate(const net::Table& changedProps) {
  (void)changedProps;  // whatever changed, the scores are redrawn from the room as it stands
  net::NetworkClient& client = Client();
  OnTeamScoreChanged(RoomExtensions::FindScore(client.currentRoom()),
                     PlayerExtensions::GetTeam(client.localPlayer()));
}

void UIGame::OnTeamScoreChanged(const std::vector<std::int32_t>* score, int myTeam) {
  // FindScore gives null outside a room or when "score" is not an integer array; both cases leave
  // the HUD as it is, without a warning.
  if (score == nullptr || score->empty()) return;
  // The room's array may come from any peer: anything but two entries and a team of 0 or 1 is ignored.
  if (score->size() < 2 || myTeam < 0 || myTeam > 1) {
    engine::Debug::LogWarning("OnTeamScoreChanged: unusable score or team " + std::to_string(myTeam));
    return;
  }
  // Swaps 0 and 1; the range check above guarantees that both indexes are valid.
  const int other = 1 - myTeam;
  const int ownScore = (*score)[static_cast<std::size_t>(myTeam)];
  const int otherScore = (*score)[static_cast<std::size_t>(other)];
  GameManager* gm = GameManager::instance.get().get();
  if (gm == nullptr) return;
  if (gm->leftScore) {
    DrawScore(gm->leftScore, ownScore);
    // Labels go by side, the cache by team. For team 1 and scores {3, 5}, the left label shows 5
    // and gameScore becomes {3, 5}, not {5, 3}. Each entry is updated only together with its
    // label.
    gameScore[static_cast<std::size_t>(myTeam)] = ownScore;
  }
  if (gm->rightScore) {
    DrawScore(gm->rightScore, otherScore);
    gameScore[static_cast<std::size_t>(other)] = otherScore;
  }
  if (gm->leftVsSlider && gm->rightVsSlider) {
    // Each bar shrinks as the opposing side scores. If the win score were 10, with 4 points for
    // the own team and 7 for the other, the left bar would stand at 3 and the right at 6.
    gm->leftVsSlider->SetValue(static_cast<float>(GameManager::kWinScore - otherScore));
    gm->rightVsSlider->SetValue(static_cast<float>(GameManager::kWinScore - ownScore));
  }
}

// Rounds up, so 2.1 seconds reads as 3 and the countdown does not show 0 while time remains.
void UIGame::SetSpawnDelay(float time) {
  if (spawnDelayText)
    spawnDelayText->text = "Reviving... " + std::to_string(static_cast<int>(std::ceil(time)));
}

void UIGame::DisableDeath() {
  if (deathText) deathText->text.clear();
  if (spawnDelayText) spawnDelayText->text.clear();
}

void UIGame::ShowVictory2(int isWin) {
  // The window and its settlement act once per match.
  if (victoryShown_) return;
  // Set before the manager is looked up, so a call that finds no manager also counts as the one
  // showing.
  victoryShown_ = true;
  GameManager* gm = GameManager::instance.get().get();
  if (gm == nullptr) return;
  Show(gm->mainCamera, false);
  Show(gm->gameoverCamera, true);
  if (gm->gameoverCanvas) gm->gameoverCanvas->sortingOrder = 100;
  gm->MakeCostume();
  const int myTeam = PlayerExtensions::GetTeam(Client().localPlayer());
  // The argument isWin is only logged; the outcome below comes from the cached scores.
  engine::Debug::Log("ShowVictory2:" + std::to_string(myTeam) + "/" + std::to_string(isWin));
  int winner = -1;
  if (gameScore[0] >= GameManager::kWinScore) winner = 0;
  if (gameScore[1] >= GameManager::kWinScore) winner = 1;
  // The check for winner >= 0 matters when no team has reached the win score: winner is then -1,
  // which is also what GetTeam returns without a player, and a bare comparison would count as a
  // win.
  const bool won = winner >= 0 && winner == myTeam;
  if (engine::AudioSource* music = MusicSource()) {
    music->Stop();
    music->clip = won ? gm->winMusic : gm->loseMusic;
    music->loop = false;
    music->Play();
  }
  const engine::Ref<engine::GameObject>& window = won ? gm->winWindow : gm->loseWindow;
  if (won) {
    Show(gm->loseTank, false);
    Show(gm->loseWindow, false);
    Show(gm->winTank, true);
    Show(gm->winWindow, true);
    gm->WinSfx();
  } else {
    Show(gm->winTank, false);
    Show(gm->winWindow, false);
    Show(gm->loseTank, true);
    Show(gm->loseWindow, true);
    gm->LoseSfx();
  }
  if (window) {
    // Fills in the result on the window just chosen, after it has been switched on.
    if (auto* result = window->GetComponent<GameOverController>()) result->SetData();
  }
}

void UIGame::OnClickLeaveRoom() {
  // The profile is saved first, since both ways out below end the match.
  if (UserData::instance) UserData::instance->SaveDB();
  if (Offline()) {
    ShowInterstitial();
    return;
  }
  GameManager* gm = GameManager::instance.get().get();
  // Online, the local player's give-up takes over from here; this method does not itself leave the
  // room or load the lobby.
  if (gm != nullptr && gm->localPlayer) gm->localPlayer->ProcessGiveUp();
}

void UIGame::Disconnect() {
  ShowInterstitial();
}

void UIGame::Restart() {
  engine::GameObject* restart = engine::GameObject::Create("RestartNow");
  restart->AddComponent<UIRestartButton>();
  // Leave loads another scene, so the object must be marked to survive the load before Leave is
  // called.
  engine::Object::DontDestroyOnLoad(restart);
  Leave();
}

void UIGame::ShowInterstitial() {
  if (interstitial && interstitial->IsLoaded()) {
    // Leave is not called here: HandleOnAdClosed does it once the advert is closed.
    interstitial->Show();
    engine::Debug::Log("ShowInterstitial");
    return;
  }
  Leave();
}

void UIGame::Leave() {
  if (GameManager* gm = GameManager::instance.get().get()) gm->bPause = false;
  net::NetworkClient& client = Client();
  // The room is left while the connection still exists; disconnecting comes second.
  if (client.inRoom()) client.LeaveRoom();
  if (client.isConnected()) client.Disconnect();
  Quit();
}

void UIGame::Quit() {
  engine::Debug::Log("Quit");
  engine::SceneManager::LoadScene(kLobbyScene);
}

void UIGame::RequestInterstitial() {
  engine::World& w = world();
  auto* adsClient = w.Get<ads::AdsClient>();
  if (adsClient == nullptr) return;  // no advertising on this device: leaving goes straight to the lobby
  std::string unit = kDefaultAdUnit;
  if (const auto* settings = w.Get<engine::Settings>())
    unit = settings->GetString("ads.interstitialUnitId", unit);
  interstitial = adsClient->CreateInterstitial(unit);
  // The advert's events arrive on the ad network's thread: each hands its work to this world's main thread.
  engine::World* target = &w;
  // The weak pointer fails to lock once the HUD has been freed, and the flag covers the time
  // between OnDestroyed and that moment. Both are checked before the raw this pointer is used.
  std::weak_ptr<bool> alive = alive_;
  auto onMain = [target, alive, this](std::function<void(UIGame&)> work) {
    target->Post([alive, this, work = std::move(work)] {
      if (auto flag = alive.lock(); flag && *flag) work(*this);
    });
  };
  ads::Interstitial::Events events;
  events.loaded = [onMain] { onMain([](UIGame& ui) { ui.HandleOnAdLoaded(); }); };
  events.failedToLoad = [onMain](const std::string& reason) {
    onMain([reason](UIGame& ui) { ui.HandleOnAdFailedToLoad(reason); });
  };
  events.opening = [onMain] { onMain([](UIGame& ui) { ui.HandleOnAdOpened(); }); };
  events.closed = [onMain] { onMain([](UIGame& ui) { ui.HandleOnAdClosed(); }); };
  // The handlers are attached before loading starts, so that an early result is not missed.
  interstitial->SetEvents(std::move(events));
  interstitial->Load();
}

void UIGame::HandleOnAdLoaded() {
  engine::Debug::Log("HandleOnAdLoaded");
}
// Nothing has to be undone here: ShowInterstitial goes straight to Leave when no advert is loaded.
void UIGame::HandleOnAdFailedToLoad(const std::string& reason) {
  (void)reason;
  engine::Debug::Log("HandleOnAdFailedToLoad");
}
void UIGame::HandleOnAdOpened() {
  engine::Debug::Log("HandleOnAdOpened");
}
void UIGame::HandleOnAdClosed() {
  engine::Debug::Log("HandleOnAdClosed");
  if (interstitial) {
    interstitial->Destroy();
    // Dropping the pointer keeps OnDestroyed from destroying the same advert a second time.
    interstitial.reset();
  }
  Leave();
}

}  // namespace brontel
