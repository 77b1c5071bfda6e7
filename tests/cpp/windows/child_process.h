#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace vantrel::testing {

// A Windows program started with pipes on its standard input and output; asked to end (its input closed)
// and waited for, or ended, by the destructor.
class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& executable, const std::wstring& arguments = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  DWORD pid() const { return process_.dwProcessId; }
  void send(const std::string& line);
  // The next line of its output, without the line break; empty at its end.
  std::string read_line();
  // Lines until one starts with `prefix`, which is returned.
  std::string read_until(const std::string& prefix);

 private:
  PROCESS_INFORMATION process_{};
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
};

// The folder of the running test executable (where the build puts the stand-in game too).
std::filesystem::path own_folder();

}  // namespace vantrel::testing
