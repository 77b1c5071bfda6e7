/*
 * Keeps the game's log settings in place. ensure_log_config runs ensure_config_file on log.config
 * under local app data and on client.config in the game folder, and collects amended paths and
 * user texts in a LogConfigReport. When a file was amended while the game ran, the game's pid goes
 * into RestartFlag, and restart_needed later compares it with the game running now.
 */
#include "game/log_config.h"

#include <fmt/format.h>

#include "game/config_file.h"
#include "game/game_process.h"
#include "log/program_log.h"
#include "platform/windows_paths.h"

namespace vantrel::game {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLevel = "log-config";

// Records one file's outcome: the amended path in `fixed`; a failure's detail in the program log and
// `user_text` in `errors`.
void report(LogConfigReport& out, const Result<std::optional<std::string>>& outcome,
            const std::string& user_text) {
  if (!outcome) {
    log::write_log(kLevel, outcome.error().text);
    // The user gets the fixed text passed in, while the failure's detail goes only to the program
    // log.
    out.errors.push_back(user_text);
  } else if (outcome.value()) {
    log::write_log(kLevel, fmt::format("дополнен {}", *outcome.value()));
    out.fixed.push_back(*outcome.value());
  }
}

}  // namespace

void RestartFlag::set(std::uint32_t game_pid) {
  const std::lock_guard lock(mutex_);
  pid_ = game_pid;
}

std::optional<std::uint32_t> RestartFlag::game_pid() const {
  const std::lock_guard lock(mutex_);
  return pid_;
}

std::optional<fs::path> log_config_path() {
  auto folder = platform::local_app_data();
  if (!folder) return std::nullopt;
  return *folder / "Blizzard" / "Hearthstone" / "log.config";
}

LogConfigReport ensure_log_config(GameFolderDiscovery& discovery, RestartFlag& restart) {
  LogConfigReport out;

  const auto log_config = log_config_path();
  report(out,
         log_config ? ensure_config_file(*log_config, log_config_rules())
                    : Error{"Папка настроек Hearthstone не найдена: " + platform::local_app_data_missing()},
         "Не удалось включить логи Hearthstone (log.config) — подсказки и трекер могут не работать");

  if (const auto game = discovery.game_folder()) {
    report(
        out, ensure_config_file(*game / "client.config", client_config_rules()),
        "Не удалось снять ограничение размера логов Hearthstone (client.config) — подсказки могут пропасть "
        "посреди матча");
  } else {
    report(out, Error{kGameNotFound},
           "Hearthstone не найден — запустите игру, программа сама поправит настройки логов");
  }

  if (!out.fixed.empty()) {
    // When the game is not running, nothing is flagged; the amended settings apply at its next
    // start.
    if (const auto pid = running_game_process()) restart.set(*pid);
  }
  return out;
}

std::optional<std::string> compositor_missing(const std::function<std::optional<bool>()>& compositing,
                                              windows::NoCompositingNotice& notice) {
  // Only a definite false counts as missing. nullopt, meaning it cannot tell, is treated as
  // compositing.
  if (compositing() != false) return std::nullopt;
  notice.tell();
  return std::string(windows::kNoCompositingText);
}

bool restart_needed(const RestartFlag& restart) {
  const auto flagged = restart.game_pid();
  if (!flagged) return false;
  const auto running = running_game_process();
  // Example: if pid 1200 was flagged and the game now runs as 3400, the answer is false; if it
  // still runs as 1200, true. A failed process query counts as not running, so the answer is
  // false.
  return running && *running == *flagged;
}

}  // namespace vantrel::game
