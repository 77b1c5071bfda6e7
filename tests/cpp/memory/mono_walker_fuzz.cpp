// Mutates a synthetic game image at random and runs the Mono walker and the game readers on it: every
// answer must be a value or one error text; a crash, a sanitizer report, a hang or a huge allocation fails
// the run. Iterations take turns between a small walker scene and the game's object graph.
//
//   vantrel_memory_fuzz [--seconds N] [--seed S]     (CTest runs it for a few seconds; run longer by hand)
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "memory/hearthstone/account.h"
#include "memory/hearthstone/battlegrounds.h"
#include "memory/hearthstone/collection.h"
#include "memory/hearthstone/covers.h"
#include "memory/hearthstone/net_cache.h"
#include "memory/hearthstone/scene.h"
#include "memory/mono/class_map.h"
#include "memory/mono/fields.h"
#include "memory/mono/game_context.h"
#include "support/fake_game.h"
#include "support/game_world.h"
#include "util/text.h"
#include "util/utf8.h"

namespace vantrel::memory {
namespace {

using testing::FakeGame;
using Clock = std::chrono::steady_clock;

// Keys in the class map's format, with "/" joining a nested class to its outer one; "Nope" is
// never added, so its lookup must fail.
constexpr const char* kClassNames[] = {"SceneMgr", "Game.Menu", "Game.Menu/Item",
                                       "List`1",   "Derived",   "Nope"};
// Each name is tried on every class found; "m_missing" exists nowhere, so some field lookups fail
// on every pass.
constexpr const char* kFieldNames[] = {"s_instance", "m_mode", "m_own", "m_base", "_size", "m_missing"};

struct Scene {
  FakeGame game;
  // Seeds for case 2 of mutate, which writes one of these plus a small offset so mutated pointers
  // land inside or just past real structures.
  std::vector<Address> structures;  // addresses worth pointing at
};

// Both targets share this signature so run can alternate them; it returns false only when the game
// context did not open.
class Checker;
using Walk = bool (*)(std::vector<MemoryRegion>, std::vector<ModuleInfo>, Checker&);

// A small game: assemblies, namespaced, nested and generic classes, a parent chain, statics in two domains,
// objects.
Scene build_scene() {
  Scene scene;
  FakeGame& g = scene.game;
  g.add_assembly("mscorlib", 5);
  const Address image = g.add_assembly("Assembly-CSharp", 13);
  const Address services = g.add_assembly("Blizzard.T5.ServiceLocator", 3);
  const Address scene_mgr =
      g.add_class(image, {.name = "SceneMgr", .fields = {{"s_instance", 0x8, 0x16}, {"m_mode", 0x18}}});
  const Address menu = g.add_class(image, {.name_space = "Game", .name = "Menu"});
  const Address item = g.add_class(image, {.name_space = "X", .name = "Item", .nested_in = menu});
  const Address base = g.add_class(image, {.name = "Base", .fields = {{"m_base", 0x10}}});
  const Address derived = g.add_class(
      image, {.name = "Derived", .parent = base, .fields = {{"m_own", 0x18}, {"s_instance", 0x10, 0x16}}});
  const Address definition =
      g.add_class(image, {.name = "List`1", .kind = 2, .fields = {{"_items", 0x10}, {"_size", 0x18}}});
  const Address instance = g.add_class(image, {.name = "List`1",
                                               .kind = 3,
                                               .generic_definition = definition,
                                               .fields = {{"_items", 0x10}, {"_size", 0x18}}});
  g.add_class(services, {.name_space = "Blizzard.T5.Services", .name = "ServiceManager"});
  const auto scene_statics = g.add_statics(scene_mgr);
  // Only domain 1 has a vtable here, so reading Derived's statics goes past the root domain's
  // empty slot.
  const auto derived_statics = g.add_statics(derived, {.max_domain = 2, .domains = {1}});
  const Address scene_object = g.add_object(scene_mgr);
  g.put_u32(scene_object + 0x18, 4);
  g.put_u64(scene_statics.storage + 0x8, scene_object);
  g.put_u64(derived_statics.storage + 0x10, g.add_object(derived));
  // Every class, statics block and object built above, so pointer mutations can aim at any of
  // them.
  scene.structures = {g.root_domain(),
                      image,
                      services,
                      scene_mgr,
                      menu,
                      item,
                      base,
                      derived,
                      definition,
                      instance,
                      scene_statics.runtime_info,
                      scene_statics.storage,
                      scene_object,
                      derived_statics.runtime_info};
  return scene;
}

class Checker {
 public:
  // A failure must be one readable text.
  template <class T>
  void check(const Result<T>& result) {
    // Counts every checked result, successes included, for the summary line.
    ++answers_;
    if (result) return;
    // Any error is acceptable as long as its text is non-empty valid UTF-8; anything else aborts
    // so the crash shows up at once.
    const std::string& text = result.error().text;
    if (text.empty() || !utf8::is_valid(text)) {
      fmt::print(stderr, "bad error text: {}\n", text::quoted(text));
      std::abort();
    }
  }
  std::size_t answers() const { return answers_; }

