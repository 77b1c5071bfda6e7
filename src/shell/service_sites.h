#pragma once

#include <glib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace vantrel::shell {

// Where a request may go: a scheme, a host and a port. Paths and queries are free.
struct Origin {
  std::string scheme;  // lower case
  std::string host;    // lower case, IPv6 without brackets
  int port = 0;

  bool operator==(const Origin&) const = default;
  std::string text() const;  // "https://vantrel.ru", "http://127.0.0.1:8765"
};

// The service's two sites as the documents see them, and every origin the documents' requests may
// reach. Without the test setting these are the build's two https sites; with it, both sites live
// under the one loopback origin it names ("<origin>/ru" and "<origin>/intl").
struct ServiceSites {
  std::string ru;
  std::string intl;
  std::vector<Origin> allowed;
  std::optional<Origin> test_origin;
  std::string test_setting_refused;  // why a test setting that was given is not used
};

// The environment variable of the test setting: a loopback http origin such as http://127.0.0.1:8765.
inline constexpr const char* kTestServiceVariable = "VANTREL_TEST_SERVICE";

// The program's sites: the build settings plus the test setting, read once at first use.
const ServiceSites& service_sites();

// The same from given values (`test_service` is the test setting's text, or empty). A test setting that
// is not a loopback http origin is refused with the reason; the build's sites are used then.
ServiceSites make_service_sites(std::string_view site_ru, std::string_view site_intl,
                                std::string_view test_service);

// The origin of a site address ("https://vantrel.ru/x" -> https://vantrel.ru), or none when the text
// is not an absolute http(s) address.
std::optional<Origin> origin_of(std::string_view address);

// Owns a parsed address.
struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriDeleter>;

// Parses an absolute address the way the HTTP client sends it and checks that it stays inside the
// allowed origins. A refused address never reaches the network.
Result<UriPtr> allowed_address(const ServiceSites& sites, std::string_view url);
// The same for an address relative to `base` (a redirect's Location).
Result<UriPtr> allowed_redirect(const ServiceSites& sites, GUri* base, std::string_view location);

}  // namespace vantrel::shell
