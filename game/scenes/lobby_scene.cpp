/*
 * Assembles the lobby scene by calling the separate builders in order of dependency.
 * BuildLobbyScene lays the base and returns its camera and root directly; BuildLobby hangs the
 * screens under that root and links them. The LobbyManager made by the screen builder is the hub
 * that the later builders fill in.
 */
#include "game/scenes/lobby_scene.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/lobby/reward_panel.h"
#include "game/lobby/title_controller.h"
#include "game/match/pool_manager.h"
#include "game/network/lobby_start_objects.h"
#include "game/network/network_scene.h"
#include "game/scenes/lobby_daily_objects.h"
#include "game/scenes/lobby_ranking_objects.h"
#include "game/scenes/lobby_screen.h"
#include "game/scenes/lobby_settings_objects.h"
#include "game/scenes/lobby_shop_objects.h"
#include "game/scenes/lobby_title_objects.h"
#include "game/scenes/persistent_objects.h"
#include "game/scenes/scenery.h"

namespace brontel {

LobbyBase BuildLobbyScene(engine::World& world) {
  EnsurePersistentObjects(world);
  engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  camera->SetTag(engine::Camera::kMainCameraTag);
  LobbyBase base;
  base.camera = camera->AddComponent<engine::Camera>();
  base.root = engine::GameObject::Create("LobbyRoot");
  return base;
}

void BuildLobby(engine::World& world) {
  const LobbyBase base = BuildLobbyScene(world);
  engine::GameObject* root = base.root;
  // Comes before the screen, which adopts these panels, the name label and the main object where
  // they exist.
  const LobbyStartObjects start = BuildLobbyStartObjects(root != nullptr ? &root->transform() : nullptr);
  if (start.loadPanel != nullptr) BuildLoadingDots(world, *start.loadPanel);
  LobbyManager* lobby = BuildLobbyScreen(root != nullptr ? &root->transform() : nullptr, start, base.camera);
  LobbyDailyObjects daily;
  if (lobby != nullptr) {
    engine::Transform* parent = root != nullptr ? &root->transform() : nullptr;
    // These builders use panels and fields that the screen builder set on the lobby, so they must
    // follow it. Without a lobby they are skipped and `daily` keeps its null members, which the
    // check on `rewardPanel` below handles.
    daily = BuildLobbyDailyObjects(parent, *lobby);
    BuildLobbyShopObjects(parent, *lobby);
    BuildLobbySettingsObjects(parent, *lobby);
    BuildRankingPanel(*lobby, parent);
    BuildPushObject(*lobby);
  }
  const LobbyTitleObjects title =
      BuildLobbyTitleObjects(root != nullptr ? &root->transform() : nullptr, lobby, start.loginPanel);
  // The guest-id notice's confirmation signs the guest in through the overlay.
  if (daily.rewardPanel != nullptr) daily.rewardPanel->titleController = title.title;
  engine::GameObject::Create("NetworkScene")->AddComponent<NetworkScene>();
}

}  // namespace brontel
