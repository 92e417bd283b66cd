#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace brontel {

// The result window of a map scene (one on the win window, one on the lose window). SetData places the
// window's tank model, settles the match into the profile and counts the match values up on screen.
// The settlement runs once per map scene, however often the match end is reported.
class GameOverController : public engine::ComponentOf<GameOverController> {
 public:
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::GameObject> tank;
  engine::Ref<engine::GameObject> tank_lose;
  bool isWin = false;
  engine::Ref<engine::Text> score;
  engine::Ref<engine::Text> xp;
  engine::Ref<engine::Text> coin;
  engine::Ref<engine::GameObject> doubleScore;
  // Scene references kept for the layout; this component does not read them.
  engine::Ref<engine::Component> game;
  engine::Ref<engine::Canvas> uiCanvas;
  std::vector<engine::Ref<engine::GameObject>> machines;

  void SetData();
  void OnClickClose() {}

  // Whether the map scene now loaded has been settled already.
  static bool SettledThisScene();

 private:
  // The active scene's handle once it has been settled; a new load is a new handle.
  static engine::WorldStatic<int> settledScene;

  void PlaceModel();
  // Books the match into the profile; false without a profile.
  bool Settle();
  engine::Routine<> CountUp();
  void ShowFinal();
  void PlayCoinSound();
};

}  // namespace brontel
