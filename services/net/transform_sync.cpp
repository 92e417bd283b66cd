/*
 * Sends the owner's transform and moves the copies after it. OnSerializeView and ReceiveState
 * store a target place, rotation, velocity and arrival time; OnUpdate then closes part of the gap
 * to that target each frame and does nothing until a first state has come.
 */
#include "services/net/transform_sync.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/net/network_view.h"

namespace net {

bool TransformSync::IsCopy() const {
  // Without a view the object counts as no copy, so its transform is left alone.
  NetworkView* view = GetComponent<NetworkView>();
  return view != nullptr && !view->isMine();
}

void TransformSync::OnSerializeView(NetworkStream& stream, const NetworkMessageInfo& info) {
  engine::Transform& t = transform();
  if (stream.isWriting()) {
    // The reading side takes position and then rotation under the same flags, so both ends need
    // the same settings.
    if (syncPosition) stream.SendNext(t.position());
    if (syncRotation) stream.SendNext(t.rotation());
    return;
  }
  // Starting from the held state keeps the old value for a part that is not synced, and a failed
  // Receive returns before any member has changed.
  engine::Vector3 position = networkPosition_;
  engine::Quaternion rotation = networkRotation_;
  if (syncPosition && !stream.Receive(position)) return;
  if (syncRotation && !stream.Receive(rotation)) return;
  const bool first = !hasState_;
  // The velocity is not sent: it follows from the owner's last two places and the server's times of them.
  // A jump (a respawn) stops the copy; a state older than the last one leaves the velocity as it was.
  const double elapsed = info.timestamp - stateTime_;
  if (first || engine::Vector3::Distance(position, networkPosition_) > teleportDistance) {
    velocity_ = engine::Vector3::zero();
  } else if (elapsed > 0.0) {
    // A move of 0.5 m in 0.1 s gives 5 m/s.
    velocity_ = (position - networkPosition_) / static_cast<float>(elapsed);
  }
  if (first || elapsed > 0.0) stateTime_ = info.timestamp;
  networkPosition_ = position;
  networkRotation_ = rotation;
  // Taken from the local clock because OnUpdate measures the state's age on that clock, not on the
  // server's.
  receivedAt_ = world().time().frameTimeExact();
  hasState_ = true;
  // The first state is applied at once; otherwise the copy would glide in from wherever it was
  // created.
  if (first) {
    if (syncPosition) t.SetPosition(position);
    if (syncRotation) t.SetRotation(rotation);
  }
}

void TransformSync::ReceiveState(const engine::Vector3& position, const engine::Vector3& velocity,
                                 std::optional<engine::Quaternion> rotation) {
  if (!IsCopy()) return;
  networkPosition_ = position;
  velocity_ = velocity;
  if (rotation) networkRotation_ = *rotation;
  receivedAt_ = world().time().frameTimeExact();
  hasState_ = true;
  transform().SetPosition(position);
  if (rotation) transform().SetRotation(*rotation);
}

void TransformSync::OnUpdate() {
  if (!hasState_ || !IsCopy()) return;
  engine::Transform& t = transform();
  float dt = world().time().deltaTime();
  float age =
      static_cast<float>(std::min<double>(world().time().frameTimeExact() - receivedAt_, maxExtrapolation));
  // At 0.016 s a frame closes 0.16 of the gap. The clamp makes a 0.2 s frame land on the target
  // instead of passing it.
  float share = std::clamp(dt * lerpRate, 0.0f, 1.0f);
  if (syncPosition) {
    // With the age capped at 0.5 s, a copy moving at 5 m/s runs at most 2.5 m ahead of its last
    // state.
    engine::Vector3 target = networkPosition_ + velocity_ * std::max(age, 0.0f);
    if (engine::Vector3::Distance(t.position(), target) > teleportDistance)
      t.SetPosition(target);
    else
      t.SetPosition(engine::Vector3::Lerp(t.position(), target, share));
  }
  if (syncRotation) t.SetRotation(engine::Quaternion::Slerp(t.rotation(), networkRotation_, share));
}

}  // namespace net
