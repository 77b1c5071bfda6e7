#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process_memory.h"

namespace vantrel::platform::linux_impl {

// One line of /proc/<pid>/maps that maps a file.
struct FileMapping {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::string path;
};

// The file-backed mappings of a maps text, in its order. Anonymous and pseudo ("[heap]") lines are left
// out, and so are lines that do not parse.
std::vector<FileMapping> parse_file_mappings(std::string_view maps);

// Groups mappings by file: base = lowest start, size = extent up to the highest end (at most 4 GiB - 1).
// Modules keep the order of their first mapping, except the executable, which comes first: the module
// whose file name equals the last component of `command_name` (after '/' or '\', ASCII case ignored), else
// the one whose path is `executable_path`.
std::vector<ModuleInfo> group_modules(const std::vector<FileMapping>& mappings, std::string_view command_name,
                                      std::string_view executable_path);

}  // namespace vantrel::platform::linux_impl
