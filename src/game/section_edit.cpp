/*
 * Rewrites INI-like game settings text so that named sections hold required key=value pairs.
 * edit_sections splits the text into lines and finds each rule's header case-insensitively. It
 * then either appends the whole section at the end or calls enforce for each required pair, and
 * rebuilds the text only when a line changed.
 */
#include "game/section_edit.h"

#include <algorithm>

#include "util/ascii.h"
#include "util/text.h"

namespace vantrel::game {

namespace {

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string assignment(const KeyValue& pair) {
  return std::string(pair.key) + "=" + std::string(pair.value);
}

bool is_header(std::string_view line, std::string_view name) {
  const std::string_view trimmed = text::trim(line);
  return trimmed.size() == name.size() + 2 && trimmed.front() == '[' && trimmed.back() == ']' &&
         ascii::equal_ignoring_case(trimmed.substr(1, name.size()), name);
}

// Enforces `pair` in the section whose header is lines[header]; answers whether a line changed.
bool enforce(std::vector<std::string>& lines, std::size_t header, const KeyValue& pair) {
  // A section runs until the next line whose trimmed text starts with "[" or to the end of the
  // text.
  std::size_t end = header + 1;
  while (end < lines.size() && !text::trim(lines[end]).starts_with('[')) ++end;
  for (std::size_t i = header + 1; i < end; ++i) {
    const std::string_view line = lines[i];
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // Keys and values compare case-insensitively after trimming, so "verbose = true" already
    // satisfies Verbose=True and is left untouched.
    if (!ascii::equal_ignoring_case(text::trim(line.substr(0, equals)), pair.key)) continue;
    // Only the first matching key in the section is looked at; later duplicates keep their values.
    if (ascii::equal_ignoring_case(text::trim(line.substr(equals + 1)), pair.value)) return false;
    lines[i] = assignment(pair);
    return true;
  }
  // A missing key is inserted directly below the header.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, assignment(pair));
  return true;
}

constexpr std::string_view kLogLevel = "LogLevel";
constexpr std::string_view kFilePrinting = "FilePrinting";
constexpr std::string_view kConsolePrinting = "ConsolePrinting";
constexpr std::string_view kScreenPrinting = "ScreenPrinting";
constexpr std::string_view kVerbose = "Verbose";

std::vector<KeyValue> log_section(std::string_view verbose) {
  return {{kLogLevel, "1"},
          {kFilePrinting, "True"},
          {kConsolePrinting, "False"},
          {kScreenPrinting, "False"},
          {kVerbose, verbose}};
}

}  // namespace

std::span<const SectionRule> log_config_rules() {
  static const std::vector<SectionRule> rules = {
      {"Power", log_section("True"), {{kLogLevel, "1"}, {kFilePrinting, "True"}, {kVerbose, "True"}}},
      {"Decks", log_section("False"), {{kLogLevel, "1"}, {kFilePrinting, "True"}}},
      {"LoadingScreen", log_section("False"), {{kLogLevel, "1"}, {kFilePrinting, "True"}}},
  };
  return rules;
}

std::span<const SectionRule> client_config_rules() {
  static const std::vector<SectionRule> rules = {
      {"Log", {{"FileSizeLimit.Int", "-1"}}, {{"FileSizeLimit.Int", "-1"}}},
  };
  return rules;
}

std::optional<std::string> edit_sections(std::string_view text, std::span<const SectionRule> rules) {
  // A single "\r\n" anywhere makes every output line end with "\r\n".
  const std::string_view ending = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  std::vector<std::string> lines = split_lines(text);
  bool changed = false;
  for (const SectionRule& rule : rules) {
    const auto header =
        std::ranges::find_if(lines, [&](const std::string& line) { return is_header(line, rule.name); });
    if (header == lines.end()) {
      lines.push_back("[" + std::string(rule.name) + "]");
      for (const KeyValue& pair : rule.when_missing) lines.push_back(assignment(pair));
      changed = true;
      continue;
    }
    const auto at = static_cast<std::size_t>(header - lines.begin());
    // The call comes before `|| changed` so every pair is enforced even after an earlier one
    // changed a line.
    for (const KeyValue& pair : rule.enforced) changed = enforce(lines, at, pair) || changed;
  }
  if (!changed) return std::nullopt;
  std::string result;
  for (const std::string& line : lines) {
    result += line;
    // Every line gets an ending, including the last one.
    result += ending;
  }
  return result;
}

}  // namespace vantrel::game
