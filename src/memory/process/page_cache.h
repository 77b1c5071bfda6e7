#pragma once

#include <array>
#include <deque>
#include <unordered_map>

#include "memory/process/memory_reader.h"

namespace vantrel::memory {

// Serves small reads from whole pages fetched once, several at a time. Meant to live for one command
// call, so nothing it holds is older than that call. Any read it cannot serve whole from pages it holds
// goes to the source as it was asked, so a read fails exactly when it would fail there.
class PageCache final : public MemoryReader {
 public:
  static constexpr std::size_t kPageSize = 4096;
  static constexpr std::size_t kReadAheadPages = 16;
  static constexpr std::size_t kMaxPages = 4096;  // 16 MiB, then it starts over

  explicit PageCache(MemoryReader& source) : source_(&source) {}

  std::size_t read(Address address, std::span<std::uint8_t> out) override;
  Result<std::vector<ModuleInfo>> list_modules() override { return source_->list_modules(); }

 private:
  struct Page {
    std::array<std::uint8_t, kPageSize> bytes;
    std::size_t readable = 0;  // leading bytes that the source delivered
  };

  const Page& page(std::uint64_t number);

  MemoryReader* source_;
  std::deque<Page> pages_;
  std::unordered_map<std::uint64_t, Page*> by_number_;
  std::vector<std::uint8_t> fetch_buffer_;
};

}  // namespace vantrel::memory
