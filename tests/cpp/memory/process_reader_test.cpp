#include "memory/process/process_reader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "memory/process/remote_reads.h"
#include "support/fake_game.h"
#include "support/image_host.h"

namespace vantrel::memory {
namespace {

using testing::FakeGame;
using testing::ImageHost;
using testing::kHeapBase;
using testing::kMonoBase;

Address page_rounded(Address size) {
  return (size + 4095) / 4096 * 4096;
}

TEST(ProcessReader, ReadsAChildProcessAndListsItsModules) {
  FakeGame game;
  const Address text = game.put_string("mono_get_root_domain");
  ImageHost host(game.regions());
  ASSERT_TRUE(host.ok()) << host.error();

  auto reader = ProcessReader::open(host.pid());
  ASSERT_TRUE(reader) << reader.error().text;
  EXPECT_EQ(reader.value().pid(), host.pid());
  EXPECT_EQ(read_u16(reader.value(), kMonoBase).value(), 0x5A4D);
  EXPECT_EQ(read_c_string(reader.value(), text, 256).value(), "mono_get_root_domain");

  auto modules = reader.value().list_modules();
  ASSERT_TRUE(modules) << modules.error().text;
  ASSERT_FALSE(modules.value().empty());
  // The child is a fork of this test program: that is its executable.
  EXPECT_EQ(modules.value()[0].path, std::filesystem::read_symlink("/proc/self/exe").string());
  const auto mono = std::ranges::find(modules.value(), std::string("mono-2.0-bdwgc.dll"), &ModuleInfo::name);
  ASSERT_NE(mono, modules.value().end());
  EXPECT_EQ(mono->path, (host.folder() / "mono-2.0-bdwgc.dll").string());
  EXPECT_EQ(mono->base, kMonoBase);
  // Only the image's first pages are mapped from its file, as under Wine: the size is the PE image size.
  ASSERT_LT(page_rounded(game.regions()[1].region.bytes.size()), FakeGame::Options{}.size_of_image);
  EXPECT_EQ(mono->size, FakeGame::Options{}.size_of_image);
  // A module without a PE header keeps the extent of its mappings.
  const auto self = std::ranges::find(modules.value(), std::string("Hearthstone.exe"), &ModuleInfo::name);
  ASSERT_NE(self, modules.value().end());
  EXPECT_EQ(self->size, page_rounded(game.regions()[0].region.bytes.size()));
}

TEST(ProcessReader, ReadsThatRunOffTheMappedMemoryFail) {
  // The heap ends with 16 bytes of text at a page end, and nothing is mapped after it.
  FakeGame game;
  const Address start = game.alloc(0);
  const Address mapped_end = page_rounded(start + 16);
  ASSERT_EQ(game.alloc(mapped_end - start), start);
  for (Address at = mapped_end - 16; at < mapped_end; ++at) game.put_u8(at, 'x');
  ImageHost host(game.regions());
  ASSERT_TRUE(host.ok()) << host.error();
  auto reader = ProcessReader::open(host.pid());
  ASSERT_TRUE(reader) << reader.error().text;

  // A read across the end gets part of its bytes and fails.
  EXPECT_TRUE(read_bytes(reader.value(), mapped_end - 16, 16));
  EXPECT_EQ(read_bytes(reader.value(), mapped_end - 16, 32).error().text,
            fmt::format("не прочитать 32 байт по 0x{:X}", mapped_end - 16));
  EXPECT_EQ(read_u64(reader.value(), 0x10).error().text, "не прочитать 8 байт по 0x10");
  EXPECT_EQ(read_c_string(reader.value(), mapped_end - 1, 512).error().text,
            fmt::format("не прочитать 511 байт по 0x{:X}", mapped_end));
}

TEST(ProcessReader, AGoneProcessCannotBeOpenedOrRead) {
  FakeGame game;
  ImageHost host(game.regions());
  ASSERT_TRUE(host.ok()) << host.error();
  auto reader = ProcessReader::open(host.pid());
  ASSERT_TRUE(reader) << reader.error().text;
  host.stop();

  EXPECT_EQ(read_u64(reader.value(), kHeapBase).error().text,
            fmt::format("не прочитать 8 байт по 0x{:X}", kHeapBase));
  EXPECT_EQ(reader.value().list_modules().error().text,
            "CreateToolhelp32Snapshot: ошибка No such process (os error 3)");
  EXPECT_EQ(ProcessReader::open(host.pid()).error().text, "OpenProcess: ошибка No such process (os error 3)");
}

}  // namespace
}  // namespace vantrel::memory
