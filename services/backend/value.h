#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace backend {

// One field value of a backend record: null, boolean, number or text. Conversions never fail: a value of
// another kind converts to the kind's zero, as the game expects of a field it reads.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : json_(v) {}
  Value(int v) : json_(v) {}
  Value(std::int64_t v) : json_(v) {}
  Value(double v) : json_(v) {}
  Value(const char* v) : json_(std::string(v)) {}
  Value(std::string v) : json_(std::move(v)) {}

  bool IsNull() const { return json_.is_null(); }
  bool IsBool() const { return json_.is_boolean(); }
  bool IsNumber() const { return json_.is_number(); }
  bool IsText() const { return json_.is_string(); }

  // Numbers are truncated toward zero and clamped to 32 bits; true is 1; anything else is 0.
  std::int32_t AsInt() const;
  std::int64_t AsInt64() const;
  double AsDouble() const;
  // A boolean as itself, a number as non-zero; anything else false.
  bool AsBool() const;
  // Text as itself; anything else the empty text.
  std::string AsText() const;

  bool operator==(const Value& other) const { return json_ == other.json_; }

  // Wire form. A JSON object or array is not a field value and reads as null.
  const nlohmann::json& ToJson() const { return json_; }
  static Value FromJson(const nlohmann::json& json);

 private:
  nlohmann::json json_;
};

}  // namespace backend
