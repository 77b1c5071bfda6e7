#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel::windows {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const Rect&) const = default;
};

struct Monitor {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  double scale = 1.0;
};

// base × scale, truncated toward zero, saturated to 32 bits; not-a-number gives 0.
std::int32_t scaled_truncated(double base, double scale);

// base × scale to the nearest whole number (halves away from zero), saturated; not-a-number gives 0.
std::int32_t scaled_rounded(double base, double scale);

// Where "lobby" (top left), "overlay" (top right) and "combat" (top centre) first go on the primary
// monitor; nullopt for any other window.
std::optional<Point> first_placement(std::string_view label, const Monitor& monitor, Size window);

// The outer rectangle of an overlay fitted to content of `width` × `height` CSS pixels at `scale`:
// the top edge stays, and the left edge when `keep_left`, else the right edge.
Rect fitted_rect(const Rect& current, double width, double height, double scale, bool keep_left);

}  // namespace vantrel::windows
