// Device identity and clock, resources, the per-world log, the posting queue.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/core/world.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// Reads the identifier through one world, then through a second on the same folder, so the match
// can only come from the file. A different folder must give a different identifier.
TEST(DeviceTest, IdentifierIsMadeOnceAndKeptInTheDataFolder) {
  testing::TempDir dir;
  std::string id;
  {
    World world({.dataDir = dir.path()});
    id = world.device().uniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
  }
  World again({.dataDir = dir.path()});
  EXPECT_EQ(again.device().uniqueIdentifier(), id);
  testing::TempDir otherDir;
  World other({.dataDir = otherDir.path()});
  EXPECT_NE(other.device().uniqueIdentifier(), id);

  // A damaged file is set aside and replaced.
  { std::ofstream(dir.path() / Device::kIdFileName, std::ios::trunc) << "not an id"; }
  World damaged({.dataDir = dir.path()});
  EXPECT_EQ(damaged.device().uniqueIdentifier().size(), 32u);
  EXPECT_NE(damaged.device().uniqueIdentifier(), id);
  EXPECT_TRUE(damaged.log().Contains("could not be read"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "device-id.unreadable"));
}

TEST(DeviceTest, GuestSecretIsRandomKeptOwnerOnlyAndOutlivesClearedPreferences) {
  testing::TempDir dir;
  std::string secret;
  {
    World world({.dataDir = dir.path()});
    secret = world.device().guestSecret();
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Something has to be stored here so that the closing world writes a preferences file for the
    // removal further down.
    world.prefs().SetInt("GUEST_LOGIN", 1);
    // Never written to the device's log.
    for (const auto& line : world.log().Lines(LogLevel::Info))
      EXPECT_EQ(line.find(secret), std::string::npos);
  }
  const auto file = dir.path() / Device::kGuestSecretFileName;
  const auto perms = std::filesystem::status(file).permissions();
  // Masking with the group and others bits must leave nothing, so just the owner's bits may be
  // set, as in 0600.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  std::filesystem::remove(dir.path() / "prefs.txt");
  World reinstalled({.dataDir = dir.path()});
  EXPECT_EQ(reinstalled.device().guestSecret(), secret);
  testing::TempDir otherDir;
  World other({.dataDir = otherDir.path()});
  EXPECT_NE(other.device().guestSecret(), secret);
}

TEST(DeviceTest, ConfiguredValuesAndLocalTime) {
  World world({.systemLanguage = 23, .uniqueIdentifier = "fixed", .timeZoneOffsetMinutes = 9 * 60});
  // Device::Current() below depends on this scope, which makes the world the current one for as
  // long as it lives.
  World::Scope scope(world);
  Device& d = Device::Current();
  EXPECT_EQ(d.uniqueIdentifier(), "fixed");
  EXPECT_EQ(d.systemLanguage(), 23);
  EXPECT_EQ(d.applicationId(), "com.brontel.tank");
  EXPECT_EQ(d.screenWidth(), 1280);
  EXPECT_EQ(d.sleepTimeout(), kSystemSetting);
  d.SetSleepTimeout(kNeverSleep);
  EXPECT_EQ(d.sleepTimeout(), kNeverSleep);

  std::vector<std::string> opened;
  d.SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  d.OpenURL("https://example.com/terms");
  EXPECT_EQ(d.openedUrls(), std::vector<std::string>{"https://example.com/terms"});
  EXPECT_EQ(opened, d.openedUrls());

  // 2026-12-31 20:30 UTC is already the next day at UTC+9.
  DateTime utc{2026, 12, 31, 20, 30, 0, 0};
  d.SetFixedUtcNow(utc.ToTimePoint());
  EXPECT_EQ(d.UtcNowDate(), utc);
  DateTime local = d.Now();
  // 20:30 plus 540 minutes is 29:30, so the clock shows 05:30 and the day, month and year all roll
  // over.
  EXPECT_EQ(local, (DateTime{2027, 1, 1, 5, 30, 0, 0}));
  EXPECT_EQ(local.DayNumber() - utc.DayNumber(), 1);
  // The time point is built from the local fields as they stand; the offset must not be applied a
  // second time on the way back.
  EXPECT_EQ(DateTime::FromTimePoint(local.ToTimePoint()), local);
}

