#include "services/web/json_reader.h"

namespace web {

bool JsonReader::Parse(std::string_view text, nlohmann::json& doc, std::string& error) {
  bool tooDeep = false;
  // The callback sees every value as it is parsed; refusing deep nesting keeps a hostile reply from
  // building an arbitrarily deep tree.
  auto limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > kMaxDepth) tooDeep = true;
    return !tooDeep;
  };
  doc = nlohmann::json::parse(text.begin(), text.end(), limitDepth, /*allow_exceptions=*/false);
  if (tooDeep) {
    error = "nested too deeply";
    return false;
  }
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  return true;
}

bool JsonReader::Convert(const nlohmann::json& value, std::string& out, std::string& error) {
  if (value.is_string()) {
    out = value.get_ref<const std::string&>();
    return true;
  }
  // A number read into a text field keeps its JSON spelling: geolocation replies carry coordinates as
  // numbers that the records hold as text.
  if (value.is_number()) {
    out = value.dump();
    return true;
  }
  error = std::string("expected text, got ") + value.type_name();
  return false;
}

bool JsonReader::Convert(const nlohmann::json& value, bool& out, std::string& error) {
  if (value.is_boolean()) {
    out = value.get<bool>();
    return true;
  }
  error = std::string("expected a boolean, got ") + value.type_name();
  return false;
}

bool JsonReader::Convert(const nlohmann::json& value, std::int64_t& out, std::string& error) {
  if (value.is_number_unsigned()) {
    auto wide = value.get<std::uint64_t>();
    if (!std::in_range<std::int64_t>(wide)) {
      error = "out of range";
      return false;
    }
    out = static_cast<std::int64_t>(wide);
    return true;
  }
  if (value.is_number_integer()) {
    out = value.get<std::int64_t>();
    return true;
  }
  error = std::string("expected an integer, got ") + value.type_name();
  return false;
}

bool JsonReader::Convert(const nlohmann::json& value, double& out, std::string& error) {
  if (value.is_number()) {
    out = value.get<double>();
    return true;
  }
  error = std::string("expected a number, got ") + value.type_name();
  return false;
}

}  // namespace web
