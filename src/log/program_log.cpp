#include "log/program_log.h"

#include <fmt/format.h>

#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/files.h"
#include "util/text.h"

namespace vantrel::log {

namespace {

std::mutex& folder_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::optional<std::filesystem::path>& folder_slot() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}
std::mutex& file_mutex() {
  static std::mutex mutex;
  return mutex;
}

void to_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string utc_stamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto seconds_since_epoch = std::max<std::int64_t>(0, floor<seconds>(time.time_since_epoch()).count());
  const sys_days day{days{seconds_since_epoch / 86400}};
  const year_month_day date{day};
  const hh_mm_ss clock{seconds{seconds_since_epoch % 86400}};
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

std::string format_line(std::chrono::system_clock::time_point time, std::string_view level,
                        std::string_view text) {
  return fmt::format("{} [{}] {}\n", utc_stamp(time), level, text::trim_end(text));
}

void set_log_folder(std::optional<std::filesystem::path> folder) {
  const std::lock_guard lock(folder_mutex());
  folder_slot() = std::move(folder);
}

std::optional<std::filesystem::path> log_folder() {
  const std::lock_guard lock(folder_mutex());
  return folder_slot();
}

void write_log(std::string_view level, std::string_view text) {
  const std::string line = format_line(std::chrono::system_clock::now(), level, text);
  const auto folder = log_folder();
  if (!folder) {
    to_stderr(line);
    return;
  }
  Status written = success();
  {
    const std::lock_guard lock(file_mutex());
    written = platform::append_to_file(*folder / kLogFileName, line);
  }
  if (!written) {
    to_stderr(fmt::format("журнал программы не пишется ({}): {}", written.error().text, line));
  }
}

}  // namespace vantrel::log
