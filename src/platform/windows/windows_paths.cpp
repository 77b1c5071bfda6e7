#include "platform/windows_paths.h"

#include <cstdlib>

#include "platform/windows/known_folder.h"
#include "platform/windows/win32.h"
#include "util/ascii.h"

namespace vantrel::platform {

namespace fs = std::filesystem;

// Here the game's system is this one: a drive path names itself, with its separators made uniform and
// "." and ".." taken out as the system would.
std::optional<fs::path> native_path(std::string_view windows_path) {
  if (windows_path.size() < 2 || windows_path[1] != ':') return std::nullopt;
  const char drive = ascii::lower(windows_path[0]);
  if (drive < 'a' || drive > 'z') return std::nullopt;
  if (windows_path.size() > 2 && windows_path[2] != '\\' && windows_path[2] != '/') return std::nullopt;
  fs::path path(windows_impl::widen(windows_path));
  if (windows_path.size() == 2) path /= "\\";  // the drive's root, not its current folder
  return path.lexically_normal();
}

std::optional<fs::path> local_app_data() {
  if (const wchar_t* variable = _wgetenv(L"LOCALAPPDATA"); variable != nullptr && variable[0] != L'\0')
    return fs::path(variable);
  return windows_impl::known_folder(FOLDERID_LocalAppData);
}

std::string local_app_data_missing() {
  return "папка LocalAppData пользователя неизвестна: переменная LOCALAPPDATA пуста и система её не "
         "называет; "
         "укажите папку AppData\\Local в LOCALAPPDATA";
}

}  // namespace vantrel::platform
