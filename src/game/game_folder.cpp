/*
 * Finds the game's install folder. game_folder answers from a five-second cache; otherwise
 * discover tries the folder of the running game's executable, saving it through SavedGameFolder,
 * then the saved folder, then the registry's uninstall entries. cache_mutex_ guards only cache_.
 * Discovery runs unlocked, so two callers may discover at once, and the last one to finish sets
 * the cache.
 */
#include "game/game_folder.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "game/game_process.h"
#include "game/lossy_text.h"
#include "log/program_log.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/windows_paths.h"

namespace vantrel::game {

namespace fs = std::filesystem;

namespace {

constexpr auto kCacheLifetime = std::chrono::seconds(5);

// The WOW6432Node key is tried first; the first entry that names an existing folder wins.
constexpr const char* kUninstallKeys[] = {
    "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hearthstone",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hearthstone",
};

// A string value as text: trailing NULs dropped, a multi-string's inner NULs as line breaks.
std::optional<std::string> registry_text(const platform::RegistryValue& value) {
  if (value.type != platform::kRegString && value.type != platform::kRegExpandString &&
      value.type != platform::kRegMultiString)
    return std::nullopt;
  std::string text = lossy_utf16le(value.data);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  // Only a multi-string's inner NULs remain at this point, because the trailing ones were dropped
  // above.
  if (value.type == platform::kRegMultiString) std::ranges::replace(text, '\0', '\n');
  return text;
}

bool is_folder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

std::optional<fs::path> registered_game_folder() {
  for (const char* key : kUninstallKeys) {
    const auto value = platform::read_local_machine_value(key, "InstallLocation");
    if (!value) continue;
    const auto text = registry_text(*value);
    if (!text) continue;
    const auto folder = platform::native_path(*text);
    if (folder && is_folder(*folder)) return folder;
  }
  return std::nullopt;
}

GameFolderDiscovery::GameFolderDiscovery(SavedGameFolder& saved, Clock clock)
    : saved_(saved), clock_(std::move(clock)) {}

std::optional<fs::path> GameFolderDiscovery::game_folder() {
  {
    const std::lock_guard lock(cache_mutex_);
    // A cached "none" is served as well. Example: an answer cached at t is returned for calls up
    // to t+4.999s, and a call at t+5s discovers again.
    if (cache_ && clock_() - cache_->at < kCacheLifetime) return cache_->folder;
  }
  // The lock is released here because discovery queries processes and may write a file.
  auto folder = discover();
  const std::lock_guard lock(cache_mutex_);
  cache_ = Cached{clock_(), folder};
  return folder;
}

Result<fs::path> GameFolderDiscovery::game_logs_folder() {
  auto folder = game_folder();
  if (!folder) return Error{kGameNotFound};
  return *folder / "Logs";
}

std::optional<fs::path> GameFolderDiscovery::discover() {
  if (auto folder = folder_of_running_game()) {
    remember(*folder);
    return folder;
  }
  if (auto saved = saved_.folder()) return saved;
  return registered_game_folder();
}

std::optional<fs::path> GameFolderDiscovery::folder_of_running_game() {
  // Failures are only logged and answer nullopt, so discover falls back to the saved folder and
  // then the registry.
  const auto failed = [](const std::string& text) {
    log::write_log("log", fmt::format("папка игры по процессу не найдена: {}", text));
    return std::nullopt;
  };
  auto process = find_game_process();
  if (!process) return failed(process.error().text);
  // When no game process is running, nothing is logged.
  if (!process.value()) return std::nullopt;
  auto image = platform::process_image_path(*process.value(), kGameExecutable);
  if (auto* failure = std::get_if<platform::ProcessFailure>(&image))
    return failed(process_failure_text(*failure));
  return std::get<fs::path>(image).parent_path();
}

void GameFolderDiscovery::remember(const fs::path& folder) {
  // When replace_folder answers false, nothing is written to the file.
  if (!saved_.replace_folder(folder)) return;
  const auto file = saved_.file();
  if (!file) return;
  // A failed write is only logged: game_folder still answers the folder found.
  if (auto written = platform::write_file_durably(*file, folder.string()); !written) {
    log::write_log("log",
                   fmt::format("папка игры не сохранена в {}: {}", file->string(), written.error().text));
  }
}

}  // namespace vantrel::game
