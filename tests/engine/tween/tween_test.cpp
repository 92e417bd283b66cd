/*
 * Drives tweens by stepping a world by hand and reading the transform, the completion count and
 * the handle between steps. A step is 0.125 s, an exact binary fraction, so steps add up to
 * durations such as 0.25, 0.5 or 1 s without rounding and frame counts follow from them. Setting
 * the time scale to 0 tells real time and scene time apart.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/menu_animation.h"

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : scope_(world_) { coin_ = world_.CreateGameObject("Coin"); }
  void Frames(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) world_.Step(dt);
  }

  // Declared before scope_, which is built from it; members are set up in this order and torn down
  // in reverse.
  World world_;
  World::Scope scope_;
  GameObject* coin_;
};

TEST_F(TweenTest, MoveFollowsItsEasingAndLandsExactlyOnTheEndOnce) {
  struct Row {
    Ease ease;
    float atHalf;
  };
  for (Row r : {Row{Ease::Linear, 5.0f}, Row{Ease::InQuad, 2.5f}, Row{Ease::OutQuad, 7.5f}}) {
    // The coin still stands at x = 10 from the row before, so each row needs its own start.
    coin_->transform().SetPosition({0, 0, 0});
    int completions = 0;
    Tween::MoveTo(*coin_, {10, 0, 0}, 1.0f, r.ease).OnComplete([&] { ++completions; });
    // Four steps make 0.5 s of a 1 s move: InQuad gives 0.5 * 0.5 = 0.25 of 10, so x = 2.5.
    Frames(4);
    EXPECT_NEAR(coin_->transform().position().x, r.atHalf, 1e-4f);
    Frames(4);
    EXPECT_EQ(coin_->transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(completions, 1);
    Frames(4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tween::runningCount(), 0);
  }
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
  // The coin flies on real time while it shrinks on scene time.
  world_.time().SetTimeScale(0.0f);
  coin_->transform().SetLocalScale({1, 1, 1});
  Tween::MoveTo(*coin_, {0, 8, 0}, 0.5f, Ease::OutQuad, TweenTime::Real);
  TweenHandle shrink = Tween::ScaleTo(*coin_, Vector3::zero(), 0.5f, Ease::InSine);
  // Four steps are 0.5 s of real time but 0 s of scene time, so the move ends while the shrink has
  // yet to begin.
  Frames(4);
  EXPECT_EQ(coin_->transform().position(), Vector3(0, 8, 0));
  EXPECT_EQ(coin_->transform().localScale(), Vector3::one());
  EXPECT_TRUE(shrink.running());
  world_.time().SetTimeScale(1.0f);
  Frames(4);
  EXPECT_EQ(coin_->transform().localScale(), Vector3::zero());
  EXPECT_FALSE(shrink.running());
}

TEST_F(TweenTest, CancelDestroyAndInactiveTargets) {
  int completions = 0;
  TweenHandle h = Tween::MoveTo(*coin_, {4, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
  // One step is 0.125 of 0.5 s, a quarter of the way from 0 to 4, so x = 1.
  Frames(1);
  h.Cancel();
  Frames(8);
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(coin_->transform().position().x, 1.0f, 1e-4f) << "stays where the cancel left it";

  coin_->SetActive(false);
  Tween::MoveTo(*coin_, {0, 0, 0}, 0.25f).OnComplete([&] { ++completions; });
  Frames(8);
  EXPECT_EQ(completions, 0) << "waits while switched off";
  coin_->SetActive(true);
  Frames(2);
  EXPECT_EQ(completions, 1);

  Tween::ScaleTo(*coin_, Vector3::zero(), 1.0f).OnComplete([&] { ++completions; });
  Object::Destroy(coin_);
  Frames(16);
  EXPECT_EQ(completions, 1) << "a destroyed object's tween ends silently";
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
  Tween::MoveTo(*coin_, {1, 0, 0}, 0.25f).OnComplete([this] { Tween::MoveTo(*coin_, {1, 1, 0}, 0.25f); });
  // Two steps for each 0.25 s move leave none to spare: the second must start within the
  // completion of the first.
  Frames(4);
  EXPECT_EQ(coin_->transform().position(), Vector3(1, 1, 0));
}

TEST_F(TweenTest, MenuAnimationShowsAndHidesOnRealTime) {
  GameObject* panel = world_.CreateGameObject("Ranking");
  panel->SetActive(false);
  auto* menu = world_.CreateGameObject("RankingAnim")->AddComponent<MenuAnimation>();
  menu->panel = panel;
  world_.time().SetTimeScale(0.0f);
  menu->Show();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(menu->isShown());
  Frames(1);
  EXPECT_TRUE(menu->isAnimating());
  Frames(2);
  EXPECT_EQ(panel->transform().localScale(), Vector3::one());
  menu->Hide();
  Frames(2);
  EXPECT_EQ(panel->transform().localScale(), Vector3::zero());
  EXPECT_TRUE(panel->activeSelf()) << "hidden through the animation, the panel stays on";
  menu->deactivateOnHide = true;
  menu->Show();
  // No step runs between Show and Hide, so this hide takes over a show that has barely begun and
  // must still switch the panel off.
  menu->Hide();
  Frames(2);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace engine
