/*
 * Puts a page cache in front of another reader. Reads are served from whole pages fetched several
 * at a time and kept until the cache fills, when every page is dropped at once. The most recently
 * used page is remembered so that runs of small reads on one page skip the map lookup. Reads too
 * large to cache, reads that wrap the address space, and reads that reach unreadable bytes are
 * passed to the source as a whole.
 */
#include "memory/process/page_cache.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vantrel::memory {

namespace {
// How many pages the whole 64-bit address space holds; read-ahead stops before a page number that
// would be past the last page.
constexpr std::uint64_t kPageCount = std::numeric_limits<std::uint64_t>::max() / PageCache::kPageSize + 1;
}

std::size_t PageCache::read(Address address, std::span<std::uint8_t> out) {
  const bool wraps = address + out.size() < address;
  // Larger reads and wrapping reads bypass the cache and go straight to the source.
  if (out.size() > kReadAheadPages * kPageSize || wraps) return source_->read(address, out);

  std::size_t done = 0;
  while (done < out.size()) {
    const Address at = address + done;
    const std::size_t offset = at % kPageSize;
    const std::size_t n = std::min(kPageSize - offset, out.size() - done);
    const Page held = page(at / kPageSize);
    // The page holds fewer readable bytes than needed, so the whole read is retried on the source
    // and returns whatever arrives there.
    if (offset + n > held.readable) return source_->read(address, out);
    std::memcpy(out.data() + done, held.bytes + offset, n);
    done += n;
  }
  return done;
}

PageCache::Page PageCache::page(std::uint64_t number) {
  if (last_page_.bytes != nullptr && last_number_ == number) return last_page_;
  last_number_ = number;
  if (auto it = pages_.find(number); it != pages_.end()) return last_page_ = it->second;

  // Pages point into blocks, so both are cleared together.
  if (pages_.size() + kReadAheadPages > kMaxPages) {
    pages_.clear();
    blocks_.clear();
  }
  // Fetch this page and the following ones that are not held yet, in one read.
  std::size_t count = 1;
  while (count < kReadAheadPages && number + count < kPageCount && !pages_.contains(number + count)) ++count;
  std::uint8_t* block =
      blocks_.emplace_back(std::make_unique_for_overwrite<std::uint8_t[]>(count * kPageSize)).get();
  const std::size_t got = source_->read(number * kPageSize, std::span(block, count * kPageSize));

  // The test always passes for i = 0, so pages_.at(number) finds the page even when nothing
  // arrived; it then has 0 readable bytes. Example: count 4 with 1.5 pages arriving records page 0
  // whole and page 1 half.
  for (std::size_t i = 0; i < count && i * kPageSize <= got; ++i)
    pages_.emplace(number + i, Page{block + i * kPageSize, std::min(kPageSize, got - i * kPageSize)});
  return last_page_ = pages_.at(number);
}

}  // namespace vantrel::memory
