#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::platform {

// The file or folder that a Windows path ("C:\Program Files\...") of the game's system names here.
// nullopt for a path that is not absolute with a drive letter.
std::optional<std::filesystem::path> native_path(std::string_view windows_path);

// The user's local application data folder of the game's system (LOCALAPPDATA); nullopt when unknown.
std::optional<std::filesystem::path> local_app_data();

// Why local_app_data() found nothing, for the user: where it looked and how to point it elsewhere.
std::string local_app_data_missing();

}  // namespace vantrel::platform
