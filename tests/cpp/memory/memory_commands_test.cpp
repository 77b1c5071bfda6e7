/*
 * Drives the memory commands through a commands::Dispatcher against synthetic game worlds hosted
 * in child processes, with the game search and the log replaced by fakes. The fixture registers
 * the commands with a find_game that answers first from a scripted queue, then with the pid of the
 * current HostedWorld, counting every search, and a write_log that collects lines. Both fakes
 * share one mutex with the test's log() and searches() accessors. Tests start or stop the hosted
 * game with run_game and end_game between commands, turn on the switch with enable(), and compare
 * each command's JSON or error text. Some tests also call the worker functions directly with
 * services of their own, to compare with what the dispatcher answers.
 */
#include "memory/commands/memory_commands.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "memory/commands/unity_version.h"
#include "memory/commands/workers.h"
#include "memory/mono/game_context.h"
#include "memory/process/remote_reads.h"
#include "support/game_memory.h"
#include "support/game_world.h"
#include "support/temp_dir.h"
#include "util/worker_pool.h"

// The memory commands through the command table, on games held by child processes.
namespace vantrel::memory {
namespace {

using commands::Json;
using testing::GameWorld;
using testing::ImageHost;

// Every command that reads the game; the switch and not-yet-loaded tests loop over all of them,
// and memory_probe is the one whose not-loaded answer is an error instead of null.
constexpr const char* kReadingCommands[] = {
    "memory_game_covers", "memory_leaderboard_hover", "memory_lobby",
    "memory_decks",       "memory_collection",        "memory_ranks",
    "memory_rating",      "memory_account",           "memory_probe",
};

// A game world held by a child process.
struct HostedWorld {
  // Starts a child process holding the world's memory regions; a failed start throws the host's
  // error so the test stops before any command runs.
  explicit HostedWorld(const GameWorld& world) : host(world.game().regions()) {
    if (!host.ok()) throw std::runtime_error(host.error());
  }
  ImageHost host;
};

class MemoryCommands : public ::testing::Test {
 protected:
  MemoryCommands() {
    MemoryServices services;
    services.find_game = [this]() -> Result<std::optional<std::uint32_t>> {
      const std::scoped_lock lock(mutex_);
      // Every call counts, scripted or not, so tests can tell whether a command searched for the
      // game at all.
      ++searches_;
      if (!scripted_.empty()) {
        auto next = std::move(scripted_.front());
        scripted_.pop_front();
        // Each scripted answer is used once, oldest first; when none remain, the running game
        // answers.
        return next();
      }
      // No HostedWorld means no game process: an empty optional.
      if (!game_) return std::optional<std::uint32_t>{};
      return std::optional<std::uint32_t>(game_->host.pid());
    };
    services.write_log = [this](std::string_view level, std::string_view text) {
      const std::scoped_lock lock(mutex_);
      log_.push_back(fmt::format("[{}] {}", level, text));
    };
    add_memory_commands(dispatcher_, state_, std::move(services));
  }

  // The new host is made before the old one is released by the assignment, so the restarted game
  // gets a different pid.
  void run_game(const GameWorld& world) { game_ = std::make_unique<HostedWorld>(world); }
  void end_game() { game_.reset(); }
  ImageHost& host() { return game_->host; }
  // The next searches for the game answer these, in order; then the running game again.
  void script(std::vector<std::function<Result<std::optional<std::uint32_t>>()>> answers) {
    const std::scoped_lock lock(mutex_);
    for (auto& answer : answers) scripted_.push_back(std::move(answer));
  }
  std::function<Result<std::optional<std::uint32_t>>()> failing(std::string text) {
    // text is copied into the closure, so the answer does not depend on the caller's string.
    return [text] { return Result<std::optional<std::uint32_t>>(Error{text}); };
  }
  std::function<Result<std::optional<std::uint32_t>>()> the_game() {
    // game_ is read when the answer runs, not when it is made, so it gives whichever game is
    // running at that search.
    return [this] { return Result<std::optional<std::uint32_t>>(std::optional(game_->host.pid())); };
  }

