/*
 * Adapts the platform process handle to MemoryReader. The platform calls return a variant of value
 * or ProcessFailure; open and list_modules turn the failure into an Error with the game's failure
 * text, while read forwards directly.
 */
#include "memory/process/process_reader.h"

#include <variant>

#include "game/game_process.h"

namespace vantrel::memory {

Result<ProcessReader> ProcessReader::open(std::uint32_t pid) {
  auto opened = platform::ProcessMemory::open(pid);
  if (auto* failure = std::get_if<platform::ProcessFailure>(&opened))
    return Error{game::process_failure_text(*failure)};
  return ProcessReader(std::move(std::get<platform::ProcessMemory>(opened)));
}

std::size_t ProcessReader::read(Address address, std::span<std::uint8_t> out) {
  return process_.read(address, out);
}

Result<std::vector<ModuleInfo>> ProcessReader::list_modules() {
  auto modules = process_.modules();
  if (auto* failure = std::get_if<platform::ProcessFailure>(&modules))
    return Error{game::process_failure_text(*failure)};
  return std::move(std::get<std::vector<ModuleInfo>>(modules));
}

}  // namespace vantrel::memory
