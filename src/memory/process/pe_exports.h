#pragma once

#include <string_view>

#include "memory/process/memory_reader.h"

namespace vantrel::memory {

// Offsets inside the NT headers of a 64-bit PE image.
inline constexpr Address kPeTimeDateStamp = 8;
inline constexpr Address kPeSizeOfImage = 80;

// The address of the NT headers of the module at `base`, after checking that it is a 64-bit PE image.
Result<Address> nt_headers_of(MemoryReader& reader, Address base);

// The absolute address of the function the module exports under exactly `name`.
Result<Address> find_export(MemoryReader& reader, Address base, Address nt_headers, std::string_view name);

}  // namespace vantrel::memory
