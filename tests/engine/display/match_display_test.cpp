// The client's own scenes in a window: a match frame, the lobby's start button, the move stick.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "client/client_job.h"
#include "client/client_options.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/display/display.h"
#include "engine/input/input_state.h"
#include "engine/input/joystick.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "game/lobby/lobby_manager.h"
#include "game/match/player.h"
#include "game/match/player_bot.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"
#include "game/network/ui_main.h"
#include "game/scenes/screen_layout.h"
#include "support/offscreen_display.h"
#include "support/temp_dir.h"

namespace brontel {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::testing::Near;
using engine::testing::PixelAt;

// One device of the real client with its window: the lobby, or (after PlayMatch) a match under way played by
// the autopilot until the frame budget ran out.
class ClientWindow : public ::testing::Test {
 protected:
  // The default budget of 420 frames suits the match tests, while a test that stays in the lobby
  // passes a smaller one. The password limits in the JSON are set low, to one operation and 8 MiB,
  // to keep password work in a test small.
  explicit ClientWindow(int frames = 420) {
    std::string error;
    settings = engine::Settings::FromJsonText(R"({"backend":{"passwordOpsLimit":1,"passwordMemLimitMiB":8}})",
                                              &error);
    engine::WorldConfig config;
    config.name = "window";
    config.seed = 7;
    config.dataDir = dir.path();
    world = std::make_unique<engine::World>(config);
    // The scope is opened before the job and the window are built, so that they and the test body
    // run with this world as the current one.
    scope = std::make_unique<engine::World::Scope>(*world);
    // The hook has to be in place before Start below, or a scene loaded by Start would miss its
    // screen layout and the buttons would not be where the tests look for them. The lambda keeps
    // this fixture's pointer, which holds because the fixture owns the world.
    world->scenes().AddSceneLoaded(
        [this](const engine::Scene&, engine::LoadSceneMode) { ApplyScreenLayout(*world); });
    options.fast = true;
    options.frames = frames;
    job = std::make_unique<app::ClientJob>(*world, *settings, options);
    window = engine::testing::OpenOffscreen();
    job->Start();
  }

  // Draws the world as it stands, without stepping it, and reads the pixels back. Tests also call
  // it just for its side effect: they look up rectangles and targets in window->ui() after a
  // Frame, so that these match what was last drawn. After activating or hiding something, call
  // Step and Frame again before asking for a rectangle.
  engine::display::RgbaImage Frame() {
    window->PumpEvents(*world);
    window->Draw(*world);
    return window->ReadPixels();
  }
  // Steps the world directly and draws nothing, so the picture and the UI rectangles stay those of
  // the last Frame.
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world->Step(app::ClientJob::kFrameSeconds);
  }
  // Call this only once PlayMatch has brought up a match. The checks are EXPECT_ because an
  // ASSERT_ returns without a value, which does not compile in a function that returns a
  // reference.
  Player& LocalTank() {
    GameManager* game = GameManager::instance.get().get();
    EXPECT_NE(game, nullptr);
    EXPECT_NE(game->localPlayer.get(), nullptr);
    return *game->localPlayer;
  }
  // Where a world point shows in the window, in screen points.
  Vector2 OnScreen(const Vector3& p) {
    // The depth in s.z is dropped, so p should lie in front of the camera. The y axis runs upward
    // here: larger values are higher in the window.
    const Vector3 s = engine::Camera::main()->WorldToScreenPoint(p);
    return {s.x, s.y};
  }

  // The order of these members matters. They are destroyed in reverse, so the window and the job
  // go first, then the scope, then the world they all work on, and the data folder goes last.
  engine::testing::TempDir dir;
  std::optional<engine::Settings> settings;
  app::ClientOptions options;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
  std::unique_ptr<app::ClientJob> job;
  std::unique_ptr<engine::display::Display> window;
};

