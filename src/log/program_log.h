#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::log {

inline constexpr const char* kLogFileName = "vantrel.log";
inline constexpr const char* kOldLogFileName = "vantrel.old.log";

// "2026-12-16 12:08:36 UTC"; times before 1970 print as the epoch.
std::string utc_stamp(std::chrono::system_clock::time_point time);

// One log line: "{stamp} [{level}] {text without trailing white space}\n".
std::string format_line(std::chrono::system_clock::time_point time, std::string_view level,
                        std::string_view text);

// Where write_log appends. Until a folder is set, lines go to the standard error stream.
void set_log_folder(std::optional<std::filesystem::path> folder);
std::optional<std::filesystem::path> log_folder();

// Appends one line to the program log; never fails for its caller.
void write_log(std::string_view level, std::string_view text);

// The same for a fatal-signal handler: no lock, no allocation. Long texts are cut.
void write_log_signal_safe(const char* level, const char* text, const char* detail = "");

}  // namespace vantrel::log
