/*
 * Stores a field's text, cut to the character limit, and notifies listeners only when the stored
 * text differs.
 */
#include "engine/ui/input_field.h"

namespace engine {

std::string InputField::Limit(std::string text) const {
  if (characterLimit_ <= 0) return text;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte that does not continue a multi-byte sequence starts a character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // With limit 2, "aéb" is cut at byte 3, where the third character starts, so "é" keeps both
      // bytes.
      if (count == characterLimit_) {
        text.resize(i);
        break;
      }
      ++count;
    }
  }
  return text;
}

void InputField::SetText(std::string text) {
  std::string next = Limit(std::move(text));
  if (next == text_) return;
  text_ = std::move(next);
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = Limit(std::move(text));
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  // A lower limit may shorten the current text, which then notifies.
  SetText(text_);
}

bool InputField::Type(std::string text) {
  if (!IsInteractable()) return false;
  SetText(std::move(text));
  // Runs even when the text did not change.
  onEndEdit.Invoke(text_);
  return true;
}

}  // namespace engine
