#include "memory/process/page_cache.h"

#include <gtest/gtest.h>

#include "support/counting_reader.h"

namespace vantrel::memory {
namespace {

using testing::CountingReader;

// Bytes exist only in [begin, end), down to the byte (unlike real memory); each is a function of its address.
class ByteRangeReader final : public MemoryReader {
 public:
  ByteRangeReader(Address begin, Address end) : begin_(begin), end_(end) {}
  static std::uint8_t byte_at(Address address) {
    return static_cast<std::uint8_t>(address * 131 + (address >> 12));
  }

  std::size_t read(Address address, std::span<std::uint8_t> out) override {
    std::size_t done = 0;
    while (done < out.size() && address + done >= begin_ && address + done < end_) {
      out[done] = byte_at(address + done);
      ++done;
    }
    return done;
  }
  Result<std::vector<ModuleInfo>> list_modules() override { return std::vector<ModuleInfo>{}; }

 private:
  Address begin_;
  Address end_;
};

TEST(PageCache, AnswersExactlyAsItsSourceDoes) {
  const Address begin = 0x100000 + 0x123;  // neither end on a page boundary
  const Address end = 0x100000 + 20 * 4096 + 0x456;
  ByteRangeReader source(begin, end);
  PageCache cache(source);
  const std::size_t sizes[] = {1, 8, 511, 4096, 5000, 16 * 4096, 16 * 4096 + 1};
  for (Address address = 0x100000 - 0x2000; address < end + 0x2000; address += 0x1F3) {
    for (const std::size_t size : sizes) {
      std::vector<std::uint8_t> direct(size, 0xEE);
      std::vector<std::uint8_t> cached(size, 0xEE);
      const std::size_t direct_got = source.read(address, direct);
      const std::size_t cached_got = cache.read(address, cached);
      // Only whole success counts for the readers; a failed read may have filled any prefix.
      ASSERT_EQ(cached_got == size, direct_got == size) << std::hex << address << " " << size;
      if (direct_got == size) {
        ASSERT_EQ(cached, direct) << std::hex << address << " " << size;
      }
    }
  }
}

TEST(PageCache, FetchesPagesOnceAndSeveralAtATime) {
  ByteRangeReader bytes(0x100000, 0x200000);
  CountingReader source(bytes);
  PageCache cache(source);
  std::uint64_t value = 0;
  auto out = std::span(reinterpret_cast<std::uint8_t*>(&value), sizeof value);
  for (Address address = 0x100000; address < 0x100000 + 16 * 4096; address += 8)
    ASSERT_EQ(cache.read(address, out), 8u);
  EXPECT_EQ(source.reads.size(), 1u);
  EXPECT_EQ(source.reads[0].size, 16 * 4096u);

  // A page before held ones is fetched alone; a large read goes straight to the source.
  ASSERT_EQ(cache.read(0x100000 - 4096, out), 0u);
  source.reads.clear();
  std::vector<std::uint8_t> large(17 * 4096);
  EXPECT_EQ(cache.read(0x100000, large), large.size());
  ASSERT_EQ(source.reads.size(), 1u);
  EXPECT_EQ(source.reads[0].size, large.size());
}

TEST(PageCache, StartsOverWhenFull) {
  ByteRangeReader source(0, ~Address{0});
  PageCache cache(source);
  for (Address page = 0; page < PageCache::kMaxPages + 2 * PageCache::kReadAheadPages;
       page += PageCache::kReadAheadPages) {
    std::uint8_t first = 0;
    ASSERT_EQ(cache.read(page * 4096 + 5, std::span(&first, 1)), 1u);
    ASSERT_EQ(first, ByteRangeReader::byte_at(page * 4096 + 5));
  }
  std::uint8_t again = 0;
  ASSERT_EQ(cache.read(7, std::span(&again, 1)), 1u);
  EXPECT_EQ(again, ByteRangeReader::byte_at(7));
}

}  // namespace
}  // namespace vantrel::memory
