#include "game/network/multi_intro_controller.h"

#include <algorithm>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"
#include "game/network/show.h"
#include "services/net/network_client.h"

namespace brontel {
namespace {

bool Offline() {
  return engine::Prefs::Current().GetInt("VX_networkMode", 0) == 2;
}

}  // namespace

MultiIntroController::MultiIntroController() {
  Handle("EndBackground", &MultiIntroController::EndBackground);
  Handle("EndAnimation", &MultiIntroController::EndAnimation);
}

void MultiIntroController::OnFirstFrame() {
  animator = GetComponent<engine::Animator>();
  Show(leftInfoPanel, false);
  Show(rightInfoPanel, false);
  if (Offline()) {
    Show(waiting, false);
    if (animator) animator->SetTrigger("Start");
  }
  if (gameOverCanvas) gameOverCanvas->sortingOrder = 3;
  if (GameManager::instance) GameManager::instance->StartIntroSfx();
}

void MultiIntroController::StartAnimator() {
  animator = GetComponent<engine::Animator>();
  Show(waiting, false);
  if (animator) animator->SetTrigger("Start");
}

void MultiIntroController::EndBackground() {
  Show(tank0, true);
  Show(tank1, true);
  if (GameManager::instance) GameManager::instance->StartReadySfx();
  StartCoroutine(Open());
}

void MultiIntroController::EndAnimation() {
  ShowObjectOf(mainCamera, true);
  ShowObjectOf(camera, false);
  StartCoroutine(StartGamePlay());
  if (Offline()) {
    Show(tank0, false);
    Show(tank1, false);
    if (GameManager* gm = GameManager::instance.get().get()) {
      Show(gm->multiPlayIntroPanel, false);
      Show(gm->gameoverPanel, true);
    }
  }
}

void MultiIntroController::MakeCostume(int index, const net::RoomPlayer& player) {
  if (index < 0 || index > 1) return;
  const auto side = static_cast<std::size_t>(index);
  const int level = PlayerExtensions::GetLevel(player);
  Show(smallSilverCrown[side], level >= 5 && level <= 9);
  Show(smallGoldCrown[side], level >= 10 && level <= 14);
  Show(bigSilverCrown[side], level >= 15 && level <= 19);
  Show(bigGoldCrown[side], level >= 20);
  if (level >= 1 && level <= 20 && smallGradeRenderer[side]) {
    if (engine::Material* material = smallGradeRenderer[side]->material()) {
      material->SetTexture(engine::Material::kMainTex,
                           gradeSmallIcons[static_cast<std::size_t>((level - 1) % 4)]);
    }
  }
}

engine::Routine<> MultiIntroController::Open() {
  const bool offline = Offline();
  net::NetworkClient& client = net::NetworkClient::Of(world());
  const int myTeam = PlayerExtensions::GetTeam(client.localPlayer());
  for (const net::RoomPlayer& member : client.playerList()) {
    const int team = PlayerExtensions::GetTeam(member);
    const int level = PlayerExtensions::GetLevel(member);
    const std::string name = PlayerExtensions::GetName(member).value_or("");
    const std::string country = PlayerExtensions::GetTeamCountry(member).value_or("");
    engine::Sprite* flag = engine::Resources::LoadSprite("country/" + country);
    const int side = team == myTeam ? 0 : 1;
    if (!offline) {
      Show(leftInfoPanel, true);
      Show(rightInfoPanel, true);
      const engine::Ref<engine::Text>& nameLabel = side == 0 ? leftName : rightName;
      const engine::Ref<engine::Text>& levelLabel = side == 0 ? leftLevel : rightLevel;
      const engine::Ref<engine::Image>& flagImage = side == 0 ? leftFlag : rightFlag;
      if (nameLabel) nameLabel->text = name;
      if (levelLabel) levelLabel->text = "Lv." + std::to_string(level);
      if (flagImage) flagImage->sprite = flag;
    }
    MakeCostume(side, member);
  }

  const engine::Vector2 screen = world().device().screenSize();
  const float w = screen.x;
  const float h = screen.y;
  const float g = offline ? 2.0f : 1.5f;
  if (camera) {
    openPosition = camera->ScreenToWorldPoint({-1.8f * w / 5.0f, g * h / 5.0f, 6.2f});
    closedPosition = camera->ScreenToWorldPoint({1.8f * w / 5.0f, g * h / 5.0f, 6.2f});
    openPosition2 = camera->ScreenToWorldPoint({6.4f * w / 5.0f, g * h / 5.0f, 8.5f});
    closedPosition2 = camera->ScreenToWorldPoint({3.2f * w / 5.0f, g * h / 5.0f, 8.5f});
  }
  animationDuration = kSlideSeconds;

  while (true) {
    if (timer >= kSlideSeconds) {
      for (const auto& tank : {tank0, tank1}) {
        if (!tank) continue;
        if (auto* a = tank->GetComponent<engine::Animator>()) a->SetTrigger("Tention");
      }
      co_return;
    }
    timer += world().time().deltaTime();
    animationTimer = timer / animationDuration;
    const float t = std::clamp(animationTimer, 0.0f, 1.0f);
    if (tank0) {
      tank0->transform().SetLocalScale({3.0f, 3.0f, 3.0f});
      tank0->transform().SetPosition(openPosition + (closedPosition - openPosition) * t);
    }
    if (tank1) {
      tank1->transform().SetLocalScale({3.0f, 3.0f, 3.0f});
      tank1->transform().SetPosition(openPosition2 + (closedPosition2 - openPosition2) * t);
    }
    co_await engine::NextFrame();
  }
}

engine::Routine<> MultiIntroController::StartGamePlay() {
  const float target = world().time().time() + kPlayViewDelaySeconds;
  while (world().time().time() <= target) co_await engine::NextFrame();
  if (GameManager::instance) GameManager::instance->StartGame();
  Show(tank0, false);
  Show(tank1, false);
}

}  // namespace brontel
