/*
 * Holds the remembered game folder and the path of its file behind one mutex and loads both at
 * start-up. load_saved_game_folder stores the file path before reading it, so that path is known
 * even when the file is missing or unreadable, as long as the data folder exists or can be
 * created.
 */
#include "game/saved_game_folder.h"

#include <fmt/format.h>

#include <system_error>

#include "log/program_log.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "util/text.h"

namespace vantrel::game {

namespace fs = std::filesystem;

std::optional<fs::path> SavedGameFolder::folder() const {
  const std::lock_guard lock(mutex_);
  return folder_;
}

void SavedGameFolder::set_folder(std::optional<fs::path> folder) {
  const std::lock_guard lock(mutex_);
  folder_ = std::move(folder);
}

bool SavedGameFolder::replace_folder(const fs::path& folder) {
  const std::lock_guard lock(mutex_);
  // An empty optional never equals a path, so the first call always answers true.
  if (folder_ == folder) return false;
  folder_ = folder;
  return true;
}

std::optional<fs::path> SavedGameFolder::file() const {
  const std::lock_guard lock(mutex_);
  return file_;
}

void SavedGameFolder::set_file(fs::path file) {
  const std::lock_guard lock(mutex_);
  file_ = std::move(file);
}

SavedGameFolder& saved_game_folder() {
  static SavedGameFolder instance;
  return instance;
}

void load_saved_game_folder() {
  auto data = platform::data_folder();
  if (!data) {
    log::write_log("log", fmt::format("Папка данных программы не найдена: {}", data.error().text));
    return;
  }
  std::error_code ec;
  fs::create_directories(data.value(), ec);
  if (ec) {
    log::write_log("log", fmt::format("Не создать {}: {}", data.value().string(), ec.message()));
    return;
  }
  // The file path is recorded before the read so that later writes know where to go even if this
  // read fails.
  const fs::path file = data.value() / kGameDirFileName;
  saved_game_folder().set_file(file);

  auto content = platform::read_whole_file(file);
  if (!content) {
    log::write_log("log", fmt::format("Не прочитать {}: {}", file.string(), content.error().text));
    return;
  }
  if (!content.value()) return;
  const fs::path folder(std::string(text::trim(*content.value())));
  // Surrounding white space and the newline are trimmed; a text that is not an existing directory,
  // or a failed check, leaves the folder unset.
  if (!folder.empty() && fs::is_directory(folder, ec)) saved_game_folder().set_folder(folder);
}

}  // namespace vantrel::game
