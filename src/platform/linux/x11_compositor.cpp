#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/compositor.h"

namespace vantrel::platform {

// On X11 a compositing manager owns the selection "_NET_WM_CM_S<screen>". A connection of its own (xcb is
// thread-safe), so that worker threads may ask while the toolkit uses its display.
std::optional<bool> compositor_running() {
  int screen = 0;
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screen),
                                                                                &xcb_disconnect);
  if (!connection || xcb_connection_has_error(connection.get()) != 0) return std::nullopt;
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(
          connection.get(),
          xcb_intern_atom(connection.get(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
          nullptr),
      &std::free);
  if (!atom) return std::nullopt;
  const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(connection.get(), xcb_get_selection_owner(connection.get(), atom->atom),
                                    nullptr),
      &std::free);
  if (!owner) return std::nullopt;
  return owner->owner != XCB_NONE;
}

}  // namespace vantrel::platform
