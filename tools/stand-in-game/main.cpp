// A stand-in for the game's window, for tests and demos: an X11 window titled "Hearthstone" whose
// WM_CLASS names "hearthstone.exe". It obeys one command per line on its standard input:
//   move X Y | resize W H | minimize | restore | focus | quit
// and answers each with "ok" (after "ready" once the window is shown).
#include <gtk/gtk.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

GtkWindow* window = nullptr;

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
  int a = 0;
  int b = 0;
  if (command == "move" && line >> a >> b) {
    gtk_window_move(window, a, b);
  } else if (command == "resize" && line >> a >> b) {
    gtk_window_resize(window, a, b);
  } else if (command == "minimize") {
    gtk_window_iconify(window);
  } else if (command == "restore") {
    gtk_window_deiconify(window);
    gtk_window_present(window);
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
  window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, "Hearthstone");
  gtk_window_set_default_size(window, 1024, 768);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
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
