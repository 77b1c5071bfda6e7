/*
 * Tests the Power.log gate and the helpers around the dated log folders. validate_power_log takes
 * a path as given and either returns the resolved path of a Power.log directly inside a dated
 * folder under the game's Logs folder, or refuses it with a text naming the given path. Other
 * tests swap files and folders for links after validation to check that read_chunk, find_last_game
 * and read_tail open without following them. They also refuse NUL bytes, report missing folders,
 * check the exact shape of dated folder names, and check that latest_power_log picks the newest
 * dated folder.
 */
#include "game/game_logs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/log_files.h"
#include "game/power_log_entry.h"
#include "support/game_world.h"

namespace vantrel::game {
namespace {

namespace fs = std::filesystem;
using testing::TestBridge;
using testing::WineWorld;
using testing::write_file;

constexpr const char* kDated = "Hearthstone_2024_05_17_20_15_33";

struct PowerLogGate : ::testing::Test {
  WineWorld world;
  TestBridge test;
  // A dated folder holding a one-line Power.log and an empty Decks.log.
  fs::path folder = world.add_log_folder(kDated, {{"Power.log", "D 1\n"}, {"Decks.log", ""}});
  fs::path power_log = folder / "Power.log";

  Result<fs::path> validate(const std::string& given) {
    return validate_power_log(test.bridge.discovery, given);
  }
  std::string not_a_game_log(const std::string& given) {
    return fmt::format("Не прочитать {}: это не лог игры", given);
  }
};

// The direct path, a path with ".." and ".", and a path through the prefix's dosdevices drive
// entry all resolve to the same plain path.
TEST_F(PowerLogGate, AcceptsThePowerLogOfADatedFolderByAnyRoute) {
  for (const fs::path& route : {power_log, folder / ".." / kDated / "." / "Power.log",
                                world.prefix() / "dosdevices" / "c:" / "Program Files (x86)" / "Hearthstone" /
                                    "Logs" / kDated / "Power.log"}) {
    auto validated = validate(route.string());
    ASSERT_TRUE(validated) << route << ": " << validated.error().text;
    EXPECT_EQ(validated.value(), power_log);
  }
}

// Each path must be refused, whether it leaves the Logs folder, passes through a link, names a
// folder, or names a file other than Power.log.
TEST_F(PowerLogGate, RefusesEverythingElse) {
  const fs::path outside = world.root() / "Power.log";
  write_file(outside, "secret\n");
  fs::create_directories(world.logs() / "Hearthstone_2024_05_18_10_00_00" / "Power.log");
  fs::create_symlink(outside, world.logs() / "Hearthstone_2024_05_18_10_00_00" / "link");
  fs::create_directories(world.logs() / "linked");
  fs::create_symlink(outside, world.logs() / "linked" / "Power.log");
  fs::create_symlink(world.root(), world.logs() / "escape");

  const std::vector<std::string> refused = {
      outside.string(),                                                           // outside the Logs folder
      (folder / ".." / ".." / ".." / ".." / ".." / ".." / "Power.log").string(),  // climbs out
      (world.logs() / "escape" / "Power.log").string(),  // a linked folder leading out
      (world.logs() / "linked" / "Power.log").string(),  // a link inside Logs pointing out
      (world.logs() / "Hearthstone_2024_05_18_10_00_00" / "Power.log").string(),  // a folder, not a file
      (world.logs() / "Hearthstone_2024_05_18_10_00_00" / "link").string(),       // not named Power.log
      (folder / "Decks.log").string(),
      (folder / "power.log").string(),
      world.logs().string(),
  };
  for (const std::string& given : refused) {
    auto validated = validate(given);
    ASSERT_FALSE(validated) << given << " was accepted";
    // Only folder/power.log ends in lowercase "power.log". It does not exist, so the error comes
    // from resolving the path rather than from the gate.
    if (given.ends_with("power.log"))  // does not exist: the resolution error
      EXPECT_EQ(validated.error().text, fmt::format("Не прочитать {}: No such file or directory", given));
    else
      EXPECT_EQ(validated.error().text, not_a_game_log(given)) << given;
  }
}

// The gate answers a path; the readers open it afterwards. Whatever is put in its place meanwhile is
// opened without following a link, so it cannot lead out of the Logs folder.
TEST_F(PowerLogGate, ASwapBetweenTheCheckAndTheOpenLeadsNowhere) {
  const fs::path outside = world.root() / "outside";
  write_file(outside / "Power.log", "secret\n");
  auto validated = validate(power_log.string());
  ASSERT_TRUE(validated) << validated.error().text;
  const std::string shown = validated.value().string();
  // Builds the refusal text, with the validated path shown as its prefix.
  const auto refusal = [&](const char* why) { return fmt::format("Не прочитать {}: {}", shown, why); };

  // First the file itself becomes a link, and both readers refuse it as a link.
  fs::rename(power_log, folder / "Power.old");
  fs::create_symlink(outside / "Power.log", power_log);
  EXPECT_EQ(read_chunk(validated.value(), shown, 0, 100).error().text, refusal("это ссылка, а не сам файл"));
  EXPECT_EQ(find_last_game(validated.value(), shown).error().text, refusal("это ссылка, а не сам файл"));

  // Then the dated folder becomes a link, and the refusal reports a link on the way to the file.
  // read_tail returns only the reason, without the path prefix.
  fs::remove(power_log);
  fs::rename(folder, world.logs() / "moved");
  fs::create_symlink(outside, folder);
  EXPECT_EQ(read_chunk(validated.value(), shown, 0, 100).error().text,
            refusal("на пути к файлу есть ссылка"));
  EXPECT_EQ(read_tail(validated.value(), 100).error().text, "на пути к файлу есть ссылка");
}

TEST_F(PowerLogGate, APathWithANulByteIsRefusedBeforeTheSystemSeesIt) {
  // 17 is the length of the suffix: one NUL followed by 16 characters. The system would have cut
  // the path at the NUL, so the gate refuses it with "Invalid argument".
  const std::string given = power_log.string() + std::string("\0/../../Power.log", 17);
  EXPECT_EQ(validate(given).error().text, fmt::format("Не прочитать {}: Invalid argument", given));
  // Here the part before the NUL names a path outside the Logs folder; it too must be refused.
  const std::string truncating = (world.root() / "x").string() + std::string("\0", 1) + power_log.string();
  EXPECT_FALSE(validate(truncating));
}

// A missing Logs folder and a missing game each have their own text. The second check uses a fresh
// bridge, whose discovery has no answer kept from the calls above.
TEST_F(PowerLogGate, MissingFoldersHaveTheirOwnTexts) {
  fs::remove_all(world.logs());
  EXPECT_EQ(validate(power_log.string()).error().text, "Папка логов недоступна: No such file or directory");
  fs::remove(world.prefix() / "system.reg");
  TestBridge fresh;
  EXPECT_EQ(validate_power_log(fresh.bridge.discovery, power_log.string()).error().text, kGameNotFound);
}

// Only the exact form is accepted: a capital H, a four-digit year, two-digit fields separated by
// underscores, and nothing after the last field.
TEST(DatedLogFolder, NameFormat) {
  EXPECT_TRUE(is_dated_log_folder("Hearthstone_2024_05_17_20_15_33"));
  for (const char* name :
       {"Hearthstone_2024_5_17_20_15_33", "Hearthstone_2024_05_17_20_15", "hearthstone_2024_05_17_20_15_33",
        "Hearthstone_2024_05_17_20_15_33x", "Hearthstone_2024-05-17_20_15_33",
        "Hearthstone_20a4_05_17_20_15_33", "Hearthstone_2024_05_17_20_15_3 "}) {
    EXPECT_FALSE(is_dated_log_folder(name)) << name;
  }
}

struct LatestPowerLog : ::testing::Test {
  WineWorld world;
  TestBridge test;
  // Answers an empty optional when no Power.log is chosen, and an error when Logs cannot be
  // listed.
  Result<std::optional<fs::path>> latest() { return latest_power_log(test.bridge.discovery); }
};

// With no folders there is no answer. The undated name, the plain file and the linked folder are
// skipped even though their names sort later.
TEST_F(LatestPowerLog, TakesTheNewestDatedFolder) {
  EXPECT_EQ(latest().value(), std::nullopt);
  world.add_log_folder("Hearthstone_2024_05_17_20_15_33", {{"Power.log", ""}});
  world.add_log_folder("Hearthstone_2023_12_31_23_59_59", {{"Power.log", ""}});
  world.add_log_folder("Hearthstone_2024_5_18_20_15_33", {{"Power.log", ""}});  // not a dated name
  write_file(world.logs() / "Hearthstone_2025_01_01_00_00_00", "a file");
  fs::create_directory_symlink(world.logs() / "Hearthstone_2024_05_17_20_15_33",
                               world.logs() / "Hearthstone_2026_01_01_00_00_00");
  EXPECT_EQ(latest().value(), world.logs() / "Hearthstone_2024_05_17_20_15_33" / "Power.log");
}

// When the newest dated folder has no Power.log file (here it is missing or a directory), there is
// no answer. The older folder's Power.log is not used.
TEST_F(LatestPowerLog, TheNewestFolderWithoutPowerLogMeansNone) {
  world.add_log_folder("Hearthstone_2024_05_17_20_15_33", {{"Power.log", ""}});
  world.add_log_folder("Hearthstone_2024_05_18_08_00_00", {{"Decks.log", ""}});
  EXPECT_EQ(latest().value(), std::nullopt);
  fs::create_directory(world.logs() / "Hearthstone_2024_05_18_08_00_00" / "Power.log");
  EXPECT_EQ(latest().value(), std::nullopt);
}

// Unlike the gate's text, this error names the Logs folder itself.
TEST_F(LatestPowerLog, AnUnlistableLogsFolderIsReported) {
  fs::remove_all(world.logs());
  EXPECT_EQ(latest().error().text,
            fmt::format("Папка логов {} недоступна: No such file or directory", world.logs().string()));
}

}  // namespace
}  // namespace vantrel::game
