#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// The program's settings: flat dotted keys ("backend.location") read from a JSON file whose nested objects
// name the parts. A key's value comes from, first to last: an explicit override (command line), the
// environment variable BRONTEL_<KEY> (upper case, dots as underscores: BRONTEL_BACKEND_LOCATION), the
// file, the getter's default.
class Settings {
 public:
  Settings() = default;

  // Empty result and `error` set when the file is missing, not JSON, or not an object.
  static std::optional<Settings> LoadFile(const std::filesystem::path& file, std::string* error);
  static std::optional<Settings> FromJsonText(const std::string& text, std::string* error);

  // The settings file to use: $BRONTEL_SETTINGS when set, else the first "config/settings.json" found in
  // `start` or one of its parents; empty when there is none.
  static std::filesystem::path FindFile(const std::filesystem::path& start);

  // Explicit override; wins over the environment and the file.
  void Set(const std::string& key, std::string value) { overrides_[key] = std::move(value); }
  // "key=value" as given on a command line; false when there is no '=' or no key.
  bool ApplyOverride(const std::string& assignment);

  bool Has(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  // A value that is not a whole number (or true/false for GetBool) yields the default.
  long long GetInt(const std::string& key, long long defaultValue = 0) const;
  double GetDouble(const std::string& key, double defaultValue = 0.0) const;
  bool GetBool(const std::string& key, bool defaultValue = false) const;

  // Keys whose last part names a password, secret or token; their values are never shown.
  static bool IsSecret(const std::string& key);
  // One "key = value" line per file or override key, secrets masked; for start-up logs.
  std::string Describe() const;

  static std::string EnvironmentName(const std::string& key);

 private:
  // The winning value as text, or nothing.
  std::optional<std::string> Lookup(const std::string& key) const;

  std::map<std::string, nlohmann::json> file_;
  std::map<std::string, std::string> overrides_;
};

}  // namespace engine
