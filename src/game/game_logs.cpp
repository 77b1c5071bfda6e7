/*
 * Path rules for the game's logs: recognising dated log folder names, checking that a Power.log
 * path from the document lies inside the game's Logs folder, and finding the newest folder's
 * Power.log. Both validate_power_log and latest_power_log first ask GameFolderDiscovery for the
 * Logs folder and fail with its error when the game is not found.
 */
#include "game/game_logs.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace vantrel::game {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPowerLog = "Power.log";

bool digits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `path` lies inside `folder`, comparing whole components.
bool lies_inside(const fs::path& path, const fs::path& folder) {
  // The comparison is done component by component. Logs against Logs2/Power.log differs at Logs
  // versus Logs2, so the path is not inside. A path equal to the folder ends together with it, so
  // path_at is end and the path is refused.
  const auto [folder_end, path_at] = std::ranges::mismatch(folder, path);
  return folder_end == folder.end() && path_at != path.end();
}

}  // namespace

bool is_dated_log_folder(std::string_view name) {
  constexpr std::string_view kPrefix = "Hearthstone_";
  if (!name.starts_with(kPrefix)) return false;
  name.remove_prefix(kPrefix.size());
  // After the prefix come 19 characters: four digits, then five groups of an underscore and two
  // digits (4 + 5 * 3).
  if (name.size() != 4 + 5 * 3 || !digits(name.substr(0, 4))) return false;
  for (std::size_t at = 4; at < name.size(); at += 3) {
    if (name[at] != '_' || !digits(name.substr(at + 1, 2))) return false;
  }
  return true;
}

Result<fs::path> validate_power_log(GameFolderDiscovery& discovery, std::string_view given) {
  auto logs = discovery.game_logs_folder();
  if (!logs) return logs.error();
  std::error_code ec;
  // The Logs folder is made canonical so that it compares like for like with the canonical form of
  // `given`.
  const fs::path logs_folder = fs::canonical(logs.value(), ec);
  if (ec) return Error{fmt::format("Папка логов недоступна: {}", ec.message())};

  const auto cannot_read = [&](const std::string& why) {
    return Error{fmt::format("Не прочитать {}: {}", given, why)};
  };
  // The system cuts a path at a NUL byte: such a path would name another file than the one checked.
  if (given.find('\0') != std::string_view::npos)
    return cannot_read(std::make_error_code(std::errc::invalid_argument).message());
  // canonical requires the file to exist and resolves links, so a link inside Logs that points
  // elsewhere fails lies_inside.
  const fs::path path = fs::canonical(fs::path(given), ec);
  if (ec) return cannot_read(ec.message());
  // A folder named Power.log inside Logs is refused as well.
  if (path.filename() != kPowerLog || !lies_inside(path, logs_folder) || fs::is_directory(path, ec))
    return cannot_read("это не лог игры");
  return path;
}

Result<std::optional<fs::path>> latest_power_log(GameFolderDiscovery& discovery) {
  auto logs = discovery.game_logs_folder();
  if (!logs) return logs.error();
  const auto unavailable = [&](const std::error_code& ec) {
    return Error{fmt::format("Папка логов {} недоступна: {}", logs.value().string(), ec.message())};
  };
  std::error_code ec;
  fs::directory_iterator entries(logs.value(), ec);
  if (ec) return unavailable(ec);
  std::optional<std::string> newest;
  // An error while stepping through the entries is kept in `ec` and reported after the loop.
  for (; entries != fs::directory_iterator(); entries.increment(ec)) {
    const std::string name = entries->path().filename().string();
    std::error_code type_ec;
    // The names have a fixed width, so text order is time order. Folders reached through a link
    // are skipped, and an entry whose type cannot be read is passed over.
    if (entries->is_directory(type_ec) && !entries->is_symlink(type_ec) && is_dated_log_folder(name) &&
        (!newest || name > *newest))
      newest = name;
  }
  if (ec) return unavailable(ec);
  if (!newest) return std::optional<fs::path>{};

  const fs::path power_log = logs.value() / *newest / kPowerLog;
  // symlink_status does not follow a link. A status error, a missing file or a folder answers
  // nullopt rather than an error.
  const auto status = fs::symlink_status(power_log, ec);
  if (ec || !fs::exists(status) || fs::is_directory(status)) return std::optional<fs::path>{};
  return std::optional<fs::path>(power_log);
}

}  // namespace vantrel::game
