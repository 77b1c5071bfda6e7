#pragma once

#include <vector>

#include "memory/process/memory_reader.h"

namespace vantrel::memory {

// A stretch of an address space held in memory.
struct MemoryRegion {
  Address base = 0;
  std::vector<std::uint8_t> bytes;
};

// Reads from an address space held in memory: regions (which must not overlap) and a module list. A read
// runs on through regions that touch and stops where the image has no byte.
class ImageReader final : public MemoryReader {
 public:
  ImageReader(std::vector<MemoryRegion> regions, std::vector<ModuleInfo> modules);

  std::size_t read(Address address, std::span<std::uint8_t> out) override;
  Result<std::vector<ModuleInfo>> list_modules() override { return modules_; }

 private:
  std::vector<MemoryRegion> regions_;  // by base
  std::vector<ModuleInfo> modules_;
};

}  // namespace vantrel::memory
