/*
 * Writes, appends and reads whole files on Windows. Appending and durable writing share one
 * open-write-close helper and differ only in disposition, access and whether buffers are flushed
 * before closing. Any failing step returns the system's error text. Reading reports a missing file
 * or folder as nullopt rather than as an error.
 */
#include "platform/files.h"

#include "platform/windows/file_io.h"
#include "platform/windows/win32.h"

namespace vantrel::platform {

namespace {

using windows_impl::last_error;
using windows_impl::UniqueHandle;

Status open_write_close(const std::filesystem::path& path, DWORD disposition, DWORD access,
                        std::string_view data, bool flush) {
  // Others may read or delete the file while it is open, but not write to it; on an early return
  // UniqueHandle closes the handle.
  UniqueHandle file(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return last_error();
  if (auto written = windows_impl::write_all(file.get(), data); !written) return written;
  if (flush && FlushFileBuffers(file.get()) == 0) return last_error();
  // The close is checked so that its failure is reported as well.
  if (!file.close()) return last_error();
  return success();
}

}  // namespace

namespace windows_impl {

Status write_all(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    // At most 1 GiB (1u << 30) per call keeps the length within a DWORD; a 3 GiB buffer takes at
    // least three calls.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (WriteFile(file, data.data(), piece, &written, nullptr) == 0) return last_error();
    // A zero-byte write would loop forever, so it becomes an error.
    if (written == 0) return Error{"запись не продвигается"};
    data.remove_prefix(written);
  }
  return success();
}

}  // namespace windows_impl

Status append_to_file(const std::filesystem::path& path, std::string_view data) {
  // Append access only: every write goes to the end of the file, also when another process appends.
  return open_write_close(path, OPEN_ALWAYS, FILE_APPEND_DATA | SYNCHRONIZE, data, false);
}

Status write_file_durably(const std::filesystem::path& path, std::string_view data) {
  // CREATE_ALWAYS empties an existing file or creates a new one; the flush makes success wait for
  // the data to reach the disk.
  return open_write_close(path, CREATE_ALWAYS, GENERIC_WRITE, data, true);
}

Result<std::optional<std::string>> read_whole_file(const std::filesystem::path& path) {
  // Full sharing keeps another program's open handle from blocking the read, so the file may
  // change while it is read.
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return std::optional<std::string>{};
    return windows_impl::system_error(code);
  }
  std::string content;
  // Reads in 64 KiB pieces until ReadFile returns 0 bytes at the end; an empty file gives an empty
  // string, not nullopt.
  std::string buffer(65536, '\0');
  for (;;) {
    DWORD got = 0;
    if (ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) == 0)
      return last_error();
    if (got == 0) return std::optional<std::string>(std::move(content));
    content.append(buffer.data(), got);
  }
}

}  // namespace vantrel::platform
