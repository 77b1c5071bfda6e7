/*
 * Runs a job on the default GLib main context: the function moves to the heap, runs once inside
 * guarded, and the destroy notify deletes it afterwards.
 */
#include "shell/main_loop.h"

#include <glib.h>

#include <memory>

#include "util/callback_guard.h"

namespace vantrel::shell {

void post_to_main(std::function<void()> job) {
  auto owned = std::make_unique<std::function<void()>>(std::move(job));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        guarded("задача главного цикла", *static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
      },
      owned.release(), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace vantrel::shell
