/*
 * Reads typed values and strings from a MemoryReader, failing with an error that names the address
 * whenever fewer bytes arrive than asked. The read_* functions fetch through read_into, which
 * turns any short read into failure; the load_* functions decode little-endian values from bytes
 * already fetched, as find_export does with whole tables. read_pointer adds a plausibility check
 * on top of read_u64.
 */
#include "memory/process/remote_reads.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "memory/try.h"
#include "util/utf8.h"

namespace vantrel::memory {

namespace {
constexpr std::size_t kPageSize = 4096;

// Assembles byte i into bits 8*i upward: bytes 34 12 give 0x1234. The caller must ensure offset +
// sizeof(T) lies within bytes.
template <class T>
T load_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    value |= static_cast<T>(static_cast<T>(bytes[offset + i]) << (8 * i));
  return value;
}

template <class T>
Result<T> read_le(MemoryReader& reader, Address address) {
  std::array<std::uint8_t, sizeof(T)> bytes;
  VANTREL_CHECK(read_into(reader, address, bytes));
  return load_le<T>(bytes, 0);
}
}  // namespace

std::string hex(std::uint64_t value) {
  // For example 255 becomes "0xFF" and 0 becomes "0x0".
  return fmt::format("0x{:X}", value);
}

Result<Address> checked_pointer(std::uint64_t value, Address address) {
  if (!is_plausible_pointer(value))
    return Error{fmt::format("мусорный указатель {} по {}", hex(value), hex(address))};
  return value;
}

Status read_into(MemoryReader& reader, Address address, std::span<std::uint8_t> out) {
  // A partial read counts as failure, so callers never see half-filled values.
  if (reader.read(address, out) != out.size())
    return Error{fmt::format("не прочитать {} байт по {}", out.size(), hex(address))};
  return success();
}

Result<std::vector<std::uint8_t>> read_bytes(MemoryReader& reader, Address address, std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  VANTREL_CHECK(read_into(reader, address, bytes));
  return bytes;
}

Result<std::uint8_t> read_u8(MemoryReader& reader, Address address) {
  return read_le<std::uint8_t>(reader, address);
}
Result<std::uint16_t> read_u16(MemoryReader& reader, Address address) {
  return read_le<std::uint16_t>(reader, address);
}
Result<std::uint32_t> read_u32(MemoryReader& reader, Address address) {
  return read_le<std::uint32_t>(reader, address);
}
Result<std::uint64_t> read_u64(MemoryReader& reader, Address address) {
  return read_le<std::uint64_t>(reader, address);
}

Result<Address> read_pointer(MemoryReader& reader, Address address) {
  VANTREL_TRY(value, read_u64(reader, address));
  return checked_pointer(value, address);
}

Result<std::string> read_c_string(MemoryReader& reader, Address address, std::size_t limit) {
  std::string text;
  Address at = address;
  // Each pass reads at most up to the end of the current 4096-byte page, so a string near a page
  // end succeeds even when the next page cannot be read. Starting at 0x1FFA with limit 256, the
  // first chunk is 6 bytes and later chunks are page-aligned.
  while (text.size() < limit) {
    const std::size_t taken = text.size();
    const std::size_t size = std::min(limit - taken, kPageSize - (at & (kPageSize - 1)));
    text.resize(taken + size);
    const auto chunk = std::span(reinterpret_cast<std::uint8_t*>(text.data()) + taken, size);
    VANTREL_CHECK(read_into(reader, at, chunk));
    // Bytes are read straight into the growing string; on finding the NUL it is cut to the text
    // before it, and only then checked as UTF-8.
    if (const void* nul = std::memchr(chunk.data(), 0, size)) {
      text.resize(taken + static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - chunk.data()));
      if (!utf8::is_valid(text)) return Error{fmt::format("строка по {} не UTF-8", hex(address))};
      return text;
    }
    at += size;
  }
  // Reached when limit bytes were read without a NUL.
  return Error{fmt::format("строка по {} длиннее {}", hex(address), limit)};
}

std::uint16_t load_u16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return load_le<std::uint16_t>(bytes, offset);
}
std::uint32_t load_u32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return load_le<std::uint32_t>(bytes, offset);
}
std::uint64_t load_u64(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return load_le<std::uint64_t>(bytes, offset);
}

}  // namespace vantrel::memory
