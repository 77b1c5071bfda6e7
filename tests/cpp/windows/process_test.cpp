// The game's process as the system lists it, and reading another process's memory, against real child
// processes: the stand-in game and this executable holding a known page.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "child_process.h"
#include "platform/process_control.h"
#include "platform/process_memory.h"
#include "platform/processes.h"
#include "support/temp_dir.h"
#include "util/ascii.h"

namespace vantrel::platform {
namespace {

using testing::ChildProcess;
using testing::own_folder;

// The holder child's page size: it fills one page of this many bytes with 0, 1 ... 255 repeated
// and makes the next page unreadable, so a read of up to kPage bytes from holder.page arrives in
// full.
constexpr std::uint64_t kPage = 4096;

// The stand-in game started from a folder of its own, as the game's launcher starts it.
struct RunningGame {
  explicit RunningGame(const std::filesystem::path& folder, const char* file_name = "Hearthstone.exe")
      : executable(install(folder, file_name)), game(executable) {
    // Blocks until the child reports ready, so no test looks for a process that is still starting.
    game.read_until("ready ");
  }
  static std::filesystem::path install(const std::filesystem::path& folder, const char* file_name) {
    // copy_file with default options throws when the target exists, so every game needs its own
    // folder or file name.
    std::filesystem::copy_file(own_folder() / "Hearthstone.exe", folder / file_name);
    return folder / file_name;
  }
  std::filesystem::path executable;
  ChildProcess game;
};

// This executable holding a readable page followed by an unreadable one.
struct MemoryHolder {
  // Starts this very executable with --hold-memory, whose main hands over to hold_memory; the
  // child keeps its pages while its standard input stays open.
  MemoryHolder() : child(own_folder() / "vantrel_windows_platform_tests.exe", L"--hold-memory") {
    // The child's line is "page " and a decimal address: substr(5) drops the five marker
    // characters, so "page 2031616" becomes 2031616.
    page = std::stoull(child.read_until("page ").substr(5));
  }
  ChildProcess child;
  std::uint64_t page = 0;
};

bool contains(const std::vector<std::uint32_t>& pids, std::uint32_t pid) {
  return std::ranges::find(pids, pid) != pids.end();
}

TEST(WindowsProcesses, FindsTheGameByItsNameInAnyCaseButNotALongerName) {
  testing::TempDir folder;
  std::filesystem::create_directory(folder / "beta");
  RunningGame game(folder.path());
  // "Hearthstone Beta.exe" begins with the game's name, yet a search for the game's name must not
  // return it.
  RunningGame beta(folder / "beta", "Hearthstone Beta.exe");

  for (const char* name : {"hearthstone.exe", "HEARTHSTONE.EXE", "Hearthstone.exe"}) {
    const auto found = processes_named(name);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint32_t>>(found)) << name;
    EXPECT_TRUE(contains(std::get<0>(found), game.game.pid())) << name;
    EXPECT_FALSE(contains(std::get<0>(found), beta.game.pid())) << name;
  }
  // Without the extension nothing matches: the whole file name is compared.
  EXPECT_FALSE(contains(std::get<0>(processes_named("hearthstone")), game.game.pid()));
}

TEST(WindowsProcesses, ImagePathIsTheFullPathOfTheRunningExecutable) {
  testing::TempDir folder;
  RunningGame game(folder.path());

  // The expected image name is compared regardless of case, so "HearthStone.EXE" still matches the
  // copy named Hearthstone.exe.
  const auto path = process_image_path(game.game.pid(), "HearthStone.EXE");
  ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(path)) << std::get<1>(path).description;
  // equivalent compares the files themselves, not the spelling of the paths, which may differ in
  // case or form from the one the test built.
  EXPECT_TRUE(std::filesystem::equivalent(std::get<0>(path), game.executable)) << std::get<0>(path);

  // The same process asked for another image: its id no longer names the game.
  const auto other = process_image_path(game.game.pid(), "other.exe");
  ASSERT_TRUE(std::holds_alternative<ProcessFailure>(other));
  // A name mismatch is told apart from a failure to open the process by its step.
  EXPECT_EQ(std::get<1>(other).step, ProcessFailure::Step::query_image);
}

TEST(WindowsProcesses, OwnExecutableIsTheImageOfThisProcess) {
  const auto own = executable_path();
  ASSERT_TRUE(own) << own.error().text;
  // The current process, asked with its own file name, must report the same file that
  // executable_path gives.
  const auto image = process_image_path(GetCurrentProcessId(), own.value().filename().string());
  ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(image)) << std::get<1>(image).description;
  EXPECT_TRUE(std::filesystem::equivalent(own.value(), std::get<0>(image))) << own.value();
}

