/*
 * Wraps another MemoryReader and forwards every call to it. Each read is first logged in the
 * public reads vector with its address and requested size. Module listing is forwarded without
 * logging. The source reader must outlive this one.
 */
#pragma once

#include <vector>

#include "memory/process/memory_reader.h"

namespace vantrel::memory::testing {

// Passes reads through to another reader and records them.
class CountingReader final : public MemoryReader {
 public:
  struct Read {
    Address address;
    std::size_t size;
  };
  explicit CountingReader(MemoryReader& source) : source_(&source) {}

  std::size_t read(Address address, std::span<std::uint8_t> out) override {
    reads.push_back({address, out.size()});
    return source_->read(address, out);
  }
  Result<std::vector<ModuleInfo>> list_modules() override { return source_->list_modules(); }

  std::vector<Read> reads;

 private:
  MemoryReader* source_;
};

}  // namespace vantrel::memory::testing
