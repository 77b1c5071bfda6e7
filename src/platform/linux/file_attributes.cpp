#include "platform/file_attributes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vantrel::platform {

// The read-only attribute of the game's files is the owner's missing write permission.

Result<bool> is_read_only(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return false;
    return Error{std::strerror(errno)};
  }
  return (status.st_mode & S_IWUSR) == 0;
}

Status clear_read_only(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return Error{std::strerror(errno)};
  if (::chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR) != 0) return Error{std::strerror(errno)};
  return success();
}

}  // namespace vantrel::platform
