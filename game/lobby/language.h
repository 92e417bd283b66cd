#pragma once

#include <string>

namespace brontel {

// The profile's language numbers: 23 shows Korean, every other value English; the settings store 23 or 13.
inline constexpr int kKoreanLanguage = 23;
inline constexpr int kEnglishLanguage = 13;

// Whether the current profile shows Korean (false without a profile).
bool KoreanShown();
// `korean` when the profile shows Korean, else `english`.
inline std::string ByLanguage(const char* korean, const char* english) {
  return KoreanShown() ? korean : english;
}

}  // namespace brontel
