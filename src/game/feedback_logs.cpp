/*
 * Gathers the logs for a feedback message. program_log_text joins the previous and the current
 * program log files and keeps only their last kFeedbackLogLimit bytes, cut at a line start.
 * feedback_logs puts that text first, then adds the tails of the game's logs that sit beside a
 * Power.log which passed validate_power_log. Any read failure ends the whole call with an error
 * that names the file.
 */
#include "game/feedback_logs.h"

#include <fmt/format.h>

#include "game/game_logs.h"
#include "game/log_files.h"
#include "log/program_log.h"
#include "platform/files.h"
#include "util/utf8.h"

namespace vantrel::game {

namespace fs = std::filesystem;

namespace {

Error cannot_read(const fs::path& path, const Error& error) {
  return Error{fmt::format("Не прочитать {}: {}", path.string(), error.text)};
}

Result<std::string> program_log_text() {
  const auto folder = log::log_folder();
  // A log folder that is not open is not an error: this placeholder text stands in the list
  // instead.
  if (!folder) return std::string("журнал программы не открыт");
  std::string text;
  // The old file is read first, so the joined text runs in time order and the trim below drops the
  // oldest lines.
  for (const char* name : {log::kOldLogFileName, log::kLogFileName}) {
    const fs::path file = *folder / name;
    auto content = platform::read_whole_file(file);
    if (!content) return cannot_read(file, content.error());
    if (content.value()) text += utf8::lossy(*content.value());
  }
  // Example: for 3,000,000 bytes, the search starts at byte 500,000 and the text is kept from the
  // line after the first newline found there; with no newline in that part, the whole text is
  // erased.
  if (text.size() > kFeedbackLogLimit) {
    const auto newline = text.find('\n', text.size() - kFeedbackLogLimit);
    text.erase(0, newline == std::string::npos ? text.size() : newline + 1);
  }
  return text;
}

}  // namespace

Result<std::vector<NamedLog>> feedback_logs(GameFolderDiscovery& discovery,
                                            const std::optional<std::string>& power_log) {
  auto program_log = program_log_text();
  if (!program_log) return program_log.error();
  std::vector<NamedLog> logs{{log::kLogFileName, std::move(program_log.value())}};
  if (!power_log) return logs;

  auto validated = validate_power_log(discovery, *power_log);
  if (!validated) return validated.error();
  for (const char* name : {"Power.log", "LoadingScreen.log", "Decks.log"}) {
    const fs::path file = validated.value().parent_path() / name;
    auto tail = read_tail(file, kFeedbackLogLimit);
    if (!tail) return cannot_read(file, tail.error());
    // A game log that does not exist is left out rather than failing the call.
    if (tail.value()) logs.push_back({name, std::move(*tail.value())});
  }
  return logs;
}

}  // namespace vantrel::game
