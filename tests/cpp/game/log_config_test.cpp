/*
 * Tests for bringing the game's two settings files, log.config and client.config, to the lines the
 * program needs. ensure_config_file reads one file, applies a set of rules and writes only when
 * the text must change: it answers the path it wrote, nullopt when the text was already right, or
 * an error with a text. replace_file_if_unchanged writes by a rename, and only when the file still
 * matches the snapshot read_snapshot took. ensure_log_config finds both files through a Wine
 * install, gathers the paths it fixed and short user texts, logs details to the program log and
 * records a running game in the restart flag. log_config_path resolves the log.config location
 * from LOCALAPPDATA or a profile inside WINEPREFIX.
 */
#include "game/log_config.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "game/config_file.h"
#include "log/program_log.h"
#include "platform/replace_file.h"
#include "support/game_world.h"
#include "support/temp_dir.h"

namespace vantrel::game {
namespace {

namespace fs = std::filesystem;
using testing::GameProcess;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::TestBridge;
using testing::WineWorld;
using testing::write_file;

// User texts that ensure_log_config puts in report.errors, for a failed log.config and for a game
// that cannot be found; the tests compare them exactly.
constexpr const char* kLogConfigError =
    "Не удалось включить логи Hearthstone (log.config) — подсказки и трекер могут не работать";
constexpr const char* kNoGameError =
    "Hearthstone не найден — запустите игру, программа сама поправит настройки логов";

// True when the owner-write bit is set, so a test can see whether a read-only mode was lifted or
// kept.
bool owner_may_write(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

TEST(EnsureConfigFile, CreatesAMissingFileAndItsFolderWithLineFeeds) {
  TempDir temp;
  // Two folder levels are missing, so the call must create a and a/b before it can write the file.
  const fs::path file = temp / "a/b/client.config";
  auto outcome = ensure_config_file(file, client_config_rules());
  ASSERT_TRUE(outcome) << outcome.error().text;
  // A file that was written is answered with its path as a string.
  EXPECT_EQ(outcome.value(), file.string());
  // With no text to take line endings from, the added section uses bare line feeds.
  EXPECT_EQ(read_file(file), "[Log]\nFileSizeLimit.Int=-1\n");

  // The second run finds the text already right and writes nothing, which is the nullopt value.
  auto again = ensure_config_file(file, client_config_rules());
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value(), std::nullopt);
}

TEST(EnsureConfigFile, ClearsReadOnlyOnlyWhenItMustWrite) {
  TempDir temp;
  const fs::path right = temp / "right.config";
  const fs::path wrong = temp / "wrong.config";
  // Both texts use CRLF, so the amended one must keep CRLF.
  write_file(right, "[Log]\r\nFileSizeLimit.Int=-1\r\n");
  write_file(wrong, "[Log]\r\nFileSizeLimit.Int=10\r\n");
  // Owner read and group read only: neither file is writable by its owner.
  for (const auto& file : {right, wrong})
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);

  auto untouched = ensure_config_file(right, client_config_rules());
  ASSERT_TRUE(untouched);
  EXPECT_EQ(untouched.value(), std::nullopt);
  // The right file needs no write, so its read-only mode is left as it was.
  EXPECT_FALSE(owner_may_write(right));

