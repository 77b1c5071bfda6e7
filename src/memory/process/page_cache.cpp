#include "memory/process/page_cache.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vantrel::memory {

namespace {
constexpr std::uint64_t kPageCount = std::numeric_limits<std::uint64_t>::max() / PageCache::kPageSize + 1;
}

std::size_t PageCache::read(Address address, std::span<std::uint8_t> out) {
  const bool wraps = address + out.size() < address;
  if (out.size() > kReadAheadPages * kPageSize || wraps) return source_->read(address, out);

  std::size_t done = 0;
  while (done < out.size()) {
    const Address at = address + done;
    const std::size_t offset = at % kPageSize;
    const std::size_t n = std::min(kPageSize - offset, out.size() - done);
    const Page& held = page(at / kPageSize);
    if (offset + n > held.readable) return source_->read(address, out);
    std::memcpy(out.data() + done, held.bytes.data() + offset, n);
    done += n;
  }
  return done;
}

const PageCache::Page& PageCache::page(std::uint64_t number) {
  if (auto it = by_number_.find(number); it != by_number_.end()) return *it->second;

  if (by_number_.size() + kReadAheadPages > kMaxPages) {
    by_number_.clear();
    pages_.clear();
  }
  // Fetch this page and the following ones that are not held yet, in one read.
  std::size_t count = 1;
  while (count < kReadAheadPages && number + count < kPageCount && !by_number_.contains(number + count))
    ++count;
  fetch_buffer_.resize(count * kPageSize);
  const std::size_t got = source_->read(number * kPageSize, fetch_buffer_);

  Page* first = nullptr;
  for (std::size_t i = 0; i < count && i * kPageSize <= got; ++i) {
    Page& stored = pages_.emplace_back();
    stored.readable = std::min(kPageSize, got - i * kPageSize);
    std::memcpy(stored.bytes.data(), fetch_buffer_.data() + i * kPageSize, stored.readable);
    by_number_.emplace(number + i, &stored);
    if (i == 0) first = &stored;
  }
  return *first;
}

}  // namespace vantrel::memory
