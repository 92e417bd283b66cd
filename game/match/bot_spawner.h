#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace brontel {

// Creates the bots of a match on the match controller's object. Bots are not part of this build yet: both
// set-ups do nothing, so a match runs with the players' tanks alone.
class BotSpawner : public engine::ComponentOf<BotSpawner> {
 public:
  int maxBots = 0;
  // Bot templates; only entry 0 is used, by name.
  std::vector<engine::Ref<engine::GameObject>> prefabs;

  void createBot(int team);
  void createBotOffline();
};

}  // namespace brontel
