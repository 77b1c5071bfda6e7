/*
 * Decides which origins the documents' requests may reach and parses addresses the way libsoup's
 * HTTP client does. make_service_sites turns the two build site addresses into https origins and
 * may add a single loopback http origin from the test setting, which then also replaces both site
 * addresses. service_sites() computes this once for the program. allowed_address and
 * allowed_redirect parse a URL, or a Location relative to a base, and return it only when its
 * scheme, host and port match an allowed origin and it carries no user info.
 */
#include "shell/service_sites.h"

#include <fmt/format.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cstdlib>

namespace vantrel::shell {

namespace {

std::string lower(std::string_view text) {
  std::string result(text);
  // ASCII-only lowering: bytes outside ASCII, such as parts of a UTF-8 host, are left unchanged.
  std::ranges::transform(result, result.begin(), [](char c) { return g_ascii_tolower(c); });
  return result;
}

int default_port(std::string_view scheme) {
  // Callers only pass "http" or "https", so every other scheme mapping to 80 is never reached.
  return scheme == "https" ? 443 : 80;
}

// How the HTTP client reads addresses (as C++ sees the flag combination).
constexpr auto kHttpUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

UriPtr parse(std::string_view text, GUri* base = nullptr) {
  const std::string copy(text);
  // c_str() would stop at an embedded NUL, so the parsed address would differ from the shown one;
  // such text is refused before parsing.
  if (copy.find('\0') != std::string::npos) return nullptr;
  GUri* uri = base != nullptr ? g_uri_parse_relative(base, copy.c_str(), kHttpUriFlags, nullptr)
                              : g_uri_parse(copy.c_str(), kHttpUriFlags, nullptr);
  return UriPtr(uri);
}

std::optional<Origin> origin_of_uri(GUri* uri) {
  const std::string scheme = lower(g_uri_get_scheme(uri));
  const char* host = g_uri_get_host(uri);
  if ((scheme != "http" && scheme != "https") || host == nullptr || *host == '\0') return std::nullopt;
  const int port = g_uri_get_port(uri);
  return Origin{scheme, lower(host), port > 0 ? port : default_port(scheme)};
}

bool is_loopback(const std::string& host) {
  return host == "127.0.0.1" || host == "::1";  // a name could resolve anywhere
}

// The test setting: exactly one loopback http origin, with its port, and nothing after it.
std::optional<Origin> test_origin_of(std::string_view text, std::string& refused) {
  const auto fail = [&](const char* why) -> std::optional<Origin> {
    refused = fmt::format("{}={}: {}", kTestServiceVariable, text, why);
    return std::nullopt;
  };
  UriPtr uri = parse(text);
  if (!uri) return fail("не адрес");
  const auto origin = origin_of_uri(uri.get());
  if (!origin || origin->scheme != "http" || !is_loopback(origin->host)) {
    return fail("нужен адрес http на 127.0.0.1 или [::1]");
  }
  if (g_uri_get_port(uri.get()) <= 0) return fail("нужен порт");
  const std::string_view path = g_uri_get_path(uri.get());
  if (g_uri_get_userinfo(uri.get()) != nullptr || (!path.empty() && path != "/") ||
      g_uri_get_query(uri.get()) != nullptr || g_uri_get_fragment(uri.get()) != nullptr) {
    return fail("нужен только источник, без пути");
  }
  return origin;
}

std::string without_trailing_slash(std::string_view site) {
  while (site.ends_with('/')) site.remove_suffix(1);
  return std::string(site);
}

Result<UriPtr> checked(const ServiceSites& sites, UriPtr uri, std::string_view shown) {
  if (!uri) return Error{fmt::format("Неверный адрес запроса: {}", shown), ErrorCode::refused};
  const auto origin = origin_of_uri(uri.get());
  // A user name in the address could make a reader take "https://site@elsewhere" for the site.
  if (!origin || g_uri_get_userinfo(uri.get()) != nullptr ||
      std::ranges::find(sites.allowed, *origin) == sites.allowed.end()) {
    return Error{fmt::format("Адрес вне сайтов сервиса, запрос не отправлен: {}", shown), ErrorCode::refused};
  }
  return uri;
}

}  // namespace

std::string Origin::text() const {
  const std::string shown_host = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port == default_port(scheme)) return fmt::format("{}://{}", scheme, shown_host);
  return fmt::format("{}://{}:{}", scheme, shown_host, port);
}

std::optional<Origin> origin_of(std::string_view address) {
  UriPtr uri = parse(address);
  return uri ? origin_of_uri(uri.get()) : std::nullopt;
}

ServiceSites make_service_sites(std::string_view site_ru, std::string_view site_intl,
                                std::string_view test_service) {
  // The stored site addresses keep their paths and only lose trailing slashes; the allowed list is
  // built from their origins.
  ServiceSites sites{without_trailing_slash(site_ru), without_trailing_slash(site_intl), {}, {}, {}};
  // The two build sites are https only: an http build setting names no origin a request may reach.
  for (const std::string_view site : {site_ru, site_intl}) {
    const auto origin = origin_of(site);
    if (origin && origin->scheme == "https" &&
        std::ranges::find(sites.allowed, *origin) == sites.allowed.end()) {
      sites.allowed.push_back(*origin);
    }
  }
  if (!test_service.empty()) {
    if (auto origin = test_origin_of(test_service, sites.test_setting_refused)) {
      sites.test_origin = origin;
      // The test origin is added alongside the build's https origins, which stay allowed.
      sites.allowed.push_back(*origin);
      sites.ru = origin->text() + "/ru";
      sites.intl = origin->text() + "/intl";
    }
  }
  return sites;
}

const ServiceSites& service_sites() {
  // A function-local static is initialised once, thread-safely; a later change to the environment
  // variable has no effect.
  static const ServiceSites sites = [] {
    const char* test = std::getenv(kTestServiceVariable);
    return make_service_sites(VANTREL_SITE_RU, VANTREL_SITE_INTL, test != nullptr ? test : "");
  }();
  return sites;
}

Result<UriPtr> allowed_address(const ServiceSites& sites, std::string_view url) {
  return checked(sites, parse(url), url);
}

Result<UriPtr> allowed_redirect(const ServiceSites& sites, GUri* base, std::string_view location) {
  // The Location is resolved against `base` first, so a relative "/next" stays on the base's
  // origin, while an absolute one is checked as it stands.
  return checked(sites, parse(location, base), location);
}

}  // namespace vantrel::shell