  // Dispatches with "main" and blocks on a promise until the reply callback fires, whether the
  // dispatcher replies at once or from another thread.
  Result<Json> call(const std::string& name, const Json& args = Json::object()) {
    std::promise<Result<Json>> answer;
    dispatcher_.dispatch(name, args, "main",
                         [&](Result<Json> result) { answer.set_value(std::move(result)); });
    return answer.get_future().get();
  }
  Json value(const std::string& name) {
    auto answer = call(name);
    if (!answer) throw std::runtime_error(name + ": " + answer.error().text);
    return answer.value();
  }
  std::string error(const std::string& name) {
    auto answer = call(name);
    // An unexpected success yields "(no error) " plus the JSON, so a comparison with an error text
    // fails showing the value.
    return answer ? "(no error) " + answer.value().dump() : answer.error().text;
  }
  void enable() { ASSERT_TRUE(call("memory_set_enabled", {{"enabled", true}})); }

  std::vector<std::string> log() {
    const std::scoped_lock lock(mutex_);
    return log_;
  }
  int searches() {
    const std::scoped_lock lock(mutex_);
    return searches_;
  }

 private:
  WorkerPool blocking_{2};
  // The first executor runs jobs inline; blocking_ is declared before dispatcher_, so it is built
  // first and destroyed after it.
  commands::Dispatcher dispatcher_{{[](std::function<void()> job) { job(); }, nullptr, &blocking_}};
  MemoryState state_;
  std::unique_ptr<HostedWorld> game_;
  std::mutex mutex_;
  std::deque<std::function<Result<std::optional<std::uint32_t>>()>> scripted_;
  std::vector<std::string> log_;
  int searches_ = 0;
};

// A world with the hub populated; its scene reads as 3, which the rating and gate tests rely on.
GameWorld hub() {
  GameWorld world;
  world.populate_hub();
  return world;
}

// Until the switch is on, every reading command is refused before the game is searched for and
// without logging, hence zero searches and an empty log.
TEST_F(MemoryCommands, TheSwitchRefusesEveryReadUntilItIsOn) {
  run_game(hub());
  for (const char* command : kReadingCommands)
    EXPECT_EQ(error(command), "чтение данных игры выключено в настройках") << command;
  EXPECT_EQ(searches(), 0);
  EXPECT_TRUE(log().empty());
  // A call without arguments is refused, because enabled is required.
  EXPECT_EQ(call("memory_set_enabled").error().text,
            "Неверные аргументы команды memory_set_enabled: нет ключа enabled");

  enable();
  EXPECT_EQ(value("memory_rating")["scene"], 3);
  ASSERT_TRUE(call("memory_set_enabled", {{"enabled", false}}));
  EXPECT_EQ(error("memory_rating"), "чтение данных игры выключено в настройках");
}

// The fixture persists across cases, so the log gathers from all three. The no-game case logs
// nothing, each half-loaded game logs its reason once, and only memory_probe returns that reason
// as an error while the other commands answer null.
TEST_F(MemoryCommands, NullWhileTheGameIsNotThereYet) {
  struct Case {
    const char* what;
    std::optional<GameWorld::Options> game;  // none: no game process
    std::string probe_error;                 // empty: the probe answers null
  };
  const Case cases[] = {
      {"no game", std::nullopt, ""},
      {"no Mono module yet", GameWorld::Options{.mono = {.mono_file_name = "mono-2.0-sgen.dll"}},
       "Mono ещё не загружен — игра только запускается"},
      {"no Assembly-CSharp yet", GameWorld::Options{.game_assembly = false},
       "в домене нет Assembly-CSharp — игра ещё грузится?"},
  };
  enable();
  for (const Case& c : cases) {
    if (c.game) {
      run_game(GameWorld(*c.game));
    } else {
      end_game();
    }
    for (const char* command : kReadingCommands) {
      if (std::string_view(command) == "memory_probe" && !c.probe_error.empty()) {
        EXPECT_EQ(error(command), c.probe_error) << c.what;
        continue;
      }
      auto answer = call(command);
      ASSERT_TRUE(answer) << c.what << ", " << command << ": " << answer.error().text;
      EXPECT_TRUE(answer.value().is_null()) << c.what << ", " << command << ": " << answer.value().dump();
    }
  }
  EXPECT_EQ(log(), (std::vector<std::string>{"[memory] Mono ещё не загружен — игра только запускается",
                                             "[memory] в домене нет Assembly-CSharp — игра ещё грузится?"}));
}

TEST_F(MemoryCommands, RootDomainNotCreatedYet) {
  GameWorld world;
  world.populate_hub();
  // Zeroing the root domain variable leaves Mono loaded but with no domain; commands answer null
  // and the probe gives the same error as a missing Mono module.
  world.game().put_u64(world.game().root_domain_variable(), 0);
  run_game(world);
  enable();
  EXPECT_TRUE(value("memory_rating").is_null());
  EXPECT_TRUE(value("memory_game_covers").is_null());
  EXPECT_TRUE(value("memory_leaderboard_hover").is_null());
  EXPECT_EQ(error("memory_probe"), "Mono ещё не загружен — игра только запускается");
}

// What a game at the hub answers, with its keys in the documented order.
TEST_F(MemoryCommands, AGameAtTheHub) {
  struct Case {
    const char* command;
    WorkerResult (*worker)(const MemoryServices&);
    std::string json;
  };
  // lobby is null because the hub's scene 3 is not the one the lobby answers in (4, per the gate
  // test). The deck id 9007199254740993 is 2^53+1, which a double cannot hold exactly.
  const Case cases[] = {
      {"memory_lobby", lobby_worker, "null"},
      {"memory_decks", decks_worker,
       R"([{"id":12,"name":"Охотник","hero":"HERO_05","format":1,"contentsLoaded":true,)"
       R"("cards":[{"cardId":"EX1_001","count":1}]},)"
       R"({"id":9007199254740993,"name":"Ледяной маг","hero":"HERO_08","format":2,"contentsLoaded":true,)"
       R"("cards":[{"cardId":"CORE_CS2_029","count":2},{"cardId":"BT_100","count":1}]}])"},
      {"memory_collection", collection_worker,
       R"([{"cardId":"BT_100","normal":0,"golden":1,"diamond":0,"signature":0},)"
       R"({"cardId":"CORE_CS2_029","normal":2,"golden":1,"diamond":0,"signature":0},)"
       R"({"cardId":"RLK_500","normal":0,"golden":0,"diamond":1,"signature":0},)"
       R"({"cardId":"TOY_100","normal":0,"golden":0,"diamond":0,"signature":1}])"},
      {"memory_ranks", ranks_worker,
       R"([{"format":2,"league":5,"starLevel":51,"stars":3,"legendRank":0},)"
       R"({"format":1,"league":1,"starLevel":10,"stars":2,"legendRank":0},)"
       R"({"format":4,"league":6,"starLevel":51,"stars":0,"legendRank":1234}])"},
      {"memory_rating", rating_worker, R"({"scene":3,"solo":6543,"duo":4321})"},
      {"memory_account", account_worker,
       R"({"bnetHi":"144115188075855873","bnetLo":"123456789","gameHi":"144115189539799042",)"
       R"("gameLo":"18446744073709551615","battletag":"Вантрел#2468"})"},
  };
  run_game(hub());
  enable();
  MemoryServices services;
  services.find_game = [this] { return Result<std::optional<std::uint32_t>>(std::optional(host().pid())); };
  for (const Case& c : cases) {
    // Workers return an optional JSON; an empty one is written as "null" here to match the
    // dispatcher's answer.
    auto result = c.worker(services);
    ASSERT_TRUE(result) << c.command << ": " << result.error().text;
    EXPECT_EQ(result.value() ? result.value()->dump() : "null", c.json) << c.command;
    // The command table carries the same value (and the deck id above 2^53 exactly).
    EXPECT_EQ(value(c.command), Json::parse(c.json)) << c.command;
  }
  // Also checks the exact digits in the dumped text, not only Json equality.
  EXPECT_NE(value("memory_decks").dump().find("9007199254740993"), std::string::npos);
  EXPECT_EQ(value("memory_game_covers"), Json::parse(R"({"guide":false,"gameMenu":true,"options":false})"));
  EXPECT_EQ(value("memory_leaderboard_hover"), "TB_BaconShop_HERO_56");
  EXPECT_TRUE(log().empty());
}

TEST_F(MemoryCommands, Probe) {
  const GameWorld world = hub();
  run_game(world);
  enable();
  MemoryServices services;
  services.find_game = [this] { return Result<std::optional<std::uint32_t>>(std::optional(host().pid())); };
  auto probe = probe_worker(services);
  ASSERT_TRUE(probe) << probe.error().text;
  ASSERT_TRUE(probe.value());
  const OrderedJson& result = *probe.value();
  std::vector<std::string> keys;
  for (const auto& item : result.items()) keys.push_back(item.key());
  // Keys must come in this order, which OrderedJson keeps.
  EXPECT_EQ(keys, (std::vector<std::string>{"pid", "unity", "monoBase", "monoSize", "domain", "domainId",
                                            "assemblies", "classes", "sample", "hasCollectionManager",
                                            "scene", "elapsedMs"}));

  // The class map as the walker reads it, for comparison.
  ImageReader reader = world.game().reader();
  // Reads the class map straight from the image, without a child process, to get the expected
  // class count and the first ten names in sorted order, which the probe returns as sample.
  auto context = open_game_context(reader);
  ASSERT_TRUE(context && context.value());
  std::vector<std::string> names;
  for (const auto& entry : context.value()->classes) names.push_back(entry.first);
  std::ranges::sort(names);
  // With fewer than ten classes this would pad with empty names.
  names.resize(10);

  const Json answer = value("memory_probe");
  EXPECT_EQ(answer["pid"], host().pid());
  EXPECT_TRUE(answer["unity"].is_null()) << "the test executable has no game data folder";
  EXPECT_EQ(answer["monoBase"], "0x6FFA3C000000");
  EXPECT_EQ(answer["monoSize"], world.layout().size_of_image);
  EXPECT_EQ(answer["domain"], hex(world.game().root_domain()));
  EXPECT_EQ(answer["domainId"], 0);
  EXPECT_EQ(answer["assemblies"],
            Json::parse(R"(["mscorlib","Blizzard.T5.ServiceLocator","Assembly-CSharp"])"));
  EXPECT_EQ(answer["classes"], context.value()->classes.size());
  EXPECT_EQ(answer["sample"], names);
  EXPECT_EQ(answer["hasCollectionManager"], true);
  EXPECT_EQ(answer["scene"], Json::parse(R"({"Ok":3})"));
  EXPECT_TRUE(answer["elapsedMs"].is_number_unsigned() || answer["elapsedMs"].is_number_integer());
}

// Each case uses a bare world, not the hub; the probe reports the scene read as Ok or Err instead
// of failing, and hasCollectionManager is true in all three.
TEST_F(MemoryCommands, ProbeReportsTheSceneReadInsteadOfFailing) {
  struct Case {
    const char* what;
    std::function<void(GameWorld&)> change;
    Json scene;
  };
  const Case cases[] = {
      {"no SceneMgr instance", [](GameWorld&) {}, {{"Err", "поле m_mode у пустого объекта"}}},
      {"no SceneMgr class",
       [](GameWorld& w) {
         // Pointing SceneMgr's name at another string makes the lookup by name fail.
         w.game().put_u64(w.klass("SceneMgr") + w.layout().class_name_ptr, w.game().put_string("Other"));
       },
       {{"Err", "класс SceneMgr не найден"}}},
      {"at the login screen", [](GameWorld& w) { w.set_scene(2); }, {{"Ok", 2}}},
  };
  enable();
  for (const Case& c : cases) {
    GameWorld world;
    c.change(world);
    run_game(world);
    const Json answer = value("memory_probe");
    EXPECT_EQ(answer["scene"], c.scene) << c.what;
    EXPECT_EQ(answer["hasCollectionManager"], true) << c.what;
  }
}

// Scene 2 lets nothing through, scene 3 gives the ratings and gated data, and scene 4 only the
// lobby; the game state is set in every case, so only the scene decides.
TEST_F(MemoryCommands, WhatTheSceneGateLetsThrough) {
  struct Case {
    std::int32_t mode;
    const char* rating;
    bool gated_data;  // decks, collection, ranks, account
    bool lobby;
  };
  const Case cases[] = {
      {2, R"({"scene":2,"solo":null,"duo":null})", false, false},
      {3, R"({"scene":3,"solo":6543,"duo":4321})", true, false},
      {4, R"({"scene":4,"solo":null,"duo":null})", false, true},
  };
  enable();
  for (const Case& c : cases) {
    GameWorld world = hub();
    world.set_scene(c.mode);
    world.set_game_state({world.player({"Ann", "TB_BaconShop_HERO_56", EntityId{1, 5}})}, {17, 14});
    run_game(world);
    EXPECT_EQ(value("memory_rating"), Json::parse(c.rating)) << c.mode;
    for (const char* command : {"memory_decks", "memory_collection", "memory_ranks", "memory_account"})
      EXPECT_EQ(!value(command).is_null(), c.gated_data) << c.mode << " " << command;
    const Json lobby = value("memory_lobby");
    if (c.lobby) {
      EXPECT_EQ(lobby, Json::parse(R"({"players":[{"name":"Ann","gameHi":"1","gameLo":"5",)"
                                   R"("hero":"TB_BaconShop_HERO_56"}],"races":[17,14]})"));
    } else {
      EXPECT_TRUE(lobby.is_null()) << c.mode;
    }
  }
}

// A command searches for the game up to twice: one failure followed by success is silent, two
// failures return the error. In the second batch the rating fails, the account fails, then the
// rating succeeds from the running game, and "a" is logged once. The third batch logs b, then a
// again, giving a, b, a in all.
TEST_F(MemoryCommands, ASecondRunDecidesAndEachErrorIsLoggedOnceInARow) {
  run_game(hub());
  enable();
  const std::string a = "CreateToolhelp32Snapshot: ошибка A";
  const std::string b = "CreateToolhelp32Snapshot: ошибка B";
  script({failing(a), the_game()});
  EXPECT_EQ(value("memory_rating")["scene"], 3) << "a failure the second run does not repeat";
  EXPECT_TRUE(log().empty());

  script({failing(a), failing(a), failing(a), failing(a)});
  EXPECT_EQ(error("memory_rating"), a);
  EXPECT_EQ(error("memory_account"), a);
  EXPECT_EQ(value("memory_rating")["scene"], 3);
  script({failing(a), failing(a), failing(b), failing(b), failing(a), failing(a)});
  EXPECT_EQ(error("memory_rating"), a);
  EXPECT_EQ(error("memory_rating"), b);
  EXPECT_EQ(error("memory_rating"), a);
  EXPECT_EQ(log(), (std::vector<std::string>{"[memory] " + a, "[memory] " + b, "[memory] " + a}));
}

TEST_F(MemoryCommands, AnUnknownMonoBuildFailsEveryReadAndIsLoggedOnce) {
  // size_of_image 0xA43000 marks an unknown Mono build, so every command fails with the same text,
  // which is logged only once.
  GameWorld world({.mono = {.size_of_image = 0xA43000}});
  world.populate_hub();
  run_game(world);
  enable();
  const std::string text =
      "неизвестная сборка Mono (TimeDateStamp 0x698A5F06, SizeOfImage 0xA43000) — игра обновилась, таблицу "
      "смещений сверить заново";
  for (const char* command : kReadingCommands) EXPECT_EQ(error(command), text) << command;
  EXPECT_EQ(log(), std::vector<std::string>{"[memory] " + text});
}

TEST_F(MemoryCommands, AWorkerThatThrowsIsNotRunAgain) {
  run_game(hub());
  enable();
  // A find_game that throws becomes an error logged at panic level, and the command makes no
  // second search.
  script({[]() -> Result<std::optional<std::uint32_t>> { throw std::runtime_error("нет памяти"); }});
  EXPECT_EQ(error("memory_decks"), "чтение памяти игры упало: нет памяти");
  EXPECT_EQ(searches(), 1);
  EXPECT_EQ(log(), std::vector<std::string>{"[panic] чтение памяти игры упало: нет памяти"});
}

// When the game exits, the cover reader's next read fails; it logs once that it is reconnecting
// and answers null. The restarted game, still loading, also answers null without a log line, and
// once it is loaded its new menus are read.
TEST_F(MemoryCommands, TheCoverReaderReconnectsAfterTheGameRestarts) {
  enable();
  run_game(hub());
  EXPECT_EQ(value("memory_game_covers")["gameMenu"], true);
  const std::uint32_t old_pid = host().pid();
  end_game();
  EXPECT_EQ(value("memory_game_covers"), nullptr) << "the old game is gone and none runs";
  ASSERT_EQ(log().size(), 1u);
  EXPECT_TRUE(log()[0].starts_with("[memory] окна игры поверх стола: не прочитать 8 байт по 0x")) << log()[0];
  EXPECT_TRUE(log()[0].ends_with(" — подключаюсь к игре заново")) << log()[0];

  run_game(GameWorld({.game_assembly = false}));  // restarted, still loading
  ASSERT_NE(host().pid(), old_pid);
  EXPECT_EQ(value("memory_game_covers"), nullptr);
  GameWorld restarted;
  restarted.set_menus(true, false, true);
  run_game(restarted);
  EXPECT_EQ(value("memory_game_covers"), Json::parse(R"({"guide":true,"gameMenu":false,"options":true})"));
  EXPECT_EQ(value("memory_game_covers")["guide"], true);
  EXPECT_EQ(log().size(), 1u) << "only the lost connection is logged";
}

// The class is looked up once per game process: renaming it in the running child changes nothing,
// but a new process built from the renamed world fails the lookup.
TEST_F(MemoryCommands, TheLeaderboardClassIsLookedUpOncePerGameProcess) {
  enable();
  GameWorld world = hub();
  run_game(world);
  EXPECT_EQ(value("memory_leaderboard_hover"), "TB_BaconShop_HERO_56");
  // The running game's class cache is not read again: renaming the class there changes nothing.
  const Address name_pointer = world.klass("PlayerLeaderboardManager") + world.layout().class_name_ptr;
  world.game().put_u64(name_pointer, world.game().put_string("Renamed"));
  // Only the 8-byte name pointer is written into the running child; the answer still comes from
  // the earlier lookup.
  ASSERT_TRUE(host().write(name_pointer, world.game().bytes(name_pointer, 8)));
  EXPECT_EQ(value("memory_leaderboard_hover"), "TB_BaconShop_HERO_56");
  // Another game process is looked up anew.
  run_game(world);
  EXPECT_EQ(error("memory_leaderboard_hover"), "класс PlayerLeaderboardManager не найден");
}

TEST(UnityVersion, FromTheDataFileHeader) {
  struct Case {
    std::string header;
    std::optional<std::string> version;
  };
  // Pads each header with zeros to 64 bytes, the size the reader needs, as the 63-byte case below
  // shows.
  const auto padded = [](std::string text) {
    text.resize(64, '\0');
    return text;
  };
  const Case cases[] = {
      {padded(std::string("\0\0\0\0\0\0\x10\0\0\0\0\x16\0\0\x10\0\0\0\0\0", 20) + "2021.3.40f1"),
       "2021.3.40f1"},
      {padded(std::string("\0\0\0\x16", 4) + "2021.3.40f1"), std::nullopt},
      {padded(std::string("2021\0"
                          "1.2.3\0",
                          11)),
       "1.2.3"},
      {padded(std::string("x2021.3\0"
                          "\xFF"
                          "2021.3\0"
                          "6000.0.1f1",
                          26)),
       "6000.0.1f1"},
      {padded("20213"), std::nullopt},
      {std::string(64, '7'), std::nullopt},
      {padded(""), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(c.header.data()), c.header.size());
    EXPECT_EQ(unity_version_in(bytes), c.version) << c.header;
  }
}

TEST(UnityVersion, OfTheGameBesideItsExecutable) {
  vantrel::testing::TempDir folder;
  std::filesystem::create_directories(folder / "Hearthstone_Data");
  const auto executable = (folder / "Hearthstone.exe").string();
  const auto data = folder / "Hearthstone_Data/globalgamemanagers";
  EXPECT_EQ(unity_version_of_game(executable), std::nullopt) << "no file";
  // 20 + 11 + 33 makes 64 bytes and the version is read; one byte fewer, 63, gives nullopt.
  vantrel::testing::write_file(data, std::string(20, '\0') + "2022.3.62f1" + std::string(33, '\0'));
  EXPECT_EQ(unity_version_of_game(executable), "2022.3.62f1");
  vantrel::testing::write_file(data, std::string(20, '\0') + "2022.3.62f1" + std::string(32, '\0'));
  EXPECT_EQ(unity_version_of_game(executable), std::nullopt) << "63 bytes";
  EXPECT_EQ(unity_version_of_game("Hearthstone.exe"), std::nullopt) << "no folder";
  std::filesystem::remove(data);
  // A directory where the data file should be also gives nullopt rather than an error.
  std::filesystem::create_directory(data);
  EXPECT_EQ(unity_version_of_game(executable), std::nullopt) << "a folder";
}

}  // namespace
}  // namespace vantrel::memory
