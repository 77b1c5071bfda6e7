/*
 * Tests for LogConfigWatcher, which watches the folder of log.config on its own thread and repairs
 * the file with log_config_rules after each write, removal or rename over it. Every repair or
 * failure goes to an EventSink as an event name and a JSON payload; Events collects those calls
 * under a mutex so the test thread can wait for a given count. The watch starts a moment after
 * construction, so tests repeat a change until an event arrives. When no log.config path can be
 * resolved yet, the watcher retries at the interval given as its third argument and reports that
 * failure as one event.
 */
#include "game/log_config_watcher.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "game/section_edit.h"
#include "log/program_log.h"
#include "support/game_world.h"
#include "support/temp_dir.h"

namespace vantrel::game {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::GameProcess;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// One call of the sink; the defaulted comparison lets whole event lists be compared.
struct Event {
  std::string name;
  std::string payload_json;
  bool operator==(const Event&) const = default;
};

// What the watcher sent, as the windows would get it.
class Events {
 public:
  // The sink may be called on the watcher's thread, hence the lock; notify_all wakes any wait_for
  // in progress.
  EventSink sink() {
    return [this](const std::string& name, const std::string& payload) {
      const std::lock_guard lock(mutex_);
      events_.push_back({name, payload});
      arrived_.notify_all();
    };
  }
  // Waits until `count` events arrived; answers all of them.
  std::vector<Event> wait_for(std::size_t count, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    // Returns when the count is reached or at the timeout, so callers check the size; wait_for(0)
    // returns at once with everything so far.
    arrived_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
    return events_;
  }
  std::size_t count() {
    const std::lock_guard lock(mutex_);
    return events_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Event> events_;
};

// The path in quotes with no escaping, so it matches only paths that hold no quote or backslash.
std::string json_string(const fs::path& path) {
  return "\"" + path.string() + "\"";
}

// What the rules make of an empty text: the full file the watcher writes after the file is emptied
// or removed.
const std::string kRepaired = *edit_sections("", log_config_rules());

struct Watcher : ::testing::Test {
  TempDir local;
  // Declared after local and before file, so LOCALAPPDATA points at the temporary folder before
  // file and the watcher use it.
  ScopedEnv local_app_data{"LOCALAPPDATA", local.path().string()};
  TempDir log_folder;
  fs::path file = local / "Blizzard/Hearthstone/log.config";
  RestartFlag restart;
  Events events;

  void SetUp() override { log::set_log_folder(log_folder.path()); }
  void TearDown() override { log::set_log_folder(std::nullopt); }

