#include <gdk/gdk.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "platform/compositor.h"
#include "util/callback_guard.h"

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

namespace {

// GDK itself follows the owner of that selection (an XFixes selection notification) and tells the
// screen's "composited-changed" signal; no polling.
class GdkCompositorWatch final : public CompositorWatch {
 public:
  GdkCompositorWatch(GdkScreen* screen, std::function<void(bool)> changed)
      : screen_(screen), changed_(std::move(changed)) {
    g_signal_connect(screen_, "composited-changed", G_CALLBACK(&GdkCompositorWatch::on_changed), this);
  }
  ~GdkCompositorWatch() override { g_signal_handlers_disconnect_by_data(screen_, this); }
  GdkCompositorWatch(const GdkCompositorWatch&) = delete;
  GdkCompositorWatch& operator=(const GdkCompositorWatch&) = delete;

 private:
  static void on_changed(GdkScreen* screen, gpointer data) noexcept {
    guarded("композитный менеджер", [&] {
      auto* self = static_cast<GdkCompositorWatch*>(data);
      self->changed_(gdk_screen_is_composited(screen) != FALSE);
    });
  }

  GdkScreen* screen_;  // the display's, alive as long as the display
  std::function<void(bool)> changed_;
};

}  // namespace

std::unique_ptr<CompositorWatch> watch_compositor(std::function<void(bool composited)> changed) {
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr) return nullptr;
  return std::make_unique<GdkCompositorWatch>(screen, std::move(changed));
}

}  // namespace vantrel::platform
