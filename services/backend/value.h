#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace backend {

// One field value of a backend record: null, boolean, number or text. Conversions never fail: a value of
// another kind converts to the kind's zero, as the game expects of a field it reads.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : v_(v) {}
  Value(int v) : v_(std::int64_t{v}) {}
  Value(std::int64_t v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(v_); }
  bool IsBool() const { return std::holds_alternative<bool>(v_); }
  bool IsNumber() const {
    return std::holds_alternative<std::int64_t>(v_) || std::holds_alternative<std::uint64_t>(v_) ||
           std::holds_alternative<double>(v_);
  }
  bool IsText() const { return std::holds_alternative<std::string>(v_); }

  // Numbers are truncated toward zero and clamped to 32 bits; true is 1; anything else is 0.
  std::int32_t AsInt() const;
  std::int64_t AsInt64() const;
  double AsDouble() const;
  // A boolean as itself, a number as non-zero; anything else false.
  bool AsBool() const;
  // Text as itself; anything else the empty text.
  std::string AsText() const;

  // Numbers compare by value whatever their stored width, as their JSON forms do.
  bool operator==(const Value& other) const;

  // Wire form. A JSON object or array is not a field value and reads as null.
  nlohmann::json ToJson() const;
  static Value FromJson(const nlohmann::json& json);

 private:
  // An unsigned number above the signed range keeps its own alternative, as JSON reads it.
  std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string> v_ = nullptr;
};

}  // namespace backend
