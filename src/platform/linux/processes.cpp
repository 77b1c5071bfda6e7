#include "platform/processes.h"

#include <dirent.h>
#include <fcntl.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/ascii_names.h"
#include "platform/linux/proc_maps.h"
#include "platform/linux/unique_fd.h"
#include "util/ascii.h"

namespace vantrel::platform {

namespace {

using linux_impl::base_name;
using linux_impl::UniqueFd;

ProcessFailure failure(ProcessFailure::Step step, int code) {
  std::array<char, 256> buffer{};
  const char* description = strerror_r(code, buffer.data(), buffer.size());
  return ProcessFailure{step, code, code == EACCES || code == EPERM, description};
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The whole of a /proc file, or nullopt with errno set.
std::optional<std::string> read_proc_file(const std::string& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return std::nullopt;
  return linux_impl::read_to_end(file.get());
}

// A Wine process shows its Windows executable as its name (`comm`) and as the first word of its command
// line ("C:\...\Hearthstone.exe"). `comm` keeps only 15 bytes: it does not count when the command line
// shows a longer name that it is the beginning of.
bool runs_executable(const std::string& folder, std::string_view name) {
  const auto command_line = read_proc_file(folder + "/cmdline");
  const std::string_view first =
      command_line ? std::string_view(*command_line).substr(0, command_line->find('\0')) : std::string_view();
  const std::string_view command = base_name(first);
  if (ascii::equal_ignoring_case(command, name)) return true;
  if (command.size() > name.size() && ascii::equal_ignoring_case(command.substr(0, name.size()), name))
    return false;

  auto comm = read_proc_file(folder + "/comm");
  if (!comm) return false;
  std::string_view shown = *comm;
  if (shown.ends_with('\n')) shown.remove_suffix(1);
  return ascii::equal_ignoring_case(shown, name);
}

std::optional<std::uint32_t> parse_pid(const char* text) {
  std::uint32_t pid = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, ec] = std::from_chars(text, end, pid);
  if (ec != std::errc() || stop != end || text == end) return std::nullopt;
  return pid;
}

}  // namespace

std::variant<std::vector<std::uint32_t>, ProcessFailure> processes_named(std::string_view name) {
  const std::unique_ptr<DIR, DirCloser> proc(::opendir("/proc"));
  if (!proc) return failure(ProcessFailure::Step::list_processes, errno);
  std::vector<std::uint32_t> found;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(proc.get());
    if (entry == nullptr) {
      if (errno != 0) return failure(ProcessFailure::Step::list_processes, errno);
      break;
    }
    const auto pid = parse_pid(entry->d_name);
    if (pid && runs_executable(std::string("/proc/") + entry->d_name, name)) found.push_back(*pid);
  }
  return found;
}

std::variant<std::filesystem::path, ProcessFailure> process_image_path(std::uint32_t pid,
                                                                       std::string_view image_name) {
  // Wine maps the executable image from its file, so the file's Unix path is among the mappings.
  const auto maps = read_proc_file("/proc/" + std::to_string(pid) + "/maps");
  if (!maps) return failure(ProcessFailure::Step::open_process, errno == ENOENT ? ESRCH : errno);

  constexpr std::string_view kDeleted = " (deleted)";
  for (const auto& mapping : linux_impl::parse_file_mappings(*maps)) {
    std::string_view path = mapping.path;
    if (path.ends_with(kDeleted)) path.remove_suffix(kDeleted.size());
    if (ascii::equal_ignoring_case(base_name(path), image_name)) return std::filesystem::path(path);
  }
  return ProcessFailure{ProcessFailure::Step::query_image, 0, false,
                        "среди отображений файлов процесса нет " + std::string(image_name)};
}

}  // namespace vantrel::platform
