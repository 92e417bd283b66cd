#pragma once

#include <array>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "services/net/room_player.h"

namespace brontel {

// The versus intro of a map scene: the two sides' tanks slide in with their players' names, levels, flags,
// crowns and grade icons before the play view shows. It gates nothing.
class MultiIntroController : public engine::Component {
 public:
  static constexpr float kSlideSeconds = 0.35f;
  static constexpr float kPlayViewDelaySeconds = 2.0f;

  MultiIntroController();

  engine::Ref<engine::Canvas> gameOverCanvas;
  engine::Ref<engine::GameObject> tank0;  // the local player's side, on the left
  engine::Ref<engine::GameObject> tank1;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::Camera> mainCamera;
  std::array<engine::Ref<engine::GameObject>, 2> bigGoldCrown;
  std::array<engine::Ref<engine::GameObject>, 2> smallGoldCrown;
  std::array<engine::Ref<engine::GameObject>, 2> bigSilverCrown;
  std::array<engine::Ref<engine::GameObject>, 2> smallSilverCrown;
  std::array<engine::TexturePtr, 4> gradeSmallIcons;
  std::array<engine::Ref<engine::MeshRenderer>, 2> smallGradeRenderer;
  engine::Ref<engine::GameObject> leftInfoPanel;
  engine::Ref<engine::GameObject> rightInfoPanel;
  engine::Ref<engine::Text> leftName;
  engine::Ref<engine::Text> rightName;
  engine::Ref<engine::Text> leftLevel;
  engine::Ref<engine::Text> rightLevel;
  engine::Ref<engine::Image> leftFlag;
  engine::Ref<engine::Image> rightFlag;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> waiting;
  float animationDuration = kSlideSeconds;
  float timer = 0.0f;
  float animationTimer = 0.0f;
  engine::Vector3 openPosition;
  engine::Vector3 closedPosition;
  engine::Vector3 openPosition2;
  engine::Vector3 closedPosition2;

  void OnFirstFrame() override;
  void StartAnimator();
  void EndBackground();  // animation event "EndBackground"
  void EndAnimation();   // animation event "EndAnimation"
  void MakeCostume(int index, const net::RoomPlayer& player);

  engine::Routine<> Open();
  engine::Routine<> StartGamePlay();
};

}  // namespace brontel
