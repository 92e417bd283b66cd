#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class Log;

// Device preferences: integers, floats and texts by key. Kept in one file in the device's data folder and
// rewritten atomically on Save (temporary file, flush to disk, rename), so a crash leaves the previous file.
// A file that cannot be read is set aside (renamed, never deleted) and the device starts from defaults.
// Without a file path the preferences live in memory only.
class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.txt";

  Prefs(std::filesystem::path file, Log& log);
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // A key holding another type reads as the default.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the file; false (and a logged warning) when it could not be written, leaving the old file.
  bool Save();
  // The two halves of Save: write and sync the temporary file, then rename it over the real one.
  bool WriteTemporary();
  bool CommitTemporary();
  bool dirty() const { return dirty_; }

  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path temporaryFile() const;

  // The current world's preferences.
  static Prefs& Current();

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  bool Parse(const std::string& text);
  std::string Serialize() const;

  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace engine
