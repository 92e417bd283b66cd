/*
 * Builds the lobby objects needed to start a match and wires them together. Panels, label and
 * buttons are made first, because the network manager and UIMain receive pointers to them
 * afterwards. The returned struct gives the caller the same pointers.
 */
#include "game/network/lobby_start_objects.h"

#include <memory>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/network/dont_destroy_manager.h"
#include "game/network/network_manager_custom.h"
#include "game/network/start_controller.h"
#include "game/network/ui_main.h"

namespace brontel {

namespace {

engine::GameObject* MakeButton(const char* name, engine::Transform* parent) {
  engine::GameObject* button = engine::GameObject::Create(name, parent);
  // Made on the first call and shared by both buttons, and by later builds of the lobby. The clip
  // raises "EndAnimation" when its 0.25 s are over.
  static const std::shared_ptr<engine::AnimatorController> controller =
      engine::AnimatorController::TriggeredClips(
          "StartButton", {engine::AnimationClip::WithEndEvent("Click", kStartClickSeconds, "EndAnimation")});
  button->AddComponent<engine::Animator>(controller);
  button->AddComponent<StartController>();
  return button;
}

engine::GameObject* MakePanel(const char* name, engine::Transform* parent) {
  engine::GameObject* panel = engine::GameObject::Create(name, parent);
  // Switched off while the creation batch of BuildLobbyStartObjects is still open, so the panel is
  // already hidden when the batch ends.
  panel->SetActive(false);
  return panel;
}

}  // namespace

LobbyStartObjects BuildLobbyStartObjects(engine::Transform* parent) {
  // Fields are filled in before any of these objects wakes, also when called outside a scene builder.
  engine::World::CreationBatch batch(engine::World::Current());
  LobbyStartObjects out;
  out.matchPanel = MakePanel("MatchPanel", parent);
  out.loadPanel = MakePanel("LoadPanel", parent);
  out.loginPanel = MakePanel("LoginPanel", parent);
  out.nameLabel = engine::GameObject::Create("NameLabel", parent);
  auto* label = out.nameLabel->AddComponent<engine::Text>();
  out.startBt = MakeButton("StartBt", parent);
  out.startMultiBt = MakeButton("StartMultiBt", parent);

  // Created without `parent`, since it has to outlive the scene. On a later lobby load,
  // DontDestroyManager::OnCreated destroys this new object and keeps the first.
  engine::GameObject* root = engine::GameObject::Create("DontDestroyManager");
  root->AddComponent<DontDestroyManager>();

  engine::GameObject* managerObject = engine::GameObject::Create("NetworkManager");
  out.networkManager = managerObject->AddComponent<NetworkManagerCustom>();
  out.networkManager->matchPanel = out.matchPanel;

  engine::GameObject* mainObject = engine::GameObject::Create("UIMain", parent);
  mainObject->AddComponent<engine::AudioSource>();
  UIMain* ui = mainObject->AddComponent<UIMain>();
  ui->lobbyName = label;
  ui->lobbyLoadPanel = out.loadPanel;
  ui->lobbyLoginPanel = out.loginPanel;
  ui->startBt = out.startBt;
  ui->startMultiBt = out.startMultiBt;
  ui->matchPanel = out.matchPanel;
  // Uses the same length as the button animation, so changing the constant keeps sound and clip
  // equally long.
  ui->clickSfx = engine::AudioClip::Make("click", kStartClickSeconds);
  out.uiMain = ui;
  return out;
}

}  // namespace brontel
