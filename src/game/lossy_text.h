#pragma once

#include <string>
#include <string_view>

namespace vantrel::game {

// UTF-16LE bytes as UTF-8 text: an unpaired surrogate or a lone last byte becomes U+FFFD.
std::string lossy_utf16le(std::string_view bytes);

}  // namespace vantrel::game
