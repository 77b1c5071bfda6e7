#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantrel::platform {

// Why a question about the processes of the system could not be answered.
struct ProcessFailure {
  enum class Step {
    list_processes,  // the list of all processes
    open_process,    // access to one process
    query_image,     // the path of its executable
  };
  Step step;
  int code = 0;  // the system's error number; 0 when the system reported none
  bool access_denied = false;
  std::string description;
};

// Ids of the running processes whose executable name equals `name` without regard to ASCII case, in
// the order the system lists them.
std::variant<std::vector<std::uint32_t>, ProcessFailure> processes_named(std::string_view name);

// The full path of the executable image `image_name` (ASCII case ignored) that process `pid` runs.
std::variant<std::filesystem::path, ProcessFailure> process_image_path(std::uint32_t pid,
                                                                       std::string_view image_name);

}  // namespace vantrel::platform