TEST(ResourcesTest, SpritesByPathAndMissingOnesGiveNone) {
  World world;
  World::Scope scope(world);
  Sprite* kr = Resources::RegisterSprite("country/kr");
  EXPECT_EQ(kr->name, "kr");
  EXPECT_EQ(Resources::LoadSprite("country/kr"), kr);
  EXPECT_EQ(Resources::LoadSprite("country/xx"), nullptr);
  // Registering the path again changes the existing sprite, so pointers handed out earlier, such
  // as kr, stay valid and show the new name.
  Resources::RegisterSprite("country/kr", {"flag-kr", {32, 16}});
  EXPECT_EQ(kr->name, "flag-kr");  // replaced in place
}

TEST(LogTest, DebugLinesGoToTheCurrentWorldOnly) {
  World a({.name = "a"});
  World b({.name = "b"});
  {
    World::Scope scope(a);
    Debug::Log("hello");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
  }
  // A level selects exactly its own lines: Info does not bring along the warning and the error.
  EXPECT_EQ(a.log().Lines(LogLevel::Info), std::vector<std::string>{"hello"});
  EXPECT_EQ(a.log().Lines(LogLevel::Warning), std::vector<std::string>{"careful"});
  EXPECT_EQ(a.log().Lines(LogLevel::Error), std::vector<std::string>{"broken"});
  EXPECT_EQ(b.log().size(), 0u);
  a.log().SetCapacity(2);
  EXPECT_EQ(a.log().entries().front().text, "careful");
}

TEST(WorldTest, PostedWorkRunsOnTheMainThreadAtTheNextFrame) {
  World world;
  std::vector<int> seen;
  World* ranIn = nullptr;
  std::thread worker([&] {
    // i is captured by value because the work runs after the loop has ended. Posting only queues
    // it, which is why seen is still empty after the join and fills in posting order during Step.
    for (int i = 0; i < 100; ++i) world.Post([&seen, i] { seen.push_back(i); });
    world.Post([&] { ranIn = World::CurrentOrNull(); });
  });
  worker.join();
  EXPECT_TRUE(seen.empty());
  world.Step(0.01f);
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_EQ(ranIn, &world);
}

TEST(WorldTest, ServicesAreFoundByTypeAndGoInReverseOrder) {
  std::vector<std::string> gone;
  struct Service {
    std::vector<std::string>* gone;
    std::string name;
    // A declared destructor keeps the compiler from adding a move constructor, so moving a Service
    // copies its name. That is why the temporary passed to make_unique still records "second" when
    // it dies.
    ~Service() { gone->push_back(name); }
  };
  struct Other : Service {};
  {
    World world;
    world.Emplace<Service>(&gone, "first");
    world.Set(std::make_unique<Other>(Other{{&gone, "second"}}));
    // Other is stored under its own type although it derives from Service, so it does not replace
    // the first service.
    EXPECT_EQ(world.Get<Service>()->name, "first");
    EXPECT_EQ(world.Get<Other>()->name, "second");
    EXPECT_EQ(world.Get<int>(), nullptr);
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"second", "second", "first"}));  // a moved-from temporary first
}

TEST(WorldTest, RandomIsPerWorldAndRepeatable) {
  World a({.seed = 42});
  World b({.seed = 42});
  std::vector<int> fromA, fromB;
  {
    // Random::Range draws from the current world's generator, so the five draws in a must not move
    // b's sequence on.
    World::Scope s(a);
    for (int i = 0; i < 5; ++i) fromA.push_back(Random::Range(0, 1000));
  }
  {
    World::Scope s(b);
    for (int i = 0; i < 5; ++i) fromB.push_back(Random::Range(0, 1000));
  }
  EXPECT_EQ(fromA, fromB);
}

}  // namespace
}  // namespace engine
