/*
 * Stores named JSON entries as "<name>.json" files in a folder and checks the name before any file
 * is touched. Reads refuse stored text that is not valid UTF-8. Writes go durably to
 * "<name>.json.tmp", which is then renamed over the entry. The store_ functions first find the
 * program's settings folder, then pass on to the folder versions.
 */
#include "store/settings_store.h"

#include <fmt/format.h>

#include <system_error>

#include "platform/files.h"
#include "platform/folders.h"
#include "store/entry_name.h"
#include "util/utf8.h"

namespace vantrel::store {

namespace fs = std::filesystem;

namespace {

Result<fs::path> entry_path(const fs::path& folder, std::string_view name) {
  if (auto checked = check_entry_name(name); !checked) return checked.error();
  // With name "theme" in folder F, the path is F/theme.json; the name check keeps the file
  // directly inside F.
  return folder / (std::string(name) + ".json");
}

Result<fs::path> settings_folder() {
  auto folder = platform::settings_folder();
  if (!folder) return Error{fmt::format("Папка настроек программы не найдена: {}", folder.error().text)};
  return folder;
}

Error read_error(const fs::path& path, std::string_view reason) {
  return Error{fmt::format("Не прочитать {}: {}", path.string(), reason)};
}

}  // namespace

Result<std::optional<std::string>> read_entry(const fs::path& folder, std::string_view name) {
  auto path = entry_path(folder, name);
  if (!path) return path.error();
  auto content = platform::read_whole_file(path.value());
  if (!content) return read_error(path.value(), content.error().text);
  // A missing file comes back as nullopt and passes through unchanged; only text that is present
  // is checked for UTF-8.
  if (content.value() && !utf8::is_valid(*content.value())) {
    return read_error(path.value(), "текст не в кодировке UTF-8");
  }
  return content;
}

Status write_entry(const fs::path& folder, std::string_view name, std::string_view json) {
  auto path = entry_path(folder, name);
  if (!path) return path.error();
  const fs::path& entry = path.value();
  const fs::path parent = entry.parent_path();
  std::error_code ec;
  // The first write creates the folder, and a folder that already exists is not an error.
  fs::create_directories(parent, ec);
  if (ec) return Error{fmt::format("Не создать {}: {}", parent.string(), ec.message())};

  // The temporary name ends in ".tmp" rather than ".json", so read_entry never picks it up under
  // any entry name.
  fs::path temporary = entry;
  temporary += ".tmp";
  if (auto written = platform::write_file_durably(temporary, json); !written) {
    return Error{fmt::format("Не записать {}: {}", temporary.string(), written.error().text)};
  }
  // The rename swaps the finished text in for the entry in one step.
  fs::rename(temporary, entry, ec);
  if (ec) return Error{fmt::format("Не сохранить {}: {}", entry.string(), ec.message())};
  return success();
}

Result<std::optional<std::string>> store_read(std::string_view name) {
  // The name is checked before the folder is looked up, so a bad name is reported even when no
  // settings folder can be found.
  if (auto checked = check_entry_name(name); !checked) return checked.error();
  auto folder = settings_folder();
  if (!folder) return folder.error();
  return read_entry(folder.value(), name);
}

Status store_write(std::string_view name, std::string_view json) {
  if (auto checked = check_entry_name(name); !checked) return checked.error();
  auto folder = settings_folder();
  if (!folder) return folder.error();
  return write_entry(folder.value(), name, json);
}

}  // namespace vantrel::store
