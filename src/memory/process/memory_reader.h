#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/process_memory.h"
#include "util/result.h"

namespace vantrel::memory {

// An address in the game's address space; never dereferenced here.
using Address = std::uint64_t;
using platform::ModuleInfo;

// Where the reads of the memory reader come from: the game process, or an image held in memory.
class MemoryReader {
 public:
  virtual ~MemoryReader() = default;

  // Copies the bytes at `address` into `out`; returns how many leading bytes arrived.
  virtual std::size_t read(Address address, std::span<std::uint8_t> out) = 0;

  // The loaded modules, the executable first.
  virtual Result<std::vector<ModuleInfo>> list_modules() = 0;

 protected:
  MemoryReader() = default;
  MemoryReader(const MemoryReader&) = default;
  MemoryReader(MemoryReader&&) = default;
  MemoryReader& operator=(const MemoryReader&) = default;
  MemoryReader& operator=(MemoryReader&&) = default;
};

}  // namespace vantrel::memory
