/*
 * Reads one value under HKEY_LOCAL_MACHINE as raw bytes together with its registry type. It
 * returns nullopt when the key or value is missing or any call fails. The buffer starts at 2048
 * bytes and grows until the value fits.
 */
#include "platform/registry.h"

#include "platform/windows/win32.h"

namespace vantrel::platform {

std::optional<RegistryValue> read_local_machine_value(std::string_view key, std::string_view value_name) {
  using windows_impl::widen;
  windows_impl::UniqueKey opened;
  // Any failure to open the key, not only its absence, yields nullopt.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, widen(key).c_str(), 0, KEY_READ, opened.out()) != ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring name = widen(value_name);
  RegistryValue value;
  value.data.resize(2048);
  for (;;) {
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(value.data.size());
    const LSTATUS status = RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(value.data.data()), &size);
    if (status == ERROR_MORE_DATA) {
      // The value may grow again between the two calls: ask with the size the system gave, and more.
      value.data.resize(std::max<std::size_t>(size, value.data.size() * 2));
      continue;
    }
    if (status != ERROR_SUCCESS) return std::nullopt;
    value.type = type;
    // `size` is now the byte count actually stored. The data keeps its stored encoding; strings
    // are not converted from UTF-16.
    value.data.resize(size);
    return value;
  }
}

}  // namespace vantrel::platform
