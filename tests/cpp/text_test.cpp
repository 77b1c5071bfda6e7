#include "util/text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "util/ascii.h"
#include "util/json_text.h"

namespace vantrel::text {
namespace {

TEST(JsonText, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  // A folder name from the disk that is not UTF-8 must not throw on its way to a document.
  const nlohmann::json payload = {{"path", "C:\\\xFF\xD0"}, {"name", "\xD0\xBF\xD1\x80"}};
  EXPECT_EQ(json_text(payload),
            "{\"name\":\"\xD0\xBF\xD1\x80\",\"path\":\"C:\\\\\xEF\xBF\xBD\xEF\xBF\xBD\"}");
  EXPECT_THROW((void)payload.dump(), nlohmann::json::type_error);
}

TEST(Trim, RemovesTrailingWhiteSpaceOnly) {
  EXPECT_EQ(trim_end("line\n\n"), "line");
  EXPECT_EQ(trim_end("a\nb \t\r\n"), "a\nb");
  EXPECT_EQ(trim_end("  keep leading"), "  keep leading");
  EXPECT_EQ(trim_end("nbsp\xC2\xA0"), "nbsp");
  EXPECT_EQ(trim(" \n C:\\Games\\Hearthstone\r\n"), "C:\\Games\\Hearthstone");
}

TEST(FirstChars, CountsCharactersNotBytes) {
  std::string cyrillic;
  for (int i = 0; i < 5; ++i) cyrillic += "\xD0\xB6";  // "ж"
  EXPECT_EQ(first_chars(cyrillic, 3).size(), 6u);
  EXPECT_EQ(first_chars(cyrillic, 10), cyrillic);
  EXPECT_EQ(first_chars("abc", 0), "");
}

TEST(Quoted, EscapesLikeADebugString) {
  EXPECT_EQ(quoted("a/b"), "\"a/b\"");
  EXPECT_EQ(quoted("say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\"");
  EXPECT_EQ(quoted("a\nb\tc"), "\"a\\nb\\tc\"");
  EXPECT_EQ(quoted("\x1b"), "\"\\u{1b}\"");
  EXPECT_EQ(quoted("имя"), "\"имя\"");
}

TEST(AsciiCase, OnlyAsciiLettersIgnoreCase) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  const Case cases[] = {
      {"Hearthstone.EXE", "hearthstone.exe", true},
      {"[Log]", "[log]", true},
      {"", "", true},
      {"abc", "abcd", false},
      {"@[`{", "`{@[", false},           // the bytes around the letters do not fold
      {"\xD0\x9F", "\xD0\xBF", false},   // "П" and "п": not ASCII
      {"\xC3\x84x", "\xC3\x84X", true},  // other bytes compare as they are
  };
  for (const auto& c : cases) EXPECT_EQ(ascii::equal_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace vantrel::text
