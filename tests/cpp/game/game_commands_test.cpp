/*
 * Exercises the commands that add_game_commands registers, run through a commands::Dispatcher that
 * is given an executor running each job at once on the calling thread, plus two worker pools of
 * two threads each. The GameCommands fixture builds a Wine world with two dated log folders. It
 * copies a recorded Power.log into the newer folder, next to small LoadingScreen.log and Decks.log
 * files, and points the program log at a temporary folder. Each dispatch becomes a blocking call
 * by waiting on a promise that the answer callback fulfils. The tests follow one game's logs end
 * to end, then check path and argument refusals, log configuration, compositing warnings, pipe,
 * link and oversized siblings, worker starvation and the case with no game installed.
 */
#include "game/game_commands.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <future>

#include "log/program_log.h"
#include "support/game_world.h"
#include "util/worker_pool.h"

namespace vantrel::game {
namespace {

namespace fs = std::filesystem;
using commands::Json;
using testing::read_file;
using testing::TempDir;
using testing::TestBridge;
using testing::WineWorld;
using testing::write_file;

// A recorded game log. The entry offset of 889 that the first test expects comes from this file's
// content.
const fs::path kRealLog = fs::path(VANTREL_GAME_TESTDATA) / "powerlogs/93227_mercenaries_solo_pvp.power.log";
// One complete LoadingScreen line. The fixture's LoadingScreen.log holds it followed by the
// unfinished "D 20:1", so a reader that stops at the last newline returns exactly this line.
const std::string kSceneLine =
    "D 20:15:40.0000000 LoadingScreen.OnSceneLoaded() - prevMode=HUB currMode=BACON\n";

// The game bridge's commands in a dispatcher with real worker pools, over a Wine install.
struct GameCommands : ::testing::Test {
  WineWorld world;
  TestBridge test;
  TempDir log_folder;
  WorkerPool workers{2};
  WorkerPool blocking{2};
  // The first member is the executor that runs a job right away on the dispatching thread; the two
  // pools are handed over by pointer.
  commands::Dispatcher dispatcher{{[](std::function<void()> job) { job(); }, &workers, &blocking}};
  // This folder's timestamp is later than the one SetUp adds, which makes it the newest. Its
  // Decks.log records one deck pick with a Cyrillic name, deck id 7 and a code, and deck_picks and
  // selected_deck are expected to return it.
  fs::path newest =
      world.add_log_folder("Hearthstone_2024_05_17_20_15_33",
                           {{"LoadingScreen.log", kSceneLine + "D 20:1"},
                            {"Decks.log",
                             "I 20:16:00.0000000 Finding Game With Deck:\nI 20:16:00.0000000 ### Охотник\n"
                             "I 20:16:00.0000000 # Deck ID: 7\nI 20:16:00.0000000 AAECAR8G\n"}});
  // The path as a string, in the form the commands take it as an argument.
  std::string power_log = (newest / "Power.log").string();

  // Members are initialised before SetUp, so newest already exists when the recorded log is copied
  // into it. The older folder's empty Power.log lets latest_power_log show that it chooses by
  // folder name. Compositing reports true, so log_config_ensure adds no warning unless a test
  // replaces this. The program log folder is set before the commands are registered.
  void SetUp() override {
    test.bridge.compositing = [] { return std::optional<bool>(true); };
    fs::copy_file(kRealLog, newest / "Power.log");
    world.add_log_folder("Hearthstone_2024_05_16_10_00_00", {{"Power.log", ""}});
    log::set_log_folder(log_folder.path());
    add_game_commands(dispatcher, test.bridge);
  }
  // Unsets the program log folder so it no longer points at this fixture's temporary folder once
  // that is gone.
  void TearDown() override { log::set_log_folder(std::nullopt); }

