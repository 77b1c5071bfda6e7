/*
 * Tracks whether three game menus are shown, keeping one process reader open between polls.
 * build_cover_reader opens Mono once, looks up each kMenus class by name and records the class
 * runtime-info offset. read_covers resolves each item's static s_instance slot and flag offset the
 * first time its class has runtime info and static storage. After that, each poll of an item costs
 * one pointer read and one byte read. covers.items, kMenus and the shown array share one index
 * order.
 */
#include "memory/hearthstone/covers.h"

#include <fmt/format.h>

#include "memory/mono/class_map.h"
#include "memory/mono/fields.h"
#include "memory/mono/game_context.h"
#include "memory/process/remote_reads.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {

// Order matters: each entry's index is its index in CoverReader::items and its position in the
// returned Covers (guide, game menu, options).
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kMenus = {{
    {"BattlegroundsMinionGalleryManager", "m_guideShown"},
    {"GameMenu", "m_isShown"},
    {"OptionsMenu", "m_isShown"},
}};

// Where the item's instance and flag are, once its class has static storage; leaves it unresolved
// before that.
Status resolve(MonoView& view, CoverItem& item) {
  VANTREL_TRY(instance_field, find_field(view, item.klass, "s_instance"));
  // s_instance must be static because its offset is added to the class's static data, not to an
  // object. A non-static field is an error, not a retry.
  if ((instance_field.attrs & kFieldAttrStatic) == 0)
    return Error{fmt::format("поле s_instance класса {} не статическое", item.class_name)};
  VANTREL_TRY(statics, static_data_of(view, item.klass));
  // With no static storage yet, this returns success with the item still unresolved, so the next
  // read_covers tries again.
  if (statics == 0) return success();
  VANTREL_TRY(flag_field, find_field(view, item.klass, item.flag_field));
  item.resolved = true;
  // The slot address is fixed once statics exist, so later polls read the instance pointer
  // straight from it.
  item.instance_slot = statics + instance_field.offset;
  item.flag_offset = flag_field.offset;
  return success();
}

}  // namespace

Result<std::optional<CoverReader>> build_cover_reader(std::unique_ptr<MemoryReader> reader,
                                                      std::uint32_t pid) {
  CoverReader covers;
  covers.reader = std::move(reader);
  covers.pid = pid;
  {
    VANTREL_TRY(modules, covers.reader->list_modules());
    VANTREL_TRY(mono, open_mono(*covers.reader, modules));
    if (!mono) return std::optional<CoverReader>{};
    VANTREL_TRY(image, find_assembly(*mono, kGameAssembly));
    if (!image) return std::optional<CoverReader>{};
    VANTREL_TRY(classes, build_class_map(*mono, *image));
    for (std::size_t i = 0; i < kMenus.size(); ++i) {
      const auto [class_name, flag_field] = kMenus[i];
      // A class missing from the map fails the whole build, so every item in a built reader has a
      // class address.
      VANTREL_TRY(klass, class_in_map(classes, class_name));
      covers.items[i] = CoverItem{class_name, flag_field, klass};
    }
    covers.runtime_info_offset = mono->layout().class_runtime_info;
  }
  return std::optional<CoverReader>(std::move(covers));
}

Result<Covers> read_covers(CoverReader& covers) {
  MemoryReader& memory = *covers.reader;
  std::optional<MonoView> view;  // opened once per call, only when a menu needs resolving
  std::array<bool, 3> shown{};
  for (std::size_t i = 0; i < covers.items.size(); ++i) {
    CoverItem& item = covers.items[i];
    if (!item.resolved) {
      // A zero runtime-info pointer means the class is not ready. The menu counts as hidden for
      // this poll, and no Mono view is opened for it.
      VANTREL_TRY(runtime_info, read_pointer(memory, item.klass + covers.runtime_info_offset));
      if (runtime_info == 0) continue;
      if (!view) {
        VANTREL_TRY(modules, memory.list_modules());
        VANTREL_TRY(mono, open_mono(memory, modules));
        // Mono disappearing after a successful build is an error here, whereas the build reports
        // it as nullopt.
        if (!mono) return Error{"Mono пропал из открытой игры"};
        view = std::move(mono);
      }
      VANTREL_CHECK(resolve(*view, item));
      if (!item.resolved) continue;
    }
    VANTREL_TRY(instance, read_pointer(memory, item.instance_slot));
    // An instance that does not exist yet reads as not shown.
    if (instance == 0) continue;
    VANTREL_TRY(flag, read_u8(memory, instance + item.flag_offset));
    // Any non-zero flag byte counts as shown.
    shown[i] = flag != 0;
  }
  return Covers{shown[0], shown[1], shown[2]};
}

}  // namespace vantrel::memory
