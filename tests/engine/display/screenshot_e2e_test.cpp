// The real `brontel --screenshot` on a fresh data folder, with no display: a PNG of the window comes out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "e2e/client_process.h"
#include "engine/display/png_file.h"
#include "support/temp_dir.h"

namespace {

TEST(ScreenshotE2e, FreshDataFolderGivesAPngOfTheWindow) {
  engine::testing::TempDir dir;
  const auto png = dir.path() / "shot.png";
  // No display of any kind: the offscreen driver is the client's own choice for a screenshot.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  e2e::ChildProcess client({BRONTEL_CLIENT_PATH, "--data", (dir.path() / "device").string(), "--quiet",
                            "--screenshot", png.string(), "--frames", "700"});
  const std::vector<std::string> lines = client.ReadAll();
  ASSERT_EQ(client.Wait(), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\"screenshot\""), std::string::npos) << lines.back();

  engine::display::RgbaImage image;
  std::string error;
  ASSERT_TRUE(engine::display::ReadPng(png, image, error)) << error;
  EXPECT_EQ(image.width, 1280);
  EXPECT_EQ(image.height, 720);
  // A match frame, not a cleared window: the floor, the tanks and the HUD give many colours.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < image.height; y += 8) {
    for (int x = 0; x < image.width; x += 8) {
      const std::uint8_t* p = image.At(x, y);
      colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
    }
  }
  EXPECT_GT(colours.size(), 10u);
}

TEST(ScreenshotE2e, NoDisplayWithoutScreenshotPlaysHeadlessAndSaysSo) {
  engine::testing::TempDir dir;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  e2e::ChildProcess client({BRONTEL_CLIENT_PATH, "--data", (dir.path() / "device").string(), "--quiet",
                            "--fast", "--window", "--frames", "120"});
  const std::vector<std::string> lines = client.ReadAll();
  // The headless run's frame budget ran out: its usual timeout summary, no crash.
  EXPECT_EQ(client.Wait(), 3);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\"result\":\"timeout\""), std::string::npos) << lines.back();
}

}  // namespace
