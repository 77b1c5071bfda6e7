/*
 * Tests deck_picks and selected_deck, which parse the game's deck choices, and feedback_logs.
 * feedback_logs gathers the program log, then those of the game's logs that exist in the given
 * Power.log's folder, each cut to kFeedbackLogLimit at the start of a line.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/feedback_logs.h"
#include "game/log_files.h"
#include "log/program_log.h"
#include "support/game_world.h"

namespace vantrel::game {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::TestBridge;
using testing::WineWorld;
using testing::write_file;

// The game writes four lines per deck choice: the mark, the name, the deck id and the deck code.
const std::string kTwoGoodBlocks =
    "I 20:15:40.1234567 Finding Game With Deck:\r\n"
    "I 20:15:40.1234567 ### Мой колдун\r\n"
    "I 20:15:40.1234567 # Deck ID: 1234567890\r\n"
    "I 20:15:40.1234567 AAECAf0GBsUE8gXkCA==\r\n"
    "I 20:20:00.0000000 Deck Contents Received:\n"
    "I 9:05:01 Finding Game With Deck:   \n"
    "I 9:05:01 ### Aggro  Paladin  \n"
    "I 9:05:01 # Deck ID: 42\n"
    "I 9:05:01 AAECAZICAA==  \n";
// The code line has a space inside it, so the block is not a pick.
const std::string kBlankInCode =
    "I 21:30:00.0000000 Finding Game With Deck:\n"
    "I 21:30:00.0000000 ### Broken\n"
    "I 21:30:00.0000000 # Deck ID: 43\n"
    "I 21:30:00.0000000 AAE CAQ\n";
// The name line has "##" where "###" is needed.
const std::string kNoNameMark =
    "I 21:40:00.0000000 Finding Game With Deck:\n"
    "I 21:40:00.0000000 ## Almost\n"
    "I 21:40:00.0000000 # Deck ID: 44\n"
    "I 21:40:00.0000000 AAECAQ\n";
// The block ends before its code line.
const std::string kCutShort =
    "I 22:00:00.0000000 Finding Game With Deck:\n"
    "I 22:00:00.0000000 ### Short\n"
    "I 22:00:00.0000000 # Deck ID: 45";

// The time keeps only hours, minutes and seconds. The name keeps its inner spaces and loses the
// trailing ones, and CRLF line ends are accepted.
const DeckPick kWarlock{"20:15:40", "Мой колдун", "AAECAf0GBsUE8gXkCA=="};
const DeckPick kPaladin{"9:05:01", "Aggro  Paladin", "AAECAZICAA=="};

TEST(DecksLog, OnlyCompleteBlocksArePicks) {
  EXPECT_EQ(deck_picks(kTwoGoodBlocks + kBlankInCode + kNoNameMark + kCutShort),
            (std::vector<DeckPick>{kWarlock, kPaladin}));
  EXPECT_TRUE(deck_picks("").empty());
  // Lines without the level and time fields give no pick.
  EXPECT_TRUE(deck_picks("Finding Game With Deck:\n### A\n#\nCODE\n").empty());  // no level and time fields
}

// Only the last block counts: a broken or cut-off last block gives nullopt even after good ones,
// while a later "Deck Contents Received" line is not a block and leaves the Paladin pick selected.
TEST(DecksLog, TheSelectedDeckIsOnlyTheLastBlock) {
  EXPECT_EQ(selected_deck(kTwoGoodBlocks), kPaladin);
  EXPECT_EQ(selected_deck(kTwoGoodBlocks + kBlankInCode), std::nullopt);
  EXPECT_EQ(selected_deck(kTwoGoodBlocks + kCutShort), std::nullopt);
  EXPECT_EQ(selected_deck(kTwoGoodBlocks + "I 23:00:00.0000000 Deck Contents Received:\n"), kPaladin);
  EXPECT_EQ(
      selected_deck("I 23:00:00.0000000 Finding Game With Deck:\nI 23:00:00.0000000 ###\nI x y\nI x C\n"),
      std::nullopt);
}

struct FeedbackLogs : ::testing::Test {
  WineWorld world;
  TestBridge test;
  TempDir log_folder;
  // The 0xFF byte in Decks.log is not valid UTF-8, and the answer replaces it with the replacement
  // character.
  fs::path game_logs = world.add_log_folder("Hearthstone_2024_05_17_20_15_33",
                                            {{"Power.log", "power\n"}, {"Decks.log", "decks\xFF\n"}});

  // Points the program log at the temporary folder for each test, and TearDown unsets it again.
  void SetUp() override { log::set_log_folder(log_folder.path()); }
  void TearDown() override { log::set_log_folder(std::nullopt); }

  // Fails the test on an error and returns an empty list, so the size checks that follow report
  // it.
  std::vector<NamedLog> logs(const std::optional<std::string>& power_log) {
    auto answer = feedback_logs(test.bridge.discovery, power_log);
    if (!answer) ADD_FAILURE() << answer.error().text;
    return answer ? answer.value() : std::vector<NamedLog>{};
  }
};

// The program log is named vantrel.log and joins the old file before the current one. Without a
// Power.log path only the program log is returned.
TEST_F(FeedbackLogs, ProgramLogThenTheGameLogsThatExist) {
  write_file(log_folder / log::kOldLogFileName, "old\n");
  write_file(log_folder / log::kLogFileName, "new\n");
  const auto answer = logs((game_logs / "Power.log").string());
  ASSERT_EQ(answer.size(), 3u);
  EXPECT_EQ(answer[0].name, "vantrel.log");
  EXPECT_EQ(answer[0].text, "old\nnew\n");
  EXPECT_EQ(answer[1].name, "Power.log");
  EXPECT_EQ(answer[1].text, "power\n");
  EXPECT_EQ(answer[2].name, "Decks.log");
  EXPECT_EQ(answer[2].text, "decks\xEF\xBF\xBD\n");

  EXPECT_EQ(logs(std::nullopt).size(), 1u);
}

TEST_F(FeedbackLogs, WithoutAProgramLogFolder) {
  log::set_log_folder(std::nullopt);
  const auto answer = logs(std::nullopt);
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].name, "vantrel.log");
  // With no log folder set, the program log entry holds a fixed message instead of file text.
  EXPECT_EQ(answer[0].text, "журнал программы не открыт");
}

// The combined program log's tail and the power log are each cut to at most the limit, starting
// just after a newline. The short program log lines keep the cut within 100 bytes of the limit,
// while the power log is allowed up to 1000.
TEST_F(FeedbackLogs, LongLogsAreCutToTheirEndAtALineStart) {
  std::string old_log;
  for (int i = 0; old_log.size() < 2'000'000; ++i)
    old_log += fmt::format("2024-05-17 20:15:33 UTC [log] строка {}\n", i);
  const std::string current_log(1'000'000, 'z');  // one long line without its line break
  write_file(log_folder / log::kOldLogFileName, old_log);
  write_file(log_folder / log::kLogFileName, current_log);
  const std::string power_log =
      read_file(fs::path(VANTREL_GAME_TESTDATA) / "powerlogs/battlegrounds_2022.power.log");
  write_file(game_logs / "Power.log", power_log);

  const auto answer = logs((game_logs / "Power.log").string());
  ASSERT_EQ(answer.size(), 3u);
  const std::string combined = old_log + current_log;
  const std::string& program = answer[0].text;
  EXPECT_LE(program.size(), kFeedbackLogLimit);
  EXPECT_GT(program.size(), kFeedbackLogLimit - 100);
  EXPECT_TRUE(combined.ends_with(program));
  EXPECT_EQ(combined[combined.size() - program.size() - 1], '\n');

  const std::string& power = answer[1].text;
  EXPECT_LE(power.size(), kFeedbackLogLimit);
  EXPECT_GT(power.size(), kFeedbackLogLimit - 1000);
  EXPECT_TRUE(power_log.ends_with(power));
  EXPECT_EQ(power_log[power_log.size() - power.size() - 1], '\n');
}

// A Power.log outside the game's log folders is refused, and the error names the given path.
TEST_F(FeedbackLogs, RefusesAPathOutsideTheGameLogs) {
  write_file(world.root() / "Power.log", "x\n");
  const std::string given = (world.root() / "Power.log").string();
  EXPECT_EQ(feedback_logs(test.bridge.discovery, given).error().text,
            fmt::format("Не прочитать {}: это не лог игры", given));
}

}  // namespace
}  // namespace vantrel::game
