/*
 * Supplies the facts about the host that a world needs: identity, language, time and opening of
 * links. The identifier comes from the configuration, else from a file in the data folder, else it
 * is newly made and stored there for later runs. Time comes from a replaceable clock, and local
 * time is that instant shifted by an offset settled at construction. DateTime converts between
 * instants and calendar fields.
 */
#include "engine/platform/device.h"

#include <ctime>
#include <random>
#include <system_error>

#include "engine/core/world.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Accepts exactly the form MakeIdentifier produces; upper-case digits are refused.
bool IsIdentifier(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  return true;
}

std::string MakeIdentifier() {
  // Identity, not game randomness: two devices must not share it, whatever their seeds.
  std::random_device source;
  static const char kDigits[] = "0123456789abcdef";
  std::string id(32, '0');
  // 16 divides the source's range evenly, so the remainder favours no digit.
  for (char& c : id) c = kDigits[source() % 16];
  return id;
}

int HostTimeZoneOffsetMinutes() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  // tm_gmtoff is in seconds east of UTC, so 7200 becomes 120. It includes daylight saving as it
  // stands now.
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // Floor rounds towards the past, which keeps the time of day positive before 1970: one
  // millisecond before the epoch becomes 23:59:59.999 on the previous day, where a plain cast
  // would round towards zero.
  auto ms = floor<milliseconds>(t);
  auto day = floor<days>(ms);
  year_month_day ymd{day};
  hh_mm_ss hms{ms - day};
  DateTime d;
  d.year = static_cast<int>(ymd.year());
  d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  d.hour = static_cast<int>(hms.hours().count());
  d.minute = static_cast<int>(hms.minutes().count());
  d.second = static_cast<int>(hms.seconds().count());
  d.millisecond = static_cast<int>(hms.subseconds().count());
  return d;
}

std::chrono::system_clock::time_point DateTime::ToTimePoint() const {
  using namespace std::chrono;
  // The month must be 1 to 12, but a day past the month's end rolls over: 31 February 2023 becomes
  // 3 March. Hours and smaller units are simply added, so they roll over as well.
  sys_days date = year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                 std::chrono::day(static_cast<unsigned>(day))};
  return time_point_cast<system_clock::duration>(date + hours(hour) + minutes(minute) + seconds(second) +
                                                 milliseconds(millisecond));
}

// Days since 1 January 1970, ignoring the time of day; 2 January 1970 gives 1.
long long DateTime::DayNumber() const {
  using namespace std::chrono;
  sys_days date = year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                 std::chrono::day(static_cast<unsigned>(day))};
  return date.time_since_epoch().count();
}

Device::Device(const DeviceConfig& config, Log& log)
    : systemLanguage_(config.systemLanguage),
      applicationId_(config.applicationId),
      screenSize_(config.screenSize),
      timeZoneOffsetMinutes_(config.timeZoneOffsetMinutes ? *config.timeZoneOffsetMinutes
                                                          : HostTimeZoneOffsetMinutes()) {
  // A configured identifier is used as given, and no file is read or written for it.
  uniqueIdentifier_ =
      config.uniqueIdentifier.empty() ? LoadOrMakeIdentifier(config.dataDir, log) : config.uniqueIdentifier;
}

std::string Device::LoadOrMakeIdentifier(const std::filesystem::path& dataDir, Log& log) {
  // With nowhere to keep it, the identifier lasts only as long as this Device.
  if (dataDir.empty()) return MakeIdentifier();
  std::filesystem::path file = dataDir / kIdFileName;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::optional<std::string> text = atomic_file::Read(file);
    if (text) {
      std::string_view id = *text;
      while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.remove_suffix(1);
      // The view points into `text`, so a copy must be returned. Content of the wrong form falls
      // through and is treated like an unreadable file.
      if (IsIdentifier(id)) return std::string(id);
    }
    // This must come before the write below, whose rename would replace the old file.
    std::filesystem::path aside = atomic_file::SetAside(file);
    log.Warning("Device identifier file " + file.string() + " could not be read; a new identifier is made" +
                (aside.empty() ? std::string() : " (old file kept as " + aside.string() + ")"));
  }
  std::string id = MakeIdentifier();
  // An error here is not checked by itself; the write then fails and is logged. The identifier is
  // still returned, but the next run will not find it.
  std::filesystem::create_directories(dataDir, ec);
  if (const Status kept = atomic_file::Write(file, id + "\n"); !kept)
    log.Warning("Device identifier not kept: " + kept.message());
  return id;
}

void Device::OpenURL(const std::string& url) {
  // Recorded before the opener runs, and also when none is set.
  openedUrls_.push_back(url);
  if (urlOpener_) urlOpener_(url);
}

std::chrono::system_clock::time_point Device::UtcNow() const {
  return clock_ ? clock_() : std::chrono::system_clock::now();
}

void Device::SetFixedUtcNow(std::chrono::system_clock::time_point t) {
  // The time is captured by value, so UtcNow keeps returning it until the clock is replaced.
  clock_ = [t] { return t; };
}

DateTime Device::ToLocal(std::chrono::system_clock::time_point utc) const {
  // The instant is shifted and then read as if it were UTC: with an offset of 120, 23:30 becomes
  // 01:30 the next day. The result carries no zone, so ToTimePoint on it gives the shifted
  // instant, not the original.
  return DateTime::FromTimePoint(utc + std::chrono::minutes(timeZoneOffsetMinutes_));
}

Device& Device::Current() {
  return World::Current().device();
}

}  // namespace engine
