/*
 * Checks the commands that add_shell_commands registers on a Dispatcher: page logging, the
 * settings store, the token vault, the crash flag and the tray texts. The fixture backs the vault
 * with an in-memory secret store and points XDG_CONFIG_HOME at a temporary folder, so no real user
 * data is touched. Each command answers through a callback with a Result<Json>, and a command with
 * nothing to return answers null.
 */
#include "commands/shell_commands.h"

#include <gtest/gtest.h>

#include <map>

#include "log/program_log.h"
#include "support/temp_dir.h"
#include "support/test_loop.h"
#include "util/worker_pool.h"

namespace vantrel::commands {
namespace {

using vantrel::testing::read_file;
using vantrel::testing::ScopedEnv;
using vantrel::testing::TempDir;

// Stands in for the system credential store, keyed by account alone. The service name is ignored,
// and each call succeeds.
class MemorySecrets final : public platform::SecretStore {
 public:
  std::map<std::string, std::string> secrets;
  platform::SecretResult<std::optional<std::string>> read(std::string_view,
                                                          std::string_view account) override {
    auto it = secrets.find(std::string(account));
    return it == secrets.end() ? std::optional<std::string>{} : std::optional<std::string>(it->second);
  }
  platform::SecretResult<std::monostate> write(std::string_view, std::string_view account,
                                               std::string_view secret) override {
    secrets[std::string(account)] = secret;
    return std::monostate{};
  }
  platform::SecretResult<std::monostate> erase(std::string_view, std::string_view account) override {
    secrets.erase(std::string(account));
    return std::monostate{};
  }
};

struct ShellCommandsTest : ::testing::Test {
  TempDir home;
  ScopedEnv config{"XDG_CONFIG_HOME", home.path().string()};
  MemorySecrets secrets;
  // The vault works through secrets, so it must be declared after it; members are built in the
  // order they are declared.
  store::TokenVault vault{secrets};
  std::pair<std::string, std::string> tray;
  // call relies on this dispatcher having answered before dispatch returns.
  Dispatcher dispatcher{{}};

  void SetUp() override {
    add_shell_commands(dispatcher,
                       {.crashed_last_time = [] { return true; },
                        .set_tray_texts = [this](const std::string& show, const std::string& quit) -> Status {
                          tray = {show, quit};
                          return success();
                        },
                        .vault = &vault,
                        .clear_local_storage = {}});
  }
  // The log folder is process-wide, so it is reset to keep one test's setting out of the next.
  void TearDown() override { log::set_log_folder(std::nullopt); }

