#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/input/joystick.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/ui/slider.h"
#include "game/match/top_down_camera.h"
#include "services/net/network_behaviour.h"
#include "services/net/network_stream.h"
#include "services/net/network_view.h"
#include "services/net/room_player.h"
#include "services/net/value.h"

namespace brontel {

class Bullet;

// The networked tank. The device that created it controls it; every other peer holds a copy kept in place by
// the template's TransformSync. Per-tank match state (team, health, shield, name, ...) lives in the owner's
// player properties and is reached through PlayerExtensions over this tank's view.
class Player : public engine::ComponentOf<Player, net::NetworkCallbacks>, public net::Observable {
 public:
  static constexpr float kScanRadius = 15.0f;
  // Room for every tank a scan can meet (more than a room holds), reserved when a tank is made.
  static constexpr std::size_t kScanReserve = 32;
  static constexpr std::size_t kFloatingTextRoom = 16;  // score texts floating over the tank at once
  static constexpr float kScanInterval = 1.0f;
  static constexpr float kFallHeight = -1.0f;

  Player();
  Player(const Player&) = default;

  engine::Ref<engine::TextMesh> label;
  int maxHealth = 10;
  bool isMy = false;
  std::int16_t turretRotation = 0;
  float fireRate = 0.15f;
  float moveSpeed = 8.0f;
  engine::Ref<engine::Slider> healthSlider;
  engine::Ref<engine::Slider> shieldSlider;
  engine::AudioClipPtr shotClip;
  engine::AudioClipPtr shotNuclearClip;
  engine::AudioClipPtr moveClip;
  engine::AudioClipPtr rotateClip;
  engine::AudioClipPtr explosionClip;
  engine::Ref<engine::GameObject> shotFX;
  engine::Ref<engine::GameObject> explosionFX;
  std::vector<engine::Ref<engine::GameObject>> explosionFXs;
  engine::Ref<engine::GameObject> hitPointFX;
  engine::Ref<engine::Transform> turret;
  engine::Ref<engine::Transform> shotPos;
  // Projectile templates indexed by the shot kind's WeaponSelect code (0 to 6).
  std::vector<engine::Ref<engine::GameObject>> bullets;
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;
  // 0: marker in the side's colour, 1: own-tank marker, 2: a further marker hidden on copies.
  std::vector<engine::Ref<engine::MeshRenderer>> minimapRenderers;
  engine::Ref<engine::GameObject> killedBy;
  engine::Ref<TopDownCamera> camTopDown;
  float nextFire = 0.0f;
  std::vector<engine::Ref<engine::GameObject>> inRange0;
  // The enemy scan's hit list, kept across scans and respawns and sized when the tank is made.
  std::vector<engine::Collider*> scanHits_;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animation> anim;
  engine::LayerMask ObstacleMask;
  engine::Ref<engine::GameObject> bullet;
  bool bFlag = false;
  engine::Ref<engine::GameObject> orbitCamera;
  engine::Ref<engine::FixedJoystick> joystick;
  engine::Ref<engine::Joystick> move_joystick;
  engine::Ref<engine::Joystick> fire_joystick;
  engine::Ref<engine::GameObject> flag0;
  engine::Ref<engine::GameObject> flag1;
  engine::Ref<engine::TextMesh> scorePoint;
  engine::Ref<engine::GameObject> floatingText;
  engine::Ref<engine::GameObject> bigGoldCrown;
  engine::Ref<engine::GameObject> smallGoldCrown;
  engine::Ref<engine::GameObject> bigSilverCrown;
  engine::Ref<engine::GameObject> smallSilverCrown;
  engine::Ref<engine::GameObject> shieldPack;
  int botIndex = 0;
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::GameObject> enemy;
  std::vector<engine::TexturePtr> gradeSmallIcons;
  engine::Ref<engine::MeshRenderer> smallGradeRenderer;
  std::vector<engine::Ref<engine::GameObject>> machines;
  engine::Ref<engine::GameObject> neuclearFx;
  bool toggle = false;
  bool bOver = false;
  // This match on this device: the deaths of this tank, and the kills credited here to it (a kill is credited
  // on every device but the victim's own, and offline always, so the own tank's count is its kills).
  int deaths = 0;
  int kills = 0;

  // Networking callbacks and stream.
  void OnPlayerPropertiesUpdate(net::RoomPlayer target, const net::Table& changedProps) override;
  virtual void RpcDeath(std::int16_t senderId);
  virtual void RpcRespawn(std::int16_t senderId);
  void OnSerializeView(net::NetworkStream& stream, const net::NetworkMessageInfo& info) override;

  // Engine hooks.
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnLateUpdate() override;
  void OnDestroyed() override;

  // Start-up, controls and movement.
  net::NetworkView* GetView() const;
  void initNetworkView();
  void initMainCamera2(engine::Animator* _anim, int teamColorIndex);
  void MakeCostume();
  void Move(engine::Vector2 direction);
  void Move(float x, float y) { Move(engine::Vector2{x, y}); }
  void RotateTurret(engine::Vector2 direction);
  void RotateTurret(float x, float y) { RotateTurret(engine::Vector2{x, y}); }
  void OnTurretRotation();
  void OnHealthChange(int value);
  engine::Routine<> DetectEnemys();
  void MoveEnd();
  void MoveAnimation();
  // The maximum health the local profile gives its own tank (HP, raised by energy items), held at what the
  // health property can carry.
  static int ComputeMaxHealth();
  // The turret yaw for a stick direction: 0 along +y (up), 90 along +x, whole degrees 0..359.
  static std::int16_t YawOfDirection(engine::Vector2 direction);

