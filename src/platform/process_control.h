#pragma once

#include <filesystem>

#include "util/result.h"

namespace vantrel::platform {

// Replaces this process with a fresh start of the same executable, with no arguments but `keep_flag`
// when it is not null. Returns only on failure.
Status restart_self(const char* keep_flag);

// The same with another executable (a newly installed version). Returns only on failure.
Status restart_as(const std::filesystem::path& executable, const char* keep_flag);

// The running executable's file.
Result<std::filesystem::path> executable_path();

}  // namespace vantrel::platform
