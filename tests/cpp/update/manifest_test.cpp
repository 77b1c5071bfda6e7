/*
 * Tests the update manifest helpers: version comparison, building update URLs from settings
 * templates, and parsing a release manifest from JSON. compare_versions returns a signed order, or
 * nullopt when either side is not a version. update_endpoints fills the placeholders, reorders the
 * templates by the intl flag and appends an escaped language parameter. parse_release refuses a
 * manifest that lacks a usable version or package URL.
 */
#include "update/manifest.h"

#include <gtest/gtest.h>

namespace vantrel::update {
namespace {

TEST(Versions, CompareNumbersPartByPartAndPutPreReleasesFirst) {
  struct Case {
    const char* left;
    const char* right;
    int order;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"0.2.0", "0.1.0", 1},
           {"0.10.0", "0.9.9", 1},  // numbers, not text
           {"1.0", "1.0.0", 0},
           {"1.0.0-rc1", "1.0.0", -1},
           {"v1.2.3", "1.2.3", 0},
           {"0.1.0.1", "0.1.0", 1},
       }) {
    EXPECT_EQ(compare_versions(c.left, c.right), c.order) << c.left << " vs " << c.right;
    // Each pair is checked both ways, so the sign must flip: 0.2.0 against 0.1.0 gives 1 and the
    // reverse gives -1.
    EXPECT_EQ(compare_versions(c.right, c.left), -c.order) << c.right << " vs " << c.left;
  }
  // A word that is not a version, and a version with an empty part, both leave the order
  // undefined.
  EXPECT_EQ(compare_versions("latest", "1.0"), std::nullopt);
  EXPECT_EQ(compare_versions("1..2", "1.0"), std::nullopt);
}

TEST(Endpoints, RuFirstUnlessIntlAndTheLanguageAfterQuestionMarkOrAmpersand) {
  const std::vector<std::string> templates{
      "https://ru.example/u/{{target}}/{{arch}}/{{current_version}}",
      "https://intl.example/u/{{target}}/{{arch}}/{{current_version}}?x=1"};
  EndpointQuery query{false, std::nullopt, "linux", "x86_64", "0.1.0"};
  // Without intl the templates keep their given order, and every placeholder is filled from the
  // query.
  EXPECT_EQ(update_endpoints(templates, query).value(),
            (std::vector<std::string>{"https://ru.example/u/linux/x86_64/0.1.0",
                                      "https://intl.example/u/linux/x86_64/0.1.0?x=1"}));
  query.intl = true;
  // With intl set, the intl template comes first.
  EXPECT_EQ(update_endpoints(templates, query).value().front(),
            "https://intl.example/u/linux/x86_64/0.1.0?x=1");
  query.lang = "ja";
  // The language is joined with '&' when the URL already has a query, and with '?' otherwise.
  EXPECT_EQ(update_endpoints(templates, query).value(),
            (std::vector<std::string>{"https://intl.example/u/linux/x86_64/0.1.0?x=1&lang=ja",
                                      "https://ru.example/u/linux/x86_64/0.1.0?lang=ja"}));
  query.lang = "a b&c=д";
  // A space becomes '+', while '&', '=' and each non-ASCII byte are percent-encoded, so the value
  // cannot add parameters of its own.
  EXPECT_EQ(update_endpoints(templates, query).value().back(),
            "https://ru.example/u/linux/x86_64/0.1.0?lang=a+b%26c%3D%D0%B4");
  const auto none = update_endpoints({}, query);
  ASSERT_FALSE(none);
  // An empty template list is an error, not an empty result.
  EXPECT_EQ(none.error().text, "В настройках программы не указаны адреса обновлений");
}

TEST(Release, ReadsTheServiceManifestAndRefusesOneWithoutVersionOrPackage) {
  const auto release =
      parse_release(R"({"version":"0.2.0","url":"https://x/p.tar.gz","signature":"sig","size":12,)"
                    R"("body":"Что нового","notesLang":"ru"})");
  ASSERT_TRUE(release) << release.error().text;
  EXPECT_EQ(release.value().version, "0.2.0");
  EXPECT_EQ(release.value().size, 12u);
  EXPECT_EQ(release.value().body, "Что нового");
  // Fields the struct does not name stay reachable through raw.
  EXPECT_EQ(release.value().raw["notesLang"], "ru");
  // A manifest without a date gives nullopt.
  EXPECT_EQ(release.value().date, std::nullopt);
  for (const char* bad :
       {R"({"url":"https://x/p"})", R"({"version":"new","url":"https://x/p"})", R"({"version":"0.2.0"})",
        R"({"version":"0.2.0","url":"u","size":-1})", "[]", "{"}) {
    // Refused, in order: no version, a version that is not one, no URL, a negative size, a JSON
    // array and broken JSON.
    EXPECT_FALSE(parse_release(bad)) << bad;
  }
}

}  // namespace
}  // namespace vantrel::update
