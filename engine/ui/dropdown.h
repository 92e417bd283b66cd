#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/platform/resources.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Text;

// A choice among options; `value` is the chosen index, kept inside the options (0 when there are none).
class Dropdown final : public ComponentOf<Dropdown, Selectable> {
 public:
  struct OptionData {
    std::string text;
    Sprite* image = nullptr;
  };

  UIEvent<int> onValueChanged;
  Ref<Text> captionText;  // shows the chosen option's text when set

  const std::vector<OptionData>& options() const { return options_; }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(std::vector<OptionData> options);
  void ClearOptions();

  int value() const { return value_; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // A player's choice: only while interactable.
  bool Select(int index);
  void RefreshShownValue();

 private:
  int Constrain(int index) const;

  std::vector<OptionData> options_;
  int value_ = 0;
};

}  // namespace engine
