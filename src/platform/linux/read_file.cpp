/*
 * Opens a regular file for reading without following links anywhere on its path, then reads it at
 * given offsets and reports its identity, size, times and mode. open resolves the parent folder
 * with open_folder_without_links, checks the entry's kind with fstatat, opens it with O_NOFOLLOW
 * and checks the kind again on the descriptor. A missing folder or file gives an empty optional
 * rather than an error; a link, a folder or any other kind of entry gives an error.
 */
#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/linux/folder_without_links.h"
#include "platform/linux/unique_fd.h"

namespace vantrel::platform {

// Holds the open descriptor; ReadFile owns it through a unique_ptr, so a moved-from ReadFile has
// no handle.
struct ReadFile::Handle {
  linux_impl::UniqueFd fd;
};

namespace {

using linux_impl::UniqueFd;

Error system_error(int code) {
  return Error{std::strerror(code)};
}

const Error kLinkToFile{"это ссылка, а не сам файл"};
const Error kNotRegular{"это не обычный файл"};

// The refusal for a file of this kind, or nullopt for a regular file.
std::optional<Error> refuse_kind(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISLNK(mode)) return kLinkToFile;
  if (S_ISDIR(mode)) return system_error(EISDIR);
  return kNotRegular;
}

}  // namespace

ReadFile::ReadFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ReadFile::ReadFile(ReadFile&&) noexcept = default;
ReadFile& ReadFile::operator=(ReadFile&&) noexcept = default;
ReadFile::~ReadFile() = default;

Result<std::optional<ReadFile>> ReadFile::open(const std::filesystem::path& path) {
  // A relative path, or one that ends in a separator such as "/a/b/", is refused with EINVAL.
  if (!path.is_absolute() || !path.has_filename()) return system_error(EINVAL);
  auto folder = linux_impl::open_folder_without_links(path.parent_path());
  if (!folder) return folder.error();
  // A valid result holding no descriptor means the folder is not there, which is treated like a
  // missing file.
  if (!folder.value().valid()) return std::optional<ReadFile>{};
  const std::string name = path.filename().string();
  // "." or ".." would name a folder rather than a file inside the parent.
  if (name == "." || name == "..") return system_error(EINVAL);

  // The kind is looked at before opening, so that a device is never opened, and again on the descriptor,
  // which is what is read.
  struct stat status {};
  // AT_SYMLINK_NOFOLLOW makes a link show up as a link, so refuse_kind rejects it instead of
  // looking at its target.
  if (::fstatat(folder.value().get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::optional<ReadFile>{};
    return system_error(errno);
  }
  if (auto refused = refuse_kind(status.st_mode)) return *refused;
  // Non-blocking, so that a pipe put in the file's place meanwhile cannot hold the caller.
  UniqueFd fd(::openat(folder.value().get(), name.c_str(),
                       O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
  if (!fd.valid()) {
    if (errno == ENOENT) return std::optional<ReadFile>{};
    // With O_NOFOLLOW, ELOOP means the entry became a link between fstatat and openat.
    if (errno == ELOOP) return kLinkToFile;
    return system_error(errno);
  }
  if (::fstat(fd.get(), &status) != 0) return system_error(errno);
  if (auto refused = refuse_kind(status.st_mode)) return *refused;
  return std::optional<ReadFile>(ReadFile(std::make_unique<Handle>(Handle{std::move(fd)})));
}

Result<FileStamp> ReadFile::stamp() const {
  struct stat status {};
  if (::fstat(handle_->fd.get(), &status) != 0) return system_error(errno);
  return FileStamp{
      .device = static_cast<std::uint64_t>(status.st_dev),
      .inode = static_cast<std::uint64_t>(status.st_ino),
      .size = static_cast<std::uint64_t>(status.st_size),
      .modified_ns =
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
      .changed_ns = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec,
      .mode = static_cast<std::uint32_t>(status.st_mode & 07777),
  };
}

Result<std::size_t> ReadFile::read_at(std::uint64_t offset, std::span<char> into) const {
  for (;;) {
    // pread does not move the descriptor's offset, so the const reads do not affect each other. A
    // short count, including 0 at the end of the file, is returned as it is.
    const ssize_t got = ::pread(handle_->fd.get(), into.data(), into.size(), static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    // An interrupted read is retried; any other failure becomes an error.
    if (errno != EINTR) return system_error(errno);
  }
}

}  // namespace vantrel::platform
