#pragma once

#include <cstdint>

#include "memory/process/memory_reader.h"
#include "platform/process_memory.h"

namespace vantrel::memory {

// The game process opened for reading, for one command call (or for the cover reader's lifetime).
class ProcessReader final : public MemoryReader {
 public:
  static Result<ProcessReader> open(std::uint32_t pid);

  std::uint32_t pid() const { return process_.pid(); }
  std::size_t read(Address address, std::span<std::uint8_t> out) override;
  Result<std::vector<ModuleInfo>> list_modules() override;

  // Reading system calls made so far.
  std::uint64_t remote_reads() const { return process_.system_reads(); }

 private:
  explicit ProcessReader(platform::ProcessMemory process) : process_(std::move(process)) {}
  platform::ProcessMemory process_;
};

}  // namespace vantrel::memory
