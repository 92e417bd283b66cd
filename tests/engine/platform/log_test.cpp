// The log's kept entries: a ring of entries and a ring of text, oldest dropped first.
#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {

std::vector<std::string> Texts(const Log& log) {
  std::vector<std::string> out;
  for (const LogEntry& e : log.entries()) out.push_back(e.text);
  return out;
}

// Line i: empty every seventh time, otherwise its number padded to a length that varies with i.
std::string LineText(int i) {
  if (i % 7 == 0) return {};
  return std::to_string(i) + std::string(static_cast<std::size_t>(500 + i % 300), 'x');
}

TEST(LogRingTest, WhenTheTextRingIsUsedUpTheOldestEntriesGoAndTheRestStayIntact) {
  Log log;
  constexpr int kLines = 10000;  // about 6.5 MB of text, more than once round the ring and under the entry cap
  for (int i = 0; i < kLines; ++i) log.Info(LineText(i));
  const std::vector<std::string> kept = Texts(log);
  ASSERT_GT(kept.size(), 1000u);
  ASSERT_LT(kept.size(), static_cast<std::size_t>(kLines));
  const int first = kLines - static_cast<int>(kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k)
    ASSERT_EQ(kept[k], LineText(first + static_cast<int>(k))) << "entry " << k;
  EXPECT_EQ(log.Count(std::to_string(first - 1) + "x"), 0u);
}

TEST(LogRingTest, ACapacityChangeKeepsTheLatestEntriesInOrder) {
  Log log;
  for (int i = 0; i < 5; ++i) log.Info("line " + std::to_string(i));
  log.SetCapacity(3);
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"line 2", "line 3", "line 4"}));
  for (int i = 5; i < 7; ++i) log.Info("line " + std::to_string(i));
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"line 4", "line 5", "line 6"}));
  log.SetCapacity(10);
  log.Warning("line 7");
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"line 4", "line 5", "line 6", "line 7"}));
  EXPECT_EQ(log.Lines(LogLevel::Warning), std::vector<std::string>{"line 7"});
}

TEST(LogRingTest, DebugJoinsTextsAndIntegersIntoOneLine) {
  World world;
  World::Scope scope(world);
  Debug::Log("bullet.damage:", 10, "/", -5);
  Debug::Log("RpcRespawn isActive:", "True");
  EXPECT_EQ(world.log().Lines(LogLevel::Info),
            (std::vector<std::string>{"bullet.damage:10/-5", "RpcRespawn isActive:True"}));
}

}  // namespace
}  // namespace engine
