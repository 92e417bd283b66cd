#pragma once

#include <array>

namespace brontel {

// The career ladder: experience (a tenth of the career score) needed per level, and what each level grants.
struct LevelStep {
  int level;
  float base;  // experience at which the level starts
  float span;  // experience to the next level
};

inline constexpr std::array<LevelStep, 19> kLevelSteps{{
    {1, 0, 500},
    {2, 500, 900},
    {3, 1400, 2000},
    {4, 3400, 4000},
    {5, 7400, 10000},
    {6, 17400, 15000},
    {7, 32400, 25000},
    {8, 57400, 40000},
    {9, 97400, 60000},
    {10, 157400, 100000},
    {11, 257400, 170000},
    {12, 427400, 300000},
    {13, 727400, 500000},
    {14, 1227400, 800000},
    {15, 2027400, 1500000},
    {16, 3527400, 3000000},
    {17, 6527400, 5000000},
    {18, 11527400, 8000000},
    {19, 19527400, 15000000},
}};
inline constexpr int kHighestLevel = 20;

struct LevelValues {
  int fromLevel;  // this row holds from this level up to the next row's
  int hp;
  int attack;
  int levelRuby;
};

inline constexpr std::array<LevelValues, 15> kLevelValues{{
    {1, 100, 10, 0},
    {2, 110, 10, 1},
    {3, 115, 11, 1},
    {5, 120, 12, 2},
    {7, 125, 14, 3},
    {8, 130, 15, 3},
    {9, 135, 16, 3},
    {10, 140, 17, 4},
    {11, 145, 18, 5},
    {12, 150, 19, 5},
    {13, 155, 20, 6},
    {15, 160, 20, 7},
    {17, 165, 22, 8},
    {18, 170, 22, 8},
    {20, 180, 24, 10},
}};

// The row that holds for `level` (levels below 1 read as level 1).
constexpr const LevelValues& LevelValuesFor(int level) {
  const LevelValues* row = &kLevelValues[0];
  for (const LevelValues& v : kLevelValues) {
    if (level >= v.fromLevel) row = &v;
  }
  return *row;
}

}  // namespace brontel