 private:
  std::size_t answers_ = 0;
};

// Everything the game readers do with a context: class lookups, fields, statics, objects.
bool walk(std::vector<MemoryRegion> regions, std::vector<ModuleInfo> modules, Checker& checker) {
  ImageReader reader(std::move(regions), std::move(modules));
  auto context = open_game_context(reader);
  checker.check(context);
  // A context that failed or found nothing is a normal outcome on a mutated image; nothing more
  // can be read then.
  if (!context || !context.value()) return false;
  GameContext& game = *context.value();
  checker.check(list_assemblies(game.view));
  // Each lookup's result is checked before the calls that depend on it, so a failed class or
  // static pointer skips only the steps that need it.
  for (const char* class_name : kClassNames) {
    auto klass = class_lookup(game, class_name);
    checker.check(klass);
    if (!klass) continue;
    checker.check(class_full_name(game.view, klass.value()));
    for (const char* field : kFieldNames) checker.check(find_field(game.view, klass.value(), field));
    checker.check(static_data_of(game.view, klass.value()));
    auto instance = read_static_pointer(game.view, klass.value(), "s_instance");
    checker.check(instance);
    if (!instance) continue;
    checker.check(class_of_object(game.view, instance.value()));
    for (const char* field : kFieldNames)
      checker.check(instance_field_address(game.view, instance.value(), field));
  }
  auto services = find_assembly(game.view, "Blizzard.T5.ServiceLocator");
  checker.check(services);
  // A missing assembly is a success holding an empty value, so both the result and its contents
  // are tested.
  if (services && services.value())
    checker.check(find_class(game.view, *services.value(), "Blizzard.T5.Services.ServiceManager"));
  return true;
}

// A Battlegrounds game in progress with everything the readers follow.
Scene build_world() {
  testing::GameWorld world;
  world.populate_hub();
  world.set_scene(4);
  // The second player has every field empty and the first has a non-ASCII name, so the readers
  // meet absent values and multi-byte text.
  world.set_game_state({world.player({"Первый", "TB_BaconShop_HERO_56", EntityId{1, 2}}),
                        world.player({std::nullopt, std::nullopt, std::nullopt})},
                       {17, 14, 20});
  // Mutation targets start from the world's objects; the named classes are appended next.
  Scene scene{world.game(), world.objects()};
  for (const char* name : {"SceneMgr", "CollectionManager", "GameMenu", "NetCache", "Dictionary`2", "Entry"})
    scene.structures.push_back(world.klass(name));
  return scene;
}

bool read_world(std::vector<MemoryRegion> regions, std::vector<ModuleInfo> modules, Checker& checker) {
  // The reader is heap-owned because build_cover_reader takes ownership later, while the reference
  // keeps serving the readers called before that.
  auto owned = std::make_unique<ImageReader>(std::move(regions), std::move(modules));
  ImageReader& reader = *owned;
  auto context = open_game_context(reader);
  checker.check(context);
  if (!context || !context.value()) return false;
  GameContext& game = *context.value();
  checker.check(read_scene(game));
  checker.check(read_rating(game));
  checker.check(read_ranks(game));
  checker.check(read_collection(game));
  checker.check(read_decks(game));
  checker.check(read_account(game));
  checker.check(read_lobby(game));
  if (auto leaderboard = class_lookup(game, "PlayerLeaderboardManager"))
    checker.check(read_hovered_hero(game.view, leaderboard.value()));
  // Ownership moves here; `reader` and `game` are not used after this point.
  auto covers = build_cover_reader(std::move(owned), 1);
  checker.check(covers);
  if (covers && covers.value()) {
    // Called twice so a second pass over the same cover reader is checked as well.
    checker.check(read_covers(*covers.value()));
    checker.check(read_covers(*covers.value()));
  }
  return true;
}

// Applies 1 to 8 edits. It expects regions[1] and regions[2] to exist and each region to hold more
// than 8 bytes.
void mutate(std::vector<MemoryRegion>& regions, const std::vector<Address>& structures,
            std::mt19937_64& random) {
  // Uniform in [0, bound - 1]; every caller passes a bound of at least 1.
  const auto pick = [&](std::uint64_t bound) {
    return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(random);
  };
  // Values on both sides of limits the walker enforces, such as 4096/4097 field records,
  // 65536/65537 vtable size, 0x100000/0x100001 class-cache buckets and 200000 classes, plus sign
  // and address-width edges.
  const std::uint64_t interesting[] = {0,          1,          0xFFFF,         0x10000,        4096,   4097,
                                       65536,      65537,      0x100000,       0x100001,       200000, 100001,
                                       0x7FFFFFFF, 0xFFFFFFFF, 0x7FFFFFFFFFFE, 0x7FFFFFFFFFFF, ~0ULL};
  const std::size_t count = 1 + pick(8);
  for (std::size_t m = 0; m < count; ++m) {
    // Mostly the heap (Mono's structures), sometimes the module (PE headers, exports, code).
    MemoryRegion& region = regions[pick(10) < 8 ? 2 : 1];
    // Rounds down to a multiple of 8 below size - 8, so an 8-byte write always fits: with 100
    // bytes, pick gives 0..91, and 91 becomes 88, covering bytes 88..95.
    const std::size_t offset = pick(region.bytes.size() - 8) & ~std::size_t{7};
    std::uint64_t value = 0;
    switch (pick(5)) {
      case 0:
        // Flips one bit in the 8-byte slot and skips the write below.
        region.bytes[offset + pick(8)] ^= static_cast<std::uint8_t>(1u << pick(8));
        continue;
      case 1:
        value = interesting[pick(std::size(interesting))];
        break;
      case 2:
        // Up to 0x11F bytes past a known structure, reaching its fields rather than only its
        // start.
        value = structures[pick(structures.size())] + pick(0x120);
        break;
      case 3:
        // A pointer back into the same region, so mutated links can form loops.
        value = region.base + pick(region.bytes.size());
        break;
      default:
        value = random();
    }
    // A 4-byte write changes only the low half of the slot, the size of counts and 32-bit fields.
    const std::size_t width = pick(2) == 0 ? 4 : 8;
    // Little-endian: the value's lowest byte lands at offset.
    for (std::size_t i = 0; i < width; ++i)
      region.bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

int run(double seconds, std::uint64_t seed) {
  struct Target {
    Scene scene;
    Walk read;
    // Unmutated copies of the game's regions; each iteration mutates a fresh copy of these.
    std::vector<MemoryRegion> pristine{};
  };
  Target targets[] = {{build_scene(), walk}, {build_world(), read_world}};
  Checker checker;
  for (Target& target : targets) {
    for (const auto& hosted : target.scene.game.regions()) target.pristine.push_back(hosted.region);
    // Both targets must open cleanly before fuzzing; otherwise every later failure to open would
    // mean nothing.
    if (!target.read(target.pristine, target.scene.game.modules(), checker)) {
      fmt::print(stderr, "an unmutated image does not open\n");
      return 1;
    }
  }
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  std::size_t iterations = 0;
  std::size_t opened = 0;
  for (; Clock::now() < deadline; ++iterations) {
    // The generator depends only on seed + iteration index, so a run's mutations are fixed by its
    // seed and differ only in how many fit before the deadline.
    std::mt19937_64 random(seed + iterations);
    // Even iterations use the small scene and odd ones the world.
    const Target& target = targets[iterations % std::size(targets)];
    auto regions = target.pristine;
    mutate(regions, target.scene.structures, random);
    const auto started = Clock::now();
    opened += target.read(std::move(regions), target.scene.game.modules(), checker) ? 1 : 0;
    // Measures only this one read, after it has returned.
    if (Clock::now() - started > std::chrono::seconds(20)) {
      fmt::print(stderr, "iteration {} (seed {}) took too long\n", iterations, seed + iterations);
      return 1;
    }
  }
  fmt::print("{} mutated images from seed {}: {} opened, {} answers checked\n", iterations, seed, opened,
             checker.answers());
  return 0;
}

}  // namespace
}  // namespace vantrel::memory

int main(int argc, char** argv) {
  double seconds = 3;
  std::uint64_t seed = 1;
  // Options come in name/value pairs; unknown names are ignored, and a trailing name without a
  // value is never read.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    // Text that does not parse gives 0 seconds, so only the two unmutated reads run.
    if (option == "--seconds") seconds = std::strtod(argv[i + 1], nullptr);
    if (option == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
  }
  return vantrel::memory::run(seconds, seed);
}
