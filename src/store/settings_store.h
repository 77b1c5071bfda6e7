#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace vantrel::store {

// Named JSON documents of the UI, one file per entry in a folder; the content is kept as given.

// The entry's text, or nullopt when it was never written.
Result<std::optional<std::string>> read_entry(const std::filesystem::path& folder, std::string_view name);
// Writes a temporary file and renames it over the entry: readers see the old or the new text, whole.
Status write_entry(const std::filesystem::path& folder, std::string_view name, std::string_view json);

// The same in the program's settings folder.
Result<std::optional<std::string>> store_read(std::string_view name);
Status store_write(std::string_view name, std::string_view json);

}  // namespace vantrel::store
