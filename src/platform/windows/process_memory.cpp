#include "platform/process_memory.h"

#include <windows.h>
//
#include <tlhelp32.h>

#include <algorithm>

#include "platform/windows/process_failure.h"
#include "platform/windows/win32.h"

namespace vantrel::platform {

using windows_impl::UniqueHandle;

struct ProcessMemory::Handle {
  std::uint32_t pid = 0;
  UniqueHandle process;
};

namespace {

constexpr std::uint64_t kPageSize = 4096;
// Limited query and virtual-memory read, nothing more: the reader never writes to or stops the game.
constexpr DWORD kReadAccess = PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ;

}  // namespace

ProcessMemory::ProcessMemory(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ProcessMemory::ProcessMemory(ProcessMemory&&) noexcept = default;
ProcessMemory& ProcessMemory::operator=(ProcessMemory&&) noexcept = default;
ProcessMemory::~ProcessMemory() = default;

std::variant<ProcessMemory, ProcessFailure> ProcessMemory::open(std::uint32_t pid) {
  UniqueHandle process(OpenProcess(kReadAccess, FALSE, pid));
  if (!process.valid())
    return windows_impl::process_failure(ProcessFailure::Step::open_process, GetLastError());
  return ProcessMemory(std::make_unique<Handle>(Handle{pid, std::move(process)}));
}

std::uint32_t ProcessMemory::pid() const {
  return handle_->pid;
}

std::size_t ProcessMemory::read(std::uint64_t address, std::span<std::uint8_t> out) {
  // One call for the whole range; the system fails it as a whole when any page is missing, so then the
  // range is read again page by page up to the first page that does not arrive.
  const auto read_range = [&](std::uint64_t at, std::uint8_t* into, std::size_t length) {
    SIZE_T got = 0;
    ++system_reads_;
    const BOOL ok =
        ReadProcessMemory(handle_->process.get(), reinterpret_cast<LPCVOID>(at), into, length, &got);
    return ok != 0 ? static_cast<std::size_t>(got) : 0;
  };
  if (out.empty()) return 0;
  if (read_range(address, out.data(), out.size()) == out.size()) return out.size();
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = address + done;
    const std::size_t length = std::min<std::uint64_t>(kPageSize - (at & (kPageSize - 1)), out.size() - done);
    const std::size_t got = read_range(at, out.data() + done, length);
    done += got;
    if (got < length) break;
  }
  return done;
}

std::variant<std::vector<ModuleInfo>, ProcessFailure> ProcessMemory::modules() {
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, handle_->pid));
  if (!snapshot.valid())
    return windows_impl::process_failure(ProcessFailure::Step::list_processes, GetLastError());
  std::vector<ModuleInfo> modules;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof entry;
  // The system lists the executable first. A snapshot whose first entry cannot be read is an empty list.
  for (BOOL more = Module32FirstW(snapshot.get(), &entry); more;
       more = Module32NextW(snapshot.get(), &entry)) {
    modules.push_back(ModuleInfo{windows_impl::narrow(entry.szModule), windows_impl::narrow(entry.szExePath),
                                 reinterpret_cast<std::uint64_t>(entry.modBaseAddr), entry.modBaseSize});
  }
  return modules;
}

}  // namespace vantrel::platform
