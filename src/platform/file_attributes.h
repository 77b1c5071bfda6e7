#pragma once

#include <filesystem>

#include "util/result.h"

namespace vantrel::platform {

// Whether an existing file carries the read-only attribute (false for a missing file).
Result<bool> is_read_only(const std::filesystem::path& path);

// Clears the read-only attribute of `path`, keeping its other attributes.
Status clear_read_only(const std::filesystem::path& path);

}  // namespace vantrel::platform
