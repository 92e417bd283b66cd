/*
 * Sets the match camera's pose and field of view in each late update and fades what stands between
 * it and its pivot. Pivot and camera keep references to each other, and the pivot is built on
 * demand when it is missing. The wheel, the action sequence and the restore mode all steer
 * `targetZoom`, which the field of view eases towards. Obstruction flags found at the end of one
 * late update drive the fade at the start of the next.
 */
#include "game/match/top_down_camera.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "game/match/camera_parent.h"
#include "game/match/screen_shake.h"

namespace brontel {

using engine::Mathf;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;

void TopDownCamera::OnFirstFrame() {
  cam = GetComponent<engine::Camera>();
  targetZoom = (zoomMin + zoomMax) / 2.0f;
  CreatePivot();
  obstructiveObjects.clear();
}

void TopDownCamera::CreatePivot() {
  engine::GameObject* pivot = engine::GameObject::Create("CameraParent");
  CameraParent* parent = pivot->AddComponent<CameraParent>();
  parent->target = target;
  parent->cam = this;
  controller = parent;
  transform().SetParent(&pivot->transform(), true);
  pivot->transform().SetRotation(Quaternion::Euler(0.0f, yRotOffset, 0.0f));
}

void TopDownCamera::initZoom() {
  targetZoom = (zoomMin + zoomMax) / 2.0f;
  if (!cam) cam = GetComponent<engine::Camera>();
  // An existing pivot is reused and given the current `target`. `zoomFlag` is left alone, so
  // `orgZomm` keeps the value stored by the first late update.
  if (!controller) {
    CreatePivot();
  } else {
    controller->target = target;
    controller->cam = this;
    transform().SetParent(&controller->transform(), true);
    controller->transform().SetRotation(Quaternion::Euler(0.0f, yRotOffset, 0.0f));
  }
  _action = false;
  _cnt = 0.0f;
}

void TopDownCamera::HideMask(bool shouldHide) {
  if (!cam) cam = GetComponent<engine::Camera>();
  if (!cam) return;
  // Hiding clears the respawn bits and showing sets them: with a `respawnMask` of 4, a culling
  // mask of 14 becomes 10, then 14 again.
  cam->cullingMask = shouldHide ? (cam->cullingMask & ~respawnMask) : (cam->cullingMask | respawnMask);
}

void TopDownCamera::RestoreCamera(bool _restore) {
  bRestore = _restore;
  _cnt = 0.0f;
}

void TopDownCamera::ShakeScreen() {
  if (!controller) CreatePivot();
  // This only leaves a request. ScreenShake's next update reads `intensity` from its camera, so 5
  // with a decay of 0.1 shakes for 50 frames.
  if (ScreenShake* shake = controller->GetComponent<ScreenShake>()) shake->screenShake = true;
}

void TopDownCamera::SetActionCamera(bool action) {
  // `_cnt` is not reset here, so a sequence switched off and on again resumes its clock unless
  // `initZoom` or `RestoreCamera` zeroed it in between.
  _action = action;
}

void TopDownCamera::OnPhysicsStep() {
  if (_action) _cnt += Time::deltaTime();
}

void TopDownCamera::OnLateUpdate() {
  const float dt = Time::deltaTime();
  if (fadeOutObstructions) FadeObstructions();
  if (engine::Input::GetKeyDown(engine::KeyCode::P)) ShakeScreen();

  transform().SetLocalPosition(Vector3(0.0f, height, -depth));
  if (controller) transform().LookAt(controller->transform().position());

  zoomIncrement = (zoomMax - zoomMin) / 10.0f;

  const float wheel = engine::Input::mouseScrollDelta().y;
  if (wheel > 0.0f && targetZoom > zoomMin) {
    targetZoom -= zoomIncrement;
  } else if (wheel < 0.0f && targetZoom < zoomMax) {
    targetZoom += zoomIncrement;
  }

  // Runs in the first late update only: it keeps the starting target (6.5 with the defaults and a
  // still wheel) as the value to return to, then opens out to `zoomMax`.
  if (!zoomFlag) {
    zoomFlag = true;
    orgZomm = targetZoom;
    targetZoom = zoomMax;
  }

  if (zoomEnabled && cam) cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, targetZoom, zoomSpeed * dt);

