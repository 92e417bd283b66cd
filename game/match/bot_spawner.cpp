/*
 * Makes bots from the first template through network instantiation and sets slot, team and maximum
 * health on each before calling DetectAI. createBot fills one team online, createBotOffline fills
 * both sides, and each then hands over to the GameManager if there is one. A bot that cannot be
 * made is skipped and its slot number stays unused, so the others keep theirs.
 */
#include "game/match/bot_spawner.h"

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/platform/log.h"
#include "game/match/player_bot.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"
#include "game/network/room_extensions.h"
#include "services/net/network_client.h"

namespace brontel {

bool BotSpawner::HasTemplate() const {
  if (!prefabs.empty() && prefabs.front()) return true;
  engine::Debug::LogWarning("BotSpawner: no bot template");
  return false;
}

// Call only after HasTemplate has returned true, since the first entry is used unchecked. A
// template with a plain Player fails the cast and also gives nullptr.
PlayerBot* BotSpawner::InstantiateBot() const {
  engine::GameObject* go = net::NetworkClient::Current().Instantiate(
      prefabs.front()->name, engine::Vector3::zero(), engine::Quaternion::identity(), 0);
  if (go == nullptr) return nullptr;
  auto* bot = dynamic_cast<PlayerBot*>(go->GetComponent<Player>());
  if (bot == nullptr) engine::Debug::LogError("BotSpawner: template " + go->name + " carries no PlayerBot");
  return bot;
}

void BotSpawner::createBot(int team) {
  // Without a bot template the scene is incomplete: nothing is created and the start stays with the caller.
  if (!HasTemplate()) return;
  for (int b = 1; b <= kOnlineBots; ++b) {
    PlayerBot* bot = InstantiateBot();
    if (bot == nullptr) continue;
    net::NetworkView* view = bot->GetView();
    bot->botIndex = b;
    // Online the team accessor answers the creator's property; the field lets the bot place itself before
    // that property's round trip is over.
    bot->teamIndex = team != 0 ? 1 : 0;
    bot->maxHealth = PlayerBot::kBotMaxHealth;
    // Any non-zero team counts as team 1, as in the field above.
    PlayerExtensions::SetTeam(view, team != 0 ? 1 : 0);
    PlayerExtensions::SetHealth(view, bot->maxHealth);
    PlayerExtensions::SetShield(view, 0);
    bot->DetectAI();
  }
  // Reached even when no bot could be made; only a missing template prevents it.
  if (GameManager* gm = GameManager::instance.get().get()) gm->StartBotAndPlayer();
}

void BotSpawner::createBotOffline() {
  GameManager* gm = GameManager::instance.get().get();
  net::Room* room = net::NetworkClient::Current().currentRoom();
  // The room score is published again unchanged, so every listener hears it once.
  RoomExtensions::AddScore(room, 0, 0, true);
  RoomExtensions::AddScore(room, 1, 0, true);
  // A missing template or fewer than two teams skips just the bots here; the start at the end
  // still runs, unlike in createBot.
  if (HasTemplate() && gm != nullptr && gm->teams.size() >= 2) {
    for (int i = 0; i < kOfflineAllies; ++i) {
      PlayerBot* bot = InstantiateBot();
      if (bot == nullptr) continue;
      net::NetworkView* view = bot->GetView();
      gm->teams[0].colorIdx = 0;
      bot->teamIndex = 0;
      bot->botIndex = i + 1;
      PlayerExtensions::SetTeam(view, 0);
      bot->resetPositionOffline(0);
      bot->maxHealth = PlayerBot::kBotMaxHealth;
      bot->DetectAI();
    }
    for (int i = 0; i < kOfflineEnemies; ++i) {
      PlayerBot* bot = InstantiateBot();
      if (bot == nullptr) continue;
      net::NetworkView* view = bot->GetView();
      gm->teams[1].colorIdx = 1;
      bot->teamIndex = 1;
      // Enemy slots count from 0, where allies count from 1. The same i indexes `enemys` below,
      // which must therefore hold at least kOfflineEnemies entries.
      bot->botIndex = i;
      PlayerExtensions::SetTeam(view, 1);
      bot->resetPositionOffline(1);
      bot->maxHealth = PlayerBot::kBotMaxHealth;
      bot->DetectAI();
      gm->enemys[static_cast<std::size_t>(i)] = &bot->gameObject();
      // Replaces the 1 set earlier in this pass with the colour read through the bot's view; the
      // next enemy starts from 1 again.
      gm->teams[1].colorIdx = PlayerExtensions::GetTeamColor(view);
      gm->RpcSetScoreColor();
    }
  }
  if (gm != nullptr) {
    gm->SetTeamColorRev();
    gm->SetStart();
  }
}

}  // namespace brontel
