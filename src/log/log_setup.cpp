/*
 * Prepares the program's log folder at start-up and clears the run marker at exit.
 * prepare_log_folder creates the folder and moves a log larger than kRotateAboveBytes to the old
 * name. It then writes an empty marker file and reports whether one was already there.
 * start_program_log points the program log at the folder only after this succeeds; if
 * remove_run_marker does not run, the next start reports an abnormal end.
 */
#include "log/log_setup.h"

#include <fmt/format.h>
#include <fmt/std.h>

#include <cstdio>
#include <system_error>

#include "log/program_log.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "util/version.h"

namespace vantrel::log {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr const char* kOs = "windows";
#else
constexpr const char* kOs = "linux";
#endif
#if defined(__x86_64__)
constexpr const char* kArch = "x86_64";
#elif defined(__aarch64__)
constexpr const char* kArch = "aarch64";
#else
constexpr const char* kArch = "unknown";
#endif

std::string path_text(const fs::path& path) {
  return path.string();
}

}  // namespace

Result<bool> prepare_log_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Error{fmt::format("Не создать {}: {}", path_text(folder), ec.message())};

  const fs::path log_file = folder / kLogFileName;
  const auto size = fs::file_size(log_file, ec);
  // A missing log file sets `ec`, which skips rotation; `ec` is reused by the later calls.
  if (!ec && size > kRotateAboveBytes) {
    fs::rename(log_file, folder / kOldLogFileName, ec);
    if (ec) return Error{fmt::format("Не перенести {}: {}", path_text(log_file), ec.message())};
  }

  const fs::path marker = folder / kRunMarkerName;
  // An error while checking counts as no marker.
  const bool crashed = fs::exists(marker, ec);
  if (auto written = platform::write_file_durably(marker, ""); !written) {
    return Error{fmt::format("Не записать {}: {}", path_text(marker), written.error().text)};
  }
  return crashed;
}

bool start_program_log() {
  auto folder = platform::log_folder();
  if (!folder) {
    const std::string message = fmt::format("Папка журнала программы не найдена: {}", folder.error().text);
    std::fputs(fmt::format("журнал программы не открыт: {}\n", message).c_str(), stderr);
    return false;
  }
  auto prepared = prepare_log_folder(folder.value());
  if (!prepared) {
    std::fputs(fmt::format("журнал программы не открыт: {}\n", prepared.error().text).c_str(), stderr);
    return false;
  }
  const bool crashed = prepared.value();
  // Until this call write_log goes to the standard error stream, so the folder is set before the
  // start line is written.
  set_log_folder(folder.value());
  write_log("start", fmt::format("Vantrel {}, {} {}{}", program_version(), kOs, kArch,
                                 crashed ? ", прошлый запуск закрылся не штатно" : ""));
  return crashed;
}

void remove_run_marker() {
  const auto folder = log_folder();
  if (!folder) return;
  std::error_code ec;
  fs::remove(*folder / kRunMarkerName, ec);
  // When removal fails the marker stays, and the next start reports an abnormal end.
  if (ec) write_log("exit", fmt::format("метка запуска не снята: {}", ec.message()));
}

}  // namespace vantrel::log
