/*
 * Checks the window placement helpers: where first_placement puts each labelled window on a scaled
 * monitor, how fitted_rect turns a CSS size into physical pixels while keeping one edge, and how
 * scaled arithmetic truncates, rounds and saturates.
 */
#include "windows/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantrel::windows {
namespace {

// The saturated results expected when scaled doubles fall outside the int32 range.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(FirstPlacement, CornersOfThePrimaryMonitorScaledByItsFactor) {
  struct Case {
    const char* label;
    Monitor monitor;
    Size window;
    std::optional<Point> place;
  };
  const Monitor at150{100, 50, 1920, 1.5};
  // At scale 1.5, margins of 16 and 96 become 24 and 144, and 8 becomes 12. Labels with no first
  // placement expect nullopt.
  const Case cases[] = {
      {"lobby", at150, {450, 180}, Point{100 + 24, 50 + 144}},
      {"overlay", at150, {570, 840}, Point{100 + 1920 - 24 - 570, 50 + 144}},
      {"combat", at150, {540, 120}, Point{100 + (1920 - 540) / 2, 50 + 12}},
      {"combat", {0, 0, 1281, 1.0}, {360, 80}, Point{460, 8}},  // (1281 - 360) / 2 drops the half
      // 16 × 1.25 = 20, 96 × 1.25 = 120; 8 × 1.3 = 10.4 truncates to 10
      {"lobby", {-1280, 0, 1280, 1.25}, {300, 120}, Point{-1260, 120}},
      {"combat", {0, 0, 1000, 1.3}, {360, 80}, Point{320, 10}},
      {"history", at150, {450, 180}, std::nullopt},
      {"main", at150, {380, 360}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The scale is printed because several cases share a label.
    EXPECT_EQ(first_placement(c.label, c.monitor, c.window), c.place) << c.label << " at " << c.monitor.scale;
  }
}

TEST(FitOverlay, ScaledSizeKeepsTheRightOrLeftEdge) {
  const Rect current{1000, 200, 380, 560};
  // 150 %: 300 × 100 CSS pixels become 450 × 150 physical pixels.
  EXPECT_EQ(fitted_rect(current, 300, 100, 1.5, false), (Rect{1000 + 380 - 450, 200, 450, 150}));
  // Keeping the right edge moves x to 1380 − 450 = 930; keeping the left edge leaves x at 1000.
  EXPECT_EQ(fitted_rect(current, 300, 100, 1.5, true), (Rect{1000, 200, 450, 150}));
  // Halves round away from zero: 1.5 → 2, 100.5 → 101.
  EXPECT_EQ(fitted_rect(current, 1, 67, 1.5, true), (Rect{1000, 200, 2, 101}));
}

TEST(ScaledArithmetic, TruncatesOrRoundsAndSaturates) {
  EXPECT_EQ(scaled_truncated(16, 1.5), 24);
  EXPECT_EQ(scaled_truncated(-16, 1.3), -20);  // toward zero
  EXPECT_EQ(scaled_rounded(-1, 2.5), -3);      // half away from zero
  // Values past the int32 range clamp to its limits, and a NaN product gives 0.
  EXPECT_EQ(scaled_truncated(1e300, 1), kMax);
  EXPECT_EQ(scaled_rounded(-1e300, 1), kMin);
  EXPECT_EQ(scaled_truncated(16, std::nan("")), 0);
  EXPECT_EQ(scaled_rounded(std::numeric_limits<double>::infinity(), 0), 0);  // ∞ × 0 is not a number
}

}  // namespace
}  // namespace vantrel::windows
