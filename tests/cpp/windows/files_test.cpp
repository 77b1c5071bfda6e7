// Files of the program and of the game, the folder watcher and the per-user folders, on the Windows file
// system.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "platform/byte_search.h"
#include "platform/folder_watcher.h"
#include "platform/folders.h"
#include "platform/read_file.h"
#include "platform/replace_file.h"
#include "platform/windows_paths.h"
#include "support/temp_dir.h"

namespace vantrel::platform {
namespace {

using vantrel::testing::read_file;
using vantrel::testing::TempDir;
using vantrel::testing::write_file;

// Flips only the read-only bit and keeps the other attributes.
void set_read_only(const std::filesystem::path& path, bool read_only) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  SetFileAttributesW(path.c_str(), read_only ? attributes | FILE_ATTRIBUTE_READONLY
                                             : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

TEST(WindowsFiles, ProgramFilesAreWrittenAppendedAndRead) {
  TempDir folder;
  const auto path = folder / "program.log";
  // A missing file reads as success with no content, not as an error.
  EXPECT_EQ(read_whole_file(path).value(), std::nullopt);
  ASSERT_TRUE(append_to_file(path, "one\n"));
  ASSERT_TRUE(append_to_file(path, "two\n"));
  EXPECT_EQ(read_whole_file(path).value(), std::optional<std::string>("one\ntwo\n"));
  // write_file_durably replaces the whole content rather than appending.
  ASSERT_TRUE(write_file_durably(path, "new"));
  EXPECT_EQ(read_whole_file(path).value(), std::optional<std::string>("new"));
  // A missing parent folder is an error; it is not created.
  EXPECT_FALSE(write_file_durably(folder / "missing" / "file", "x"));
}

TEST(WindowsFiles, AGameFileIsReadOnlyWhenItIsARegularFile) {
  TempDir folder;
  write_file(folder / "log.config", "[Power]\nLogLevel=1\n");
  auto opened = ReadFile::open(folder / "log.config");
  ASSERT_TRUE(opened && opened.value());
  EXPECT_EQ(opened.value()->read_all(1 << 20).value(), "[Power]\nLogLevel=1\n");
  std::array<char, 5> part{};
  // read_at reads from a byte offset: 8 skips "[Power]\n", and the 5 bytes read are "LogLe".
  EXPECT_EQ(opened.value()->read_at(8, part).value(), 5u);
  EXPECT_EQ(std::string(part.data(), 5), "LogLe");
  // Reading past the end gives 0 bytes, not an error.
  EXPECT_EQ(opened.value()->read_at(1000, part).value(), 0u);
  // A limit of 4 bytes, smaller than the 19-byte file, makes read_all fail.
  EXPECT_FALSE(opened.value()->read_all(4));  // longer than the limit

  // A missing file or a missing folder is success with nothing in it, while a folder or a relative
  // path is an error.
  EXPECT_EQ(ReadFile::open(folder / "missing.config").value(), std::nullopt);
  EXPECT_EQ(ReadFile::open(folder / "no folder" / "log.config").value(), std::nullopt);
  std::filesystem::create_directory(folder / "a folder");
  EXPECT_FALSE(ReadFile::open(folder / "a folder"));
  EXPECT_FALSE(ReadFile::open("relative\\log.config"));
}

TEST(WindowsFiles, TheStampChangesWithASaveAndShowsTheReadOnlyAttribute) {
  TempDir folder;
  const auto path = folder / "client.config";
  write_file(path, "a=1\n");
  const auto first = read_snapshot(path, 1 << 20).value();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->content, "a=1\n");
  // mode uses POSIX bits; 0200 is the owner write bit, which is set while the file is not
  // read-only.
  EXPECT_EQ(first->stamp.mode & 0200, 0200u);

  // A save by renaming a new file over it.
  write_file(folder / "new", "a=2\n");
  ASSERT_NE(MoveFileExW((folder / "new").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING), 0);
  const auto second = read_snapshot(path, 1 << 20).value();
  ASSERT_TRUE(second.has_value());
  // The rename gives a different stamp even though the new content has the same length.
  EXPECT_NE(second->stamp, first->stamp);

  set_read_only(path, true);
  const auto read_only = read_snapshot(path, 1 << 20).value();
  // With the read-only attribute set, all the write bits in 0222 are clear.
  EXPECT_EQ(read_only->stamp.mode & 0222, 0u);
  // The attribute is cleared again before the temporary folder is removed.
  set_read_only(path, false);
}

TEST(WindowsFiles, AGameFileIsReplacedOnlyWhenNobodySavedItMeanwhile) {
  TempDir folder;
  const auto path = folder / "log.config";
  write_file(path, "old");
  auto was = read_snapshot(path, 1 << 20).value();

  write_file(path, "theirs");
  // The snapshot predates the other save, so the replace is refused and the other content stays.
  EXPECT_EQ(replace_file_if_unchanged(path, was, "ours").value(), Replacement::changed_meanwhile);
  EXPECT_EQ(read_file(path), "theirs");

  // A fresh snapshot matches the file, so the replace goes ahead.
  was = read_snapshot(path, 1 << 20).value();
  EXPECT_EQ(replace_file_if_unchanged(path, was, "ours").value(), Replacement::replaced);
  EXPECT_EQ(read_file(path), "ours");

  // A missing file is created; one that appeared since it was found missing is left alone.
  const auto fresh = folder / "client.config";
  // nullopt means the file was missing when it was looked at; it is created because it is still
  // missing.
  EXPECT_EQ(replace_file_if_unchanged(fresh, std::nullopt, "new").value(), Replacement::replaced);
  EXPECT_EQ(read_file(fresh), "new");
  // The file now exists, so the same nullopt no longer matches.
  EXPECT_EQ(replace_file_if_unchanged(fresh, std::nullopt, "again").value(), Replacement::changed_meanwhile);
  EXPECT_EQ(read_file(fresh), "new");

  // A read-only file is replaced by one the owner may write; no temporary file stays behind.
  set_read_only(path, true);
  was = read_snapshot(path, 1 << 20).value();
  // A read-only file is replaced too, and the result loses the read-only attribute.
  EXPECT_EQ(replace_file_if_unchanged(path, was, "writable").value(), Replacement::replaced);
  EXPECT_EQ(read_file(path), "writable");
  EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  // The two entries are log.config and client.config, so no temporary file is left.
  EXPECT_EQ(entries, 2u);

  // A missing parent folder is an error, not changed_meanwhile.
  EXPECT_FALSE(replace_file_if_unchanged(folder / "no folder" / "x", std::nullopt, "x"));
}

// Collects a watcher's events on its own thread.
class WatchedFolder {
 public:
  // The watcher is made on the worker thread, and the constructor waits on the promise until the
  // watcher exists or has failed.
  explicit WatchedFolder(const std::filesystem::path& folder) {
    std::promise<Status> started;
    // Capturing by reference is sound because the constructor does not return until started has
    // been set, and watch has used folder by then.
    thread_ = std::thread([&] {
      // The callback records each event under mutex_ and wakes any saw that is waiting.
      auto watcher = FolderWatcher::watch(folder, [this](const FolderEvent& event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(event);
        changed_.notify_all();
      });
      if (!watcher) {
        started.set_value(watcher.error());
        return;
      }
      {
        // watcher_ is published under its own mutex so that the destructor can stop the watcher
        // while run is in progress.
        const std::lock_guard lock(watcher_mutex_);
        watcher_ = watcher.value().get();
      }
      started.set_value(success());
      watcher.value()->run();
      const std::lock_guard lock(watcher_mutex_);
      // watcher_ is cleared once run returns and before the watcher is freed, so the destructor
      // does not call stop on a freed watcher.
      watcher_ = nullptr;
    });
    const Status status = started.get_future().get();
    EXPECT_TRUE(status) << (status ? "" : status.error().text);
  }
  ~WatchedFolder() {
    {
      const std::lock_guard lock(watcher_mutex_);
      // stop makes run return so the thread can be joined; if watch failed, the thread has already
      // ended and watcher_ is null.
      if (watcher_ != nullptr) watcher_->stop();
    }
    thread_.join();
  }

