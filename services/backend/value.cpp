#include "services/backend/value.h"

#include <cmath>
#include <limits>

namespace backend {

std::int64_t Value::AsInt64() const {
  if (json_.is_number_integer()) return json_.get<std::int64_t>();
  if (json_.is_number_float()) {
    const double d = json_.get<double>();
    if (std::isnan(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
  }
  if (json_.is_boolean()) return json_.get<bool>() ? 1 : 0;
  return 0;
}

std::int32_t Value::AsInt() const {
  const std::int64_t v = json_.is_number_unsigned() && json_.get<std::uint64_t>() > 0x7fffffffULL
                             ? std::numeric_limits<std::int32_t>::max()
                             : AsInt64();
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

double Value::AsDouble() const {
  if (json_.is_number()) return json_.get<double>();
  if (json_.is_boolean()) return json_.get<bool>() ? 1.0 : 0.0;
  return 0.0;
}

bool Value::AsBool() const {
  if (json_.is_boolean()) return json_.get<bool>();
  if (json_.is_number()) return json_.get<double>() != 0.0;
  return false;
}

std::string Value::AsText() const {
  return json_.is_string() ? json_.get<std::string>() : std::string();
}

Value Value::FromJson(const nlohmann::json& json) {
  Value v;
  if (json.is_primitive() && !json.is_binary() && !json.is_discarded()) v.json_ = json;
  return v;
}

}  // namespace backend
