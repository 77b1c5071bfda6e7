#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "util/result.h"

namespace vantrel::platform {

// The program's icon in the desktop's status area, with a menu of two items: "show" and "quit".
class Tray {
 public:
  virtual ~Tray() = default;
  virtual Status set_texts(const std::string& show, const std::string& quit) = 0;
};

struct TrayMenu {
  std::string show_text;
  std::string quit_text;
  std::function<void()> on_show;
  std::function<void()> on_quit;
};

// `icon_png` is the picture; a desktop without a status area is not an error (the icon just is not seen).
Result<std::unique_ptr<Tray>> create_tray(std::string_view icon_png, std::string_view tooltip, TrayMenu menu);

}  // namespace vantrel::platform
