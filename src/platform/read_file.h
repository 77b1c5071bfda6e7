#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "util/result.h"

namespace vantrel::platform {

// What a file was when it was read: a save made since then (in place or by renaming a new file over it)
// changes at least one of these.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  std::uint32_t mode = 0;  // permission bits
  bool operator==(const FileStamp&) const = default;
};

// A regular file of another program open for reading; closed by the destructor.
class ReadFile {
 public:
  // Opens `path`, an absolute path as std::filesystem::canonical answers it, without following a link in
  // any of its components, and without waiting: a link, a pipe, a device or a folder in its place is
  // refused with a text that says so. nullopt when the file does not exist. Other error texts are the
  // system's.
  static Result<std::optional<ReadFile>> open(const std::filesystem::path& path);

  ReadFile(ReadFile&&) noexcept;
  ReadFile& operator=(ReadFile&&) noexcept;
  ~ReadFile();

  Result<std::uint64_t> size() const;
  Result<FileStamp> stamp() const;
  // Reads up to `into.size()` bytes at `offset`; 0 at the end of the file. Interrupted reads are retried.
  Result<std::size_t> read_at(std::uint64_t offset, std::span<char> into) const;
  // The whole file; a file longer than `limit` bytes is refused.
  Result<std::string> read_all(std::uint64_t limit) const;

 private:
  struct Handle;
  explicit ReadFile(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace vantrel::platform
