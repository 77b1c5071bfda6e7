// A stand-in for the game's window, for tests and demos: an X11 window titled "Hearthstone" whose
// WM_CLASS names "hearthstone.exe". It obeys one command per line on its standard input:
//   move X Y | resize W H | minimize | restore | focus | quit
//   rect          -> "rect X Y W H", its client area on the screen
//   stack         -> "stack T1|T2|...", titles of the top-level windows from bottom to top
//   click X Y     -> "clicked" when a primary click at that screen point reached this window, else "missed"
//   drag X1 Y1 X2 Y2 -> presses the primary button at the first point, moves the pointer to the second in
//                    steps and releases it there, as a user dragging a window by its drag region
//   find TITLE    -> "at X Y W H" of the top-level window with that title, or "none"
//   close TITLE   -> asks the largest top-level window with that title to close, as its close button does
//   activate TITLE -> gives the keyboard focus to the top-level window with that title, as a window
//                    manager does for a window that asks for it (Wine leaves that to the window manager)
// and answers each with "ok" (after "ready" once the window is shown). "--title T" gives the window
// another title: a window of the game's class that is not the game.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

GtkWindow* window = nullptr;
bool clicked = false;

// The pointer path of a drag under way: the steps still to go towards the end point.
struct Drag {
  int x = 0;
  int y = 0;
  int to_x = 0;
  int to_y = 0;
  int steps = 0;
};
Drag drag;

void answer(const char* text);

// One step of the pointer towards the drag's end; at the end the button is released.
gboolean drag_step(gpointer) {
  Display* x = gdk_x11_get_default_xdisplay();
  if (drag.steps > 0) {
    drag.x += (drag.to_x - drag.x) / drag.steps;
    drag.y += (drag.to_y - drag.y) / drag.steps;
    drag.steps -= 1;
    XTestFakeMotionEvent(x, -1, drag.x, drag.y, CurrentTime);
    XFlush(x);
    return G_SOURCE_CONTINUE;
  }
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  XFlush(x);
  answer("ok");
  return G_SOURCE_REMOVE;
}

// The window's title as the desktop shows it (UTF-8).
std::string title_of(Display* x, Window target) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* raw = nullptr;
  std::string title;
  if (XGetWindowProperty(x, target, XInternAtom(x, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(x, "UTF8_STRING", False), &type, &format, &items, &after,
                         &raw) == Success &&
      raw != nullptr) {
    title.assign(reinterpret_cast<char*>(raw), items);
    XFree(raw);
  }
  return title;
}

// A top-level window with that title, 0 when there is none: the highest in the stack, or with
// `largest` the largest (a program's small helper windows may carry its name too).
Window top_level_titled(Display* x, const std::string& title, bool largest = false) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  long found_area = -1;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      if (title_of(x, children[i]) != title || XGetWindowAttributes(x, children[i], &attributes) == 0)
        continue;
      const long area = static_cast<long>(attributes.width) * attributes.height;
      if (!largest || area > found_area) found = children[i], found_area = area;
    }
    XFree(children);
  }
  return found;
}

// Windows come and go while we look at them (the program's web processes open and close helper
// windows): an X error about a window that is gone must not end the tool.
struct IgnoreXErrors {
  IgnoreXErrors() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
  ~IgnoreXErrors() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
  IgnoreXErrors(const IgnoreXErrors&) = delete;
  IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;
};

