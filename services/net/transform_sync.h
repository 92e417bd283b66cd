#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "services/net/network_stream.h"

namespace net {

// Keeps the copies of a networked object where its owner has it. Observed by the object's NetworkView: on the
// device in charge it writes position and rotation; on the copies it reads them, takes the owner's velocity
// from the last two states, and moves the object toward the extrapolated place every frame, jumping when it
// is far off.
class TransformSync : public engine::ComponentOf<TransformSync>, public Observable {
 public:
  bool syncPosition = true;
  bool syncRotation = true;
  float lerpRate = 10.0f;         // share of the remaining gap closed per second (times the frame length)
  float teleportDistance = 5.0f;  // further off than this: jump
  float maxExtrapolation = 0.5f;  // seconds of velocity added to a stale state at most

  void OnSerializeView(NetworkStream& stream, const NetworkMessageInfo& info) override;
  // Takes a state as if it had arrived from the owner: the copy jumps there and goes on from it. On the
  // device in charge, where the transform itself is the truth, it does nothing.
  void ReceiveState(const engine::Vector3& position, const engine::Vector3& velocity,
                    std::optional<engine::Quaternion> rotation);

  void OnUpdate() override;

  const engine::Vector3& networkPosition() const { return networkPosition_; }
  bool hasState() const { return hasState_; }

 private:
  bool IsCopy() const;

  engine::Vector3 networkPosition_;
  engine::Quaternion networkRotation_;
  engine::Vector3 velocity_;
  double receivedAt_ = 0.0;  // this device's frame time when the state came
  double stateTime_ = 0.0;   // the server's time of the newest state
  bool hasState_ = false;
};

}  // namespace net
