/*
 * Resolves the per-user log, data and settings folders by the XDG base directory rules, without
 * creating them. Each XDG variable is used only when it holds an absolute path; otherwise the
 * default under the home folder applies, and the home folder comes from HOME or, failing that,
 * from the password database.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vantrel::platform {

namespace {

namespace fs = std::filesystem;

Result<fs::path> home_folder() {
  // A relative or empty HOME is ignored, as is any relative XDG value below.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return fs::path(home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may return -1 when there is no limit, in which case a 16384-byte buffer is used.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir);
  }
  return Error{"домашняя папка пользователя неизвестна"};
}

// An XDG base folder: the variable when it holds an absolute path, else the default under the home folder.
Result<fs::path> xdg_folder(const char* variable, const char* default_below_home) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return fs::path(value);
  auto home = home_folder();
  if (!home) return home.error();
  return home.value() / default_below_home;
}

}  // namespace

Result<fs::path> log_folder() {
  auto state = xdg_folder("XDG_STATE_HOME", ".local/state");
  if (!state) return state.error();
  // With XDG_STATE_HOME unset and HOME=/home/u this gives
  // /home/u/.local/state/org.vantrel.Vantrel/logs.
  return state.value() / kAppIdentifier / "logs";
}

Result<fs::path> data_folder() {
  auto config = xdg_folder("XDG_CONFIG_HOME", ".config");
  if (!config) return config.error();
  return config.value() / kAppIdentifier;
}

Result<fs::path> settings_folder() {
  return data_folder();
}

}  // namespace vantrel::platform
