/*
 * Measures, against a child process that hosts a generated game world, the time and the remote
 * reads of the cover poll and of a full collection read. HostedWorld builds the world and starts
 * the host once, as a function-local static, and each benchmark opens its own ProcessReader to
 * that one child. The remote-read counters are averaged per iteration.
 */
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <stdexcept>

#include "memory/hearthstone/collection.h"
#include "memory/hearthstone/covers.h"
#include "memory/mono/game_context.h"
#include "memory/process/process_reader.h"
#include "support/game_world.h"
#include "support/image_host.h"

// The two reads the UI makes most: the cover poll (every 200 ms; six remote reads once resolved) and the
// whole collection of a long-time player, both from a child process.
namespace vantrel::memory {
namespace {

using testing::GameWorld;

constexpr int kCards = 12000;  // card entries: each card in up to four premium kinds

struct HostedWorld {
  HostedWorld() {
    world.set_scene(3);
    std::vector<Address> cards;
    for (int i = 0; i < kCards; ++i)
      cards.push_back(world.card({fmt::format("CARD_{:05}", i / 3), 1 + i % 2, i % 3}));
    world.set_collection(cards, {});
    world.set_menus(false, true, false);
    host = std::make_unique<testing::ImageHost>(world.game().regions());
    if (!host->ok()) throw std::runtime_error(host->error());
  }
  std::unique_ptr<ProcessReader> open() const {
    auto opened = ProcessReader::open(host->pid());
    if (!opened) throw std::runtime_error(opened.error().text);
    return std::make_unique<ProcessReader>(std::move(opened).value());
  }
  GameWorld world;
  std::unique_ptr<testing::ImageHost> host;
};

HostedWorld& hosted_world() {
  static HostedWorld hosted;
  return hosted;
}

void count_reads(benchmark::State& state, std::uint64_t reads) {
  state.counters["remote_reads"] =
      benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kAvgIterations);
}

void BM_CoverPollFromProcess(benchmark::State& state) {
  auto process = hosted_world().open();
  ProcessReader& reader = *process;
  // The reference is taken before the reader moves into the cover reader, so its remote reads can
  // still be counted afterwards.
  auto built = build_cover_reader(std::move(process), hosted_world().host->pid());
  // One poll before the loop lets the timed iterations measure the already resolved poll.
  if (!built || !built.value() || !read_covers(*built.value())) throw std::runtime_error("no cover reader");
  std::uint64_t reads = 0;
  for (auto _ : state) {
    const std::uint64_t before = reader.remote_reads();
    auto covers = read_covers(*built.value());
    if (!covers || !covers.value().game_menu) throw std::runtime_error("wrong covers");
    reads += reader.remote_reads() - before;
  }
  count_reads(state, reads);
}
BENCHMARK(BM_CoverPollFromProcess)->Unit(benchmark::kMicrosecond);

// One memory_collection call: the game context, then every card.
void BM_ReadCollectionFromProcess(benchmark::State& state) {
  auto reader = hosted_world().open();
  std::uint64_t reads = 0;
  for (auto _ : state) {
    const std::uint64_t before = reader->remote_reads();
    // The context is opened anew each iteration, so the time and reads include the whole start of
    // a command.
    auto context = open_game_context(*reader);
    if (!context || !context.value()) throw std::runtime_error("no game context");
    auto collection = read_collection(*context.value());
    // The check expects kCards / 3, one entry for each distinct id.
    if (!collection || !collection.value() || collection.value()->size() != kCards / 3)
      throw std::runtime_error("wrong collection");
    reads += reader->remote_reads() - before;
  }
  count_reads(state, reads);
  state.counters["cards"] = kCards;
}
BENCHMARK(BM_ReadCollectionFromProcess)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel::memory