  // Waits for an event of `kind` that names `names` (in that order).
  bool saw(FolderEvent::Kind kind, const std::vector<std::string>& names) {
    std::unique_lock lock(mutex_);
    // Waits up to 10 seconds; events are never cleared, so an event that arrived earlier still
    // counts.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      return std::ranges::any_of(events_,
                                 [&](const FolderEvent& e) { return e.kind == kind && e.names == names; });
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  // Every event so far, guarded by mutex_.
  std::vector<FolderEvent> events_;
  std::mutex watcher_mutex_;
  FolderWatcher* watcher_ = nullptr;  // while it runs
  std::thread thread_;
};

TEST(WindowsFolderWatcher, ReportsCreationChangeRenameAndRemoval) {
  TempDir folder;
  WatchedFolder watched(folder.path());
  write_file(folder / "log.config", "a");
  EXPECT_TRUE(watched.saw(FolderEvent::Kind::created, {"log.config"}));
  ASSERT_TRUE(append_to_file(folder / "log.config", "b"));
  EXPECT_TRUE(watched.saw(FolderEvent::Kind::modified, {"log.config"}));
  ASSERT_NE(MoveFileExW((folder / "log.config").c_str(), (folder / "renamed.config").c_str(), 0), 0);
  // A rename arrives as one modified event that names the old name and then the new one.
  EXPECT_TRUE(watched.saw(FolderEvent::Kind::modified, {"log.config", "renamed.config"}));
  std::filesystem::remove(folder / "renamed.config");
  EXPECT_TRUE(watched.saw(FolderEvent::Kind::removed, {"renamed.config"}));
}

TEST(WindowsFolderWatcher, AFolderThatDoesNotExistCannotBeWatched) {
  TempDir folder;
  EXPECT_FALSE(FolderWatcher::watch(folder / "missing", [](const FolderEvent&) {}));
}

TEST(WindowsFolders, ProgramFoldersAreTheUsersKnownFolders) {
  const auto log = log_folder();
  const auto data = data_folder();
  ASSERT_TRUE(log && data);
  EXPECT_EQ(log.value().filename(), "logs");
  // logs sits in a folder named kAppIdentifier, and the data folder is that name itself, shared
  // with settings.
  EXPECT_EQ(log.value().parent_path().filename(), kAppIdentifier);
  EXPECT_EQ(data.value().filename(), kAppIdentifier);
  EXPECT_EQ(settings_folder().value(), data.value());
  // The system's own variables name the same folders.
  ASSERT_NE(std::getenv("LOCALAPPDATA"), nullptr);
  ASSERT_NE(std::getenv("APPDATA"), nullptr);
  // The folders must equal the ones the LOCALAPPDATA and APPDATA variables name.
  EXPECT_TRUE(std::filesystem::path(std::getenv("LOCALAPPDATA")) / kAppIdentifier / "logs" == log.value())
      << log.value();
  EXPECT_TRUE(std::filesystem::path(std::getenv("APPDATA")) / kAppIdentifier == data.value()) << data.value();
}

TEST(WindowsPaths, AWindowsPathNamesItselfAndLocalAppDataFollowsItsVariable) {
  struct Case {
    const char* windows;
    std::optional<std::filesystem::path> native;
  };
  // Only absolute drive paths pass: dot parts are resolved, forward slashes become backslashes and
  // a bare drive gets its root. Relative paths, UNC paths, a digit instead of a drive letter and
  // drive-relative paths all give nullopt.
  const Case cases[] = {
      {"C:\\Program Files (x86)\\Hearthstone",
       std::filesystem::path(L"C:\\Program Files (x86)\\Hearthstone")},
      {"c:/Games/./Hearthstone/../HS", std::filesystem::path(L"c:\\Games\\HS")},
      {"D:", std::filesystem::path(L"D:\\")},
      {"Program Files", std::nullopt},
      {"\\\\server\\share", std::nullopt},
      {"1:\\x", std::nullopt},
      {"C:relative", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(native_path(c.windows), c.native) << c.windows;

  TempDir folder;
  {
    vantrel::testing::ScopedEnv local("LOCALAPPDATA", folder.path().string());
    // local_app_data follows LOCALAPPDATA while it is set.
    EXPECT_EQ(local_app_data(), folder.path());
  }
  vantrel::testing::ScopedEnv unset("LOCALAPPDATA", std::nullopt);
  // With the variable unset, local_app_data still finds an existing folder, and
  // local_app_data_missing is not empty.
  ASSERT_TRUE(local_app_data().has_value());  // the known folder then
  EXPECT_TRUE(std::filesystem::is_directory(*local_app_data()));
  EXPECT_FALSE(local_app_data_missing().empty());
}

TEST(WindowsByteSearch, FindsFromAnyStart) {
  const std::string_view text = "CREATE_GAME ... CREATE_GAME";
  EXPECT_EQ(find_bytes(text, "CREATE_GAME"), 0u);
  // The third argument is the offset to start at: from 1 the second match, at 16, is found, and
  // from 17 there is none.
  EXPECT_EQ(find_bytes(text, "CREATE_GAME", 1), 16u);
  EXPECT_EQ(find_bytes(text, "CREATE_GAME", 17), std::string_view::npos);
  // A start past the end gives npos.
  EXPECT_EQ(find_bytes(text, "x", text.size() + 1), std::string_view::npos);
}

}  // namespace
}  // namespace vantrel::platform
