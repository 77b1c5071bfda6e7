#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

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
    const std::uint8_t* bytes = nullptr;
    std::size_t readable = 0;  // leading bytes that the source delivered
  };
  Page page(std::uint64_t number);

  MemoryReader* source_;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;  // the pages of one fetch, side by side
  std::unordered_map<std::uint64_t, Page> pages_;
  std::uint64_t last_number_ = 0;
  Page last_page_;  // the page asked for last: most reads land on it
};

}  // namespace vantrel::memory
