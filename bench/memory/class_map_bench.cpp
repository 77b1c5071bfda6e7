#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <stdexcept>

#include "memory/mono/class_map.h"
#include "memory/mono/game_context.h"
#include "memory/process/process_reader.h"
#include "support/fake_game.h"
#include "support/image_host.h"

// build_class_map of a 20 000-class Assembly-CSharp read from a child process. Target: under 50 ms.
namespace vantrel::memory {
namespace {

using testing::FakeGame;

constexpr int kClasses = 20000;
constexpr double kTargetMs = 50;

// A game image shaped like the real one: classes with namespaces, some nested, names of game length.
struct HostedGame {
  HostedGame() {
    game.add_assembly("mscorlib");
    game.add_assembly("UnityEngine.CoreModule");
    image = game.add_assembly("Assembly-CSharp", 8191);
    Address outer = 0;
    for (int i = 0; i < kClasses; ++i) {
      testing::ClassSpec spec;
      spec.name = fmt::format("GeneratedGameplayClass{}", i);
      if (i % 10 == 0) spec.name_space = fmt::format("Blizzard.T5.Module{}", i % 97);
      if (i % 7 == 3 && outer != 0) spec.nested_in = outer;
      spec.fields = {{"m_value", 0x10}, {"m_next", 0x18}};
      const Address klass = game.add_class(image, spec);
      if (i % 7 == 0) outer = klass;
    }
    host = std::make_unique<testing::ImageHost>(game.regions());
    if (!host->ok()) throw std::runtime_error(host->error());
    auto opened = ProcessReader::open(host->pid());
    if (!opened) throw std::runtime_error(opened.error().text);
    reader = std::make_unique<ProcessReader>(std::move(opened).value());
  }
  FakeGame game;
  Address image = 0;
  std::unique_ptr<testing::ImageHost> host;
  std::unique_ptr<ProcessReader> reader;
};

HostedGame& hosted_game() {
  static HostedGame hosted;
  return hosted;
}

void report(benchmark::State& state, std::uint64_t reads) {
  state.counters["classes"] = kClasses;
  state.counters["remote_reads"] =
      benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kAvgIterations);
  state.counters["target_ms"] = kTargetMs;
}

// A fresh view (and so a cold page cache) for every map, as in one command call.
void BM_BuildClassMapFromProcess(benchmark::State& state) {
  HostedGame& hosted = hosted_game();
  auto modules = hosted.reader->list_modules();
  std::uint64_t reads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto view = open_mono(*hosted.reader, modules.value());
    if (!view || !view.value()) throw std::runtime_error("Mono did not open");
    const std::uint64_t before = hosted.reader->remote_reads();
    state.ResumeTiming();

    auto classes = build_class_map(*view.value(), hosted.image);
    if (!classes || classes.value().size() != kClasses) throw std::runtime_error("wrong class map");
    reads += hosted.reader->remote_reads() - before;
  }
  report(state, reads);
}
BENCHMARK(BM_BuildClassMapFromProcess)->Unit(benchmark::kMillisecond);

// The whole start of a command: modules, Mono, assemblies and the class map.
void BM_OpenGameContextFromProcess(benchmark::State& state) {
  HostedGame& hosted = hosted_game();
  std::uint64_t reads = 0;
  for (auto _ : state) {
    const std::uint64_t before = hosted.reader->remote_reads();
    auto context = open_game_context(*hosted.reader);
    if (!context || !context.value()) throw std::runtime_error("no game context");
    reads += hosted.reader->remote_reads() - before;
  }
  report(state, reads);
}
BENCHMARK(BM_OpenGameContextFromProcess)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::memory
