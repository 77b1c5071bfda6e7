/*
 * Locates a named function in a 64-bit PE module mapped in another process, reading every header
 * field through a MemoryReader. nt_headers_of checks the MZ signature, the PE signature and the
 * PE32+ magic and returns the NT headers address; find_export takes that address with the same
 * base. It follows the export directory to its name, ordinal and function tables, all stored as
 * offsets relative to base, and scans the names in order.
 */
#include "memory/process/pe_exports.h"

#include <fmt/format.h>

#include "memory/process/remote_reads.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {
constexpr std::uint16_t kMzSignature = 0x5A4D;
constexpr std::uint32_t kPeSignature = 0x00004550;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr Address kLfanew = 60;
constexpr Address kOptionalMagic = 24;
constexpr Address kExportDirectoryRva = 136;
constexpr Address kNumberOfNames = 24;
constexpr Address kAddressOfFunctions = 28;
constexpr Address kAddressOfNames = 32;
constexpr Address kAddressOfNameOrdinals = 36;
// Caps the count read from the target before it sizes two table reads, so a corrupt header cannot
// ask for gigabytes.
constexpr std::uint32_t kMaxExportNames = 100000;
constexpr std::size_t kExportNameLimit = 256;
}  // namespace

Result<Address> nt_headers_of(MemoryReader& reader, Address base) {
  VANTREL_TRY(mz, read_u16(reader, base));
  if (mz != kMzSignature) return Error{fmt::format("нет сигнатуры MZ по {}", hex(base))};
  VANTREL_TRY(lfanew, read_u32(reader, base + kLfanew));
  // e_lfanew is an offset from the module base, not an absolute address.
  const Address nt = base + lfanew;
  VANTREL_TRY(signature, read_u32(reader, nt));
  if (signature != kPeSignature) return Error{fmt::format("нет сигнатуры PE по {}", hex(nt))};
  VANTREL_TRY(magic, read_u16(reader, nt + kOptionalMagic));
  if (magic != kPe32PlusMagic) return Error{"модуль не 64-битный"};
  return nt;
}

Result<Address> find_export(MemoryReader& reader, Address base, Address nt_headers, std::string_view name) {
  VANTREL_TRY(directory_rva, read_u32(reader, nt_headers + kExportDirectoryRva));
  if (directory_rva == 0) return Error{"у модуля нет таблицы экспорта"};
  const Address directory = base + directory_rva;

  VANTREL_TRY(count, read_u32(reader, directory + kNumberOfNames));
  if (count > kMaxExportNames) return Error{fmt::format("неправдоподобное число экспортов: {}", count)};
  VANTREL_TRY(functions_rva, read_u32(reader, directory + kAddressOfFunctions));
  VANTREL_TRY(names_rva, read_u32(reader, directory + kAddressOfNames));
  // Each name entry is a 4-byte offset of a NUL-terminated name; both tables are fetched in one
  // read each instead of per entry.
  VANTREL_TRY(names, read_bytes(reader, base + names_rva, std::size_t{count} * 4));
  VANTREL_TRY(ordinals_rva, read_u32(reader, directory + kAddressOfNameOrdinals));
  VANTREL_TRY(ordinals, read_bytes(reader, base + ordinals_rva, std::size_t{count} * 2));

  for (std::size_t i = 0; i < count; ++i) {
    if (names.size() < (i + 1) * 4)
      return Error{fmt::format("таблица имён экспорта короче {} записей", count)};
    // Only the name is read per entry; a name longer than 256 bytes or not valid UTF-8 ends the
    // whole search with that error.
    VANTREL_TRY(export_name, read_c_string(reader, base + load_u32(names, i * 4), kExportNameLimit));
    if (export_name != name) continue;
    if (ordinals.size() < (i + 1) * 2)
      return Error{fmt::format("таблица ординалов экспорта короче {} записей", count)};
    // The ordinal at the same index picks the function entry: for ordinal 7 the 4-byte offset is
    // read at base + functions_rva + 28.
    VANTREL_TRY(function_rva,
                read_u32(reader, base + functions_rva + Address{load_u16(ordinals, i * 2)} * 4));
    return base + function_rva;
  }
  return Error{fmt::format("экспорт {} не найден", name)};
}

}  // namespace vantrel::memory