  // The callback may run on this thread or on a pool thread. Either way, get blocks until the
  // answer is set. If a command never answered, this would wait forever, which is why
  // HostileSiblings adds a timeout.
  Result<Json> call(const std::string& name, const Json& args = Json::object()) {
    std::promise<Result<Json>> answer;
    dispatcher.dispatch(name, args, "main",
                        [&](Result<Json> result) { answer.set_value(std::move(result)); });
    return answer.get_future().get();
  }
  // On an error it records a test failure with the error text and returns a null Json, so the
  // caller's comparison fails instead of reading a missing value.
  Json ok(const std::string& name, const Json& args = Json::object()) {
    auto result = call(name, args);
    if (!result) ADD_FAILURE() << name << ": " << result.error().text;
    return result ? result.value() : Json();
  }
};

// Runs each read command on the one game in the newest folder, then deletes its sibling logs to
// check the empty answers.
TEST_F(GameCommands, TheLogCommandsFollowOneGame) {
  EXPECT_EQ(ok("latest_power_log"), power_log);
  EXPECT_EQ(ok("power_log_entry", {{"path", power_log}}), (Json{{"offset", 889}, {"spectator", nullptr}}));

  const std::string whole = read_file(kRealLog);
  const Json chunk = ok("read_log", {{"path", power_log}, {"offset", 889}, {"max", 1000}});
  // Worked example: reading from 889 with max 1000 may cover up to byte 1888. The chunk ends just
  // after the last newline at or before 1888, and the returned offset is that end, ready to pass
  // to the next read.
  const std::size_t end = whole.rfind('\n', 889 + 1000 - 1) + 1;
  EXPECT_EQ(chunk, (Json{{"text", whole.substr(889, end - 889)}, {"offset", end}, {"reset", false}}));

  // The unknown extra key is accepted without complaint. The text stops before the unfinished "D
  // 20:1", so the offset equals the size of kSceneLine.
  EXPECT_EQ(ok("read_loading_screen", {{"powerLog", power_log}, {"offset", 0}, {"max", 4096}, {"extra", 1}}),
            (Json{{"text", kSceneLine}, {"offset", kSceneLine.size()}, {"reset", false}}));
  EXPECT_EQ(ok("deck_picks", {{"powerLog", power_log}}),
            Json::parse(R"([{"time":"20:16:00","name":"Охотник","code":"AAECAR8G"}])"));
  EXPECT_EQ(ok("selected_deck", {{"powerLog", power_log}}),
            Json::parse(R"({"name":"Охотник","code":"AAECAR8G"})"));

  // Without these files, the commands answer null or an empty array instead of an error.
  fs::remove(newest / "LoadingScreen.log");
  fs::remove(newest / "Decks.log");
  EXPECT_EQ(ok("read_loading_screen", {{"powerLog", power_log}, {"offset", 0}, {"max", 10}}), Json(nullptr));
  EXPECT_EQ(ok("deck_picks", {{"powerLog", power_log}}), Json::array());
  EXPECT_EQ(ok("selected_deck", {{"powerLog", power_log}}), Json(nullptr));

  // The program log comes first and the Power.log second, with the Power.log's whole text. With a
  // null powerLog, only the program log is returned.
  const Json feedback = ok("feedback_logs", {{"powerLog", power_log}});
  ASSERT_EQ(feedback.size(), 2u);
  EXPECT_EQ(feedback[0]["name"], "vantrel.log");
  EXPECT_EQ(feedback[1], (Json{{"name", "Power.log"}, {"text", whole}}));
  EXPECT_EQ(ok("feedback_logs", {{"powerLog", nullptr}}).size(), 1u);
}

// A Power.log copied outside the Logs folder is refused by every command that takes a path. The
// refusal names the path exactly as given.
TEST_F(GameCommands, EveryPathArgumentPassesTheGate) {
  const fs::path outside = world.root() / "Power.log";
  fs::copy_file(kRealLog, outside);
  const std::string given = outside.string();
  const std::string refused = fmt::format("Не прочитать {}: это не лог игры", given);
  EXPECT_EQ(call("power_log_entry", {{"path", given}}).error().text, refused);
  EXPECT_EQ(call("read_log", {{"path", given}, {"offset", 0}, {"max", 10}}).error().text, refused);
  for (const char* command : {"read_loading_screen", "deck_picks", "selected_deck", "feedback_logs"}) {
    EXPECT_EQ(call(command, {{"powerLog", given}, {"offset", 0}, {"max", 10}}).error().text, refused)
        << command;
  }
}

// Arguments are checked first, and each error names the command and the key: a negative offset, a
// missing path, and a number where text is needed.
TEST_F(GameCommands, ArgumentsAreCheckedBeforeAnythingRuns) {
  EXPECT_EQ(call("read_log", {{"path", power_log}, {"offset", -1}, {"max", 10}}).error().text,
            "Неверные аргументы команды read_log: ключ offset: нужно целое число от 0 до 2^64-1");
  EXPECT_EQ(call("power_log_entry").error().text,
            "Неверные аргументы команды power_log_entry: нет ключа path");
  EXPECT_EQ(call("deck_picks", {{"powerLog", 5}}).error().text,
            "Неверные аргументы команды deck_picks: ключ powerLog: нужно текст");
}

// The first call repairs both the log configuration and client.config and lists them. The second
// finds nothing left to fix. After that, no restart is reported as needed.
TEST_F(GameCommands, LogConfigCommands) {
  EXPECT_EQ(ok("log_config_ensure"),
            (Json{{"fixed", {world.log_config().string(), (world.game_folder() / "client.config").string()}},
                  {"errors", Json::array()}}));
  EXPECT_EQ(ok("log_config_ensure"), (Json{{"fixed", Json::array()}, {"errors", Json::array()}}));
  EXPECT_EQ(ok("log_config_restart_needed"), false);
}

// While compositing is off, the warning is returned on every check but written to the program log
// only once.
TEST_F(GameCommands, ADesktopWithoutCompositingIsToldInTheLogSettingsErrorsAndLoggedOnce) {
  const std::string warning =
      "Рабочий стол не работает с прозрачными окнами (нет композитинга): рамки и стол соперника не показаны, "
      "иначе они закрыли бы игру чёрными прямоугольниками — включите композитинг в настройках рабочего "
      "стола или запустите композитный менеджер, например picom, и окна появятся сами";
  // Handed to the bridge by pointer, so it must outlive every call below.
  windows::NoCompositingNotice notice;
  test.bridge.no_compositing = &notice;
  std::optional<bool> composited = false;
  test.bridge.compositing = [&composited] { return composited; };
  EXPECT_EQ(ok("log_config_ensure")["errors"], Json::array({warning}));
  EXPECT_EQ(ok("log_config_ensure")["errors"], Json::array({warning}));  // every check tells the user
  const std::string log = read_file(log_folder / log::kLogFileName);
  const std::string line = "[log] на экране нет композитного менеджера окон";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  // Looks for a second copy of the line after the first; none may exist.
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "the log says it once per run:\n"
                                                                   << log;

  // Both a composited desktop and an unknown answer (no display) produce no error.
  for (const auto answer : {std::optional<bool>(true), std::optional<bool>()}) {  // composites; no display
    composited = answer;
    EXPECT_EQ(ok("log_config_ensure")["errors"], Json::array());
  }
}

// Files put beside Power.log in place of the game's own: none may hold a command, grow the program or lead
// to another file.
struct HostileSibling {
  // The case name; PrintTo and the name generator of the test suite print it.
  const char* name;
  // The file next to Power.log that the case replaces.
  const char* file;
  const char* command;
  // Puts the replacement in place. It gets the file's path and an outside file that a link may
  // point to.
  std::function<void(const fs::path& file, const fs::path& elsewhere)> plant;
  // The reason expected after the "Не прочитать <path>: " prefix.
  const char* refusal;
  friend void PrintTo(const HostileSibling& value, std::ostream* out) { *out << value.name; }
};

struct HostileSiblings : GameCommands, ::testing::WithParamInterface<HostileSibling> {
  // The command's answer; a command still waiting after a while is failed and released.
  Result<Json> call_without_hanging(const std::string& name, const Json& args, const fs::path& planted) {
    std::promise<Result<Json>> answer;
    auto future = answer.get_future();
    dispatcher.dispatch(name, args, "main",
                        [&](Result<Json> result) { answer.set_value(std::move(result)); });
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << name << " hangs on " << planted;
      ::close(::open(planted.c_str(), O_WRONLY | O_NONBLOCK));  // a reader of a pipe gets its end
    }
    return future.get();
  }
};

// Replaces the file with a FIFO. Opening it for reading blocks until a writer appears. ASSERT_EQ
// in a void function returns only from this function.
void make_pipe(const fs::path& file, const fs::path&) {
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
}

// Replaces the file with a symbolic link to target.
void link_to(const fs::path& target, const fs::path& file) {
  fs::remove(file);
  fs::create_symlink(target, file);
}

// The outside file holds a valid deck pick and a scene line. If a link were followed, the command
// would succeed with that content, so ASSERT_FALSE fails and prints the leaked answer. A max of 1
// << 20 is 1048576 bytes.
TEST_P(HostileSiblings, AreRefusedAtOnce) {
  const HostileSibling& sibling = GetParam();
  const fs::path file = newest / sibling.file;
  const fs::path elsewhere = world.root() / "secret.txt";
  write_file(elsewhere,
             "I 20:16:00.0000000 Finding Game With Deck:\nI 20:16:00.0000000 ### Чужая\n"
             "I 20:16:00.0000000 # Deck ID: 7\nI 20:16:00.0000000 SECRET\n" +
                 kSceneLine);
  sibling.plant(file, elsewhere);
  const auto answer =
      call_without_hanging(sibling.command, {{"powerLog", power_log}, {"offset", 0}, {"max", 1 << 20}}, file);
  ASSERT_FALSE(answer) << answer.value().dump();
  EXPECT_EQ(answer.error().text, fmt::format("Не прочитать {}: {}", file.string(), sibling.refusal));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSiblings,
    ::testing::Values(
        HostileSibling{"decks_pipe", "Decks.log", "deck_picks", make_pipe, "это не обычный файл"},
        HostileSibling{"decks_linked_to_a_device", "Decks.log", "selected_deck",
                       [](const fs::path& file, const fs::path&) { link_to("/dev/zero", file); },
                       "это ссылка, а не сам файл"},
        HostileSibling{"decks_oversize", "Decks.log", "deck_picks",
                       [](const fs::path& file, const fs::path&) {
                         write_file(file, "");
                         // 16 * 1024 * 1024 + 1 is 16777217 bytes, one more than the 16777216
                         // named in the refusal.
                         fs::resize_file(file, 16 * 1024 * 1024 + 1);  // sparse: takes no room
                       },
                       "файл больше 16777216 байт"},
        HostileSibling{"decks_linked_elsewhere", "Decks.log", "deck_picks",
                       [](const fs::path& file, const fs::path& elsewhere) { link_to(elsewhere, file); },
                       "это ссылка, а не сам файл"},
        HostileSibling{"loading_screen_linked_elsewhere", "LoadingScreen.log", "read_loading_screen",
                       [](const fs::path& file, const fs::path& elsewhere) { link_to(elsewhere, file); },
                       "это ссылка, а не сам файл"},
        HostileSibling{"loading_screen_pipe", "LoadingScreen.log", "read_loading_screen", make_pipe,
                       "это не обычный файл"},
        HostileSibling{"feedback_with_a_linked_decks_log", "Decks.log", "feedback_logs",
                       [](const fs::path& file, const fs::path& elsewhere) { link_to(elsewhere, file); },
                       "это ссылка, а не сам файл"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Four commands stuck on pipes used to hold every blocking worker, and the other commands with them.
TEST_F(GameCommands, PipesDoNotStarveTheWorkers) {
  // Decks.log becomes a FIFO, so each deck_picks command may block reading it. Four such commands
  // outnumber the two threads of either pool.
  fs::remove(newest / "Decks.log");
  ASSERT_EQ(::mkfifo((newest / "Decks.log").c_str(), 0600), 0);
  std::vector<std::future<Result<Json>>> answers;
  std::vector<std::shared_ptr<std::promise<Result<Json>>>> promises;
  for (int i = 0; i < 4; ++i) {
    // Each promise sits behind a shared_ptr that the callback captures by value. The promise
    // therefore keeps its address while the vector grows and stays alive however late the callback
    // runs.
    promises.push_back(std::make_shared<std::promise<Result<Json>>>());
    answers.push_back(promises.back()->get_future());
    dispatcher.dispatch(
        "deck_picks", {{"powerLog", power_log}}, "main",
        [promise = promises.back()](Result<Json> result) { promise->set_value(std::move(result)); });
  }
  // Asked from its own thread, so that the ten-second wait below can notice a call that is stuck.
  const auto latest = std::async(std::launch::async, [&] { return call("latest_power_log"); });
  const bool answered = latest.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(answered) << "latest_power_log waits behind the pipes";
  // Only when the answer is late: each brief writer open releases one blocked reader. Eight opens
  // cover all four commands with room to spare.
  for (int i = 0; i < 8 && !answered; ++i)
    ::close(::open((newest / "Decks.log").c_str(), O_WRONLY | O_NONBLOCK));
  // Every deck_picks must end in an error, whether the FIFO is refused outright or the reader is
  // released.
  for (auto& answer : answers) EXPECT_FALSE(answer.get());
}

// Removing system.reg leaves no registry entry, so no game folder is found. The arguments carry
// both path and powerLog, so every command passes its argument checks and then answers
// kGameNotFound.
TEST_F(GameCommands, WithoutAnyGame) {
  fs::remove(world.prefix() / "system.reg");
  for (const char* command : {"latest_power_log", "power_log_entry", "read_log", "deck_picks"}) {
    EXPECT_EQ(
        call(command, {{"path", power_log}, {"powerLog", power_log}, {"offset", 0}, {"max", 1}}).error().text,
        kGameNotFound)
        << command;
  }
}

}  // namespace
}  // namespace vantrel::game
