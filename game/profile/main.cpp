#include "game/profile/main.h"

#include "services/backend/error.h"

namespace brontel {

void Main::ForceToTitle(const backend::Error&) {}

void Main::ForceToTitle(const std::string&) {}

}  // namespace brontel
