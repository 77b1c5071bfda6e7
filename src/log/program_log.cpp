/*
 * Writes time-stamped lines to the program's log file and offers a second writer for fatal-signal
 * handlers. set_log_folder stores the folder under a mutex and copies the file path into a fixed
 * char buffer that write_log_signal_safe reads without locking. write_log formats a line and
 * appends it under a separate file mutex, falling back to the standard error stream when no folder
 * is set or appending fails.
 */
#include "log/program_log.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/fatal_signals.h"
#include "platform/files.h"
#include "util/text.h"

namespace vantrel::log {

namespace {

// Function-local statics are built on first use, so they are ready even for calls made during
// other static initialization.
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

// The log file's path for the signal-safe writer; empty while there is no log folder.
constexpr std::size_t kSignalPathSize = 4096;
char signal_log_path[kSignalPathSize] = {};
std::atomic<bool> signal_log_path_ready{false};

void to_stderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::string utc_stamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // Times before 1970 clamp to 0. Example: 90061 seconds is day 1 and 3661 seconds into it, giving
  // "1970-01-02 01:01:01 UTC".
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
  // The flag is cleared before the buffer is rewritten, so a signal arriving during the copy
  // writes to the standard error stream instead of a half-copied path.
  signal_log_path_ready = false;
  if (folder) {
    const std::string path = (*folder / kLogFileName).string();
    // A path of 4096 bytes or more leaves the flag false: signal-time lines then go to the
    // standard error stream while write_log still uses the file.
    if (path.size() < kSignalPathSize) {
      std::memcpy(signal_log_path, path.c_str(), path.size() + 1);
      signal_log_path_ready = true;
    }
  }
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
    // The lock covers only the append; formatting and the fallback happen outside it, and the
    // folder was copied out earlier so a concurrent set_log_folder cannot change this line's
    // target.
    const std::lock_guard lock(file_mutex());
    written = platform::append_to_file(*folder / kLogFileName, line);
  }
  if (!written) {
    to_stderr(fmt::format("журнал программы не пишется ({}): {}", written.error().text, line));
  }
}

void write_log_signal_safe(const char* level, const char* text, const char* detail) {
  // "YYYY-MM-DD HH:MM:SS UTC [level] text\n", built by hand: nothing here may allocate or lock.
  char line[1024];
  std::size_t length = 0;
  const auto put = [&](std::string_view part) {
    for (char c : part) {
      // One byte is always kept spare so the final "\n" fits; longer text is cut.
      if (length + 1 < sizeof line) line[length++] = c;
    }
  };
  const auto put_number = [&](std::int64_t value, int digits) {
    char buffer[8];
    // Digits fill from the right; a value wider than `digits` keeps only its low digits.
    for (int i = digits - 1; i >= 0; --i, value /= 10) buffer[i] = static_cast<char>('0' + value % 10);
    put({buffer, static_cast<std::size_t>(digits)});
  };
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t seconds =
      std::max<std::int64_t>(0, std::chrono::floor<std::chrono::seconds>(now).count());
  // Days to civil date (proleptic Gregorian).
  const std::int64_t z = seconds / 86400 + 719468;
  // Example: 0 seconds gives z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, day 1, month 1
  // and year 369 + 1600 + 1 = 1970.
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  const std::int64_t in_day = seconds % 86400;
  put_number(year, 4), put("-"), put_number(month, 2), put("-"), put_number(day, 2), put(" ");
  put_number(in_day / 3600, 2), put(":"), put_number(in_day / 60 % 60, 2), put(":"),
      put_number(in_day % 60, 2);
  put(" UTC ["), put(level), put("] "), put(text), put(detail);
  // This write stays in bounds because `put` stopped one byte short of the buffer's end.
  line[length++] = '\n';
  const std::string_view whole(line, length);
  // Only the atomic flag is read here, since a signal handler may not take folder_mutex.
  if (signal_log_path_ready) {
    platform::signal_safe_append(signal_log_path, whole);
  } else {
    platform::signal_safe_stderr(whole);
  }
}

}  // namespace vantrel::log
