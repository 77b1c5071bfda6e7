/*
 * Routes SIGINT, SIGTERM and SIGHUP through the GLib main loop to one callback, called under
 * guarded.
 */
#include "platform/quit_signals.h"

#include <glib-unix.h>
#include <signal.h>

#include "util/callback_guard.h"

namespace vantrel::platform {

void on_quit_signals(std::function<void()> on_quit) {
  // The source callback is a lambda without captures, so the callback lives in a static; a later
  // call replaces it for every source added so far.
  static std::function<void()> handler;
  handler = std::move(on_quit);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    g_unix_signal_add(
        number,
        [](gpointer) -> gboolean {
          guarded("сигнал завершения", [] {
            if (handler) handler();
          });
          // The source stays installed, so a repeated signal calls the handler again.
          return G_SOURCE_CONTINUE;
        },
        nullptr);
  }
}

}  // namespace vantrel::platform
