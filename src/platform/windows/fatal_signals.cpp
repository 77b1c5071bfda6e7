/*
 * Routes a crash to a hook before the process ends. An unhandled structured exception is named
 * with a signal-like text and passed to the hook, then to the filter that was installed before; an
 * abort signal calls the hook, puts back the earlier handler and raises the signal again.
 * install_fatal_signal_hook sets the shared hook and records the previous filter and abort handler
 * that both handlers chain to. The append and stderr writers use only kernel calls and a stack
 * buffer.
 */
#include "platform/fatal_signals.h"

#include <csignal>

#include "platform/windows/win32.h"

namespace vantrel::platform {

namespace {

// File-scope state that install_fatal_signal_hook sets and the handlers read; while the hook is
// null, both handlers only chain.
void (*installed_hook)(const char*) = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
void (*previous_abort)(int) = SIG_DFL;

// For example, a stack overflow gives "SIGSEGV", and any code not listed gives "EXCEPTION".
const char* exception_name(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_STACK_OVERFLOW:
      return "SIGSEGV";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      return "SIGBUS";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
      return "SIGILL";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
      return "SIGFPE";
    default:
      return "EXCEPTION";
  }
}

// An exception nobody handled ends the process: the hook first, then whoever filtered before us.
LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception) {
  if (installed_hook != nullptr) installed_hook(exception_name(exception->ExceptionRecord->ExceptionCode));
  // With no earlier filter, EXCEPTION_CONTINUE_SEARCH leaves the end of the process to the
  // system's default handling.
  return previous_filter != nullptr ? previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int number) {
  if (installed_hook != nullptr) installed_hook("SIGABRT");
  // Putting back the earlier handler before raising sends the second SIGABRT there, or to the
  // default when installing had returned SIG_ERR, instead of back here, so the hook runs once.
  std::signal(number, previous_abort == SIG_ERR ? SIG_DFL : previous_abort);
  std::raise(number);
}

void write_all(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    DWORD written = 0;
    // A failed or zero-length write ends the loop silently, since nothing can be reported from
    // here; the loop itself handles partial writes.
    if (WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) == 0 || written == 0)
      return;
    data.remove_prefix(written);
  }
}

}  // namespace

void install_fatal_signal_hook(void (*hook)(const char* signal_name)) {
  installed_hook = hook;
  previous_filter = SetUnhandledExceptionFilter(on_unhandled_exception);
  previous_abort = std::signal(SIGABRT, on_abort);
}

// Only kernel calls and a fixed-size conversion buffer: no allocation while the process is failing.
void signal_safe_append(const char* path, std::string_view data) {
  // Room for MAX_PATH * 4 wide characters; a longer path fails the conversion and nothing is
  // written.
  wchar_t wide[MAX_PATH * 4];
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, static_cast<int>(std::size(wide))) == 0) return;
  // OPEN_ALWAYS creates a missing file, and append-only access puts each write at the end.
  const HANDLE file = CreateFileW(wide, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  write_all(file, data);
  CloseHandle(file);
}

void signal_safe_stderr(std::string_view data) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // A process without a standard error handle gets nothing written.
  if (error != nullptr && error != INVALID_HANDLE_VALUE) write_all(error, data);
}

}  // namespace vantrel::platform
