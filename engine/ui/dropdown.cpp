/*
 * Keeps a chosen index within a list of options and mirrors that option's text into an optional
 * caption. Changes to the list refresh the caption without running onValueChanged, even when
 * clearing resets the index.
 */
#include "engine/ui/dropdown.h"

#include "engine/ui/graphic.h"

namespace engine {

int Dropdown::Constrain(int index) const {
  if (options_.empty() || index < 0) return 0;
  // With three options, 7 becomes 2 and -1 becomes 0.
  const int last = static_cast<int>(options_.size()) - 1;
  return index > last ? last : index;
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options_.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(std::vector<OptionData> options) {
  for (OptionData& o : options) options_.push_back(std::move(o));
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetValue(int index) {
  const int next = Constrain(index);
  if (next == value_) return;
  value_ = next;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Constrain(index);
  RefreshShownValue();
}

bool Dropdown::Select(int index) {
  if (!IsInteractable()) return false;
  SetValue(index);
  return true;
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get()) {
    // Indexing needs no further check, since value_ is set only from Constrain or to 0.
    caption->text = options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)].text;
  }
}

}  // namespace engine
