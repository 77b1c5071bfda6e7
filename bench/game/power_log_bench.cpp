// power_log_entry's scan of a 1 GiB Power.log next to `grep -c CREATE_GAME` on the same file, and the
// scan's peak heap, which must not grow with the file.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>

#include "game/power_log_entry.h"

namespace fs = std::filesystem;

namespace {

// Bytes currently live through the replaced operator new, and the highest value reached since
// power_log_entry last reset it to the live count.
std::atomic<std::size_t> heap_now{0};
std::atomic<std::size_t> heap_peak{0};

}  // namespace

// Every allocation of the process is counted, so that the scan's peak can be read.
void* operator new(std::size_t size) {
  // A header the size of std::max_align_t sits in front of each block, so the pointer handed out
  // keeps maximal alignment and the requested size can be read back on delete; with a 16-byte
  // max_align_t, new of 100 bytes mallocs 116.
  void* block = std::malloc(size + sizeof(std::max_align_t));
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  // The atomic += yields the updated total, so this thread compares its own new total with the
  // peak.
  const std::size_t now = heap_now += size;
  // The peak only ever rises: a failed compare_exchange_weak reloads peak, and the loop ends once
  // this total is stored or another thread has stored a larger one.
  for (std::size_t peak = heap_peak; now > peak && !heap_peak.compare_exchange_weak(peak, now);) {
  }
  return static_cast<char*>(block) + sizeof(std::max_align_t);
}
void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  // Steps back over the header written by operator new to reach the malloc'd block and the size
  // recorded there.
  void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
  heap_now -= *static_cast<std::size_t*>(block);
  std::free(block);
}
// The size argument is ignored; the header's size is used, so sized and unsized deletes subtract
// the same amount.
void operator delete(void* pointer, std::size_t) noexcept {
  operator delete(pointer);
}

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// Lines shaped like the game's own: entity blocks, tag changes, options, long block starts.
std::string game_lines(std::mt19937& random, int game) {
  // Each game opens with two CREATE_GAME lines, so `grep -c` counts two lines per game; games 3,
  // 10, 17 and so on also get a spectating line first.
  std::string out =
      "D 13:25:23.3814332 GameState.DebugPrintPower() - CREATE_GAME\n"
      "D 13:25:23.3814332 PowerTaskList.DebugPrintPower() -     CREATE_GAME\n";
  if (game % 7 == 3) out = "D 13:25:20.0000000 Begin Spectating 1st player\n" + out;
  std::uniform_int_distribution<int> entity(4, 120);
  std::uniform_int_distribution<int> kind(0, 9);
  // 40 000 lines per game, with kind drawn from 0 to 9: cases 0 to 4 each take about a tenth of
  // the lines and the default case the other half.
  for (int i = 0; i < 40000; ++i) {
    const int id = entity(random);
    switch (kind(random)) {
      case 0:
        out += fmt::format(
            "D 13:25:23.3814332 PowerTaskList.DebugPrintPower() - BLOCK_START BlockType=TRIGGER "
            "Entity=[entityName="
            "Murloc Tidehunter id={} zone=PLAY zonePos=2 cardId=EX1_506 player=1] "
            "EffectCardId=System.Collections."
            "Generic.List`1[System.String] EffectIndex=0 Target=0 SubOption=-1 TriggerKeyword=TAG_NOT_SET\n",
            id);
        break;
      case 1:
        out += fmt::format(
            "D 13:25:23.3814332 GameState.DebugPrintOptions() -   option {} type=POWER "
            "mainEntity=[entityName=Coin "
            "id={} zone=HAND zonePos=1 cardId=GAME_005 player=2] error=NONE errorParam=\n",
            id % 9, id);
        break;
      case 2:
        out += fmt::format(
            "D 13:25:23.3814332 GameState.DebugPrintPower() -     FULL_ENTITY - Creating ID={} CardID=\n",
            id);
        break;
      case 3:
        out +=
            "D 13:25:23.3814332 GameState.DebugPrintPower() - TAG_CHANGE Entity=GameEntity tag=STEP "
            "value=MAIN_READY \n";
        break;
      case 4:
        out += fmt::format(
            "D 13:25:23.3814332 GameState.DebugPrintEntityChoices() -   Entities[{}]=[entityName=Spell "
            "id={} zone=SETASIDE zonePos=0 cardId=CS2_029 player=1]\n",
            id % 3, id);
        break;
      default:
        out += fmt::format(
            "D 13:25:23.3814332 GameState.DebugPrintPower() -         tag=ZONE_POSITION value={}\n", id % 8);
        break;
    }
  }
  return out;
}