  auto amended = ensure_config_file(wrong, client_config_rules());
  ASSERT_TRUE(amended) << amended.error().text;
  // Only the value changes, from 10 to -1; the CRLF endings stay.
  EXPECT_EQ(read_file(wrong), "[Log]\r\nFileSizeLimit.Int=-1\r\n");
  // The write needed owner write, which stays set afterwards, while the group read bit the file
  // had is kept.
  EXPECT_TRUE(owner_may_write(wrong));
  EXPECT_EQ(fs::status(wrong).permissions() & fs::perms::group_read, fs::perms::group_read);
}

TEST(EnsureConfigFile, ReportsWhatCannotBeReadOrCreated) {
  TempDir temp;
  // A folder under the config file's name: reading fails with the system's text for it.
  fs::create_directory(temp / "folder.config");
  EXPECT_EQ(ensure_config_file(temp / "folder.config", client_config_rules()).error().text,
            fmt::format("Не прочитать {}: Is a directory", (temp / "folder.config").string()));

  // A link to a missing target stands where a folder must be created, so creating dangling/sub
  // fails and the error names that folder rather than the file.
  fs::create_symlink(temp / "gone", temp / "dangling");
  EXPECT_EQ(ensure_config_file(temp / "dangling/sub/log.config", log_config_rules()).error().text,
            fmt::format("Не создать {}: File exists", (temp / "dangling/sub").string()));
}

TEST(EnsureConfigFile, ReadsBrokenUtf8WithReplacement) {
  TempDir temp;
  const fs::path file = temp / "client.config";
  // The comment line holds two bytes that are not valid UTF-8.
  write_file(file, "; \xFF\xFE\n");
  ASSERT_TRUE(ensure_config_file(file, client_config_rules()));
  // The bad bytes are replaced instead of refused, and the missing [Log] section is appended after
  // the existing line.
  EXPECT_EQ(read_file(file), "; \xEF\xBF\xBD\xEF\xBF\xBD\n[Log]\nFileSizeLimit.Int=-1\n");
}

// A settings file of the game that is not a small regular file is refused at once and left as it is.
TEST(EnsureConfigFile, RefusesWhatIsNotASmallFileOfItsOwn) {
  TempDir temp;
  const fs::path pipe = temp / "pipe.config";
  // A named pipe is not a regular file, so it is refused before any read could block on it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(ensure_config_file(pipe, log_config_rules()).error().text,
            fmt::format("Не прочитать {}: это не обычный файл", pipe.string()));

  const fs::path large = temp / "large.config";
  write_file(large, "");
  // One byte over 1048576: the size check refuses it, and the file keeps its size, as checked
  // below.
  fs::resize_file(large, 1024 * 1024 + 1);
  EXPECT_EQ(ensure_config_file(large, log_config_rules()).error().text,
            fmt::format("Не прочитать {}: файл больше 1048576 байт", large.string()));
  EXPECT_EQ(fs::file_size(large), 1024u * 1024u + 1u);

  // A linked log.config: nothing is written where the link points, and the link stays.
  const fs::path target = temp / "dotfiles/log.config";
  fs::create_directory(target.parent_path());
  write_file(target, "[Power]\nLogLevel=0\n");
  const fs::path linked = temp / "log.config";
  fs::create_symlink(target, linked);
  EXPECT_EQ(ensure_config_file(linked, log_config_rules()).error().text,
            fmt::format("Не прочитать {}: это ссылка, а не сам файл", linked.string()));
  EXPECT_EQ(read_file(target), "[Power]\nLogLevel=0\n");
  EXPECT_TRUE(fs::is_symlink(linked));
}

