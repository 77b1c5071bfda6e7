// Gives the stand-in's Mono module the header values of a Mono build the reader knows: its time stamp,
// and its image size, reached by growing the last section's virtual size (zero-filled memory, as
// uninitialised data is). "--unknown" stamps an image one page larger: a build the reader does not know.
//
//   vantrel_wine_mono_stamp <in.dll> <out.dll> [--unknown]
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "memory/mono/layout.h"
#include "memory/process/pe_exports.h"

namespace {

using vantrel::memory::kPeSizeOfImage;
using vantrel::memory::kPeTimeDateStamp;

// Offset 60 of the DOS header holds the file offset of the NT headers; every other offset below is
// counted from that point.
constexpr std::size_t kNtOffsetField = 60;
// The NT headers open with a 4-byte signature and a 20-byte file header, so the optional header
// starts at 24, and its checksum field, 64 bytes in, sits at 88.
constexpr std::size_t kCheckSum = 88;
constexpr std::size_t kSectionCount = 6;
constexpr std::size_t kOptionalHeaderSize = 20;
constexpr std::size_t kOptionalHeader = 24;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSectionVirtualSize = 8;
constexpr std::size_t kSectionVirtualAddress = 12;

std::uint32_t get(const std::vector<char>& bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, size);
  return value;
}

// Writes a 4-byte field. `get` instead copies only `size` bytes into a zeroed value, so it can
// also read the 2-byte fields.
void put(std::vector<char>& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

int fail(const std::string& text) {
  std::fprintf(stderr, "vantrel_wine_mono_stamp: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return fail("usage: vantrel_wine_mono_stamp <in.dll> <out.dll> [--unknown]");
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 0x400) return fail("not a PE image: " + std::string(argv[1]));

  const auto& build = vantrel::memory::known_mono_builds()[0];
  // Any fourth argument, not only "--unknown", adds one page. For example, a build size of 0x50000
  // becomes 0x51000.
  const std::uint32_t wanted_size = build.size_of_image + (argc > 3 ? 0x1000u : 0u);
  const std::size_t nt = get(bytes, kNtOffsetField, 4);
  // The section table follows the optional header, whose length is read from the file header.
  const std::size_t sections = nt + kOptionalHeader + get(bytes, nt + kOptionalHeaderSize, 2);
  const std::size_t count = get(bytes, nt + kSectionCount, 2);
  if (nt + kCheckSum + 4 > bytes.size() || sections + count * kSectionHeaderSize > bytes.size() || count == 0)
    return fail("the PE headers do not fit the file");

  // Takes the section with the highest virtual address rather than the last entry in the table,
  // because that section's end sets the image size.
  std::size_t last = sections;
  for (std::size_t i = 1; i < count; ++i) {
    const std::size_t header = sections + i * kSectionHeaderSize;
    if (get(bytes, header + kSectionVirtualAddress, 4) > get(bytes, last + kSectionVirtualAddress, 4))
      last = header;
  }
  const std::uint32_t last_start = get(bytes, last + kSectionVirtualAddress, 4);
  // A last section starting at or past the wanted size would make the subtraction below wrap.
  if (get(bytes, nt + kPeSizeOfImage, 4) > wanted_size || last_start >= wanted_size)
    return fail("the module is already larger than the build's image");

  put(bytes, nt + kPeTimeDateStamp, build.time_date_stamp);
  put(bytes, nt + kPeSizeOfImage, wanted_size);
  // The edited header no longer matches the stored checksum, so it is cleared.
  put(bytes, nt + kCheckSum, 0);
  // For example, with a start of 0x4A000 and a wanted size of 0x50000 this gives 0x6000. The raw
  // data stays as it is, so the added space is zero-filled when mapped.
  put(bytes, last + kSectionVirtualSize, wanted_size - last_start);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : fail(std::string("cannot write ") + argv[2]);
}
