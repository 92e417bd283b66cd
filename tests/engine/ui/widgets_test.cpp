/*
 * Exercises the widgets without drawing or real input: the tests call the entry points for a
 * user's action (Click, DragTo, Select, Type) and the setters used by code, then compare what the
 * listeners recorded. The two routes differ when a widget is not interactable: the user's action
 * is refused and returns false, while the setter still works. Listeners capture locals by
 * reference, so the recording vectors live as long as the test body that clicks.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine {
namespace {

// Receiver for a listener bound to a component's method; its owner can be destroyed while the
// button still holds the binding.
class Panel : public ComponentOf<Panel> {
 public:
  void OnOk() { ++oks; }
  int oks = 0;
};

class WidgetsTest : public ::testing::Test {
 protected:
  WidgetsTest() : scope_(world_) {}
  GameObject* Make(const char* name) { return world_.CreateGameObject(name); }

  World world_;
  World::Scope scope_;
};

TEST_F(WidgetsTest, ButtonRunsListenersInOrderOnlyWhileInteractableAndOn) {
  Button* button = Make("OK")->AddComponent<Button>();
  std::vector<int> calls;
  button->onClick.AddListener([&] { calls.push_back(1); });
  button->onClick.AddListener([&] { calls.push_back(2); });
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  button->interactable = false;
  EXPECT_FALSE(button->Click());
  button->interactable = true;
  button->SetEnabled(false);
  EXPECT_FALSE(button->Click());
  button->SetEnabled(true);
  button->gameObject().SetActive(false);
  EXPECT_FALSE(button->Click());
  // The three refused presses above, one for each way of switching the button off, reached no
  // listener.
  EXPECT_EQ(calls.size(), 2u);

  button->gameObject().SetActive(true);
  button->onClick.RemoveAllListeners();
  EXPECT_TRUE(button->Click()) << "a press with nobody listening still happens";
}

TEST_F(WidgetsTest, ListenerBoundToADestroyedComponentIsSkipped) {
  Button* button = Make("OK")->AddComponent<Button>();
  GameObject* owner = Make("Lobby");
  Panel* panel = owner->AddComponent<Panel>();
  button->onClick.AddListener(panel, &Panel::OnOk);
  button->Click();
  EXPECT_EQ(panel->oks, 1);
  Object::Destroy(owner);
  // The step lets the destruction take effect before the next press.
  world_.Step(0.02f);
  EXPECT_TRUE(button->Click());  // must not reach the freed panel
}

TEST_F(WidgetsTest, ListenerAddedDuringAClickRunsFromTheNextClick) {
  Button* button = Make("OK")->AddComponent<Button>();
  int late = 0;
  // Every click adds one more inner listener. The first click adds one that does not run yet; the
  // second runs that one and adds another, so late is 1 and not 2.
  button->onClick.AddListener([&] { button->onClick.AddListener([&] { ++late; }); });
  button->Click();
  EXPECT_EQ(late, 0);
  button->Click();
  EXPECT_EQ(late, 1);
}

TEST_F(WidgetsTest, SliderClampsRoundsAndNotifiesOnChangeOnly) {
  Slider* bar = Make("HP")->AddComponent<Slider>();
  std::vector<float> seen;
  bar->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  bar->SetMaxValue(12.0f);
  bar->SetValue(7.0f);
  bar->SetValue(7.0f);
  bar->SetValue(20.0f);
  bar->SetValue(-3.0f);
  // Four sets give three calls: the repeated 7 is silent, 20 is cut to 12 and -3 is raised to 0.
  // Setting the maximum raised none, as the value did not move.
  EXPECT_EQ(seen, (std::vector<float>{7.0f, 12.0f, 0.0f}));
  bar->SetWholeNumbers(true);
  // 2.6 rounds to 3, and 3 of 12 is 0.25.
  bar->SetValue(2.6f);
  EXPECT_FLOAT_EQ(bar->value(), 3.0f);
  EXPECT_FLOAT_EQ(bar->normalizedValue(), 0.25f);
  bar->SetMaxValue(2.0f);
  EXPECT_FLOAT_EQ(bar->value(), 2.0f) << "a narrower range pulls the value in";
  bar->interactable = false;
  EXPECT_FALSE(bar->DragTo(1.0f));
  bar->SetValue(1.0f);
  EXPECT_FLOAT_EQ(bar->value(), 1.0f) << "code still sets a read-only bar";
}

TEST_F(WidgetsTest, ToggleDropdownAndImageKeepTheirValuesInRange) {
  Toggle* toggle = Make("Music")->AddComponent<Toggle>();
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  toggle->SetIsOn(true);
  EXPECT_TRUE(toggle->Click());
  toggle->SetIsOnWithoutNotify(true);
  // Only the click is recorded. SetIsOn(true) was silent because a new toggle is already on, the
  // click turned it off, and the last call turned it on without telling anyone.
  EXPECT_EQ(seen, std::vector<bool>{false});

  GameObject* go = Make("Lang");
  Dropdown* dropdown = go->AddComponent<Dropdown>();
  Text* caption = go->AddComponent<Text>();
  // Set before the options are added, so that adding them can fill in the caption.
  dropdown->captionText = caption;
  std::vector<int> picks;
  dropdown->onValueChanged.AddListener([&](int v) { picks.push_back(v); });
  dropdown->AddOptions(std::vector<std::string>{"English", "한국어"});
  EXPECT_EQ(caption->text, "English");
  // An index past the end picks the last option, here 1, and the press still counts as taken.
  EXPECT_TRUE(dropdown->Select(5));
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(caption->text, "한국어");
  dropdown->SetValue(-2);
  // -2 is raised to 0. Adding the options left the value at 0 and raised no call.
  EXPECT_EQ(picks, (std::vector<int>{1, 0}));
  dropdown->ClearOptions();
  EXPECT_EQ(caption->text, "");

  Image* fill = Make("Bar")->AddComponent<Image>();
  fill->type = Image::Type::Filled;
  // 31/30 is about 1.03, just over full.
  fill->SetFillAmount(31.0f / 30.0f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
  fill->SetFillAmount(-0.5f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);
}

TEST_F(WidgetsTest, InputFieldLimitCountsCharactersNotBytes) {
  InputField* field = Make("Id")->AddComponent<InputField>();
  std::vector<std::string> changes;
  std::vector<std::string> ends;
  field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
  field->SetCharacterLimit(3);
  EXPECT_TRUE(field->Type("한국어입니다"));
  // Three characters are kept although they take nine bytes in UTF-8; a byte limit of 3 would keep
  // only the first.
  EXPECT_EQ(field->text(), "한국어");
  field->SetText("한국어");
  EXPECT_EQ(changes.size(), 1u) << "same text, no change";
  // Typing ends an edit; setting the same text from code does not.
  EXPECT_EQ(ends, std::vector<std::string>{"한국어"});
  field->interactable = false;
  EXPECT_FALSE(field->Type("abc"));
  EXPECT_EQ(field->text(), "한국어");
  // A limit of 0 means no limit.
  field->SetCharacterLimit(0);
  field->SetText("a longer text");
  EXPECT_EQ(field->text(), "a longer text");
}

}  // namespace
}  // namespace engine
