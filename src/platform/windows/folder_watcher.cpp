/*
 * Watches one folder on Windows and turns its change records into FolderEvents for a handler.
 * watch opens the folder for overlapped listing, creates a ready event and a stop event, and
 * issues the first ReadDirectoryChangesW request before it returns. run then waits on both events,
 * turns each filled buffer into events and issues the next request. It returns on stop, when the
 * wait fails, or after reporting an error event. Every handler call goes through guarded, and the
 * destructor cancels a pending request and waits it out, because the system would otherwise write
 * into a freed buffer.
 */
#include "platform/folder_watcher.h"

#include <array>
#include <cstddef>

#include "platform/windows/win32.h"
#include "util/callback_guard.h"

namespace vantrel::platform {

namespace {

using windows_impl::UniqueHandle;

// Names of files and folders, last writes, sizes and attributes; only the folder itself is
// watched, since the request passes FALSE for subfolders.
constexpr DWORD kWatched = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_ATTRIBUTES;

// The folder's change journal read by ReadDirectoryChangesW, one overlapped request at a time. A request is
// always pending from watch() on, so that nothing done between watch() and run() is missed.
class DirectoryChangesWatcher final : public FolderWatcher {
 public:
  DirectoryChangesWatcher(Handler handler, UniqueHandle folder, UniqueHandle ready, UniqueHandle stop)
      : handler_(std::move(handler)),
        folder_(std::move(folder)),
        ready_(std::move(ready)),
        stop_(std::move(stop)) {}

  // The wait after CancelIoEx is required: until the request ends, the system still uses request_
  // and buffer_, which are freed along with this object.
  ~DirectoryChangesWatcher() override {
    if (pending_) {
      CancelIoEx(folder_.get(), &request_);
      DWORD ignored = 0;
      GetOverlappedResult(folder_.get(), &request_, &ignored, TRUE);
    }
  }

  Status request() {
    // A fresh OVERLAPPED for each request; the system resets the ready event when the request
    // starts.
    request_ = OVERLAPPED{};
    request_.hEvent = ready_.get();
    if (ReadDirectoryChangesW(folder_.get(), buffer_.data(), static_cast<DWORD>(buffer_.size()), FALSE,
                              kWatched, nullptr, &request_, nullptr) == 0)
      return windows_impl::last_error();
    pending_ = true;
    return success();
  }

  void run() override {
    // Stop comes first, so when both events are set, WaitForMultipleObjects reports the stop,
    // which has the lower index.
    const std::array<HANDLE, 2> waited{stop_.get(), ready_.get()};
    while (pending_) {
      const DWORD woken = WaitForMultipleObjects(2, waited.data(), FALSE, INFINITE);
      if (woken != WAIT_OBJECT_0 + 1) return;  // stopped, or the wait itself failed
      DWORD length = 0;
      // Cleared before the result is taken, so that after any return here the destructor finds no
      // request to cancel.
      pending_ = false;
      if (GetOverlappedResult(folder_.get(), &request_, &length, FALSE) == 0) {
        // The folder was removed or its volume went away.
        report_error(windows_impl::last_error().text);
        return;
      }
      deliver(length);
      if (auto again = request(); !again) {
        report_error(again.error().text);
        return;
      }
    }
  }

  void stop() override { SetEvent(stop_.get()); }

 private:
  void report_error(std::string text) {
    FolderEvent event;
    event.kind = FolderEvent::Kind::error;
    event.error = std::move(text);
    guarded("наблюдение за папкой", [&] { handler_(event); });
  }

  // One event per record; the two records of a rename make one event with the old and the new name.
  void deliver(DWORD length) {
    if (length == 0) {
      // More changed than the buffer could hold: the folder must be looked at again as a whole.
      guarded("наблюдение за папкой", [&] { handler_(FolderEvent{}); });
      return;
    }
    std::size_t at = 0;
    // Holds an old name until its new name arrives; an old-name record that is last in the buffer
    // is dropped with it.
    FolderEvent renamed{FolderEvent::Kind::modified, {}, {}};
    for (;;) {
      // Records are chained by NextEntryOffset from the buffer start, and buffer_ is DWORD-aligned
      // as they require.
      const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_.data() + at);
      // FileNameLength counts bytes, and the name has no terminator, so the length is given
      // explicitly.
      const std::string name =
          windows_impl::narrow(std::wstring_view(record->FileName, record->FileNameLength / sizeof(wchar_t)));
      FolderEvent event;
      switch (record->Action) {
        case FILE_ACTION_ADDED:
          event.kind = FolderEvent::Kind::created;
          break;
        case FILE_ACTION_REMOVED:
          event.kind = FolderEvent::Kind::removed;
          break;
        case FILE_ACTION_MODIFIED:
          event.kind = FolderEvent::Kind::modified;
          break;
        case FILE_ACTION_RENAMED_OLD_NAME:
          renamed.names = {name};
          break;
        case FILE_ACTION_RENAMED_NEW_NAME:
          renamed.names.push_back(name);
          // A rename event keeps kind modified; renaming a.txt to b.txt gives one event with names
          // {"a.txt", "b.txt"}. A new name without an old name gives a single-name event.
          event = std::move(renamed);
          renamed = FolderEvent{FolderEvent::Kind::modified, {}, {}};
          break;
        default:
          event.kind = FolderEvent::Kind::other;
          break;
      }
      // An old-name record emits nothing; a new-name event already holds its names.
      if (record->Action != FILE_ACTION_RENAMED_OLD_NAME) {
        if (record->Action != FILE_ACTION_RENAMED_NEW_NAME) event.names.push_back(name);
        guarded("наблюдение за папкой", [&] { handler_(event); });
      }
      if (record->NextEntryOffset == 0) break;
      at += record->NextEntryOffset;
    }
  }

  Handler handler_;
  UniqueHandle folder_;
  UniqueHandle ready_;
  UniqueHandle stop_;
  OVERLAPPED request_{};
  bool pending_ = false;
  alignas(DWORD) std::array<std::byte, 64 * 1024> buffer_{};
};

}  // namespace

Result<std::unique_ptr<FolderWatcher>> FolderWatcher::watch(const std::filesystem::path& folder,
                                                            Handler handler) {
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder, and FILE_FLAG_OVERLAPPED for the
  // asynchronous request; full sharing leaves others free to change the folder.
  UniqueHandle opened(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
  if (!opened.valid()) return windows_impl::last_error();
  // Both events are manual-reset and start unsignalled, so a stop stays set and makes a later run
  // return at once.
  UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!ready.valid() || !stop.valid()) return windows_impl::last_error();
  auto watcher = std::make_unique<DirectoryChangesWatcher>(std::move(handler), std::move(opened),
                                                           std::move(ready), std::move(stop));
  // A failed first request returns its error, and the watcher is destroyed with nothing pending to
  // cancel.
  if (auto started = watcher->request(); !started) return started.error();
  return std::unique_ptr<FolderWatcher>(std::move(watcher));
}

}  // namespace vantrel::platform
