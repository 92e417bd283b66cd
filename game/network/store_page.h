#pragma once

namespace engine {
class World;
}

namespace brontel {

// Opens the application's page in the store (the configured page prefix followed by the application's
// identifier) in the device's browser. An unset prefix, or a link still ending in the placeholder
// "XXXXXX", only logs a warning and answers false.
bool OpenStorePage(engine::World& world);

}  // namespace brontel
