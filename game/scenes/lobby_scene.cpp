#include "game/scenes/lobby_scene.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/match/pool_manager.h"
#include "game/network/lobby_start_objects.h"
#include "game/network/network_scene.h"
#include "game/scenes/lobby_ranking_objects.h"
#include "game/scenes/lobby_screen.h"
#include "game/scenes/persistent_objects.h"
#include "game/scenes/scenery.h"

namespace brontel {

void BuildLobbyScene(engine::World& world) {
  EnsurePersistentObjects(world);
  engine::GameObject::Create("PoolManager")->AddComponent<PoolManager>();
  engine::GameObject* camera = engine::GameObject::Create("Main Camera");
  camera->SetTag(engine::Camera::kMainCameraTag);
  camera->AddComponent<engine::Camera>();
  engine::GameObject::Create("LobbyRoot");
}

void BuildLobby(engine::World& world) {
  BuildLobbyScene(world);
  engine::GameObject* root = engine::GameObject::Find("LobbyRoot");
  const LobbyStartObjects start = BuildLobbyStartObjects(root != nullptr ? &root->transform() : nullptr);
  if (start.loadPanel != nullptr) BuildLoadingDots(world, *start.loadPanel);
  LobbyManager* lobby = BuildLobbyScreen(root != nullptr ? &root->transform() : nullptr, start);
  if (lobby != nullptr) {
    BuildRankingPanel(*lobby, root != nullptr ? &root->transform() : nullptr);
    BuildPushObject(*lobby);
  }
  engine::GameObject::Create("NetworkScene")->AddComponent<NetworkScene>();
}

}  // namespace brontel
