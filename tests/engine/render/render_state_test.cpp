/*
 * Checks the state kept by cameras, materials, line renderers and particle systems. Each test gets
 * a fresh world from the fixture, which also makes it the current one, because calls such as
 * Camera::main() take no world. Objects are built through that world, and Frames() moves its time
 * on in equal steps.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

class RenderStateTest : public ::testing::Test {
 protected:
  RenderStateTest() : scope_(world_) {}
  void Frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) world_.Step(dt);
  }

  World world_;
  // Declared after world_ so that it is built after it and destroyed before it; swapping the two
  // would give the scope a world that does not exist yet.
  World::Scope scope_;
};

TEST_F(RenderStateTest, MainCameraIsTheEnabledTaggedOneAndProjectsForTheDeviceScreen) {
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject* intro = world_.CreateGameObject("IntroCamera");
  // This camera is enabled but untagged, so it must not be picked as the main one.
  intro->AddComponent<Camera>();
  GameObject* match = world_.CreateGameObject("MainCamera");
  match->SetTag("MainCamera");
  Camera* cam = match->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  cam->SetEnabled(true);

  world_.device().SetScreenSize({800, 600});
  match->transform().SetPosition({0, 10, -10});
  match->transform().SetEulerAngles({45, 0, 0});
  EXPECT_EQ(cam->pixelWidth(), 800);
  // The screen's centre lies on the camera's forward axis, where depth equals the distance from
  // the camera.
  const Vector3 center = cam->ScreenToWorldPoint({400, 300, 6.2f});
  EXPECT_NEAR(Vector3::Distance(center, match->transform().position()), 6.2f, 1e-3f);
  const Vector3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint({0.16f * 800, 0.336f * 600, 8.5f}));
  EXPECT_NEAR(back.x, 128.0f, 1e-2f);
  EXPECT_NEAR(back.y, 201.6f, 1e-2f);
  EXPECT_NEAR(back.z, 8.5f, 1e-3f);
}

TEST_F(RenderStateTest, MaterialOfARendererIsItsOwnCopy) {
  auto shared = std::make_shared<Material>("Tank", Color::white());
  GameObject* a = world_.CreateGameObject("A");
  auto* ra = a->AddComponent<MeshRenderer>(shared);
  // c is copied before the tint, so it must stay white; b, copied afterwards, starts out red.
  GameObject* c = Object::Instantiate(a);
  ra->material()->color = Color::red();
  EXPECT_EQ(shared->color, Color::white());
  EXPECT_EQ(c->GetComponent<MeshRenderer>()->material()->color, Color::white());
  // A copy made after the tint starts from it, then goes its own way.
  GameObject* b = Object::Instantiate(a);
  auto* rb = b->GetComponent<MeshRenderer>();
  EXPECT_EQ(rb->material()->color, Color::red());
  ra->material()->color = Color::blue();
  EXPECT_EQ(rb->material()->color, Color::red());
  ra->material()->SetTextureOffset("_MainTex", {0.5f, 0});
  EXPECT_EQ(ra->material()->mainTextureOffset, Vector2(0.5f, 0));
  auto icon = Texture::Make("grade3");
  ra->material()->SetTexture("_MainTex", icon);
  EXPECT_EQ(ra->material()->mainTexture, icon);

  auto* line = a->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(5, {1, 1, 1});
  EXPECT_TRUE(world_.log().Contains("beyond the count"));
}

TEST_F(RenderStateTest, ParticleSystemPlaysOnActivationForDurationAndLifetime) {
  GameObject* fx = world_.CreateGameObject("FXExplosion");
  // Inactive before the component is added, so that SetActive(true) is what starts it.
  fx->SetActive(false);
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->main.loop = false;
  ps->main.duration = 1.0f;
  ps->main.startLifetime = 0.5f;
  auto* child = world_.CreateGameObject("Sparks", &fx->transform())->AddComponent<ParticleSystem>();
  child->main.playOnAwake = false;
  EXPECT_FALSE(ps->isPlaying());
  fx->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  const std::uint32_t firstSeed = ps->randomSeed;
  // Four frames of 0.25 reach the duration of 1.0, which ends emission. Particles born last live
  // another 0.5, which is the two frames after that.
  Frames(4);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "its last particles still live";
  Frames(2);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_TRUE(child->isPlaying()) << "children play along";
  EXPECT_NE(ps->randomSeed, firstSeed);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  // Stop() ends playing at once, but particles already out keep the system alive until their 0.5
  // has passed.
  Frames(2);
  EXPECT_FALSE(ps->IsAlive());
  ps->useAutoRandomSeed = false;
  ps->randomSeed = 42;
  ps->Play(false);
  EXPECT_EQ(ps->randomSeed, 42u);
  // Activation, Play() and Play(false) make three.
  EXPECT_EQ(ps->playCount(), 3);
}

}  // namespace
}  // namespace engine
