#pragma once

#include <optional>
#include <string_view>

#include "platform/registry.h"

namespace vantrel::platform::linux_impl {

// Finds a value in the text of a Wine registry file (system.reg): `key` is relative to the file's root
// and backslash-separated; key and value names ignore ASCII case. nullopt when the key or value is not
// there or its line cannot be read.
std::optional<RegistryValue> find_registry_value(std::string_view file_text, std::string_view key,
                                                 std::string_view value_name);

}  // namespace vantrel::platform::linux_impl
