#include "game/power_log_entry.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/byte_search.h"
#include "platform/read_file.h"
#include "util/text.h"
#include "util/utf8.h"

namespace vantrel::game {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kLongestLine = 159;  // bytes with the "\n"

constexpr std::string_view kCreateGame = "CREATE_GAME";
constexpr std::string_view kGameStart = "GameState.DebugPrintPower() - CREATE_GAME";
constexpr std::string_view kSpectatorMarks[] = {"Begin Spectating", "Start Spectator Game",
                                                "End Spectator Mode"};
// Every spectator mark contains it; lines without it or CREATE_GAME need no closer look.
constexpr std::string_view kSpectatorCommon = "Spectat";

class Scan {
 public:
  // Looks at the complete lines of `block`, which begins at a line start at file offset `base`.
  void complete_lines(std::string_view block, std::uint64_t base) {
    std::size_t from = 0;
    std::size_t create = platform::find_bytes(block, kCreateGame, from);
    std::size_t spectator = platform::find_bytes(block, kSpectatorCommon, from);
    while (from < block.size()) {
      const std::size_t hit = std::min(create, spectator);
      if (hit == std::string_view::npos) return;
      const std::size_t previous_end = hit == 0 ? std::string_view::npos : block.rfind('\n', hit - 1);
      const std::size_t line_start = previous_end == std::string_view::npos ? 0 : previous_end + 1;
      const std::size_t line_end = block.find('\n', hit);  // the block ends with "\n"
      examine(block.substr(line_start, line_end - line_start), base + line_start);
      from = line_end + 1;
      if (create < from) create = platform::find_bytes(block, kCreateGame, from);
      if (spectator < from) spectator = platform::find_bytes(block, kSpectatorCommon, from);
    }
  }

  GameEntry result() && { return std::move(entry_); }

 private:
  void examine(std::string_view line, std::uint64_t offset) {
    if (line.size() + 1 > kLongestLine) return;
    if (text::trim_end(line).ends_with(kCreateGame) && line.find(kGameStart) != std::string_view::npos) {
      entry_ = GameEntry{offset, spectator_line_};
    } else if (std::ranges::any_of(kSpectatorMarks, [&](std::string_view mark) {
                 return line.find(mark) != std::string_view::npos;
               })) {
      const std::string decoded = utf8::lossy(line);
      spectator_line_ = std::string(text::trim_end(decoded));
    }
  }

  std::optional<std::string> spectator_line_;
  GameEntry entry_;
};

}  // namespace

Result<GameEntry> find_last_game(const std::filesystem::path& power_log, std::string_view shown) {
  const auto cannot_read = [&](const Error& error) {
    return Error{fmt::format("Не прочитать {}: {}", shown, error.text)};
  };
  auto opened = platform::ReadFile::open(power_log);
  if (!opened) return cannot_read(opened.error());
  if (!opened.value())
    return cannot_read(Error{std::make_error_code(std::errc::no_such_file_or_directory).message()});
  const platform::ReadFile& file = *opened.value();

  auto buffer = std::make_unique<std::array<char, kBufferSize>>();
  Scan scan;
  std::uint64_t offset = 0;  // file offset of buffer[0]
  std::size_t filled = 0;
  bool in_long_line = false;  // the buffer starts inside a line too long to examine
  for (;;) {
    auto got = file.read_at(offset + filled, std::span(buffer->data() + filled, kBufferSize - filled));
    if (!got) return cannot_read(got.error());
    if (got.value() == 0) break;
    filled += got.value();

    std::string_view data(buffer->data(), filled);
    const std::size_t last_newline = data.rfind('\n');
    std::size_t start = 0;
    if (in_long_line) {
      const std::size_t first_newline = data.find('\n');
      if (first_newline == std::string_view::npos) {  // still inside it: drop what was read
        offset += filled;
        filled = 0;
        continue;
      }
      start = first_newline + 1;
      in_long_line = false;
    }
    std::size_t rest = start;  // where the incomplete last line begins
    if (last_newline != std::string_view::npos && last_newline >= start) {
      scan.complete_lines(data.substr(start, last_newline + 1 - start), offset + start);
      rest = last_newline + 1;
    }
    // Keep the beginning of the incomplete line, unless it is already too long to be examined.
    const std::size_t tail = filled - rest;
    if (tail + 1 > kLongestLine) {
      in_long_line = true;
      offset += filled;
      filled = 0;
    } else {
      std::copy(buffer->data() + rest, buffer->data() + filled, buffer->data());
      offset += rest;
      filled = tail;
    }
  }
  return std::move(scan).result();
}

}  // namespace vantrel::game
