#include "game/lobby/game_over_controller.h"

#include "engine/core/game_object.h"

namespace brontel {

engine::WorldStatic<int> GameOverController::settledScene;

bool GameOverController::SettledThisScene() {
  return settledScene.get() != 0 && settledScene.get() == engine::World::Current().activeScene().handle;
}

void GameOverController::SetData() {
  PlaceModel();
  if (SettledThisScene()) {
    ShowFinal();
    return;
  }
  StartCoroutine(Settle());
}

void GameOverController::PlaceModel() {}

engine::Routine<> GameOverController::Settle() {
  settledScene = world().activeScene().handle;
  co_return;
}

void GameOverController::ShowFinal() {}

void GameOverController::PlayCoinSound() {}

}  // namespace brontel
