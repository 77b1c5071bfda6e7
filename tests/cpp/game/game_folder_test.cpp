/*
 * Tests how the running game and its folder are found. It covers matching processes by executable
 * name, failure texts for each process-query step, the image path read from a process's file
 * mappings, and game-folder discovery, which prefers a running process, then the remembered
 * folder, then the Wine registry. GameProcess starts a process from a given path, with an optional
 * Windows command line. The GameFolder fixture points the saved-folder store at game_dir_txt and
 * the program log at a temporary folder, and test.advance moves the clock that governs the
 * five-second answer cache. A parameterised suite feeds registered_game_folder many forms of the
 * uninstall entry's InstallLocation value.
 */
#include "game/game_folder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/game_process.h"
#include "log/program_log.h"
#include "platform/processes.h"
#include "support/game_world.h"

namespace vantrel::game {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::GameProcess;
using testing::read_file;
using testing::TempDir;
using testing::TestBridge;
using testing::WineWorld;
using testing::write_file;

// std::get throws if the scan returned a failure instead of a list, so the test errors out.
std::vector<std::uint32_t> processes_named(std::string_view name) {
  auto found = platform::processes_named(name);
  return std::get<std::vector<std::uint32_t>>(found);
}

bool contains(const std::vector<std::uint32_t>& pids, std::uint32_t pid) {
  return std::ranges::find(pids, pid) != pids.end();
}

// Only the whole name Hearthstone.exe matches, in any letter case. The Wine loader process matches
// through its command line. The beta build and the .bak file do not match.
TEST(GameProcessScan, MatchesTheWholeNameInAnyLetterCase) {
  TempDir temp;
  GameProcess odd_case(temp / "HearthStone.EXE");
  GameProcess beta(temp / "Hearthstone Beta.exe");
  // Under Wine the Unix executable is the loader; the command line names the Windows executable.
  GameProcess wine(temp / "wine64-preloader", "C:\\Program Files (x86)\\Hearthstone\\Hearthstone.exe");
  GameProcess other(temp / "hearthstone.exe.bak");

  const auto pids = processes_named(kGameExecutable);
  EXPECT_TRUE(contains(pids, odd_case.pid()));
  EXPECT_TRUE(contains(pids, wine.pid()));
  EXPECT_FALSE(contains(pids, beta.pid()));
  EXPECT_FALSE(contains(pids, other.pid()));

  // Answers a Result holding an optional pid, which must be one of the pids just listed.
  auto found = find_game_process();
  ASSERT_TRUE(found) << found.error().text;
  ASSERT_TRUE(found.value());
  EXPECT_TRUE(contains(pids, *found.value()));
}

// Each text names the failing API. When the third field is true, the text explains the
// administrator mismatch instead. Otherwise the text gives the message and, when the code is
// non-zero, "(os error N)".
TEST(GameProcessScan, FailureTextsNameTheFailingStep) {
  using Step = platform::ProcessFailure::Step;
  EXPECT_EQ(process_failure_text({Step::list_processes, 13, true, "Permission denied"}),
            "нет доступа к игре (CreateToolhelp32Snapshot): Hearthstone запущен от имени администратора, а "
            "Vantrel — нет. Запустите обе программы одинаково");
  EXPECT_EQ(process_failure_text({Step::open_process, 3, false, "No such process"}),
            "OpenProcess: ошибка No such process (os error 3)");
  EXPECT_EQ(process_failure_text({Step::query_image, 0, false, "нет файла"}),
            "QueryFullProcessImageNameW: ошибка нет файла");
}

// A running process yields its executable's path. Once the process is stopped, the query fails at
// OpenProcess with code 3.
TEST(GameProcessScan, TheImagePathComesFromTheProcessMappings) {
  TempDir temp;
  GameProcess game(temp / "Game Folder" / "Hearthstone.exe");
  auto path = platform::process_image_path(game.pid(), kGameExecutable);
  ASSERT_TRUE(std::holds_alternative<fs::path>(path))
      << process_failure_text(std::get<platform::ProcessFailure>(path));
  EXPECT_EQ(std::get<fs::path>(path), temp / "Game Folder" / "Hearthstone.exe");

  game.stop();
  auto gone = platform::process_image_path(game.pid(), kGameExecutable);
  ASSERT_TRUE(std::holds_alternative<platform::ProcessFailure>(gone));
  EXPECT_EQ(process_failure_text(std::get<platform::ProcessFailure>(gone)),
            "OpenProcess: ошибка No such process (os error 3)");
}

struct GameFolder : ::testing::Test {
  WineWorld world;
  TestBridge test;
  TempDir data;
  TempDir log_folder;
  // The file that the saved-folder store writes the remembered game folder to.
  fs::path game_dir_txt = data / kGameDirFileName;

