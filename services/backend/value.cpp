/*
 * Reads a stored field as whichever type the caller asks for, and carries it to and from JSON.
 * Each conversion tries the variant's alternatives in turn and falls back to zero, false or empty
 * text.
 */
#include "services/backend/value.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace backend {

std::int64_t Value::AsInt64() const {
  if (const auto* i = std::get_if<std::int64_t>(&v_)) return *i;
  if (const auto* u = std::get_if<std::uint64_t>(&v_)) {
    return *u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(*u);
  }
  if (const auto* d = std::get_if<double>(&v_)) {
    if (std::isnan(*d)) return 0;
    // Casting an out-of-range double is undefined, so the limits sit just inside 2^63, about
    // 9.223e18; values from 9.2e18 up already give the maximum.
    if (*d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (*d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*d);
  }
  if (const auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  return 0;
}

std::int32_t Value::AsInt() const {
  // Clamps a second time, from 64 bits to 32: 3000000000 becomes 2147483647.
  const std::int64_t v = AsInt64();
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

double Value::AsDouble() const {
  // Integers beyond 2^53 may round here, as a double has 53 bits of precision.
  if (const auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  if (const auto* u = std::get_if<std::uint64_t>(&v_)) return static_cast<double>(*u);
  if (const auto* d = std::get_if<double>(&v_)) return *d;
  if (const auto* b = std::get_if<bool>(&v_)) return *b ? 1.0 : 0.0;
  return 0.0;
}

bool Value::AsBool() const {
  if (const auto* b = std::get_if<bool>(&v_)) return *b;
  if (IsNumber()) return AsDouble() != 0.0;
  return false;
}

std::string Value::AsText() const {
  const auto* s = std::get_if<std::string>(&v_);
  return s != nullptr ? *s : std::string();
}

bool Value::operator==(const Value& other) const {
  // JSON comparison makes 5 and 5.0 equal, but true and 1 stay different.
  return ToJson() == other.ToJson();
}

nlohmann::json Value::ToJson() const {
  return std::visit([](const auto& v) { return nlohmann::json(v); }, v_);
}

Value Value::FromJson(const nlohmann::json& json) {
  Value v;
  if (json.is_boolean()) {
    v.v_ = json.get<bool>();
  } else if (json.is_number_unsigned()) {
    // Must come before the integer test, which also accepts unsigned numbers and would lose those
    // above the signed range.
    v.v_ = json.get<std::uint64_t>();
  } else if (json.is_number_integer()) {
    v.v_ = json.get<std::int64_t>();
  } else if (json.is_number_float()) {
    v.v_ = json.get<double>();
  } else if (json.is_string()) {
    v.v_ = json.get<std::string>();
  }
  return v;
}

}  // namespace backend
