/*
 * Builds the Content-Security-Policy text for the shell's documents and picks a media type from a
 * file's extension. The policy allows only the document's own origin for scripts, styles, fonts
 * and media. The two given sites are added only for images and connections. Plugins, frames and
 * form submission are forbidden outright.
 */
#include "shell/document_policy.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace vantrel::shell {

std::string content_security_policy(std::string_view site_ru, std::string_view site_intl) {
  // Each site is inserted verbatim at {0} and {1}, so it must already be a valid source
  // expression.
  return fmt::format(
      "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data: {0} {1}; font-src 'self' data:; connect-src 'self' {0} {1}; "
      "media-src 'self'; object-src 'none'; base-uri 'self'; form-action 'none'; frame-src 'none'",
      site_ru, site_intl);
}

std::string_view media_type_of(std::string_view path) {
  // Matching is by case-sensitive suffix, so "/a.PNG" falls through to the default.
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
  for (const auto& [extension, type] : kTypes) {
    if (path.ends_with(extension)) return type;
  }
  // An unknown extension is served as generic binary data.
  return "application/octet-stream";
}

}  // namespace vantrel::shell
