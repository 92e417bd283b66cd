#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace brontel {

class PlayerBot;

// Creates the bots of a match on the match controller's object, once the local tank exists: offline three
// allies (slots 1 to 3 of team 0) and four enemies (slots 0 to 3 of team 1); online three bots on the
// creating device's own team (slots 1 to 3), owned by that device.
class BotSpawner : public engine::ComponentOf<BotSpawner> {
 public:
  static constexpr int kOnlineBots = 3;
  static constexpr int kOfflineAllies = 3;
  static constexpr int kOfflineEnemies = 4;

  int maxBots = 0;
  // Bot templates; only entry 0 is used, by name (the name it is registered under for network instantiation).
  std::vector<engine::Ref<engine::GameObject>> prefabs;

  void createBot(int team);
  void createBotOffline();

 private:
  // Network-instantiates the bot template at the origin; nullptr (logged) when that fails.
  PlayerBot* InstantiateBot() const;
  bool HasTemplate() const;
};

}  // namespace brontel
