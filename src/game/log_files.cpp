/*
 * Reads game log files through platform::ReadFile into UTF-8 text and picks deck choices out of
 * Decks.log text. read_chunk returns whole lines from a byte offset plus the offset to resume
 * from, so a caller can follow a growing log; read_tail and read_whole_log return the end or all
 * of a file. deck_picks and selected_deck split text into lines, split each line into time and
 * message, and look for a header line followed by name and code lines. A missing file gives
 * nullopt rather than an error, and read failures become an error text naming `shown`.
 */
#include "game/log_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "platform/read_file.h"
#include "util/text.h"
#include "util/utf8.h"

namespace vantrel::game {

namespace fs = std::filesystem;

namespace {

// Reads [from, from + length) or up to the end of the file, whichever comes first.
Result<std::string> read_range(const platform::ReadFile& file, std::uint64_t from, std::uint64_t length) {
  // The string is sized for the whole range first and shrunk to what was read; a zero-byte read
  // ends the loop, so a file that shrinks meanwhile yields a shorter string instead of an endless
  // loop.
  std::string data(static_cast<std::size_t>(length), '\0');
  std::size_t done = 0;
  while (done < data.size()) {
    auto got = file.read_at(from + done, std::span(data.data() + done, data.size() - done));
    if (!got) return got.error();
    if (got.value() == 0) break;
    done += got.value();
  }
  data.resize(done);
  return data;
}

// Both views point into the text given to split_log_lines and are valid only while that text
// lives.
struct LogLine {
  std::string_view time;
  std::string_view message;
};

// "<level> <timestamp> <message>": the message without trailing white space, the time as hh:mm:ss.
LogLine split_log_line(std::string_view line) {
  LogLine out;
  // A line without a space gives an empty time and message, so it can never match the block start.
  // Example: "D 12:34:56.789 Finding Game With Deck:" gives time "12:34:56" and message "Finding
  // Game With Deck:".
  const auto first = line.find(' ');
  if (first == std::string_view::npos) return out;
  std::string_view rest = line.substr(first + 1);
  const auto second = rest.find(' ');
  const std::string_view stamp = rest.substr(0, second);
  out.time = text::first_chars(stamp, 8);
  // With a single space there is a stamp but no message.
  if (second != std::string_view::npos) out.message = text::trim_end(rest.substr(second + 1));
  return out;
}

std::vector<LogLine> split_log_lines(std::string_view text) {
  std::vector<LogLine> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Dropping the "\r" lets CRLF logs compare equal to the plain markers.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(split_log_line(line));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

constexpr std::string_view kDeckBlockStart = "Finding Game With Deck:";

// The deck block that starts at lines[i], if it is complete.
std::optional<DeckPick> deck_block(const std::vector<LogLine>& lines, std::size_t i) {
  constexpr std::string_view kNameMark = "### ";
  // The block needs lines i+1 to i+3: the name on i+1 and the code on i+3, while line i+2 is not
  // read. A header among the last three lines gives nullopt.
  if (i + 3 >= lines.size()) return std::nullopt;
  const std::string_view name = lines[i + 1].message;
  const std::string_view code = lines[i + 3].message;
  // A code must be non-empty and contain no space; a name must carry the "### " prefix, which is
  // removed below.
  if (!name.starts_with(kNameMark) || code.empty() || code.find(' ') != std::string_view::npos)
    return std::nullopt;
  return DeckPick{std::string(lines[i].time), std::string(name.substr(kNameMark.size())), std::string(code)};
}

}  // namespace

Result<std::optional<LogChunk>> read_chunk(const fs::path& path, std::string_view shown, std::uint64_t offset,
                                           std::uint64_t max) {
  const auto cannot_read = [&](const Error& error) {
    return Error{fmt::format("Не прочитать {}: {}", shown, error.text)};
  };
  auto opened = platform::ReadFile::open(path);
  if (!opened) return cannot_read(opened.error());
  if (!opened.value()) return std::optional<LogChunk>{};
  auto length = opened.value()->size();
  if (!length) return cannot_read(length.error());

  LogChunk chunk;
  // An offset past the end means the file was cut or replaced, so reading restarts at 0 and
  // `reset` tells the caller. An offset equal to the length reads nothing.
  chunk.reset = offset > length.value();
  const std::uint64_t start = chunk.reset ? 0 : offset;
  auto data =
      read_range(*opened.value(), start, std::min<std::uint64_t>({max, kChunkLimit, length.value() - start}));
  if (!data) return cannot_read(data.error());
  const auto last_newline = data.value().rfind('\n');
  // The partial last line is dropped so the next call starts at a line start; with no "\n" at all
  // the text is empty and the offset stays at `start`.
  data.value().resize(last_newline == std::string::npos ? 0 : last_newline + 1);
  chunk.offset = start + data.value().size();
  // Conversion comes after the cut so that `offset` counts raw file bytes.
  chunk.text = utf8::lossy(data.value());
  return std::optional<LogChunk>(std::move(chunk));
}

Result<std::optional<std::string>> read_whole_log(const fs::path& path, std::string_view shown,
                                                  std::uint64_t limit) {
  const auto cannot_read = [&](const Error& error) {
    return Error{fmt::format("Не прочитать {}: {}", shown, error.text)};
  };
  auto opened = platform::ReadFile::open(path);
  if (!opened) return cannot_read(opened.error());
  if (!opened.value()) return std::optional<std::string>{};
  auto content = opened.value()->read_all(limit);
  if (!content) return cannot_read(content.error());
  return std::optional<std::string>(utf8::lossy(content.value()));
}

Result<std::optional<std::string>> read_tail(const fs::path& path, std::uint64_t limit) {
  auto opened = platform::ReadFile::open(path);
  if (!opened) return opened.error();
  if (!opened.value()) return std::optional<std::string>{};
  auto length = opened.value()->size();
  if (!length) return length.error();
  // Example: length 1000 and limit 300 give start 700, so bytes 700 to 999 are read.
  const std::uint64_t start = length.value() > limit ? length.value() - limit : 0;
  auto data = read_range(*opened.value(), start, length.value() - start);
  if (!data) return data.error();
  std::string_view kept = data.value();
  // When reading starts mid-file, the partial first line is dropped; a slice with no "\n" leaves
  // nothing.
  if (start > 0) {
    const auto newline = kept.find('\n');
    kept = newline == std::string_view::npos ? std::string_view() : kept.substr(newline + 1);
  }
  return std::optional<std::string>(utf8::lossy(kept));
}

std::vector<DeckPick> deck_picks(std::string_view decks_log) {
  const std::vector<LogLine> lines = split_log_lines(decks_log);
  std::vector<DeckPick> picks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].message != kDeckBlockStart) continue;
    if (auto pick = deck_block(lines, i)) picks.push_back(std::move(*pick));
  }
  return picks;
}

std::optional<DeckPick> selected_deck(std::string_view decks_log) {
  const std::vector<LogLine> lines = split_log_lines(decks_log);
  // Only the last header counts: if its block is incomplete the answer is nullopt, even when an
  // earlier block is valid.
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines[i].message == kDeckBlockStart) return deck_block(lines, i);
  }
  return std::nullopt;
}

}  // namespace vantrel::game
