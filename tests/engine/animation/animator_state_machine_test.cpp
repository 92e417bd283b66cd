#include "engine/animation/animator_state_machine.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Events = std::vector<std::string>;

// Idle -> "Click" on its trigger, back to Idle at the end of the clip: the animated button's controller.
std::shared_ptr<AnimatorController> ButtonController(float length = 0.5f) {
  return AnimatorController::TriggeredClips("Button",
                                            {AnimationClip::WithEndEvent("Click", length, "EndAnimation")});
}

Events Play(AnimatorStateMachine& m, float dt, int frames) {
  Events all;
  for (int i = 0; i < frames; ++i) m.Advance(dt, all);
  return all;
}

TEST(AnimatorStateMachine, TriggerPlaysClipAndFiresEndEventOnceAtItsTime) {
  AnimatorStateMachine m(ButtonController(0.5f));
  EXPECT_EQ(m.currentStateName(), "Idle");
  EXPECT_TRUE(Play(m, 0.125f, 8).empty()) << "nothing plays before the trigger";

  ASSERT_EQ(m.SetTrigger("Click"), AnimatorStateMachine::SetResult::Ok);
  Events events;
  m.Advance(0.125f, events);  // the transition is taken at the next step, which also plays 0.125 s
  EXPECT_EQ(m.currentStateName(), "Click");
  EXPECT_FALSE(m.GetBool("Click")) << "the trigger is consumed";
  m.Advance(0.125f, events);
  m.Advance(0.125f, events);
  EXPECT_TRUE(events.empty()) << "0.375 s of 0.5 s";
  m.Advance(0.125f, events);
  EXPECT_EQ(events, Events{"EndAnimation"});
  EXPECT_EQ(m.currentStateName(), "Idle");
  EXPECT_TRUE(Play(m, 0.125f, 16).empty()) << "the event fires once";
}

TEST(AnimatorStateMachine, PlaybackSpeedScalesEventTime) {
  struct Row {
    float speed;
    int framesUntilEvent;  // frames of 0.125 s after the trigger
  };
  for (Row row : {Row{1.0f, 8}, Row{2.0f, 4}, Row{0.5f, 16}}) {
    AnimatorStateMachine m(ButtonController(1.0f));
    m.SetTrigger("Click");
    int frame = 0;
    Events events;
    while (events.empty() && frame < 100) {
      m.Advance(0.125f * row.speed, events);
      ++frame;
    }
    EXPECT_EQ(frame, row.framesUntilEvent) << "speed " << row.speed;
  }
}

TEST(AnimatorStateMachine, ChainedStatesCarryLeftoverTimeAndEventsFireInOrder) {
  // The intro: "Start" plays the background (event at its end), then the slide with its own end event.
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Wait", AnimationClip{"Wait", 0.0f, true, {}});
  c->AddState("Background", AnimationClip{"Background", 0.5f, false, {{0.5f, "EndBackground"}}});
  c->AddState("Slide", AnimationClip{"Slide", 0.25f, false, {{0.0f, "SlideStart"}, {0.25f, "EndAnimation"}}});
  c->AddTriggerTransition("Wait", "Background", "Start");
  c->AddExitTransition("Background", "Slide");
  AnimatorStateMachine m(c);
  m.SetTrigger("Start");
  Events events;
  m.Advance(1.0f, events);  // one long frame runs through both clips
  EXPECT_EQ(events, (Events{"EndBackground", "SlideStart", "EndAnimation"}));
  EXPECT_EQ(m.currentStateName(), "Slide");
  EXPECT_FLOAT_EQ(m.normalizedTime(), 1.0f);
  m.Advance(1.0f, events);
  EXPECT_EQ(events.size(), 3u) << "a finished clip without exit stays and fires nothing more";
}

TEST(AnimatorStateMachine, LoopingClipFiresEveryPass) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Run", AnimationClip{"Run", 0.5f, true, {{0.25f, "Step"}}});
  AnimatorStateMachine m(c);
  EXPECT_EQ(Play(m, 0.125f, 12).size(), 3u);  // 1.5 s: three passes
  EXPECT_FLOAT_EQ(m.normalizedTime(), 3.0f);
}

