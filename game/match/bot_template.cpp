/*
 * Completes a template root in place. Ensure keeps a component that is already there and adds it
 * otherwise, so a second call duplicates nothing, while the settings are written either way and
 * override earlier values.
 */
#include "game/match/bot_template.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "game/match/player_bot.h"
#include "services/net/network_view.h"
#include "services/net/transform_sync.h"

namespace brontel {

namespace {

template <class T>
T* Ensure(engine::GameObject& root) {
  T* c = root.GetComponent<T>();
  return c != nullptr ? c : root.AddComponent<T>();
}

}  // namespace

PlayerBot* SetUpBotTemplate(engine::GameObject& root) {
  root.layer = engine::LayerMask::kPlayer;
  auto* view = Ensure<net::NetworkView>(root);
  Ensure<net::TransformSync>(root);
  // The agent moves the bot; nothing may push it.
  auto* body = Ensure<engine::Rigidbody>(root);
  body->isKinematic = true;
  body->useGravity = false;
  body->freezeRotation = true;
  auto* agent = Ensure<engine::NavMeshAgent>(root);
  auto* bot = Ensure<PlayerBot>(root);
  bot->moveSpeed = 8.0f;
  bot->range = PlayerBot::kDefaultRange;
  bot->maxHealth = PlayerBot::kBotMaxHealth;
  // Taken from moveSpeed so that bot and agent start out with the same speed.
  agent->speed = bot->moveSpeed;
  // Cleared first, so a repeated call does not list the bot twice.
  view->observed.clear();
  view->AddObserved(bot);
  return bot;
}

}  // namespace brontel
