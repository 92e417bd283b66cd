/*
 * Holds the vector operations kept out of the headers: conversion between the two types, clamping,
 * projection, angles, damping and printing. They work on values and keep no state of their own;
 * SmoothDamp also updates the velocity its caller carries from one call to the next.
 */
#include <iomanip>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
Vector3::Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float sq = v.sqrMagnitude();
  // Comparing squares spares the root for short vectors and returns a zero vector before the
  // division below. (3, 4) with maxLength 2 has 25 > 4, so it is scaled by 2 / 5 to (1.2, 1.6).
  if (sq <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sq));
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  Vector3 d = target - current;
  float dist = d.magnitude();
  // The zero test matters for a negative delta: at the target the first test then fails and 0 / 0
  // would follow.
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sq));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  float sq = Dot(onNormal, onNormal);
  // A near-zero normal has no direction to project on; ProjectOnPlane then returns v unchanged.
  if (sq < Mathf::Epsilon) return zero();
  return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
  float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * Mathf::Rad2Deg;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
  return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
  // Limits the speed of the whole vector, then damps each axis.
  Vector3 limitedTarget = current - ClampMagnitude(current - target, maxSpeed * Mathf::Max(0.0001f, smoothTime));
  Vector3 out;
  for (int i = 0; i < 3; ++i) {
    out[i] = Mathf::SmoothDamp(current[i], limitedTarget[i], velocity[i], smoothTime, deltaTime);
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, Vector2 v) {
  return os << std::fixed << std::setprecision(2) << '(' << v.x << ", " << v.y << ')' << std::defaultfloat;
}
std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  return os << std::fixed << std::setprecision(2) << '(' << v.x << ", " << v.y << ", " << v.z << ')'
            << std::defaultfloat;
}

}  // namespace engine
