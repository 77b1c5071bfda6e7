#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "game/game_bridge.h"
#include "game/saved_game_folder.h"
#include "support/temp_dir.h"

namespace vantrel::testing {

// A real process that runs a copy of `sleep` stored at `executable`, started with `argv0` as its first
// command-line word (the executable's own path when empty). Killed and reaped by the destructor.
class GameProcess {
 public:
  explicit GameProcess(const std::filesystem::path& executable, const std::string& argv0 = "");
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  std::uint32_t pid() const { return static_cast<std::uint32_t>(pid_); }
  void stop();

 private:
  pid_t pid_ = -1;
};

// A Wine prefix the way the game leaves it: system.reg with the uninstall entry, drive C: reached through
// dosdevices, the game folder with its Logs folder, and the user's profile. WINEPREFIX and USER point at
// it; LOCALAPPDATA is unset, so the profile's AppData\Local is used.
class WineWorld {
 public:
  static constexpr const char* kUser = "vantrel";
  static constexpr const char* kInstallLocation = "C:\\Program Files (x86)\\Hearthstone";

  WineWorld();

  std::filesystem::path root() const { return temp_.path(); }
  std::filesystem::path prefix() const { return temp_.path() / "prefix"; }
  std::filesystem::path game_folder() const {
    return prefix() / "drive_c" / "Program Files (x86)" / "Hearthstone";
  }
  std::filesystem::path logs() const { return game_folder() / "Logs"; }
  std::filesystem::path local_app_data() const {
    return prefix() / "drive_c" / "users" / kUser / "AppData" / "Local";
  }
  std::filesystem::path log_config() const {
    return local_app_data() / "Blizzard" / "Hearthstone" / "log.config";
  }

  // Writes system.reg with `values` (lines of the form "\"Name\"=...") under the 64-bit view's key.
  void write_uninstall_entry(const std::string& values, bool wow64_key = true) const;
  // A dated log folder with the given files ({name, content}); answers the folder.
  std::filesystem::path add_log_folder(
      const std::string& name, std::initializer_list<std::pair<std::string, std::string>> files) const;

 private:
  TempDir temp_;
  ScopedEnv wine_prefix_;
  ScopedEnv user_;
  ScopedEnv local_app_data_;
};

// A game bridge of its own with a clock the test moves.
struct TestBridge {
  std::chrono::steady_clock::time_point now{};
  game::SavedGameFolder saved;
  game::GameBridge bridge{saved, [this] { return now; }};

  void advance(std::chrono::milliseconds by) { now += by; }
};

}  // namespace vantrel::testing
