#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "game/section_edit.h"
#include "util/result.h"

namespace vantrel::game {

// Brings a game settings file in line with `rules`, writing it only when its text must change (a missing
// file counts as empty). Answers the path as text when the file was amended, nullopt when it was right.
Result<std::optional<std::string>> ensure_config_file(const std::filesystem::path& path,
                                                      std::span<const SectionRule> rules);

}  // namespace vantrel::game
