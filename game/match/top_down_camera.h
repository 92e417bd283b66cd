#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "game/match/action_camera.h"

namespace brontel {

class CameraParent;

struct ObstructionMat {
  engine::Material* mat = nullptr;
  float initialAlpha = 1.0f;
};

struct ObstructionObj {
  engine::Ref<engine::GameObject> obj;
  std::vector<ObstructionMat> materials;
  bool activateFade = false;
  float tValue = 1.0f;  // 1: fully visible
};

// The match camera: it hangs under a pivot (CameraParent) that follows the local tank's turret, keeps a fixed
// offset from it, and animates its field of view (the zoom-out "action" sequence after a binding or revival,
// the mouse wheel, the restore after an orbit camera).
class TopDownCamera : public engine::ComponentOf<TopDownCamera> {
 public:
  engine::Ref<engine::Transform> target;
  float height = 0.0f;
  float depth = 0.0f;
  float yTargetOffset = 0.0f;
  float yRotOffset = 0.0f;
  bool zoomEnabled = true;
  float zoomMin = 3.0f;
  float zoomMax = 10.0f;
  float zoomSpeed = 1.0f;
  bool panningEnabled = true;
  bool fadeOutObstructions = true;
  float fadeSpeed = 3.0f;
  float targetFadeAlpha = 0.1f;
  float intensity = 5.0f;
  float zoomIncrement = 0.0f;
  float targetZoom = 0.0f;
  float orgZomm = 0.0f;
  engine::Ref<CameraParent> controller;
  std::vector<ObstructionObj> obstructiveObjects;
  std::vector<engine::Ref<engine::GameObject>> hitObjects;
  int respawnMask = 0;
  engine::Ref<engine::Camera> cam;
  bool _action = false;
  bool zoomFlag = false;
  float _cnt = 0.0f;
  bool bRestore = false;
  engine::Ref<engine::Animator> animator;
  engine::Ref<ActionCamera> actionCamera;
  engine::Ref<engine::GameObject> orbitCamera;

  void initZoom();
  void HideMask(bool shouldHide);
  void RestoreCamera(bool _restore);
  void ShakeScreen();
  void SetActionCamera(bool action);

  ObstructionObj* SearchObstructions(const engine::GameObject* obj);
  ObstructionObj CreateObstructionObj(engine::GameObject& obj);
  std::vector<ObstructionMat> CreateObstructionMats(const std::vector<engine::Material*>& mats);

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnLateUpdate() override;

 private:
  void CreatePivot();
  void FadeObstructions();
  void FindObstructions();
};

}  // namespace brontel

// The rig's classes hold references to each other; every file that makes one needs them all complete.
#include "game/match/camera_parent.h"
#include "game/match/screen_shake.h"
