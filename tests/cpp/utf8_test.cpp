/*
 * Tests the UTF-8 helpers from one table of byte strings, checking decode at offset 0, is_valid,
 * lossy repair in both replacement modes, and append. A case counts as valid when its per-sequence
 * repair equals its input. So a valid case must come back unchanged, and an invalid one must get
 * replacement characters exactly where the table puts them.
 */
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "util/text.h"

namespace vantrel::utf8 {
namespace {

// "?" in the expectations below stands for U+FFFD.
std::string with_replacements(std::string_view shown) {
  std::string out;
  // Turns each '?' into kReplacement so the expected strings stay readable.
  for (const char c : shown) c == '?' ? out.append(kReplacement) : out.append(1, c);
  return out;
}

TEST(Utf8, OneTableOfSequences) {
  struct Case {
    const char* what;
    std::string bytes;
    char32_t first;            // the code point decode() gives at 0
    std::size_t first_length;  // the bytes it takes
    std::string per_sequence;  // lossy(), one U+FFFD per malformed sequence
    std::string per_byte;      // lossy(), one U+FFFD per malformed byte
  };
  // A malformed lead, an overlong form, a surrogate or a value above U+10FFFF is taken one byte at
  // a time. A sequence that starts well but is cut is taken whole by decode, and repaired once in
  // per-sequence mode and once per byte in per_byte mode.
  const Case cases[] = {
      {"ascii", "plain", U'p', 1, "plain", "plain"},
      {"two bytes", "\xD0\xBF\xD1\x80\xD0\xB8", U'\u043F', 2, "\xD0\xBF\xD1\x80\xD0\xB8",
       "\xD0\xBF\xD1\x80\xD0\xB8"},
      {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3, "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"four bytes", "\xF0\x9F\x8E\xB2", U'\U0001F3B2', 4, "\xF0\x9F\x8E\xB2", "\xF0\x9F\x8E\xB2"},
      {"highest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"before the surrogates", "\xED\x9F\xBF", U'\uD7FF', 3, "\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"overlong two bytes", "\xC0\xAF", U'\uFFFD', 1, "??", "??"},
      {"overlong three bytes", "\xE0\x80\xAF", U'\uFFFD', 1, "???", "???"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", U'\uFFFD', 1, "????", "????"},
      {"surrogate", "\xED\xA0\x80", U'\uFFFD', 1, "???", "???"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", U'\uFFFD', 1, "????", "????"},
      {"lead above F4", "\xF5\x80\x80\x80", U'\uFFFD', 1, "????", "????"},
      {"FF", "\xFF", U'\uFFFD', 1, "?", "?"},
      {"cut two bytes", "\xD0", U'\uFFFD', 1, "?", "?"},
      {"cut three bytes", "a\xE2\x82", U'a', 1, "a?", "a??"},
      {"cut four bytes before a letter",
       "\xF0\x9F\x8E"
       "b",
       U'\uFFFD', 3, "?b", "???b"},
      {"stray continuation",
       "\x80"
       "a\xBF",
       U'\uFFFD', 1, "?a?", "?a?"},
      {"lead then ascii",
       "\xC3"
       "A",
       U'\uFFFD', 1, "?A", "?A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Valid exactly when per-sequence repair changes nothing.
    const bool valid = c.per_sequence == c.bytes;
    EXPECT_EQ(is_valid(c.bytes), valid);
    const Sequence first = decode(c.bytes, 0);
    EXPECT_EQ(first.code_point, c.first);
    EXPECT_EQ(first.length, c.first_length);
    EXPECT_EQ(lossy(c.bytes), valid ? c.bytes : with_replacements(c.per_sequence));
    EXPECT_EQ(lossy(c.bytes, Replace::per_byte), valid ? c.bytes : with_replacements(c.per_byte));
    // Whatever the input, the repaired output must be valid UTF-8.
    EXPECT_TRUE(is_valid(lossy(c.bytes))) << text::quoted(c.bytes);
  }
  // The empty string is valid and stays empty.
  EXPECT_TRUE(is_valid(""));
  EXPECT_EQ(lossy(""), "");
}

TEST(Utf8, AppendEncodesAndRefusesWhatIsNotACharacter) {
  std::string out;
  for (const char32_t c : {U'A', U'\u043F', U'\u20AC', U'\U0001F3B2'}) append(out, c);
  EXPECT_EQ(out, "A\xD0\xBF\xE2\x82\xAC\xF0\x9F\x8E\xB2");
  out.clear();
  // A surrogate and a value above U+10FFFF each append one replacement character.
  append(out, 0xD800);
  append(out, 0x110000);
  EXPECT_EQ(out, with_replacements("??"));
}

}  // namespace
}  // namespace vantrel::utf8
