#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace vantrel::platform {

// Opens `path` for appending (creating it), writes all of `data`, closes it. Interrupted writes are
// retried; a write that makes no progress is an error. The error text is the system's.
Status append_to_file(const std::filesystem::path& path, std::string_view data);

// Creates or truncates `path`, writes all of `data`, flushes it to the disk and closes it.
Status write_file_durably(const std::filesystem::path& path, std::string_view data);

// The whole file, or nullopt when it does not exist. The error text is the system's. For the program's
// own files; another program's files are read through ReadFile.
Result<std::optional<std::string>> read_whole_file(const std::filesystem::path& path);

}  // namespace vantrel::platform