// The file is written by a rename over it, and only when nobody saved it since it was read: an editor's
// save in between (in place or by its own rename) is kept, never overwritten with an older text.
TEST(ReplaceFileIfUnchanged, KeepsASaveMadeSinceTheRead) {
  TempDir temp;
  const fs::path file = temp / "log.config";
  struct Save {
    const char* how;
    std::function<void()> save;
  };
  // Three kinds of save between the read and the replace; the same-size one shows that a change
  // keeping the size is still noticed.
  const std::vector<Save> saves = {
      {"in place", [&] { write_file(file, "[Power]\nLogLevel=0\n; my own line\n"); }},
      {"same size in place", [&] { write_file(file, "[Power]\nLogLevel=7\n"); }},
      {"by a rename", [&] {
         write_file(temp / "editor.tmp", "; my own line\n");
         // The rename puts a new file at the path, not new bytes in the old one.
         fs::rename(temp / "editor.tmp", file);
       }}};
  for (const Save& save : saves) {
    write_file(file, "[Power]\nLogLevel=0\n");
    // For an existing file the result holds a snapshot; the outer check is the read error, the
    // inner one the file's presence.
    auto read = platform::read_snapshot(file, 1024);
    ASSERT_TRUE(read && read.value()) << save.how;
    save.save();
    // The text after the save, to prove the replace left it alone.
    const std::string saved = read_file(file);
    auto outcome = platform::replace_file_if_unchanged(file, read.value(), "[Power]\nLogLevel=1\n");
    ASSERT_TRUE(outcome) << outcome.error().text;
    EXPECT_EQ(outcome.value(), platform::Replacement::changed_meanwhile) << save.how;
    EXPECT_EQ(read_file(file), saved) << save.how;
  }

  // Found missing, created meanwhile.
  fs::remove(file);
  auto missing = platform::read_snapshot(file, 1024);
  // A missing file is not an error: the result holds an empty snapshot.
  ASSERT_TRUE(missing && !missing.value());
  write_file(file, "; my own line\n");
  // Passing nullopt means the file was missing when read; it exists now, so nothing is written.
  EXPECT_EQ(platform::replace_file_if_unchanged(file, std::nullopt, "x").value(),
            platform::Replacement::changed_meanwhile);
  EXPECT_EQ(read_file(file), "; my own line\n");

  // Unchanged: replaced, keeping the permissions, and no temporary file is left.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  auto read = platform::read_snapshot(file, 1024);
  ASSERT_TRUE(read && read.value());
  EXPECT_EQ(platform::replace_file_if_unchanged(file, read.value(), "new\n").value(),
            platform::Replacement::replaced);
  EXPECT_EQ(read_file(file), "new\n");
  // The new file has the old owner read and group read bits, with owner write added.
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Only the file remains in the folder, so no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
}

// The Wine world gives the prefix, game folder and log.config path the tests use, and the bridge
// gives the discovery and restart flag; the program log goes to a temporary folder so program_log
// can read what was logged.
struct LogConfigEnsure : ::testing::Test {
  WineWorld world;
  TestBridge test;
  TempDir log_folder;

  void SetUp() override { log::set_log_folder(log_folder.path()); }
  void TearDown() override { log::set_log_folder(std::nullopt); }
  std::string program_log() const { return read_file(log_folder / log::kLogFileName); }
};

TEST_F(LogConfigEnsure, AmendsBothFilesOfAWineInstallThenNothing) {
  // Both files are missing at first and both are written, log.config first, which is the order of
  // report.fixed.
  const auto report = ensure_log_config(test.bridge.discovery, test.bridge.restart);
  const fs::path client = world.game_folder() / "client.config";
  EXPECT_EQ(report.fixed, (std::vector<std::string>{world.log_config().string(), client.string()}));
  EXPECT_TRUE(report.errors.empty());
  EXPECT_EQ(read_file(client), "[Log]\nFileSizeLimit.Int=-1\n");
  // The program log names each file that was added to, under the [log-config] tag.
  EXPECT_NE(program_log().find("[log-config] дополнен " + world.log_config().string() + "\n"),
            std::string::npos);
  EXPECT_EQ(test.bridge.restart.game_pid(), std::nullopt);  // the game does not run

  // A second run finds both files right: nothing fixed and no errors.
  const auto second = ensure_log_config(test.bridge.discovery, test.bridge.restart);
  EXPECT_TRUE(second.fixed.empty());
  EXPECT_TRUE(second.errors.empty());
}

TEST_F(LogConfigEnsure, WithoutAGameStillFixesLogConfig) {
  // Without system.reg there is no install record, and no game runs, so client.config in the game
  // folder cannot be found; log.config does not depend on the game folder and is still fixed.
  fs::remove(world.prefix() / "system.reg");
  const auto report = ensure_log_config(test.bridge.discovery, test.bridge.restart);
  EXPECT_EQ(report.fixed, (std::vector<std::string>{world.log_config().string()}));
  EXPECT_EQ(report.errors, (std::vector<std::string>{kNoGameError}));
  EXPECT_NE(
      program_log().find("[log-config] Hearthstone не найден: игра не запущена и нет записи об установке в "
                         "реестре\n"),
      std::string::npos);
}

