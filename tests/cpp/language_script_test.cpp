/*
 * Checks language_script against a table of stored entries. A missing entry gives no script and a
 * JSON string becomes the assignment. Other JSON or unparsable text gives an error, and a read
 * error passes through unchanged.
 */
#include "app/language_script.h"

#include <gtest/gtest.h>

namespace vantrel::app {
namespace {

using Entry = Result<std::optional<std::string>>;

TEST(LanguageScript, FromTheStoredEntry) {
  struct Case {
    Entry entry;
    std::optional<std::string> script;
    // Errors are matched by prefix, since the JSON parser's message runs on past the part given.
    std::string error_start;  // empty: no error
  };
  const Case cases[] = {
      {std::optional<std::string>{}, std::nullopt, ""},
      {std::optional<std::string>{"\"ja\""}, "window.__VANTREL_LANG__ = \"ja\";", ""},
      {std::optional<std::string>{" \"e\\u0073\"\n"}, "window.__VANTREL_LANG__ = \"es\";", ""},
      {std::optional<std::string>{"\"</script>\\\"\""}, "window.__VANTREL_LANG__ = \"</script>\\\"\";", ""},
      {std::optional<std::string>{"42"}, std::nullopt, "vantrel.lang: ожидалась строка, а там 42"},
      {std::optional<std::string>{"{\"lang\":\"ru\"}"}, std::nullopt,
       "vantrel.lang: ожидалась строка, а там {\"lang\":\"ru\"}"},
      {std::optional<std::string>{"ru"}, std::nullopt, "vantrel.lang: [json.exception.parse_error"},
      {Error{"Не прочитать x: y"}, std::nullopt, "Не прочитать x: y"},
  };
  for (const auto& c : cases) {
    auto script = language_script(c.entry);
    if (c.error_start.empty()) {
      ASSERT_TRUE(script.ok()) << script.error().text;
      EXPECT_EQ(script.value(), c.script);
    } else {
      ASSERT_FALSE(script.ok());
      EXPECT_TRUE(script.error().text.starts_with(c.error_start)) << script.error().text;
    }
  }
}

}  // namespace
}  // namespace vantrel::app
