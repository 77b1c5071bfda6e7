#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/windows/win32.h"
#include "util/result.h"

namespace vantrel::platform::windows_impl {

// Writes all of `data` to `file`. A write that makes no progress is an error. The error text is the system's.
Status write_all(HANDLE file, std::string_view data);

// The folders of `folder` (absolute, with a drive) from its drive down, each opened without following a
// link and held open so that none of them can be renamed or removed meanwhile. A link among them is an
// error; nullopt when one of them does not exist.
Result<std::optional<std::vector<UniqueHandle>>> hold_folder_without_links(
    const std::filesystem::path& folder);

// Refusals of a file that is not a regular file.
Error link_refusal();
Error not_regular_refusal();

}  // namespace vantrel::platform::windows_impl
