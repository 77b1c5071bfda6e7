#include "memory/process/process_reader.h"

#include <fmt/format.h>

#include <variant>

namespace vantrel::memory {

Error system_call_error(std::string_view call, const platform::SystemError& error) {
  if (error.access_denied)
    return Error{fmt::format(
        "нет доступа к игре ({}): Hearthstone запущен от имени администратора, а Vantrel — нет. Запустите "
        "обе программы одинаково",
        call)};
  return Error{fmt::format("{}: ошибка {} (os error {})", call, error.description, error.code)};
}

Result<ProcessReader> ProcessReader::open(std::uint32_t pid) {
  auto opened = platform::ProcessMemory::open(pid);
  if (auto* error = std::get_if<platform::SystemError>(&opened))
    return system_call_error("OpenProcess", *error);
  return ProcessReader(std::move(std::get<platform::ProcessMemory>(opened)));
}

std::size_t ProcessReader::read(Address address, std::span<std::uint8_t> out) {
  return process_.read(address, out);
}

Result<std::vector<ModuleInfo>> ProcessReader::list_modules() {
  auto modules = process_.modules();
  if (auto* error = std::get_if<platform::SystemError>(&modules))
    return system_call_error("CreateToolhelp32Snapshot", *error);
  return std::move(std::get<std::vector<ModuleInfo>>(modules));
}

}  // namespace vantrel::memory
