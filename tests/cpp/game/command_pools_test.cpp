/*
 * Uses the program's pool sizes and fills them with sixteen memory polls whose game search waits
 * at a gate, then checks that read_log still answers before any poll does. The post function runs
 * each answer at once on whichever pool thread finishes, so the Answers record is locked and
 * signalled from those threads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "commands/dispatcher.h"
#include "game/game_commands.h"
#include "memory/commands/memory_commands.h"
#include "support/game_world.h"
#include "support/gate.h"
#include "util/worker_pool.h"

// The log and memory commands in one table with the program's pool sizes.
namespace vantrel::game {
namespace {

namespace fs = std::filesystem;
using commands::Json;
using testing::TestBridge;
using testing::WineWorld;

const fs::path kRealLog = fs::path(VANTREL_GAME_TESTDATA) / "powerlogs/93227_mercenaries_solo_pvp.power.log";
constexpr int kPolls = 16;

// What the calls answered, in the order they answered.
struct Answers {
  // Shared between the test and the pool threads. wait gives up after 20 seconds and returns
  // whether done held.
  std::mutex mutex;
  std::condition_variable changed;
  int polls = 0;
  int polls_before_log = -1;
  std::optional<Result<Json>> log;

  template <class Done>
  bool wait(Done done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), done);
  }
};

TEST(CommandPools, ReadLogAnswersWhileSixteenMemoryPollsWait) {
  WineWorld world;
  TestBridge test;
  const fs::path folder = world.add_log_folder("Hearthstone_2024_05_17_20_15_33", {});
  fs::copy_file(kRealLog, folder / "Power.log");
  const std::string power_log = (folder / "Power.log").string();

  // Searches for the game hang until the test lets them go, as a game that does not answer would.
  testing::Gate game;
  Answers answers;
  memory::MemoryState state;
  state.enabled = true;
  WorkerPool workers{commands::kWorkerThreads};
  WorkerPool blocking{commands::kBlockingThreads};
  commands::Dispatcher dispatcher{{[](std::function<void()> job) { job(); }, &workers, &blocking}};
  // Each poll's game search waits at the gate and then reports no game, so the poll answers
  // successfully once the gate opens.
  memory::add_memory_commands(dispatcher, state,
                              {.find_game = [&game]() -> Result<std::optional<std::uint32_t>> {
                                 game.pass();
                                 return std::optional<std::uint32_t>{};
                               },
                               .write_log = [](std::string_view, std::string_view) {}});
  add_game_commands(dispatcher, test.bridge);

  for (int i = 0; i < kPolls; ++i) {
    dispatcher.dispatch(i % 2 == 0 ? "memory_rating" : "memory_game_covers", Json::object(), "overlay",
                        [&answers](Result<Json> result) {
                          EXPECT_TRUE(result.ok());
                          const std::lock_guard lock(answers.mutex);
                          ++answers.polls;
                          answers.changed.notify_all();
                        });
  }
  // At least one poll is inside the game search before read_log is sent.
  ASSERT_TRUE(game.wait_for_waiting(1));

  dispatcher.dispatch("read_log", {{"path", power_log}, {"offset", 0}, {"max", 4096}}, "main",
                      [&answers](Result<Json> result) {
                        const std::lock_guard lock(answers.mutex);
                        answers.polls_before_log = answers.polls;
                        answers.log.emplace(std::move(result));
                        answers.changed.notify_all();
                      });
  // Taken while the gate is still shut. If read_log were queued behind the polls it could not
  // answer until the gate opened, so this wait would time out and return false. The gate opens
  // afterwards either way so that the test can finish.
  const bool log_answered = answers.wait([&] { return answers.log.has_value(); });
  game.open();
  ASSERT_TRUE(answers.wait([&] { return answers.log.has_value() && answers.polls == kPolls; }));

  EXPECT_TRUE(log_answered) << "read_log waited for the memory polls";
  // Zero shows that no poll answered before the log did.
  EXPECT_EQ(answers.polls_before_log, 0);
  ASSERT_TRUE(answers.log->ok()) << answers.log->error().text;
  // Read from offset 0, the returned offset equals the length of the text read, which is the
  // position for the next read.
  EXPECT_EQ(answers.log->value()["offset"].get<std::uint64_t>(),
            answers.log->value()["text"].get<std::string>().size());
  EXPECT_TRUE(answers.log->value()["text"].get<std::string>().starts_with("D "));
}

}  // namespace
}  // namespace vantrel::game
