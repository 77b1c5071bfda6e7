/*
 * Tests build_cover_reader and read_covers on a GameWorld reached one of two ways. LiveImage reads
 * the world's bytes at each call, while a child process hosts a copy of them. LiveGame hands out
 * the matching reader and mirrors writes into the child, so both sources see a change made after
 * connecting. The tests cover when no reader is built yet, per-menu resolution that waits until a
 * class is ready, the read cost of a resolved poll, and errors met while resolving.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "memory/hearthstone/covers.h"
#include "memory/process/process_reader.h"
#include "support/game_memory.h"
#include "support/game_world.h"

// The cover reader keeps its connection and what it resolved between calls, so it is tested on a game
// that changes while it is connected: the synthetic game read live from memory, or a child process whose
// memory the test changes.
namespace vantrel::memory {
namespace {

using testing::GameWorld;
using testing::Source;

// Reads the world as it is now, not as it was when the reader was made. Like the image reader, it
// widens each region to whole pages.
class LiveImage final : public MemoryReader {
 public:
  explicit LiveImage(const testing::FakeGame& game) : game_(&game) {}
  // Finds the first region whose page-rounded extent holds the address; for example, 5000 bytes
  // give an extent of 8192. Bytes past the region's data but inside the extent read as zero. The
  // answer is the count filled, which stops at the extent's end, or 0 when no region holds the
  // address.
  std::size_t read(Address address, std::span<std::uint8_t> out) override {
    for (const auto& hosted : game_->regions()) {
      const MemoryRegion& region = hosted.region;
      const std::size_t extent = (region.bytes.size() + 4095) / 4096 * 4096;
      // The base is checked first, so the unsigned subtraction can't wrap.
      if (address < region.base || address - region.base >= extent) continue;
      const std::size_t offset = address - region.base;
      const std::size_t n = std::min(out.size(), extent - offset);
      std::fill_n(out.begin(), n, std::uint8_t{0});
      if (offset < region.bytes.size())
        std::memcpy(out.data(), region.bytes.data() + offset, std::min(n, region.bytes.size() - offset));
      return n;
    }
    return 0;
  }
  Result<std::vector<ModuleInfo>> list_modules() override { return game_->modules(); }

 private:
  const testing::FakeGame* game_;
};

// The world and a game that follows its changes.
class LiveGame {
 public:
  // In process mode the child gets the world's regions as they are now. Later changes reach it
  // only through put_u64 and put_u8.
  LiveGame(GameWorld& world, Source source) : world_(&world) {
    if (source == Source::Process) {
      host_ = std::make_unique<testing::ImageHost>(world.game().regions());
      if (!host_->ok()) throw std::runtime_error(host_->error());
    }
  }
  std::unique_ptr<MemoryReader> connect() {
    // Image mode reads the world directly, so nothing needs copying.
    if (!host_) return std::make_unique<LiveImage>(world_->game());
    auto opened = ProcessReader::open(host_->pid());
    if (!opened) throw std::runtime_error(opened.error().text);
    return std::make_unique<ProcessReader>(std::move(opened).value());
  }
  std::uint32_t pid() const { return host_ ? host_->pid() : 1; }
  void put_u64(Address address, std::uint64_t value) {
    world_->game().put_u64(address, value);
    // The world is changed first and its bytes then copied, so both sources hold the same value.
    sync(address, 8);
  }
  void put_u8(Address address, std::uint8_t value) {
    world_->game().put_u8(address, value);
    sync(address, 1);
  }

 private:
  void sync(Address address, std::size_t size) {
    // Copies the world's current bytes at the address into the child; in image mode there is
    // nothing to do.
    if (host_ && !host_->write(address, world_->game().bytes(address, size)))
      throw std::runtime_error("cannot change the child's memory");
  }
  GameWorld* world_;
  std::unique_ptr<testing::ImageHost> host_;
};

class CoverReaderTest : public ::testing::TestWithParam<Source> {
 protected:
  Result<std::optional<CoverReader>> build(LiveGame& game) {
    return build_cover_reader(game.connect(), game.pid());
  }
  // Order is guide, game menu, options. A read error is thrown, failing the test with its text.
  static std::vector<bool> flags(const Result<Covers>& covers) {
    if (!covers) throw std::runtime_error(covers.error().text);
    return {covers.value().guide, covers.value().game_menu, covers.value().options};
  }
  // Per item, in the reader's item order, whether that item has been resolved.
  static std::vector<bool> resolved(const CoverReader& reader) {
    std::vector<bool> states;
    for (const CoverItem& item : reader.items) states.push_back(item.resolved);
    return states;
  }
};

INSTANTIATE_TEST_SUITE_P(BothReaders, CoverReaderTest, ::testing::Values(Source::Image, Source::Process),
                         [](const auto& instance) { return testing::source_name(instance.param); });

TEST_P(CoverReaderTest, NotBuiltBeforeTheGameIsLoaded) {
  struct Case {
    const char* what;
    GameWorld::Options options;
    std::string error;  // none: no reader yet
  };
  // Both cases, named no Mono and no Assembly-CSharp, build no reader and give no error.
  const Case cases[] = {
      {"no Mono", {.mono = {.mono_file_name = "mono-2.0-sgen.dll"}}, ""},
      {"no Assembly-CSharp", {.game_assembly = false}, ""},
  };
  for (const Case& c : cases) {
    GameWorld world(c.options);
    LiveGame game(world, GetParam());
    auto reader = build(game);
    ASSERT_TRUE(reader) << c.what << ": " << reader.error().text;
    EXPECT_FALSE(reader.value()) << c.what;
  }
  GameWorld world;
  // Pointing GameMenu's name at another string makes the class unfindable, which is an error
  // rather than no reader.
  world.game().put_u64(world.klass("GameMenu") + world.layout().class_name_ptr,
                       world.game().put_string("Menu"));
  LiveGame game(world, GetParam());
  EXPECT_EQ(build(game).error().text, "класс GameMenu не найден");
}

TEST_P(CoverReaderTest, ResolvesEachMenuWhenItIsReadyAndFollowsItsFlag) {
  GameWorld world;
  const MonoLayout& layout = world.layout();
  // The guide's class is not initialised yet, the game menu has no static storage yet, the options menu
  // has no instance yet.
  const Address guide_class = world.klass("BattlegroundsMinionGalleryManager");
  // The saved runtime info and storage are put back later through LiveGame, after connecting.
  const Address guide_info = world.game().get_u64(guide_class + layout.class_runtime_info);
  world.game().put_u64(guide_class + layout.class_runtime_info, 0);
  const Address menu_vtable =
      world.game().get_u64(world.game().get_u64(world.klass("GameMenu") + layout.class_runtime_info) +
                           layout.runtime_info_domain_vtables);
  // Slot index 4 past vtable_slots, at eight bytes per slot, is the one zeroed to take away
  // GameMenu's static storage.
  const Address menu_storage_slot = menu_vtable + layout.vtable_slots + 4 * 8;
  const Address menu_storage = world.game().get_u64(menu_storage_slot);
  world.game().put_u64(menu_storage_slot, 0);
  world.set_menus(true, true, true);
  world.set_instance("OptionsMenu", 0);
  const Address options = world.object("OptionsMenu");
  world.set_bool(options, "m_isShown", true);
  // Connecting comes after all the changes above, so the child starts with them.
  LiveGame game(world, GetParam());

  auto built = build(game);
  ASSERT_TRUE(built) << built.error().text;
  ASSERT_TRUE(built.value());
  CoverReader& reader = *built.value();
  EXPECT_EQ(flags(read_covers(reader)), (std::vector{false, false, false}));
  // Only the options item resolves, though its instance is null. Its class and storage are ready,
  // and the missing instance only reads as false.
  EXPECT_EQ(resolved(reader), (std::vector{false, false, true}));

  game.put_u64(guide_class + layout.class_runtime_info, guide_info);
  game.put_u64(menu_storage_slot, menu_storage);
  game.put_u64(world.static_slot("OptionsMenu", "s_instance"), options);
  EXPECT_EQ(flags(read_covers(reader)), (std::vector{true, true, true}));
  // Restoring the runtime info, the storage and an options instance lets the same reader resolve
  // the other two items and read all three flags.
  EXPECT_EQ(resolved(reader), (std::vector{true, true, true}));

  game.put_u8(world.field_at(options, "m_isShown"), 0);
  game.put_u64(world.static_slot("BattlegroundsMinionGalleryManager", "s_instance"), 0);
  // Once resolved, each flag follows the game. A hidden options menu and a null guide instance
  // both read false, and the game menu stays true.
  EXPECT_EQ(flags(read_covers(reader)), (std::vector{false, true, false}));
}

TEST(CoverReaderProcess, AResolvedPollCostsSixReads) {
  GameWorld world;
  world.set_menus(false, true, false);
  testing::ImageHost host(world.game().regions());
  ASSERT_TRUE(host.ok()) << host.error();
  auto opened = ProcessReader::open(host.pid());
  ASSERT_TRUE(opened) << opened.error().text;
  auto process = std::make_unique<ProcessReader>(std::move(opened).value());
  // Kept as a reference before the reader takes ownership, so its counter can be read afterwards.
  ProcessReader& counted = *process;
  auto built = build_cover_reader(std::move(process), host.pid());
  ASSERT_TRUE(built && built.value());
  ASSERT_TRUE(read_covers(*built.value()));  // resolves
  // Counting starts after the first poll, so the reads spent resolving are excluded.
  const std::uint64_t before = counted.remote_reads();
  auto covers = read_covers(*built.value());
  ASSERT_TRUE(covers);
  EXPECT_TRUE(covers.value().game_menu);
  EXPECT_EQ(counted.remote_reads() - before, 6u);
}

TEST(CoverReaderImage, ErrorsWhileResolving) {
  struct Case {
    const char* what;
    std::function<void(GameWorld&)> change;  // made after the reader was built
    std::string error;
  };
  const Case cases[] = {
      {"Mono gone from the running game",
       [](GameWorld& w) { w.game().put_u64(w.game().root_domain_variable(), 0); },
       "Mono пропал из открытой игры"},
      {"an instance field that is not static",
       [](GameWorld& w) {
         // The second field record of OptionsMenu, s_instance going by the expected text, gets
         // type attributes 0x6, which the reader rejects as not static.
         const Address records = w.game().get_u64(w.klass("OptionsMenu") + w.layout().class_fields);
         const Address type =
             w.game().get_u64(records + w.layout().field_record_size + w.layout().field_type);
         w.game().put_u16(type + w.layout().type_attrs, 0x6);
       },
       "поле s_instance класса OptionsMenu не статическое"},
      {"no flag field",
       [](GameWorld& w) {
         const Address records = w.game().get_u64(w.klass("GameMenu") + w.layout().class_fields);
         // Renaming GameMenu's first field record leaves no m_isShown, and the error lists the
         // fields that remain.
         w.game().put_u64(records + w.layout().field_name, w.game().put_string("m_other"));
       },
       "поле m_isShown не найдено в классе GameMenu (есть: m_other, s_instance)"},
  };
  for (const Case& c : cases) {
    GameWorld world;
    world.set_menus(false, false, false);
    // Built on the unchanged world with pid 1, so each change below is met only while read_covers
    // resolves.
    auto built = build_cover_reader(std::make_unique<LiveImage>(world.game()), 1);
    ASSERT_TRUE(built && built.value()) << c.what;
    c.change(world);
    auto covers = read_covers(*built.value());
    ASSERT_FALSE(covers) << c.what;
    EXPECT_EQ(covers.error().text, c.error) << c.what;
  }
}

}  // namespace
}  // namespace vantrel::memory