TEST_F(LogConfigEnsure, UserTextsForEachFailure) {
  // Without the users folder, no log.config path can be resolved.
  fs::remove_all(world.prefix() / "drive_c" / "users");  // no profile: no LOCALAPPDATA
  // A folder where client.config should be makes its read fail.
  fs::create_directory(world.game_folder() / "client.config");
  const auto report = ensure_log_config(test.bridge.discovery, test.bridge.restart);
  EXPECT_TRUE(report.fixed.empty());
  // Each failed file gives one short user text, log.config first; the reasons and the WINEPREFIX
  // hint appear only in the program log.
  EXPECT_EQ(report.errors, (std::vector<std::string>{
                               kLogConfigError,
                               "Не удалось снять ограничение размера логов Hearthstone (client.config) — "
                               "подсказки могут пропасть посреди матча"}));
  EXPECT_NE(
      program_log().find(fmt::format("[log-config] Папка настроек Hearthstone не найдена: в префиксе Wine "
                                     "{} нет профиля пользователя",
                                     world.prefix().string())),
      std::string::npos);
  EXPECT_NE(program_log().find("укажите префикс игры в переменной WINEPREFIX"), std::string::npos);
}

// restart_needed is true only while the process whose pid was recorded during a repair still runs.
TEST_F(LogConfigEnsure, RestartIsNeededOnlyForTheGameThatRanDuringTheRepair) {
  EXPECT_FALSE(restart_needed(test.bridge.restart));
  // Held by a pointer so the game can be ended in the middle of the test.
  auto game = std::make_unique<GameProcess>(world.game_folder() / "Hearthstone.exe");
  const auto report = ensure_log_config(test.bridge.discovery, test.bridge.restart);
  ASSERT_EQ(report.fixed.size(), 2u);
  EXPECT_EQ(test.bridge.restart.game_pid(), game->pid());
  EXPECT_TRUE(restart_needed(test.bridge.restart));

  // Once that game ends, no restart is needed, and a newly started process does not count either.
  game.reset();
  EXPECT_FALSE(restart_needed(test.bridge.restart));
  GameProcess restarted(world.game_folder() / "Hearthstone.exe");
  EXPECT_FALSE(restart_needed(test.bridge.restart));

  // Nothing left to amend: the flag keeps the old game.
  EXPECT_TRUE(ensure_log_config(test.bridge.discovery, test.bridge.restart).fixed.empty());
  EXPECT_FALSE(restart_needed(test.bridge.restart));
}

TEST(LogConfigPath, FollowsLocalAppDataWhenSet) {
  TempDir temp;
  // With LOCALAPPDATA set, the path lies right under it.
  ScopedEnv local("LOCALAPPDATA", temp.path().string());
  EXPECT_EQ(log_config_path(), temp / "Blizzard/Hearthstone/log.config");
}

TEST(LogConfigPath, FallsBackToProtonsProfileAndNeverInventsAPrefix) {
  TempDir temp;
  // LOCALAPPDATA unset and a USER with no profile in the prefix: no path is found, and the prefix
  // folder is not created by the lookup.
  ScopedEnv local("LOCALAPPDATA", std::nullopt);
  ScopedEnv prefix("WINEPREFIX", (temp / "pfx").string());
  ScopedEnv user("USER", std::string("nobody-here"));
  EXPECT_EQ(log_config_path(), std::nullopt);
  EXPECT_FALSE(fs::exists(temp / "pfx"));

  // A steamuser profile is found even though USER names someone else.
  fs::create_directories(temp / "pfx/drive_c/users/steamuser/AppData/Local");
  EXPECT_EQ(log_config_path(),
            temp / "pfx/drive_c/users/steamuser/AppData/Local/Blizzard/Hearthstone/log.config");
}

}  // namespace
}  // namespace vantrel::game
