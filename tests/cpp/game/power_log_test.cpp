/*
 * Tests for two readers of the game's log files. find_last_game scans a Power.log for the byte
 * offset of its last game-start line and for the spectator line in force at that start, and names
 * the given path text in any read error. read_chunk answers the text from an offset up to a byte
 * limit, cut back to the last complete line, with the next offset and a reset flag when the offset
 * lay past the end; a missing file gives nullopt. Real logs from test data and composed texts
 * cover both.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/log_files.h"
#include "game/power_log_entry.h"
#include "support/temp_dir.h"

namespace vantrel::game {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Canonical, as the readers take paths from the Power.log gate.
const fs::path kRealLogs = fs::canonical(fs::path(VANTREL_GAME_TESTDATA) / "powerlogs");

// The GameState form is a game start; the same mark from PowerTaskList in kScreenStart is not.
constexpr std::string_view kStart = "D 12:00:00.0000000 GameState.DebugPrintPower() - CREATE_GAME\n";
constexpr std::string_view kScreenStart =
    "D 12:00:00.0000000 PowerTaskList.DebugPrintPower() -     CREATE_GAME\n";
constexpr std::string_view kTag =
    "D 12:00:01.0000000 GameState.DebugPrintPower() -     tag=ZONE value=PLAY\n";

// A failure is recorded but the test goes on with a default entry, whose offset compares as 0.
GameEntry entry_of(const fs::path& file) {
  auto entry = find_last_game(file, file.string());
  if (!entry) ADD_FAILURE() << entry.error().text;
  return entry ? entry.value() : GameEntry{};
}

struct RealLog {
  const char* file;
  std::uint64_t offset;  // of its last "GameState.DebugPrintPower() - CREATE_GAME" line, by grep -b
  friend void PrintTo(const RealLog& value, std::ostream* out) { *out << value.file; }
};

class RealPowerLog : public ::testing::TestWithParam<RealLog> {};

TEST_P(RealPowerLog, LastGameStartsAtItsCreateGameLine) {
  const GameEntry entry = entry_of(kRealLogs / GetParam().file);
  EXPECT_EQ(entry.offset, GetParam().offset);
  EXPECT_EQ(entry.spectator, std::nullopt);
}

// An offset of 0 means the file begins with its start line.
INSTANTIATE_TEST_SUITE_P(TestData, RealPowerLog,
                         ::testing::Values(RealLog{"176014_friendly_sideboard.power.log", 0},
                                           RealLog{"88998_async_player_name.power.log", 0},
                                           RealLog{"93227_mercenaries_solo_pvp.power.log", 889},
                                           RealLog{"battlegrounds_2022.power.log", 61},
                                           RealLog{"zayle.log", 63}));

TEST(PowerLogEntry, TheLastOfSeveralGamesCounts) {
  TempDir temp;
  const std::string first = read_file(kRealLogs / "88998_async_player_name.power.log");  // ends with CRLF
  write_file(temp / "Power.log", first + read_file(kRealLogs / "zayle.log"));
  // The second log's start at 63 is moved by the length of the first; only the last game counts.
  EXPECT_EQ(entry_of(temp / "Power.log").offset, first.size() + 63);
}

struct Composed {
  const char* name;
  std::string text;
  std::uint64_t offset;
  std::optional<std::string> spectator;
  friend void PrintTo(const Composed& value, std::ostream* out) { *out << value.name; }
};

std::string padded_start(std::size_t length_with_newline) {
  const std::string_view tail = "GameState.DebugPrintPower() - CREATE_GAME\n";
  // A start line of exactly the given length: "D " is 2 bytes and the tail 42, so 159 gives 115
  // padding characters.
  return "D " + std::string(length_with_newline - tail.size() - 2, 'x') + std::string(tail);
}

class ComposedPowerLog : public ::testing::TestWithParam<Composed> {};

TEST_P(ComposedPowerLog, FindsTheGameStartAndSpectatorLine) {
  TempDir temp;
  write_file(temp / "Power.log", GetParam().text);
  const GameEntry entry = entry_of(temp / "Power.log");
  EXPECT_EQ(entry.offset, GetParam().offset);
  EXPECT_EQ(entry.spectator, GetParam().spectator);
}

// Plain tag lines, none of them a start or spectator mark.
const std::string kTags = std::string(kTag) + std::string(kTag);
// The trailing space, tab and CRLF are trimmed from the reported spectator line.
const std::string kBegin = "D 11:00:00.0000000 Begin Spectating \t\r\n";
const std::string kEnd = "D 13:00:00.0000000 End Spectator Mode\n";

// Cases: blanks after the mark still make a start; a spectator line counts only before the last
// start, and an End Spectator Mode line clears it; a later Start Spectator Game line (40 bytes)
// replaces the earlier mark; a 159-byte line counts and a 160-byte one does not; an over-long
// spectator line is not reported (offset 16+150+1+1=168); the broken UTF-8 line is 19 bytes; an
// unfinished last line is not examined.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposedPowerLog,
    ::testing::Values(
        Composed{"empty", "", 0, std::nullopt}, Composed{"no_game", kTags, 0, std::nullopt},
        Composed{"screen_copy_is_no_start", std::string(kStart) + kTags + std::string(kScreenStart), 0,
                 std::nullopt},
        Composed{"second_start", kTags + std::string(kStart) + kTags + std::string(kStart) + kTags,
                 2 * kTags.size() + kStart.size(), std::nullopt},
        Composed{"trailing_blanks_after_the_mark",
                 kTags + "D 12:00:00.0000000 GameState.DebugPrintPower() - CREATE_GAME  \r\n", kTags.size(),
                 std::nullopt},
        Composed{"spectator_before_the_game", kBegin + kTags + std::string(kStart),
                 kBegin.size() + kTags.size(), "D 11:00:00.0000000 Begin Spectating"},
        Composed{"spectator_after_the_last_game_is_not_reported", std::string(kStart) + kEnd, 0,
                 std::nullopt},
        Composed{"later_marks_replace_earlier_ones",
                 kBegin + std::string(kStart) + kEnd + "D 14:00:00.0000000 Start Spectator Game\n" +
                     std::string(kStart),
                 kBegin.size() + kStart.size() + kEnd.size() + 40, "D 14:00:00.0000000 Start Spectator Game"},
        Composed{"a_start_keeps_the_spectator_line",
                 kBegin + std::string(kStart) + kTags + std::string(kStart),
                 kBegin.size() + kStart.size() + kTags.size(), "D 11:00:00.0000000 Begin Spectating"},
        Composed{"broken_utf8_in_the_spectator_line", "Begin Spectating \xC3\n" + std::string(kStart), 19,
                 "Begin Spectating \xEF\xBF\xBD"},
        Composed{"a_line_of_159_bytes_counts", kTags + padded_start(159), kTags.size(), std::nullopt},
        Composed{"a_line_of_160_bytes_does_not", kTags + padded_start(160), 0, std::nullopt},
        Composed{"a_long_spectator_line_does_not",
                 "Begin Spectating" + std::string(150, ' ') + "x\n" + std::string(kStart), 168, std::nullopt},
        Composed{"an_unfinished_last_line_is_not_examined",
                 std::string(kStart) + kTags + std::string(kStart.substr(0, kStart.size() - 1)), 0,
                 std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PowerLogEntry, LinesAcrossTheBufferEdgesAndHugeLines) {
  // A start laid over every position around the end of the first 64 KiB read.
  for (std::size_t shift = 0; shift < 120; shift += 7) {
    // The start line begins at 65476 + shift and is 61 bytes long, so the shifts put it from 60
    // bytes before to 59 bytes after the 64 KiB edge.
    std::string text(65536 - 60 + shift, 'a');
    text.back() = '\n';
    const std::size_t start = text.size();
    text += std::string(kStart) + kTags;
    TempDir temp;
    write_file(temp / "Power.log", text);
    EXPECT_EQ(entry_of(temp / "Power.log").offset, start) << shift;
  }
  // A line of 200 KiB that ends like a start is skipped whole; the short one after it counts.
  TempDir temp;
  // Far over the length limit, this line is skipped although it ends like a start.
  const std::string huge =
      kTags + std::string(200 * 1024, 'b') + " GameState.DebugPrintPower() - CREATE_GAME\n";
  // The line beginning with "x" still counts as a start; the 300 KiB line of c characters after it
  // does not.
  write_file(temp / "Power.log",
             huge + "x" + std::string(kStart) + kTags + std::string(300 * 1024, 'c') + "\n");
  // The start is the line right after the huge one.
  EXPECT_EQ(entry_of(temp / "Power.log").offset, huge.size());
}

TEST(PowerLogEntry, ReadFailuresNameTheGivenPath) {
  TempDir temp;
  fs::create_directory(temp / "Power.log");
  // Errors show the text passed in, not the path.
  EXPECT_EQ(find_last_game(temp / "Power.log", "as given").error().text,
            "Не прочитать as given: Is a directory");
  EXPECT_EQ(find_last_game(temp / "none", "as given").error().text,
            "Не прочитать as given: No such file or directory");
}

// Chunks of a log, read the way the UI does.

LogChunk chunk_of(const fs::path& file, std::uint64_t offset, std::uint64_t max) {
  // Fails the test on an error or a missing file, answering an empty chunk.
  auto chunk = read_chunk(file, file.string(), offset, max);
  if (!chunk || !chunk.value()) {
    ADD_FAILURE() << (chunk ? "missing" : chunk.error().text);
    return {};
  }
  return *chunk.value();
}

TEST(ReadChunk, SmallChunksOfACrlfLogNeverSplitALine) {
  const fs::path file = kRealLogs / "176014_friendly_sideboard.power.log";
  const std::string whole = read_file(file);
  const std::size_t complete = whole.rfind('\n') + 1;  // the game had not finished its last line
  ASSERT_LT(complete, whole.size());
  std::string joined;
  std::uint64_t offset = 0;
  // Reads in 4000-byte chunks until an empty one, with a bound on the number of calls.
  for (int calls = 0; calls < 100000; ++calls) {
    const LogChunk chunk = chunk_of(file, offset, 4000);
    ASSERT_FALSE(chunk.reset);
    // Each chunk's offset points just past its text, where the next read starts.
    ASSERT_EQ(chunk.offset, offset + chunk.text.size());
    if (chunk.text.empty()) break;
    ASSERT_TRUE(chunk.text.ends_with("\r\n"));
    joined += chunk.text;
    offset = chunk.offset;
  }
  EXPECT_EQ(offset, complete);
  EXPECT_EQ(joined, whole.substr(0, complete));
}

TEST(ReadChunk, MidLineEndsCutBackToTheLastLine) {
  const fs::path file = kRealLogs / "zayle.log";
  const std::string whole = read_file(file);
  const LogChunk chunk = chunk_of(file, 63, 100);  // the CREATE_GAME line, then part of the next one
  const std::size_t line_end = whole.find('\n', 63) + 1;
  EXPECT_EQ(chunk.text, whole.substr(63, line_end - 63));
  EXPECT_EQ(chunk.offset, line_end);

  // zayle.log ends without a line break: its last line is never delivered.
  const std::uint64_t last_line = whole.rfind('\n') + 1;
  EXPECT_LT(last_line, whole.size());
  const LogChunk tail = chunk_of(file, last_line, 1000);
  EXPECT_EQ(tail.text, "");
  EXPECT_EQ(tail.offset, last_line);
}

TEST(ReadChunk, LimitsAndOffsetsAtTheEdges) {
  const fs::path file = kRealLogs / "battlegrounds_2022.power.log";
  const std::string whole = read_file(file);

  const LogChunk first = chunk_of(file, 0, 100'000'000);
  // A huge limit is held to kChunkLimit, then cut back to the last line end within it.
  const std::uint64_t cut = whole.rfind('\n', kChunkLimit - 1) + 1;
  EXPECT_EQ(first.offset, cut);
  EXPECT_EQ(first.text.size(), cut);

  const LogChunk at_end = chunk_of(file, whole.size(), 50);
  EXPECT_EQ(at_end.text, "");
  EXPECT_EQ(at_end.offset, whole.size());
  EXPECT_FALSE(at_end.reset);

  // An offset past the end sets reset, and reading starts again from 0 with the limit of 200.
  const LogChunk past_end = chunk_of(file, whole.size() + 1, 200);
  EXPECT_TRUE(past_end.reset);
  EXPECT_EQ(past_end.text, whole.substr(0, whole.rfind('\n', 199) + 1));
  EXPECT_EQ(past_end.offset, past_end.text.size());

  // A limit of zero gives empty text.
  EXPECT_EQ(chunk_of(file, 0, 0).text, "");
}

TEST(ReadChunk, BrokenUtf8IsReplacedAndAMissingFileIsNone) {
  TempDir temp;
  write_file(temp / "LoadingScreen.log", "a\xFF\xE2\x82\n\xF0\x9F\x98\x80\n");
  // Invalid bytes are replaced, while the valid multi-byte sequence on the second line passes
  // unchanged.
  EXPECT_EQ(chunk_of(temp / "LoadingScreen.log", 0, 100).text,
            "a\xEF\xBF\xBD\xEF\xBF\xBD\n\xF0\x9F\x98\x80\n");
  // A missing file is not an error: the result holds nullopt.
  auto missing = read_chunk(temp / "none.log", "none.log", 0, 10);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing.value(), std::nullopt);
}

}  // namespace
}  // namespace vantrel::game
