/*
 * Drives an Animator and the older Animation component through frames of a private world and
 * checks when clip events reach the other components on the same object. The tests set triggers or
 * play clips, step the world with Frames, then read the state name or the counters filled in by
 * the event handlers. Clip lengths and the 0.125 s frame are exact binary fractions, so a clip
 * ends on a predictable frame, such as the fourth for 0.5 s. The fixture borrows its object and
 * component pointers from the world and does not delete them.
 */
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Counts the animation events that reach it and notes the scene time and what OnUpdate saw that frame.
class EventCounter : public ComponentOf<EventCounter> {
 public:
  // Events find their handler by name, so these strings must match the event names given to the
  // clips below.
  EventCounter() {
    Handle("EndAnimation", &EventCounter::OnEndAnimation);
    Handle("Fire", &EventCounter::OnFire);
  }
  void OnUpdate() override { ++updates; }
  void OnEndAnimation() {
    ++ends;
    endTimes.push_back(world().time().time());
    updatesAtEnd = updates;
  }
  void OnFire() { ++fires; }

  int updates = 0;
  // Starts at -1 so that a missing end event cannot pass for one that arrived before the first
  // OnUpdate.
  int updatesAtEnd = -1;
  int ends = 0;
  int fires = 0;
  std::vector<float> endTimes;
};

class AnimatorTest : public ::testing::Test {
 protected:
  // The scope is built from world_, so world_ must stay declared before scope_; destruction then
  // also closes the scope before the world ends.
  AnimatorTest() : scope_(world_) {
    object_ = world_.CreateGameObject("Button");
    animator_ = object_->AddComponent<Animator>(AnimatorController::TriggeredClips(
        "Button", {AnimationClip::WithEndEvent("Click", 0.5f, "EndAnimation")}));
    counter_ = object_->AddComponent<EventCounter>();
  }
  void Frames(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) world_.Step(dt);
  }

  World world_;
  World::Scope scope_;
  GameObject* object_;
  Animator* animator_;
  EventCounter* counter_;
};

