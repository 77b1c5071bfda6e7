/*
 * Checks PE export lookup against a FakeGame image: nt_headers_of locates and validates the
 * headers at kMonoBase, and find_export takes that result to resolve a named export. Each test
 * damages the fake image with put_u16 or put_u32 before taking a reader, then compares the error
 * text exactly.
 */
#include "memory/process/pe_exports.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fake_game.h"

namespace vantrel::memory {
namespace {

using testing::FakeGame;
using testing::kMonoBase;

TEST(PeExports, FindsExportsThroughTheOrdinalTable) {
  FakeGame game;
  auto reader = game.reader();
  auto nt = nt_headers_of(reader, kMonoBase);
  ASSERT_TRUE(nt) << nt.error().text;
  EXPECT_EQ(nt.value(), game.nt_headers());
  // The returned address must be the one FakeGame planted for this name.
  auto function = find_export(reader, kMonoBase, nt.value(), "mono_get_root_domain");
  ASSERT_TRUE(function) << function.error().text;
  EXPECT_EQ(function.value(), game.root_domain_function());
  // A prefix of a real export name is not accepted; only the whole name matches.
  EXPECT_EQ(find_export(reader, kMonoBase, nt.value(), "mono_get_root").error().text,
            "экспорт mono_get_root не найден");
}

TEST(PeExports, HeaderChecks) {
  struct Case {
    const char* what;
    std::function<void(FakeGame&)> damage;
    std::string error;
  };
  // The NT headers sit at kMonoBase + 0x80 here, as the second error shows. The third case writes
  // 0x7FFFFFF0 into the field at offset 60, which sends the header read to 0x6FFA3C000000 +
  // 0x7FFFFFF0 = 0x6FFABBFFFFF0, outside the image.
  const Case cases[] = {
      {"no MZ", [](FakeGame& g) { g.put_u16(kMonoBase, 0x4D5A); }, "нет сигнатуры MZ по 0x6FFA3C000000"},
      {"no PE", [](FakeGame& g) { g.put_u32(g.nt_headers(), 0x454E); }, "нет сигнатуры PE по 0x6FFA3C000080"},
      {"e_lfanew off the image", [](FakeGame& g) { g.put_u32(kMonoBase + 60, 0x7FFFFFF0); },
       "не прочитать 4 байт по 0x6FFABBFFFFF0"},
      {"32-bit", [](FakeGame& g) { g.put_u16(g.nt_headers() + 24, 0x10B); }, "модуль не 64-битный"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh game, so one case's damage never reaches the next.
    FakeGame game;
    c.damage(game);
    auto reader = game.reader();
    auto nt = nt_headers_of(reader, kMonoBase);
    ASSERT_FALSE(nt) << c.what;
    EXPECT_EQ(nt.error().text, c.error) << c.what;
  }
}

TEST(PeExports, ExportTableChecks) {
  FakeGame game;
  // Zeroing this header field leaves the module with no export table, as the expected error shows.
  game.put_u32(game.nt_headers() + 136, 0);
  auto reader = game.reader();
  EXPECT_EQ(find_export(reader, kMonoBase, game.nt_headers(), "mono_get_root_domain").error().text,
            "у модуля нет таблицы экспорта");
}

TEST(PeExports, NameCountLimit) {
  // 100000 names are looked through; the wanted one is the last.
  FakeGame game;
  // Every decoy points 0x10 past the real function, so a match on any of them would fail the
  // address check.
  std::vector<std::pair<std::string, Address>> exports(99999,
                                                       {"mono_other", game.root_domain_function() + 0x10});
  exports.emplace_back("mono_get_root_domain", game.root_domain_function());
  game.set_exports(exports);
  {
    auto reader = game.reader();
    auto function = find_export(reader, kMonoBase, game.nt_headers(), "mono_get_root_domain");
    ASSERT_TRUE(function) << function.error().text;
    EXPECT_EQ(function.value(), game.root_domain_function());
  }
  // This is one more name than the 100000 just accepted. The reader is taken after the change, and
  // the lookup fails on the count itself.
  game.put_u32(game.export_directory() + 24, 100001);
  auto reader = game.reader();
  EXPECT_EQ(find_export(reader, kMonoBase, game.nt_headers(), "mono_get_root_domain").error().text,
            "неправдоподобное число экспортов: 100001");
}

}  // namespace
}  // namespace vantrel::memory
