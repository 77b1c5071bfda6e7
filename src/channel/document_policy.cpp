/*
 * Builds the fixed web rules the documents live under: one policy text naming the two service
 * sites, a yes or no for each navigation, and a media type taken from a file's extension.
 */
#include "channel/document_policy.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace vantrel::channel {

std::string content_security_policy(std::string_view site_ru, std::string_view site_intl) {
  // The placeholders are positional, so each of the two sites fills two places and images and
  // connections always name the same pair.
  return fmt::format(
      "default-src 'self'; script-src 'self'; worker-src 'self'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data: {0} {1}; font-src 'self' data:; connect-src 'self' {0} {1}; "
      "media-src 'self'; object-src 'none'; base-uri 'self'; form-action 'none'; frame-src 'none'",
      site_ru, site_intl);
}

bool allows_navigation(std::string_view uri, NavigationKind kind) {
  if (kind != NavigationKind::same_view) return false;
  const std::string own = std::string(kAppOrigin) + "/";
  return uri.starts_with(own) || uri == "about:blank";
}

std::string_view media_type_of(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".webp", "image/webp"},
      {".jpg", "image/jpeg"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".otf", "font/otf"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain"},
      {".md", "text/plain"},
  }};
  // The first extension that ends the path wins, compared case-sensitively: "logo.PNG" matches
  // nothing and gets the octet-stream fallback.
  for (const auto& [extension, type] : kTypes) {
    if (path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace vantrel::channel
