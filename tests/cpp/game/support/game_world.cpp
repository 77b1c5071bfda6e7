/*
 * Builds the on-disk and process fixtures that the game tests run against. GameProcess copies
 * sleep to a chosen path and spawns it with a chosen first argument. It then blocks until /proc
 * shows both, and kills and reaps the child in stop or in the destructor. WineWorld sets
 * WINEPREFIX and USER, clears LOCALAPPDATA, lays out a prefix under a temporary folder and writes
 * system.reg. add_log_folder fills game log folders under that prefix.
 */
#include "support/game_world.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

// POSIX headers leave environ undeclared; it is passed to posix_spawn so the child inherits the
// test's environment.
extern char** environ;

namespace vantrel::testing {

namespace fs = std::filesystem;

GameProcess::GameProcess(const fs::path& executable, const std::string& argv0) {
  fs::create_directories(executable.parent_path());
  // A copy rather than a link, so /proc/<pid>/exe resolves to this path, which the wait below
  // checks.
  fs::copy_file("/usr/bin/sleep", executable, fs::copy_options::overwrite_existing);
  fs::permissions(executable, fs::perms::owner_all);
  std::string first = argv0.empty() ? executable.string() : argv0;
  std::string seconds = "300";
  std::vector<char*> argv{first.data(), seconds.data(), nullptr};
  if (posix_spawn(&pid_, executable.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + executable.string());
  // The spawn may answer before the child has become the executable; its command line is written last.
  const fs::path command_line = "/proc/" + std::to_string(pid_) + "/cmdline";
  // Up to 500 polls 10 ms apart, about five seconds, before giving up.
  for (int i = 0; i < 500; ++i) {
    const std::string shown = read_file(command_line);
    // cmdline holds NUL-separated words, and only the first is compared.
    if (shown.substr(0, shown.find('\0')) == first &&
        fs::read_symlink(command_line.parent_path() / "exe") == executable)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("did not start: " + executable.string());
}

void GameProcess::stop() {
  // pid_ is -1 after a stop, so a second stop, or the destructor after an explicit stop, does
  // nothing.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // Reaping keeps the killed child from lingering as a zombie.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

GameProcess::~GameProcess() {
  stop();
}

// temp_ is declared before the ScopedEnv members, so its path exists when WINEPREFIX is set from
// it.
WineWorld::WineWorld()
    : wine_prefix_("WINEPREFIX", (temp_.path() / "prefix").string()),
      user_("USER", std::string(kUser)),
      local_app_data_("LOCALAPPDATA", std::nullopt) {
  fs::create_directories(prefix() / "dosdevices");
  fs::create_directories(local_app_data());
  fs::create_directories(logs());
  // The relative target resolves from dosdevices to prefix/drive_c.
  fs::create_directory_symlink("../drive_c", prefix() / "dosdevices" / "c:");
  write_uninstall_entry("\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\Hearthstone\"");
}

void WineWorld::write_uninstall_entry(const std::string& values, bool wow64_key) const {
  const std::string key =
      wow64_key
          ? "Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Hearthstone"
          : "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Hearthstone";
  // The text always holds the Battle.net key and one Hearthstone uninstall key carrying `values`.
  // The uninstall key sits under the Wow6432Node path unless wow64_key is false.
  write_file(prefix() / "system.reg",
             "WINE REGISTRY Version 2\n"
             ";; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
             "[Software\\\\Wow6432Node\\\\Blizzard Entertainment\\\\Battle.net] 1700000000\n"
             "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\Battle.net\"\n\n"
             "[" +
                 key +
                 "] 1700000001\n"
                 "#time=1da1b2c3d4e5f60\n"
                 "\"DisplayName\"=\"Hearthstone\"\n" +
                 values + "\n\n");
}

fs::path WineWorld::add_log_folder(const std::string& name,
                                   std::initializer_list<std::pair<std::string, std::string>> files) const {
  const fs::path folder = logs() / name;
  fs::create_directories(folder);
  for (const auto& [file, content] : files) write_file(folder / file, content);
  return folder;
}

}  // namespace vantrel::testing
