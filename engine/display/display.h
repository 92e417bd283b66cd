#pragma once

#include <SDL.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/display/audio_out.h"
#include "engine/display/painter.h"
#include "engine/display/png_file.h"
#include "engine/display/scene_drawer.h"
#include "engine/display/ui_drawer.h"
#include "engine/input/key_code.h"

namespace engine {
class Joystick;
class World;
}  // namespace engine

namespace engine::display {

struct DisplayConfig {
  std::string title = "Brontel";
  int width = 1280;
  int height = 720;
  // SDL's offscreen video driver and dummy audio driver: no display needed (tests, screenshots).
  bool offscreen = false;
  bool audio = true;
  std::filesystem::path fontFile;  // empty: the first of DefaultFontFiles() that exists
  // The input state's stick channels that the keyboard and mouse drive.
  std::string moveChannel = "Move";
  std::string fireChannel = "Fire";
  // Keys that press a named button of the shown screens (the weapon buttons, the leave button).
  std::vector<std::pair<KeyCode, std::string>> keyButtons;
};

// A window that shows one world and takes a person's input for it, on SDL2 with the software renderer. Per
// frame: PumpEvents before the world's step, Draw after it, then Present.
class Display {
 public:
  // Nothing, with `error` set, when SDL cannot open a window (no display) or the font is missing.
  static std::unique_ptr<Display> Open(const DisplayConfig& config, std::string& error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Hands the window's events to the world's widgets, sticks and input state; false once the window was
  // closed. The device's screen size follows the window.
  bool PumpEvents(World& world);
  // Draws the world as it stands (not while the window is minimised or has no area).
  void Draw(World& world);
  void Present();

  // The last drawn frame, read back from the renderer.
  RgbaImage ReadPixels();
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

  // Resizes the window as a person dragging its border would (the size comes back as an event).
  void SetWindowSize(int w, int h) { SDL_SetWindowSize(window_, std::max(1, w), std::max(1, h)); }
  void Minimize() { SDL_MinimizeWindow(window_); }
  void Restore() { SDL_RestoreWindow(window_); }

  int width() const { return width_; }
  int height() const { return height_; }
  bool drawing() const { return !minimized_ && width_ > 0 && height_ > 0; }
  const UiDrawer& ui() const { return ui_; }
  AudioOut* audio() { return audio_.get(); }

  // Pointer input as a person gives it, in screen points (bottom-left origin); what the window's events
  // call, and what tests call directly. `pointer` tells fingers apart (the mouse is 0).
  void PointerDown(World& world, int pointer, Vector2 point);
  void PointerMove(World& world, int pointer, Vector2 point);
  void PointerUp(World& world, int pointer, Vector2 point);
  void TypeText(World& world, const char* utf8);

 private:
  struct Pointer {
    bool down = false;
    Ref<Component> widget;  // the widget pressed, or the stick held
    bool joystick = false;
  };
  static constexpr int kPointers = 11;

  Display(const DisplayConfig& config, SDL_Window* window, SDL_Renderer* renderer,
          std::filesystem::path font);
  void HandleEvent(World& world, const SDL_Event& event);
  void HandleKey(World& world, const SDL_KeyboardEvent& key, bool down);
  void UpdateSticks(World& world);
  void PressNamedButton(World& world, const std::string& name);
  void EndEditing(World& world);
  void Resized(World& world);
  Vector2 ToPoint(float sdlX, float sdlY) const { return {sdlX, static_cast<float>(height_) - sdlY}; }

  DisplayConfig config_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  std::unique_ptr<Painter> painter_;  // its textures go before the renderer
  SceneDrawer scene_;
  UiDrawer ui_;
  FrameContents contents_;
  std::unique_ptr<AudioOut> audio_;
  int width_ = 0;
  int height_ = 0;
  bool minimized_ = false;
  std::array<Pointer, kPointers> pointers_{};
  std::vector<SDL_FingerID> fingers_;
  Vector2 mouse_;
  bool rightHeld_ = false;
  bool moveByKeys_ = false;
  bool fireByKeys_ = false;
};

}  // namespace engine::display
