/*
 * Checks the settings store, which keeps each named entry as the file <name>.json in a folder.
 * write_entry and read_entry take the folder explicitly, while store_write and store_read use the
 * user's settings folder under XDG_CONFIG_HOME. Names are checked before any file is touched. Text
 * goes through a .tmp file that is then renamed over the entry, and it comes back verbatim. Each
 * failure names the step and the path that failed.
 */
#include "store/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace vantrel::store {
namespace {

namespace fs = std::filesystem;
using vantrel::testing::read_file;
using vantrel::testing::ScopedEnv;
using vantrel::testing::TempDir;
using vantrel::testing::write_file;

// A folder that was never created counts as empty, because a refused name must not even create the
// folder.
bool folder_is_empty(const fs::path& folder) {
  return !fs::exists(folder) || fs::is_empty(folder);
}

TEST(EntryNames, BadNamesAreRefusedAndTouchNoFile) {
  struct Case {
    std::string name;
    std::string text;
  };
  // Each refused name gives the same message with the name escaped as by quoted, so the tab shows
  // as \t. The 81-character name is one past the 80 that the round-trip test accepts, and the
  // Cyrillic name shows that non-ASCII letters are refused.
  const Case cases[] = {
      {".hidden", "Недопустимое имя записи: \".hidden\""},
      {"a/b", "Недопустимое имя записи: \"a/b\""},
      {"../escape", "Недопустимое имя записи: \"../escape\""},
      {"with blank", "Недопустимое имя записи: \"with blank\""},
      {"", "Недопустимое имя записи: \"\""},
      {std::string(81, 'n'), "Недопустимое имя записи: \"" + std::string(81, 'n') + "\""},
      {"язык", "Недопустимое имя записи: \"язык\""},
      {"tab\there", "Недопустимое имя записи: \"tab\\there\""},
  };
  TempDir dir;
  for (const auto& c : cases) {
    auto written = write_entry(dir.path(), c.name, "{}");
    ASSERT_FALSE(written.ok()) << c.name;
    EXPECT_EQ(written.error().text, c.text);
    auto read = read_entry(dir.path(), c.name);
    ASSERT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(read.error().text, c.text);
  }
  EXPECT_TRUE(folder_is_empty(dir.path()));
}

TEST(EntryNames, GoodNamesRoundTrip) {
  TempDir dir;
  for (const std::string& name :
       {std::string("vantrel.bg.history"), std::string("A-1.x"), std::string(80, 'n')}) {
    ASSERT_TRUE(write_entry(dir.path(), name, "[1]").ok()) << name;
    EXPECT_EQ(read_file(dir / (name + ".json")), "[1]");
  }
}

TEST(SettingsStore, ReadsWhatWasWrittenVerbatim) {
  TempDir dir;
  const fs::path folder = dir / "nested/settings";  // created on first write
  // A missing entry, even in a folder that does not exist yet, reads as ok with no value rather
  // than as an error.
  auto missing = read_entry(folder, "vantrel.lang");
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing.value().has_value());

  // The store does not parse JSON: invalid text, surrounding whitespace and the empty string all
  // come back unchanged.
  for (const std::string json : {"\"ru\"", "not json {", "  {\"a\": [1, 2]}\n", ""}) {
    ASSERT_TRUE(write_entry(folder, "vantrel.lang", json).ok());
    auto read = read_entry(folder, "vantrel.lang");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), json);
  }
  // After each successful write the temporary file is gone, because it was renamed into place.
  EXPECT_FALSE(fs::exists(folder / "vantrel.lang.json.tmp"));
}

TEST(SettingsStore, TextThatIsNotUtf8IsAReadError) {
  TempDir dir;
  // Bytes that are not valid UTF-8 make the read fail, and the error names the file's path.
  write_file(dir / "broken.json", "\"\xFF\xFE\"");
  auto read = read_entry(dir.path(), "broken");
  ASSERT_FALSE(read.ok());
  EXPECT_TRUE(read.error().text.starts_with("Не прочитать " + (dir / "broken.json").string() + ": "))
      << read.error().text;
}

TEST(SettingsStore, FailedWritesKeepTheOldEntry) {
  TempDir dir;
  ASSERT_TRUE(write_entry(dir.path(), "entry", "old").ok());

  // The temporary file cannot be written: the entry keeps its old text.
  fs::create_directory(dir / "entry.json.tmp");
  // A folder in place of the .tmp file makes the first step fail before the old entry is touched.
  auto written = write_entry(dir.path(), "entry", "new");
  ASSERT_FALSE(written.ok());
  EXPECT_TRUE(written.error().text.starts_with("Не записать " + (dir / "entry.json.tmp").string() + ": "))
      << written.error().text;
  EXPECT_EQ(read_entry(dir.path(), "entry").value(), "old");

  // The rename cannot replace the entry: the error names the entry and the temporary file stays.
  fs::create_directories(dir / "locked.json/inside");
  // A non-empty folder named like the entry cannot be replaced by the rename, so the temporary
  // file that was already written is left behind.
  written = write_entry(dir.path(), "locked", "new");
  ASSERT_FALSE(written.ok());
  EXPECT_TRUE(written.error().text.starts_with("Не сохранить " + (dir / "locked.json").string() + ": "))
      << written.error().text;
  EXPECT_EQ(read_file(dir / "locked.json.tmp"), "new");
}

TEST(SettingsStore, UsesTheSettingsFolderOfTheUser) {
  TempDir home;
  // Points the user settings folder at the temporary folder. The store keeps its entries in the
  // org.vantrel.Vantrel subfolder under it.
  ScopedEnv config("XDG_CONFIG_HOME", home.path().string());
  ASSERT_TRUE(store_write("vantrel.lang", "\"en\"").ok());
  EXPECT_EQ(read_file(home / "org.vantrel.Vantrel/vantrel.lang.json"), "\"en\"");
  EXPECT_EQ(store_read("vantrel.lang").value(), "\"en\"");
  EXPECT_FALSE(store_read("vantrel.never").value().has_value());
}

}  // namespace
}  // namespace vantrel::store
