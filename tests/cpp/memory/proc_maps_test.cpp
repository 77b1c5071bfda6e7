/*
 * Tests parsing of /proc/<pid>/maps text and grouping of its file-backed mappings into modules.
 * parse_file_mappings turns the text into per-line mappings. group_modules merges those per file,
 * sizes each module from its lowest start to its highest end, and puts first the one that matches
 * the command line or the executable link. The sample mixes Wine-style DLL paths, anonymous and
 * bracketed regions, an unparsable line and a last line with no newline.
 */
#include "platform/linux/proc_maps.h"

#include <gtest/gtest.h>

namespace vantrel::platform::linux_impl {
namespace {

// Of these eleven lines, seven are file mappings; the heap, the pathless anonymous region, the
// garbage line and the stack are dropped.
constexpr std::string_view kMaps =
    "00400000-00401000 r--p 00000000 08:01 100 /usr/bin/wine64-preloader\n"
    "7f0000000000-7f0000010000 r--p 00000000 08:01 200 /home/u/.wine/drive_c/windows/system32/ntdll.dll\n"
    "140000000-140001000 r--p 00000000 08:01 300 /home/u/Games/Hearthstone/Hearthstone.exe\n"
    "140001000-140005000 r-xp 00001000 08:01 300 /home/u/Games/Hearthstone/Hearthstone.exe\n"
    "01a2b000-01a4c000 rw-p 00000000 00:00 0                                  [heap]\n"
    "7f0000020000-7f0000021000 rw-p 00000000 00:00 0 \n"
    "6ffa3c000000-6ffa3c001000 r--p 00000000 08:01 400 /home/u/Program Files (x86)/Mono/mono-2.0-bdwgc.dll\n"
    "6ffa3c100000-6ffa3c180000 r-xp 00001000 08:01 400 /home/u/Program Files (x86)/Mono/mono-2.0-bdwgc.dll\n"
    "6ffa3c080000-6ffa3c090000 rw-p 00000000 08:01 400 /home/u/Program Files (x86)/Mono/mono-2.0-bdwgc.dll\n"
    "garbage line\n"
    "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0                          [stack]";

TEST(ProcMaps, KeepsFileMappingsWithPathsThatHoldSpaces) {
  const auto mappings = parse_file_mappings(kMaps);
  ASSERT_EQ(mappings.size(), 7u);
  EXPECT_EQ(mappings[0].path, "/usr/bin/wine64-preloader");
  // Index 4 is the first of the three Mono lines, and its path keeps its spaces and parentheses
  // whole.
  EXPECT_EQ(mappings[4].path, "/home/u/Program Files (x86)/Mono/mono-2.0-bdwgc.dll");
  EXPECT_EQ(mappings[4].start, 0x6ffa3c000000u);
  EXPECT_EQ(mappings[4].end, 0x6ffa3c001000u);
}

TEST(ProcMaps, GroupsByFileWithTheGameExecutableFirst) {
  // Under Wine the command line names the Windows executable; /proc/<pid>/exe is the loader.
  const auto modules = group_modules(parse_file_mappings(kMaps), "C:\\Games\\Hearthstone\\HEARTHSTONE.EXE",
                                     "/usr/bin/wine64-preloader");
  // The two game lines and the three Mono lines each collapse into one module, leaving four.
  ASSERT_EQ(modules.size(), 4u);
  // Only the file name matches the command line, and only when case is ignored; the directories
  // differ entirely.
  EXPECT_EQ(modules[0].name, "Hearthstone.exe");
  EXPECT_EQ(modules[0].path, "/home/u/Games/Hearthstone/Hearthstone.exe");
  EXPECT_EQ(modules[0].base, 0x140000000u);
  // 0x140005000 - 0x140000000, spanning both game lines.
  EXPECT_EQ(modules[0].size, 0x5000u);
  // The rest are not in address order: Mono's base is below ntdll's, yet ntdll comes first.
  EXPECT_EQ(modules[1].name, "wine64-preloader");
  EXPECT_EQ(modules[2].name, "ntdll.dll");
  EXPECT_EQ(modules[3].name, "mono-2.0-bdwgc.dll");
  EXPECT_EQ(modules[3].base, 0x6ffa3c000000u);
  EXPECT_EQ(modules[3].size, 0x180000u);  // lowest start to highest end, out of order lines included
}

TEST(ProcMaps, FallsBackToTheExecutableLinkThenToAddressOrder) {
  const auto mappings = parse_file_mappings(kMaps);
  // Nothing matches /opt/other, so the executable link decides which module goes first.
  EXPECT_EQ(group_modules(mappings, "/opt/other", "/home/u/.wine/drive_c/windows/system32/ntdll.dll")[0].name,
            "ntdll.dll");
  // With neither hint, the preloader, which is first in both text and address, stays first.
  EXPECT_EQ(group_modules(mappings, "", "")[0].name, "wine64-preloader");
}

TEST(ProcMaps, OddModuleNamesAndHugeExtents) {
  const auto modules = group_modules(parse_file_mappings("10000-20000 r--p 0 0:0 1 /tmp/bad\xFFname.dll\n"
                                                         "100000000-300000000 r--p 0 0:0 2 /tmp/huge.bin\n"),
                                     "", "");
  ASSERT_EQ(modules.size(), 2u);
  // The 0xFF byte is not valid UTF-8, so it becomes U+FFFD in the name.
  EXPECT_EQ(modules[0].name, "bad\xEF\xBF\xBDname.dll");
  // The real extent, 0x200000000, does not fit, so the size is capped at 0xFFFFFFFF.
  EXPECT_EQ(modules[1].size, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace vantrel::platform::linux_impl
