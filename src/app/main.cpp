#include <fmt/format.h>

#include <cstdio>

#include "log/log_setup.h"
#include "log/program_log.h"
#include "shell/embedded_assets.h"

// Start-up so far: the program log with its run marker. The windows come with the web-view shell.
int main() {
  vantrel::log::start_program_log();
  vantrel::log::write_log(
      "log", fmt::format("встроенных файлов интерфейса: {}", vantrel::shell::embedded_assets().size()));
  vantrel::log::remove_run_marker();
  return 0;
}
