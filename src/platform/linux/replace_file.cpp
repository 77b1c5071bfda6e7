/*
 * Replaces a file's whole content by writing a temporary file beside it and renaming it over the
 * old one, but only if the file is still as the caller last read it. replace_file_if_unchanged
 * opens the parent folder without following links, then writes and syncs the temporary file. It
 * checks the target with still_as_read and then renames. TemporaryFile removes its file on
 * destruction unless renamed() was called after a successful rename.
 */
#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/linux/folder_without_links.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/write_all.h"
#include "platform/portable/still_as_read.h"

namespace vantrel::platform {

namespace {

using linux_impl::UniqueFd;
using linux_impl::write_all;

Error system_error(int code) {
  return Error{std::strerror(code)};
}

// A new file beside another one, removed again unless it was renamed into place.
class TemporaryFile {
 public:
  static Result<TemporaryFile> create(int folder, const std::string& beside, mode_t mode) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      // A hidden name such as ".notes.txt.<random>.tmp"; a name that is already taken is retried,
      // up to 16 times.
      std::string name = "." + beside + "." + std::to_string(random()) + ".tmp";
      // O_EXCL with O_NOFOLLOW means an existing file or link is never opened.
      UniqueFd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (!fd.valid()) {
        if (errno == EEXIST) continue;
        return system_error(errno);
      }
      TemporaryFile created(folder, std::move(name), std::move(fd));
      // Given here rather than to openat, where the umask would cut it.
      if (::fchmod(created.fd(), mode) != 0) return system_error(errno);
      return created;
    }
    // All 16 names were taken.
    return system_error(EEXIST);
  }
  TemporaryFile(TemporaryFile&& other) noexcept
      : folder_(other.folder_), name_(std::move(other.name_)), fd_(std::move(other.fd_)) {
    // Clearing the moved-from name keeps its destructor from deleting the file.
    other.name_.clear();
  }
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  ~TemporaryFile() {
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
  }

  int fd() const { return fd_.get(); }
  const std::string& name() const { return name_; }
  void renamed() { name_.clear(); }

 private:
  TemporaryFile(int folder, std::string name, UniqueFd fd)
      : folder_(folder), name_(std::move(name)), fd_(std::move(fd)) {}
  // The folder descriptor is not owned and must stay open for as long as this object lives.
  int folder_;
  std::string name_;
  UniqueFd fd_;
};

}  // namespace

Result<Replacement> replace_file_if_unchanged(const std::filesystem::path& path,
                                              const std::optional<ReadSnapshot>& was, std::string_view data) {
  if (!path.is_absolute() || !path.has_filename()) return system_error(EINVAL);
  auto folder = linux_impl::open_folder_without_links(path.parent_path());
  if (!folder) return folder.error();
  if (!folder.value().valid()) return system_error(ENOENT);
  const std::string name = path.filename().string();
  // The old file's permission bits plus owner write, so 0444 becomes 0644; a new file gets 0644.
  const mode_t mode = was ? static_cast<mode_t>(was->stamp.mode | S_IWUSR) : 0644;

  auto temporary = TemporaryFile::create(folder.value().get(), name, mode);
  if (!temporary) return temporary.error();
  if (auto written = write_all(temporary.value().fd(), data); !written) return written.error();
  // The data is synced before the rename, so the name never points at content that has not reached
  // the disk.
  if (::fsync(temporary.value().fd()) != 0) return system_error(errno);

  // The check comes after the slow write, right before the rename.
  if (!portable::still_as_read(path, was)) return Replacement::changed_meanwhile;
  const int dir = folder.value().get();
  const char* from = temporary.value().name().c_str();
  // A file that appeared since it was found missing is not replaced either.
  const int moved = was ? ::renameat(dir, from, dir, name.c_str())
                        : ::renameat2(dir, from, dir, name.c_str(), RENAME_NOREPLACE);
  if (moved != 0) {
    if (!was && errno == EEXIST) return Replacement::changed_meanwhile;
    return system_error(errno);
  }
  // The file now carries the target name, so the destructor must not remove it.
  temporary.value().renamed();
  // If the folder cannot be opened or synced, the failure is not reported.
  if (UniqueFd listing(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); listing.valid())
    ::fsync(listing.get());  // the rename itself reaches the disk
  return Replacement::replaced;
}

}  // namespace vantrel::platform
