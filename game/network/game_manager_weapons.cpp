/*
 * Connects the weapon and item buttons to the player's stock and to the ammo counts on the network
 * view. A weapon click goes through SelectWeapon, which sets the matching flag, stores the choice
 * and lets selectProcss repaint the buttons. Bullet and Item read stock from the profile and
 * report 0 when there is none. SetBulletDesc copies an ammo count from the view to the label and
 * the profile, and returns to the normal shell when the count is used up. Weapon numbers run from
 * 1 to 6 with 0 for the normal shell, while profile slots and "weaponN_num" preferences run from 0
 * to 5.
 */
#include <algorithm>
#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"
#include "game/network/show.h"
#include "game/profile/user_data.h"

// The local player's weapon and item selection, match sounds, coin effect and result costume.

namespace brontel {
namespace {

// A weapon or item button shows its background in its first image and its icon in its second.
void Paint(const engine::Ref<engine::Button>& button, engine::Sprite* back, engine::Sprite* icon) {
  if (!button) return;
  std::vector<engine::Image*> images = button->GetComponentsInChildren<engine::Image>(true);
  // Both images are needed; a button with fewer is left as it is.
  if (images.size() < 2) return;
  images[0]->sprite = back;
  images[1]->sprite = icon;
}

void ShowButton(const engine::Ref<engine::Button>& button, bool on) {
  if (button) button->gameObject().SetActive(on);
}

UserData* Profile() {
  return UserData::instance.get().get();
}

}  // namespace

bool GameManager::SfxOn() {
  UserData* profile = Profile();
  return profile != nullptr && profile->SFX() > 0;
}

// Does nothing when sound is off, the clip is empty or the object has no audio source, so callers
// need no checks of their own.
void GameManager::PlayOnce(const engine::AudioClipPtr& clip) {
  if (!SfxOn() || !clip) return;
  if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(clip);
}

// The normal shell has no flag of its own: all six being false stands for it.
void GameManager::ClearWeaponFlags() {
  bGuided = bGrenade = bLandMine = bTrippleGuided = bNuclear = bThrough = false;
}

// The old flags must be cleared before the switch, or two weapons would be active at once.
// Choosing Grenade leaves only bGrenade set, stores 2 in SELECT_WEAPON and highlights button 2.
void GameManager::SelectWeapon(WeaponSelect weapon) {
  PlayOnce(weaponClickSfx);
  ClearWeaponFlags();
  switch (weapon) {
    case WeaponSelect::LandMine:
      bLandMine = true;
      break;
    case WeaponSelect::Grenade:
      bGrenade = true;
      break;
    case WeaponSelect::Through:
      bThrough = true;
      break;
    case WeaponSelect::Guided:
      bGuided = true;
      break;
    case WeaponSelect::TrippleGuided:
      bTrippleGuided = true;
      break;
    case WeaponSelect::Nuclear:
      bNuclear = true;
      break;
    case WeaponSelect::Normal:
      break;
  }
  const int value = static_cast<int>(weapon);
  world().prefs().SetInt("SELECT_WEAPON", value);
  selectProcss(value);
}

void GameManager::OnClickWeapon0() {
  SelectWeapon(WeaponSelect::Normal);
}
void GameManager::OnClickWeapon0_0() {
  SelectWeapon(WeaponSelect::LandMine);
}
void GameManager::OnClickWeapon0_1() {
  SelectWeapon(WeaponSelect::Grenade);
}
void GameManager::OnClickWeapon1() {
  SelectWeapon(WeaponSelect::Through);
}
void GameManager::OnClickWeapon2() {
  SelectWeapon(WeaponSelect::Guided);
}
void GameManager::OnClickWeapon3() {
  SelectWeapon(WeaponSelect::TrippleGuided);
}
void GameManager::OnClickWeapon4() {
  SelectWeapon(WeaponSelect::Nuclear);
}

// Works in two passes: first the ordinary background on each stocked button, then the highlight on
// the chosen one. The first pass is what removes the previous highlight.
void GameManager::selectProcss(int index) {
  // Painted without a stock check, because Bullet(0) is 0 by definition.
  Paint(weaponIndicators[0], weaponEnableBack, weaponEnables[0]);
  for (int k = 1; k < kWeaponButtons; ++k) {
    if (Bullet(k) > 0) Paint(weaponIndicators[k], weaponEnableBack, weaponEnables[k]);
  }
  if (index >= 0 && index < kWeaponButtons)
    Paint(weaponIndicators[index], weaponSelectBack, weaponEnables[index]);
}

// Translates a weapon number into a profile slot: Bullet(4) reads slot 3. Number 0 and anything
// above 6 give 0.
int GameManager::Bullet(int index) const {
  UserData* profile = Profile();
  if (profile == nullptr || index < 1 || index > kWeaponSlots) return 0;
  return profile->WeaponStock(index - 1);
}

void GameManager::SetWeapon(int index, int num) {
  UserData* profile = Profile();
  // Numbers outside 1 to 6 are ignored, which lets SetBulletDesc pass 0 for the normal shell.
  if (profile == nullptr || index < 1 || index > kWeaponSlots) return;
  profile->SetWeaponStock(index - 1, num);
}

int GameManager::Item(int index) const {
  UserData* profile = Profile();
  // Items use the index directly, 0 to 3, without the shift by one that weapons have.
  if (profile == nullptr || index < 0 || index >= kItemSlots) return 0;
  return profile->ItemStock(index);
}

void GameManager::SetItem(int index, int value) {
  UserData* profile = Profile();
  if (profile == nullptr || index < 0 || index >= kItemSlots) return;
  profile->SetItemStock(index, value);
}

void GameManager::InitItemIndicator() {
  for (int i = 0; i < kItemSlots; ++i) {
    if (Item(i) < 1) {
      ShowButton(itemIndicators[i], false);
    } else {
      engine::Debug::Log("InitItemIndicator:" + std::to_string(i));
      Paint(itemIndicators[i], itemEnableBack, itemEnables[i]);
    }
  }
  bool anyWeapon = false;
  for (int k = 1; k <= kWeaponSlots; ++k) anyWeapon = anyWeapon || Bullet(k) > 0;
  // With no special weapon in stock there is nothing to choose between, so the normal shell's
  // button is hidden as well.
  if (!anyWeapon) {
    for (auto& button : weaponIndicators) ShowButton(button, false);
    return;
  }
  for (int k = 1; k <= kWeaponSlots; ++k) {
    if (Bullet(k) <= 0) {
      ShowButton(weaponIndicators[k], false);
      // The key uses the slot, not the weapon number: k = 4 clears "weapon3_num", which
      // MakeCostume reads as stock[3].
      world().prefs().SetInt("weapon" + std::to_string(k - 1) + "_num", 0);
    } else {
      ShowButton(weaponIndicators[k], true);
      Paint(weaponIndicators[k], weaponEnableBack, weaponEnables[k]);
    }
    // Comes after the painting because it can hide the button again: the view's ammo count decides
    // here, and it also replaces the profile's stock.
    SetBulletDesc(k);
  }
}

void GameManager::SetBulletDesc(int type) {
  if (bulletDesc) {
    if (auto* animator = bulletDesc->GetComponent<engine::Animator>()) animator->Play("bulletRemain");
  }
  const int n = PlayerExtensions::GetAmmo2(networkView.get(), type);
  // An empty weapon cannot stay selected: its button disappears, and flags, stored choice and
  // highlight all go back to the normal shell.
  if (n <= 0) {
    if (type >= 0 && type < kWeaponButtons) ShowButton(weaponIndicators[type], false);
    Paint(weaponIndicators[0], weaponEnableBack, weaponEnables[0]);
    ClearWeaponFlags();
    world().prefs().SetInt("SELECT_WEAPON", 0);
    selectProcss(0);
  }
  bool anyWeapon = false;
  for (int k = 1; k <= kWeaponSlots; ++k) anyWeapon = anyWeapon || Bullet(k) > 0;
  if (!anyWeapon) ShowButton(weaponIndicators[0], false);
  // There is no label for the normal shell, so weapon 1 writes to label 0 and weapon 6 to label 5.
  if (type >= 1 && type <= kWeaponSlots && weaponNums[type - 1])
    weaponNums[type - 1]->text = std::to_string(n);
  SetWeapon(type, n);
}

void GameManager::SetAmmo(int index) {
  // Only the device that owns the view may change its ammo selection.
  if (!networkView || !networkView->isMine()) return;
  if (index < 0 || index > 3) return;
  Show(normalM_on, index == 0);
  Show(bounceM_on, index == 1);
  Show(powerM_on, index == 2);
  Show(guidedM_on, index == 3);
  // The count just read is written back unchanged, together with the selected index.
  PlayerExtensions::SetAmmo2(networkView.get(), PlayerExtensions::GetAmmo2(networkView.get(), index), index);
  bGuided = index == 3;
  SetBulletDesc(index);
}

void GameManager::initItemAndWeaponData() {
  // Takes one from each item and stops at 0, so 3 becomes 2 and 0 stays 0. Each further call takes
  // another one.
  for (int i = 0; i < kItemSlots; ++i) SetItem(i, std::max(Item(i) - 1, 0));
}

void GameManager::SetClickSound() {
  PlayOnce(clickSfx);
}
void GameManager::StartIntroSfx() {
  PlayOnce(thunderSfx);
}
void GameManager::StartReadySfx() {
  PlayOnce(readySfx);
}
void GameManager::WinSfx() {
  PlayOnce(winSfx);
}
void GameManager::LoseSfx() {
  PlayOnce(loseSfx);
}

void GameManager::PlayRainSfx() {
  if (!SfxOn() || !rainSfx) return;
  auto* source = GetComponent<engine::AudioSource>();
  if (source == nullptr) return;
  // Looping works through the source's own clip, so this uses Play instead of PlayOnce and
  // replaces the clip the source held before.
  source->clip = rainSfx;
  source->loop = true;
  source->Play();
}

// The sound plays even if no coin can be made. Without a destination the coin shrinks without
// flying anywhere.
void GameManager::processCoinAnim(engine::Transform* origin) {
  PlayOnce(coinPickSfx);
  if (origin == nullptr || coinPrefab.empty()) return;
  const engine::Vector3 at = origin->position() + engine::Vector3(0.0f, 1.5f, 0.0f);
  engine::GameObject* coin = engine::Object::Instantiate(coinPrefab, at, engine::Quaternion::identity());
  if (coin == nullptr) return;
  coin->transform().SetLocalScale({0.125f, 0.0082f, 0.125f});
  coin->transform().SetParent(origin, true);
  if (destination) {
    engine::Tween::MoveTo(*coin, destination->transform().position(), time, easeType,
                          engine::TweenTime::Real);
  }
  engine::Tween::ScaleTo(*coin, engine::Vector3(0.0f, 0.0f, 0.0f), time, engine::Ease::InSine,
                         engine::TweenTime::Scene);
  // Moving, shrinking and removal all use `time` as their length, so a change to that field
  // affects all three.
  engine::Object::Destroy(coin, time);
}

void GameManager::MakeCostume() {
  UserData* profile = Profile();
  const int level = profile != nullptr ? profile->Level() : 0;
  // The level bands do not overlap, so at most one crown shows: level 12 gets the small gold one,
  // and a level below 5 or a missing profile gets none.
  Show(smallSilverCrown, level >= 5 && level <= 9);
  Show(smallGoldCrown, level >= 10 && level <= 14);
  Show(bigSilverCrown, level >= 15 && level <= 19);
  Show(bigGoldCrown, level >= 20);

  engine::Prefs& prefs = world().prefs();
  int stock[kWeaponSlots];
  // Reads the stored preferences, not the profile's stock that Bullet returns.
  for (int s = 0; s < kWeaponSlots; ++s) stock[s] = prefs.GetInt("weapon" + std::to_string(s) + "_num", 0);
  // Everything is hidden first, so a repeated call drops the models of weapons that have run out.
  for (auto& machine : machines) Show(machine, false);
  if (stock[0] > 0) Show(machines[0], true);
  if (stock[1] > 0) Show(machines[1], true);
  if (stock[2] > 0) Show(machines[2], true);
  if (stock[3] > 0 || stock[4] > 0) Show(machines[3], true);  // the two guided shells share one model
  if (stock[5] > 0) Show(machines[4], true);

  // The four icons repeat every four levels: level 1 uses icon 0, level 7 icon 2 and level 20 icon
  // 3. Outside 1 to 20 the texture is left alone.
  if (level >= 1 && level <= 20 && smallGradeRenderer) {
    if (engine::Material* material = smallGradeRenderer->material()) {
      material->SetTexture(engine::Material::kMainTex,
                           gradeSmallIcons[static_cast<std::size_t>((level - 1) % 4)]);
    }
  }
}

}  // namespace brontel
