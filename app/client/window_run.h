#pragma once

#include <optional>

#include "client/client_options.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"

namespace brontel::app {

// The client in a window (--window, --window --autopilot, --screenshot FILE). Returns the exit status, or
// nothing when there is no display to open a window on and no screenshot was asked for: the caller then
// plays headless, as it was told on stderr.
std::optional<int> RunInWindow(engine::World& world, const engine::Settings& settings,
                               const ClientOptions& options);

}  // namespace brontel::app
