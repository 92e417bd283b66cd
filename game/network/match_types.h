#pragma once

namespace brontel {

// Rules of a map: team deathmatch or capture the flag.
enum class GameMode : int { TDM = 0, CTF = 1 };

// What earned a room point: a kill or a flag capture.
enum class ScoreType : int { Kill = 0, Capture = 1 };

// Shot kind of a tank, also its ammo slot: 0 the normal shell, 1..6 the weapon slots 0..5.
enum class WeaponSelect : int {
  Normal = 0,
  LandMine = 1,
  Grenade = 2,
  Through = 3,
  Guided = 4,
  TrippleGuided = 5,
  Nuclear = 6
};

}  // namespace brontel
