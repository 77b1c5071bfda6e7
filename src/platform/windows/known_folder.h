#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
//
#include <shlobj.h>

namespace vantrel::platform::windows_impl {

// A known folder of the user (FOLDERID_LocalAppData, FOLDERID_RoamingAppData, ...); nullopt when the
// system does not know it.
std::optional<std::filesystem::path> known_folder(const KNOWNFOLDERID& id);

}  // namespace vantrel::platform::windows_impl
