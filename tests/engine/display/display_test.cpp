/*
 * Runs the display layer against an offscreen window and judges it by the pixels read back, the
 * clicks counted and the voices playing. The fixture loads an empty scene, adds a camera and a
 * canvas, and opens the window; a test then adds widgets and calls Frame(), which steps the world,
 * pumps events, draws and returns the picture. Pointer and text input goes straight to the window,
 * while keys are pushed onto SDL's queue and take effect at the next PumpEvents. The tests that
 * open their own window or audio output build their own world.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/display/display.h"
#include "engine/display/png_file.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_layout.h"
#include "support/offscreen_display.h"
#include "support/temp_dir.h"

namespace engine::display {
namespace {

using engine::testing::Near;
using engine::testing::PixelAt;

// The clear colour is also the measure of emptiness: a pixel close to it counts as not drawn on.
const Color kBackground{0.1f, 0.2f, 0.3f, 1.0f};

// One world with a camera (clearing to kBackground) and a screen canvas; widgets are added per test.
class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() : scope_(world) {
    world.scenes().Register("Test", 0, [] {});
    world.scenes().Load("Test");
    // The load takes effect at the end of this step. Objects created before it would go with the
    // scene being replaced, so the camera and canvas come after.
    world.Step(0.02f);
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->AddComponent<Camera>()->backgroundColor = kBackground;
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    window = engine::testing::OpenOffscreen();
  }

  template <class T>
  T* Widget(const std::string& name, Vector2 bottomLeft, Vector2 size) {
    GameObject* go = GameObject::Create(name, &canvas->transform());
    // With zero vectors around them, position and size are plain window pixels counted from the
    // bottom left, so tests can sample at the numbers they passed in.
    go->AddComponent<RectLayout>()->Place(Vector2::zero(), bottomLeft, size, Vector2::zero());
    return go->AddComponent<T>();
  }
  // The order matters: events queued by a test are handled after the step and before the drawing,
  // so the picture returned already shows their effect.
  RgbaImage Frame() {
    world.Step(0.02f);
    window->PumpEvents(world);
    window->Draw(world);
    return window->ReadPixels();
  }
  // Counts the pixels in the rectangle that differ from the background by more than the tolerance.
  // The right and top edges are excluded, so adjoining rectangles share no pixel.
  int Inked(const RgbaImage& image, const ScreenRect& r) {
    int n = 0;
    for (float y = r.y; y < r.y + r.h; y += 1.0f)
      for (float x = r.x; x < r.x + r.w; x += 1.0f)
        n += Near(PixelAt(image, x, y), kBackground, 0.05f) ? 0 : 1;
    return n;
  }

  // Members are destroyed in reverse order: the scope ends first, then the window closes, and the
  // world goes last.
  World world;
  GameObject* canvas = nullptr;
  std::unique_ptr<Display> window;

 private:
  World::Scope scope_;
};

TEST_F(DisplayTest, FilledBarIsDrawnToItsFillAmount) {
  auto* bar = Widget<Image>("HealthBar", {100, 100}, {400, 40});
  bar->color = Color::red();
  bar->type = Image::Type::Filled;
  for (float fill : {0.25f, 0.7f}) {
    bar->SetFillAmount(fill);
    const RgbaImage image = Frame();
    // For the bar from x = 100 to 500 the edge lies at 200 for a fill of 0.25 and at 380 for 0.7.
    // Sampling 6 pixels to either side keeps clear of a blended edge.
    const float edge = 100.0f + 400.0f * fill;
    EXPECT_TRUE(Near(PixelAt(image, edge - 6, 120), Color::red())) << fill;
    EXPECT_TRUE(Near(PixelAt(image, edge + 6, 120), kBackground)) << fill;
  }
  bar->SetFillAmount(0.0f);
  // Sampled just 4 pixels inside the left end, so even a thin remainder of the bar would show.
  EXPECT_TRUE(Near(PixelAt(Frame(), 104, 120), kBackground));
}

TEST_F(DisplayTest, KoreanAndEnglishTextsAreDrawnInTheirRectangles) {
  auto* korean = Widget<Text>("Korean", {100, 400}, {400, 60});
  korean->text = "탱크 배틀";
  korean->fontSize = 36;
  auto* english = Widget<Text>("English", {100, 200}, {400, 60});
  english->text = "Tank Battle";
  english->fontSize = 36;
  const RgbaImage image = Frame();
  EXPECT_GT(Inked(image, {100, 400, 400, 60}), 200);
  EXPECT_GT(Inked(image, {100, 200, 400, 60}), 200);
  // A region right of both texts, spanning their heights, must stay empty; this catches text that
  // runs out of its rectangle.
  EXPECT_EQ(Inked(image, {600, 200, 400, 260}), 0);
  korean->text = "";
  EXPECT_EQ(Inked(Frame(), {100, 400, 400, 60}), 0);
}

// A long text in a rectangle with room for several lines (a legal page) is broken into lines that stay
// inside it; one line too tall for a second keeps to one line.
TEST_F(DisplayTest, LongTextWrapsInsideATallRectangleAndNotInAFlatOne) {
  const std::string words =
      "Brontel tanks roll across the arena while the players aim and fire at each other";
  auto* page = Widget<Text>("Page", {100, 200}, {300, 300});
  page->text = words;
  page->fontSize = 24;
  page->alignment = Text::Anchor::UpperLeft;
  RgbaImage image = Frame();
  EXPECT_GT(Inked(image, {100, 460, 300, 40}), 100);  // the first line, at the top
  EXPECT_GT(Inked(image, {100, 400, 300, 50}), 100);  // the lines below it
  EXPECT_EQ(Inked(image, {400, 200, 400, 300}), 0);   // nothing right of the rectangle
  // The page now reaches from y = 200 to 236, which has no room for a second line at font size 24.
  page->gameObject().GetComponent<RectLayout>()->sizeDelta = Vector2(300, 36);
  image = Frame();
  EXPECT_GT(Inked(image, {400, 200, 400, 36}), 100);  // one line runs on past the rectangle
}

TEST_F(DisplayTest, PressOnAButtonRunsItsHandlerAndBesideItNothing) {
  auto* image = Widget<Image>("Button", {200, 200}, {160, 80});
  image->color = Color::green();
  auto* button = image->gameObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frame();
  // The button covers x 200 to 360 and y 200 to 280, so x = 150 misses it on the left and (280,
  // 240) hits its middle.
  window->PointerDown(world, 0, {150, 240});
  window->PointerUp(world, 0, {150, 240});
  EXPECT_EQ(clicks, 0);
  window->PointerDown(world, 0, {280, 240});
  window->PointerUp(world, 0, {280, 240});
  EXPECT_EQ(clicks, 1);
  // Let go away from the button: no click, as on a phone.
  window->PointerDown(world, 0, {280, 240});
  window->PointerUp(world, 0, {600, 240});
  EXPECT_EQ(clicks, 1);
}

TEST_F(DisplayTest, ScreenshotIsWrittenAsPngAndReadsBackAtTheWindowSize) {
  Widget<Image>("Block", {0, 0}, {64, 32})->color = Color::blue();
  const RgbaImage drawn = Frame();
  engine::testing::TempDir dir;
  std::string error;
  ASSERT_TRUE(window->SaveScreenshot(dir.path() / "shot.png", error)) << error;
  RgbaImage read;
  ASSERT_TRUE(ReadPng(dir.path() / "shot.png", read, error)) << error;
  EXPECT_EQ(read.width, 1280);
  EXPECT_EQ(read.height, 720);
  // PNG is lossless, so the pixels must match exactly and not just nearly.
  EXPECT_EQ(read.pixels, drawn.pixels);
  EXPECT_TRUE(Near(PixelAt(read, 10, 10), Color::blue()));
  EXPECT_FALSE(ReadPng(dir.path() / "missing.png", read, error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
}

TEST_F(DisplayTest, TinyAndMinimisedWindowsDrawWithoutFaultAndComeBack) {
  GameObject* cube = GameObject::Create("Cube");
  // Placed straight ahead of the camera, so it covers the middle of the picture, while the label
  // stays in the bottom left corner.
  cube->transform().SetPosition({0, 0, 5});
  cube->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>("M", Color::red()));
  Widget<Text>("Label", {10, 10}, {300, 40})->text = "hello";
  window->SetWindowSize(1, 1);
  RgbaImage tiny = Frame();
  EXPECT_LE(tiny.width, 1);
  // The picture may come out empty, but the size reported to the game stays at least one pixel, so
  // code dividing by the width does not meet a zero.
  EXPECT_GE(world.device().screenWidth(), 1);
  window->Minimize();
  // Drawn while minimised; the picture is ignored, as getting through the frame is the whole
  // check.
  Frame();
  window->Restore();
  window->SetWindowSize(640, 360);
  const RgbaImage back = Frame();
  ASSERT_EQ(back.width, 640);
  // The cube's face towards the camera, shaded a little darker than its material's red.
  const Color centre = PixelAt(back, 320, 180);
  EXPECT_GT(centre.r, 0.5f);
  EXPECT_LT(centre.g + centre.b, 0.1f);
}

TEST(DisplayOpen, MissingFontNamesTheFileAndThePackage) {
  DisplayConfig config;
  config.offscreen = true;
  config.audio = false;
  config.fontFile = "/nonexistent/fonts/Missing.ttf";
  std::string error;
  // A font that cannot be read makes Open fail as a whole: it returns null and puts the reason in
  // error, and no window comes back without text.
  EXPECT_EQ(Display::Open(config, error), nullptr);
  EXPECT_NE(error.find("/nonexistent/fonts/Missing.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find("fonts-nanum"), std::string::npos) << error;
}

TEST_F(DisplayTest, SpriteWithoutAResourceIsDrawnAsItsPlaceholder) {
  // Registers the sprite by its path alone, with no picture behind it.
  Sprite* sprite = world.resources().AddSprite("ui/weapon_enable3");
  auto* picture = Widget<Image>("Picture", {400, 300}, {120, 120});
  picture->sprite = sprite;
  const RgbaImage image = Frame();
  const Color centre = PixelAt(image, 410, 310);
  EXPECT_FALSE(Near(centre, kBackground));
  // The placeholder's colour comes from the last part of the path, without "ui/", so the same name
  // gives the same colour here and in the painter.
  EXPECT_TRUE(Near(centre, Painter::NameColor("weapon_enable3"), 0.05f));
}

}  // namespace
}  // namespace engine::display

namespace engine::display {
namespace {

TEST_F(DisplayTest, InputFieldTakesTypedTextIncludingKoreanAndEndsOnReturn) {
  auto* field = Widget<InputField>("Name", {300, 300}, {300, 50});
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });
  Frame();
  // A press and release inside the field gives it the focus, which the typed text then goes to.
  window->PointerDown(world, 0, {400, 320});
  window->PointerUp(world, 0, {400, 320});
  EXPECT_EQ(window->ui().focus(), field);
  window->TypeText(world, "Kim ");
  window->TypeText(world, "민수");  // what the input method commits
  EXPECT_EQ(field->text(), "Kim 민수");
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
  // SDL copies the event into its queue, so the same struct can be changed and pushed again for
  // the next key.
  SDL_PushEvent(&key);
  key.key.keysym.scancode = SDL_SCANCODE_RETURN;
  SDL_PushEvent(&key);
  // Handles both keys in the order pushed: backspace first shortens the text, then return ends the
  // edit, so the listener gets the shortened text.
  Frame();
  EXPECT_EQ(field->text(), "Kim 민");  // one code point off, not one byte
  EXPECT_EQ(ended, std::vector<std::string>{"Kim 민"});
  EXPECT_EQ(window->ui().focus(), nullptr);
}

TEST(DisplayKeys, NumberKeyPressesItsButtonAndEscapeReachesAClosedPanelsButton) {
  World world;
  World::Scope scope(world);
  world.scenes().Register("Test", 0, [] {});
  world.scenes().Load("Test");
  world.Step(0.02f);
  GameObject::Create("Canvas")->AddComponent<Canvas>();
  GameObject* weapon = GameObject::Create("WeaponNormal", &GameObject::Find("Canvas")->transform());
  weapon->AddComponent<Image>();
  int weaponClicks = 0;
  weapon->AddComponent<Button>()->onClick.AddListener([&] { ++weaponClicks; });
  GameObject* panel = GameObject::Create("SettingsPanel", &GameObject::Find("Canvas")->transform());
  GameObject* leave = GameObject::Create("LeaveButton", &panel->transform());
  int leaves = 0;
  leave->AddComponent<Button>()->onClick.AddListener([&] { ++leaves; });
  // The panel's button is now inactive through its parent, yet its key must still reach it.
  panel->SetActive(false);

  DisplayConfig config;
  config.offscreen = true;
  config.audio = false;
  // Buttons are bound by the name of their object. The 2 key is left unbound on purpose for the
  // key query at the end.
  config.keyButtons = {{KeyCode::Alpha1, "WeaponNormal"}, {KeyCode::Escape, "LeaveButton"}};
  std::string error;
  auto window = Display::Open(config, error);
  ASSERT_NE(window, nullptr) << error;
  window->Draw(world);
  for (SDL_Scancode code : {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_ESCAPE}) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = code;
    SDL_PushEvent(&key);
  }
  window->PumpEvents(world);
  EXPECT_EQ(weaponClicks, 1);
  EXPECT_EQ(leaves, 1);
  world.Step(0.02f);
  // No key-up was pushed, so the key still counts as held after the step.
  EXPECT_TRUE(Input::GetKey(KeyCode::Alpha2));  // every key also reaches the engine's key queries
}

TEST(DisplayAudio, PlaysAreHeardMusicFollowsItsSwitchAndLoopsEndWithTheirSource) {
  // SDL's dummy driver lets the output open on machines without sound hardware; it has to be
  // chosen before open().
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  World world;
  World::Scope scope(world);
  world.scenes().Register("Test", 0, [] {});
  world.scenes().Load("Test");
  world.Step(0.02f);
  auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  AudioOut out;
  ASSERT_TRUE(out.open());
  bool music = false;
  // The flag is captured by reference, so changing music later takes effect without setting the
  // gate again.
  out.SetGate([&](bool isMusic) { return !isMusic || music; });
  std::vector<AudioSource*> sources{source};

  source->PlayOneShot(AudioClip::Make("Shot", 0.3f));
  out.Update(world, sources);
  EXPECT_EQ(out.voicesPlaying(), 1);

  source->clip = AudioClip::Make("Rain", 5.0f);
  source->loop = true;
  source->Play();
  out.Update(world, sources);
  // The one voice is the shot from before. The gate lets it through as a plain sound, while the
  // looping clip counts as music.
  EXPECT_EQ(out.voicesPlaying(), 1);  // music is off: the loop stays silent
  source->Stop();
  music = true;
  source->Play();
  out.Update(world, sources);
  // The shot and the rain loop together. The shot lasts 0.3 s, so these checks count on running
  // well within that time.
  EXPECT_EQ(out.voicesPlaying(), 2);
  source->Stop();
  out.Update(world, sources);
  EXPECT_EQ(out.voicesPlaying(), 1);  // the loop ended with its source; the shot fades on its own
  source->mute = true;
  source->PlayOneShot(AudioClip::Make("Hit", 0.2f));
  out.Update(world, sources);
  // An upper bound, because the first shot may have ended by now; the muted hit must not add a
  // voice.
  EXPECT_LE(out.voicesPlaying(), 1);
}

}  // namespace
}  // namespace engine::display
