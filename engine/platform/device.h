#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

class Log;

// A calendar date and time of day (no time zone attached).
struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  static DateTime FromTimePoint(std::chrono::system_clock::time_point t);
  std::chrono::system_clock::time_point ToTimePoint() const;
  // Days since 1970-01-01 of the date part.
  long long DayNumber() const;
  bool SameDate(const DateTime& o) const { return year == o.year && month == o.month && day == o.day; }
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

enum SleepTimeout { kNeverSleep = -1, kSystemSetting = -2 };

struct DeviceConfig {
  std::filesystem::path dataDir;  // empty: nothing kept on disk
  int systemLanguage = 10;        // 10 English, 23 Korean
  std::string applicationId = "com.brontel.tank";
  Vector2 screenSize{1280, 720};
  std::string uniqueIdentifier;              // empty: made once and kept in dataDir
  std::optional<int> timeZoneOffsetMinutes;  // empty: the host's offset
};

// The device a world simulates: identity, language, screen, sleep setting, web pages opened, local clock.
class Device {
 public:
  static constexpr const char* kIdFileName = "device-id";
  static constexpr const char* kGuestSecretFileName = "guest-secret";
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  Device(const DeviceConfig& config, Log& log);
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Made once (random, 32 hex digits) and kept in the data folder, so it survives restarts.
  const std::string& uniqueIdentifier() const { return uniqueIdentifier_; }
  // The password of the device's own guest account: 256 random bits as 64 hex digits, made on first use and
  // kept beside the identifier (readable by the owner only), so, like a phone's key store, it outlives a
  // cleared preferences file. Never log it.
  const std::string& guestSecret();
  int systemLanguage() const { return systemLanguage_; }
  void SetSystemLanguage(int language) { systemLanguage_ = language; }
  const std::string& applicationId() const { return applicationId_; }
  Vector2 screenSize() const { return screenSize_; }
  int screenWidth() const { return static_cast<int>(screenSize_.x); }
  int screenHeight() const { return static_cast<int>(screenSize_.y); }
  void SetScreenSize(Vector2 size) { screenSize_ = size; }

  int sleepTimeout() const { return sleepTimeout_; }
  void SetSleepTimeout(int timeout) { sleepTimeout_ = timeout; }

  // Recorded; handed to the opener when one is set (the desktop client may show it).
  void OpenURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  void SetUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }

  // UTC now: the wall clock unless a test set a clock, moved by the clock offset.
  std::chrono::system_clock::time_point UtcNow() const;
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  void SetFixedUtcNow(std::chrono::system_clock::time_point t);
  void UseWallClock() { clock_ = nullptr; }
  // Moves the device's clock, whichever it is, by `offset` (a person or a test playing "tomorrow").
  void SetClockOffset(std::chrono::seconds offset) { clockOffset_ = offset; }
  std::chrono::seconds clockOffset() const { return clockOffset_; }
  int localTimeZoneOffsetMinutes() const { return timeZoneOffsetMinutes_; }
  void SetLocalTimeZoneOffsetMinutes(int minutes) { timeZoneOffsetMinutes_ = minutes; }
  // Local date and time now, and a UTC time point read as local date and time.
  DateTime Now() const { return ToLocal(UtcNow()); }
  DateTime UtcNowDate() const { return DateTime::FromTimePoint(UtcNow()); }
  DateTime ToLocal(std::chrono::system_clock::time_point utc) const;

  // The current world's device.
  static Device& Current();

 private:
  std::string LoadOrMakeIdentifier(const std::filesystem::path& dataDir, Log& log);

  std::string LoadOrMakeGuestSecret();

  std::filesystem::path dataDir_;
  Log& log_;
  std::string uniqueIdentifier_;
  std::string guestSecret_;
  int systemLanguage_;
  std::string applicationId_;
  Vector2 screenSize_;
  int sleepTimeout_ = kSystemSetting;
  std::vector<std::string> openedUrls_;
  std::function<void(const std::string&)> urlOpener_;
  Clock clock_;
  std::chrono::seconds clockOffset_{0};
  int timeZoneOffsetMinutes_ = 0;
};

}  // namespace engine
