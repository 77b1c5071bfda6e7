#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::utf8 {

// U+FFFD in UTF-8: what stands for bytes that are not UTF-8.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// One sequence of a byte text. A well-formed one (shortest form, no surrogate, at most U+10FFFF) gives its
// code point and length. A malformed one gives U+FFFD and the length of its longest valid beginning (at
// least 1 byte): the bytes one replacement character stands for.
struct Sequence {
  char32_t code_point = 0;
  std::size_t length = 0;
  bool valid = false;
};

// The sequence that starts at bytes[at]; `at` must be inside `bytes`.
Sequence decode(std::string_view bytes, std::size_t at);

bool is_valid(std::string_view bytes);

// How lossy text replaces a malformed sequence: one U+FFFD for its longest valid beginning, or one for
// each of its bytes.
enum class Replace { per_sequence, per_byte };

// The bytes as UTF-8 text, each malformed part replaced by U+FFFD.
std::string lossy(std::string_view bytes, Replace rule = Replace::per_sequence);

// Appends the UTF-8 form of a code point (a surrogate or one above U+10FFFF appends U+FFFD).
void append(std::string& out, char32_t code_point);

}  // namespace vantrel::utf8
