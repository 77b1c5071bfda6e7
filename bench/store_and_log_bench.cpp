// Costs of the program log and the settings store: both open, write and close a file per call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "log/program_log.h"
#include "store/settings_store.h"

namespace {

// The folder is reused between runs and never removed; create_directories does nothing when it
// already exists.
std::filesystem::path scratch_folder(const char* name) {
  auto folder = std::filesystem::temp_directory_path() / "vantrel-bench" / name;
  std::filesystem::create_directories(folder);
  return folder;
}

void BM_WriteLogLine(benchmark::State& state) {
  vantrel::log::set_log_folder(scratch_folder("log"));
  const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) vantrel::log::write_log("bench", text);
  // Clearing the folder afterwards stops later log writes from landing in the scratch folder.
  vantrel::log::set_log_folder(std::nullopt);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteLogLine)->Arg(80)->Arg(4000);

void BM_StoreWriteThenRead(benchmark::State& state) {
  const auto folder = scratch_folder("store");
  const std::string json(static_cast<std::size_t>(state.range(0)), ' ');
  for (auto _ : state) {
    // The same entry is overwritten every iteration, so the store holds one entry; a failure marks
    // the run but the loop keeps going.
    auto written = vantrel::store::write_entry(folder, "vantrel.bench", json);
    auto read = vantrel::store::read_entry(folder, "vantrel.bench");
    benchmark::DoNotOptimize(read);
    if (!written.ok() || !read.ok()) state.SkipWithError("store failed");
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreWriteThenRead)->Arg(1024)->Arg(256 * 1024);

}  // namespace
