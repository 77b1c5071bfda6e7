#include "platform/process_memory.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/linux/proc_maps.h"
#include "platform/linux/unique_fd.h"

namespace vantrel::platform {

using linux_impl::UniqueFd;

// The open process: its id and its /proc folder, which keeps naming this process even if the id is
// reused after it ends.
struct ProcessMemory::Handle {
  std::uint32_t pid = 0;
  UniqueFd proc_dir;
};

namespace {

constexpr std::uint64_t kPageSize = 4096;

ProcessFailure failure(ProcessFailure::Step step, int code) {
  std::array<char, 256> buffer{};
  const char* description = strerror_r(code, buffer.data(), buffer.size());
  return ProcessFailure{step, code, code == EPERM || code == EACCES, description};
}

ProcessFailure open_failure(int code) {
  return failure(ProcessFailure::Step::open_process, code);
}
ProcessFailure snapshot_failure(int code) {
  return failure(ProcessFailure::Step::list_processes, code);
}

// The whole content of a /proc file relative to the process folder.
std::variant<std::string, ProcessFailure> read_proc_file(int proc_dir, const char* name) {
  UniqueFd file(::openat(proc_dir, name, O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return snapshot_failure(errno == ENOENT ? ESRCH : errno);
  auto content = linux_impl::read_to_end(file.get());
  if (!content) return snapshot_failure(errno);
  return std::move(*content);
}

std::uint32_t load_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// SizeOfImage of the PE image at `base` (64-bit or 32-bit: the field lies at the same place), or nullopt
// when no PE image is there.
std::optional<std::uint32_t> pe_image_size(ProcessMemory& memory, std::uint64_t base) {
  constexpr std::size_t kNtOffsetField = 60;
  constexpr std::size_t kSizeOfImage = 80;
  constexpr std::uint32_t kMaxNtOffset = 0x1000;
  std::array<std::uint8_t, 64> dos{};
  if (memory.read(base, dos) != dos.size() || dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
  const std::uint32_t nt = load_u32(dos, kNtOffsetField);
  std::array<std::uint8_t, kSizeOfImage + 4> headers{};
  if (nt > kMaxNtOffset || memory.read(base + nt, headers) != headers.size() ||
      load_u32(headers, 0) != 0x00004550 || load_u32(headers, kSizeOfImage) == 0)
    return std::nullopt;
  return load_u32(headers, kSizeOfImage);
}

std::string read_link(int proc_dir, const char* name) {
  std::array<char, PATH_MAX> buffer;
  const ssize_t length = ::readlinkat(proc_dir, name, buffer.data(), buffer.size());
  if (length <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

ProcessMemory::ProcessMemory(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ProcessMemory::ProcessMemory(ProcessMemory&&) noexcept = default;
ProcessMemory& ProcessMemory::operator=(ProcessMemory&&) noexcept = default;
ProcessMemory::~ProcessMemory() = default;

std::variant<ProcessMemory, ProcessFailure> ProcessMemory::open(std::uint32_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid);
  UniqueFd proc_dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!proc_dir.valid()) return open_failure(errno == ENOENT ? ESRCH : errno);

  // A one-byte read at address 0 tells whether we may read this process at all: the permission check
  // comes before the address is looked at, so a permitted read fails with EFAULT.
  std::uint8_t probe = 0;
  const iovec local{&probe, 1};
  const iovec remote{nullptr, 1};
  if (::process_vm_readv(static_cast<pid_t>(pid), &local, 1, &remote, 1, 0) < 0 && errno != EFAULT)
    return open_failure(errno);

  auto handle = std::make_unique<Handle>();
  handle->pid = pid;
  handle->proc_dir = std::move(proc_dir);
  return ProcessMemory(std::move(handle));
}

std::uint32_t ProcessMemory::pid() const {
  return handle_->pid;
}

std::size_t ProcessMemory::read(std::uint64_t address, std::span<std::uint8_t> out) {
  // One remote segment per page: a transfer then stops exactly at the first unreadable page.
  constexpr std::size_t kMaxSegments = IOV_MAX;
  std::array<iovec, kMaxSegments> remote;
  std::size_t done = 0;
  while (done < out.size()) {
    std::size_t segments = 0;
    std::size_t batch = 0;
    while (segments < kMaxSegments && done + batch < out.size()) {
      const std::uint64_t at = address + done + batch;
      const std::size_t length =
          std::min<std::uint64_t>(kPageSize - (at & (kPageSize - 1)), out.size() - done - batch);
      remote[segments++] = iovec{reinterpret_cast<void*>(at), length};
      batch += length;
    }
    const iovec local{out.data() + done, batch};
    ssize_t got;
    do {
      ++system_reads_;
      got = ::process_vm_readv(static_cast<pid_t>(handle_->pid), &local, 1, remote.data(), segments, 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return done;
    done += static_cast<std::size_t>(got);
    if (static_cast<std::size_t>(got) < batch) return done;
  }
  return done;
}

std::variant<std::vector<ModuleInfo>, ProcessFailure> ProcessMemory::modules() {
  auto maps = read_proc_file(handle_->proc_dir.get(), "maps");
  if (auto* error = std::get_if<ProcessFailure>(&maps)) return *error;
  auto command_line = read_proc_file(handle_->proc_dir.get(), "cmdline");
  std::string command_name;
  if (auto* text = std::get_if<std::string>(&command_line)) command_name = text->substr(0, text->find('\0'));
  auto modules = linux_impl::group_modules(linux_impl::parse_file_mappings(std::get<std::string>(maps)),
                                           command_name, read_link(handle_->proc_dir.get(), "exe"));
  // Wine maps a PE image as one view of SizeOfImage bytes, but only the pages it maps straight from the
  // file show the file's name; sections it had to copy in are anonymous. A PE module's size is its image
  // size, as the system's own module list gives it.
  for (ModuleInfo& module : modules) {
    if (const auto image_size = pe_image_size(*this, module.base)) module.size = *image_size;
  }
  return modules;
}

}  // namespace vantrel::platform
