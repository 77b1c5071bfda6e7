/*
 * Reports changes in one folder through GIO's file monitor, dispatched on a private main context.
 * watch creates the watcher and calls start, which builds the monitor while that context is the
 * thread default, so its signals queue there and only run() dispatches them. Each "changed" signal
 * is translated into a FolderEvent and passed to the handler. stop can come from another thread:
 * it sets an atomic flag and wakes the context so the blocking iteration in run() returns.
 */
#include "platform/folder_watcher.h"

#include <gio/gio.h>

#include <atomic>

#include "platform/linux/glib_ptr.h"
#include "util/callback_guard.h"

namespace vantrel::platform {

namespace {

using linux_impl::GErrorSlot;
using linux_impl::GObjectPtr;

struct GMainContextUnref {
  void operator()(GMainContext* context) const { g_main_context_unref(context); }
};

// The name string from GIO is owned by the caller and freed here; a null name becomes empty.
std::string base_name_of(GFile* file) {
  char* name = g_file_get_basename(file);
  std::string result = name != nullptr ? name : "";
  g_free(name);
  return result;
}

// GIO's file monitor, with its own main context: its signals are dispatched by run() only.
class GioFolderWatcher final : public FolderWatcher {
 public:
  GioFolderWatcher(Handler handler, GFile* folder)
      : handler_(std::move(handler)), context_(g_main_context_new()), folder_(folder) {}

  // Handlers are disconnected before cancelling so no callback can reach this object once the
  // destructor has begun.
  ~GioFolderWatcher() override {
    if (monitor_) {
      g_signal_handlers_disconnect_by_data(monitor_.get(), this);
      g_file_monitor_cancel(monitor_.get());
    }
  }

  Status start() {
    GErrorSlot error;
    // The monitor binds to the thread-default context at creation, so this push must come before
    // g_file_monitor_directory and the pop after it.
    g_main_context_push_thread_default(context_.get());
    monitor_.reset(g_file_monitor_directory(folder_.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, error.out()));
    g_main_context_pop_thread_default(context_.get());
    if (!monitor_) return Error{error ? error.get()->message : "неизвестная ошибка"};
    g_signal_connect(monitor_.get(), "changed", G_CALLBACK(on_changed), this);
    return success();
  }

  void run() override {
    while (!stopped_.load()) g_main_context_iteration(context_.get(), TRUE);
  }

  void stop() override {
    stopped_.store(true);
    g_main_context_wakeup(context_.get());
  }

 private:
  static void on_changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent type,
                         gpointer data) noexcept {
    guarded("наблюдение за папкой",
            [&] { static_cast<GioFolderWatcher*>(data)->changed(file, other, type); });
  }

  void changed(GFile* file, GFile* other, GFileMonitorEvent type) {
    FolderEvent event;
    switch (type) {
      case G_FILE_MONITOR_EVENT_CREATED:
      // With G_FILE_MONITOR_WATCH_MOVES, moves in and out and renames arrive as single events; a
      // rename inside the folder becomes modified with the old and new names.
      case G_FILE_MONITOR_EVENT_MOVED_IN:
        event.kind = FolderEvent::Kind::created;
        break;
      case G_FILE_MONITOR_EVENT_CHANGED:
      case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
      case G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED:
      case G_FILE_MONITOR_EVENT_RENAMED:
        event.kind = FolderEvent::Kind::modified;
        break;
      case G_FILE_MONITOR_EVENT_DELETED:
      case G_FILE_MONITOR_EVENT_MOVED_OUT:
        event.kind = FolderEvent::Kind::removed;
        // The watched folder itself going away is an error, not a file removal.
        if (g_file_equal(file, folder_.get())) {
          event.kind = FolderEvent::Kind::error;
          event.error = "папка удалена";
        }
        break;
      case G_FILE_MONITOR_EVENT_UNMOUNTED:
        event.kind = FolderEvent::Kind::error;
        event.error = "папка отключена";
        break;
      default:
        event.kind = FolderEvent::Kind::other;
        break;
    }
    event.names.push_back(base_name_of(file));
    // Only moves and renames carry a second file, which is appended after the first name.
    if (other != nullptr) event.names.push_back(base_name_of(other));
    handler_(event);
  }

  Handler handler_;
  std::unique_ptr<GMainContext, GMainContextUnref> context_;
  GObjectPtr<GFile> folder_;
  GObjectPtr<GFileMonitor> monitor_;
  std::atomic<bool> stopped_{false};
};

}  // namespace

Result<std::unique_ptr<FolderWatcher>> FolderWatcher::watch(const std::filesystem::path& folder,
                                                            Handler handler) {
  // The new GFile reference is owned by folder_ from here; a start failure returns the monitor's
  // error and the watcher is destroyed.
  auto watcher = std::make_unique<GioFolderWatcher>(std::move(handler), g_file_new_for_path(folder.c_str()));
  if (auto started = watcher->start(); !started) return started.error();
  return std::unique_ptr<FolderWatcher>(std::move(watcher));
}

}  // namespace vantrel::platform