TEST(AnimatorStateMachine, ConditionsOnFloatsAndBoolsAndAnyState) {
  auto c = std::make_shared<AnimatorController>();
  c->AddFloat("Speed").AddBool("Dead");
  c->AddState("Idle", AnimationClip{"Idle", 1.0f, true, {}});
  c->AddState("Move", AnimationClip{"Move", 1.0f, true, {}});
  c->AddState("Dead", AnimationClip{"Dead", 1.0f, false, {}});
  c->AddTransition({"Idle", "Move", {{AnimatorConditionMode::Greater, "Speed", 0.1f}}});
  c->AddTransition({"Move", "Idle", {{AnimatorConditionMode::Less, "Speed", 0.1f}}});
  c->AddTransition({"", "Dead", {{AnimatorConditionMode::If, "Dead", 0.0f}}, false, false});
  AnimatorStateMachine m(c);
  Events events;
  m.SetFloat("Speed", 1.0f);
  m.Advance(0.1f, events);
  EXPECT_EQ(m.currentStateName(), "Move");
  m.SetFloat("Speed", 0.0f);
  m.Advance(0.1f, events);
  EXPECT_EQ(m.currentStateName(), "Idle");
  m.SetBool("Dead", true);
  m.Advance(0.1f, events);
  m.Advance(0.1f, events);
  EXPECT_EQ(m.currentStateName(), "Dead");
  EXPECT_GT(m.currentStateTime(), 0.15f) << "no re-entry into itself from any state";
}

TEST(AnimatorStateMachine, UnknownAndMistypedParametersAreReported) {
  AnimatorStateMachine m(ButtonController());
  EXPECT_EQ(m.SetTrigger("Nope"), AnimatorStateMachine::SetResult::Missing);
  EXPECT_EQ(m.SetFloat("Click", 1.0f), AnimatorStateMachine::SetResult::WrongType);
  AnimatorStateMachine empty;
  Events events;
  empty.Advance(1.0f, events);
  EXPECT_EQ(empty.currentStateName(), "");
}

TEST(AnimatorController, ProblemsNameTheFaultsOfABuilder) {
  EXPECT_TRUE(ButtonController()->Problems().empty());
  AnimatorController c;
  c.AddFloat("Speed").AddTrigger("Go");
  c.AddState("A", AnimationClip{"A", 1.0f, false, {{2.0f, "Late"}}});
  c.AddTransition({"A", "B", {{AnimatorConditionMode::If, "Go", 0.0f}}});
  c.AddTransition({"A", "A", {{AnimatorConditionMode::If, "Speed", 0.0f}}});
  c.AddTransition({"", "A", {{AnimatorConditionMode::Greater, "Missing", 1.0f}}});
  c.AddTransition({"A", "A", {}});
  const std::vector<std::string> p = c.Problems();
  ASSERT_EQ(p.size(), 5u);
  EXPECT_NE(p[0].find("outside clip 'A'"), std::string::npos);
  EXPECT_NE(p[1].find("no state 'B'"), std::string::npos);
  EXPECT_NE(p[2].find("wrong kind on 'Speed'"), std::string::npos);
  EXPECT_NE(p[3].find("no parameter 'Missing'"), std::string::npos);
  EXPECT_NE(p[4].find("neither exit time nor conditions"), std::string::npos);
}

TEST(AnimatorStateMachine, ResetReturnsToDefaults) {
  AnimatorStateMachine m(ButtonController());
  m.SetTrigger("Click");
  Events events;
  m.Advance(0.1f, events);
  m.Reset();
  EXPECT_EQ(m.currentStateName(), "Idle");
  m.Advance(1.0f, events);
  EXPECT_TRUE(events.empty()) << "the pending trigger went with the reset";
}

}  // namespace
}  // namespace engine