TEST_F(AnimatorTest, TriggerDeliversEndEventOnceAtClipEndAfterThatFramesUpdate) {
  Frames(2);
  animator_->SetTrigger("Click");
  Frames(3);
  EXPECT_EQ(counter_->ends, 0);
  EXPECT_EQ(animator_->currentStateName(), "Click");
  Frames(1);  // the fourth frame after the trigger completes 0.5 s
  ASSERT_EQ(counter_->ends, 1);
  EXPECT_EQ(counter_->updatesAtEnd, counter_->updates) << "animation runs after OnUpdate of the same frame";
  // Two idle frames and four playing ones make 6 x 0.125 = 0.75 s of scene time.
  EXPECT_NEAR(counter_->endTimes[0], 0.75f, 1e-4f);
  Frames(10);
  EXPECT_EQ(counter_->ends, 1);
  EXPECT_EQ(animator_->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, SpeedAndTimeScaleStretchPlayback) {
  animator_->speed = 2.0f;
  animator_->SetTrigger("Click");
  // At speed 2 each frame moves the clip on by 0.25 s, so two frames cover its 0.5 s.
  Frames(2);
  EXPECT_EQ(counter_->ends, 1);

  animator_->speed = 1.0f;
  world_.time().SetTimeScale(0.0f);
  animator_->SetTrigger("Click");
  Frames(8);
  EXPECT_EQ(counter_->ends, 1) << "paused scene time holds a normal animator";
  animator_->updateMode = AnimatorUpdateMode::UnscaledTime;
  // Four unscaled frames give exactly the clip's 0.5 s. The trigger set while time stood still was
  // kept.
  Frames(4);
  EXPECT_EQ(counter_->ends, 2);
}

TEST_F(AnimatorTest, SwitchingOffReturnsToDefaultStateAndInactiveAnimatorsDoNotPlay) {
  animator_->SetTrigger("Click");
  Frames(2);
  object_->SetActive(false);
  Frames(8);
  EXPECT_EQ(counter_->ends, 0);
  object_->SetActive(true);
  EXPECT_EQ(animator_->currentStateName(), "Idle");
  Frames(8);
  EXPECT_EQ(counter_->ends, 0) << "the interrupted click does not finish later";

  animator_->keepStateOnDisable = true;
  animator_->SetTrigger("Click");
  // 0.25 s before the switch and 0.25 s after it add up to the 0.5 s clip, so an end event two
  // frames later shows that the playing position survives along with the state name.
  Frames(2);
  EXPECT_EQ(animator_->currentStateName(), "Click");
  object_->SetActive(false);
  object_->SetActive(true);
  EXPECT_EQ(animator_->currentStateName(), "Click");
  Frames(2);
  EXPECT_EQ(counter_->ends, 1);
}

TEST_F(AnimatorTest, UnknownParameterIsLoggedOnceAndIgnored) {
  animator_->SetTrigger("Nope");
  animator_->SetTrigger("Nope");
  animator_->SetFloat("Speed", 2.0f);
  EXPECT_EQ(world_.log().Count("'Nope' does not exist"), 1u);
  EXPECT_EQ(world_.log().Count("'Speed' does not exist"), 1u);
  Frames(2);
  EXPECT_EQ(animator_->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, CopiesOfATemplatePlayOnTheirOwn) {
  GameObject* copy = Object::Instantiate(object_);
  Animator* copyAnimator = copy->GetComponent<Animator>();
  EventCounter* copyCounter = copy->GetComponent<EventCounter>();
  ASSERT_NE(copyAnimator, nullptr);
  ASSERT_NE(copyCounter, nullptr);
  copyAnimator->SetTrigger("Click");
  Frames(5);
  EXPECT_EQ(copyCounter->ends, 1);
  EXPECT_EQ(counter_->ends, 0);
}

// Presses its own button again from the end event, as a second press during a click would.
class Repeater : public ComponentOf<Repeater> {
 public:
  Repeater() { Handle("EndAnimation", &Repeater::OnEnd); }
  // The first two ends restart the clip and the third switches the object off, all from inside
  // event delivery, so the Animator has to cope with its own state changing while it hands out an
  // event.
  void OnEnd() {
    if (++ends < 3) GetComponent<Animator>()->SetTrigger("Click");
    if (ends == 3) gameObject().SetActive(false);
  }
  int ends = 0;
};

TEST_F(AnimatorTest, HandlersMaySetTriggersAndSwitchTheObjectOff) {
  GameObject* go = world_.CreateGameObject("Again");
  auto* animator = go->AddComponent<Animator>(AnimatorController::TriggeredClips(
      "Again", {AnimationClip::WithEndEvent("Click", 0.25f, "EndAnimation")}));
  auto* repeater = go->AddComponent<Repeater>();
  animator->SetTrigger("Click");
  Frames(20);
  EXPECT_EQ(repeater->ends, 3);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(AnimatorTest, LegacyAnimationPlaysNamedClipsWithEvents) {
  GameObject* go = world_.CreateGameObject("Prop");
  auto* anim = go->AddComponent<Animation>();
  anim->playAutomatically = false;
  // With frames of 0.125 s, "Fire" falls on the first frame and the end at 0.25 s on the second.
  // The four frames after that show that the event does not repeat.
  anim->AddClip(AnimationClip{"Shoot", 0.25f, false, {{0.125f, "Fire"}}});
  auto* counter = go->AddComponent<EventCounter>();
  EXPECT_FALSE(anim->Play("Missing"));
  ASSERT_TRUE(anim->Play("Shoot"));
  EXPECT_TRUE(anim->IsPlaying("Shoot"));
  Frames(1);
  EXPECT_EQ(counter->fires, 1);
  Frames(1);
  EXPECT_FALSE(anim->isPlaying());
  Frames(4);
  EXPECT_EQ(counter->fires, 1);
}

}  // namespace
}  // namespace engine
