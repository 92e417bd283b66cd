/*
 * Runs a window for the world through SDL: feeds its events to the input state and the widgets,
 * and draws the world with a software renderer. Open starts SDL, SDL_ttf, the window and the
 * renderer in that order, and the destructor takes them down again. Each frame goes through
 * PumpEvents, Draw and Present. The mouse is pointer 0 and fingers are numbered from 1; a pointer
 * remembers the widget it was pressed on until it is let go. The focused text field, held by ui_,
 * decides whether keys edit text or reach the game.
 */
#include "engine/display/display.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/input/joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine::display {

namespace {

// Scancodes name key positions, not letters, so the mapping ignores the keyboard layout. The three
// runs count on both enums listing their keys in unbroken order: D is A plus 3 in each. SDL puts 0
// after 9, hence its own case. Unlisted keys become None.
KeyCode KeyOf(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

// Drops the last UTF-8 code point.
void EraseLastCodePoint(std::string& s) {
  // Bytes of the form 10xxxxxx continue a character, so they are popped until its first byte has
  // gone too: for é, stored as C3 A9, both bytes go. An empty string stays empty.
  while (!s.empty()) {
    const bool continuation = (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80;
    s.pop_back();
    if (!continuation) break;
  }
}

}  // namespace

// On failure returns null with error filled in and undoes what was started. The font is looked for
// first, while there is nothing to undo.
std::unique_ptr<Display> Display::Open(const DisplayConfig& config, std::string& error) {
  if (config.offscreen) {
    // Set before SDL starts, which is when it picks its drivers; the 1 overrides values already in
    // the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  std::filesystem::path font = config.fontFile;
  if (font.empty()) {
    const auto candidates = DefaultFontFiles();
    font = candidates.front();
    for (const auto& f : candidates) {
      std::error_code ec;
      if (std::filesystem::exists(f, ec)) {
        font = f;
        break;
      }
    }
  }
  std::error_code ec;
  if (!std::filesystem::exists(font, ec)) {
    error = "the font file " + font.string() + " is missing; install the Debian package " + kFontPackages;
    return nullptr;
  }
  // The software renderer's pixels go to the window as they are, never through an OpenGL texture (which on
  // a machine without a GPU is a second software rasteriser).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  const int w = std::max(1, config.width);
  const int h = std::max(1, config.height);
  SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        w, h, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer =
      window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer == nullptr) {
    // The message is fetched before the cleanup calls, which may replace SDL's last error.
    error = std::string("cannot open a window: ") + SDL_GetError();
    if (window != nullptr) SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  // From here on the Display owns window and renderer, so when the font check fails its destructor
  // closes them.
  std::unique_ptr<Display> display(new Display(config, window, renderer, font));
  if (!display->painter_->CheckFont(error)) return nullptr;
  return display;
}

Display::Display(const DisplayConfig& config, SDL_Window* window, SDL_Renderer* renderer,
                 std::filesystem::path font)
    : config_(config),
      window_(window),
      renderer_(renderer),
      painter_(std::make_unique<Painter>(renderer, std::move(font))),
      scene_(*painter_),
      ui_(*painter_) {
  if (config.audio) {
    audio_ = std::make_unique<AudioOut>();
    if (!audio_->open()) audio_.reset();
  }
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  fingers_.reserve(kPointers);
  SDL_StopTextInput();
}

Display::~Display() {
  // The painter goes while its renderer and SDL_ttf still exist; the renderer goes before its
  // window.
  audio_.reset();
  painter_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  TTF_Quit();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Display::Resized(World& world) {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  width_ = std::max(0, w);
  height_ = std::max(0, h);
  // The device never reports an empty screen: cameras and layouts divide by its size.
  world.device().SetScreenSize(
      Vector2(static_cast<float>(std::max(1, width_)), static_cast<float>(std::max(1, height_))));
}

bool Display::PumpEvents(World& world) {
  World::Scope scope(world);
  // Catches a world that has not been told the size yet, as no resize event comes for it. The same
  // lower limit of 1 is applied here, or an empty window would look changed on each call.
  if (world.device().screenWidth() != std::max(1, width_) ||
      world.device().screenHeight() != std::max(1, height_))
    Resized(world);
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) open = false;
    HandleEvent(world, event);
  }
  UpdateSticks(world);
  return open;
}

void Display::HandleEvent(World& world, const SDL_Event& e) {
  InputState& input = InputState::Of(world);
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
        minimized_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
        minimized_ = false;
        Resized(world);
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 e.window.event == SDL_WINDOWEVENT_RESIZED) {
        Resized(world);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as finger events
      mouse_ = ToPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      input.SetMousePosition(Vector3(mouse_.x, mouse_.y, 0.0f));
      if (pointers_[0].down) PointerMove(world, 0, mouse_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      input.SetMouseButton(button, down);
      mouse_ = ToPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      input.SetMousePosition(Vector3(mouse_.x, mouse_.y, 0.0f));
      if (button == 1) rightHeld_ = down;
      if (button == 0) {
        if (down) {
          PointerDown(world, 0, mouse_);
        } else {
          PointerUp(world, 0, mouse_);
        }
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      input.AddScroll(Vector2(e.wheel.preciseX, e.wheel.preciseY));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto it = std::find(fingers_.begin(), fingers_.end(), e.tfinger.fingerId);
      if (it == fingers_.end()) {
        // Pointer 0 belongs to the mouse, so only kPointers - 1 fingers are followed; a finger
        // beyond that is ignored, its moves and its release included.
        if (e.type != SDL_FINGERDOWN || fingers_.size() + 1 >= kPointers) break;
        fingers_.push_back(e.tfinger.fingerId);
        it = fingers_.end() - 1;
      }
      const int pointer = 1 + static_cast<int>(it - fingers_.begin());
      const Vector2 p =
          ToPoint(e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_));
      if (e.type == SDL_FINGERDOWN) {
        PointerDown(world, pointer, p);
      } else if (e.type == SDL_FINGERMOTION) {
        PointerMove(world, pointer, p);
      } else {
        PointerUp(world, pointer, p);
        // Later fingers keep their pointer numbers until they lift.
        *it = 0;
        while (!fingers_.empty() && fingers_.back() == 0) fingers_.pop_back();
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(world, e.key, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      TypeText(world, e.text.text);
      break;
    case SDL_TEXTEDITING:
      ui_.SetComposition(e.edit.text);
      break;
    default:
      break;
  }
}

// While a field has focus the keys edit it or end the editing and do not reach InputState; the
// characters themselves come through TypeText.
void Display::HandleKey(World& world, const SDL_KeyboardEvent& key, bool down) {
  const KeyCode code = KeyOf(key.keysym.scancode);
  if (InputField* field = ui_.focus()) {
    // Typing goes to the field, not to the game.
    if (!down) return;
    if (code == KeyCode::Backspace) {
      std::string text = field->text();
      EraseLastCodePoint(text);
      field->SetText(std::move(text));
    } else if (code == KeyCode::Return || code == KeyCode::Escape || code == KeyCode::Tab) {
      EndEditing(world);
    }
    return;
  }
  if (code == KeyCode::None) return;
  InputState::Of(world).SetKey(code, down);
  // A held key repeats its down event; the bound buttons answer only the first.
  if (!down || key.repeat != 0) return;
  for (const auto& [bound, name] : config_.keyButtons) {
    if (bound == code) PressNamedButton(world, name);
  }
}

// The widgets in the drawer's target list come first; if none matches, the whole world is searched
// for an interactable button of that name, whose onClick runs directly rather than through Click.
void Display::PressNamedButton(World& world, const std::string& name) {
  for (const UiDrawer::Target& t : ui_.targets()) {
    auto* button = dynamic_cast<Button*>(t.widget.get());
    if (button != nullptr && button->gameObject().name == name) {
      button->Click();
      return;
    }
  }
  // A shortcut also reaches a button whose panel is closed (the leave button of the match's settings).
  Button* found = nullptr;
  world.ForEachObject([&found, &name](GameObject& go) {
    if (go.name != name) return true;
    if (auto* b = go.GetComponent<Button>(); b != nullptr && b->interactable) found = b;
    return found == nullptr;
  });
  if (found != nullptr) found->onClick.Invoke();
}

void Display::UpdateSticks(World& world) {
  if (ui_.focus() != nullptr) return;
  InputState& input = InputState::Of(world);
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  // Opposite keys cancel out: with D and A both held the axis is 0.
  auto axis = [keys](SDL_Scancode plus1, SDL_Scancode plus2, SDL_Scancode minus1, SDL_Scancode minus2) {
    return static_cast<float>((keys[plus1] || keys[plus2]) ? 1 : 0) -
           static_cast<float>((keys[minus1] || keys[minus2]) ? 1 : 0);
  };
  // A stick the keys moved is let go once they are.
  auto drive = [&input](const std::string& channel, Vector2 direction, bool& byKeys) {
    // Normalized, so W with D gives about (0.71, 0.71) and a diagonal is no stronger than one key.
    // byKeys makes the reset happen once, so idle keys do not keep overwriting a stick that is
    // moved by other means.
    if (direction.sqrMagnitude() > 0.0f) {
      input.SetStick(channel, direction.normalized());
      byKeys = true;
    } else if (byKeys) {
      input.SetStick(channel, Vector2::zero());
      byKeys = false;
    }
  };
  drive(config_.moveChannel,
        Vector2(axis(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT, SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
                axis(SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_S, SDL_SCANCODE_DOWN)),
        moveByKeys_);
  Vector2 fire(axis(SDL_SCANCODE_L, SDL_SCANCODE_L, SDL_SCANCODE_J, SDL_SCANCODE_J),
               axis(SDL_SCANCODE_I, SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_K));
  // Only the direction counts, as drive normalizes it: in an 800 by 600 window a mouse at (600,
  // 300) aims along (1, 0), however far it is from the middle.
  if (rightHeld_) {
    // The camera keeps the player's tank near the middle: the mouse aims from there.
    fire = mouse_ - Vector2(static_cast<float>(width_) * 0.5f, static_cast<float>(height_) * 0.5f);
  }
  drive(config_.fireChannel, fire, fireByKeys_);
}

void Display::EndEditing(World& world) {
  World::Scope scope(world);
  // Typing so far went through SetText; Type gets the finished text once, here, before the focus
  // is dropped.
  if (InputField* field = ui_.focus()) field->Type(field->text());
  ui_.SetFocus(nullptr);
  ui_.SetComposition({});
  SDL_StopTextInput();
}

void Display::TypeText(World& world, const char* utf8) {
  World::Scope scope(world);
  // Committed text takes the place of the composition, which is cleared even without a focused
  // field; the text itself is then dropped.
  ui_.SetComposition({});
  if (InputField* field = ui_.focus()) field->SetText(field->text() + utf8);
}

void Display::PointerDown(World& world, int pointer, Vector2 point) {
  if (pointer < 0 || pointer >= kPointers) return;
  World::Scope scope(world);
  Pointer& p = pointers_[static_cast<std::size_t>(pointer)];
  p = Pointer{};
  p.down = true;
  const UiDrawer::Target* target = ui_.Hit(point);
  Component* widget = target != nullptr ? target->widget.get() : nullptr;
  // Comes before the null test, so a press on empty space ends editing too.
  if (ui_.focus() != nullptr && widget != ui_.focus()) EndEditing(world);
  if (widget == nullptr) return;
  p.widget = widget;
  p.joystick = target->joystick;
  if (auto* stick = dynamic_cast<Joystick*>(widget)) {
    stick->PointerDown(point);
  } else if (auto* slider = dynamic_cast<Slider*>(widget)) {
    // With the rect at x 100 and 200 wide, a press at 150 gives t 0.25, which on a range of 0 to
    // 10 is 2.5. A rect without width gives the minimum.
    const float t = target->rect.w > 0.0f ? (point.x - target->rect.x) / target->rect.w : 0.0f;
    slider->DragTo(slider->minValue() +
                   std::clamp(t, 0.0f, 1.0f) * (slider->maxValue() - slider->minValue()));
  } else if (auto* field = dynamic_cast<InputField*>(widget)) {
    ui_.SetFocus(field);
    SDL_StartTextInput();
    const ScreenRect& r = target->rect;
    // SDL counts y from the top, the rect from the bottom: in a window 600 high, a rect at y 100
    // and 40 high starts at 460.
    SDL_Rect area{static_cast<int>(r.x), height_ - static_cast<int>(r.y + r.h), static_cast<int>(r.w),
                  static_cast<int>(r.h)};
    SDL_SetTextInputRect(&area);
  }
}

void Display::PointerMove(World& world, int pointer, Vector2 point) {
  if (pointer < 0 || pointer >= kPointers) return;
  World::Scope scope(world);
  Pointer& p = pointers_[static_cast<std::size_t>(pointer)];
  if (!p.down) return;
  if (auto* stick = dynamic_cast<Joystick*>(p.widget.get())) {
    stick->Drag(point);
  } else if (auto* slider = dynamic_cast<Slider*>(p.widget.get())) {
    // The rect is asked for again on each move, since the layout may have shifted since the press.
    // The slider keeps following when the pointer leaves it, held to its ends by the clamp.
    if (const ScreenRect* r = ui_.RectOf(slider->gameObject()); r != nullptr && r->w > 0.0f) {
      const float t = std::clamp((point.x - r->x) / r->w, 0.0f, 1.0f);
      slider->DragTo(slider->minValue() + t * (slider->maxValue() - slider->minValue()));
    }
  }
}

void Display::PointerUp(World& world, int pointer, Vector2 point) {
  if (pointer < 0 || pointer >= kPointers) return;
  World::Scope scope(world);
  Pointer& p = pointers_[static_cast<std::size_t>(pointer)];
  if (!p.down) return;
  Component* widget = p.widget.get();
  // Cleared before the widget is told, so code run by the click finds this pointer already up.
  p = Pointer{};
  if (widget == nullptr) return;
  if (auto* stick = dynamic_cast<Joystick*>(widget)) {
    stick->PointerUp();
    return;
  }
  // A press counts where it is let go over the widget it started on, as on a phone.
  const UiDrawer::Target* target = ui_.Hit(point);
  if (target == nullptr || target->widget.get() != widget) return;
  if (auto* button = dynamic_cast<Button*>(widget)) {
    button->Click();
  } else if (auto* toggle = dynamic_cast<Toggle*>(widget)) {
    toggle->Click();
  } else if (auto* dropdown = dynamic_cast<Dropdown*>(widget)) {
    const int n = static_cast<int>(dropdown->options().size());
    // Each press steps to the next option and wraps: with 3 options, 2 is followed by 0. The n > 0
    // test also keeps the modulo from dividing by zero.
    if (n > 0) dropdown->Select((dropdown->value() + 1) % n);
  }
}

void Display::Draw(World& world) {
  World::Scope scope(world);
  // Collected even when nothing is drawn, because the audio below needs this frame's sources.
  contents_.Collect(world);
  if (drawing()) {
    painter_->NextFrame();
    painter_->SetScreenHeight(height_);
    scene_.Draw(contents_, static_cast<float>(width_), static_cast<float>(height_));
    ui_.Draw(contents_.canvases, static_cast<float>(width_), static_cast<float>(height_));
  }
  if (audio_) audio_->Update(world, contents_.audioSources);
}

void Display::Present() {
  if (drawing()) SDL_RenderPresent(renderer_);
}

// Call it between Draw and Present: after presenting, SDL no longer promises the contents of the
// back buffer. When nothing is being drawn the image has width 0, which SaveScreenshot takes as
// its sign of failure.
RgbaImage Display::ReadPixels() {
  RgbaImage image;
  if (!drawing()) return image;
  image.width = width_;
  image.height = height_;
  image.pixels.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
  // On a little-endian machine this packed format lies in memory as R, G, B, A.
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, image.pixels.data(), width_ * 4);
  // Starts at the first alpha byte and steps a pixel at a time, so the picture comes out opaque
  // whatever alpha was read.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

bool Display::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
  const RgbaImage image = ReadPixels();
  if (image.width == 0) {
    error = "the window has no area to take a picture of";
    return false;
  }
  return WritePng(file, image, error);
}

}  // namespace engine::display
