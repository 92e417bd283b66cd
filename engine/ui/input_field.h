#pragma once

#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A one-line text entry. Text is UTF-8; characterLimit counts characters (code points), 0 for none.
class InputField final : public ComponentOf<InputField, Selectable> {
 public:
  enum class ContentType {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin
  };

  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;
  ContentType contentType = ContentType::Standard;

  const std::string& text() const { return text_; }
  // Sets the text as code would (limit applied; onValueChanged when it changes).
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  // A player types `text` in place of the current one and leaves the field: only while interactable.
  bool Type(std::string text);

 private:
  std::string Limit(std::string text) const;

  std::string text_;
  int characterLimit_ = 0;
};

}  // namespace engine
