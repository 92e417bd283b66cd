/*
 * Checks how Instance finds a component, remembers it per type and logs when there is none. The
 * log counts accumulate over a test, so each expected number includes the earlier misses.
 */
#include "game/profile/singleton_component.h"

#include <gtest/gtest.h>

#include "game/profile/main.h"
#include "game/profile/ranking_handler.h"
#include "support/profile_world.h"

namespace brontel::testing {
namespace {

using SingletonComponentTest = ProfileTest;

TEST_F(SingletonComponentTest, MissingInstanceIsLoggedAtEveryCallUntilOneExists) {
  EXPECT_EQ(RankingHandler::Instance(), nullptr);
  EXPECT_EQ(RankingHandler::Instance(), nullptr);
  EXPECT_EQ(world->log().Count("brontel::RankingHandler is not found"), 2u);

  engine::GameObject* object = engine::GameObject::Create("Ranking");
  object->AddComponent<DataStoreCoroutine>();
  RankingHandler* handler = object->AddComponent<RankingHandler>();
  EXPECT_EQ(RankingHandler::Instance(), handler);
  // Still the two earlier misses: a successful lookup logs nothing.
  EXPECT_EQ(world->log().Count("is not found"), 2u);
  // Each type has its own cache.
  EXPECT_EQ(Main::Instance(), nullptr);
  EXPECT_EQ(world->log().Count("brontel::Main is not found"), 1u);

  // A destroyed instance counts as absent.
  engine::Object::Destroy(object);
  // Destruction takes effect at the end of a frame, so the step has to come before the next
  // lookup.
  world->Step(0.02f);
  EXPECT_EQ(RankingHandler::Instance(), nullptr);
  EXPECT_EQ(world->log().Count("brontel::RankingHandler is not found"), 3u);
}

TEST_F(SingletonComponentTest, KeepsAnsweringTheFirstFoundWhileItLives) {
  engine::GameObject* a = engine::GameObject::Create("MainA");
  Main* first = a->AddComponent<Main>();
  EXPECT_EQ(Main::Instance(), first);
  engine::GameObject::Create("MainB")->AddComponent<Main>();
  // The second Main does not displace the first, which is still alive.
  EXPECT_EQ(Main::Instance(), first);
}

}  // namespace
}  // namespace brontel::testing
