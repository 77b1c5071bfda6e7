#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/linux/unique_fd.h"
#include "util/result.h"

namespace vantrel::platform::linux_impl {

// `folder` (absolute) opened one component at a time from the root, following no link. An invalid
// descriptor with no error when a component does not exist.
inline Result<UniqueFd> open_folder_without_links(const std::filesystem::path& folder) {
  UniqueFd current(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!current.valid()) return Error{std::strerror(errno)};
  for (const auto& part : folder.relative_path()) {
    const std::string name = part.string();
    if (name.empty()) continue;  // a trailing separator
    if (name == "." || name == "..") return Error{std::strerror(EINVAL)};
    UniqueFd next(::openat(current.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) {
      if (errno == ENOENT) return UniqueFd();
      return Error{std::strerror(errno)};
    }
    struct stat status {};
    if (::fstat(next.get(), &status) != 0) return Error{std::strerror(errno)};
    if (S_ISLNK(status.st_mode)) return Error{"на пути к файлу есть ссылка"};
    if (!S_ISDIR(status.st_mode)) return Error{std::strerror(ENOTDIR)};
    current = std::move(next);
  }
  return current;
}

}  // namespace vantrel::platform::linux_impl
