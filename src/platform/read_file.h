#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "util/result.h"

namespace vantrel::platform {

// A regular file open for reading; closed by the destructor. Error texts are the system's.
class ReadFile {
 public:
  // nullopt when the file does not exist. Anything but a regular file is refused without waiting
  // (a folder, a pipe).
  static Result<std::optional<ReadFile>> open(const std::filesystem::path& path);

  ReadFile(ReadFile&&) noexcept;
  ReadFile& operator=(ReadFile&&) noexcept;
  ~ReadFile();

  Result<std::uint64_t> size() const;
  // Reads up to `into.size()` bytes at `offset`; 0 at the end of the file. Interrupted reads are retried.
  Result<std::size_t> read_at(std::uint64_t offset, std::span<char> into) const;

 private:
  struct Handle;
  explicit ReadFile(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace vantrel::platform
