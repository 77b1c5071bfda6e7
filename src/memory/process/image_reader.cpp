/*
 * Serves reads from an address space saved in memory. The constructor widens every region to whole
 * pages and sorts the regions by base, so that read can binary-search for the region holding each
 * address and copy on into the next region while regions touch.
 */
#include "memory/process/image_reader.h"

#include <algorithm>
#include <cstring>

namespace vantrel::memory {

ImageReader::ImageReader(std::vector<MemoryRegion> regions, std::vector<ModuleInfo> modules)
    : regions_(std::move(regions)), modules_(std::move(modules)) {
  constexpr Address kPage = 4096;
  for (MemoryRegion& region : regions_) {
    // Example: base 0x1234 with 0x10 bytes gets 0x234 zero bytes in front, base 0x1000, then grows
    // to 0x1000 bytes.
    const Address lead = region.base % kPage;
    region.bytes.insert(region.bytes.begin(), lead, 0);
    region.base -= lead;
    region.bytes.resize((region.bytes.size() + kPage - 1) / kPage * kPage, 0);
  }
  std::ranges::sort(regions_, {}, &MemoryRegion::base);
}

std::size_t ImageReader::read(Address address, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const Address at = address + done;
    // The address wrapped past the top of the address space.
    if (at < address) break;  // past the end of the address space
    // upper_bound finds the first region with base above `at`; the one before it is the last that
    // starts at or below `at`.
    auto next = std::ranges::upper_bound(regions_, at, {}, &MemoryRegion::base);
    if (next == regions_.begin()) break;
    const MemoryRegion& region = *std::prev(next);
    const Address offset = at - region.base;
    // `at` is past the end of that region, in a gap, so the bytes copied so far are returned.
    if (offset >= region.bytes.size()) break;
    const std::size_t n = std::min<std::size_t>(region.bytes.size() - offset, out.size() - done);
    std::memcpy(out.data() + done, region.bytes.data() + offset, n);
    done += n;
  }
  return done;
}

}  // namespace vantrel::memory
