/*
 * Checks how settings are parsed, looked up, overridden, printed and located on disk. The first
 * three tests start from Load(), which parses the JSON text below into a fresh object, so a change
 * made in one does not reach the next. Environment variables are shared by the whole process, so
 * the tests that set one remove it again. The last two tests need the source folder in an
 * environment variable and stop early without it.
 */
#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

constexpr const char* kText = R"({
  "backend": {"location": "embedded", "passwordOpsLimit": 3, "ratio": 0.5, "enabled": true},
  "guest": {"mailDomain": "guest.example", "password": "4821"},
  "roomServer": {"port": 5055},
  "empty": null
})";

// A parse failure is reported with its message, and value_or then hands back default settings, so
// the caller goes on without reading an empty optional.
Settings Load() {
  std::string error;
  auto settings = Settings::FromJsonText(kText, &error);
  EXPECT_TRUE(settings.has_value()) << error;
  return settings.value_or(Settings{});
}

TEST(SettingsTest, ReadsNestedKeysWithTypesAndDefaults) {
  const Settings s = Load();
  EXPECT_EQ(s.GetString("backend.location"), "embedded");
  EXPECT_EQ(s.GetInt("backend.passwordOpsLimit"), 3);
  EXPECT_DOUBLE_EQ(s.GetDouble("backend.ratio"), 0.5);
  EXPECT_TRUE(s.GetBool("backend.enabled"));
  EXPECT_EQ(s.GetInt("roomServer.port"), 5055);
  EXPECT_EQ(s.GetString("roomServer.port"), "5055");
  // Missing, null and mistyped values give the caller's default.
  EXPECT_FALSE(s.Has("empty"));
  EXPECT_EQ(s.GetString("nothing.here", "fallback"), "fallback");
  EXPECT_EQ(s.GetInt("backend.location", 7), 7);
  // 0.5 is not a whole number, so the default comes back rather than a truncated 0.
  EXPECT_EQ(s.GetInt("backend.ratio", 7), 7);
  EXPECT_FALSE(s.GetBool("backend.location", false));
}

TEST(SettingsTest, CommandLineBeatsEnvironmentBeatsFile) {
  Settings s = Load();
  ASSERT_EQ(Settings::EnvironmentName("backend.location"), "BRONTEL_BACKEND_LOCATION");
  ::setenv("BRONTEL_BACKEND_LOCATION", "127.0.0.1:8600", 1);
  // s was loaded before the variable was set, so the environment is read at lookup, not copied in
  // at load time.
  EXPECT_EQ(s.GetString("backend.location"), "127.0.0.1:8600");
  EXPECT_TRUE(s.ApplyOverride("backend.location=http://10.0.0.2:9000"));
  EXPECT_EQ(s.GetString("backend.location"), "http://10.0.0.2:9000");
  ::unsetenv("BRONTEL_BACKEND_LOCATION");
  EXPECT_TRUE(s.ApplyOverride(" web.extra = a=b"));
  // The split is at the first equals sign. The key is trimmed, but the value keeps its leading
  // space and its own equals sign.
  EXPECT_EQ(s.GetString("web.extra"), " a=b");
  EXPECT_FALSE(s.ApplyOverride("no-equals-sign"));
  EXPECT_FALSE(s.ApplyOverride("=value"));
}

TEST(SettingsTest, DescribeMasksSecrets) {
  Settings s = Load();
  s.Set("backend.sessionToken", "abcdef0123");
  const std::string text = s.Describe();
  EXPECT_NE(text.find("guest.mailDomain = guest.example"), std::string::npos);
  EXPECT_NE(text.find("guest.password = ***"), std::string::npos);
  EXPECT_EQ(text.find("4821"), std::string::npos);
  EXPECT_EQ(text.find("abcdef0123"), std::string::npos);
}

TEST(SettingsTest, UnreadableFilesAreReportedNotFatal) {
  std::string error;
  // Valid JSON, but the top level has to be an object.
  EXPECT_FALSE(Settings::FromJsonText("[1, 2]", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Settings::FromJsonText("{\"a\": ", &error));
  EXPECT_FALSE(Settings::LoadFile("/nonexistent/settings.json", &error));
  EXPECT_NE(error.find("/nonexistent/settings.json"), std::string::npos);
}

TEST(SettingsTest, ShippedSettingsFileHoldsTheKeysTheClientNeeds) {
  const char* root = std::getenv("BRONTEL_SOURCE_DIR");
  // Building a path from a null pointer is undefined, so the test stops here when the variable is
  // not set.
  ASSERT_NE(root, nullptr);
  std::string error;
  auto s = Settings::LoadFile(std::filesystem::path(root) / "config" / "settings.json", &error);
  ASSERT_TRUE(s) << error;
  for (const char* key :
       {"application.id", "roomServer.host", "roomServer.port", "backend.location", "geoIp.host",
        "guest.mailDomain", "guest.password", "ads.bannerUnitId", "ads.interstitialUnitId", "web.termsKo",
        "web.termsEn", "web.privacyKo", "web.privacyEn", "web.storePagePrefix"}) {
    EXPECT_TRUE(s->Has(key)) << key;
  }
  EXPECT_EQ(s->GetString("backend.location"), "embedded");
}

TEST(SettingsTest, FindsTheFileAboveTheWorkingFolder) {
  const char* root = std::getenv("BRONTEL_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::filesystem::path expected = std::filesystem::path(root) / "config" / "settings.json";
  ::unsetenv("BRONTEL_SETTINGS");
  // The search climbs from the start folder: two levels up from engine/platform it reaches the
  // root that holds config/settings.json.
  EXPECT_EQ(Settings::FindFile(std::filesystem::path(root) / "engine" / "platform"), expected);
  EXPECT_TRUE(Settings::FindFile("/").empty());
  ::setenv("BRONTEL_SETTINGS", "/elsewhere/settings.json", 1);
  EXPECT_EQ(Settings::FindFile(root), "/elsewhere/settings.json");
  ::unsetenv("BRONTEL_SETTINGS");
}

}  // namespace
}  // namespace engine
