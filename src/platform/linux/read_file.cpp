#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/unique_fd.h"

namespace vantrel::platform {

struct ReadFile::Handle {
  linux_impl::UniqueFd fd;
};

namespace {

Error system_error(int code) {
  return Error{std::strerror(code)};
}

}  // namespace

ReadFile::ReadFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ReadFile::ReadFile(ReadFile&&) noexcept = default;
ReadFile& ReadFile::operator=(ReadFile&&) noexcept = default;
ReadFile::~ReadFile() = default;

Result<std::optional<ReadFile>> ReadFile::open(const std::filesystem::path& path) {
  // Non-blocking, so that a pipe in the file's place cannot hold the caller.
  linux_impl::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    if (errno == ENOENT) return std::optional<ReadFile>{};
    return system_error(errno);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return system_error(errno);
  if (S_ISDIR(status.st_mode)) return system_error(EISDIR);
  if (!S_ISREG(status.st_mode)) return system_error(EINVAL);
  return std::optional<ReadFile>(ReadFile(std::make_unique<Handle>(Handle{std::move(fd)})));
}

Result<std::uint64_t> ReadFile::size() const {
  struct stat status {};
  if (::fstat(handle_->fd.get(), &status) != 0) return system_error(errno);
  return static_cast<std::uint64_t>(status.st_size);
}

Result<std::size_t> ReadFile::read_at(std::uint64_t offset, std::span<char> into) const {
  for (;;) {
    const ssize_t got = ::pread(handle_->fd.get(), into.data(), into.size(), static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return system_error(errno);
  }
}

}  // namespace vantrel::platform
