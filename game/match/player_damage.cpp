/*
 * Applies shell hits to a tank and carries their results through credit, death, revival and the
 * end of the match. TakeDamage decides the outcome on the device in charge of the tank and then
 * reports it through remote calls. The AddScore and AddScoreKill calls pay the local profile,
 * RpcRespawn switches the tank off and later on again, and RpcGameOver2 or GiveUp ends the match.
 * Health is read and written through CurrentHealth and WriteHealth, so that hits in quick
 * succession add up.
 */
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/math/quaternion.h"
#include "engine/platform/log.h"
#include "engine/render/text_mesh.h"
#include "game/lobby/game_over_controller.h"
#include "game/match/audio_manager.h"
#include "game/match/bullet.h"
#include "game/match/player.h"
#include "game/match/player_bot.h"
#include "game/match/player_support.h"
#include "game/match/pool_manager.h"
#include "game/network/match_types.h"
#include "game/network/player_extensions.h"
#include "game/profile/ranking_handler.h"
#include "services/net/room.h"
#include "services/net/transform_sync.h"

namespace brontel {

using namespace match_detail;

namespace {
constexpr int kKillCoin = 5;
constexpr int kKillScore = 100;
constexpr int kHitCoin = 1;
constexpr float kHitPush = 100.0f;
constexpr float kRespawnYaw = -90.0f;

// The tank behind a view id a peer named; nullptr for 0, an unknown id or a view without a tank.
Player* TankOfView(std::int16_t viewId) {
  if (viewId <= 0) return nullptr;
  net::NetworkView* view = net::NetworkView::Find(viewId);
  return view != nullptr ? view->GetComponent<Player>() : nullptr;
}

// A tank without a network view counts as controlled here, so it can still take damage and
// respawn.
bool ControlledHere(const Player& tank) {
  net::NetworkView* view = tank.GetView();
  return view == nullptr || view->isMine();
}

void CloseRoom() {
  if (net::Room* room = net::NetworkClient::Current().currentRoom()) room->SetIsOpen(false);
}

template <class... A>
void SendToAll(Player& tank, const std::string& name, A&&... args) {
  // Without a view nothing is sent or run, so a caller that needs the effect anyway must call the
  // method itself, as TakeDamage does with RpcRespawn.
  if (net::NetworkView* view = tank.GetView()) view->RPC(name, net::RpcTarget::All, std::forward<A>(args)...);
}
}  // namespace

// --- Damage step ---

void Player::TakeDamage(Bullet* shell) {
  if (shell == nullptr) return;
  // Every peer's copy of a shell may touch this tank; only the device in charge of the tank applies the hit,
  // so one hit takes health once, scores once and ends in one report, whatever the number of copies.
  if (!ControlledHere(*this)) return;
  net::NetworkView* view = GetView();
  GameManager* gm = Manager();

  const int h = CurrentHealth();
  UserData* profile = Profile();
  // While the profile's Item0 is above zero the local tank ignores the shell entirely: no health
  // lost, no push, no credit to the shooter.
  if (profile != nullptr && profile->Item0() > 0 && gm != nullptr && gm->localPlayer == this) return;

  // With health 10, a shell of damage 3 leaves n = 7 and takes the hit path below; damage 10 or
  // more brings n to 0 or less and takes the kill path.
  const int n = h - shell->damage;
  engine::Debug::Log("bullet.damage:", shell->damage, "/", n);

  Player* shooter = shell->owner ? shell->owner->GetComponent<Player>() : nullptr;
  const bool byBot = shooter != nullptr && shooter->IsBot();
  const int s = shooter != nullptr ? PlayerExtensions::GetTeam(shooter->GetView()) : -1;
  net::NetworkView* shooterView = shell->owner ? shell->owner->GetComponent<net::NetworkView>() : nullptr;
  // Zero means that no firing view is known: TankOfView turns it into nullptr, so the receivers
  // credit nobody.
  const std::int16_t id = shooterView != nullptr ? static_cast<std::int16_t>(shooterView->viewId()) : 0;

  if (n > 0) {
    // A bot's shells earn no personal credit, neither here nor for a kill, though a bot's kill
    // still counts for its team below.
    if (!byBot) SendToAll(*this, "AddScore", id);
    if (animator) animator->SetTrigger("DamageSpring");
    if (rb) rb->AddForce({kHitPush, kHitPush, kHitPush}, engine::ForceMode::Acceleration);
    WriteHealth(n);
    return;
  }

  // A shell that lands after the match has ended stops here, so it neither scores nor causes a
  // respawn or a second report.
  if (IsGameOver()) return;
  if (s != Team()) {
    if (!byBot) SendToAll(*this, "AddScoreKill", id);
    // A shell without a firing tank names no team that could score.
    if (gm != nullptr && (s == 0 || s == 1)) gm->AddScore(ScoreType::Kill, s);
  }
  // IsGameOver is asked again because the kill just added may have ended the match. If it has not,
  // the tank respawns; the deciding kill falls through to the report below. Once bOver is set,
  // this tank cannot report the end twice.
  if (bOver || !IsGameOver()) {
    if (!byBot) {
      maxHealth = ComputeMaxHealth();
      engine::Debug::Log("maxHealth:_", maxHealth);
    }
    // The refill belongs here for bots too: PlayerBot::Respawn restores health only on copies, not
    // on the device in charge.
    WriteHealth(maxHealth);
    SendToAll(*this, "RpcRespawn", id);
    if (view == nullptr) RpcRespawn(id);
    return;
  }

  bOver = true;
  CloseRoom();
  // The call carries an unsigned byte, in which a team of -1 would arrive as 255.
  const std::uint8_t winner = static_cast<std::uint8_t>(s < 0 ? 0 : s);
  if (IsOffline() || view == nullptr) {
    RpcGameOver2(winner);
  } else {
    view->RPC("RpcGameOver2", net::RpcTarget::All, winner);
  }
}

// --- Rewards ---

void Player::AddScore(std::int16_t senderId) {
  // This object is the tank that was hit; the id names the tank that fired.
  Player* other = TankOfView(senderId);
  if (other != nullptr) killedBy = &other->gameObject();
  // Online the hit tank's own device credits nothing; every other device credits its own profile.
  if (other != nullptr && (IsOffline() || !ControlledHere(*this))) AddScore(other);
}

void Player::AddScoreKill(std::int16_t senderId) {
  Player* other = TankOfView(senderId);
  if (other != nullptr) killedBy = &other->gameObject();
  if (other != nullptr && (IsOffline() || !ControlledHere(*this))) AddScoreKill(other);
}

namespace {
// The coins and score go to this device's profile; `other` only gives the coin animation its place
// and `victim` the floating number. Without a profile the animation still plays, but nothing is
// paid or shown.
void Credit(Player& victim, Player& other, int coin, int score) {
  GameManager* gm = Manager();
  if (gm != nullptr) gm->processCoinAnim(other.turret.get());
  UserData* profile = Profile();
  if (profile == nullptr) return;
  profile->GameCoin(profile->GameCoin() + coin);
  profile->GameScore(profile->GameScore() + score);
  if (gm != nullptr) {
    if (gm->scoreValue) gm->scoreValue->text = std::to_string(profile->GameScore());
    if (gm->coinValue) {
      gm->coinValue->text = std::to_string(profile->GameCoin());
      if (auto* a = gm->coinValue->GetComponent<engine::Animator>()) a->SetTrigger("Coin");
    }
  }
  victim.ShowPoint(score);
}
}  // namespace

void Player::AddScore(Player* other) {
  UserData* profile = Profile();
  if (other == nullptr) return;
  Credit(*this, *other, kHitCoin, profile != nullptr ? profile->Attack() : 0);
}

void Player::AddScoreKill(Player* other) {
  if (other == nullptr) return;
  // Counted ahead of Credit, so the kill registers even when there is no profile to pay.
  ++other->kills;
  Credit(*this, *other, kKillCoin, kKillScore);
}

void Player::ShowPoint(int value) {
  if (!floatingText) return;
  engine::GameObject* copy = engine::Object::Instantiate(floatingText.get(), transform().position(),
                                                         engine::Quaternion::identity(), &transform());
  if (copy == nullptr) return;
  if (auto* text = copy->GetComponentInChildren<engine::TextMesh>(true))
    text->text = "+" + std::to_string(value);
}

// --- Death and revival ---

void Player::RpcRespawn(std::int16_t senderId) {
  // One call serves both death and revival: an active tank is switched off, an inactive one on. A
  // repeated call would therefore flip the tank back instead of doing nothing.
  const bool alive = !gameObject().activeSelf();
  gameObject().SetActive(alive);
  killedBy = nullptr;
  engine::Debug::Log("RpcRespawn isActive:", alive ? "True" : "False");

  if (!alive) {
    ++deaths;
    if (Player* killer = TankOfView(senderId)) killedBy = &killer->gameObject();
    ShowExplosion();
  }

  GameManager* gm = Manager();
  if (gm != nullptr && net::NetworkClient::Current().isMasterClient()) {
    if (auto* sync = GetComponent<net::TransformSync>()) {
      sync->ReceiveState(gm->GetSpawnPosition(Team()), engine::Vector3::zero(), std::nullopt);
    }
  }

  // The rest concerns only the device in charge: the death display, or the full reset of position,
  // health and enemy scan.
  if (!ControlledHere(*this)) return;
  if (!alive) {
    if (gm != nullptr) gm->DisplayDeath(false);
    return;
  }
  ResetPosition();
  if (animator) animator->SetTrigger("Init");
  SetUpOwnHealth();
  scan_ = StartCoroutine(DetectEnemys());
}

void Player::ShowExplosion() {
  // An empty list must be ruled out first, since the pick is used directly as an index.
  if (!explosionFXs.empty()) {
    const int pick = engine::Random::Range(0, static_cast<int>(explosionFXs.size()));
    if (engine::GameObject* fx = explosionFXs[static_cast<std::size_t>(pick)].get()) {
      PoolManager::Spawn(fx, transform().position(), transform().rotation());
    }
  }
  if (Sfx() > 0 && explosionClip) AudioManager::Play3D(explosionClip, transform().position(), 0.0f);
}

void Player::ResetPosition() {
  GameManager* gm = Manager();
  // The local player's team stands in for the tank's own, which fits RpcRespawn because it gets
  // here only on the device in charge. Spawn points come in blocks of four, so team 1 starts at
  // index 4; a team of -1 gives -4, fails the range test and leaves the tank where it is.
  const int team = PlayerExtensions::GetTeam(net::NetworkClient::Current().localPlayer());
  const long index = static_cast<long>(team) * 4;
  if (gm != nullptr && index >= 0 && static_cast<std::size_t>(index) < gm->spawns.size() &&
      gm->spawns[static_cast<std::size_t>(index)]) {
    transform().SetPosition(gm->spawns[static_cast<std::size_t>(index)]->position());
  }
  if (rb) {
    // Clearing both velocities keeps motion from before the death from carrying on at the spawn
    // point.
    rb->velocity = engine::Vector3::zero();
    rb->angularVelocity = engine::Vector3::zero();
  }
  transform().SetRotation(engine::Quaternion::Euler(0.0f, kRespawnYaw, 0.0f));
  if (camTopDown) camTopDown->_action = true;
  if (animator) animator->SetTrigger("Init");
}

void Player::CmdRespawn() {
  if (net::NetworkView* view = GetView()) {
    // Zero is enough as the sender, because RpcRespawn reads the id only when the tank dies.
    view->RPC("RpcRespawn", net::RpcTarget::AllViaServer, std::int16_t{0});
  } else {
    RpcRespawn(0);
  }
}

// Despite its name, isWin carries the number of the winning team as worked out in TakeDamage.
void Player::RpcGameOver2(std::uint8_t isWin) {
  engine::Debug::Log("RpcGameOver2:" + std::to_string(isWin));
  if (GameManager* gm = Manager()) gm->DisplayGameOver2(isWin);
}

// --- Give-up ---

void Player::ProcessGiveUp() {
  if (net::NetworkView* view = GetView()) view->RPC("GiveUp", net::RpcTarget::All);
}

void Player::GiveUp() {
  engine::Debug::Log("GiveUp");
  GameManager* gm = Manager();
  if (gm == nullptr) return;
  // PlayerBot's physics step also reads this flag and stops the bot for good.
  gm->gameOver = true;
  CloseRoom();
  gm->initItemAndWeaponData();

  ShowObject(gm->mainCamera, false);
  ShowObject(gm->gameoverCamera, true);
  if (gm->gameoverCanvas) gm->gameoverCanvas->sortingOrder = 100;
  gm->MakeCostume();
  AudioManager* audio = AudioManager::GetInstance();
  engine::AudioSource* music = audio != nullptr ? audio->musicSource.get() : nullptr;
  if (music != nullptr) music->Stop();

  // The call goes to all devices: the one in charge of this tank shows the loss, the others the
  // win.
  const bool giver = ControlledHere(*this);
  if (music != nullptr) {
    music->clip = giver ? gm->loseMusic : gm->winMusic;
    music->loop = false;
    music->Play();
  }
  ShowObject(gm->winTank, !giver);
  ShowObject(gm->winWindow, !giver);
  ShowObject(gm->loseTank, giver);
  ShowObject(gm->loseWindow, giver);
  if (giver) {
    gm->LoseSfx();
  } else {
    gm->WinSfx();
  }
  const engine::Ref<engine::GameObject>& window = giver ? gm->loseWindow : gm->winWindow;
  if (window) {
    if (auto* result = window->GetComponentInChildren<GameOverController>(true)) result->SetData();
  }

  UserData* profile = Profile();
  RankingHandler* ranking = RankingHandler::Instance();
  if (profile != nullptr && ranking != nullptr) {
    ranking->SaveRankDataCoroutine(profile->userName(), profile->CountryCode(), profile->Score(),
                                   profile->Level());
  }
}

}  // namespace brontel