TEST_F(ClientWindow, MatchFrameShowsTheTankInItsTeamColourOnTheFloor) {
  job->PlayMatch(1);
  Player& tank = LocalTank();
  GameManager& game = *GameManager::instance.get();
  // The expected colour is read from the game's own team materials through the tank's view, so the
  // test holds whichever team the local player was given.
  const engine::Color team =
      game.teamMaterials[static_cast<std::size_t>(PlayerExtensions::GetTeam(tank.GetView()))]->color;
  const engine::display::RgbaImage image = Frame();

  // The hull's top, between the turret and the camera, in three directions round that line.
  const Vector3 centre = tank.transform().position();
  // Dropping the height before normalising leaves a unit vector along the ground. The 0.65 below
  // is then a purely horizontal distance, however steeply the camera looks down.
  Vector3 towardCamera = engine::Camera::main()->transform().position() - centre;
  towardCamera.y = 0.0f;
  towardCamera = towardCamera.normalized();
  int teamColoured = 0;
  // Three samples fan out 35 degrees to either side of the line to the camera. Two matches are
  // enough, so one of them may be covered by something else in the scene.
  for (float degrees : {-35.0f, 0.0f, 35.0f}) {
    const Vector3 d = engine::Quaternion::Euler(0, degrees, 0) * towardCamera;
    // The sample lies 0.65 out from the tank's centre and 1.0 above it, then goes through the
    // camera to a pixel position.
    const Vector2 at = OnScreen(centre + d * 0.65f + Vector3(0, 1.0f, 0));
    if (Near(PixelAt(image, at.x, at.y), team, 0.04f)) ++teamColoured;
  }
  EXPECT_GE(teamColoured, 2) << "team " << team;

  // Floor points in the far (upper) part of the view that nothing stands on show the floor's grey.
  const engine::Color floor =
      engine::GameObject::Find("Arena/Floor")->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color;
  // One direction serves all the floor points: the reverse of the camera's view axis. A ray cast
  // this way from a point meets whatever stands between it and the viewer.
  const Vector3 back = -engine::Camera::main()->transform().forward();
  int checked = 0;
  int grey = 0;
  // Nine values of dx and three of dz (5, 7 and 9) give 27 candidate points beyond the tank. The
  // filters below then drop those that cannot be judged.
  for (float dx = -8.0f; dx <= 8.0f; dx += 2.0f) {
    for (float dz = 5.0f; dz <= 9.0f; dz += 2.0f) {
      const Vector3 p(centre.x + dx, 0.0f, centre.z + dz);
      const Vector2 at = OnScreen(p);
      if (at.y < 360 || at.y > 600 || at.x < 320 || at.x > 960) continue;  // clear of the HUD's corners
      // The start is lifted by 0.01 so that the ray does not begin in the floor's own surface. A
      // hit means something covers the point, which says nothing about the floor's colour, so it
      // is not counted.
      if (engine::Physics::Raycast(p + Vector3(0, 0.01f, 0), back, 100.0f)) continue;
      ++checked;
      if (Near(PixelAt(image, at.x, at.y), floor, 0.03f)) ++grey;
    }
  }
  // Without this minimum the next check could pass on nothing: with no points left it would
  // compare 0 with 0.
  ASSERT_GE(checked, 4);
  // Four fifths must match, rounded down by the integer division: of 4 points 3 are enough, of 10
  // points 8.
  EXPECT_GE(grey, checked * 8 / 10) << grey << " of " << checked;
}

