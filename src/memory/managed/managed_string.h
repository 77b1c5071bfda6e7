#pragma once

#include <optional>
#include <string>

#include "memory/mono/mono_view.h"

namespace vantrel::memory {

// The longest managed string we read, in UTF-16 code units.
inline constexpr std::uint32_t kMaxStringLength = 4096;

// The UTF-8 text of the managed string object `string`; nullopt for a null reference.
Result<std::optional<std::string>> read_managed_string(MonoView& view, Address string);

}  // namespace vantrel::memory
