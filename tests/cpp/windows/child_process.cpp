/*
 * Runs a Windows program with anonymous pipes on its standard input and output, so tests can talk
 * to it line by line. The constructor hands the child its pipe ends and keeps the other ends,
 * marked non-inheritable. send writes a line to it, and read_line and read_until read its output.
 * The destructor closes its input, waits up to ten seconds, ends it if it is still running, and
 * closes the remaining handles.
 */
#include "child_process.h"

#include <stdexcept>

namespace vantrel::testing {

ChildProcess::ChildProcess(const std::filesystem::path& executable, const std::wstring& arguments) {
  // The pipes are created inheritable so the child can take its ends; the parent's ends are made
  // non-inheritable just below.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE child_input = nullptr;
  HANDLE child_output = nullptr;
  if (CreatePipe(&child_input, &input_, &inherit, 0) == 0 ||
      CreatePipe(&output_, &child_output, &inherit, 0) == 0)
    throw std::runtime_error("CreatePipe failed");
  // Without this the child would also hold the write end of its own input, and would not see that
  // input close.
  SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_input;
  startup.hStdOutput = child_output;
  // The child's standard error goes to the test's own error output.
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // The executable path is quoted so that spaces in it stay within the first argument.
  std::wstring command_line = L"\"" + executable.wstring() + L"\" " + arguments;
  // Inheriting handles passes the child its pipe ends, and the working folder is the executable's
  // own folder.
  const BOOL started = CreateProcessW(executable.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, executable.parent_path().c_str(), &startup, &process_);
  // The parent closes its copies of the child's ends, so reading the output pipe ends once the
  // child exits.
  CloseHandle(child_input);
  CloseHandle(child_output);
  if (started == 0) throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
}

ChildProcess::~ChildProcess() {
  CloseHandle(input_);
  // Closing the input first asks the child to end; if it has not ended within ten seconds it is
  // terminated with exit code 1 and waited for again.
  if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
  WaitForSingleObject(process_.hProcess, 10000);
  CloseHandle(output_);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

void ChildProcess::send(const std::string& line) {
  const std::string data = line + "\n";
  DWORD written = 0;
  WriteFile(input_, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
}

std::string ChildProcess::read_line() {
  std::string line;
  char c = 0;
  DWORD got = 0;
  // Reads one byte at a time so that nothing past the line break is taken from the pipe; a failed
  // or empty read ends the line.
  while (ReadFile(output_, &c, 1, &got, nullptr) != 0 && got == 1) {
    if (c == '\n') break;
    // Carriage returns are dropped, so CRLF and LF lines read the same.
    if (c != '\r') line.push_back(c);
  }
  return line;
}

std::string ChildProcess::read_until(const std::string& prefix) {
  // At most 1000 lines are read before giving up.
  for (int lines = 0; lines < 1000; ++lines) {
    std::string line = read_line();
    if (line.starts_with(prefix)) return line;
    // An empty line after the process has exited means its output is over.
    if (line.empty() && WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) break;
  }
  throw std::runtime_error("the child never wrote " + prefix);
}

std::filesystem::path own_folder() {
  std::wstring path(32768, L'\0');
  // The buffer of 32768 wide characters is cut to the length GetModuleFileNameW returns.
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return std::filesystem::path(path).parent_path();
}

}  // namespace vantrel::testing
