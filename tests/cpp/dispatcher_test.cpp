/*
 * Tests the commands Dispatcher: arguments are checked against their declared types before a
 * handler runs, each kind runs and answers on a particular thread, blocking commands are kept away
 * from the workers, ordered commands stay in call order, and unknown commands and exceptions
 * become errors. The fixture uses a TestLoop as the main loop, two worker threads and one thread
 * each for blocking and ordered commands.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <thread>

#include "support/gate.h"
#include "support/test_loop.h"
#include "util/worker_pool.h"

namespace vantrel::commands {
namespace {

using vantrel::testing::Gate;
using vantrel::testing::TestLoop;

struct DispatcherTest : ::testing::Test {
  TestLoop loop;
  WorkerPool workers{2};
  WorkerPool blocking{1};
  WorkerPool ordered{1};
  // Answers are posted to the test loop, so a pooled command's answer arrives only when the test
  // calls loop.run_one.
  Dispatcher dispatcher{
      {[this](std::function<void()> job) { loop.post(std::move(job)); }, &workers, &blocking, &ordered}};
  std::thread::id main_thread = std::this_thread::get_id();

  // The optional is filled only if the dispatcher answers inside dispatch, which is what the quick
  // commands used with this helper do.
  std::optional<Result<Json>> call(const std::string& name, const Json& args,
                                   const std::string& label = "main") {
    std::optional<Result<Json>> answer;
    dispatcher.dispatch(name, args, label, [&](Result<Json> result) { answer.emplace(std::move(result)); });
    return answer;
  }
};

TEST_F(DispatcherTest, ArgumentsAreCheckedBeforeTheCommandRuns) {
  int runs = 0;
  dispatcher.add("read_log", Kind::quick,
                 {{"path", ArgType::text}, {"offset", ArgType::u64}, {"left", ArgType::boolean, true}},
                 [&](const CallContext&, const Args& args) -> Result<Json> {
                   ++runs;
                   return Json{{"path", args.text("path")},
                               {"offset", args.u64("offset")},
                               {"left", args.boolean("left")}};
                 });
  struct Case {
    Json args;
    std::string error;  // empty: the command runs
  };
  // The largest u64 passes. A null value counts as a missing key, and unknown keys are ignored.
  // Negative or fractional offsets, a wrong type and a non-object argument list are all refused
  // with the command's name in the text.
  const Case cases[] = {
      {{{"path", "p"}, {"offset", 18446744073709551615ull}}, ""},
      {{{"path", "p"}, {"offset", 1}, {"left", nullptr}, {"unknown", "ignored"}}, ""},
      {{{"offset", 1}}, "Неверные аргументы команды read_log: нет ключа path"},
      {{{"path", nullptr}, {"offset", 1}}, "Неверные аргументы команды read_log: нет ключа path"},
      {{{"path", 5}, {"offset", 1}}, "Неверные аргументы команды read_log: ключ path: нужно текст"},
      {{{"path", "p"}, {"offset", -1}},
       "Неверные аргументы команды read_log: ключ offset: нужно целое число от 0 до 2^64-1"},
      {{{"path", "p"}, {"offset", 1.5}},
       "Неверные аргументы команды read_log: ключ offset: нужно целое число от 0 до 2^64-1"},
      {{{"path", "p"}, {"offset", 1}, {"left", "yes"}},
       "Неверные аргументы команды read_log: ключ left: нужно true или false"},
      {Json::array(), "Неверные аргументы команды read_log: ожидался объект"},
  };
  // Counting the expected runs shows that no refused call ever reached the handler.
  int expected_runs = 0;
  for (const auto& c : cases) {
    auto answer = call("read_log", c.args);
    ASSERT_TRUE(answer.has_value()) << c.args.dump();
    if (c.error.empty()) {
      ++expected_runs;
      ASSERT_TRUE(answer->ok()) << answer->error().text << " " << c.args.dump();
      // No passing case sends a usable "left", so each one checks the default.
      EXPECT_EQ(answer->value()["left"], false) << "a missing optional bool is false";
    } else {
      ASSERT_FALSE(answer->ok()) << c.args.dump();
      EXPECT_EQ(answer->error().text, c.error);
    }
  }
  EXPECT_EQ(runs, expected_runs);
  // 2^64-1 comes back out of the Json answer unchanged.
  EXPECT_EQ(call("read_log", {{"path", "p"}, {"offset", 18446744073709551615ull}})->value()["offset"],
            18446744073709551615ull);
}

TEST_F(DispatcherTest, SignedAndFloatingArguments) {
  dispatcher.add("fit", Kind::quick, {{"x", ArgType::i32}, {"w", ArgType::number}},
                 [](const CallContext&, const Args& args) -> Result<Json> {
                   return Json{args.i32("x"), args.number("w")};
                 });
  EXPECT_EQ(call("fit", {{"x", -5}, {"w", 2}})->value(), (Json{-5, 2.0}));
  // 2147483648 is 2^31, one past the largest int32, so it is refused.
  EXPECT_FALSE(call("fit", {{"x", 2147483648ll}, {"w", 1}})->ok());
  EXPECT_FALSE(call("fit", {{"x", 1}, {"w", "1"}})->ok());
}

// A quick command runs on the thread that called dispatch, which is the main thread here, and it
// sees the caller's label.
TEST_F(DispatcherTest, QuickCommandsAnswerAtOnceOnTheCallingThread) {
  std::thread::id ran_on;
  dispatcher.add("quick", Kind::quick, {}, [&](const CallContext& call, const Args&) -> Result<Json> {
    ran_on = std::this_thread::get_id();
    return Json(call.label);
  });
  auto answer = call("quick", Json::object(), "overlay");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->value(), "overlay");
  EXPECT_EQ(ran_on, main_thread);
}

// Each pooled kind runs its handler on a pool thread but answers on the main loop. An error result
// reaches the caller unchanged.
TEST_F(DispatcherTest, PooledCommandsRunOffTheMainThreadAndAnswerOnTheMainLoop) {
  for (const Kind kind : {Kind::background, Kind::blocking, Kind::ordered}) {
    std::thread::id ran_on;
    dispatcher.add("slow", kind, {}, [&](const CallContext& call, const Args&) -> Result<Json> {
      ran_on = std::this_thread::get_id();
      EXPECT_EQ(call.label, "overlay");
      return Error{"не вышло"};
    });
    std::optional<Result<Json>> answer;
    std::thread::id answered_on;
    dispatcher.dispatch("slow", Json::object(), "overlay", [&](Result<Json> result) {
      answered_on = std::this_thread::get_id();
      answer.emplace(std::move(result));
    });
    EXPECT_FALSE(answer.has_value()) << "answered before the main loop ran";
    loop.run_one();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->error().text, "не вышло");
    EXPECT_NE(ran_on, main_thread);
    EXPECT_EQ(answered_on, main_thread);
  }
}

// The blocking pool has one thread: the first "stuck" call waits at the gate and the other three
// queue behind it. Waiting until one call is at the gate makes sure that thread is taken before
// "worker" is sent. The background call must still answer through the workers, and after the gate
// opens the four blocking answers bring the total to five.
TEST_F(DispatcherTest, BlockingCommandsNeverHoldAWorker) {
  Gate gate;
  dispatcher.add("stuck", Kind::blocking, {}, [&](const CallContext&, const Args&) -> Result<Json> {
    gate.pass();
    return Json("free");
  });
  dispatcher.add("worker", Kind::background, {},
                 [](const CallContext&, const Args&) -> Result<Json> { return Json("done"); });
  std::vector<std::string> answers;
  const auto note = [&](Result<Json> result) { answers.push_back(result.value().get<std::string>()); };
  for (int i = 0; i < 4; ++i) dispatcher.dispatch("stuck", Json::object(), "main", note);
  ASSERT_TRUE(gate.wait_for_waiting(1));
  dispatcher.dispatch("worker", Json::object(), "main", note);
  loop.run_one();
  EXPECT_EQ(answers, std::vector<std::string>{"done"}) << "a worker waited for the blocking pool";
  gate.open();
  for (int i = 0; i < 4; ++i) loop.run_one();
  EXPECT_EQ(answers.size(), 5u);
}

// The sleep shrinks as n grows, from 200 µs for n=0 to 10 µs for n=19, so calls run side by side
// would finish out of order. The single ordered thread keeps both running and answering in call
// order, on one thread that is not the main thread.
TEST_F(DispatcherTest, OrderedCommandsRunAndAnswerInTheOrderOfTheCalls) {
  std::vector<int> ran;
  std::set<std::thread::id> threads;
  dispatcher.add("write", Kind::ordered, {{"n", ArgType::i32}},
                 [&](const CallContext&, const Args& args) -> Result<Json> {
                   // Later calls do less work: only the queue keeps them in order.
                   std::this_thread::sleep_for(std::chrono::microseconds(200 - args.i32("n") * 10));
                   ran.push_back(args.i32("n"));
                   threads.insert(std::this_thread::get_id());
                   return Json(args.i32("n"));
                 });
  std::vector<int> answered;
  for (int n = 0; n < 20; ++n) {
    dispatcher.dispatch("write", {{"n", n}}, "main",
                        [&](Result<Json> result) { answered.push_back(result.value().get<int>()); });
  }
  for (int n = 0; n < 20; ++n) loop.run_one();
  std::vector<int> expected(20);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(answered, expected);
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_FALSE(threads.contains(main_thread));
}

// Unknown names get the unknown_command code. An exception escaping a handler becomes an internal
// error whose text carries a prefix before the exception's message.
TEST_F(DispatcherTest, UnknownCommandsAndEscapedExceptionsAreErrors) {
  EXPECT_EQ(call("nope", Json::object())->error().text, "Нет такой команды: nope");
  EXPECT_EQ(call("nope", Json::object())->error().code, ErrorCode::unknown_command);
  dispatcher.add("throws", Kind::quick, {},
                 [](const CallContext&, const Args&) -> Result<Json> { throw std::runtime_error("boom"); });
  auto answer = call("throws", Json::object());
  ASSERT_FALSE(answer->ok());
  EXPECT_EQ(answer->error().text, "внутренняя ошибка: boom");
  EXPECT_EQ(answer->error().code, ErrorCode::internal);
}

}  // namespace
}  // namespace vantrel::commands
