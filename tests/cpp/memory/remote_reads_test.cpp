/*
 * Tests the typed read helpers over a MemoryReader. Fixed-size reads either return every requested
 * byte or fail with an error naming the count and address. The tests also cover little-endian
 * integers, a plausibility filter on pointers, and bounded NUL-terminated UTF-8 string reads. Most
 * tests build a one-region ImageReader at kBase through image(), and the string tests wrap it in a
 * CountingReader to see how read_c_string splits its requests.
 */
#include "memory/process/remote_reads.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "memory/process/image_reader.h"
#include "support/counting_reader.h"

namespace vantrel::memory {
namespace {

using testing::CountingReader;

// The expected error texts spell out 0x20000 and addresses derived from it, so they depend on this
// value.
constexpr Address kBase = 0x20000;

// One region of `size` bytes at kBase, filled by `fill`.
ImageReader image(std::size_t size, const std::function<void(std::vector<std::uint8_t>&)>& fill = {}) {
  std::vector<std::uint8_t> bytes(size, 0);
  // Without fill the region stays all zero, so any C string read from it ends at once.
  if (fill) fill(bytes);
  return ImageReader({MemoryRegion{kBase, std::move(bytes)}}, {});
}

TEST(RemoteReads, ExactLengthOrAnErrorNamingTheRequest) {
  auto reader = image(0x1000, [](auto& b) {
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i);
  });
  // Byte i holds the low byte of i, so offsets 0xFF0 to 0xFFF give 0xF0 to 0xFF.
  auto bytes = read_bytes(reader, kBase + 0xFF0, 0x10);
  ASSERT_TRUE(bytes) << bytes.error().text;
  EXPECT_EQ(bytes.value().front(), 0xF0);
  EXPECT_EQ(bytes.value().back(), 0xFF);

  // The image ends after 0x10 of the 0x11 bytes: a partial read is a failure.
  auto partial = read_bytes(reader, kBase + 0xFF0, 0x11);
  ASSERT_FALSE(partial);
  // The count is written in decimal (0x11 as 17) and the address in hex.
  EXPECT_EQ(partial.error().text, "не прочитать 17 байт по 0x20FF0");
  // 0x1000 lies below kBase, outside the only region.
  EXPECT_EQ(read_u32(reader, 0x1000).error().text, "не прочитать 4 байт по 0x1000");
}

TEST(RemoteReads, IntegersAreLittleEndian) {
  auto reader = image(16, [](auto& b) {
    for (std::size_t i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(0x11 * (i + 1));
  });
  EXPECT_EQ(read_u8(reader, kBase).value(), 0x11u);
  // The bytes 0x11, 0x22 and so on are combined lowest address first.
  EXPECT_EQ(read_u16(reader, kBase).value(), 0x2211u);
  EXPECT_EQ(read_u32(reader, kBase).value(), 0x44332211u);
  EXPECT_EQ(read_u64(reader, kBase).value(), 0x8877665544332211u);
}

TEST(RemoteReads, PointerPlausibility) {
  struct Case {
    std::uint64_t value;
    bool plausible;
  };
  // Accepted values are zero and 0x10000 through 0x7FFFFFFFFFFE. Rejected values are the ones just
  // below and just above that range, and values with higher bits set.
  const Case cases[] = {
      {0, true},
      {0x10000, true},
      {0x7FFFFFFFFFFE, true},
      {0xFFFF, false},
      {0x7FFFFFFFFFFF, false},
      {0xFFFF800000001000, false},
      {0x0001000000000000, false},
  };
  for (const Case& c : cases) {
    auto reader = image(8, [&](auto& b) {
      // The value is stored little-endian, the same way read_pointer decodes it.
      for (std::size_t i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(c.value >> (8 * i));
    });
    auto pointer = read_pointer(reader, kBase);
    if (c.plausible) {
      ASSERT_TRUE(pointer) << std::hex << c.value;
      EXPECT_EQ(pointer.value(), c.value);
    } else {
      ASSERT_FALSE(pointer) << std::hex << c.value;
      // The error gives both the rejected value and the address it was read from.
      EXPECT_EQ(pointer.error().text, fmt::format("мусорный указатель 0x{:X} по 0x20000", c.value));
    }
  }
}

TEST(RemoteReads, CStringLimitCountsTheNul) {
  auto reader = image(0x2000, [](auto& b) {
    std::fill_n(b.begin(), 511, 'a');           // 511 bytes, NUL at 511
    std::fill_n(b.begin() + 0x1000, 512, 'b');  // 512 bytes, NUL at 512
  });
  auto fits = read_c_string(reader, kBase, 512);
  ASSERT_TRUE(fits) << fits.error().text;
  // A limit of 512 fits 511 characters plus the NUL.
  EXPECT_EQ(fits.value(), std::string(511, 'a'));
  // 512 characters need 513 bytes with the NUL, one more than the limit allows.
  EXPECT_EQ(read_c_string(reader, kBase + 0x1000, 512).error().text, "строка по 0x21000 длиннее 512");
  EXPECT_EQ(read_c_string(reader, kBase + 0x1000, 513).value(), std::string(512, 'b'));
  // A limit of 1 leaves room only for the NUL, so any character at all fails.
  EXPECT_EQ(read_c_string(reader, kBase + 0x1000, 1).error().text, "строка по 0x21000 длиннее 1");
}

TEST(RemoteReads, CStringMustBeUtf8) {
  auto reader = image(16, [](auto& b) {
    b[0] = 'o';
    b[1] = 0xFF;
  });
  // 0xFF never occurs in UTF-8, so the two-byte string is refused after it is read.
  EXPECT_EQ(read_c_string(reader, kBase, 512).error().text, "строка по 0x20000 не UTF-8");
}

TEST(RemoteReads, CStringReadsNeverCrossAPage) {
  // Starts 3 bytes before a page end, NUL 5000 bytes later.
  const Address start = kBase + 0x1000 - 3;
  auto source = image(0x4000, [](auto& b) {
    std::fill_n(b.begin() + 0x1000 - 3, 5000, 'x');
    // The image's last two bytes are not NUL, so a string starting there runs off the end.
    std::fill_n(b.end() - 2, 2, 'y');
  });
  CountingReader counted(source);
  auto text = read_c_string(counted, start, 16384);
  ASSERT_TRUE(text) << text.error().text;
  EXPECT_EQ(text.value().size(), 5000u);
  // 5000 = 3 + 4096 + 901. The reads are the rest of the first page, one full page, then a third
  // read that still asks for a whole page even though the NUL is 901 bytes in.
  ASSERT_EQ(counted.reads.size(), 3u);
  EXPECT_EQ(counted.reads[0].size, 3u);
  EXPECT_EQ(counted.reads[1].address, kBase + 0x1000);
  EXPECT_EQ(counted.reads[1].size, 4096u);
  EXPECT_EQ(counted.reads[2].size, 4096u);

  // A string running into a page that cannot be read fails with that chunk's read.
  EXPECT_EQ(read_c_string(source, kBase + 0x4000 - 2, 512).error().text, "не прочитать 510 байт по 0x24000");
  // The chunk is also bounded by what is left of the limit.
  counted.reads.clear();
  // A limit of 2 shrinks the first chunk below the 3 bytes left in the page. That chunk holds no
  // NUL and uses up the limit, so no second read is made.
  EXPECT_FALSE(read_c_string(counted, start, 2));
  ASSERT_EQ(counted.reads.size(), 1u);
  EXPECT_EQ(counted.reads[0].size, 2u);
}

}  // namespace
}  // namespace vantrel::memory
