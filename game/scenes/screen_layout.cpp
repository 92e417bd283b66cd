#include "game/scenes/screen_layout.h"

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_layout.h"
#include "game/network/ui_main.h"

namespace brontel {

namespace {

using engine::Vector2;

struct Place {
  std::string_view name;
  std::string_view parent;  // empty: under any parent
  Vector2 anchorMin;
  Vector2 anchorMax;
  Vector2 pivot;
  Vector2 position;
  Vector2 size;
  int fontSize = 0;  // a label still at the default size gets this one
  engine::Text::Anchor align = engine::Text::Anchor::MiddleCenter;
};

constexpr Vector2 kBottomLeft{0, 0};
constexpr Vector2 kBottomRight{1, 0};
constexpr Vector2 kBottom{0.5f, 0};
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector2 kTopRight{1, 1};
constexpr Vector2 kTop{0.5f, 1};
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kRight{1, 0.5f};
constexpr Vector2 kLeft{0, 0.5f};

Place At(std::string_view name, std::string_view parent, Vector2 anchor, Vector2 position, Vector2 size,
         int fontSize = 0) {
  return Place{name, parent, anchor, anchor, kCentre, position, size, fontSize};
}
Place Fill(std::string_view name, std::string_view parent, Vector2 from, Vector2 to) {
  return Place{name, parent, from, to, kCentre, Vector2::zero(), Vector2::zero()};
}

const std::vector<Place>& Table() {
  static const std::vector<Place> table = [] {
    std::vector<Place> t = {
        // The lobby: the header along the top, the start buttons at the bottom right.
        At("NameLabel", "", kTopLeft, {230, -40}, {420, 56}, 30),
        At("LobbyTitle", "LobbyRoot", kTop, {0, -120}, {900, 110}, 72),
        At("LobbySubtitle", "LobbyRoot", kTop, {0, -210}, {900, 60}, 34),
        // The lobby's own buttons stack in a column down the left side, clear of the start buttons.
        At("LobbyButtons", "", kLeft, {110, -40}, {200, 560}),
        At("StartBt", "", kBottomRight, {-190, 220}, {320, 100}),
        At("StartMultiBt", "", kBottomRight, {-190, 90}, {320, 100}),
        At("LoadingDots", "LoadPanel", kCentre, {0, 0}, {160, 40}),
        Fill("Caption", "StartBt", {0, 0}, {1, 1}),
        Fill("Caption", "StartMultiBt", {0, 0}, {1, 1}),

        // The match: scores along the top, sticks at the bottom corners, weapons along the bottom middle.
        At("LeftScore", "HUD", kTop, {-300, -40}, {120, 60}, 40),
        At("RightScore", "HUD", kTop, {300, -40}, {120, 60}, 40),
        At("LeftVsSlider", "HUD", kTop, {-120, -40}, {220, 22}),
        At("RightVsSlider", "HUD", kTop, {120, -40}, {220, 22}),
        At("LeftFlag", "HUD", kTop, {-390, -40}, {60, 40}),
        At("RightFlag", "HUD", kTop, {390, -40}, {60, 40}),
        At("ScoreValue", "HUD", kTopRight, {-150, -100}, {260, 44}, 28),
        At("CoinValue", "HUD", kTopRight, {-150, -150}, {260, 44}, 28),
        At("CoinDestination", "HUD", kTopRight, {-60, -150}, {40, 40}),
        At("StartNum", "HUD", kCentre, {0, 60}, {300, 200}, 140),
        At("CountImg", "HUD", kCentre, {0, 60}, {200, 200}),
        At("DeathText", "HUD", kCentre, {0, 120}, {800, 70}, 40),
        At("SpawnDelayText", "HUD", kCentre, {0, 40}, {800, 60}, 32),
        At("BulletDesc", "HUD", kBottom, {0, 190}, {700, 44}, 26),
        At("SettingsButton", "HUD", kTopLeft, {60, -60}, {80, 80}),
        At("SettingsPanel", "HUD", kCentre, {0, 0}, {520, 360}),
        At("SettingsClose", "SettingsPanel", kTopRight, {-40, -40}, {60, 60}),
        At("SoundButton", "SettingsPanel", kCentre, {0, 50}, {300, 80}),
        At("LeaveButton", "SettingsPanel", kCentre, {0, -70}, {300, 80}),
        Fill("FixedPanel", "HUD", {0, 0}, {1, 1}),
        At("MoveJoystick", "FixedPanel", kBottomLeft, {190, 190}, {240, 240}),
        At("FireJoystick", "FixedPanel", kBottomRight, {-190, 190}, {240, 240}),
        Fill("LeftFloatingPanel", "HUD", {0, 0}, {0.45f, 0.75f}),
        Fill("RightFloatingPanel", "HUD", {0.55f, 0}, {1, 0.75f}),
        Fill("MoveFloatingJoystick", "LeftFloatingPanel", {0, 0}, {1, 1}),
        Fill("FireFloatingJoystick", "RightFloatingPanel", {0, 0}, {1, 1}),
        At("WeaponPanel", "HUD", kBottom, {0, 70}, {7 * 86, 86}),
        At("ItemPanel", "HUD", kRight, {-60, 60}, {86, 4 * 86}),
        Fill("Icon", "", {0.2f, 0.2f}, {0.8f, 0.8f}),

        // The result windows: the figures in the middle, the buttons in a row below them.
        At("WinWindow", "GameoverCanvas", kCentre, {0, 0}, {700, 440}),
        At("LoseWindow", "GameoverCanvas", kCentre, {0, 0}, {700, 440}),
        Fill("LeftInfoPanel", "MultiPlayIntroPanel", {0.05f, 0.55f}, {0.35f, 0.9f}),
        Fill("RightInfoPanel", "MultiPlayIntroPanel", {0.65f, 0.55f}, {0.95f, 0.9f}),
    };
    const char* weapons[7] = {"WeaponNormal", "WeaponLandMine",      "WeaponGrenade", "WeaponThrough",
                              "WeaponGuided", "WeaponTrippleGuided", "WeaponNuclear"};
    static const std::string numbers[6] = {"WeaponNum0", "WeaponNum1", "WeaponNum2",
                                           "WeaponNum3", "WeaponNum4", "WeaponNum5"};
    static const std::string items[4] = {"Item0", "Item1", "Item2", "Item3"};
    for (int i = 0; i < 7; ++i)
      t.push_back(At(weapons[i], "WeaponPanel", kCentre, {static_cast<float>(i - 3) * 86, 0}, {78, 78}));
    // The stock of each special weapon over its button.
    for (int i = 0; i < 6; ++i)
      t.push_back(At(numbers[i], "WeaponPanel", kTop, {static_cast<float>(i - 2) * 86, 16}, {70, 26}, 22));
    for (int i = 0; i < 4; ++i)
      t.push_back(At(items[i], "ItemPanel", kTop, {0, -43 - static_cast<float>(i) * 86}, {78, 78}));
    for (const char* window : {"WinWindow", "LoseWindow"}) {
      t.push_back(At("Score", window, kTop, {0, -70}, {600, 60}, 40));
      t.push_back(At("XP", window, kTop, {0, -140}, {600, 50}, 32));
      t.push_back(At("Coin", window, kTop, {0, -200}, {600, 50}, 32));
      t.push_back(At("DoubleScore", window, kTop, {0, -260}, {300, 50}));
      t.push_back(At("LeaveButton", window, kBottom, {-220, 70}, {200, 80}));
      t.push_back(At("RestartButton", window, kBottom, {0, 70}, {200, 80}));
      t.push_back(At("QuitButton", window, kBottom, {220, 70}, {200, 80}));
    }
    return t;
  }();
  return table;
}

const Place* Find(const engine::GameObject& go) {
  const engine::Transform* parent = go.transform().parent();
  for (const Place& p : Table()) {
    if (p.name != go.name) continue;
    if (!p.parent.empty() && (parent == nullptr || parent->gameObject().name != p.parent)) continue;
    return &p;
  }
  return nullptr;
}

void Apply(engine::GameObject& go, const Place& p) {
  auto* layout = go.AddComponent<engine::RectLayout>();
  layout->anchorMin = p.anchorMin;
  layout->anchorMax = p.anchorMax;
  layout->pivot = p.pivot;
  layout->anchoredPosition = p.position;
  layout->sizeDelta = p.size;
  if (auto* text = go.GetComponent<engine::Text>();
      text != nullptr && p.fontSize > 0 && text->fontSize == 14) {
    text->fontSize = p.fontSize;
    text->alignment = p.align;
  }
}

engine::GameObject* Label(const char* name, engine::Transform& parent, const char* text) {
  engine::GameObject* go = engine::GameObject::Create(name, &parent);
  auto* label = go->AddComponent<engine::Text>();
  label->text = text;
  label->alignment = engine::Text::Anchor::MiddleCenter;
  label->fontSize = 30;
  label->raycastTarget = false;
  return go;
}

// The lobby the client has today holds only what its start needs, with no canvas: its root gets one, and so
// does each of its widgets that stands outside it, and the start buttons become buttons a person can press
// (the phone's buttons run the same UIMain handlers).
void FurnishLobby(engine::World& world, engine::GameObject& root) {
  if (engine::Object::FindObjectOfType<engine::Canvas>() != nullptr) return;
  engine::World::CreationBatch batch(world);
  root.AddComponent<engine::Canvas>();
  engine::Transform& r = root.transform();
  Label("LobbyTitle", r, "BRONTEL")->GetComponent<engine::Text>()->fontSize = 72;
  Label("LobbySubtitle", r, "탱크 배틀 · Tank Battle");
  UIMain* ui = engine::Object::FindObjectOfType<UIMain>();
  if (ui == nullptr) return;
  for (engine::GameObject* widget :
       {ui->startBt.get(), ui->startMultiBt.get(), ui->lobbyLoadPanel.get(), ui->lobbyLoginPanel.get(),
        ui->matchPanel.get(), ui->lobbyName ? &ui->lobbyName->gameObject() : nullptr}) {
    if (widget != nullptr && widget->GetComponentInParent<engine::Canvas>() == nullptr)
      widget->AddComponent<engine::Canvas>();
  }
  struct StartButton {
    engine::GameObject* object;
    const char* caption;
    void (UIMain::*press)();
    engine::Color color;
  };
  const StartButton buttons[2] = {
      {ui->startBt.get(), "Single Player · 싱글", &UIMain::Play, {0.95f, 0.6f, 0.15f, 1}},
      {ui->startMultiBt.get(), "Multiplayer · 멀티", &UIMain::Play_Multi, {0.2f, 0.65f, 0.95f, 1}}};
  for (const StartButton& b : buttons) {
    if (b.object == nullptr || b.object->GetComponent<engine::Button>() != nullptr) continue;
    if (b.object->GetComponent<engine::Image>() == nullptr)
      b.object->AddComponent<engine::Image>()->color = b.color;
    b.object->AddComponent<engine::Button>()->onClick.AddListener(ui, b.press);
    Label("Caption", b.object->transform(), b.caption);
  }
}

}  // namespace

void ApplyScreenLayout(engine::World& world) {
  engine::World::Scope scope(world);
  if (engine::GameObject* lobby = engine::GameObject::Find("LobbyRoot")) FurnishLobby(world, *lobby);
  world.ForEachObject([](engine::GameObject& go) {
    if (go.GetComponent<engine::RectLayout>() != nullptr) return true;
    if (const Place* p = Find(go)) Apply(go, *p);
    return true;
  });
}

std::vector<std::pair<engine::KeyCode, std::string>> ScreenKeyButtons() {
  using engine::KeyCode;
  return {{KeyCode::Alpha1, "WeaponNormal"},  {KeyCode::Alpha2, "WeaponLandMine"},
          {KeyCode::Alpha3, "WeaponGrenade"}, {KeyCode::Alpha4, "WeaponThrough"},
          {KeyCode::Alpha5, "WeaponGuided"},  {KeyCode::Alpha6, "WeaponTrippleGuided"},
          {KeyCode::Alpha7, "WeaponNuclear"}, {KeyCode::Alpha8, "Item0"},
          {KeyCode::Alpha9, "Item1"},         {KeyCode::Alpha0, "Item2"},
          {KeyCode::Escape, "LeaveButton"}};
}

}  // namespace brontel
