#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/key_code.h"

namespace brontel {

// Places the widgets of the loaded scenes on a 16:9 landscape screen for a window that draws them: by object
// name (and, where a name repeats, its parent's name), in the 1280x720 reference units the canvas scales.
// Objects that have a layout of their own keep it; objects not named here stack in their parent's rectangle.
// A lobby whose screens have no canvas yet gets one on its root, and its start buttons get a picture, a
// caption and a click that starts the match as the phone's buttons do. Run once after each scene load.
void ApplyScreenLayout(engine::World& world);

// The keys that press the match's buttons in a window: number keys the weapons and items, Escape leave.
std::vector<std::pair<engine::KeyCode, std::string>> ScreenKeyButtons();

}  // namespace brontel
