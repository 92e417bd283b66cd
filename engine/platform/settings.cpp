/*
 * Answers typed lookups of settings gathered from a JSON file, the environment and explicit
 * overrides. Loading flattens the file into file_, while overrides may be added later. The getters
 * go through Lookup, which reduces the winning source to text, and each then parses that text or
 * falls back to its default. Nothing is cached, so the environment is read again at each call that
 * no override answers.
 */
#include "engine/platform/settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Joins nested names with dots: {"backend": {"port": 80}} gives backend.port = 80. Arrays are
// stored whole under their key, and an empty object leaves no key.
void Flatten(const nlohmann::json& node, const std::string& prefix,
             std::map<std::string, nlohmann::json>& out) {
  for (const auto& [key, value] : node.items()) {
    const std::string name = prefix.empty() ? key : prefix + "." + key;
    if (value.is_object()) {
      Flatten(value, name, out);
    } else {
      out[name] = value;
    }
  }
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

std::optional<Settings> Settings::FromJsonText(const std::string& text, std::string* error) {
  // With exceptions off, bad JSON comes back as a discarded value, which the next test catches
  // together with arrays and bare values.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) {
    if (error) *error = "the settings are not a JSON object";
    return std::nullopt;
  }
  Settings settings;
  Flatten(root, "", settings.file_);
  return settings;
}

std::optional<Settings> Settings::LoadFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto settings = FromJsonText(text.str(), error);
  if (!settings && error) *error = file.string() + ": " + *error;
  return settings;
}

std::filesystem::path Settings::FindFile(const std::filesystem::path& start) {
  // Returned without checking that it exists, so a wrong path surfaces when the file is loaded
  // instead of starting a search elsewhere.
  if (const char* env = std::getenv("BRONTEL_SETTINGS"); env && *env) return env;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(start, ec);
  if (ec) return {};
  for (;;) {
    const auto candidate = dir / "config" / "settings.json";
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    // The root folder is its own parent, which ends the climb.
    if (!dir.has_parent_path() || dir.parent_path() == dir) return {};
    dir = dir.parent_path();
  }
}

bool Settings::ApplyOverride(const std::string& assignment) {
  // Splits at the first '=', so a=b=c sets a to b=c. The value is kept untrimmed and may be empty.
  const auto eq = assignment.find('=');
  if (eq == std::string::npos) return false;
  const std::string key = Trim(assignment.substr(0, eq));
  if (key.empty()) return false;
  Set(key, assignment.substr(eq + 1));
  return true;
}

std::string Settings::EnvironmentName(const std::string& key) {
  std::string name = "BRONTEL_";
  for (char c : key) {
    name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

std::optional<std::string> Settings::Lookup(const std::string& key) const {
  if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
  // A variable set to an empty text still wins over the file, while a JSON null below counts as
  // unset.
  if (const char* env = std::getenv(EnvironmentName(key).c_str())) return std::string(env);
  auto it = file_.find(key);
  if (it == file_.end() || it->second.is_null()) return std::nullopt;
  if (it->second.is_string()) return it->second.get<std::string>();
  // Numbers and booleans become their JSON text, such as 8080 or true, which the typed getters
  // parse back.
  return it->second.dump();
}

bool Settings::Has(const std::string& key) const {
  return Lookup(key).has_value();
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) const {
  return Lookup(key).value_or(defaultValue);
}

long long Settings::GetInt(const std::string& key, long long defaultValue) const {
  const auto text = Lookup(key);
  if (!text) return defaultValue;
  const std::string t = Trim(*text);
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  return (t.empty() || *end != '\0' || errno == ERANGE) ? defaultValue : v;
}

double Settings::GetDouble(const std::string& key, double defaultValue) const {
  const auto text = Lookup(key);
  if (!text) return defaultValue;
  const std::string t = Trim(*text);
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return (t.empty() || *end != '\0') ? defaultValue : v;
}

bool Settings::GetBool(const std::string& key, bool defaultValue) const {
  const auto text = Lookup(key);
  if (!text) return defaultValue;
  const std::string t = Trim(*text);
  if (t == "true" || t == "1") return true;
  if (t == "false" || t == "0") return false;
  return defaultValue;
}

bool Settings::IsSecret(const std::string& key) {
  // Only the part after the last dot counts, in any letter case: auth.ApiToken is masked,
  // token.path is not.
  std::string last = key.substr(key.rfind('.') == std::string::npos ? 0 : key.rfind('.') + 1);
  for (char& c : last) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return last.find("password") != std::string::npos || last.find("secret") != std::string::npos ||
         last.find("token") != std::string::npos;
}

std::string Settings::Describe() const {
  // Merges both sources into one sorted list without duplicates. A key set only in the environment
  // is not listed, but a listed key shows its environment value where that wins.
  std::map<std::string, bool> keys;
  for (const auto& [key, value] : file_) keys[key] = true;
  for (const auto& [key, value] : overrides_) keys[key] = true;
  std::string out;
  for (const auto& [key, unused] : keys) {
    out += key + " = " + (IsSecret(key) ? std::string("***") : GetString(key)) + "\n";
  }
  return out;
}

}  // namespace engine