// A generated Power.log in the system's temporary folder, removed with its folder.
class PowerLogFile {
 public:
  explicit PowerLogFile(std::uint64_t size) {
    std::string pattern = (fs::temp_directory_path() / "vantrel-bench-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, hence the writable pattern buffer; without a folder
    // there is nothing to scan, so the run aborts.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    path_ = folder_ / "Power.log";
    std::ofstream out(path_, std::ios::binary);
    std::mt19937 random(42);
    // Whole games are written until the size is reached, and the last one is cut by take, so the
    // file is exactly size bytes and may end mid-line. The fixed seed makes the 64 MiB file the
    // same bytes as the first 64 MiB of the 1 GiB one.
    for (int game = 0; written_ < size; ++game) {
      const std::string lines = game_lines(random, game);
      const std::uint64_t take = std::min<std::uint64_t>(lines.size(), size - written_);
      out.write(lines.data(), static_cast<std::streamsize>(take));
      written_ += take;
    }
  }
  ~PowerLogFile() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(folder_, ec);
  }
  const fs::path& path() const { return path_; }
  std::uint64_t size() const { return written_; }

 private:
  fs::path folder_;
  fs::path path_;
  std::uint64_t written_ = 0;
};

// Set by grep_count and read by power_log_entry, so vs_grep only appears when the grep benchmark
// ran first; if it was filtered out, the rate stays 0 and the counter is left out.
double grep_rate = 0;  // bytes per second

void grep_count(benchmark::State& state, const PowerLogFile* file) {
  // Not into /dev/null: grep then stops at the first match.
  const std::string command = fmt::format("grep -c CREATE_GAME '{0}' > '{0}.count'", file->path().string());
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("grep failed");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(took);
    seconds += took;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file->size()));
  if (seconds > 0) grep_rate = static_cast<double>(state.iterations() * file->size()) / seconds;
}

void power_log_entry(benchmark::State& state, const PowerLogFile* file) {
  std::size_t peak = 0;
  double seconds = 0;
  for (auto _ : state) {
    // Resetting the peak to the live total makes heap_peak - before the heap the scan alone added
    // on top of what was already allocated.
    const std::size_t before = heap_now;
    heap_peak = before;
    const auto start = std::chrono::steady_clock::now();
    auto entry = vantrel::game::find_last_game(file->path(), file->path().string());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!entry) state.SkipWithError(entry.error().text.c_str());
    benchmark::DoNotOptimize(entry);
    peak = std::max(peak, heap_peak - before);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file->size()));
  state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024;
  if (grep_rate > 0 && seconds > 0)
    state.counters["vs_grep"] = static_cast<double>(state.iterations() * file->size()) / seconds / grep_rate;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Both files are written before any benchmark runs and stay until main returns, about 1088 MiB
  // of temporary disk.
  const PowerLogFile small(64 * kMiB);
  const PowerLogFile large(1024 * kMiB);
  benchmark::RegisterBenchmark("grep -c CREATE_GAME/1GiB", grep_count, &large)
      ->UseManualTime()
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("power_log_entry/1GiB", power_log_entry, &large)
      ->UseRealTime()
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("power_log_entry/64MiB", power_log_entry, &small)
      ->UseRealTime()
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
