/*
 * Drives one tank per step. A copy owned by another device just shows its stored turret yaw, while
 * the local tank passes the pause and fall checks, then drives, then aims and fires.
 * turretRotation links aiming to shooting: RotateTurret writes it, and the shot calls send it as
 * the firing angle. The enemy scan runs apart as a coroutine and refills inRange0, from which
 * Shoot takes its targets.
 */
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "game/match/audio_manager.h"
#include "game/match/player.h"
#include "game/match/player_support.h"
#include "game/network/player_extensions.h"

namespace brontel {

using namespace match_detail;

namespace {
// Compared with a squared length, so it stands for a stick deflection of 0.00001.
constexpr float kMinStickSqr = 1e-10f;
constexpr float kMoveClipVolume = 0.15f;

bool IsZero(engine::Vector2 v) {
  return v.x == 0.0f && v.y == 0.0f;
}

engine::AudioSource* SharedSource() {
  AudioManager* audio = AudioManager::GetInstance();
  return audio != nullptr ? audio->audioSource.get() : nullptr;
}

void PauseEngineSound() {
  if (Sfx() > 0) {
    if (engine::AudioSource* source = SharedSource()) source->Pause();
  }
}
}  // namespace

void Player::ControlStep() {
  net::NetworkView* view = GetView();
  if (view != nullptr && !view->isMine()) {
    OnTurretRotation();
    return;
  }

  if (isMy) {
    GameManager* gm = Manager();
    if (gm != nullptr && gm->bPause) {
      engine::Debug::Log("Paused");
      // toggle makes the hand-over to playerObj and the switch-off happen once per pause. The
      // first step that finds the pause over clears it.
      if (!toggle) {
        toggle = true;
        gm->playerObj = &gameObject();
        gameObject().SetActive(false);
      }
      return;
    }
    toggle = false;
  }

  if (transform().position().y < kFallHeight) {
    engine::Debug::Log("Under");
    // Sent to every device (it runs here at once), so the others see the fallen tank die too.
    if (view != nullptr && !IsOffline() && net::NetworkClient::Current().inRoom()) {
      view->RPC("RpcRespawn", net::RpcTarget::All, std::int16_t{0});
    } else {
      // With no view, offline or outside a room the call cannot go over the network, so the
      // handler is run directly.
      RpcRespawn(0);
    }
    return;
  }

  const engine::Vector2 move = move_joystick ? move_joystick->Direction() : engine::Vector2{};
  if (IsZero(move)) {
    bFlag = false;
    PauseEngineSound();
  } else {
    Move(move);
  }

  const engine::Vector2 fire = fire_joystick ? fire_joystick->Direction() : engine::Vector2{};
  if (IsZero(fire)) {
    // With the fire stick released the turret follows the drive stick. If that is at rest too,
    // RotateTurret returns early and the last yaw stays.
    RotateTurret(move);
  } else {
    // Must come before Shoot, whose senders read turretRotation and not the direction they are
    // given.
    RotateTurret(fire);
    Shoot(fire);
  }
}

void Player::Move(engine::Vector2 direction) {
  UserData* profile = Profile();
  moveSpeed = profile != nullptr && profile->Item2() >= 1 ? 20.0f : 10.0f;

  // bFlag marks that the drive sound was already started, so the clip is not restarted on every
  // step. Releasing the stick or MoveEnd clears it.
  if (moveClip && !bFlag) {
    if (IsGameOver()) return;
    if (Sfx() > 0) {
      if (engine::AudioSource* source = SharedSource()) {
        source->clip = moveClip;
        source->loop = true;
        source->SetVolume(kMoveClipVolume);
        source->Play();
      }
    }
    bFlag = true;
  }

  if (animator) animator->SetFloat("Speed", direction.x + direction.y);

  if (direction.x * direction.x + direction.y * direction.y >= kMinStickSqr) {
    // The body faces the stick direction as seen through the camera.
    const float cameraYaw = camTopDown ? camTopDown->transform().eulerAngles().y : 0.0f;
    // Both turns are about the vertical axis, so their yaws add up: stick (1, 0) gives 90 degrees,
    // and a camera yaw of 90 makes it 180.
    transform().SetRotation(engine::Quaternion::LookRotation({direction.x, 0.0f, direction.y}) *
                            engine::Quaternion::Euler(0.0f, cameraYaw, 0.0f));
  }

  // Read after the turn, so the step follows the new heading. Its length ignores how far the stick
  // is pushed: speed 20 over 0.02 seconds gives 0.4 units.
  const engine::Vector3 step = transform().forward() * moveSpeed * engine::Time::deltaTime();
  if (rb) {
    rb->MovePosition(rb->position() + step);
  } else {
    transform().SetPosition(transform().position() + step);
  }
}

void Player::RotateTurret(engine::Vector2 direction) {
  if (direction.x * direction.x + direction.y * direction.y < kMinStickSqr) return;
  turretRotation = YawOfDirection(direction);
  OnTurretRotation();
}

void Player::OnTurretRotation() {
  if (turret) turret->SetRotation(engine::Quaternion::Euler(0.0f, static_cast<float>(turretRotation), 0.0f));
}

engine::Routine<> Player::DetectEnemys() {
  std::vector<engine::Collider*>& hits = scanHits_;
  while (Manager() != nullptr && !Manager()->gameOver) {
    inRange0.clear();
    const int team = Team();
    engine::Physics::OverlapSphere(transform().position(), kScanRadius, "Player", hits);
    for (engine::Collider* collider : hits) {
      engine::GameObject& object = collider->gameObject();
      Player* other = object.GetComponent<Player>();
      if (other == nullptr || PlayerExtensions::GetTeam(other->GetView()) == team) continue;
      // An object with several colliders can be hit several times in one scan. Listing it once
      // keeps a triple shot from spending two shells on the same tank.
      const bool listed =
          std::any_of(inRange0.begin(), inRange0.end(),
                      [&](const engine::Ref<engine::GameObject>& r) { return r.get() == &object; });
      if (!listed) inRange0.emplace_back(&object);
    }
    co_await engine::WaitForSeconds(kScanInterval);
  }
}

void Player::MoveEnd() {
  if (rb) {
    rb->velocity = engine::Vector3::zero();
    rb->angularVelocity = engine::Vector3::zero();
  }
  PauseEngineSound();
  bFlag = false;
}

void Player::MoveAnimation() {
  const engine::Vector2 offset{engine::Time::time() * 0.5f, 0.0f};
  // Slot 0 is left alone, and a short list or an empty slot is tolerated. The offset comes
  // straight from the clock, 1.5 at 3 seconds, so nothing accumulates between calls.
  for (std::size_t i = 1; i <= 2 && i < renderers.size(); ++i) {
    if (!renderers[i]) continue;
    if (engine::Material* material = renderers[i]->material()) material->SetTextureOffset("_MainTex", offset);
  }
}

}  // namespace brontel
