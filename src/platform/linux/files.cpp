#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/unique_fd.h"
#include "platform/linux/write_all.h"

namespace vantrel::platform {

namespace {

using linux_impl::UniqueFd;

// Wraps the system's text for an errno value in an Error.
Error system_error(int code) {
  return Error{std::strerror(code)};
}

// Write, then optional fsync, then close, each checked in that order; a failing close is reported
// because written data can still be lost there.
Status open_write_close(const std::filesystem::path& path, int flags, std::string_view data, bool sync) {
  UniqueFd file(::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  if (!file.valid()) return system_error(errno);
  if (auto written = linux_impl::write_all(file.get(), data); !written) return written;
  if (sync && ::fsync(file.get()) != 0) return system_error(errno);
  if (file.close() != 0) return system_error(errno);
  return success();
}

}  // namespace

namespace linux_impl {

// Retries after EINTR and keeps writing the remainder after partial writes; a write returning zero
// is an error rather than an endless loop.
Status write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Error{std::strerror(errno)};
    }
    if (written == 0) return Error{"запись не продвигается"};
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return success();
}

}  // namespace linux_impl

Status append_to_file(const std::filesystem::path& path, std::string_view data) {
  return open_write_close(path, O_APPEND, data, false);
}

Status write_file_durably(const std::filesystem::path& path, std::string_view data) {
  return open_write_close(path, O_TRUNC, data, true);
}

Result<std::optional<std::string>> read_whole_file(const std::filesystem::path& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) {
    // A missing file is an empty optional, not an error; any other open failure returns the
    // system's text.
    if (errno == ENOENT) return std::optional<std::string>{};
    return system_error(errno);
  }
  auto content = linux_impl::read_to_end(file.get());
  if (!content) return system_error(errno);
  return content;
}

}  // namespace vantrel::platform
