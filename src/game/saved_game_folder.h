#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

namespace vantrel::game {

// The game folder remembered from the last run ("game-dir.txt" in the data folder) and where that
// file lives. Shared between start-up and the game-folder discovery; each read or write is one short lock.
class SavedGameFolder {
 public:
  std::optional<std::filesystem::path> folder() const;
  void set_folder(std::optional<std::filesystem::path> folder);
  // Stores `folder`; answers whether it differs from what was saved (or nothing was).
  bool replace_folder(const std::filesystem::path& folder);
  std::optional<std::filesystem::path> file() const;
  void set_file(std::filesystem::path file);

 private:
  mutable std::mutex mutex_;
  std::optional<std::filesystem::path> folder_;
  std::optional<std::filesystem::path> file_;
};

inline constexpr const char* kGameDirFileName = "game-dir.txt";

// The process-wide instance.
SavedGameFolder& saved_game_folder();

// Start-up: resolve and create the data folder, then read "game-dir.txt" from it. Problems are logged at
// "log"; a text that names no existing folder is ignored silently.
void load_saved_game_folder();

}  // namespace vantrel::game
