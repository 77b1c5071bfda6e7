#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_windows.h"
#include "windows/placement.h"

namespace vantrel::windows {

// What the window commands need from the program's windows; all sizes in physical pixels.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual std::vector<std::string> labels() const = 0;
  virtual std::optional<platform::NativeWindow> native_window(const std::string& label) const = 0;
  virtual double scale_factor(const std::string& label) const = 0;
  virtual std::optional<Rect> outer_rect(const std::string& label) const = 0;
  // Moves and resizes without activating the window or changing its place in the stacking order.
  virtual bool set_outer_rect(const std::string& label, const Rect& rect) = 0;
  virtual bool is_topmost(const std::string& label) const = 0;
  // Takes the window out of the always-on-top band and puts it back, which lifts it to the top of the band.
  virtual bool put_on_top(const std::string& label) = 0;
};

}  // namespace vantrel::windows
