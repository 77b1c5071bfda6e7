/*
 * Tests guarded, which runs a callback, reports any exception to the failure log as "<name>:
 * <message>", and returns the given fallback value when the callback throws. Also tests that a
 * WorkerPool thread survives a job that throws.
 */
#include "util/callback_guard.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "support/failure_log.h"
#include "util/worker_pool.h"

namespace vantrel {
namespace {

using testing::FailureLog;

TEST(CallbackGuard, AnExceptionIsReportedAndTheCallbackCarriesOn) {
  const FailureLog failures;
  int ran = 0;
  guarded("пустой", [&] { ++ran; });
  guarded("стандартный", []() { throw std::runtime_error("boom"); });
  // An exception that is not derived from std::exception is still caught and logged with a fixed
  // text.
  guarded("не стандартный", []() { throw 42; });
  EXPECT_EQ(guarded(
                "с ответом", [] { return 5; }, -1),
            5);
  EXPECT_EQ(guarded(
                "с ответом", []() -> int { throw std::logic_error("нет"); }, -1),
            -1);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(failures.lines(),
            (std::vector<std::string>{"стандартный: boom", "не стандартный: исключение неизвестного вида",
                                      "с ответом: нет"}));
}

TEST(CallbackGuard, APoolThreadOutlivesAJobThatThrows) {
  const FailureLog failures;
  WorkerPool pool{1};
  std::promise<int> next;
  // The pool has one thread, so the second job can only set the promise if that thread survived
  // the first job's throw.
  pool.submit([] { throw std::runtime_error("задача упала"); });
  pool.submit([&next] { next.set_value(7); });
  EXPECT_EQ(next.get_future().get(), 7);
  EXPECT_EQ(failures.lines(), std::vector<std::string>{"задача пула потоков: задача упала"});
}

}  // namespace
}  // namespace vantrel
