/*
 * Computes window positions and sizes in device pixels from monitor geometry and scale, clamping
 * every result to the 32-bit range instead of overflowing. first_placement gives the default spot
 * for three labelled windows. fitted_rect resizes a window to a scaled size, keeping its left edge
 * or its right edge.
 */
#include "windows/placement.h"

#include <cmath>
#include <limits>

namespace vantrel::windows {

namespace {

std::int32_t saturate(double value) {
  // NaN becomes 0, and values at or beyond either limit clamp to it; both limits are exact as
  // doubles.
  if (std::isnan(value)) return 0;
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  if (value <= low) return std::numeric_limits<std::int32_t>::min();
  if (value >= high) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

std::int32_t saturating_sum(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t scaled_truncated(double base, double scale) {
  // trunc drops the fraction toward zero: base 8 at scale 1.3 gives 10.
  return saturate(std::trunc(base * scale));
}

std::int32_t scaled_rounded(double base, double scale) {
  return saturate(std::round(base * scale));
}

std::optional<Point> first_placement(std::string_view label, const Monitor& monitor, Size window) {
  const std::int64_t m16 = scaled_truncated(16, monitor.scale);
  const std::int64_t m96 = scaled_truncated(96, monitor.scale);
  const std::int64_t m8 = scaled_truncated(8, monitor.scale);
  // The lobby sits 16 and 96 scaled pixels from the monitor's top-left corner; the sums are done
  // in 64 bits before clamping.
  if (label == "lobby") return Point{saturating_sum(monitor.x + m16), saturating_sum(monitor.y + m96)};
  if (label == "overlay") {
    // Right-aligned with a 16-pixel scaled margin: a monitor at x 0, width 1920, scale 1 and a
    // window 300 wide give x 1604.
    return Point{saturating_sum(std::int64_t{monitor.x} + monitor.width - m16 - window.width),
                 saturating_sum(monitor.y + m96)};
  }
  if (label == "combat") {
    // Centred horizontally, 8 scaled pixels below the top; a window wider than the monitor gives a
    // negative offset, left of the monitor's edge.
    return Point{saturating_sum(monitor.x + (std::int64_t{monitor.width} - window.width) / 2),
                 saturating_sum(monitor.y + m8)};
  }
  // Any other label gets no default position.
  return std::nullopt;
}

Rect fitted_rect(const Rect& current, double width, double height, double scale, bool keep_left) {
  const std::int32_t fitted_width = scaled_rounded(width, scale);
  const std::int32_t fitted_height = scaled_rounded(height, scale);
  // Without keep_left the right edge stays put: x 100 and width 400 fitted to 300 give left 200.
  const std::int32_t left =
      keep_left ? current.x : saturating_sum(std::int64_t{current.x} + current.width - fitted_width);
  return Rect{left, current.y, fitted_width, fitted_height};
}

}  // namespace vantrel::windows
