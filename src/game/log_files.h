#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace vantrel::game {

inline constexpr std::uint64_t kChunkLimit = 4 * 1024 * 1024;

// Complete lines of a log from a byte offset on.
struct LogChunk {
  std::string text;
  std::uint64_t offset = 0;  // just after `text`
  bool reset = false;        // the file was shorter than asked: reading restarted at 0
};

// Up to `max` bytes (at most kChunkLimit) from `offset`, cut after the last "\n". nullopt when the file
// does not exist. `shown` names the file in error texts.
Result<std::optional<LogChunk>> read_chunk(const std::filesystem::path& file, std::string_view shown,
                                           std::uint64_t offset, std::uint64_t max);

// The end of a file: at most `limit` bytes, starting just after a "\n" when the file is longer. nullopt
// when the file does not exist.
Result<std::optional<std::string>> read_tail(const std::filesystem::path& file, std::uint64_t limit);

// A whole log of the game, refused when longer than `limit` bytes; nullopt when it does not exist.
// `shown` names the file in error texts.
Result<std::optional<std::string>> read_whole_log(const std::filesystem::path& file, std::string_view shown,
                                                  std::uint64_t limit);

// The deck taken into a game, from Decks.log.
struct DeckPick {
  std::string time;  // hours:minutes:seconds of the log line
  std::string name;
  std::string code;
  bool operator==(const DeckPick&) const = default;
};

// Every valid "Finding Game With Deck:" block of a Decks.log text, in file order.
std::vector<DeckPick> deck_picks(std::string_view decks_log);
// The block of the last "Finding Game With Deck:" line if it is valid.
std::optional<DeckPick> selected_deck(std::string_view decks_log);

}  // namespace vantrel::game
