/*
 * Finds the versioned installation the running program belongs to and installs a new version
 * beside it. find_installation accepts an executable only when its folder is where root/current
 * resolves. install_version unpacks into a hidden staging folder, checks the executable, renames
 * staging to root/<version>, then repoints previous and then current, each through switch_link.
 * Names starting with a dot are used for staging and for the temporary links, which is why
 * versions may not start with one and why cleanup skips such names.
 */
#include "update/install_layout.h"

#include <fmt/format.h>

#include "update/package_archive.h"

namespace vantrel::update {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCurrent = "current";
constexpr const char* kPrevious = "previous";

// Points `<root>/<name>` at `target` (a name inside root) in one rename.
Status switch_link(const fs::path& root, const std::string& name, const std::string& target) {
  // A leftover temporary link from an earlier failed attempt is removed first, because
  // create_directory_symlink fails on an existing path.
  const fs::path fresh = root / ("." + name + ".new");
  std::error_code error;
  fs::remove(fresh, error);
  fs::create_directory_symlink(target, fresh, error);
  if (error) return Error{fmt::format("Не создать {}: {}", fresh.string(), error.message())};
  // rename replaces an existing `<root>/<name>` link in one step, so the launcher sees either the
  // old target or the new one, never a missing link.
  fs::rename(fresh, root / name, error);
  if (error) {
    fs::remove(fresh, error);
    return Error{fmt::format("Не перенести {}: {}", fresh.string(), error.message())};
  }
  return success();
}

bool valid_version_name(const std::string& version) {
  // A version may hold only letters, digits and ".+-_", up to 64 characters, so it has no slash
  // and names one entry directly inside root.
  return !version.empty() && version.size() <= 64 && version.front() != '.' &&
         version.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.+-_") ==
             std::string::npos;
}

}  // namespace

Result<Installation> find_installation(const fs::path& executable) {
  const Error elsewhere{
      "Эта копия программы запущена не из установки и сама не обновляется: поставьте её из архива "
      "с сайта или через make install"};
  const fs::path folder = executable.parent_path();
  const fs::path root = folder.parent_path();
  std::error_code error;
  // root is the parent of the executable's folder, and its current entry must be a symlink, not a
  // real folder.
  if (!fs::is_symlink(fs::symlink_status(root / kCurrent, error))) return elsewhere;
  const fs::path current = fs::canonical(root / kCurrent, error);
  // Canonical paths are compared, so a copy started through another link to the same folder still
  // counts as installed.
  if (error || current != fs::canonical(folder, error) || error) return elsewhere;
  return Installation{root, folder};
}

Result<fs::path> install_version(const Installation& installation, const fs::path& package,
                                 const std::string& version) {
  if (!valid_version_name(version)) return Error{fmt::format("Неверная версия обновления: {}", version)};
  const fs::path& root = installation.root;
  const std::string running = installation.version_folder.filename().string();
  if (version == running) return Error{fmt::format("Версия {} уже установлена", version)};

  std::error_code error;
  const fs::path staging = root / (".unpacking-" + version);
  // A staging folder left by an earlier attempt is cleared, since unpack_package refuses a
  // destination that already exists.
  fs::remove_all(staging, error);
  if (auto unpacked = unpack_package(package, staging); !unpacked) {
    fs::remove_all(staging, error);
    return unpacked.error();
  }
  const fs::path executable = staging / kExecutableName;
  const auto kind = fs::status(executable, error);
  // The executable must be a regular file with the owner's execute bit, otherwise the launcher
  // could not start it after the switch.
  if (!fs::is_regular_file(kind) || (kind.permissions() & fs::perms::owner_exec) == fs::perms::none) {
    fs::remove_all(staging, error);
    return Error{fmt::format("В пакете обновления нет программы {}", kExecutableName)};
  }

  // A folder of this version from an earlier attempt (or the roll-back copy) is replaced.
  const fs::path target = root / version;
  fs::remove_all(target, error);
  if (error) {
    fs::remove_all(staging, error);
    return Error{fmt::format("Не удалить {}: {}", target.string(), error.message())};
  }
  fs::rename(staging, target, error);
  if (error) {
    const std::string why = error.message();
    fs::remove_all(staging, error);
    return Error{fmt::format("Не перенести {}: {}", staging.string(), why)};
  }
  // previous is set before current. If switching current then fails, previous points at the
  // running version, which current still names.
  if (auto kept = switch_link(root, kPrevious, running); !kept) return kept.error();
  if (auto switched = switch_link(root, kCurrent, version); !switched) return switched.error();

  // Only the running version and the new one stay.
  for (const auto& entry : fs::directory_iterator(root, error)) {
    const std::string name = entry.path().filename().string();
    if (name == version || name == running || name == kCurrent || name == kPrevious) continue;
    if (!entry.is_directory(error) || entry.is_symlink(error) || name.starts_with('.')) continue;
    // A folder without the executable is left in place.
    if (!fs::exists(entry.path() / kExecutableName, error)) continue;  // not a version folder
    fs::remove_all(entry.path(), error);
  }
  return root / kCurrent / kExecutableName;
}

}  // namespace vantrel::update
