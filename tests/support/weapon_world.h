#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "support/extras_world.h"
#include "game/match/audio_manager.h"
#include "game/match/player_bot.h"
#include "game/match/pool_manager.h"
#include "game/network/game_manager.h"
#include "game/profile/user_data.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"

namespace brontel::testing {

// An offline device in its own room with a match controller, a profile, pools, an audio manager and tanks
// that keep their own team and health (bots, so each tank's health is its own).
// Runs after the bot's own first frame (components start in the order they were added).
struct StartHealth : engine::Component {
  engine::Ref<PlayerBot> bot;
  int health = 0;
  void OnFirstFrame() override {
    if (bot) bot->health = health;
  }
};

class WeaponWorld : public ExtrasWorld {
 protected:
  static constexpr const char* kBoomFx = "FXBoom";
  static constexpr const char* kOneShot = "OneShot";

  WeaponWorld() {
    net::NetworkClient& client = net::NetworkClient::Of(world);
    client.SetOfflineMode(true);
    client.JoinRandomRoom();
    Steps(1);
    if (client.currentRoom() != nullptr) SetScore(0, 0);

    profile = Make("UserData")->AddComponent<UserData>();
    profile->SFX(1);
    manager = Make("GameManager")->AddComponent<GameManager>();
    Make("PoolManager")->AddComponent<PoolManager>();
    world.templates().Add(
        kBoomFx, [](engine::Transform* parent) { return engine::GameObject::Create(kBoomFx, parent); });
    world.templates().Add(kOneShot, [](engine::Transform* parent) {
      engine::GameObject* go = engine::GameObject::Create(kOneShot, parent);
      go->AddComponent<engine::AudioSource>();
      return go;
    });
    auto* audio = Make("AudioManager")->AddComponent<AudioManager>();
    audio->oneShotTemplate = world.templates().Prefab(kOneShot);
    Steps(1);
  }

  void SetScore(std::int32_t a, std::int32_t b) {
    net::NetworkClient::Of(world).currentRoom()->SetCustomProperties(
        {{"score", std::vector<std::int32_t>{a, b}}});
  }

  // A tank of `team` with `health` at `at`, its collider on the tank layer.
  PlayerBot* Tank(const std::string& name, const engine::Vector3& at, int team, int health = 100) {
    engine::World::CreationBatch batch(world);
    engine::GameObject* go = Make(name, at);
    go->layer = engine::LayerMask::kPlayer;
    go->AddComponent<engine::SphereCollider>()->radius = 1.0f;
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    go->AddComponent<net::NetworkView>();
    auto* bot = go->AddComponent<PlayerBot>();
    bot->myName = name;
    bot->teamIndex = team;
    bot->health = health;
    bot->maxHealth = health;
    // A bot resets its health at its first frame; the fixture's tanks start with the health asked for.
    auto* start = go->AddComponent<StartHealth>();
    start->bot = bot;
    start->health = health;
    return bot;
  }

  // Registers a projectile template: a small trigger sphere on a weightless body with component W.
  template <class W>
  engine::GameObject* WeaponTemplate(const std::string& name, const engine::AudioClipPtr& clip = {}) {
    world.templates().Add(name, [this, name, clip](engine::Transform* parent) {
      engine::GameObject* go = engine::GameObject::Create(name, parent);
      auto* sphere = go->AddComponent<engine::SphereCollider>();
      sphere->radius = 0.25f;
      sphere->isTrigger = true;
      go->AddComponent<engine::Rigidbody>()->useGravity = false;
      auto* w = go->AddComponent<W>();
      w->explosionClip = clip;
      w->explosionFX = world.templates().Prefab(kBoomFx);
      w->explosionFXs = {world.templates().Prefab(kBoomFx)};
      return go;
    });
    return world.templates().Prefab(name);
  }

  // Hands out a copy as the shot handlers do: from its pool, then owner and team set.
  template <class W>
  W* Fire(engine::GameObject* weaponTemplate, Player* shooter, const engine::Vector3& at, float yaw = 0.0f) {
    engine::GameObject* copy = PoolManager::Spawn(weaponTemplate, at, engine::Quaternion::Euler(0, yaw, 0));
    W* w = copy->GetComponent<W>();
    w->owner = &shooter->gameObject();
    w->team = static_cast<PlayerBot*>(shooter)->teamIndex;
    return w;
  }

  // Active objects whose name starts with `name` (pooled copies carry a number after it).
  int ActiveNamed(const std::string& name) const {
    int n = 0;
    world.ForEachObject([&](engine::GameObject& go) {
      if (go.name.starts_with(name) && go.activeInHierarchy()) ++n;
      return true;
    });
    return n;
  }
  // Positioned sounds started with this clip.
  int SoundsOf(const engine::AudioClipPtr& clip) const {
    int n = 0;
    world.ForEachObject([&](engine::GameObject& go) {
      if (auto* source = go.GetComponent<engine::AudioSource>()) {
        for (const auto& record : source->history()) n += record.clip == clip->name ? 1 : 0;
      }
      return true;
    });
    return n;
  }

  UserData* profile = nullptr;
  GameManager* manager = nullptr;
};

}  // namespace brontel::testing
