/*
 * Finds the program's folders under the user's known Windows folders: logs under LocalAppData, and
 * data and settings, which are one folder, under RoamingAppData, each below kAppIdentifier.
 */
#include "platform/folders.h"

#include <memory>

#include "platform/windows/known_folder.h"

namespace vantrel::platform {

namespace fs = std::filesystem;

namespace windows_impl {

std::optional<fs::path> known_folder(const KNOWNFOLDERID& id) {
  wchar_t* raw = nullptr;
  // KF_FLAG_DONT_VERIFY returns the path even when the folder does not exist yet; the unique_ptr
  // frees the string with CoTaskMemFree on every return, including failure.
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &raw);
  const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(raw, &CoTaskMemFree);
  // An empty path counts as unknown.
  if (FAILED(result) || raw == nullptr || raw[0] == L'\0') return std::nullopt;
  return fs::path(raw);
}

}  // namespace windows_impl

namespace {

Result<fs::path> user_folder(const KNOWNFOLDERID& id, const char* what) {
  if (auto folder = windows_impl::known_folder(id)) return *folder;
  return Error{std::string("папка ") + what + " пользователя неизвестна"};
}

}  // namespace

// The log is the machine's own (LocalAppData); the data and settings follow the user (RoamingAppData).
Result<fs::path> log_folder() {
  auto local = user_folder(FOLDERID_LocalAppData, "LocalAppData");
  if (!local) return local.error();
  // A LocalAppData of C:\Users\name\AppData\Local gives
  // C:\Users\name\AppData\Local\kAppIdentifier\logs.
  return local.value() / kAppIdentifier / "logs";
}

Result<fs::path> data_folder() {
  auto roaming = user_folder(FOLDERID_RoamingAppData, "RoamingAppData");
  if (!roaming) return roaming.error();
  return roaming.value() / kAppIdentifier;
}

Result<fs::path> settings_folder() {
  // The settings share the data folder, so both follow the user.
  return data_folder();
}

}  // namespace vantrel::platform
