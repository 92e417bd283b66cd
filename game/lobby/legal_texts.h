#pragma once

#include <string_view>

namespace brontel {

// The legal documents shipped with the game (resources/legal): "terms-ko", "terms-en", "privacy-ko",
// "privacy-en". An unknown key answers an empty text.
std::string_view LegalText(std::string_view key);

}  // namespace brontel
