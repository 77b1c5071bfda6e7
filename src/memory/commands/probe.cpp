/*
 * Builds a diagnostic snapshot of the running game's managed runtime. It finds the process, lists
 * its modules and reads the version from the first module's data folder. It then opens the runtime
 * view, finds the game assembly and builds its class map. The result reports addresses, counts, a
 * sorted sample of class names, the scene mode and the elapsed time. A failure up to the class map
 * fails the whole probe, while a failed scene read only turns the "scene" entry into an Err
 * object.
 */
#include <algorithm>
#include <chrono>

#include "memory/commands/unity_version.h"
#include "memory/commands/workers.h"
#include "memory/managed/object_fields.h"
#include "memory/mono/class_map.h"
#include "memory/mono/fields.h"
#include "memory/mono/game_context.h"
#include "memory/process/process_reader.h"
#include "memory/process/remote_reads.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {

// The number of class names in "sample"; fewer appear when the map has fewer classes.
constexpr std::size_t kSampleSize = 10;

// SceneMgr's mode, as {"Ok": mode} or {"Err": text}: a failure here does not fail the probe.
OrderedJson scene_outcome(MonoView& view, const ClassMap& classes) {
  // The chain sits in a lambda so that any failing step ends only the lambda, and its error text
  // becomes the Err entry instead of failing the probe.
  const auto read_mode = [&]() -> Result<std::int32_t> {
    VANTREL_TRY(scene_mgr, class_in_map(classes, "SceneMgr"));
    VANTREL_TRY(instance, read_static_pointer(view, scene_mgr, "s_instance"));
    return i32_field(view, instance, "m_mode");
  };
  auto mode = read_mode();
  if (!mode) return {{"Err", mode.error().text}};
  return {{"Ok", mode.value()}};
}

std::vector<std::string> first_names(const ClassMap& classes) {
  std::vector<std::string> names;
  names.reserve(classes.size());
  for (const auto& entry : classes) names.push_back(entry.first);
  // The cut point is min(10, size). With 3 classes, all three are sorted and kept; with 500, only
  // the 10 smallest names in string order are sorted to the front, and the rest are erased.
  const auto end = names.begin() + static_cast<std::ptrdiff_t>(std::min(kSampleSize, names.size()));
  std::ranges::partial_sort(names, end);
  names.erase(end, names.end());
  return names;
}

}  // namespace

WorkerResult probe_worker(const MemoryServices& services) {
  // Taken before the process search, so elapsedMs covers every step, including the class map
  // build.
  const auto started = std::chrono::steady_clock::now();
  VANTREL_TRY(pid, services.find_game());
  // When no game is running, the result is JSON null, not an error.
  if (!pid) return std::optional<OrderedJson>{};
  VANTREL_TRY(game, ProcessReader::open(*pid));
  VANTREL_TRY(modules, game.list_modules());
  // An empty module list leaves "unity" null instead of failing the probe.
  const std::optional<std::string> unity =
      modules.empty() ? std::nullopt : unity_version_of_game(modules.front().path);

  VANTREL_TRY(view, open_mono(game, modules));
  if (!view) return Error{"Mono ещё не загружен — игра только запускается"};
  VANTREL_TRY(assemblies, list_assemblies(*view));
  const auto csharp = std::ranges::find(assemblies, kGameAssembly, &AssemblyEntry::name);
  if (csharp == assemblies.end()) return Error{"в домене нет Assembly-CSharp — игра ещё грузится?"};
  VANTREL_TRY(classes, build_class_map(*view, csharp->image));

  OrderedJson names = OrderedJson::array();
  for (const AssemblyEntry& assembly : assemblies) names.push_back(assembly.name);
  OrderedJson result = {
      {"pid", *pid},
      {"unity", unity ? OrderedJson(*unity) : OrderedJson(nullptr)},
      {"monoBase", hex(view->module().base)},
      {"monoSize", view->module().size},
      {"domain", hex(view->root_domain())},
      {"domainId", view->domain_id()},
      {"assemblies", std::move(names)},
      {"classes", classes.size()},
      {"sample", first_names(classes)},
      {"hasCollectionManager", classes.contains("CollectionManager")},
      {"scene", scene_outcome(*view, classes)},
  };
  const auto elapsed = std::chrono::steady_clock::now() - started;
  // Added after the object is built, so the time includes the scene read done while building it.
  result["elapsedMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  return std::optional<OrderedJson>(std::move(result));
}

}  // namespace vantrel::memory
