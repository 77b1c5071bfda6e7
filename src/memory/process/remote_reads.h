#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "memory/process/memory_reader.h"

namespace vantrel::memory {

// "0x" and the value in upper-case hexadecimal without leading zeros.
std::string hex(std::uint64_t value);

// 0 (null) or an address a 64-bit Windows process can use.
constexpr bool is_plausible_pointer(std::uint64_t value) {
  return value == 0 || (value >= 0x10000 && value <= 0x7FFFFFFFFFFE);
}
// `value` was read at `address` as a pointer: the value itself when plausible, else the garbage error.
Result<Address> checked_pointer(std::uint64_t value, Address address);

// Exactly out.size() bytes at `address`, or "не прочитать {} байт по 0x{}".
Status read_into(MemoryReader& reader, Address address, std::span<std::uint8_t> out);
Result<std::vector<std::uint8_t>> read_bytes(MemoryReader& reader, Address address, std::size_t n);

Result<std::uint8_t> read_u8(MemoryReader& reader, Address address);
Result<std::uint16_t> read_u16(MemoryReader& reader, Address address);
Result<std::uint32_t> read_u32(MemoryReader& reader, Address address);
Result<std::uint64_t> read_u64(MemoryReader& reader, Address address);
Result<Address> read_pointer(MemoryReader& reader, Address address);

// The UTF-8 text of a NUL-terminated string whose NUL lies within the first `limit` bytes, read in
// pieces that never cross a 4096-byte page.
Result<std::string> read_c_string(MemoryReader& reader, Address address, std::size_t limit);

// Little-endian values inside bytes already read.
std::uint16_t load_u16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t load_u32(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint64_t load_u64(std::span<const std::uint8_t> bytes, std::size_t offset);

}  // namespace vantrel::memory
