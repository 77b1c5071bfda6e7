/*
 * Maps Windows paths, and the user's local application data folder, onto the Linux file system
 * inside a Wine prefix. The prefix comes from WINEPREFIX or falls back to .wine in the home
 * folder, which is found through HOME or the password database. native_path follows a drive's
 * dosdevices link, normalises the path's components, and passes them to resolve_ignoring_case,
 * which matches each component regardless of ASCII case so that Windows spellings still find
 * files. local_app_data looks for a user profile under drive_c/users, and local_app_data_missing
 * builds the message shown when no profile is found.
 */
#include "platform/linux/wine_prefix.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/linux/ascii_names.h"
#include "platform/windows_paths.h"
#include "util/ascii.h"

namespace vantrel::platform {

namespace fs = std::filesystem;

namespace {

// An empty variable is treated the same as an unset one.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] == '\0') return std::nullopt;
  return std::string(value);
}

// The passwd strings point into the caller's buffer, which must outlive the returned entry; when
// sysconf gives no limit (-1), 16384 bytes are used.
std::optional<passwd> own_account(std::vector<char>& buffer) {
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  buffer.resize(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return std::nullopt;
  return entry;
}

std::optional<fs::path> home_folder() {
  // Only an absolute HOME is accepted; a relative one falls through to the password database.
  if (auto home = environment("HOME"); home && home->front() == '/') return fs::path(*home);
  std::vector<char> buffer;
  const auto account = own_account(buffer);
  if (!account || account->pw_dir == nullptr || account->pw_dir[0] != '/') return std::nullopt;
  return fs::path(account->pw_dir);
}

std::optional<std::string> user_name() {
  if (auto user = environment("USER")) return user;
  std::vector<char> buffer;
  const auto account = own_account(buffer);
  if (!account || account->pw_name == nullptr) return std::nullopt;
  return std::string(account->pw_name);
}

// The error_code overload makes missing or unreadable paths give false instead of throwing.
bool is_folder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

namespace linux_impl {

std::optional<fs::path> wine_prefix() {
  // WINEPREFIX is taken as given, without checking that the folder exists.
  if (auto prefix = environment("WINEPREFIX")) return fs::path(*prefix);
  auto home = home_folder();
  if (!home) return std::nullopt;
  return *home / ".wine";
}

// Worked case: base /p/drive_c and below "Users/Me"; if only "users" exists, the first component
// becomes /p/drive_c/users, and "Me" is then looked for inside it. When no entry matches, or the
// folder cannot be listed, the component is kept as written, so the result may not exist.
fs::path resolve_ignoring_case(const fs::path& base, const fs::path& below) {
  fs::path resolved = base;
  for (const fs::path& component : below) {
    fs::path exact = resolved / component;
    std::error_code ec;
    if (!fs::exists(exact, ec)) {
      // With an error_code, a folder that cannot be opened gives an empty range instead of
      // throwing.
      for (const auto& entry : fs::directory_iterator(resolved, ec)) {
        if (ascii::equal_ignoring_case(entry.path().filename().string(), component.string())) {
          exact = entry.path();
          break;
        }
      }
    }
    resolved = std::move(exact);
  }
  return resolved;
}

}  // namespace linux_impl

// Accepts "C:", "c:\x" and "C:/x" but rejects "C:x" and anything without a drive letter; the
// letter is lowered before the range check.
std::optional<fs::path> native_path(std::string_view windows_path) {
  if (windows_path.size() < 2 || windows_path[1] != ':') return std::nullopt;
  const char drive = ascii::lower(windows_path[0]);
  if (drive < 'a' || drive > 'z') return std::nullopt;
  if (windows_path.size() > 2 && windows_path[2] != '\\' && windows_path[2] != '/') return std::nullopt;
  const auto prefix = linux_impl::wine_prefix();
  if (!prefix) return std::nullopt;

  // Wine keeps a link per drive in dosdevices ("c:" -> "../drive_c").
  fs::path root = *prefix / "dosdevices" / std::string{drive, ':'};
  // Only drive C falls back to the prefix's drive_c folder when its dosdevices link is missing.
  if (drive == 'c' && !is_folder(root)) root = *prefix / "drive_c";
  std::error_code ec;
  // The link is resolved so that later matching scans the real folder; if resolving fails, the
  // unresolved path is kept.
  if (auto resolved = fs::canonical(root, ec); !ec) root = std::move(resolved);

  fs::path below;
  std::string_view rest = windows_path.substr(2);
  while (!rest.empty()) {
    const auto end = std::min(rest.find_first_of("\\/"), rest.size());
    const std::string_view component = rest.substr(0, end);
    // end is already limited to the size, so end + 1 skips the separator and the outer min stops
    // at the end of the text; "\Games\.\X" yields "Games" and then "X".
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // A ".." at the top of the drive is dropped, so the path cannot climb above the drive's
      // root.
      if (!below.empty()) below = below.parent_path();
      continue;
    }
    below /= std::string(component);
  }
  return linux_impl::resolve_ignoring_case(root, below);
}

std::optional<fs::path> local_app_data() {
  if (auto variable = environment("LOCALAPPDATA")) return fs::path(*variable);
  // Only inside a prefix that already has the user's profile: never lay out a prefix of our own.
  const auto prefix = linux_impl::wine_prefix();
  if (!prefix) return std::nullopt;
  const fs::path users = *prefix / "drive_c" / "users";
  auto user = user_name();
  // When the account name is unknown or has no profile folder, the fixed "steamuser" profile is
  // tried instead.
  if (!user || !is_folder(users / *user)) user = "steamuser";  // Proton's profile
  if (!is_folder(users / *user)) return std::nullopt;
  // The AppData and Local components are matched without regard to case, as the profile may spell
  // them differently.
  return linux_impl::resolve_ignoring_case(users / *user, fs::path("AppData") / "Local");
}

std::string local_app_data_missing() {
  constexpr std::string_view kHowToPoint =
      "укажите префикс игры в переменной WINEPREFIX (для Proton: …/steamapps/compatdata/<номер игры>/pfx) "
      "или папку AppData/Local игры в LOCALAPPDATA";
  const auto prefix = linux_impl::wine_prefix();
  if (!prefix) return fmt::format("префикс Wine не найден: нет домашней папки; {}", kHowToPoint);
  const fs::path users = *prefix / "drive_c" / "users";
  // The account name may be unknown, so a placeholder takes its place in the message.
  return fmt::format("в префиксе Wine {} нет профиля пользователя ({}/{} или {}/steamuser); {}",
                     prefix->string(), users.string(), user_name().value_or("<пользователь>"), users.string(),
                     kHowToPoint);
}

}  // namespace vantrel::platform
