/*
 * Provides the three-float value type used for positions, directions and extents. Short operations
 * are inline and the longer ones are defined in vector.cpp. Lengths, distances and equality all go
 * through sqrMagnitude, and equality is tolerant, so code that needs an exact match has to compare
 * x, y and z itself.
 */
#pragma once

#include <cmath>
#include <ostream>

#include "engine/math/mathf.h"

namespace engine {

struct Vector2;

// Left-handed, y up, z forward: the engine's coordinate system.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  // With z left out, two coordinates give a point in the x-y plane.
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  explicit Vector3(const Vector2& v);

  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const {
    float m = magnitude();
    // A vector no longer than 1e-5 becomes zero, so Normalize() can leave a zero vector instead of
    // a unit one.
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
  }
  void Normalize() { *this = normalized(); }

  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The result is perpendicular to both inputs, and swapping them flips its sign: Cross(right(),
  // up()) is (0, 0, 1), which is forward(), while Cross(up(), right()) is back().
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Clamping t keeps the result between a and b. Between 0 and 10, t = 1.5 gives 10 here and 15
  // from LerpUnclamped.
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  // Unsigned angle in degrees between two directions.
  static float Angle(const Vector3& from, const Vector3& to);
  static Vector3 Min(const Vector3& a, const Vector3& b);
  static Vector3 Max(const Vector3& a, const Vector3& b);
  // velocity is read and written, so the caller keeps one for each damped value and passes it
  // again every step. With the default maxSpeed the offset is not limited; the floor of 0.0001
  // under smoothTime keeps infinity from being multiplied by zero, which would give NaN.
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = Mathf::Infinity);

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // 0 is x, 1 is y and every other index reaches z, without a range check. The reference lets
  // SmoothDamp write one axis at a time.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // Equality within 1e-5 of distance, as the engine compares vectors.
  bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace engine
