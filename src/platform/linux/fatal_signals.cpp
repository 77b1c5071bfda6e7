/*
 * Runs a hook on fatal signals and then passes each signal on to the disposition it had before.
 * Installation records the previous action of every watched signal in the table, and the handler
 * finds its entry there by number. The append and stderr writers loop on write with no allocation
 * and quietly give up on error.
 */
#include "platform/fatal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace vantrel::platform {

namespace {

struct Watched {
  int number;
  const char* name;
  struct sigaction previous;
};

// The previous field is filled by install_fatal_signal_hook and read by the handler.
std::array<Watched, 5> watched{{
    {SIGSEGV, "SIGSEGV", {}},
    {SIGBUS, "SIGBUS", {}},
    {SIGILL, "SIGILL", {}},
    {SIGFPE, "SIGFPE", {}},
    {SIGABRT, "SIGABRT", {}},
}};

void (*installed_hook)(const char*) = nullptr;

void write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    // Any other error or a zero-byte write ends the attempt without reporting.
    if (written <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

void on_fatal_signal(int number, siginfo_t* info, void* context) {
  for (Watched& entry : watched) {
    if (entry.number != number) continue;
    if (installed_hook != nullptr) installed_hook(entry.name);
    // Hand the signal to whoever had it before; a default or ignored disposition is restored and the
    // signal raised again so the process ends as it would have.
    sigaction(number, &entry.previous, nullptr);
    // A previous handler that asked for SA_SIGINFO gets the full arguments; a plain handler gets
    // only the number; default or ignored dispositions get the signal raised again.
    if ((entry.previous.sa_flags & SA_SIGINFO) != 0 && entry.previous.sa_sigaction != nullptr) {
      entry.previous.sa_sigaction(number, info, context);
    } else if (entry.previous.sa_handler != SIG_DFL && entry.previous.sa_handler != SIG_IGN) {
      entry.previous.sa_handler(number);
    } else {
      raise(number);
    }
    return;
  }
}

}  // namespace

void install_fatal_signal_hook(void (*hook)(const char* signal_name)) {
  installed_hook = hook;
  for (Watched& entry : watched) {
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    // SA_RESETHAND puts the default disposition back on entry, so a second fault inside the hook
    // does not recurse into it.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(entry.number, &action, &entry.previous);
  }
}

void signal_safe_append(const char* path, std::string_view data) {
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  write_all(fd, data);
  ::close(fd);
}

void signal_safe_stderr(std::string_view data) {
  write_all(STDERR_FILENO, data);
}

}  // namespace vantrel::platform
