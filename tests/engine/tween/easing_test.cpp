/*
 * Checks the easing curves as plain functions of progress: first the fixed ends and out-of-range
 * input across the enum, then known values halfway.
 */
#include "engine/tween/easing.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Easing, EveryKindStartsAtZeroEndsAtOneAndClampsOutside) {
  // The casts run from 0 to OutElastic, so a kind declared after OutElastic would go unchecked
  // here.
  for (int k = 0; k <= static_cast<int>(Ease::OutElastic); ++k) {
    Ease e = static_cast<Ease>(k);
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, 0.0f), 0.0f) << k;
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, 1.0f), 1.0f) << k;
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, -3.0f), 0.0f) << k;
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, 7.0f), 1.0f) << k;
  }
}

TEST(Easing, ShapesAtTheMiddle) {
  struct Row {
    Ease ease;
    float atHalf;
  };
  // InSine at one half is 1 - cos(45 degrees) = 0.29289.
  for (Row r : {Row{Ease::Linear, 0.5f}, Row{Ease::InQuad, 0.25f}, Row{Ease::OutQuad, 0.75f},
                Row{Ease::InOutQuad, 0.5f}, Row{Ease::InSine, 0.29289322f}, Row{Ease::InCubic, 0.125f}}) {
    EXPECT_NEAR(Easing::Evaluate(r.ease, 0.5f), r.atHalf, 1e-5f) << static_cast<int>(r.ease);
  }
  EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.0f) << "back kinds overshoot";
}

}  // namespace
}  // namespace engine
