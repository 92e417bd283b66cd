// The run-time misuse check and the status / result types every layer returns.
#include <gtest/gtest.h>

#include "engine/core/check.h"
#include "engine/core/result.h"
#include "support/recorder.h"

namespace engine {
namespace {

int Halve(int n) {
  BRONTEL_CHECK_OR_RETURN(n % 2 == 0, -1, "Halve takes an even number");
  return n / 2;
}

TEST(CheckTest, MisuseStopsADebugBuildAndReturnsTheGivenValueWithALineInTheWorldsLog) {
  World world;
  World::Scope scope(world);
  EXPECT_EQ(Halve(8), 4);
  int got = 0;
  EXPECT_DEBUG_DEATH(got = Halve(7), "Halve takes an even number");
#ifdef NDEBUG
  EXPECT_EQ(got, -1);
  EXPECT_TRUE(world.log().Contains("check failed: Halve takes an even number"));
#else
  EXPECT_EQ(got, 0);  // the call ran in the child that died
#endif
}

TEST(CheckTest, AStepInsideAStepIsRefusedAndTheOuterFrameCarriesOn) {
  std::vector<std::string> journal;
  World world;
  World::Scope scope(world);
  auto* recorder = GameObject::Create("a")->AddComponent<testing::Recorder>(&journal, "a");
  int inner = 0;
  recorder->onUpdate = [&](testing::Recorder&) {
    ++inner;
    world.Step(0.01f);
  };
  EXPECT_DEBUG_DEATH(world.Step(0.01f), "World::Step is not reentrant");
#ifdef NDEBUG
  EXPECT_EQ(inner, 1);  // the inner step returned at once instead of running the hooks again
  EXPECT_TRUE(world.log().Contains("World::Step is not reentrant"));
  world.Step(0.01f);  // and the world still steps afterwards
  EXPECT_EQ(inner, 2);
#endif
}

Status Refuse(bool fail) {
  if (fail) return Status::Fail("io", "the disk is full");
  return Status::Ok();
}

TEST(ResultTest, StatusAndResultCarryTheCodeAndMessageOfAFailure) {
  EXPECT_TRUE(Refuse(false).ok());
  const Status failed = Refuse(true);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.code(), "io");
  EXPECT_EQ(failed.message(), "the disk is full");

  Result<int> value = 3;
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value.value(), 3);
  EXPECT_TRUE(value.status().ok());
  Result<int> error = Error{"E404001", "not found"};
  ASSERT_FALSE(error);
  EXPECT_EQ(error.error().code, "E404001");
  EXPECT_EQ(error.status().message(), "not found");
}

}  // namespace
}  // namespace engine
