/*
 * Provides a two-float value type with its arithmetic and a few measures built on sqrMagnitude.
 * The plain operators return new vectors, while the compound ones change the object and return it.
 */
#pragma once

#include <cmath>
#include <ostream>

namespace engine {

// Only declared here, as vector3.h does with Vector2, so neither header includes the other; the
// conversions are defined in vector.cpp, which sees both types complete.
struct Vector3;

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Drops z, as the engine does when a 3-D vector is used where a 2-D one is expected.
  explicit Vector2(const Vector3& v);

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const {
    float m = magnitude();
    // A zero vector would divide by zero, and one this short has little direction left, so zero()
    // comes back and callers must not count on unit length.
    return m > 1e-5f ? Vector2(x / m, y / m) : zero();
  }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Equality within 1e-5 of distance, as the engine compares vectors.
  bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
};

inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
std::ostream& operator<<(std::ostream& os, Vector2 v);

}  // namespace engine
