/*
 * Finds the game's window on an X11 display, tells whether it is minimised and where its client
 * area lies on screen, and answers two questions about it: whether focus is on the game or on the
 * program's own windows, and whether an own window is stacked above it. Each query goes through
 * Xlib on GDK's default display and gives an empty or false answer when that display is not X11.
 * Every public function holds an XErrorTrap while it runs, because the windows it inspects belong
 * to other programs. top_of climbs to the root's child, so that a frame and the client window
 * inside it compare equal.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_windows.h"
#include "platform/linux/gdk_windows.h"
#include "util/ascii.h"

namespace vantrel::platform {

namespace {

// Compared without regard to case against both the instance name and the class name of a window's
// class hint.
constexpr const char* kGameClass = "hearthstone.exe";
constexpr const char* kGameTitle = "Hearthstone";

// null when GDK has no display, or when its display is not an X11 one.
Display* display() {
  GdkDisplay* gdk = gdk_display_get_default();
  return gdk != nullptr && GDK_IS_X11_DISPLAY(gdk) ? gdk_x11_display_get_xdisplay(gdk) : nullptr;
}

// Frees what Xlib allocated.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};

// The vector is built from the server's list before owned frees that list on return; parent is
// written only when the query succeeds.
std::vector<Window> children_of(Display* x, Window window, Window* parent = nullptr) {
  Window root = 0;
  Window parent_window = 0;
  Window* raw = nullptr;
  unsigned count = 0;
  if (XQueryTree(x, window, &root, &parent_window, &raw, &count) == 0) return {};
  std::unique_ptr<Window, XFreeDeleter> owned(raw);
  if (parent != nullptr) *parent = parent_window;
  return {raw, raw + count};  // bottom to top
}

// A window property as the server holds it; nullopt when the window has none of that type.
struct Property {
  std::unique_ptr<unsigned char, XFreeDeleter> data;
  unsigned long items = 0;
  int format = 0;
};

// length counts 32-bit units, so the 1024 asked for a title allows up to 4096 bytes; data longer
// than that is cut off.
std::optional<Property> property(Display* x, Window window, Atom name, Atom type, long length) {
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(x, window, name, 0, length, False, type, &actual, &format, &items, &after, &raw) !=
          Success ||
      raw == nullptr) {
    return std::nullopt;
  }
  return Property{std::unique_ptr<unsigned char, XFreeDeleter>(raw), items, format};
}

bool has_game_class(Display* x, Window window) {
  XClassHint hint{};
  // XGetClassHint allocates both strings, and the two owners free whichever are present.
  if (XGetClassHint(x, window, &hint) == 0) return false;
  std::unique_ptr<char, XFreeDeleter> name(hint.res_name);
  std::unique_ptr<char, XFreeDeleter> klass(hint.res_class);
  return (name && ascii::equal_ignoring_case(name.get(), kGameClass)) ||
         (klass && ascii::equal_ignoring_case(klass.get(), kGameClass));
}

// Prefers the UTF-8 _NET_WM_NAME property and falls back to the older WM_NAME that XFetchName
// reads.
std::optional<std::string> title_of(Display* x, Window window) {
  if (auto name = property(x, window, XInternAtom(x, "_NET_WM_NAME", False),
                           XInternAtom(x, "UTF8_STRING", False), 1024)) {
    return std::string(reinterpret_cast<char*>(name->data.get()), name->items);
  }
  char* name = nullptr;
  if (XFetchName(x, window, &name) != 0 && name != nullptr) {
    std::unique_ptr<char, XFreeDeleter> owned(name);
    return std::string(name);
  }
  return std::nullopt;
}

bool is_game(Display* x, Window window) {
  // Both the class and the exact title must match; a window with no title compares unequal to the
  // title.
  return has_game_class(x, window) && title_of(x, window) == kGameTitle;
}

// Gives -1 when the window has no WM_STATE property, which is the case when no window manager
// manages it.
long wm_state(Display* x, Window window) {
  const Atom state = XInternAtom(x, "WM_STATE", False);
  const auto value = property(x, window, state, state, 2);
  // Xlib returns format-32 data as an array of long, so the first element is the state value.
  return value && value->items > 0 && value->format == 32 ? reinterpret_cast<long*>(value->data.get())[0]
                                                          : -1;
}

bool hints_say_iconic(Display* x, Window window) {
  const std::unique_ptr<XWMHints, XFreeDeleter> hints(XGetWMHints(x, window));
  return hints && (hints->flags & StateHint) != 0 && hints->initial_state == IconicState;
}

// An iconic window is unmapped (with or without a window manager marking it iconic). Without a window
// manager nothing unmaps a window that Wine minimises: Wine only marks it iconic in its hints.
bool is_minimized(Display* x, Window window) {
  const long state = wm_state(x, window);
  if (state == IconicState) return true;
  XWindowAttributes attributes{};
  // A window that is not viewable, including one whose attributes cannot be read, counts as
  // minimised.
  if (XGetWindowAttributes(x, window, &attributes) == 0 || attributes.map_state != IsViewable) return true;
  // The hints are consulted only when there is no WM_STATE, so a window manager's own state takes
  // precedence over them.
  return state == -1 && hints_say_iconic(x, window);
}

// The child of the root window that holds `window` (its frame under a window manager).
Window top_of(Display* x, Window window) {
  const Window root = DefaultRootWindow(x);
  // The depth limit of 64 keeps the loop finite even if the tree is unexpectedly deep.
  for (int depth = 0; window != 0 && window != root && depth < 64; ++depth) {
    Window parent = 0;
    children_of(x, window, &parent);
    // parent stays 0 when the query fails, and the window reached so far is then returned.
    if (parent == root || parent == 0) return window;
    window = parent;
  }
  return window;
}

Window active_window(Display* x) {
  // Passing True means the atom is only looked up, never created; it is None when nothing on the
  // display has used it.
  const Atom active = XInternAtom(x, "_NET_ACTIVE_WINDOW", True);
  if (active != None) {
    const auto value = property(x, DefaultRootWindow(x), active, XA_WINDOW, 1);
    if (value && value->items == 1 && reinterpret_cast<Window*>(value->data.get())[0] != 0) {
      return reinterpret_cast<Window*>(value->data.get())[0];
    }
  }
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  // A focus of PointerRoot or None gives 0, which callers take to mean that no window has focus.
  return focus == PointerRoot ? 0 : focus;
}

// Windows of other programs can vanish between two requests; the toolkit's default answer to the
// resulting X error is to end the process. Errors inside this scope are swallowed instead.
class XErrorTrap {
 public:
  // Each push is paired with the pop in the destructor, and errors that arrive between them are
  // discarded.
  XErrorTrap() : display_(gdk_display_get_default()) {
    if (display_ != nullptr) gdk_x11_display_error_trap_push(display_);
  }
  ~XErrorTrap() {
    if (display_ != nullptr) gdk_x11_display_error_trap_pop_ignored(display_);
  }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

 private:
  GdkDisplay* display_;
};

}  // namespace

// Scans the root's children from bottom to top and returns the first game window found, looking at
// most one level inside each top-level window.
std::optional<GameWindow> find_game_window() {
  const XErrorTrap trap;
  Display* x = display();
  if (x == nullptr) return std::nullopt;
  // Top-level windows, and under a window manager the client windows inside their frames.
  for (const Window top : children_of(x, DefaultRootWindow(x))) {
    Window found = is_game(x, top) ? top : 0;
    for (const Window inner : found == 0 ? children_of(x, top) : std::vector<Window>{}) {
      if (is_game(x, inner)) {
        found = inner;
        break;
      }
    }
    if (found == 0) continue;
    GameWindow game{found, is_minimized(x, found), std::nullopt};
    XWindowAttributes attributes{};
    Window child = 0;
    int screen_x = 0;
    int screen_y = 0;
    // The client area is filled in only for a window that is not minimised and whose attributes
    // and position can both be read; otherwise it stays nullopt.
    if (!game.minimized && XGetWindowAttributes(x, found, &attributes) != 0 &&
        XTranslateCoordinates(x, found, DefaultRootWindow(x), 0, 0, &screen_x, &screen_y, &child) != 0) {
      game.client = ScreenRect{screen_x, screen_y, attributes.width, attributes.height};
    }
    return game;
  }
  return std::nullopt;
}

// A candidate counts as focused when it is the focused window itself, or when it shares that
// window's root-level ancestor.
bool focus_is_on(NativeWindow game, std::span<const NativeWindow> own) {
  const XErrorTrap trap;
  Display* x = display();
  if (x == nullptr) return false;
  const Window focus = active_window(x);
  if (focus == 0) return false;
  const Window focused_top = top_of(x, focus);
  const auto same = [&](NativeWindow candidate) {
    return candidate == focus || top_of(x, static_cast<Window>(candidate)) == focused_top;
  };
  return same(game) || std::ranges::any_of(own, same);
}

// The root's children come back in stacking order from bottom to top, so a later position means
// higher; the answer is false when either window's top is not found among them.
bool stacked_above(NativeWindow own, NativeWindow game) {
  const XErrorTrap trap;
  Display* x = display();
  if (x == nullptr) return false;
  const Window own_top = top_of(x, static_cast<Window>(own));
  const Window game_top = top_of(x, static_cast<Window>(game));
  const auto order = children_of(x, DefaultRootWindow(x));
  const auto own_at = std::ranges::find(order, own_top);
  const auto game_at = std::ranges::find(order, game_top);
  return own_at != order.end() && game_at != order.end() && own_at > game_at;
}

}  // namespace vantrel::platform

namespace vantrel::platform::linux_impl {

// Gives 0 for a null window and for a GDK window that does not belong to an X11 display.
NativeWindow native_window_of(GdkWindow* window) {
  return window != nullptr && GDK_IS_X11_WINDOW(window) ? gdk_x11_window_get_xid(window) : 0;
}

}  // namespace vantrel::platform::linux_impl
