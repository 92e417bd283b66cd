#include <cstddef>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "game/lobby/level_table.h"
#include "game/lobby/lobby_manager.h"
#include "game/match/audio_manager.h"
#include "game/profile/user_data.h"

namespace brontel {

using engine::Vector3;

namespace {

constexpr float kCrownScreenX = 0.5f;
constexpr float kCrownScreenY = 0.4f;
constexpr float kCrownDepth = 2.2f;
constexpr float kCrownScale = 5.0f;
constexpr int kGradesPerTier = 4;

UserData* Profile() {
  return UserData::instance.get().get();
}

// Shows crowns[shown] and hides the others; -1 hides them all.
void ShowCrown(const std::vector<engine::Ref<engine::GameObject>>& crowns, int shown) {
  for (std::size_t i = 0; i < crowns.size(); ++i) {
    if (crowns[i]) crowns[i]->SetActive(static_cast<int>(i) == shown);
  }
}

template <class T>
T At(const std::vector<T>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : T{};
}

void SetSprite(const engine::Ref<engine::Image>& image, engine::Sprite* sprite) {
  if (image) image->sprite = sprite;
}

}  // namespace

void LobbyManager::calculateLevel() {
  UserData* data = Profile();
  if (data == nullptr) return;
  data->XPValue(data->Score() / 10);
  const int level = data->Level();
  if (level == 0) {
    data->Level(1);
    return;
  }
  if (level >= 1 && level < kHighestLevel) {
    const LevelStep& step = kLevelSteps[static_cast<std::size_t>(level - 1)];
    // Single precision, as the level table is kept.
    const float bar = (static_cast<float>(data->XPValue()) - step.base) / step.span;
    if (levelBar) levelBar->SetFillAmount(bar);
    if (bar >= 1.0f) {
      if (levelBar) levelBar->SetFillAmount(0.0f);
      data->Level(level + 1);
      ShowLevelUp(level + 1);
    }
    return;
  }
  if (level == kHighestLevel) {
    ShowLevelUp(kHighestLevel);
    if (levelBar) levelBar->SetFillAmount(1.0f);
  }
}

void LobbyManager::ShowLevelUp(int level) {
  UserData* data = Profile();
  if (data == nullptr) return;
  if (data->SFX() == 1) PlayOnOwnSource(levelUpSfx);
  if (AudioManager* audio = AudioManager::GetInstance(); audio != nullptr && audio->musicSource)
    audio->musicSource->Stop();
  initLevelData();
  if (levelUpPanel) levelUpPanel->SetActive(true);
  if (levelValue) levelValue->text = std::to_string(data->Level());
  if (attackValue) attackValue->text = std::to_string(data->Attack());
  if (hpValue) hpValue->text = std::to_string(data->HP());

  if (level <= 0) {
    ShowCrown(crowns, -1);
    SetSprite(levelIcon, At(levelIcons, 0));
    return;
  }
  int crown = -1;
  int tier = 0;
  int firstOfTier = 1;
  if (level >= kHighestLevel) {
    ShowCrown(crowns, 3);
    SetSprite(levelIcon, At(levelIcons, 4));
    SetSprite(gradeIcon, At(gradeIcons, 3));
    return;
  }
  if (level >= 17) {
    crown = 2, tier = 3, firstOfTier = 17;
  } else if (level >= 13) {
    crown = 2, tier = 3, firstOfTier = 13;
  } else if (level >= 9) {
    crown = 1, tier = 2, firstOfTier = 9;
  } else if (level >= 5) {
    crown = 0, tier = 1, firstOfTier = 5;
  }
  ShowCrown(crowns, crown);
  SetSprite(levelIcon, At(levelIcons, tier));
  SetSprite(gradeIcon, At(gradeIcons, level - firstOfTier));
}

void LobbyManager::initLevelData() {
  UserData* data = Profile();
  if (data == nullptr) return;
  data->HP(100);
  data->Attack(10);
  const int level = data->Level();
  if (level <= 0) return;
  const LevelValues& row = LevelValuesFor(level);
  data->HP(row.hp);
  data->Attack(row.attack);
  data->LevelRuby(row.levelRuby);
}

void LobbyManager::OnClickLevelUpClose() {
  if (auto* source = GetComponent<engine::AudioSource>()) source->Stop();
  if (levelUpPanel) levelUpPanel->SetActive(false);
  AudioManager::PlayMusic(0);
}

void LobbyManager::MakeCostume() {
  UserData* data = Profile();
  if (data == nullptr) return;
  for (const engine::Ref<engine::GameObject>& machine : machines) {
    if (machine) machine->SetActive(false);
  }
  // The guided and the triple guided shell share one model.
  const bool shown[5] = {data->Weapon0() > 0, data->Weapon1() > 0, data->Weapon2() > 0,
                         data->Weapon3() > 0 || data->Weapon4() > 0, data->Weapon5() > 0};
  for (int i = 0; i < 5; ++i) {
    if (engine::GameObject* machine = At(machines, i).get(); machine != nullptr && shown[i])
      machine->SetActive(true);
  }
  const int level = data->Level();
  if (level >= 1 && level <= kHighestLevel && smallGradeRenderer) {
    if (engine::Material* material = smallGradeRenderer->material())
      material->mainTexture = At(gradeSmallIcons, (level - 1) % kGradesPerTier);
  }
  // The lobby tank keeps the third crown at the highest level; only the level-up panel shows the fourth.
  int crown = -1;
  if (level > kHighestLevel) {
    crown = 3;
  } else if (level >= 13) {
    crown = 2;
  } else if (level >= 9) {
    crown = 1;
  } else if (level >= 5) {
    crown = 0;
  }
  ShowCrown(crowns, crown);
}

void LobbyManager::reassiagnCrown() {
  if (!levelCrown || !camera) return;
  const float width = static_cast<float>(camera->pixelWidth());
  const float height = static_cast<float>(camera->pixelHeight());
  levelCrown->SetActive(true);
  levelCrown->transform().SetPosition(
      camera->ScreenToWorldPoint(Vector3(kCrownScreenX * width, kCrownScreenY * height, kCrownDepth)));
  levelCrown->transform().SetLocalScale(Vector3(kCrownScale, kCrownScale, kCrownScale));
}

}  // namespace brontel