  if (_action) {
    targetZoom += zoomIncrement;
    // Until `_cnt` reaches one second the target is held at 12, with a slow ease that works even
    // when `zoomEnabled` is off. After that the animator is triggered and the target returns to
    // `orgZomm`.
    if (targetZoom > 5.0f) {
      if (_cnt < 1.0f) {
        targetZoom = 12.0f;
        if (cam) cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, 12.0f, 0.5f * dt);
      } else {
        if (animator) animator->SetTrigger("Init");
        _action = false;
        _cnt = 0.0f;
        targetZoom = orgZomm;
      }
    }
  }

  // Comes last so that it overrides the wheel and the action until `RestoreCamera(false)`.
  if (bRestore) {
    targetZoom = orgZomm;
    engine::Debug::Log("bRestore:" + std::to_string(targetZoom));
  }

  if (fadeOutObstructions && controller && controller->trackPlayer) FindObstructions();
}

void TopDownCamera::FindObstructions() {
  const Vector3 from = transform().position();
  const Vector3 to = controller->transform().position();
  const Vector3 delta = to - from;
  const float distance = delta.magnitude();
  hitObjects.clear();
  if (distance > 0.0f) {
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from, delta / distance, distance)) {
      if (hit.collider == nullptr) continue;
      engine::GameObject& object = hit.collider->gameObject();
      if (target && &object.transform() == target.get()) continue;
      hitObjects.emplace_back(&object);
    }
  }
  for (ObstructionObj& record : obstructiveObjects) {
    record.activateFade =
        std::any_of(hitObjects.begin(), hitObjects.end(),
                    [&](const engine::Ref<engine::GameObject>& o) { return o == record.obj; });
  }
}

void TopDownCamera::FadeObstructions() {
  const float step = fadeSpeed * Time::deltaTime();
  for (ObstructionObj& record : obstructiveObjects) {
    for (ObstructionMat& m : record.materials) {
      if (m.mat == nullptr) continue;
      // A `tValue` of 0.5 between 0.1 and an initial alpha of 1 gives 0.55.
      m.mat->color.a = Mathf::Lerp(targetFadeAlpha, m.initialAlpha, record.tValue);
    }
    if (record.activateFade) {
      if (record.tValue > 0.0f) record.tValue -= step;
    } else if (record.tValue < 1.0f) {
      record.tValue += step;
    }
  }
  obstructiveObjects.erase(
      std::remove_if(obstructiveObjects.begin(), obstructiveObjects.end(),
                     [](const ObstructionObj& r) { return !r.activateFade && r.tValue >= 1.0f; }),
      obstructiveObjects.end());
}

// The result points into `obstructiveObjects`, so it holds only until that vector grows or the
// fade erases records.
ObstructionObj* TopDownCamera::SearchObstructions(const engine::GameObject* obj) {
  for (ObstructionObj& record : obstructiveObjects) {
    if (record.obj.get() == obj) return &record;
  }
  return nullptr;
}

ObstructionObj TopDownCamera::CreateObstructionObj(engine::GameObject& obj) {
  std::vector<engine::Material*> mats;
  for (engine::Renderer* r : obj.GetComponentsInChildren<engine::Renderer>(true)) {
    for (std::size_t i = 0; i < r->materialCount(); ++i) mats.push_back(r->materialAt(i));
  }
  ObstructionObj record;
  record.obj = &obj;
  record.materials = CreateObstructionMats(mats);
  record.activateFade = true;
  record.tValue = 1.0f;
  return record;
}

std::vector<ObstructionMat> TopDownCamera::CreateObstructionMats(const std::vector<engine::Material*>& mats) {
  std::vector<ObstructionMat> out;
  for (engine::Material* m : mats) {
    // Records the present alpha as the unfaded one, so this must run before any fade touches the
    // material.
    if (m != nullptr) out.push_back(ObstructionMat{m, m->color.a});
  }
  return out;
}

}  // namespace brontel