TEST(WindowsProcesses, AProcessThatDoesNotExistCannotBeOpened) {
  // Process ids are multiples of four; this one is never handed out.
  constexpr std::uint32_t kNoProcess = 0xFFFFFFF3;
  const auto path = process_image_path(kNoProcess, "hearthstone.exe");
  ASSERT_TRUE(std::holds_alternative<ProcessFailure>(path));
  EXPECT_EQ(std::get<1>(path).step, ProcessFailure::Step::open_process);
  EXPECT_NE(std::get<1>(path).code, 0);
  EXPECT_FALSE(std::get<1>(path).description.empty());

  const auto memory = ProcessMemory::open(kNoProcess);
  ASSERT_TRUE(std::holds_alternative<ProcessFailure>(memory));
  EXPECT_EQ(std::get<1>(memory).step, ProcessFailure::Step::open_process);
  // A process that does not exist is not reported as a refusal of access.
  EXPECT_FALSE(std::get<1>(memory).access_denied);
}

TEST(WindowsProcessMemory, ReadsWhatTheProcessHoldsAndNothingWhereItHoldsNothing) {
  MemoryHolder holder;
  auto opened = ProcessMemory::open(holder.child.pid());
  ASSERT_TRUE(std::holds_alternative<ProcessMemory>(opened)) << std::get<1>(opened).description;
  auto& memory = std::get<ProcessMemory>(opened);
  EXPECT_EQ(memory.pid(), holder.child.pid());

  std::array<std::uint8_t, kPage> whole{};
  // A whole page from the holder's base comes back: read returns the number of bytes copied.
  ASSERT_EQ(memory.read(holder.page, whole), kPage);
  std::array<std::uint8_t, kPage> expected{};
  // The byte at offset n holds n mod 256, the pattern hold_memory wrote.
  for (std::size_t at = 0; at < kPage; ++at) expected[at] = static_cast<std::uint8_t>(at);
  EXPECT_EQ(whole, expected);

  // Starting 100 bytes before the protected page: those 100 arrive. Windows stops there; Wine's server
  // reads the child's memory through /proc, where the protection does not count, and delivers all.
  std::array<std::uint8_t, 300> across{};
  const std::size_t got = memory.read(holder.page + kPage - 100, across);
  EXPECT_TRUE(got == 100 || got == across.size()) << got;
  // across[0] is the byte at offset 3996, and 3996 mod 256 = 156; across[99] is the page's last
  // byte, 4095 mod 256 = 255, whichever of the two counts arrived.
  EXPECT_EQ(across[0], static_cast<std::uint8_t>(kPage - 100));
  EXPECT_EQ(across[99], 0xFF);

  // Nothing is ever mapped at the lowest 64 KiB, on either.
  std::array<std::uint8_t, 16> nowhere{};
  EXPECT_EQ(memory.read(0, nowhere), 0u);
  // This span starts 8 bytes below 0x10000 and ends 8 bytes above it; since it begins in the
  // unmapped range, nothing arrives.
  EXPECT_EQ(memory.read(0x10000 - 8, nowhere), 0u);
  // An empty buffer reads nothing, even at a readable address.
  EXPECT_EQ(memory.read(holder.page, std::span<std::uint8_t>()), 0u);
  EXPECT_GT(memory.system_reads(), 0u);
}

TEST(WindowsProcessMemory, ModulesComeFromTheSnapshotWithTheExecutableFirst) {
  MemoryHolder holder;
  auto opened = ProcessMemory::open(holder.child.pid());
  ASSERT_TRUE(std::holds_alternative<ProcessMemory>(opened));
  auto& memory = std::get<ProcessMemory>(opened);
  // The holder must list at least its own executable and kernel32.dll.
  const auto listed = memory.modules();
  ASSERT_TRUE(std::holds_alternative<std::vector<ModuleInfo>>(listed)) << std::get<1>(listed).description;
  const auto& modules = std::get<0>(listed);
  ASSERT_GE(modules.size(), 2u);

  // The first entry must be the process's own executable, by name regardless of case and by the
  // file it was loaded from.
  EXPECT_TRUE(ascii::equal_ignoring_case(modules.front().name, "vantrel_windows_platform_tests.exe"))
      << modules.front().name;
  EXPECT_TRUE(
      std::filesystem::equivalent(modules.front().path, own_folder() / "vantrel_windows_platform_tests.exe"))
      << modules.front().path;
  const auto kernel = std::ranges::find_if(modules, [](const ModuleInfo& module) {
    return ascii::equal_ignoring_case(module.name, "kernel32.dll");
  });
  ASSERT_NE(kernel, modules.end());
  // Each module's base must start with 'M' 'Z', the signature that opens a Windows executable
  // image, and the module must span more than one page.
  for (const ModuleInfo* module : {&modules.front(), &*kernel}) {
    std::array<std::uint8_t, 2> signature{};
    EXPECT_EQ(memory.read(module->base, signature), 2u) << module->name;
    EXPECT_EQ(signature[0], 'M') << module->name;
    EXPECT_EQ(signature[1], 'Z') << module->name;
    EXPECT_GT(module->size, kPage) << module->name;
  }
}

}  // namespace
}  // namespace vantrel::platform
