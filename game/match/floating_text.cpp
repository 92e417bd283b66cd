/*
 * Books its own destruction in the first frame, shifts itself by a fixed offset plus a random
 * jitter, and then turns towards the match camera on each update.
 */
#include "game/match/floating_text.h"

#include "engine/core/object.h"
#include "engine/math/random.h"
#include "game/match/ui_billboard.h"

namespace brontel {

void FloatingText::OnCreated() {
  trans = &transform();
}

void FloatingText::OnFirstFrame() {
  engine::Object::Destroy(&gameObject(), DestroyTime);
  engine::Transform& t = transform();
  t.SetLocalPosition(t.localPosition() + offset);
  // With the default intensity of 0.5, 0, 0 the text moves sideways by at most 0.5 either way.
  const engine::Vector3 jitter(engine::Random::Range(-RandomIntensity.x, RandomIntensity.x),
                               engine::Random::Range(-RandomIntensity.y, RandomIntensity.y),
                               engine::Random::Range(-RandomIntensity.z, RandomIntensity.z));
  t.SetLocalPosition(t.localPosition() + jitter);
  camTrans = MatchCameraTransform();
}

void FloatingText::OnUpdate() {
  if (!camTrans || !trans) return;
  FaceCamera(*trans, *camTrans, scaleWithDistance, scaleMultiplier, size);
}

}  // namespace brontel
