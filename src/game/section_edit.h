#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::game {

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

// What one [section] of a game settings file must hold.
struct SectionRule {
  std::string_view name;
  std::vector<KeyValue> when_missing;  // the whole section, written when it is not there
  std::vector<KeyValue> enforced;      // pairs that an existing section must hold
};

// The game's log.config: the Power, Decks and LoadingScreen logs switched on.
std::span<const SectionRule> log_config_rules();
// The game's client.config: no size limit for the logs.
std::span<const SectionRule> client_config_rules();

// The settings text amended so that it follows `rules`, or nullopt when it already does. Lines that no
// rule owns stay as they are; the text keeps its line ending ("\r\n" if it has one anywhere).
std::optional<std::string> edit_sections(std::string_view text, std::span<const SectionRule> rules);

}  // namespace vantrel::game
