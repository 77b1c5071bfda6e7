/*
 * Registers the game's commands on a dispatcher, each a handler over one shared GameBridge. Every
 * command that takes a path from the document first passes it through validate_power_log, and
 * LoadingScreen.log and Decks.log are only taken beside the path that check answers. Results are
 * built as JSON, failures come back as Result errors, and power_log_entry alone also turns thrown
 * exceptions into a log error.
 */
#include "game/game_commands.h"

#include <fmt/format.h>

#include <exception>
#include <memory>

#include "game/feedback_logs.h"
#include "game/game_logs.h"
#include "game/log_files.h"
#include "game/power_log_entry.h"
#include "util/utf8.h"

namespace vantrel::game {

namespace fs = std::filesystem;

namespace {

// A game adds a few hundred bytes to Decks.log; a longer file is not the game's.
constexpr std::uint64_t kDecksLogLimit = 16 * 1024 * 1024;

using commands::Args;
using commands::ArgSpec;
using commands::ArgType;
using commands::CallContext;
using commands::Json;
using commands::Kind;

// The keys keep read_chunk's own field names, so the document gets the text, where it starts and
// the reset mark together.
Json chunk_json(const LogChunk& chunk) {
  return Json{{"text", chunk.text}, {"offset", chunk.offset}, {"reset", chunk.reset}};
}

Error broken_off(const char* what) {
  return Error{fmt::format("Чтение лога оборвалось: {}", what)};
}

// A log scan that throws ends with the log's own error text.
template <class Scan>
commands::Handler worded_as_log_error(Scan scan) {
  // The scan is moved into the handler. Any std::exception, not only a parse failure, becomes the
  // "reading broke off" error carrying its what() text.
  return [scan = std::move(scan)](const CallContext& call, const Args& args) -> Result<Json> {
    try {
      return scan(call, args);
    } catch (const std::exception& e) {
      return broken_off(e.what());
    }
  };
}

// Decks.log beside a validated Power.log, as text; nullopt when it does not exist.
Result<std::optional<std::string>> decks_log(GameBridge& bridge, const Args& args) {
  // The path is checked the same way as for every other log command before the folder beside it is
  // used.
  auto power_log = validate_power_log(bridge.discovery, args.text("powerLog"));
  if (!power_log) return power_log.error();
  const fs::path file = power_log.value().parent_path() / "Decks.log";
  // kDecksLogLimit caps the read, and the error text names the file's full path.
  return read_whole_log(file, file.string(), kDecksLogLimit);
}

}  // namespace

// The handlers capture `bridge` by reference, so it must outlive the dispatcher; by default it is
// the process-wide instance.
void add_game_commands(commands::Dispatcher& dispatcher, GameBridge& bridge) {
  const ArgSpec path{"path", ArgType::text};
  const ArgSpec power_log{"powerLog", ArgType::text};
  const ArgSpec offset{"offset", ArgType::u64};
  const ArgSpec max{"max", ArgType::u64};

  dispatcher.add("log_config_ensure", Kind::background, {},
                 [&bridge](const CallContext&, const Args&) -> Result<Json> {
                   // The compositor notice is appended to the same error list, so one call reports
                   // both settings files and the missing compositing.
                   LogConfigReport report = ensure_log_config(bridge.discovery, bridge.restart);
                   if (auto missing = compositor_missing(bridge.compositing, *bridge.no_compositing))
                     report.errors.push_back(std::move(*missing));
                   return Json{{"fixed", report.fixed}, {"errors", report.errors}};
                 });

  dispatcher.add("log_config_restart_needed", Kind::quick, {},
                 [&bridge](const CallContext&, const Args&) -> Result<Json> {
                   // This is true only while the game process that was flagged at an amendment is
                   // still the one running.
                   return Json(restart_needed(bridge.restart));
                 });

  dispatcher.add("latest_power_log", Kind::background, {},
                 [&bridge](const CallContext&, const Args&) -> Result<Json> {
                   auto latest = latest_power_log(bridge.discovery);
                   if (!latest) return latest.error();
                   // The path is turned into text with lossy UTF-8. The answer is null when there
                   // is no dated log folder or it has no Power.log.
                   return latest.value() ? Json(utf8::lossy(latest.value()->string())) : Json(nullptr);
                 });

  dispatcher.add(
      "power_log_entry", Kind::blocking, {path},
      worded_as_log_error([&bridge](const CallContext&, const Args& args) -> Result<Json> {
        // The argument is kept as the document sent it, so error texts name that path and not the
        // canonical one.
        const std::string given = args.text("path");
        auto file = validate_power_log(bridge.discovery, given);
        if (!file) return file.error();
        // This command is registered as Kind::blocking, while the other log reads run as
        // background work.
        auto entry = find_last_game(file.value(), given);
        if (!entry) return entry.error();
        return Json{{"offset", entry.value().offset},
                    {"spectator", entry.value().spectator ? Json(*entry.value().spectator) : Json(nullptr)}};
      }));

  dispatcher.add(
      "read_log", Kind::background, {path, offset, max},
      [&bridge](const CallContext&, const Args& args) -> Result<Json> {
        const std::string given = args.text("path");
        auto file = validate_power_log(bridge.discovery, given);
        if (!file) return file.error();
        auto chunk = read_chunk(file.value(), given, args.u64("offset"), args.u64("max"));
        if (!chunk) return chunk.error();
        // The file passed validation but can vanish before the read. read_chunk then answers
        // nullopt, which is reported here as a missing file, unlike LoadingScreen.log below.
        if (!chunk.value())
          return Error{fmt::format("Не прочитать {}: {}", given,
                                   std::make_error_code(std::errc::no_such_file_or_directory).message())};
        return chunk_json(*chunk.value());
      });

  dispatcher.add("read_loading_screen", Kind::background, {power_log, offset, max},
                 [&bridge](const CallContext&, const Args& args) -> Result<Json> {
                   auto power = validate_power_log(bridge.discovery, args.text("powerLog"));
                   if (!power) return power.error();
                   const fs::path file = power.value().parent_path() / "LoadingScreen.log";
                   auto chunk = read_chunk(file, file.string(), args.u64("offset"), args.u64("max"));
                   if (!chunk) return chunk.error();
                   // LoadingScreen.log may not exist yet, so its absence answers null rather than
                   // an error.
                   return chunk.value() ? chunk_json(*chunk.value()) : Json(nullptr);
                 });

  dispatcher.add("deck_picks", Kind::background, {power_log},
                 [&bridge](const CallContext&, const Args& args) -> Result<Json> {
                   auto text = decks_log(bridge, args);
                   if (!text) return text.error();
                   Json picks = Json::array();
                   // When Decks.log is missing, the answer is an empty array, not an error.
                   if (text.value()) {
                     for (const DeckPick& pick : deck_picks(*text.value()))
                       picks.push_back({{"time", pick.time}, {"name", pick.name}, {"code", pick.code}});
                   }
                   return picks;
                 });

  dispatcher.add("selected_deck", Kind::background, {power_log},
                 [&bridge](const CallContext&, const Args& args) -> Result<Json> {
                   auto text = decks_log(bridge, args);
                   if (!text) return text.error();
                   // The answer is null both when Decks.log is missing and when selected_deck
                   // finds no deck in it.
                   const auto deck = text.value() ? selected_deck(*text.value()) : std::nullopt;
                   return deck ? Json{{"name", deck->name}, {"code", deck->code}} : Json(nullptr);
                 });

  // The third field marks powerLog as optional. Without it, only the program log is returned.
  dispatcher.add("feedback_logs", Kind::background, {{"powerLog", ArgType::text, true}},
                 [&bridge](const CallContext&, const Args& args) -> Result<Json> {
                   auto logs = feedback_logs(bridge.discovery, args.optional_text("powerLog"));
                   if (!logs) return logs.error();
                   Json list = Json::array();
                   for (const NamedLog& log : logs.value())
                     list.push_back({{"name", log.name}, {"text", log.text}});
                   return list;
                 });
}

}  // namespace vantrel::game