TEST_F(ClientWindow, DragOnTheMoveStickDrivesTheTankAsScriptedInputDoes) {
  job->PlayMatch(1);
  engine::InputState& input = engine::InputState::Of(*world);
  // From here on only the test drives the tank. Removing the source stops further polling, and
  // ReleaseAll clears what that source had left pressed.
  input.SetSource(nullptr);
  input.ReleaseAll();
  // The bots now fight the player's tank; without them the two drives meet the same ground.
  for (PlayerBot* bot : engine::Object::FindObjectsOfType<PlayerBot>()) bot->gameObject().SetActive(false);
  // These frames let the tank lose the motion it still has from the match before the first drive
  // is measured.
  Step(20);
  Player& tank = LocalTank();
  // The drive heads for the middle of the arena's x axis, to keep clear of the nearer side: a tank
  // at x = 3 goes left, one at x = -3 goes right.
  const float way = tank.transform().position().x > 0.0f ? -1.0f : 1.0f;

  // The picture is not used. The call refreshes the target list that the loop below searches.
  Frame();
  // This will point into the window's own target list, so it is used before another Frame can
  // change that list.
  const engine::display::UiDrawer::Target* stick = nullptr;
  for (const auto& t : window->ui().targets()) {
    auto* j = dynamic_cast<engine::Joystick*>(t.widget.get());
    // The cast gives null for widgets that are not joysticks, and the channel tells the move stick
    // from other sticks.
    if (j != nullptr && j->channel == "Move") stick = &t;
  }
  ASSERT_NE(stick, nullptr);
  auto* joystick = dynamic_cast<engine::Joystick*>(stick->widget.get());
  const Vector2 press = stick->rect.center();
  window->PointerDown(*world, 1, press);
  // The finger goes two radii out, past the stick's edge, so the direction is clamped to full
  // length. That makes it equal to the scripted (way, 0) further down, and the two drives can be
  // compared.
  window->PointerMove(*world, 1, press + Vector2(way * joystick->radius * 2.0f, 0.0f));
  EXPECT_NEAR(joystick->Direction().x, way, 1e-4f);
  const Vector3 dragStart = tank.transform().position();
  // The pointer is still down during these frames, so the stick stays at full deflection
  // throughout.
  Step(40);
  const Vector3 dragged = tank.transform().position() - dragStart;
  // The pointer id has to be the 1 used for the press, since it names the finger being lifted.
  window->PointerUp(*world, 1, press);
  EXPECT_EQ(joystick->Direction(), Vector2::zero());
  Step(20);

  auto script = std::make_unique<engine::ScriptedInput>();
  // Time 0 makes the step due at the script's first poll, so the second drive covers the same 40
  // frames as the first.
  script->Stick(0.0f, "Move", Vector2(way, 0.0f));
  input.SetSource(std::move(script));
  const Vector3 scriptStart = tank.transform().position();
  Step(40);
  const Vector3 scripted = tank.transform().position() - scriptStart;

  // Both drives must really have moved the tank. The direction and ratio checks below mean little
  // for a distance near zero.
  EXPECT_GT(dragged.magnitude(), 1.0f);
  EXPECT_GT(scripted.magnitude(), 1.0f);
  // A dot product of unit vectors above 0.9 allows about 26 degrees between the two directions.
  EXPECT_GT(Vector3::Dot(dragged.normalized(), scripted.normalized()), 0.9f) << dragged << " " << scripted;
  // The lengths may differ by 35 percent, because the second drive starts where the first one
  // ended and may meet other ground.
  EXPECT_NEAR(dragged.magnitude() / scripted.magnitude(), 1.0f, 0.35f);
}

// The client held in its lobby: its tests never call PlayMatch, so the budget of one frame is only
// a placeholder for the base class.
class LobbyWindow : public ClientWindow {
 protected:
  LobbyWindow() : ClientWindow(1) {}
};

TEST_F(LobbyWindow, ClickOnTheStartButtonStartsAndBesideItDoesNot) {
  Step(3);
  // Past the title overlay, as a signed-in player sees the lobby.
  if (engine::GameObject* title = engine::GameObject::Find("Title")) title->SetActive(false);
  Step(1);
  Frame();
  engine::GameObject* start = engine::GameObject::Find("StartBt");
  UIMain* ui = engine::Object::FindObjectOfType<UIMain>();
  ASSERT_NE(ui, nullptr);
  engine::GameObject* loadPanel = ui->lobbyLoadPanel.get();
  ASSERT_NE(start, nullptr);
  ASSERT_NE(loadPanel, nullptr);
  const engine::display::ScreenRect* rect = window->ui().RectOf(*start);
  ASSERT_NE(rect, nullptr);
  // On a 16:9 screen in landscape the start buttons sit at the bottom right.
  EXPECT_GT(rect->x, 640.0f);
  EXPECT_LT(rect->y, 360.0f);

  // This point is 30 to the left of the button's edge at the same height, so a hit area that is
  // too wide would show up here.
  const Vector2 beside(rect->x - 30.0f, rect->center().y);
  window->PointerDown(*world, 0, beside);
  window->PointerUp(*world, 0, beside);
  Step(2);
  EXPECT_FALSE(loadPanel->activeSelf());

  // Checking the hit target before the click separates two failures: something lying over the
  // button, and a button that does not react.
  const auto* hit = window->ui().Hit(rect->center());
  ASSERT_NE(hit, nullptr);
  ASSERT_NE(hit->widget.get(), nullptr);
  EXPECT_EQ(hit->widget->gameObject().name, "StartBt");
  window->PointerDown(*world, 0, rect->center());
  window->PointerUp(*world, 0, rect->center());
  Step(2);
  EXPECT_TRUE(loadPanel->activeSelf());
}

