#pragma once

#include <string>
#include <string_view>

namespace vantrel::game {

// UTF-16LE bytes as UTF-8 text: an unpaired surrogate or a lone last byte becomes U+FFFD.
std::string lossy_utf16le(std::string_view bytes);

// ASCII letters compared without regard to case; every other byte as it is.
bool same_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace vantrel::game