void answer(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

gboolean on_line(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* raw = nullptr;
  gsize length = 0;
  if (g_io_channel_read_line(channel, &raw, &length, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  std::istringstream line(raw);
  g_free(raw);
  std::string command;
  line >> command;
  const IgnoreXErrors ignore_x_errors;
  int a = 0;
  int b = 0;
  if (command == "move" && line >> a >> b) {
    gtk_window_move(window, a, b);
  } else if (command == "resize" && line >> a >> b) {
    gtk_window_resize(window, a, b);
  } else if (command == "minimize") {
    // A window manager unmaps an iconified window; without one, unmap it ourselves.
    gtk_window_iconify(window);
    gtk_widget_hide(GTK_WIDGET(window));
  } else if (command == "restore") {
    gtk_widget_show(GTK_WIDGET(window));
    gtk_window_deiconify(window);
    gtk_window_present(window);
  } else if (command == "rect") {
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x, &y);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    std::printf("rect %d %d %d %d\n", x * scale, y * scale,
                gtk_widget_get_allocated_width(GTK_WIDGET(window)) * scale,
                gtk_widget_get_allocated_height(GTK_WIDGET(window)) * scale);
  } else if (command == "stack") {
    Display* x = gdk_x11_get_default_xdisplay();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::string titles;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
      for (unsigned i = 0; i < count; ++i) {
        const std::string name = title_of(x, children[i]);
        if (!name.empty()) titles += (titles.empty() ? "" : "|") + name;
      }
      XFree(children);
    }
    std::printf("stack %s\n", titles.c_str());
  } else if (command == "find" || command == "close" || command == "activate") {
    std::string title;
    std::getline(line >> std::ws, title);
    Display* x = gdk_x11_get_default_xdisplay();
    const Window target = top_level_titled(x, title, command == "close");
    XWindowAttributes attributes{};
    if (target == 0 || XGetWindowAttributes(x, target, &attributes) == 0) {
      answer("none");
    } else if (command == "find") {
      std::printf("at %d %d %d %d\n", attributes.x, attributes.y, attributes.width, attributes.height);
    } else if (command == "activate") {
      XSetInputFocus(x, target, RevertToParent, CurrentTime);
    } else {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = target;
      event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(x, target, False, NoEventMask, &event);
      answer("closed");
    }
  } else if (command == "click" && line >> a >> b) {
    Display* x = gdk_x11_get_default_xdisplay();
    clicked = false;
    XTestFakeMotionEvent(x, -1, a, b, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
    g_timeout_add(
        400,
        +[](gpointer) -> gboolean {
          answer(clicked ? "clicked" : "missed");
          answer("ok");
          return G_SOURCE_REMOVE;
        },
        nullptr);
    return G_SOURCE_CONTINUE;
  } else if (command == "drag" && line >> a >> b >> drag.to_x >> drag.to_y) {
    Display* x = gdk_x11_get_default_xdisplay();
    drag.x = a;
    drag.y = b;
    drag.steps = 10;
    XTestFakeMotionEvent(x, -1, a, b, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XFlush(x);
    // The pressed window starts its move in its own time; the pointer moves only after that.
    g_timeout_add(
        400,
        +[](gpointer) -> gboolean {
          g_timeout_add(40, drag_step, nullptr);
          return G_SOURCE_REMOVE;
        },
        nullptr);
    return G_SOURCE_CONTINUE;
  } else if (command == "focus") {
    gtk_window_present(window);
  } else if (command == "quit") {
    gtk_main_quit();
  } else {
    answer("unknown");
    return G_SOURCE_CONTINUE;
  }
  gdk_display_sync(gdk_display_get_default());
  answer("ok");
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  g_set_prgname("hearthstone.exe");
  gdk_set_program_class("hearthstone.exe");
  gtk_init(&argc, &argv);
  const char* title = "Hearthstone";
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--title") title = argv[i + 1];
  }
  window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, title);
  gtk_window_set_default_size(window, 1024, 768);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_add_events(GTK_WIDGET(window), GDK_BUTTON_PRESS_MASK);
  g_signal_connect(window, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                     clicked = true;
                     return FALSE;
                   }),
                   nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                     answer("ready");
                     return FALSE;
                   }),
                   nullptr);
  gtk_widget_show_all(GTK_WIDGET(window));

  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_line, nullptr);
  gtk_main();
  g_io_channel_unref(input);
  return 0;
}
