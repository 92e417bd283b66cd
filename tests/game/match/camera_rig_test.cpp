/*
 * Checks the match camera: a top-down rig that hangs itself under a pivot, zooms by field of view,
 * follows the tank's turret, looks for obstructions and shakes, and an orbit camera that hands
 * over to it. The fixture builds camera and tank and runs one frame, which creates the pivot; Bind
 * then does the tank's part and must come after that frame. Most tests set the rig's fields
 * directly, advance a number of frames and read the fields back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/match/camera_parent.h"
#include "game/match/orbit_camera.h"
#include "game/match/screen_shake.h"
#include "game/match/top_down_camera.h"
#include "support/scene_world.h"

namespace brontel {
namespace {

using engine::GameObject;
using engine::Vector3;

// Counts the plays of the tank's "Init" animation (its clip sends "InitPlayed").
class InitCounter : public engine::ComponentOf<InitCounter> {
 public:
  int plays = 0;
  // The name must equal the event in the fixture's clip, or plays would stay at zero.
  InitCounter() { Handle("InitPlayed", &InitCounter::Played); }
  void Played() { ++plays; }
};

class CameraRigTest : public testing::SceneWorld {
 protected:
  CameraRigTest() {
    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    cameraObject->transform().SetPosition(Vector3(0, 20, -20));
    camera = cameraObject->AddComponent<engine::Camera>();
    rig = cameraObject->AddComponent<TopDownCamera>();
    rig->height = 12;
    rig->depth = 10;
    rig->yTargetOffset = 1;
    rig->panningEnabled = false;

    GameObject* tank = GameObject::Create("Tank");
    tank->transform().SetPosition(Vector3(5, 0, 5));
    turret = &GameObject::Create("Turret", &tank->transform())->transform();
    // The clip lasts 0.2 s and sends its event at 0.1 s, so a play is counted shortly after the
    // trigger and not in the same frame.
    auto controller = engine::AnimatorController::TriggeredClips(
        "Tank", {engine::AnimationClip{"Init", 0.2f, false, {{0.1f, "InitPlayed"}}}});
    animator = tank->AddComponent<engine::Animator>(controller);
    counter = tank->AddComponent<InitCounter>();
    Step();  // the rig's first frame makes the pivot
  }

  // What the tank does when it binds itself to the camera.
  void Bind() {
    rig->initZoom();
    rig->target = turret;
    rig->animator = animator;
    // The controller belongs to the pivot, which exists thanks to the frame run in the
    // constructor.
    rig->controller->Init(turret);
    rig->zoomFlag = false;
    rig->_cnt = 0;
    rig->bRestore = false;
    // Setting this flag starts the zoom-out sequence; the rig clears it when the sequence is over,
    // and the tests read it as "still running".
    rig->_action = true;
  }
  void Scroll(float y) {
    engine::Input::state().AddScroll(engine::Vector2(0, y));
    // Input is queued first and consumed by the frame, so one call is one wheel step.
    Step();
  }

  engine::Camera* camera = nullptr;
  TopDownCamera* rig = nullptr;
  engine::Transform* turret = nullptr;
  engine::Animator* animator = nullptr;
  InitCounter* counter = nullptr;
};

TEST_F(CameraRigTest, FirstFrameHangsTheCameraUnderANewPivot) {
  ASSERT_TRUE(rig->controller);
  EXPECT_EQ(rig->transform().parent(), &rig->controller->transform());
  // The first late frame stores the middle zoom and heads for the widest.
  EXPECT_FLOAT_EQ(rig->orgZomm, 6.5f);
  EXPECT_FLOAT_EQ(rig->targetZoom, 10.0f);
  EXPECT_FLOAT_EQ(rig->zoomIncrement, 0.7f);
  EXPECT_EQ(rig->transform().localPosition(), Vector3(0, 12, -10));
}

TEST_F(CameraRigTest, BindingZoomsOutForOneSecondFiresInitOnceAndReturns) {
  Bind();
  // The tank stands at (5, 0, 5), and yTargetOffset lifts the pivot by 1.
  EXPECT_EQ(rig->controller->transform().position(), Vector3(5, 1, 5));
  EXPECT_NE(rig->controller->GetComponent<ScreenShake>(), nullptr);
  float previous = camera->fieldOfView;
  // Forty-five frames are still inside the sequence, the ten after the loop carry it past its end.
  for (int frame = 0; frame < 45; ++frame) {
    Step();
    ASSERT_TRUE(rig->_action) << frame;
    EXPECT_FLOAT_EQ(rig->targetZoom, 12.0f);
    EXPECT_LT(camera->fieldOfView, previous);  // heading down from 60 towards 12
    previous = camera->fieldOfView;
    if (frame == 25) rig->_action = true;  // a revival meanwhile changes nothing
  }
  Step(10);
  EXPECT_FALSE(rig->_action);
  EXPECT_FLOAT_EQ(rig->orgZomm, 6.5f);
  EXPECT_FLOAT_EQ(rig->targetZoom, 6.5f);
  // The field of view eases towards its target, so it gets a long run and a tolerance. The same
  // run shows that setting the flag again at frame 25 did not play Init twice.
  Step(600);
  EXPECT_EQ(counter->plays, 1);
  EXPECT_NEAR(camera->fieldOfView, 6.5f, 0.05f);

  // A revival runs the sequence again and comes back to the stored zoom.
  rig->_action = true;
  Step(3);
  EXPECT_FLOAT_EQ(rig->targetZoom, 12.0f);
  Step(60);
  EXPECT_FALSE(rig->_action);
  EXPECT_FLOAT_EQ(rig->targetZoom, 6.5f);
  Step(20);
  EXPECT_EQ(counter->plays, 2);
}

TEST_F(CameraRigTest, WheelStepsByOneTenthOfTheRangeAndMayOvershootABoundOnce) {
  rig->zoomFlag = true;
  rig->initZoom();
  Scroll(1);
  EXPECT_NEAR(rig->targetZoom, 5.8f, 1e-4f);
  // From 5.8 four more steps reach 3.0. Rounding decides whether that still counts as above the
  // bound; if so, one further step lands on 2.3, and then the wheel has no effect.
  for (int i = 0; i < 10; ++i) Scroll(1);
  EXPECT_GT(rig->targetZoom, 3.0f - 0.7f - 1e-4f);
  EXPECT_LE(rig->targetZoom, 3.0f + 1e-4f);
  // Upwards it takes 10 steps from 3.0 or 11 from 2.3, so 20 are enough to come to rest between 10
  // and 10.7.
  for (int i = 0; i < 20; ++i) Scroll(-1);
  EXPECT_GE(rig->targetZoom, 10.0f - 1e-4f);
  EXPECT_LT(rig->targetZoom, 10.7f + 1e-4f);
}

TEST_F(CameraRigTest, HidingTheRespawnLayersAndShowingThemAgainRestoresTheMask) {
  camera->cullingMask = 0b1111;
  rig->respawnMask = 0b0100;
  rig->HideMask(true);
  // Clearing bit 2 of 1111 leaves 1011, and the other layers must stay as they were.
  EXPECT_EQ(camera->cullingMask, 0b1011);
  rig->HideMask(false);
  EXPECT_EQ(camera->cullingMask, 0b1111);
}

TEST_F(CameraRigTest, PivotFollowsOnlyWhileTrackingAndOnlyThenLooksForObstructions) {
  Bind();
  GameObject* wall = GameObject::Create("Wall");
  wall->AddComponent<engine::BoxCollider>()->size = Vector3(40, 40, 1);
  Step(60);
  const Vector3 pivot = rig->controller->transform().position();
  // Halfway between camera and pivot, so the line of sight has to cross the wall.
  wall->transform().SetPosition((rig->transform().position() + pivot) * 0.5f);
  Step();
  ASSERT_EQ(rig->hitObjects.size(), 1u);
  EXPECT_EQ(rig->hitObjects[0].get(), wall);

  rig->controller->trackPlayer = false;
  // Emptied by hand, so that an empty list after 30 frames means no search ran, not that it found
  // nothing.
  rig->hitObjects.clear();
  turret->parent()->SetPosition(Vector3(-20, 0, -20));
  Step(30);
  EXPECT_EQ(rig->controller->transform().position(), pivot);
  EXPECT_TRUE(rig->hitObjects.empty());

  rig->controller->trackPlayer = true;
  Step(5);
  EXPECT_NEAR((rig->controller->transform().position() - Vector3(-20, 1, -20)).magnitude(), 0.0f, 0.01f);
}

TEST_F(CameraRigTest, ShakeLastsFiftyFramesWhateverTheFrameRate) {
  Bind();
  Step();
  ScreenShake* shake = rig->controller->GetComponent<ScreenShake>();
  ASSERT_NE(shake, nullptr);
  for (float dt : {0.02f, 0.05f}) {
    SCOPED_TRACE(dt);
    rig->ShakeScreen();
    for (int i = 0; i < 49; ++i) world.Step(dt);
    // Forty-nine frames must still shake and the fiftieth must end it exactly: 1 s of game time at
    // 0.02, but 2.5 s at 0.05.
    EXPECT_GT(shake->shakeIntensity, 0.0f);
    world.Step(dt);
    EXPECT_EQ(shake->shakeIntensity, 0.0f);
  }
}

TEST_F(CameraRigTest, OrbitCameraHandsBackOnceAndKeepsOrbitingWhenShownAgain) {
  GameObject* orbitObject = GameObject::Create("OrbitCamera");
  orbitObject->transform().SetPosition(Vector3(0, 5, -10));
  OrbitCamera* orbit = orbitObject->AddComponent<OrbitCamera>();
  orbit->target = turret;
  orbit->parentCamera = rig;
  // The hand-over falls between frame 74 and frame 76, so the checks on both sides of it pin the
  // length of the orbit.
  Step(74);
  EXPECT_TRUE(orbitObject->activeSelf());
  Step(2);
  EXPECT_FALSE(orbitObject->activeSelf());
  EXPECT_TRUE(rig->bRestore);
  EXPECT_EQ(LogCount("orbit end:"), 1u);
  EXPECT_EQ(LogCount("parentCamera start:"), 1u);

  // Showing it again must not start a second hand-over: 200 frames are well over twice the first
  // orbit, and the log still holds one end.
  orbitObject->SetActive(true);
  Step(200);
  EXPECT_TRUE(orbitObject->activeSelf());
  EXPECT_EQ(LogCount("orbit end:"), 1u);
}

}  // namespace
}  // namespace brontel
