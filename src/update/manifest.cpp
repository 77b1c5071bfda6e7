/*
 * Parses release descriptions, orders versions and builds the list of update addresses to ask.
 * parse_version splits text such as "v1.2.3-rc1" into the numeric parts {1, 2, 3} and the tail
 * "rc1"; compare_versions and parse_release both rely on it. update_endpoints fills each address
 * template's placeholders and may append a form-encoded lang parameter.
 */
#include "update/manifest.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace vantrel::update {

namespace {

struct Version {
  std::vector<std::uint64_t> parts;
  std::string tail;  // after "-" or "+"; empty for a release
};

std::optional<Version> parse_version(std::string_view text) {
  // One leading "v" is accepted, so "v1.2" and "1.2" parse alike.
  if (text.starts_with('v')) text.remove_prefix(1);
  Version version;
  // The tail starts at the first "-" or "+", so a "+" suffix also counts as a tail and sorts
  // before the bare version.
  const auto tail_at = text.find_first_of("-+");
  if (tail_at != std::string_view::npos) {
    version.tail = std::string(text.substr(tail_at + 1));
    text = text.substr(0, tail_at);
  }
  while (true) {
    const auto dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
    // This rejects an empty part ("1..2"), trailing non-digits ("1.2x") and numbers beyond 64 bits
    // (from_chars reports result_out_of_range).
    if (part.empty() || error != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    version.parts.push_back(number);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return version;
}

// Form encoding of a query value: letters, digits and "*-._" stay, a space is "+", the rest %XX.
std::string form_encode(std::string_view value) {
  std::string out;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
        c == '*' || c == '-' || c == '.' || c == '_') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      // For example, "pt/BR" becomes "pt%2FBR".
      out += fmt::format("%{:02X}", byte);
    }
  }
  return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains its own placeholder
  // is not expanded again.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::optional<int> compare_versions(std::string_view left, std::string_view right) {
  const auto a = parse_version(left);
  const auto b = parse_version(right);
  if (!a || !b) return std::nullopt;
  for (std::size_t i = 0; i < std::max(a->parts.size(), b->parts.size()); ++i) {
    // Missing parts count as zero, so "1.2" equals "1.2.0".
    const std::uint64_t x = i < a->parts.size() ? a->parts[i] : 0;
    const std::uint64_t y = i < b->parts.size() ? b->parts[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  if (a->tail.empty() != b->tail.empty()) return a->tail.empty() ? 1 : -1;
  // Tails are compared as plain strings, so "rc10" sorts before "rc2".
  return a->tail.compare(b->tail) < 0 ? -1 : (a->tail == b->tail ? 0 : 1);
}

Result<std::vector<std::string>> update_endpoints(const std::vector<std::string>& templates,
                                                  const EndpointQuery& query) {
  if (templates.empty()) return Error{"В настройках программы не указаны адреса обновлений"};
  std::vector<std::string> endpoints(templates);
  // The international order is the reverse of the templates' order.
  if (query.intl) std::reverse(endpoints.begin(), endpoints.end());
  for (std::string& endpoint : endpoints) {
    replace_all(endpoint, "{{target}}", query.target);
    replace_all(endpoint, "{{arch}}", query.arch);
    replace_all(endpoint, "{{current_version}}", query.current_version);
    if (query.lang) {
      // The parameter joins an existing query with "&", otherwise it starts one with "?".
      endpoint += endpoint.find('?') == std::string::npos ? '?' : '&';
      endpoint += "lang=" + form_encode(*query.lang);
    }
  }
  return endpoints;
}

Result<Release> parse_release(std::string_view json_text) {
  const auto bad = [](std::string_view why) {
    return Error{fmt::format("Описание обновления не читается: {}", why)};
  };
  // With exceptions off, malformed JSON yields a discarded value that is not an object, and is
  // reported as such.
  const nlohmann::json raw = nlohmann::json::parse(json_text, nullptr, false);
  if (!raw.is_object()) return bad("не объект JSON");
  const auto text_of = [&raw](const char* key) -> std::optional<std::string> {
    const auto it = raw.find(key);
    if (it == raw.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  Release release;
  const auto version = text_of("version");
  if (!version || !parse_version(*version)) return bad("нет версии");
  release.version = *version;
  const auto url = text_of("url");
  if (!url || url->empty()) return bad("нет адреса пакета");
  release.url = *url;
  // A missing signature becomes empty; verify_file refuses blank signature text.
  release.signature = text_of("signature").value_or("");
  release.date = text_of("date");
  release.body = text_of("body");
  if (raw.contains("size")) {
    // A negative or fractional size is not an unsigned number and is refused.
    if (!raw["size"].is_number_unsigned()) return bad("размер не число");
    release.size = raw["size"].get<std::uint64_t>();
  }
  release.raw = raw;
  return release;
}

}  // namespace vantrel::update
