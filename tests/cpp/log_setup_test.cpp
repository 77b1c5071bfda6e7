/*
 * Tests the program log: rotation at the size limit, the start line with its note after an unclean
 * exit, and the fall back to standard error when the state folder can't be made.
 */
#include "log/log_setup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "log/program_log.h"
#include "support/temp_dir.h"

namespace vantrel::log {
namespace {

namespace fs = std::filesystem;
using vantrel::testing::read_file;
using vantrel::testing::ScopedEnv;
using vantrel::testing::TempDir;
using vantrel::testing::write_file;

// Clears the log folder chosen by start_program_log when a test ends, so it doesn't keep pointing
// into a deleted TempDir.
struct LogFolderReset {
  ~LogFolderReset() { set_log_folder(std::nullopt); }
};

TEST(LogRotation, OnlyALogLargerThanTwoMebibytesMovesAside) {
  struct Case {
    std::uintmax_t size;
    bool rotated;
  };
  // A log of exactly kRotateAboveBytes stays where it is. One byte more moves it to the old log's
  // name, replacing the five-byte "older".
  for (const Case c : {Case{kRotateAboveBytes, false}, Case{kRotateAboveBytes + 1, true}}) {
    TempDir dir;
    write_file(dir / kOldLogFileName, "older");
    write_file(dir / kLogFileName, std::string(c.size, 'a'));
    ASSERT_TRUE(prepare_log_folder(dir.path()).ok());
    EXPECT_EQ(fs::exists(dir / kLogFileName), !c.rotated) << c.size;
    EXPECT_EQ(fs::file_size(dir / kOldLogFileName), c.rotated ? c.size : 5u) << c.size;
  }
}

TEST(LogStart, StartLineAndCrashNote) {
  TempDir home;
  LogFolderReset reset;
  ScopedEnv state("XDG_STATE_HOME", home.path().string());
  // The folder is $XDG_STATE_HOME/org.vantrel.Vantrel/logs.
  const fs::path folder = home / "org.vantrel.Vantrel/logs";

  // start_program_log answers whether a run marker from an earlier run was still present.
  EXPECT_FALSE(start_program_log());  // first start ever
  EXPECT_TRUE(fs::exists(folder / kRunMarkerName));
  // The process "dies" here: the marker stays and the next start notices it.
  EXPECT_TRUE(start_program_log());
  remove_run_marker();
  EXPECT_FALSE(fs::exists(folder / kRunMarkerName));
  // Three starts, so the log must hold a plain line, then the crashed line, then a plain line
  // again.
  EXPECT_FALSE(start_program_log());  // after a normal exit

  const std::string log = read_file(folder / kLogFileName);
  const std::string plain = " [start] Vantrel " VANTREL_VERSION ", linux x86_64\n";
  const std::string crashed =
      " [start] Vantrel " VANTREL_VERSION ", linux x86_64, прошлый запуск закрылся не штатно\n";
  const auto first = log.find(plain);
  const auto second = log.find(crashed);
  ASSERT_NE(first, std::string::npos) << log;
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_LT(first, second);
  EXPECT_NE(log.find(plain, second), std::string::npos) << log;
}

TEST(LogStart, AnUnusableFolderSendsLinesToStandardError) {
  TempDir home;
  LogFolderReset reset;
  write_file(home / "blocker", "a file where the state folder should be");
  // XDG_STATE_HOME names a regular file, so the log folder under it can't be created.
  ScopedEnv state("XDG_STATE_HOME", (home / "blocker").string());

  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(start_program_log());
  // Written after the failed start, this line reaches standard error with its UTC time stamp.
  write_log("log", "после");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(err.starts_with("журнал программы не открыт: Не создать " + (home / "blocker").string()))
      << err;
  EXPECT_NE(err.find(" UTC [log] после\n"), std::string::npos) << err;
  EXPECT_FALSE(log_folder().has_value());
}

}  // namespace
}  // namespace vantrel::log