  Result<Json> call(const std::string& name, const Json& args, const std::string& label = "main") {
    std::optional<Result<Json>> answer;
    dispatcher.dispatch(name, args, label, [&](Result<Json> result) { answer.emplace(std::move(result)); });
    // The answer is dereferenced unchecked, so this works only with a dispatcher that answers
    // synchronously.
    return std::move(*answer);
  }
};

TEST_F(ShellCommandsTest, AppLogCutsTheTextByCharactersAndPrefixesTheLabel) {
  log::set_log_folder(home.path());
  std::string long_text;
  // 5000 two-byte characters, 10000 bytes in all.
  for (int i = 0; i < 5000; ++i) long_text += "ж";
  ASSERT_TRUE(call("app_log", {{"level", "error"}, {"text", long_text}}, "overlay").ok());
  const std::string line = read_file(home / "vantrel.log");
  const auto start = line.find(" [overlay:error] ");
  ASSERT_NE(start, std::string::npos) << line.substr(0, 80);
  const std::string logged = line.substr(start + std::string(" [overlay:error] ").size());
  // The log keeps the first 4000 characters. Since each "ж" is two bytes, that is exactly the
  // first 8000 bytes, with no character split.
  EXPECT_EQ(logged, std::string(long_text, 0, 8000) + "\n");  // 4000 characters, 8000 bytes
}

TEST_F(ShellCommandsTest, StoreAndVaultAnswerNullForNothing) {
  EXPECT_EQ(call("store_read", {{"name", "vantrel.lang"}}).value(), nullptr);
  EXPECT_EQ(call("store_write", {{"name", "vantrel.lang"}, {"json", "\"es\""}}).value(), nullptr);
  EXPECT_EQ(call("store_read", {{"name", "vantrel.lang"}}).value(), "\"es\"");

  EXPECT_EQ(call("token_get", Json::object()).value(), nullptr);
  EXPECT_EQ(call("token_set", {{"token", "ru"}}).value(), nullptr);
  EXPECT_EQ(call("token_set", {{"token", "intl"}, {"intl", true}}).value(), nullptr);
  // Without "intl", the token commands use the ru account.
  EXPECT_EQ(call("token_get", Json::object()).value(), "ru") << "no argument reads the ru account";
  EXPECT_EQ(call("token_get", {{"intl", true}}).value(), "intl");
  EXPECT_EQ(call("token_forget", {{"intl", true}}).value(), nullptr);
  EXPECT_EQ(call("token_get", {{"intl", true}}).value(), nullptr);
}

// The settings files and the credential store can be slow (a disk flush, a D-Bus round trip): their
// commands leave the main thread, and a write is never overtaken by a later read.
TEST_F(ShellCommandsTest, StoreAndVaultRunOffTheMainThreadInTheOrderOfTheCalls) {
  vantrel::testing::TestLoop loop;
  // A single worker runs the slow commands one after another in the order they were dispatched, so
  // a later read sees each earlier write.
  WorkerPool ordered{1};
  Dispatcher pooled{
      {[&loop](std::function<void()> job) { loop.post(std::move(job)); }, nullptr, nullptr, &ordered}};
  add_shell_commands(pooled, {.crashed_last_time = nullptr,
                              .set_tray_texts = nullptr,
                              .vault = &vault,
                              .clear_local_storage = nullptr});
  const std::pair<std::string, Json> calls[] = {
      {"store_write", {{"name", "vantrel.lang"}, {"json", "\"ru\""}}},
      {"token_set", {{"token", "first"}}},
      {"store_write", {{"name", "vantrel.lang"}, {"json", "\"en\""}}},
      {"token_set", {{"token", "second"}}},
      {"store_read", {{"name", "vantrel.lang"}}},
      {"token_get", Json::object()},
      {"token_forget", Json::object()},
      {"token_get", Json::object()},
  };
  std::vector<Json> answers;
  for (const auto& [name, args] : calls) {
    pooled.dispatch(name, args, "main", [&answers](Result<Json> result) {
      answers.push_back(result.ok() ? result.value() : Json("error: " + result.error().text));
    });
  }
  // Nothing may be answered during dispatch: the answers wait on the loop until the test pumps it.
  EXPECT_TRUE(answers.empty()) << "answered on the calling thread";
  // One run_one per call delivers each answer, and run_one fails the test if a job takes more than
  // ten seconds to arrive.
  for (std::size_t i = 0; i < std::size(calls); ++i) loop.run_one();
  // The writes and the forget answer null, the read sees "en" from the second write, the first get
  // sees "second", and the last get finds nothing after the forget.
  EXPECT_EQ(answers,
            (std::vector<Json>{nullptr, nullptr, nullptr, nullptr, "\"en\"", "second", nullptr, nullptr}));
}

TEST_F(ShellCommandsTest, CrashFlagAndTrayTexts) {
  // The fixture's crash flag always reports true.
  EXPECT_EQ(call("app_crashed_last_time", Json::object()).value(), true);
  EXPECT_EQ(call("tray_texts", {{"show", "Show"}, {"quit", "Quit"}}).value(), nullptr);
  EXPECT_EQ(tray, (std::pair<std::string, std::string>{"Show", "Quit"}));
}

}  // namespace
}  // namespace vantrel::commands