// Allows half a point on each side, so rounding in the layout does not fail an inner rectangle
// that lies flush with the outer one.
bool Inside(const engine::display::ScreenRect& inner, const engine::display::ScreenRect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
         inner.x + inner.w <= outer.x + outer.w + 0.5f && inner.y + inner.h <= outer.y + outer.h + 0.5f;
}
// The comparisons are strict, so rectangles that only share an edge do not overlap: with a from 0
// to 10 and b starting at 10, 10 < 10 is false.
bool Overlap(const engine::display::ScreenRect& a, const engine::display::ScreenRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The title overlay's guest button is a readable, pressable button inside its dialog and clear of the start
// buttons; the daily bonus shows its fifteen days as a five by three grid inside its panel.
TEST_F(LobbyWindow, TitleOverlayAndDailyGridLandWhereTheLayoutPutsThem) {
  Step(3);
  Frame();
  engine::GameObject* guest = engine::GameObject::Find("GuestLoginBt");
  engine::GameObject* dialog = engine::GameObject::Find("TitleMain");
  ASSERT_NE(guest, nullptr);
  ASSERT_NE(dialog, nullptr);
  const engine::display::ScreenRect* guestRect = window->ui().RectOf(*guest);
  const engine::display::ScreenRect* dialogRect = window->ui().RectOf(*dialog);
  ASSERT_NE(guestRect, nullptr);
  ASSERT_NE(dialogRect, nullptr);
  EXPECT_TRUE(Inside(*guestRect, {0, 0, 1280, 720}));
  EXPECT_TRUE(Inside(*guestRect, *dialogRect));
  EXPECT_GT(guestRect->w, 200.0f);
  EXPECT_GT(guestRect->h, 40.0f);
  for (const char* start : {"StartBt", "StartMultiBt"}) {
    engine::GameObject* button = engine::GameObject::Find(start);
    ASSERT_NE(button, nullptr) << start;
    const engine::display::ScreenRect* rect = window->ui().RectOf(*button);
    ASSERT_NE(rect, nullptr) << start;
    EXPECT_FALSE(Overlap(*guestRect, *rect)) << start;
  }
  const auto* hit = window->ui().Hit(guestRect->center());
  ASSERT_NE(hit, nullptr);
  ASSERT_NE(hit->widget.get(), nullptr);
  EXPECT_EQ(&hit->widget->gameObject(), guest);
  EXPECT_NE(guest->GetComponentInChildren<engine::Text>(), nullptr) << "a guest button without a caption";

  // The dialog's parent is switched off, not just the dialog, so that nothing of the overlay stays
  // over the lobby.
  dialog->transform().parent()->gameObject().SetActive(false);
  LobbyManager* lobby = engine::Object::FindObjectOfType<LobbyManager>();
  ASSERT_NE(lobby, nullptr);
  engine::GameObject* daily = lobby->dailyRewardPanel.get();
  ASSERT_NE(daily, nullptr);
  daily->SetActive(true);
  // The panel was activated by hand, so it needs a step and a new Frame before it has a rectangle.
  Step(1);
  Frame();
  const engine::display::ScreenRect* panelRect = window->ui().RectOf(*daily);
  ASSERT_NE(panelRect, nullptr);
  engine::Transform* content = daily->transform().Find("Content");
  ASSERT_NE(content, nullptr);
  // The rectangles are copied, so the pairwise comparison below does not depend on the window's
  // own storage.
  std::vector<engine::display::ScreenRect> cells;
  for (std::size_t i = 0; i < content->childCount(); ++i) {
    engine::GameObject& cell = content->GetChild(i)->gameObject();
    if (!cell.activeSelf()) continue;
    const engine::display::ScreenRect* rect = window->ui().RectOf(cell);
    ASSERT_NE(rect, nullptr) << i;
    EXPECT_TRUE(Inside(*rect, *panelRect)) << i;
    cells.push_back(*rect);
  }
  ASSERT_EQ(cells.size(), 15u);
  // Left and bottom edges are rounded to whole points, so tiny float differences do not count as
  // extra columns or rows.
  std::set<int> columns;
  std::set<int> rows;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    columns.insert(static_cast<int>(std::lround(cells[i].x)));
    rows.insert(static_cast<int>(std::lround(cells[i].y)));
    for (std::size_t j = i + 1; j < cells.size(); ++j)
      EXPECT_FALSE(Overlap(cells[i], cells[j])) << i << " " << j;
  }
  // Fifteen cells without overlap at five x and three y positions must fill every place of the
  // grid, since 5 times 3 is 15 and two cells in one place would overlap.
  EXPECT_EQ(columns.size(), 5u);
  EXPECT_EQ(rows.size(), 3u);
}

}  // namespace
}  // namespace brontel
