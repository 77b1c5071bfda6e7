#pragma once

#include <filesystem>
#include <optional>

#include "platform/replace_file.h"

namespace vantrel::platform::portable {

// Whether `path` still holds what was read from it (nullopt: it still does not exist).
bool still_as_read(const std::filesystem::path& path, const std::optional<ReadSnapshot>& was);

}  // namespace vantrel::platform::portable