  void SetUp() override {
    test.saved.set_file(game_dir_txt);
    log::set_log_folder(log_folder.path());
  }
  void TearDown() override { log::set_log_folder(std::nullopt); }

  // Asks the bridge's discovery, which may answer from its five-second cache.
  std::optional<fs::path> folder() { return test.bridge.discovery.game_folder(); }
  std::string program_log() const { return read_file(log_folder / log::kLogFileName); }
};

// A running game's folder is used and written to game_dir_txt. While it stays the same, the file
// is not rewritten. After the game closes, the remembered folder still beats the registry, and a
// game started from a new folder replaces it. Each six-second step passes the five-second cache.
TEST_F(GameFolder, TheRunningGameWinsAndIsRememberedOnce) {
  const fs::path elsewhere = world.root() / "Games" / "HS";
  {
    GameProcess game(elsewhere / "Hearthstone.exe");
    EXPECT_EQ(folder(), elsewhere);
    EXPECT_EQ(test.saved.folder(), elsewhere);
    EXPECT_EQ(read_file(game_dir_txt), elsewhere.string());

    fs::remove(game_dir_txt);
    test.advance(6s);
    EXPECT_EQ(folder(), elsewhere);
    EXPECT_FALSE(fs::exists(game_dir_txt));  // same folder: not written again
  }
  // The game closed: the remembered folder beats the registry entry.
  test.advance(6s);
  EXPECT_EQ(folder(), elsewhere);

  const fs::path moved = world.root() / "Games" / "HS2";
  GameProcess game(moved / "Hearthstone.exe");
  test.advance(6s);
  EXPECT_EQ(folder(), moved);
  EXPECT_EQ(read_file(game_dir_txt), moved.string());
}

// At 4999 ms the cached registry answer still stands. At 5000 ms discovery looks again and finds
// the running game.
TEST_F(GameFolder, AnswersAreKeptForFiveSeconds) {
  EXPECT_EQ(folder(), world.game_folder());  // from the registry
  const fs::path elsewhere = world.root() / "Games" / "HS";
  GameProcess game(elsewhere / "Hearthstone.exe");
  test.advance(4999ms);
  EXPECT_EQ(folder(), world.game_folder());
  test.advance(1ms);
  EXPECT_EQ(folder(), elsewhere);
}

// A missing folder is cached too. The registry entry added afterwards is found only once five
// seconds have passed in total, and the logs folder is then the game folder's Logs.
TEST_F(GameFolder, NoneIsKeptToo) {
  fs::remove(world.prefix() / "system.reg");
  EXPECT_EQ(folder(), std::nullopt);
  EXPECT_EQ(test.bridge.discovery.game_logs_folder().error().text, kGameNotFound);
  world.write_uninstall_entry("\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\Hearthstone\"");
  test.advance(4s);
  EXPECT_EQ(folder(), std::nullopt);
  test.advance(1s);
  EXPECT_EQ(test.bridge.discovery.game_logs_folder().value(), world.game_folder() / "Logs");
}

// The remembered folder is returned even though it does not exist.
TEST_F(GameFolder, ASavedFolderIsUsedEvenWhenItIsGone) {
  test.saved.set_folder(world.root() / "removed since");
  EXPECT_EQ(folder(), world.root() / "removed since");
}

// The process is named only by its command line and has no mapping of hearthstone.exe, so its
// folder cannot be read. The failure is logged, discovery falls back to the registry, and that
// folder is not remembered.
TEST_F(GameFolder, AGameWhoseFolderCannotBeFoundFallsBack) {
  GameProcess game(world.root() / "wine64-preloader", "C:\\Games\\Hearthstone.exe");
  EXPECT_EQ(folder(), world.game_folder());
  EXPECT_NE(
      program_log().find("[log] папка игры по процессу не найдена: QueryFullProcessImageNameW: ошибка среди "
                         "отображений файлов процесса нет hearthstone.exe\n"),
      std::string::npos);
  EXPECT_EQ(test.saved.folder(), std::nullopt);  // a registry folder is not remembered
  EXPECT_FALSE(fs::exists(game_dir_txt));
}

// A directory stands where the file should be, so the write fails with "Is a directory". The
// failure is logged with the path, and the running game's folder is still returned.
TEST_F(GameFolder, AFailedWriteOfGameDirTxtIsLoggedAndTheFolderStillUsed) {
  fs::create_directory(game_dir_txt);
  const fs::path elsewhere = world.root() / "HS";
  GameProcess game(elsewhere / "Hearthstone.exe");
  EXPECT_EQ(folder(), elsewhere);
  EXPECT_NE(program_log().find(
                fmt::format("[log] папка игры не сохранена в {}: Is a directory\n", game_dir_txt.string())),
            std::string::npos);
}

// "C:\..." as the UTF-16LE hex bytes of a hex(N) registry value, NUL-terminated.
std::string utf16_hex(std::string_view ascii, int terminating_nuls = 1) {
  // Worked example: "C:" with one terminator gives "43,00,3a,00,00,00". With no terminators it
  // gives "43,00,3a,00". pop_back drops the last comma.
  std::string out;
  for (const char c : ascii) out += fmt::format("{:02x},00,", static_cast<unsigned char>(c));
  for (int i = 0; i < terminating_nuls; ++i) out += "00,00,";
  out.pop_back();
  return out;
}

struct RegistryCase {
  const char* name;
  // The lines written under the uninstall key.
  std::string values;
  // Passed as the second argument of write_uninstall_entry. The only_the_64_bit_key case sets it
  // to false and is still found.
  bool wow64_key = true;
  // Whether registered_game_folder should return a folder.
  bool found = true;
  friend void PrintTo(const RegistryCase& value, std::ostream* out) { *out << value.name; }
};

class RegistryEntry : public ::testing::TestWithParam<RegistryCase> {};

// The folder with a Cyrillic name inside drive_c exists for the non_ascii_escapes case. Every
// other found case expects the world's default game folder.
TEST_P(RegistryEntry, NamesTheGameFolderInsideThePrefix) {
  WineWorld world;
  fs::create_directories(world.prefix() / "drive_c" / "Игры" / "HS");
  world.write_uninstall_entry(GetParam().values, GetParam().wow64_key);
  const auto folder = registered_game_folder();
  if (!GetParam().found) {
    EXPECT_EQ(folder, std::nullopt);
  } else if (std::string(GetParam().name) == "non_ascii_escapes") {
    EXPECT_EQ(folder, world.prefix() / "drive_c" / "Игры" / "HS");
  } else {
    EXPECT_EQ(folder, world.game_folder());
  }
}

// Case names describe each value form. The hex case splits the data across two lines with a
// backslash continuation and ends it with three NUL characters. A multi-string with two entries, a
// hex binary value, a dword, a folder that does not exist, a path without a drive, and a missing
// InstallLocation all give no folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryEntry,
    ::testing::Values(
        RegistryCase{"plain", R"("InstallLocation"="C:\\Program Files (x86)\\Hearthstone")"},
        RegistryCase{"trailing_backslash", R"("InstallLocation"="C:\\Program Files (x86)\\Hearthstone\\")"},
        RegistryCase{"other_letter_case", R"("installlocation"="c:\\PROGRAM FILES (X86)\\hearthstone")"},
        RegistryCase{"expandable_string",
                     R"("InstallLocation"=str(2):"C:\\Program Files (x86)\\Hearthstone")"},
        RegistryCase{"hex_with_trailing_nuls_over_two_lines",
                     "\"InstallLocation\"=hex(2):" + utf16_hex("C:\\Program Files", 0) + ",\\\n  " +
                         utf16_hex(" (x86)\\Hearthstone", 3)},
        RegistryCase{"multi_string_of_one",
                     R"("InstallLocation"=str(7):"C:\\Program Files (x86)\\Hearthstone\0")"},
        RegistryCase{"multi_string_of_two",
                     R"("InstallLocation"=str(7):"C:\\Program Files (x86)\\Hearthstone\0D:\\\0")", true,
                     false},
        RegistryCase{"non_ascii_escapes", R"("InstallLocation"="C:\\\x418\x433\x440\x44b\\HS")"},
        RegistryCase{"only_the_64_bit_key", R"("InstallLocation"="C:\\Program Files (x86)\\Hearthstone")",
                     false},
        RegistryCase{"binary_value_is_skipped",
                     "\"InstallLocation\"=hex:" + utf16_hex("C:\\Program Files (x86)\\Hearthstone"), true,
                     false},
        RegistryCase{"number_is_skipped", R"("InstallLocation"=dword:00000001)", true, false},
        RegistryCase{"missing_folder", R"("InstallLocation"="C:\\Program Files\\Hearthstone")", true, false},
        RegistryCase{"not_a_drive_path", R"("InstallLocation"="Hearthstone")", true, false},
        RegistryCase{"no_value", R"("Publisher"="Someone")", true, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vantrel::game
