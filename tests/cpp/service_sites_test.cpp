/*
 * Checks which request addresses the shell lets out. make_service_sites builds the allowed sites
 * from the ru and intl build values plus an optional test origin. allowed_address accepts or
 * refuses a full URL, and allowed_redirect judges a redirect location against the address it came
 * from. Refusals are compared as whole texts built by refused and unreadable, so a change to
 * either message must change these helpers with it.
 */
#include "shell/service_sites.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel::shell {
namespace {

using namespace std::string_literals;

constexpr const char* kRu = "https://vantrel.ru";
constexpr const char* kIntl = "https://vantrel.app";

// The text for an address that parses but lies outside the allowed sites. The URL is appended
// unchanged.
std::string refused(const std::string& url) {
  return "Адрес вне сайтов сервиса, запрос не отправлен: " + url;
}

// The text for an address that cannot be read as an absolute URL, such as a bare path, a
// scheme-relative address or one with an embedded NUL.
std::string unreadable(const std::string& url) {
  return "Неверный адрес запроса: " + url;
}

// "" when the address may be sent, else the error text.
std::string verdict(const ServiceSites& sites, const std::string& url) {
  auto uri = allowed_address(sites, url);
  return uri ? "" : uri.error().text;
}

TEST(ServiceSites, OnlyTheTwoHttpsSitesAreReachable) {
  const ServiceSites sites = make_service_sites(kRu, kIntl, "");
  // These pass: the host is matched without regard to case, an explicit 443 counts as the https
  // default, and a query or a bare origin with no path is fine.
  for (const std::string url :
       {"https://vantrel.ru/api/app/me", "https://VANTREL.RU/api/app/me?x=1", "https://vantrel.ru:443/api",
        "https://vantrel.app/api/app/cards?lang=ja", "https://vantrel.app"}) {
    EXPECT_EQ(verdict(sites, url), "") << url;
  }
  for (const std::string url : {
           "http://vantrel.ru/api/app/me",             // no downgrade to http
           "https://vantrel.ru:8443/api",              // another port
           "https://vantrel.ru.example.org/api",       // a name that only begins like the site
           "https://user@vantrel.ru/api",              // a user name in front of the site
           "https://vantrel.ru@example.org/api",       // the site as a user name of another host
           "https://example.org/https://vantrel.ru",   // the site in the path
           "https://127.0.0.1:8765/ru/api/app/me",     // loopback without the test setting
           "file:///etc/passwd", "ftp://vantrel.ru/",  // other schemes
       }) {
    EXPECT_EQ(verdict(sites, url), refused(url)) << url;
  }
  // The s literals keep the embedded NUL, which a plain const char* would cut off there. That
  // address is unreadable rather than refused, as are the bare path and the scheme-relative one.
  for (const std::string& url : {"/api/app/me"s, "//vantrel.ru/api"s, "https://vantrel.ru\0.example.org/"s}) {
    EXPECT_EQ(verdict(sites, url), unreadable(url));
  }
}

TEST(ServiceSites, ABuildSiteWithoutHttpsOpensNothing) {
  // The ru site keeps its http form without the trailing slash, yet its addresses are refused,
  // while the https intl site still works.
  const ServiceSites sites = make_service_sites("http://vantrel.ru/", kIntl, "");
  EXPECT_EQ(sites.ru, "http://vantrel.ru");
  EXPECT_EQ(verdict(sites, "http://vantrel.ru/api"), refused("http://vantrel.ru/api"));
  EXPECT_EQ(verdict(sites, "https://vantrel.app/api"), "");
}

TEST(ServiceSites, RedirectsStayInsideTheSites) {
  const ServiceSites sites = make_service_sites(kRu, kIntl, "");
  auto base = allowed_address(sites, "https://vantrel.ru/api/app/pack?mmr=100");
  ASSERT_TRUE(base);
  const auto follow = [&](const std::string& location) {
    // Relative locations resolve against base. A redirect may cross from the ru site to the intl
    // site, but not to http or to another host.
    auto next = allowed_redirect(sites, base.value().get(), location);
    return next ? "" : next.error().text;
  };
  EXPECT_EQ(follow("/api/app/pack?mmr=100&v=2"), "");
  EXPECT_EQ(follow("https://vantrel.app/api/app/pack"), "");
  for (const std::string location :
       {"//example.org/x", "http://vantrel.ru/api/app/pack", "https://example.org/api/app/pack"}) {
    EXPECT_EQ(follow(location), refused(location)) << location;
  }
}

TEST(ServiceSites, TheTestSettingAddsOneLoopbackHttpOrigin) {
  // With a loopback test origin, both sites become paths under it (/ru and /intl). Only that exact
  // host and port are accepted, so another port or the name localhost is refused.
  const ServiceSites sites = make_service_sites(kRu, kIntl, "http://127.0.0.1:8765");
  ASSERT_TRUE(sites.test_origin);
  EXPECT_EQ(sites.test_setting_refused, "");
  EXPECT_EQ(sites.ru, "http://127.0.0.1:8765/ru");
  EXPECT_EQ(sites.intl, "http://127.0.0.1:8765/intl");
  EXPECT_EQ(verdict(sites, "http://127.0.0.1:8765/intl/api/app/flags"), "");
  EXPECT_EQ(verdict(sites, "http://127.0.0.1:8766/ru/api"), refused("http://127.0.0.1:8766/ru/api"));
  EXPECT_EQ(verdict(sites, "http://localhost:8765/ru/api"), refused("http://localhost:8765/ru/api"));

  const ServiceSites ipv6 = make_service_sites(kRu, kIntl, "http://[::1]:9000/");
  ASSERT_TRUE(ipv6.test_origin);
  EXPECT_EQ(ipv6.ru, "http://[::1]:9000/ru");
  EXPECT_EQ(verdict(ipv6, "http://[::1]:9000/ru/api/app/me"), "");
}

TEST(ServiceSites, ATestSettingThatIsNotALoopbackOriginIsRefused) {
  // Each setting breaks one rule: it has a non-loopback host, a host name even if it is localhost,
  // https, a path, a query, a user name, or no scheme at all.
  for (const char* setting : {"http://example.org:8765", "http://localhost:8765", "https://127.0.0.1:8765",
                              "http://127.0.0.1:8765/ru", "http://127.0.0.1:8765/?a=1",
                              "http://me@127.0.0.1:8765", "127.0.0.1:8765"}) {
    const ServiceSites sites = make_service_sites(kRu, kIntl, setting);
    EXPECT_FALSE(sites.test_origin) << setting;
    // The refusal text starts with the variable name, "=", the setting and ": ". The sites fall
    // back to the build values, with exactly two allowed entries.
    EXPECT_TRUE(
        sites.test_setting_refused.starts_with(std::string(kTestServiceVariable) + "=" + setting + ": "))
        << sites.test_setting_refused;
    EXPECT_EQ(sites.ru, kRu);
    EXPECT_EQ(sites.allowed.size(), 2u) << setting;
  }
}

}  // namespace
}  // namespace vantrel::shell
