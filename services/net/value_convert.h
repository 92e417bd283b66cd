#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "services/net/value.h"

namespace net {

// The C++ types that travel as one net::Value each, with the exact type kept: a handler taking a std::int16_t
// accepts only an int16 value.
template <class T>
inline constexpr bool kIsWireType =
    std::is_same_v<T, bool> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t> ||
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, engine::Vector3> || std::is_same_v<T, engine::Quaternion> ||
    std::is_same_v<T, std::vector<std::int16_t>> || std::is_same_v<T, std::vector<std::int32_t>> ||
    std::is_same_v<T, std::vector<engine::Vector3>> || std::is_same_v<T, Table> || std::is_same_v<T, Value>;

template <class T>
Value ToValue(T&& value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, Value>) {
    return std::forward<T>(value);
  } else if constexpr (std::is_same_v<D, double>) {
    return Value(static_cast<float>(value));
  } else if constexpr (std::is_convertible_v<D, std::string_view> && !std::is_same_v<D, std::string>) {
    return Value(std::string(std::string_view(value)));
  } else {
    static_assert(kIsWireType<D>, "this type does not travel over the network");
    return Value(std::forward<T>(value));
  }
}

// Stores value into slot as ToValue would; an array or text written over one of its own type reuses the
// slot's storage.
template <class T>
void AssignValue(Value& slot, T&& value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::vector<std::int16_t>> ||
                std::is_same_v<D, std::vector<std::int32_t>> ||
                std::is_same_v<D, std::vector<engine::Vector3>>) {
    if (D* held = slot.GetIf<D>()) {
      *held = std::forward<T>(value);
      return;
    }
  }
  slot = ToValue(std::forward<T>(value));
}

template <class T>
bool FromValue(const Value& value, T& out) {
  static_assert(kIsWireType<T>, "this type does not travel over the network");
  if constexpr (std::is_same_v<T, Value>) {
    out = value;
    return true;
  } else {
    const T* v = value.GetIf<T>();
    if (v == nullptr) return false;
    out = *v;
    return true;
  }
}

// "int16, vector3" for log lines.
std::string DescribeTypes(const std::vector<Value>& values);

}  // namespace net
