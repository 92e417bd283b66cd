#include "game/match/player_bot.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/slider.h"
#include "game/match/audio_manager.h"
#include "game/match/particle_color.h"
#include "game/match/pool_manager.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"
#include "game/profile/user_data.h"
#include "services/net/network_client.h"
#include "services/net/transform_sync.h"

namespace brontel {

namespace {

constexpr const char* kTankExplosionName = "FXPlayerExplosion";

GameManager* Manager() {
  return GameManager::instance.get().get();
}

bool Offline() {
  return engine::World::Current().prefs().GetInt("VX_networkMode", 0) == 2;
}

bool ControlledHere(const Player& tank) {
  net::NetworkView* view = tank.GetView();
  return view == nullptr || view->isMine();
}

engine::MeshRenderer* At(const std::vector<engine::Ref<engine::MeshRenderer>>& list, std::size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

void Paint(engine::MeshRenderer* renderer, const engine::Color& color) {
  if (renderer == nullptr) return;
  if (engine::Material* material = renderer->material()) material->color = color;
}

void SwitchOffMarker(engine::MeshRenderer* marker) {
  if (marker != nullptr) marker->SetEnabled(false);
}

void SwitchOffMarkerObject(engine::MeshRenderer* marker) {
  if (marker != nullptr) marker->gameObject().SetActive(false);
}

std::optional<engine::Color> MaterialColor(const GameManager* gm, int index) {
  if (gm == nullptr || index < 0 || index >= static_cast<int>(gm->teamMaterials.size())) return std::nullopt;
  const engine::MaterialPtr& material = gm->teamMaterials[static_cast<std::size_t>(index)];
  if (!material) return std::nullopt;
  return material->color;
}

}  // namespace

// --- Start-up ---

int PlayerBot::BotTeam() const {
  // Online the creator's team property may still be on its way when its bots start; the creator knows the
  // team from its spawner.
  if (!Offline() && ControlledHere(*this)) return teamIndex;
  return PlayerExtensions::GetTeam(GetView());
}

int PlayerBot::SlotIndex() const {
  const GameManager* gm = Manager();
  const int k = botIndex + 4 * BotTeam();
  if (gm == nullptr || k < 0 || k >= static_cast<int>(gm->spawns.size()) ||
      !gm->spawns[static_cast<std::size_t>(k)])
    return -1;
  return k;
}

engine::Vector3 PlayerBot::SpawnPosition(int k) const {
  const GameManager* gm = Manager();
  if (gm == nullptr || k < 0 || k >= static_cast<int>(gm->spawns.size())) return transform().position();
  const engine::Ref<engine::Transform>& spawn = gm->spawns[static_cast<std::size_t>(k)];
  return spawn ? spawn->position() : transform().position();
}

void PlayerBot::OnCreated() {
  Player::OnCreated();
  botHits_.reserve(kScanReserve);
  botFound_.reserve(kScanReserve);
  inRange.reserve(kScanReserve);
  enemiesScratch_.reserve(kScanReserve);
}

void PlayerBot::OnFirstFrame() {
  GameManager* gm = Manager();
  // Outside a map scene there is no match controller whose spawn points and colours place the bot.
  if (gm == nullptr) return;
  net::NetworkView* view = GetView();
  const bool mine = ControlledHere(*this);

  // A bot shows no country flag.
  if (flag0) {
    if (PlayerExtensions::GetTeamCountry(view)) {
      flag0->SetActive(false);
    } else if (auto* sprite = flag0->GetComponent<engine::SpriteRenderer>()) {
      sprite->SetEnabled(false);
    }
  }

  agent = GetComponent<engine::NavMeshAgent>();
  rb = GetComponent<engine::Rigidbody>();
  animator = GetComponent<engine::Animator>();
  if (agent) {
    agent->speed = moveSpeed;
    // On a copy the transform synchronisation places the bot; its agent only plans.
    agent->updatePosition = mine;
    agent->updateRotation = mine;
  }

  const int k = SlotIndex();
  if (k >= 0) {
    targetPoint = SpawnPosition(k);
    transform().SetPosition(targetPoint);
    if (agent) agent->Warp(targetPoint);
    const float yaw = (k % 4 <= 1) ? -90.0f : 90.0f;
    transform().SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
  }

  const int team = BotTeam();
  if (Offline()) {
    if (auto c = MaterialColor(gm, team)) Paint(At(minimapRenderers, 0), *c);
  } else {
    PaintBody(mine ? 0 : 1);
  }
  SwitchOffMarker(At(minimapRenderers, 2));
  SwitchOffMarker(At(minimapRenderers, 1));

  char name[16];
  std::snprintf(name, sizeof name, "Bot%04d", engine::Random::Range(1, 9999));
  myName = name;
  if (label) label->text = myName;

  OnHealthChange(PlayerExtensions::GetHealth(view));
  PlayerExtensions::SetHealth(view, kBotMaxHealth);
  // Online the shield lands in the creator's player properties: only the creator resets it, so a copy
  // starting on another device never clears a live player's shield.
  if (Offline() || mine) PlayerExtensions::SetShield(view, 0);
  if (healthSlider) healthSlider->SetValue(static_cast<float>(kBotMaxHealth));
  if (shieldSlider) shieldSlider->SetValue(0.0f);
  health = kBotMaxHealth;
  shield = 0;
}

void PlayerBot::PaintBody(int materialIndex) {
  const std::optional<engine::Color> c = MaterialColor(Manager(), materialIndex);
  if (!c) return;
  for (const auto& renderer : renderers) Paint(renderer.get(), *c);
  Paint(At(minimapRenderers, 0), *c);
}

void PlayerBot::resetPositionOffline(int team) {
  if (!Offline()) return;
  PaintBody(team);
  SwitchOffMarker(At(minimapRenderers, 2));
  SwitchOffMarker(At(minimapRenderers, 1));
}

void PlayerBot::OnHealthChange(int value) {
  if (healthSlider && maxHealth != 0)
    healthSlider->SetValue(static_cast<float>(value) / static_cast<float>(maxHealth));
}

void PlayerBot::OnSerializeView(net::NetworkStream& stream, const net::NetworkMessageInfo& info) {
  // The slot and the turret yaw travel ahead of the placement: only the creator's spawner sets the slot, and
  // every copy needs it to come back at the bot's own slot; copies hold their turret at the creator's yaw.
  if (stream.isWriting()) {
    stream.SendNext(static_cast<std::uint8_t>(botIndex));
    stream.SendNext(turretRotation);
  } else {
    std::uint8_t slot = 0;
    if (stream.Receive(slot) && slot < 4) botIndex = slot;
    std::int16_t yaw = 0;
    if (stream.Receive(yaw) && yaw >= 0 && yaw < 360) turretRotation = yaw;
  }
  if (auto* sync = GetComponent<net::TransformSync>()) sync->OnSerializeView(stream, info);
  // Only the creator's copy takes hits, so its health and maximum follow the placement to every other copy.
  // They come last: a peer that reads no further than the placement is not disturbed by them.
  if (stream.isWriting()) {
    stream.SendNext(static_cast<std::int32_t>(health));
    stream.SendNext(static_cast<std::int32_t>(maxHealth));
  } else {
    std::int32_t received = 0, receivedMax = 0;
    if (stream.Receive(received) && stream.Receive(receivedMax)) TakeStreamedHealth(received, receivedMax);
  }
}

void PlayerBot::TakeStreamedHealth(int received, int receivedMax) {
  if (receivedMax > 0) maxHealth = receivedMax;
  // A lower health that still lives is a hit on the creator's copy: this copy shows the same reaction. A kill
  // arrives as the respawn call and its restored health, never as a drop.
  if (received < health && received > 0 && animator) animator->SetTrigger("DamageSpring");
  health = received;
  OnHealthChange(health);
}

// --- Bot step ---

void PlayerBot::OnPhysicsStep() {
  GameManager* gm = Manager();
  if (gm == nullptr || stopped_) return;
  if (Offline()) {
    if (!gm->gameStart) return;
    if (!bStart) {
      bStart = true;
      targetPoint = transform().position();
      DetectAI();
    }
  } else if (!net::NetworkClient::Current().inRoom() || !gm->gameStart) {
    return;
  }
  if (gm->IsGameOver() || gm->gameOver) {
    StopForGood();
    return;
  }
  if (!isDead) {
    OnHealthChange(health);
    Move();
  }
}

void PlayerBot::StopForGood() {
  stopped_ = true;
  if (agent) agent->Stop();
  StopAllCoroutines();
  SetEnabled(false);
}

void PlayerBot::Move() {
  GameManager* gm = Manager();
  if (gm == nullptr) return;
  if (gm->gameOver) {
    StopForGood();
    return;
  }
  const engine::Vector3 here = transform().position();
  const auto firstEnemy = std::find_if(inRange.begin(), inRange.end(), [](const auto& e) { return bool(e); });
  if (firstEnemy != inRange.end()) {
    const float stopping = agent ? agent->stoppingDistance : 0.0f;
    if ((here - targetPoint).magnitude() < stopping)
      RandomPoint((*firstEnemy)->transform().position(), range * 2.0f, targetPoint);
    // A copy of the list: firing may run remote calls here at once. The copy is a member so that its
    // storage serves every step; nothing the loop calls walks it.
    enemiesScratch_.assign(inRange.begin(), inRange.end());
    const std::vector<engine::Ref<engine::GameObject>>& enemies = enemiesScratch_;
    for (const auto& entry : enemies) {
      if (destroyed()) return;
      if (!entry) continue;
      const engine::Vector3 there = entry->transform().position();
      if (!engine::Physics::Linecast(here, there)) continue;
      const engine::Vector2 direction{there.x - here.x, there.z - here.z};
      turretRotation = Player::YawOfDirection(direction);
      if (turret)
        turret->SetRotation(engine::Quaternion::Euler(0.0f, static_cast<float>(turretRotation), 0.0f));
      ShootBot(direction);
      return;
    }
    return;
  }
  if ((here - targetPoint).magnitude() <= kArriveDistance) {
    const int r = engine::Random::Range(0, 8);
    RandomPoint(SpawnPosition(r), range, targetPoint);
  }
}

void PlayerBot::RandomPoint(engine::Vector3 center, float spread, engine::Vector3& result) {
  result = engine::Vector3::zero();
  if (!agent) {
    engine::Debug::Log("agent null");
    return;
  }
  for (int i = 0; i < kWanderTries; ++i) {
    const float u = engine::Random::insideUnitCircle().x;
    const engine::Vector3 candidate{center.x + u * spread, 0.0f, center.z};
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(candidate, hit, kSampleDistance, engine::NavMesh::AllAreas)) {
      result = hit.position;
      break;
    }
  }
  agent->SetDestination(result);
}

// --- Enemy scan ---

void PlayerBot::DetectAI() {
  StartCoroutine(DetectPlayers());
}

engine::Routine<> PlayerBot::DetectPlayers() {
  // Kept across scans and respawns, so a running scan allocates nothing.
  std::vector<engine::Collider*>& hits = botHits_;
  std::vector<engine::Ref<engine::Collider>>& found = botFound_;
  while (true) {
    GameManager* gm = Manager();
    if (gm == nullptr || gm->gameOver) co_return;
    inRange.clear();
    engine::Physics::OverlapSphere(transform().position(), range, "Player", hits);
    found.assign(hits.begin(), hits.end());
    const int ownTeam = BotTeam();
    for (const auto& collider : found) {
      Player* tank = collider ? collider->gameObject().GetComponent<Player>() : nullptr;
      net::NetworkView* view = tank != nullptr ? tank->GetView() : nullptr;
      if (view == nullptr) {
        co_await engine::NextFrame();
        continue;
      }
      if (PlayerExtensions::GetTeam(view) == ownTeam) continue;
      engine::GameObject* listed = &tank->gameObject();
      if (std::none_of(inRange.begin(), inRange.end(), [&](const auto& e) { return e.get() == listed; }))
        inRange.emplace_back(listed);
    }
    co_await engine::WaitForSeconds(kScanSeconds);
  }
}

// --- Death and return ---

void PlayerBot::RpcRespawn(std::int16_t senderId) {
  (void)senderId;
  StartCoroutine(Respawn());
}

engine::Routine<> PlayerBot::Respawn() {
  isDead = true;
  inRange.clear();
  if (agent) agent->Stop();
  SwitchOffMarkerObject(At(minimapRenderers, 2));
  SwitchOffMarkerObject(At(minimapRenderers, 1));

  GameManager* gm = Manager();
  const int team = BotTeam();
  if (!explosionFXs.empty()) {
    const auto pick =
        static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(explosionFXs.size())));
    if (engine::GameObject* fx = explosionFXs[pick].get()) {
      engine::GameObject* copy = PoolManager::Spawn(fx, transform().position(), transform().rotation());
      if (copy != nullptr && fx->name == kTankExplosionName && gm != nullptr && team >= 0 &&
          team < static_cast<int>(gm->teams.size()) && gm->teams[static_cast<std::size_t>(team)].material) {
        if (auto* tint = copy->GetComponent<ParticleColor>())
          tint->SetColor(gm->teams[static_cast<std::size_t>(team)].material->color);
      }
    }
  }
  UserData* profile = UserData::instance.get().get();
  if (profile != nullptr && profile->SFX() > 0 && explosionClip)
    AudioManager::Play3D(explosionClip, transform().position(), 0.0f);

  co_await engine::NextFrame();

  targetPoint = SpawnPosition(4 * team + botIndex);
  transform().SetPosition(targetPoint);
  if (agent) {
    agent->Warp(targetPoint);
    agent->Resume();
  }
  isDead = false;
  // A copy never saw the hit (the bot's own device applies it): it comes back at full health too.
  if (!ControlledHere(*this)) health = maxHealth;
  if (auto* sync = GetComponent<net::TransformSync>())
    sync->ReceiveState(targetPoint, engine::Vector3::zero(), std::nullopt);
}

}  // namespace brontel
