#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {
struct Sprite;
}
namespace backend {
class User;
}

namespace brontel {

// The player's profile over the device preferences. Nothing is cached: every read goes to the preferences
// and every write goes there at once. The weapon and item stocks are the exception: while a backend user is
// signed in they are read from that user's record, and written to both the preference and the record (the
// record reaches the service with the next save of the user, e.g. SaveDB).
//
// Each property is a getter and a setter of the same name: `Coin()` reads, `Coin(5)` writes.
class UserData : public engine::Component {
 public:
  static constexpr int kDailyRewardSlots = 45;
  static constexpr int kWeaponSlots = 6;
  static constexpr int kItemSlots = 4;

  // The current profile of this world; the latest profile object created.
  static engine::WorldStatic<engine::Ref<UserData>> instance;

  // Reward kinds (Items values) of the daily schedule; entries 0 to 14 are used.
  std::array<std::int32_t, kDailyRewardSlots> datas{};
  // Picture of each reward and item kind, indexed by its Items value. Borrowed from the world's resources.
  std::vector<engine::Sprite*> itemImgs;
  // Raised once the scene holding the BackendController has started.
  bool backendInit = false;

  void OnCreated() override;

  std::string userName() const;
  void userName(const std::string& value);
  std::string CountryCode() const;
  void CountryCode(const std::string& value);

  int Coin() const;
  void Coin(int value);
  int GameCoin() const;
  void GameCoin(int value);
  int Diamond() const;
  void Diamond(int value);
  int Score() const;
  void Score(int value);
  int GameScore() const;
  void GameScore(int value);
  int Level() const;
  void Level(int value);
  int LevelRuby() const;
  void LevelRuby(int value);
  int HP() const;
  void HP(int value);
  int Attack() const;
  void Attack(int value);
  int XPValue() const;
  void XPValue(int value);
  int GameXPValue() const;
  void GameXPValue(int value);
  int LangCode() const;
  void LangCode(int value);
  int Language() const;
  void Language(int value);
  int Background() const;
  void Background(int value);
  int Joystick() const;
  void Joystick(int value);
  int SFX() const;
  void SFX(int value);

  // Weapon slots 0 to 5: land mine, grenade, through shell, guided shell, triple guided shell, nuclear bomb.
  int Weapon0() const { return WeaponStock(0); }
  void Weapon0(int value) { SetWeaponStock(0, value); }
  int Weapon1() const { return WeaponStock(1); }
  void Weapon1(int value) { SetWeaponStock(1, value); }
  int Weapon2() const { return WeaponStock(2); }
  void Weapon2(int value) { SetWeaponStock(2, value); }
  int Weapon3() const { return WeaponStock(3); }
  void Weapon3(int value) { SetWeaponStock(3, value); }
  int Weapon4() const { return WeaponStock(4); }
  void Weapon4(int value) { SetWeaponStock(4, value); }
  int Weapon5() const { return WeaponStock(5); }
  void Weapon5(int value) { SetWeaponStock(5, value); }
  // Item slots 0 to 3: shield, energy, speed up, combo score.
  int Item0() const { return ItemStock(0); }
  void Item0(int value) { SetItemStock(0, value); }
  int Item1() const { return ItemStock(1); }
  void Item1(int value) { SetItemStock(1, value); }
  int Item2() const { return ItemStock(2); }
  void Item2(int value) { SetItemStock(2, value); }
  int Item3() const { return ItemStock(3); }
  void Item3(int value) { SetItemStock(3, value); }

  // The same stocks by slot number, for callers that hold one; a slot out of range reads 0 and writes
  // nothing (logged).
  int WeaponStock(int slot) const;
  void SetWeaponStock(int slot, int value);
  int ItemStock(int slot) const;
  void SetItemStock(int slot, int value);

  // While a backend user is signed in, saves its record (the pending changes, the mirrored stocks among
  // them) without a completion; otherwise does nothing. A failed save is not reported.
  void SaveDB();

  // Writes the reward kinds of cycle step 0, 1 or 2 into datas[0..14]; any other step changes nothing.
  void MakeDailyRewardData(int step);

 private:
  int GetInt(const char* key, int defaultValue) const;
  void SetInt(const char* key, int value);
  std::shared_ptr<backend::User> SignedInUser() const;
  int ReadStock(const std::string& preferenceKey, const std::string& recordKey) const;
  void WriteStock(const std::string& preferenceKey, const std::string& recordKey, int value);
};

}  // namespace brontel
