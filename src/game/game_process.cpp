/*
 * Looks up the game process by its executable name and words failed process queries.
 * find_game_process reports failures as errors; running_game_process logs them under "log-config"
 * and answers "not running".
 */
#include "game/game_process.h"

#include <fmt/format.h>

#include "log/program_log.h"

namespace vantrel::game {

std::string process_failure_text(const platform::ProcessFailure& failure) {
  using Step = platform::ProcessFailure::Step;
  // The step is mapped to the Windows call that failed; any step other than the first two counts
  // as the image-name query.
  const char* call = failure.step == Step::list_processes ? "CreateToolhelp32Snapshot"
                     : failure.step == Step::open_process ? "OpenProcess"
                                                          : "QueryFullProcessImageNameW";
  // An access-denied failure gets advice for the user instead of the system code.
  if (failure.access_denied) {
    return fmt::format(
        "нет доступа к игре ({}): Hearthstone запущен от имени администратора, а Vantrel — нет. "
        "Запустите обе программы одинаково",
        call);
  }
  // A zero code leaves out the "os error" part.
  if (failure.code == 0) return fmt::format("{}: ошибка {}", call, failure.description);
  return fmt::format("{}: ошибка {} (os error {})", call, failure.description, failure.code);
}

Result<std::optional<std::uint32_t>> find_game_process() {
  auto found = platform::processes_named(kGameExecutable);
  if (auto* failure = std::get_if<platform::ProcessFailure>(&found))
    return Error{process_failure_text(*failure)};
  const auto& pids = std::get<std::vector<std::uint32_t>>(found);
  if (pids.empty()) return std::optional<std::uint32_t>{};
  // When several processes share the name, the first one listed is taken.
  return std::optional<std::uint32_t>(pids.front());
}

std::optional<std::uint32_t> running_game_process() {
  auto found = find_game_process();
  if (!found) {
    log::write_log("log-config", fmt::format("процесс игры не найти: {}", found.error().text));
    return std::nullopt;
  }
  return found.value();
}

}  // namespace vantrel::game
