#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::platform {

// One value of the system registry as it is stored: its type and its bytes (strings as UTF-16LE).
struct RegistryValue {
  std::uint32_t type = 0;
  std::string data;
};

inline constexpr std::uint32_t kRegString = 1;
inline constexpr std::uint32_t kRegExpandString = 2;
inline constexpr std::uint32_t kRegMultiString = 7;

// Reads `value_name` of the key `key` (backslash-separated, below HKEY_LOCAL_MACHINE). Key and value
// names ignore ASCII case. nullopt when the key cannot be opened or holds no such value.
std::optional<RegistryValue> read_local_machine_value(std::string_view key, std::string_view value_name);

}  // namespace vantrel::platform
