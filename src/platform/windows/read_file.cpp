/*
 * Opens a file for reading by absolute path, refusing a link anywhere along that path and anything
 * that is not a regular disk file. It then reads the file at offsets and reports a stat-like
 * stamp. open first holds every ancestor folder through hold_folder_without_links, which rejects
 * reparse points and non-folders one component at a time. It then checks the target's attributes
 * by path, opens the target without following a reparse point, and checks again on the handle. A
 * missing folder or file yields an empty optional rather than an error. The ReadFile keeps only
 * the file handle, which stamp and read_at use.
 */
#include "platform/read_file.h"

#include <algorithm>

#include "platform/windows/file_io.h"
#include "platform/windows/win32.h"

namespace vantrel::platform {

using windows_impl::UniqueHandle;

// Holds the open file handle that ReadFile reaches through handle_.
struct ReadFile::Handle {
  UniqueHandle file;
};

namespace windows_impl {

Error link_refusal() {
  return Error{"это ссылка, а не сам файл"};
}
Error not_regular_refusal() {
  return Error{"это не обычный файл"};
}

// Opens each folder from below the root downwards and keeps the handles. They are opened without
// FILE_SHARE_DELETE, so while held they cannot be renamed or deleted. For example, C:\a\b yields
// handles for C:\a and C:\a\b. The result is an empty optional when some folder is missing, and an
// error for a link, a non-folder, "." or "..", or any other system failure.
Result<std::optional<std::vector<UniqueHandle>>> hold_folder_without_links(
    const std::filesystem::path& folder) {
  std::vector<UniqueHandle> held;
  // For C:\a the root is C:\; the root itself is never opened or checked.
  std::filesystem::path current = folder.root_path();
  for (const auto& part : folder.relative_path()) {
    if (part.empty()) continue;  // a trailing separator
    // A "." or ".." would make the chain of held folders differ from the folder the path names, so
    // both are refused.
    if (part == "." || part == "..") return system_error(ERROR_INVALID_NAME);
    current /= part;
    // Opening a folder takes backup semantics; the reparse-point flag opens a link itself, not its target.
    UniqueHandle handle(CreateFileW(current.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid()) {
      const DWORD code = GetLastError();
      // A missing folder is not an error here; callers treat it as the file being absent.
      if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return std::optional<std::vector<UniqueHandle>>{};
      return system_error(code);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle.get(), &info) == 0) return last_error();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      return Error{"на пути к файлу есть ссылка"};
    // A component that is a file rather than a folder fails with ERROR_DIRECTORY.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return system_error(ERROR_DIRECTORY);
    held.push_back(std::move(handle));
  }
  // When `folder` is only a root, the vector is present but empty.
  return std::optional(std::move(held));
}

}  // namespace windows_impl

namespace {

using windows_impl::last_error;
using windows_impl::system_error;

// The refusal for a file with these attributes, or nullopt for a regular file.
std::optional<Error> refuse_kind(DWORD attributes) {
  // The reparse bit is checked before the directory bit, so a folder junction is reported as a
  // link.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return windows_impl::link_refusal();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Error{"это папка, а не файл"};
  return std::nullopt;
}

// The second code appears when a folder on the way is missing.
bool missing(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

}  // namespace

ReadFile::ReadFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ReadFile::ReadFile(ReadFile&&) noexcept = default;
ReadFile& ReadFile::operator=(ReadFile&&) noexcept = default;
ReadFile::~ReadFile() = default;

Result<std::optional<ReadFile>> ReadFile::open(const std::filesystem::path& path) {
  // A relative path is refused. So is a path ending in a separator, such as C:\a\, which has no
  // filename.
  if (!path.is_absolute() || !path.has_filename()) return system_error(ERROR_INVALID_NAME);
  const auto name = path.filename();
  if (name == "." || name == "..") return system_error(ERROR_INVALID_NAME);
  // `folders` lives until open returns, so the folders stay held across both checks and the
  // CreateFileW below.
  auto folders = windows_impl::hold_folder_without_links(path.parent_path());
  if (!folders) return folders.error();
  // The error is handled first; an empty optional means a folder on the way is missing.
  if (!folders.value()) return std::optional<ReadFile>{};

  // The kind is looked at before opening, so that a device is never opened, and again on the handle,
  // which is what is read.
  WIN32_FILE_ATTRIBUTE_DATA found{};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &found) == 0) {
    const DWORD code = GetLastError();
    if (missing(code)) return std::optional<ReadFile>{};
    return system_error(code);
  }
  // A directory or link is refused here, before anything is opened by its path.
  if (auto refused = refuse_kind(found.dwFileAttributes)) return *refused;
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    const DWORD code = GetLastError();
    // The file may vanish between the attribute check and the open.
    if (missing(code)) return std::optional<ReadFile>{};
    return system_error(code);
  }
  // Pipes and character devices that got past the attribute check are refused by the handle's
  // type.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return windows_impl::not_regular_refusal();
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file.get(), &info) == 0) return last_error();
  if (auto refused = refuse_kind(info.dwFileAttributes)) return *refused;
  return std::optional<ReadFile>(ReadFile(std::make_unique<Handle>(Handle{std::move(file)})));
}

// `device` is the volume serial number and `inode` is the 64-bit file index; together they
// identify the file on that volume.
Result<FileStamp> ReadFile::stamp() const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle_->file.get(), &info) == 0) return last_error();
  // The change time (of the file's record, not its content) as the file system keeps it; the write time
  // stands in where the system does not give it.
  std::int64_t changed = windows_impl::unix_nanoseconds(info.ftLastWriteTime);
  FILE_BASIC_INFO basic{};
  // If this call fails or reports a zero ChangeTime, the write time set above is kept and no error
  // is returned.
  if (GetFileInformationByHandleEx(handle_->file.get(), FileBasicInfo, &basic, sizeof basic) != 0 &&
      basic.ChangeTime.QuadPart != 0)
    changed = windows_impl::unix_nanoseconds(basic.ChangeTime);
  const bool read_only = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  return FileStamp{
      .device = info.dwVolumeSerialNumber,
      .inode = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow,
      .size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow,
      .modified_ns = windows_impl::unix_nanoseconds(info.ftLastWriteTime),
      .changed_ns = changed,
      // The read-only attribute is the one permission a file has here: read by all, written by none.
      .mode = read_only ? 0444u : 0644u,
  };
}

// The offset is split across OVERLAPPED: for example, 0x100000010 gives OffsetHigh 1 and Offset
// 0x10. The handle is not opened for overlapped I/O, so the read is synchronous at that position.
// At most 1 GiB (1 << 30) is read per call, so larger buffers need repeated calls. The result is
// the byte count actually read.
Result<std::size_t> ReadFile::read_at(std::uint64_t offset, std::span<char> into) const {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD length = static_cast<DWORD>(std::min<std::size_t>(into.size(), 1u << 30));
  if (::ReadFile(handle_->file.get(), into.data(), length, &got, &at) == 0) {
    // A synchronous read at or past the end reports ERROR_HANDLE_EOF; that is returned as 0 bytes
    // read.
    if (GetLastError() == ERROR_HANDLE_EOF) return std::size_t{0};
    return last_error();
  }
  return static_cast<std::size_t>(got);
}

}  // namespace vantrel::platform
