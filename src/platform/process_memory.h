#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/processes.h"

namespace vantrel::platform {

// One module loaded in another process.
struct ModuleInfo {
  std::string name;  // file name
  std::string path;  // full file path
  std::uint64_t base = 0;
  std::uint32_t size = 0;
};

// Read-only access to another process's memory. Never writes to, stops or injects into the process.
// Move-only; whatever stands for the open process is released by the destructor.
class ProcessMemory {
 public:
  // Opens process `pid` for reading; fails (step open_process) when it does not exist or may not be read.
  static std::variant<ProcessMemory, ProcessFailure> open(std::uint32_t pid);

  ProcessMemory(ProcessMemory&&) noexcept;
  ProcessMemory& operator=(ProcessMemory&&) noexcept;
  ~ProcessMemory();

  std::uint32_t pid() const;

  // Copies the bytes at `address` into `out`. Returns how many leading bytes arrived; a read stops at
  // the first page that cannot be read.
  std::size_t read(std::uint64_t address, std::span<std::uint8_t> out);

  // The modules of the process (file mappings grouped by file), the executable first, the rest in
  // address order. A failure is reported as step list_processes: on Windows both lists come from the
  // same snapshot call.
  std::variant<std::vector<ModuleInfo>, ProcessFailure> modules();

  // How many reading system calls this object has made (for measurements).
  std::uint64_t system_reads() const { return system_reads_; }

 private:
  struct Handle;
  explicit ProcessMemory(std::unique_ptr<Handle> handle);

  std::unique_ptr<Handle> handle_;
  std::uint64_t system_reads_ = 0;
};

}  // namespace vantrel::platform
