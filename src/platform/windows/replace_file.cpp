#include "platform/replace_file.h"

#include <random>

#include "platform/portable/still_as_read.h"
#include "platform/windows/file_io.h"
#include "platform/windows/win32.h"

namespace vantrel::platform {

namespace {

using windows_impl::last_error;
using windows_impl::system_error;
using windows_impl::UniqueHandle;

// A new file beside another one, removed again unless it was renamed into place.
class TemporaryFile {
 public:
  static Result<TemporaryFile> create(const std::filesystem::path& beside) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      auto name =
          beside.parent_path() / ("." + beside.filename().string() + "." + std::to_string(random()) + ".tmp");
      UniqueHandle file(
          CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!file.valid()) {
        if (GetLastError() == ERROR_FILE_EXISTS) continue;
        return last_error();
      }
      return TemporaryFile(std::move(name), std::move(file));
    }
    return system_error(ERROR_FILE_EXISTS);
  }
  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::move(other.path_)), file_(std::move(other.file_)) {
    other.path_.clear();
  }
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  ~TemporaryFile() {
    file_.reset();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }

  HANDLE file() const { return file_.get(); }
  bool close() { return file_.close(); }
  const std::filesystem::path& path() const { return path_; }
  void renamed() { path_.clear(); }

 private:
  TemporaryFile(std::filesystem::path path, UniqueHandle file)
      : path_(std::move(path)), file_(std::move(file)) {}
  std::filesystem::path path_;
  UniqueHandle file_;
};

}  // namespace

Result<Replacement> replace_file_if_unchanged(const std::filesystem::path& path,
                                              const std::optional<ReadSnapshot>& was, std::string_view data) {
  if (!path.is_absolute() || !path.has_filename()) return system_error(ERROR_INVALID_NAME);
  // The folders stay held until the rename is done, so that none is swapped for a link meanwhile.
  auto folders = windows_impl::hold_folder_without_links(path.parent_path());
  if (!folders) return folders.error();
  if (!folders.value()) return system_error(ERROR_PATH_NOT_FOUND);

  // A new file has no read-only attribute: the owner may write it, whatever the old one had.
  auto temporary = TemporaryFile::create(path);
  if (!temporary) return temporary.error();
  if (auto written = windows_impl::write_all(temporary.value().file(), data); !written)
    return written.error();
  if (FlushFileBuffers(temporary.value().file()) == 0) return last_error();
  if (!temporary.value().close()) return last_error();

  if (!portable::still_as_read(path, was)) return Replacement::changed_meanwhile;
  if (was && (was->stamp.mode & 0200) == 0) {
    // A read-only file refuses to be replaced; the attribute goes with the old file.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) == 0)
      return last_error();
  }
  // A file that appeared since it was found missing is not replaced either.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (was ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExW(temporary.value().path().c_str(), path.c_str(), flags) == 0) {
    const DWORD code = GetLastError();
    if (!was && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS))
      return Replacement::changed_meanwhile;
    return system_error(code);
  }
  temporary.value().renamed();
  return Replacement::replaced;
}

}  // namespace vantrel::platform
