#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/read_file.h"
#include "util/result.h"

namespace vantrel::platform {

// What a file of another program held when it was read: nullopt when it did not exist.
struct ReadSnapshot {
  FileStamp stamp;
  std::string content;
};

// The file `path` (as ReadFile::open takes it) and its stamp; nullopt when it does not exist. A file longer
// than `limit` bytes is refused.
Result<std::optional<ReadSnapshot>> read_snapshot(const std::filesystem::path& path, std::uint64_t limit);

enum class Replacement { replaced, changed_meanwhile };

// Puts `data` in place of the file `path` (absolute and canonical, as ReadFile::open takes it) without
// writing into it: `data` goes to a new file in the same folder, which is renamed over `path` only if
// `path` is still the file that was read (`was`; nullopt: still missing). Nothing is ever written
// through a link. The new file keeps the old one's permissions, made writable by the owner.
// changed_meanwhile when someone else saved the file since it was read: nothing is written then.
Result<Replacement> replace_file_if_unchanged(const std::filesystem::path& path,
                                              const std::optional<ReadSnapshot>& was, std::string_view data);

}  // namespace vantrel::platform
