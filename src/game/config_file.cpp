#include "game/config_file.h"

#include <fmt/format.h>

#include <system_error>

#include "platform/file_attributes.h"
#include "platform/files.h"
#include "util/utf8.h"

namespace vantrel::game {

namespace fs = std::filesystem;

Result<std::optional<std::string>> ensure_config_file(const fs::path& path,
                                                      std::span<const SectionRule> rules) {
  const std::string shown = path.string();
  auto content = platform::read_whole_file(path);
  if (!content) return Error{fmt::format("Не прочитать {}: {}", shown, content.error().text)};
  const std::string text = content.value() ? utf8::lossy(*content.value()) : std::string();

  auto edited = edit_sections(text, rules);
  if (!edited) return std::optional<std::string>{};

  if (const fs::path folder = path.parent_path(); !folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Error{fmt::format("Не создать {}: {}", folder.string(), ec.message())};
  }
  auto read_only = platform::is_read_only(path);
  Status writable = read_only ? success() : Status(read_only.error());
  if (read_only && read_only.value()) writable = platform::clear_read_only(path);
  if (!writable) return Error{fmt::format("Не снять «только чтение» с {}: {}", shown, writable.error().text)};

  if (auto written = platform::write_file_durably(path, *edited); !written)
    return Error{fmt::format("Не записать {}: {}", shown, written.error().text)};
  return std::optional<std::string>(shown);
}

}  // namespace vantrel::game