  // Damage, death, respawn, rewards.
  void TakeDamage(Bullet* bullet);
  void AddScore(std::int16_t senderId);
  void AddScoreKill(std::int16_t senderId);
  void AddScore(Player* other);
  void AddScoreKill(Player* other);
  void ShowPoint(int value);
  void ResetPosition();
  void CmdRespawn();
  void RpcGameOver2(std::uint8_t isWin);
  void ProcessGiveUp();
  void GiveUp();

  // Firing.
  void Shoot(engine::Vector2 direction);
  void ShootTouch(engine::Vector2 direction);
  void Player_onClick();
  void ShootBegin();
  void ShootBot(engine::Vector2 direction);
  void shoot(engine::Vector2 direction, int type);
  void shootLandMine(engine::Vector2 direction, int type);
  void shootGrenede(engine::Vector2 direction, int type);
  void ShootThrough(engine::Vector2 direction, int type);
  void Shoot2_(engine::GameObject* target, int type);
  void ShootTripple(const std::vector<engine::Ref<engine::GameObject>>& targets, int type);
  void ShootNuclear(const std::vector<engine::Ref<engine::GameObject>>& targets, int type);
  void shootBot(engine::Vector2 direction, int type);
  void CmdShoot(const std::vector<std::int16_t>& position, std::int16_t angle);
  void CmdShootLandMine(const std::vector<std::int16_t>& position, std::int16_t angle);
  void CmdShootGrenede(const std::vector<std::int16_t>& position, std::int16_t angle);
  void CmdShootThrough(const std::vector<std::int16_t>& position, std::int16_t angle);
  void CmdShoot2(const std::vector<std::int16_t>& position, std::int16_t angle, engine::Vector3 target);
  void CmdTrippleShoot(const std::vector<std::int16_t>& position, std::int16_t angle,
                       const std::vector<engine::Vector3>& target);
  void CmdNuclearShoot(const std::vector<std::int16_t>& position, std::int16_t angle);
  void CmdShootBot(const std::vector<std::int16_t>& position, std::int16_t angle);
  void RpcOnShot();
  // The muzzle point as the shot calls carry it: world x and z in tenths, truncated toward zero.
  static std::vector<std::int16_t> EncodeShotPosition(const engine::Vector3& muzzle);
  // The same into `out`, which keeps its capacity.
  static void EncodeShotPosition(const engine::Vector3& muzzle, std::vector<std::int16_t>& out);
  // Whether this tank is a bot (its object carries a PlayerBot).
  bool IsBot() const;

 protected:
  // The tank's team through its view (PlayerExtensions::GetTeam).
  int Team() const;

 private:
  void StartUpJoysticks();
  void ApplyTeamColors();
  void ApplyFlag();
  void SetUpOwnHealth();
  void ControlStep();
  // Common to the eight senders: the cool-down test and the shot sound; false when the shot is dropped.
  bool BeginShot(int type, bool nuclear);
  // Common to the handlers: the stock test, the spawn point and the turret turn. False when ignored.
  bool PrepareShot(int code, const std::vector<std::int16_t>& position, std::int16_t angle,
                   engine::Vector3 offset, engine::Vector3& point);
  void LaunchBullet(engine::GameObject* instance, float speed);
  void FireStraight(int code, const std::vector<std::int16_t>& position, std::int16_t angle, float speed);
  engine::GameObject* BulletTemplate(int code) const;
  // The encoded muzzle point, in a buffer of this tank's that the next shot overwrites.
  const std::vector<std::int16_t>& MuzzlePosition();
  static engine::Quaternion ShotRotation(std::int16_t angle);
  void UseStock(int code);
  void FinishShot();
  void ShowExplosion();

  // The tank's health as this device last wrote it, until the service reports the write back: online a read
  // right after a write still answers the earlier value, and a second hit before the echo must not undo the
  // first.
  int CurrentHealth() const;
  void WriteHealth(int value);

  // Remote-call entry points: every call of a tank but the game-over report comes from the device in charge
  // of it (its shots, its damage, its death, its give-up), so a call from any other member is dropped.
  bool FromOwner(const net::NetworkMessageInfo& info, const char* call) const;
  void OnAddScoreCall(std::int16_t senderId, const net::NetworkMessageInfo& info);
  void OnAddScoreKillCall(std::int16_t senderId, const net::NetworkMessageInfo& info);
  void OnRespawnCall(std::int16_t senderId, const net::NetworkMessageInfo& info);
  void OnGiveUpCall(const net::NetworkMessageInfo& info);
  void OnShootCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                   const net::NetworkMessageInfo& info);
  void OnShootLandMineCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                           const net::NetworkMessageInfo& info);
  void OnShootGrenedeCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                          const net::NetworkMessageInfo& info);
  void OnShootThroughCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                          const net::NetworkMessageInfo& info);
  void OnShoot2Call(const std::vector<std::int16_t>& position, std::int16_t angle, engine::Vector3 target,
                    const net::NetworkMessageInfo& info);
  void OnTrippleShootCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                          const std::vector<engine::Vector3>& target, const net::NetworkMessageInfo& info);
  void OnNuclearShootCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                          const net::NetworkMessageInfo& info);
  void OnShootBotCall(const std::vector<std::int16_t>& position, std::int16_t angle,
                      const net::NetworkMessageInfo& info);

  std::vector<std::int16_t> muzzle_;
  engine::Coroutine scan_;
  std::optional<int> pendingHealth_;
};

}  // namespace brontel
