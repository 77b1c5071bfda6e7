#pragma once

#include <vector>

#include "memory/process/memory_reader.h"

namespace vantrel::memory {

// A stretch of an address space held in memory.
struct MemoryRegion {
  Address base = 0;
  std::vector<std::uint8_t> bytes;
};

// Reads from an address space held in memory: regions and a module list. Like process memory, the image is
// made of whole 4096-byte pages: each region is widened to the pages it touches (zero bytes added), and
// regions must not share a page. A read runs on through regions that touch and stops at the first page
// the image does not have.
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
