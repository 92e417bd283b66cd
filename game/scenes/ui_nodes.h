#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace brontel::ui_nodes {

// Small builders of UI objects for the scene builders.
inline engine::GameObject* Node(const std::string& name, engine::GameObject& parent, bool active = true) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent.transform());
  if (!active) object->SetActive(false);
  return object;
}
inline engine::Text* Label(const std::string& name, engine::GameObject& parent,
                           const std::string& text = "") {
  auto* label = Node(name, parent)->AddComponent<engine::Text>();
  label->text = text;
  return label;
}
inline engine::Image* Picture(const std::string& name, engine::GameObject& parent) {
  return Node(name, parent)->AddComponent<engine::Image>();
}
// A button with its picture and an icon below it.
inline engine::Button* ButtonNode(const std::string& name, engine::GameObject& parent) {
  engine::GameObject* object = Node(name, parent);
  object->AddComponent<engine::Image>();
  Picture("Icon", *object);
  return object->AddComponent<engine::Button>();
}
// A button with its picture and a label below it, running `onClick` when pressed.
inline engine::Button* LabelledButton(const std::string& name, engine::GameObject& parent,
                                      const std::string& text, std::function<void()> onClick) {
  engine::GameObject* object = Node(name, parent);
  object->AddComponent<engine::Image>();
  Label("Label", *object, text);
  auto* button = object->AddComponent<engine::Button>();
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

// A labelled button running `action` on `target`, checked when pressed (the target may be gone by then).
template <class C>
engine::Button* BoundButton(const std::string& name, engine::GameObject& parent, const std::string& text,
                            C* target, void (C::*action)()) {
  return LabelledButton(name, parent, text, [self = engine::Ref<C>(target), action] {
    if (self) (self.get()->*action)();
  });
}

// The panel a lobby field names, made under `parent` (a root when null) when the field is empty; hidden.
inline engine::GameObject* HiddenPanel(engine::Ref<engine::GameObject>& field, const std::string& name,
                                       engine::Transform* parent) {
  if (!field) field = engine::GameObject::Create(name, parent);
  field->SetActive(false);
  return field.get();
}

}  // namespace brontel::ui_nodes