  // Changes the file until the watcher has repaired it (the watch starts on the watcher's own thread, a
  // moment after it was created).
  void break_until_repaired(const std::function<void()>& change) {
    const std::size_t before = events.count();
    // At most 50 tries of 200 ms each, stopping as soon as one event has arrived.
    for (int attempt = 0; attempt < 50 && events.count() == before; ++attempt) {
      change();
      events.wait_for(before + 1, 200ms);
    }
    ASSERT_GT(events.count(), before) << "no event";
    // Let the notifications of our own and the watcher's writes settle.
    for (int i = 0; i < 50 && read_file(file) != kRepaired; ++i) std::this_thread::sleep_for(50ms);
  }
};

TEST_F(Watcher, RepairsEveryKindOfChangeAndNotItsOwnWrite) {
  LogConfigWatcher watcher(events.sink(), restart);
  const Event fixed{kLogConfigFixed, json_string(file)};

  // The repair of this text is the whole right text again, whichever moment of the write it reads.
  std::string broken = kRepaired;
  // LogLevel=1 has ten characters; only the Power value is broken, and the rest of the text stays
  // the same.
  broken.replace(broken.find("LogLevel=1"), 10, "LogLevel=0");
  break_until_repaired([&] { write_file(file, broken); });
  EXPECT_EQ(read_file(file), kRepaired);
  // After the writes settle, every event must be the fixed event; a further second with no new
  // event shows the watcher's own write triggers no repair.
  std::this_thread::sleep_for(1500ms);
  const auto settled = events.wait_for(0);
  EXPECT_FALSE(settled.empty());
  for (const Event& event : settled) EXPECT_EQ(event, fixed);
  const std::size_t after_first = settled.size();
  std::this_thread::sleep_for(1000ms);
  EXPECT_EQ(events.count(), after_first) << "the watcher answered its own write";

  // A removed file is written anew.
  break_until_repaired([&] { fs::remove(file); });
  EXPECT_EQ(read_file(file), kRepaired);

  // An editor's atomic save: a new file renamed over the old one.
  break_until_repaired([&] {
    write_file(file.parent_path() / "log.config.tmp", "");
    fs::rename(file.parent_path() / "log.config.tmp", file);
  });
  EXPECT_EQ(read_file(file), kRepaired);

  for (const Event& event : events.wait_for(0)) EXPECT_EQ(event, fixed);
  EXPECT_NE(read_file(log_folder / log::kLogFileName)
                .find("[log-config] log-config-fixed: " + file.string() + "\n"),
            std::string::npos);
  // No game ran, so no pid was recorded.
  EXPECT_EQ(restart.game_pid(), std::nullopt);
}

TEST_F(Watcher, ARepairWhileTheGameRunsAsksForARestart) {
  TempDir game_folder;
  // The game runs before the watcher starts, so the repair records its pid.
  GameProcess game(game_folder / "Hearthstone.exe");
  LogConfigWatcher watcher(events.sink(), restart);
  break_until_repaired([&] { write_file(file, ""); });
  EXPECT_EQ(restart.game_pid(), game.pid());
}

TEST_F(Watcher, OtherFilesOfTheFolderAreIgnored) {
  fs::create_directories(file.parent_path());
  // The file already holds the right text; the 300 ms let the watch start before the other files
  // are written.
  write_file(file, kRepaired);
  LogConfigWatcher watcher(events.sink(), restart);
  std::this_thread::sleep_for(300ms);
  write_file(file.parent_path() / "options.txt", "x");
  // A name that only begins with log.config is ignored too.
  write_file(file.parent_path() / "log.config.bak", "x");
  std::this_thread::sleep_for(1000ms);
  EXPECT_EQ(events.count(), 0u);
}

TEST_F(Watcher, TheFolderGoingAwayIsReported) {
  LogConfigWatcher watcher(events.sink(), restart);
  // Waits for the watcher to create the folder and then lets its watch start, so the removal is
  // seen by the watch.
  for (int i = 0; i < 50 && !fs::exists(file.parent_path()); ++i) std::this_thread::sleep_for(20ms);
  std::this_thread::sleep_for(300ms);
  fs::remove_all(local / "Blizzard");
  const auto got = events.wait_for(1);
  ASSERT_FALSE(got.empty());
  // back(): repair events may come before the error, which names the watched folder.
  EXPECT_EQ(got.back(), (Event{kLogConfigError, json_string(fmt::format("Слежение за {}: папка удалена",
                                                                        file.parent_path().string()))}));
}

// The program may start before the game's first start has laid out its prefix.
TEST(WatcherBeforeThePrefix, GuardsLogConfigOnceThePrefixAppears) {
  // Not a fixture, so the test sets the log folder itself and clears it at its end.
  TempDir temp;
  TempDir log_folder;
  log::set_log_folder(log_folder.path());
  ScopedEnv local("LOCALAPPDATA", std::nullopt);
  ScopedEnv prefix("WINEPREFIX", (temp / "pfx").string());
  ScopedEnv user("USER", std::string("steamuser"));
  RestartFlag restart;
  Events events;
  // A 50 ms retry interval; the first event is the failure to find a profile in the prefix.
  LogConfigWatcher watcher(events.sink(), restart, 50ms);
  ASSERT_EQ(events.wait_for(1).size(), 1u);
  // The second wait_for returns the same first event at once.
  EXPECT_EQ(events.wait_for(1)[0].name, kLogConfigError);

  const fs::path local_app_data = temp / "pfx/drive_c/users/steamuser/AppData/Local";
  const fs::path file = local_app_data / "Blizzard/Hearthstone/log.config";
  // The game's first start writes its own settings, perhaps before the watch is there.
  fs::create_directories(file.parent_path());
  // The game's own settings text, which the repair keeps and amends rather than replaces.
  write_file(file, "[Power]\nLogLevel=0\n");
  const auto got = events.wait_for(2);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[1], (Event{kLogConfigFixed, json_string(file)}));
  const std::string repaired = *edit_sections("[Power]\nLogLevel=0\n", log_config_rules());
  for (int i = 0; i < 50 && read_file(file) != repaired; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(read_file(file), repaired);

  // And it watches from then on.
  const std::size_t before = events.wait_for(0).size();
  // A later write is answered too, so the watch keeps running after the late start.
  for (int i = 0; i < 50 && events.count() == before; ++i) {
    write_file(file, "");
    events.wait_for(before + 1, 200ms);
  }
  EXPECT_GT(events.count(), before);
  log::set_log_folder(std::nullopt);
}

struct StartFailure {
  const char* name;
  // Runs after the environment is set up and may change it; its answer is the reason expected in
  // the payload.
  std::function<std::string(const TempDir&)> prepare;  // answers the reason
  friend void PrintTo(const StartFailure& value, std::ostream* out) { *out << value.name; }
};

class WatcherStart : public ::testing::TestWithParam<StartFailure> {};

TEST_P(WatcherStart, EachReasonIsOneEvent) {
  TempDir temp;
  ScopedEnv local("LOCALAPPDATA", std::nullopt);
  ScopedEnv prefix("WINEPREFIX", (temp / "no-prefix").string());
  ScopedEnv user("USER", std::string("vantrel"));
  // The second case calls setenv for LOCALAPPDATA here, after the guard that unset it.
  const std::string reason = GetParam().prepare(temp);
  RestartFlag restart;
  Events events;
  LogConfigWatcher watcher(events.sink(), restart, 20ms);
  // At 20 ms about fifteen attempts fail the same way, yet exactly one event is expected.
  std::this_thread::sleep_for(300ms);  // several more attempts
  EXPECT_EQ(
      events.wait_for(1),
      (std::vector<Event>{
          {kLogConfigError, json_string("Слежение за настройками логов игры не запустилось: " + reason)}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, WatcherStart,
                         ::testing::Values(StartFailure{"no_prefix",
                                                        [](const TempDir& temp) {
                                                          // {0} is the prefix and {1} the USER value; the
                                                          // reason names both profile folders that were tried.
                                                          return fmt::format(
                                                              "в префиксе Wine {0} нет профиля пользователя "
                                                              "({0}/drive_c/users/{1} или "
                                                              "{0}/drive_c/users/steamuser); укажите префикс "
                                                              "игры в переменной WINEPREFIX (для Proton: "
                                                              "…/steamapps/compatdata/<номер игры>/pfx) или "
                                                              "папку AppData/Local игры в LOCALAPPDATA",
                                                              (temp / "no-prefix").string(), "vantrel");
                                                        }},
                                           StartFailure{"folder_cannot_be_created",
                                                        [](const TempDir& temp) {
                                                          // A plain file stands where the settings folder must
                                                          // be created under it, so creating it fails with Not
                                                          // a directory.
                                                          write_file(temp / "file", "");
                                                          setenv("LOCALAPPDATA", (temp / "file").c_str(), 1);
                                                          return fmt::format(
                                                              "Не создать {}: Not a directory",
                                                              (temp / "file/Blizzard/Hearthstone").string());
                                                        }}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vantrel::game
