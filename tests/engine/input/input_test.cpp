/*
 * Checks how raw input becomes what game code reads. The tests put keys, buttons, scrolling and
 * stick values into the world's InputState, directly or through an InputSource, then step the
 * world and read the result through the static Input queries or a joystick. Changes made between
 * frames show up in the next Step, so the order of setting, stepping and checking matters. The
 * fixture's frame equals its physics step, which lets the expected counts and times be worked out
 * exactly.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/input/scripted_input.h"

namespace engine {
namespace {

// Records what the key queries said in each frame's physics step and update.
class KeyWatcher : public ComponentOf<KeyWatcher> {
 public:
  // Counts frames in which the query was true. The counters are never reset, so the tests compare
  // running totals.
  void OnPhysicsStep() override { stepDown += Input::GetKeyDown(KeyCode::P) ? 1 : 0; }
  void OnUpdate() override {
    updateDown += Input::GetKeyDown(KeyCode::P) ? 1 : 0;
    held += Input::GetKey(KeyCode::P) ? 1 : 0;
  }
  int stepDown = 0;
  int updateDown = 0;
  int held = 0;
};

// Pushes the move stick to the right from its third poll on.
class ScriptedSource : public InputSource {
 public:
  void Poll(InputState& input, float) override {
    ++polls;
    // The length of 2 is beyond the unit circle on purpose, so that the clamping in the joystick
    // can be seen.
    if (polls >= 3) input.SetStick("Move", {2, 0});
  }
  int polls = 0;
};

class InputTest : public ::testing::Test {
 protected:
  // One physics step per frame, exactly.
  InputTest() : scope_(world_), input_(InputState::Of(world_)) { world_.time().SetFixedDeltaTime(0.125f); }
  // The step has to equal the fixed delta time set in the constructor. With another length a frame
  // could hold no physics step or several, and stepDown would no longer match updateDown.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.Step(0.125f);
  }

  // world_ must stay first: members are initialised in this order, and both the scope and the
  // input reference are made from it.
  World world_;
  World::Scope scope_;
  InputState& input_;
};

TEST_F(InputTest, KeyWentDownInExactlyOneFrameSeenAlikeByStepAndUpdate) {
  auto* watcher = world_.CreateGameObject("Rig")->AddComponent<KeyWatcher>();
  Frames(2);
  input_.SetKey(KeyCode::P, true);
  // The first of the three frames sees the key go down and all three see it held, which gives 1
  // and 3.
  Frames(3);
  EXPECT_EQ(watcher->updateDown, 1);
  EXPECT_EQ(watcher->stepDown, 1);
  EXPECT_EQ(watcher->held, 3);
  input_.SetKey(KeyCode::P, false);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));
  // The first of the next two frames brings one more press and one more held frame, raising the
  // totals to 2 and 4. The second adds nothing.
  input_.TapKey(KeyCode::P);
  Frames(2);
  EXPECT_EQ(watcher->updateDown, 2);
  EXPECT_EQ(watcher->held, 4) << "a tap holds for one frame";
}

TEST_F(InputTest, NothingIsHeldOnAPhoneAndNamedInputsFollowTheirDrivers) {
  Frames(1);
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Anything"), 0.0f);

  input_.AddScroll({0, 1});
  input_.SetMouseButton(0, true);
  input_.SetKey(KeyCode::A, true);
  input_.SetMousePosition({100, 50, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 1.0f);
  EXPECT_TRUE(Input::GetButtonDown("Fire1")) << "the left mouse button";
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // A button index that nobody pressed reads as not held.
  EXPECT_FALSE(Input::GetMouseButton(7));
  // The A key alone drives the axis to its negative end.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  // This axis is movement since the last frame, not position: from x = 0 to x = 100 gives 100.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 100.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0.0f) << "scrolling lasts one frame";
  EXPECT_FALSE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetButton("Fire1"));
  // A is still held here, so the result of 0.25 shows that a value set by hand wins over the key's
  // -1.
  input_.SetAxis("Horizontal", 0.25f);
  Frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.25f);
  // Releasing everything still counts as a release: the next frame reports the button as gone up.
  input_.ReleaseAll();
  Frames(1);
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
}

TEST_F(InputTest, JoystickFollowsTheSourceOfItsChannelClampedToTheUnitCircle) {
  // The raw pointer is kept only to read the poll count. The input state owns the source after the
  // next line.
  auto* source = new ScriptedSource;
  input_.SetSource(std::unique_ptr<InputSource>(source));
  auto* fixed = world_.CreateGameObject("MoveFixed")->AddComponent<FixedJoystick>();
  auto* floating = world_.CreateGameObject("MoveFloating")->AddComponent<FloatingJoystick>();
  auto* fire = world_.CreateGameObject("Fire")->AddComponent<FixedJoystick>();
  fixed->channel = floating->channel = "Move";
  fire->channel = "Fire";
  Frames(2);
  EXPECT_EQ(fixed->Direction(), Vector2::zero());
  // This is the third poll, the first to set the stick. Both joysticks on the channel turn (2, 0)
  // into (1, 0), and the one on another channel stays at zero.
  Frames(1);
  EXPECT_EQ(source->polls, 3) << "polled once a frame";
  EXPECT_EQ(fixed->Direction(), Vector2(1, 0));
  EXPECT_EQ(floating->Direction(), Vector2(1, 0));
  EXPECT_EQ(fire->Direction(), Vector2::zero());
  fixed->gameObject().SetActive(false);
  EXPECT_EQ(fixed->Direction(), Vector2::zero()) << "a hidden stick reads zero";
}

TEST_F(InputTest, PointerOnTheStickGivesDirectionWithDeadZone) {
  auto* fixed = world_.CreateGameObject("Fixed")->AddComponent<FixedJoystick>();
  fixed->screenCenter = {200, 200};
  fixed->radius = 100;
  fixed->deadZone = 0.2f;
  // 50 right of the centre over a radius of 100 is 0.5. The dead zone only cuts off small values
  // and does not rescale the rest.
  fixed->PointerDown({250, 200});
  EXPECT_EQ(fixed->Direction(), Vector2(0.5f, 0));
  // An offset of 10 over 100 is 0.1, below the dead zone of 0.2.
  fixed->Drag({200, 210});
  EXPECT_EQ(fixed->Direction(), Vector2::zero()) << "inside the dead zone";
  // 600 below the centre would be -6, which is clamped to -1.
  fixed->Drag({200, -400});
  EXPECT_EQ(fixed->Direction(), Vector2(0, -1));
  fixed->PointerUp();
  EXPECT_EQ(fixed->Direction(), Vector2::zero());

  auto* floating = world_.CreateGameObject("Floating")->AddComponent<FloatingJoystick>();
  EXPECT_FALSE(floating->backgroundVisible());
  // The press itself becomes the centre, so the direction is zero until the finger moves.
  floating->PointerDown({900, 300});
  EXPECT_TRUE(floating->backgroundVisible());
  EXPECT_EQ(floating->Direction(), Vector2::zero()) << "it appears under the finger";
  floating->Drag({900, 350});
  EXPECT_EQ(floating->Direction(), Vector2(0, 0.5f));
  // The axis limit applies when the direction is read: the earlier drag stays in place, but its
  // vertical part now counts as zero.
  floating->axisOptions = Joystick::AxisOptions::Horizontal;
  EXPECT_EQ(floating->Direction(), Vector2::zero());
}

TEST_F(InputTest, ScriptedInputRunsEachStepOnceAtItsTime) {
  auto script = std::make_unique<ScriptedInput>();
  ScriptedInput* s = script.get();
  // The steps are added out of time order, with 0.5 before 0.25, and still have to run by time.
  s->TapKey(0.5f, KeyCode::P).Stick(0.25f, "Fire", {0, 1}).Stick(0.75f, "Fire", {0, 0});
  input_.SetSource(std::move(script));
  // The clock starts at the first poll, so these two frames poll at 0 and 0.125 s, before any step
  // is due.
  Frames(2);
  EXPECT_EQ(input_.Stick("Fire"), Vector2::zero());
  Frames(1);  // 0.25 s after the first poll
  EXPECT_EQ(input_.Stick("Fire"), Vector2(0, 1));
  // The polls at 0.375 and 0.5 s: the second one taps the key, which is up again at 0.625 s.
  Frames(2);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
  Frames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::P));
  EXPECT_EQ(input_.Stick("Fire"), Vector2(0, 1));
  EXPECT_FALSE(s->finished());
  // The seventh poll, at 0.75 s, runs the last step. Only then is the script finished.
  Frames(1);
  EXPECT_EQ(input_.Stick("Fire"), Vector2::zero());
  EXPECT_TRUE(s->finished());
}

}  // namespace
}  // namespace engine
