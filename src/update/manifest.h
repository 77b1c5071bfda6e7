#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace vantrel::update {

// Compares two versions "1.2.3" part by part as numbers; a version with a pre-release tail
// ("1.2.3-rc1") comes before the same version without one. Answers <0, 0 or >0; none when either is
// not a version.
std::optional<int> compare_versions(std::string_view left, std::string_view right);

// The update endpoints to ask, in order. `templates` are the install sites' endpoints with the
// placeholders {{target}}, {{arch}} and {{current_version}}; ru first.
struct EndpointQuery {
  bool intl = false;
  std::optional<std::string> lang;
  std::string target;
  std::string arch;
  std::string current_version;
};
Result<std::vector<std::string>> update_endpoints(const std::vector<std::string>& templates,
                                                  const EndpointQuery& query);

// A release as the service describes it:
//   {"version", "date"?, "body"?, "notesLang"?, "url", "signature", "size"?}
// `signature` is the minisign signature file's text; `size` the package's length in bytes.
struct Release {
  std::string version;
  std::optional<std::string> date;
  std::optional<std::string> body;
  std::string url;
  std::string signature;
  std::optional<std::uint64_t> size;
  nlohmann::json raw;
};
Result<Release> parse_release(std::string_view json_text);

}  // namespace vantrel::update
