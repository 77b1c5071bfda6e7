/*
 * Tests the program log: the text of format_line and utc_stamp, and lines appended to the file in
 * the folder chosen by set_log_folder. It also checks that concurrent writers never produce mixed
 * lines, and that output falls back to standard error when no folder is set or the write fails.
 */
#include "log/program_log.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace vantrel::log {
namespace {

using namespace std::chrono;
using vantrel::testing::read_file;
using vantrel::testing::TempDir;

// Resets the process-wide log folder even when an assertion fails, so later tests start without
// one.
struct LogFolderReset {
  ~LogFolderReset() { set_log_folder(std::nullopt); }
};

TEST(LogLine, StampLevelAndTrimmedText) {
  const auto time =
      sys_days{year{2026} / December / 6} + hours{3} + minutes{4} + seconds{5} + milliseconds{999};
  // The milliseconds are dropped from the stamp rather than rounded up.
  EXPECT_EQ(format_line(time, "start", "Vantrel 1.0"), "2026-12-06 03:04:05 UTC [start] Vantrel 1.0\n");
  // Trailing newlines are trimmed, inner ones are kept, and exactly one newline ends the line.
  EXPECT_EQ(format_line(time, "main:error", "two\nlines\n\n"),
            "2026-12-06 03:04:05 UTC [main:error] two\nlines\n");
  // A time before the epoch clamps to the epoch's stamp.
  EXPECT_EQ(utc_stamp(sys_days{year{1969} / July / 20}), "1970-01-01 00:00:00 UTC");
  EXPECT_EQ(utc_stamp(sys_days{year{2024} / February / 29} + hours{23} + minutes{59} + seconds{59}),
            "2024-02-29 23:59:59 UTC");
}

TEST(WriteLog, AppendsLinesToTheLogFile) {
  TempDir dir;
  LogFolderReset reset;
  set_log_folder(dir.path());
  // Non-ASCII text must reach the file byte for byte.
  write_log("log", "первая");
  write_log("log-config", "вторая\n\n");
  const std::string content = read_file(dir / kLogFileName);
  // regex_match covers the whole file, so it must hold exactly these two lines, in order.
  const std::regex expected(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC \[log\] первая\n)"
                            R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC \[log-config\] вторая\n)");
  EXPECT_TRUE(std::regex_match(content, expected)) << content;
}

TEST(WriteLog, ConcurrentLinesNeverInterleave) {
  TempDir dir;
  LogFolderReset reset;
  set_log_folder(dir.path());
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  // A long payload makes a torn or interleaved write show up as a line that fails the pattern.
  const std::string payload(300, 'x');
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) write_log("t" + std::to_string(t), payload);
    });
  }
  for (auto& writer : writers) writer.join();

  std::istringstream lines(read_file(dir / kLogFileName));
  const std::regex whole(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC \[t\d\] x{300})");
  int count = 0;
  // Every line must be whole, and the count proves none was lost or merged.
  for (std::string line; std::getline(lines, line); ++count)
    ASSERT_TRUE(std::regex_match(line, whole)) << line;
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(WriteLog, WithoutAFolderLinesGoToStandardError) {
  LogFolderReset reset;
  set_log_folder(std::nullopt);
  ::testing::internal::CaptureStderr();
  write_log("start", "без папки");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(err.ends_with(" UTC [start] без папки\n")) << err;
}

TEST(WriteLog, AFailedWriteIsReportedOnStandardError) {
  TempDir dir;
  LogFolderReset reset;
  // The folder is never created, so the file write fails.
  set_log_folder(dir / "missing");
  ::testing::internal::CaptureStderr();
  write_log("log", "потеряна");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(err.starts_with("журнал программы не пишется (")) << err;
  // The failure message comes first, and the lost line follows it on standard error.
  EXPECT_TRUE(err.ends_with(" UTC [log] потеряна\n")) << err;
}

}  // namespace
}  // namespace vantrel::log
