/*
 * Unpacks a gzip-compressed tar update package into a new folder with libarchive, refusing entries
 * that could land outside it. Every entry must sit under one top folder, named by the first entry.
 * inside strips that folder and rejects absolute paths and "..", link_stays_inside bounds symlink
 * targets, and unpack_package rewrites each pathname and hard-link target to lie under
 * `destination` before writing. It also caps the total unpacked size, masks permissions, and fails
 * when no non-empty regular file was written. A failure leaves the partly written folder for the
 * caller to remove.
 */
#include "update/package_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include <memory>
#include <optional>
#include <string>

namespace vantrel::update {

namespace {

namespace fs = std::filesystem;

// The 4 GiB cap is checked against the sum of the entry sizes declared in the headers.
constexpr std::uint64_t kMaxUnpackedBytes = 4ULL << 30;

struct ReadArchive {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteArchive {
  void operator()(archive* a) const { archive_write_free(a); }
};

Error refused(std::string_view entry, std::string_view why) {
  return Error{fmt::format("Пакет обновления отклонён: {} — {}", entry, why)};
}

// The part of `path` below the package's top folder, checked; none when it is refused.
std::optional<fs::path> inside(std::string_view path, std::string& top, std::string& why) {
  // Absolute names and empty names are refused outright.
  if (path.empty() || path.front() == '/') {
    why = "абсолютный путь";
    return std::nullopt;
  }
  fs::path relative;
  bool first = true;
  for (const auto& part : fs::path(path)) {
    const std::string name = part.string();
    if (name == "..") {
      why = "путь с \"..\"";
      return std::nullopt;
    }
    // "." and empty components are skipped, so "./pkg/bin/x" and a trailing slash in "pkg/" are
    // both accepted.
    if (name.empty() || name == ".") continue;
    if (first) {
      first = false;
      // The first entry fixes the top folder. With "vantrel-1.2/bin/x" first, top becomes
      // "vantrel-1.2" and the answer is "bin/x"; a later "other/x" is refused.
      if (top.empty()) top = name;
      if (name != top) {
        why = "вне папки пакета";
        return std::nullopt;
      }
      continue;
    }
    relative /= name;
  }
  return relative;
}

// A symbolic link's target must stay inside the version folder.
bool link_stays_inside(const fs::path& entry, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  // The target is resolved lexically from the link's own folder. For "bin/tool", "../lib/x" gives
  // "lib/x" and is accepted, while "../../x" gives "../x" and is refused.
  const fs::path resolved = (entry.parent_path() / fs::path(target)).lexically_normal();
  const auto first = resolved.begin();
  return first == resolved.end() || (first->string() != ".." && !resolved.is_absolute());
}

}  // namespace

Status unpack_package(const fs::path& archive_path, const fs::path& destination) {
  const std::unique_ptr<archive, ReadArchive> reader(archive_read_new());
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), archive_path.c_str(), 1 << 16) != ARCHIVE_OK) {
    return Error{
        fmt::format("Не прочитать {}: {}", archive_path.string(), archive_error_string(reader.get()))};
  }
  const std::unique_ptr<archive, WriteArchive> writer(archive_write_disk_new());
  // These libarchive checks run in addition to this file's own path checks, which have already
  // made every path lie under destination.
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                   ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS);
  std::error_code made;
  // create_directory returns false without an error when the folder exists, hence the second
  // message; the destination must be new.
  if (!fs::create_directory(destination, made)) {
    return Error{
        fmt::format("Не создать {}: {}", destination.string(), made ? made.message() : "папка уже есть")};
  }

  std::string top;
  std::uint64_t unpacked = 0;
  bool any_file = false;
  archive_entry* entry = nullptr;
  for (;;) {
    const int next = archive_read_next_header(reader.get(), &entry);
    if (next == ARCHIVE_EOF) break;
    if (next != ARCHIVE_OK) {
      return Error{fmt::format("Пакет обновления повреждён: {}", archive_error_string(reader.get()))};
    }
    const char* raw_name = archive_entry_pathname(entry);
    const std::string name = raw_name != nullptr ? raw_name : "";
    std::string why;
    const auto relative = inside(name, top, why);
    if (!relative) return refused(name, why);
    // The bare top-folder entry has an empty relative path and is skipped, since destination
    // stands in for it.
    if (relative->empty()) continue;  // the top folder itself

    const auto type = archive_entry_filetype(entry);
    if (const char* hardlink = archive_entry_hardlink(entry)) {
      const auto target = inside(hardlink, top, why);
      if (!target || target->empty()) return refused(name, "жёсткая ссылка вне папки пакета");
      // The hard-link target is rewritten the same way as the pathname, so it names the already
      // unpacked file under destination.
      archive_entry_set_hardlink(entry, (destination / *target).c_str());
    } else if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      if (target == nullptr || !link_stays_inside(*relative, target)) {
        return refused(name, "ссылка ведёт вне папки пакета");
      }
    } else if (type != AE_IFREG && type != AE_IFDIR) {
      return refused(name, "не файл, не папка и не ссылка");
    }
    // A negative size counts as zero, so the total never goes down.
    unpacked += static_cast<std::uint64_t>(std::max<la_int64_t>(0, archive_entry_size(entry)));
    if (unpacked > kMaxUnpackedBytes) return refused(name, "распакованный пакет слишком велик");
    archive_entry_set_pathname(entry, (destination / *relative).c_str());
    // The mask keeps only the bits in 0755: 04755 becomes 0755 and 0777 becomes 0755.
    archive_entry_set_perm(entry,
                           archive_entry_perm(entry) & 0755);  // no set-id bits, none for others' writes

    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) {
      return Error{fmt::format("Не записать {}: {}", (destination / *relative).string(),
                               archive_error_string(writer.get()))};
    }
    // Data is copied only for non-empty regular files, and these alone count toward any_file.
    if (type == AE_IFREG && archive_entry_size(entry) > 0) {
      any_file = true;
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      for (;;) {
        const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
        if (read == ARCHIVE_EOF) break;
        if (read != ARCHIVE_OK) {
          return Error{fmt::format("Пакет обновления повреждён: {}", archive_error_string(reader.get()))};
        }
        if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK) {
          return Error{fmt::format("Не записать {}: {}", (destination / *relative).string(),
                                   archive_error_string(writer.get()))};
        }
      }
    }
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) {
      return Error{fmt::format("Не записать {}: {}", (destination / *relative).string(),
                               archive_error_string(writer.get()))};
    }
  }
  if (archive_write_close(writer.get()) != ARCHIVE_OK) {
    return Error{fmt::format("Не записать {}: {}", destination.string(), archive_error_string(writer.get()))};
  }
  // An archive holding only folders, links or empty files is refused.
  if (!any_file) return Error{"Пакет обновления пуст"};
  return success();
}

}  // namespace vantrel::update
