#include "game/config_file.h"

#include <fmt/format.h>

#include <system_error>

#include "platform/replace_file.h"
#include "util/utf8.h"

namespace vantrel::game {

namespace fs = std::filesystem;

namespace {

// The game's settings files are a few hundred bytes.
constexpr std::uint64_t kConfigFileLimit = 1024 * 1024;
// Someone else saving the file between our read and our write makes the repair start over.
constexpr int kRepairAttempts = 5;

}  // namespace

Result<std::optional<std::string>> ensure_config_file(const fs::path& path,
                                                      std::span<const SectionRule> rules) {
  const std::string shown = path.string();
  std::error_code ec;
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  fs::create_directories(folder, ec);
  if (ec) return Error{fmt::format("Не создать {}: {}", folder.string(), ec.message())};
  // The file is then reached from the folder's canonical form without following any link.
  const fs::path file = fs::canonical(folder, ec) / path.filename();
  if (ec) return Error{fmt::format("Не прочитать {}: {}", shown, ec.message())};

  for (int attempt = 0; attempt < kRepairAttempts; ++attempt) {
    auto read = platform::read_snapshot(file, kConfigFileLimit);
    if (!read) return Error{fmt::format("Не прочитать {}: {}", shown, read.error().text)};
    const auto& snapshot = read.value();
    auto edited = edit_sections(snapshot ? utf8::lossy(snapshot->content) : std::string(), rules);
    if (!edited) return std::optional<std::string>{};

    auto replaced = platform::replace_file_if_unchanged(file, snapshot, *edited);
    if (!replaced) return Error{fmt::format("Не записать {}: {}", shown, replaced.error().text)};
    if (replaced.value() == platform::Replacement::replaced) return std::optional<std::string>(shown);
  }
  return Error{
      fmt::format("Не записать {}: файл всё время меняют, он будет поправлен при следующей проверке", shown)};
}

}  // namespace vantrel::game
