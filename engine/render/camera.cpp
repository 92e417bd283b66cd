/*
 * Finds cameras, and captures one camera's pose and lens together with the screen size in a
 * CameraProjection that does the point and ray maths.
 */
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

Camera* Camera::main() {
  for (GameObject* go : GameObject::FindGameObjectsWithTag(kMainCameraTag)) {
    for (Camera* c : go->GetComponents<Camera>()) {
      if (c->isActiveAndEnabled()) return c;
    }
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  return Object::FindObjectsOfType<Camera>();
}

CameraProjection Camera::Projection() const {
  // Filled afresh on each call and returned by value, so a projection that a caller keeps does not
  // follow later moves or resizes.
  CameraProjection p;
  p.position = transform().position();
  p.rotation = transform().rotation();
  p.fieldOfView = fieldOfView;
  p.orthographic = orthographic;
  p.orthographicSize = orthographicSize;
  p.nearClipPlane = nearClipPlane;
  p.screen = world().device().screenSize();
  return p;
}

int Camera::pixelWidth() const {
  return world().device().screenWidth();
}
int Camera::pixelHeight() const {
  return world().device().screenHeight();
}

}  // namespace engine
