/*
 * Tests unpacking release archives and installing them beside the running version. Packages are
 * built by write_package from Entry lists, and release() gives a well-formed one: a single top
 * folder holding the program, a subfolder, a file and both kinds of link. unpack_package must
 * strip that top folder and refuse any entry that could land outside it. install_version must
 * unpack next to the current version, move the current and previous links, and leave everything as
 * it was when something fails. The Installed fixture builds the layout these install tests start
 * from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_dir.h"
#include "update/install_layout.h"
#include "update/package_archive.h"
#include "update/test_package.h"

namespace vantrel::update {
namespace {

namespace fs = std::filesystem;
using testing::Entry;
using vantrel::testing::read_file;
using vantrel::testing::TempDir;
using vantrel::testing::write_file;
using Kind = Entry::Kind;

// Builds the entries of a well-formed package for `version`: every path sits under
// vantrel-<version>/, the program prints the version, and the symbolic and hard links both reach
// share/notes.txt.
std::vector<Entry> release(const std::string& version) {
  const std::string top = "vantrel-" + version + "/";
  // A hard link's target is a full archive path that includes the top folder, while the symbolic
  // link's target is relative to its own folder.
  return {{Kind::folder, top, "", 0755},
          {Kind::file, top + "vantrel", "#!/bin/sh\necho " + version + "\n", 0755},
          {Kind::folder, top + "share", "", 0755},
          {Kind::file, top + "share/notes.txt", "notes"},
          {Kind::symlink, top + "share/same-notes.txt", "notes.txt"},
          {Kind::hardlink, top + "share/hard-notes.txt", top + "share/notes.txt"}};
}

TEST(Package, UnpacksTheTopFolderWithItsLinks) {
  TempDir dir;
  testing::write_package(dir / "p.tar.gz", release("0.2.0"));
  // out receives the contents of the top folder, not the folder itself.
  ASSERT_TRUE(unpack_package(dir / "p.tar.gz", dir / "out"));
  EXPECT_EQ(read_file(dir / "out/share/same-notes.txt"), "notes");
  EXPECT_EQ(read_file(dir / "out/share/hard-notes.txt"), "notes");
  // The 0755 mode of the program must survive unpacking.
  EXPECT_NE(fs::status(dir / "out/vantrel").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST(Package, RefusesEntriesThatLeadOutOfTheVersionFolder) {
  const struct {
    const char* name;
    Entry entry;
    const char* why;
  } cases[] = {
      {"absolute path", {Kind::file, "/tmp/vantrel-evil", "x"}, "абсолютный путь"},
      {"dot-dot", {Kind::file, "vantrel-0.2.0/../evil", "x"}, "путь с \"..\""},
      {"second top folder", {Kind::file, "other/evil", "x"}, "вне папки пакета"},
      {"link out",
       {Kind::symlink, "vantrel-0.2.0/share/out", "../../../etc"},
       "ссылка ведёт вне папки пакета"},
      {"absolute link",
       {Kind::symlink, "vantrel-0.2.0/share/abs", "/etc/passwd"},
       "ссылка ведёт вне папки пакета"},
      {"hard link out",
       {Kind::hardlink, "vantrel-0.2.0/share/h", "/etc/passwd"},
       "жёсткая ссылка вне папки пакета"},
      {"pipe", {Kind::fifo, "vantrel-0.2.0/share/pipe", ""}, "не файл, не папка и не ссылка"},
  };
  // Each case adds one bad entry to an otherwise well-formed package, so the refusal comes from
  // that entry alone.
  for (const auto& c : cases) {
    TempDir dir;
    auto entries = release("0.2.0");
    entries.push_back(c.entry);
    testing::write_package(dir / "p.tar.gz", entries);
    const auto unpacked = unpack_package(dir / "p.tar.gz", dir / "out");
    ASSERT_FALSE(unpacked) << c.name;
    // The reason is searched for inside the error text rather than compared whole.
    EXPECT_NE(unpacked.error().text.find(c.why), std::string::npos)
        << c.name << ": " << unpacked.error().text;
    // Nothing may be written outside out, either beside it or at the absolute path.
    EXPECT_FALSE(fs::exists(dir / "evil")) << c.name;
    EXPECT_FALSE(fs::exists("/tmp/vantrel-evil")) << c.name;
  }
}

TEST(Package, RefusesACutOrForeignFile) {
  TempDir dir;
  testing::write_package(dir / "p.tar.gz", release("0.2.0"));
  const std::string whole = read_file(dir / "p.tar.gz");
  // Half of a valid archive, and a plain-text file, must both be refused.
  write_file(dir / "cut.tar.gz", whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(unpack_package(dir / "cut.tar.gz", dir / "out1"));
  write_file(dir / "text.tar.gz", "not an archive");
  EXPECT_FALSE(unpack_package(dir / "text.tar.gz", dir / "out2"));
}

// An installed program: <root>/0.1.0 and current -> 0.1.0, plus an older version.
struct Installed {
  TempDir dir;
  // root is built from dir, so dir must be declared first, because members are initialized in
  // declaration order.
  fs::path root = dir / "lib/vantrel";
  Installed() {
    // Each version folder gets a file named vantrel whose content is the version name.
    for (const char* version : {"0.0.9", "0.1.0"}) {
      fs::create_directories(root / version);
      write_file(root / version / "vantrel", version);
    }
    // The links hold relative names, so they resolve inside root wherever the temporary folder is.
    fs::create_directory_symlink("0.1.0", root / "current");
    fs::create_directory_symlink("0.0.9", root / "previous");
  }
  // Returns the link's stored target text, not the resolved path.
  std::string link(const char* name) const { return fs::read_symlink(root / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(root)) all.push_back(entry.path().filename().string());
    // Sorted because directory iteration order is unspecified.
    std::sort(all.begin(), all.end());
    return all;
  }
};

TEST(Install, FindsOnlyTheVersionThatCurrentNames) {
  Installed installed;
  // Only an executable inside the folder that current names counts; the older version and a path
  // outside root are refused.
  ASSERT_TRUE(find_installation(installed.root / "0.1.0/vantrel"));
  EXPECT_FALSE(find_installation(installed.root / "0.0.9/vantrel"));
  EXPECT_FALSE(find_installation(installed.dir / "build/vantrel"));
}

TEST(Install, PutsTheNewVersionBesideAndSwitchesCurrentKeepingThePreviousOne) {
  Installed installed;
  testing::write_package(installed.dir / "p.tar.gz", release("0.2.0"));
  const auto found = find_installation(installed.root / "0.1.0/vantrel");
  ASSERT_TRUE(found);
  const auto executable = install_version(found.value(), installed.dir / "p.tar.gz", "0.2.0");
  ASSERT_TRUE(executable) << executable.error().text;
  // The returned path goes through current rather than the version folder.
  EXPECT_EQ(executable.value(), installed.root / "current/vantrel");
  EXPECT_EQ(read_file(executable.value()), "#!/bin/sh\necho 0.2.0\n");
  EXPECT_EQ(installed.link("current"), "0.2.0");
  EXPECT_EQ(installed.link("previous"), "0.1.0");
  // previous now names the former current version, and the old previous version 0.0.9 is removed,
  // leaving two versions.
  EXPECT_EQ(installed.names(), (std::vector<std::string>{"0.1.0", "0.2.0", "current", "previous"}));
}

TEST(Install, AFailedUnpackingLeavesTheInstallAsItWas) {
  const struct {
    const char* name;
    std::vector<Entry> entries;
  } cases[] = {
      {"link out",
       [] {
         // An immediately called lambda gives a full release plus one link that points out of the
         // package.
         auto entries = release("0.2.0");
         entries.push_back({Kind::symlink, "vantrel-0.2.0/x", "/etc"});
         return entries;
       }()},
      {"no program", {{Kind::file, "vantrel-0.2.0/readme", "x"}}},
  };
  // The second case has no program in its top folder; both cases must fail before current or
  // previous change.
  for (const auto& c : cases) {
    Installed installed;
    const auto before = installed.names();
    testing::write_package(installed.dir / "p.tar.gz", c.entries);
    const auto found = find_installation(installed.root / "0.1.0/vantrel");
    ASSERT_TRUE(found);
    EXPECT_FALSE(install_version(found.value(), installed.dir / "p.tar.gz", "0.2.0")) << c.name;
    // The names are compared whole, so a version folder left behind would fail here.
    EXPECT_EQ(installed.names(), before) << c.name;
    EXPECT_EQ(installed.link("current"), "0.1.0") << c.name;
    EXPECT_EQ(installed.link("previous"), "0.0.9") << c.name;
  }
}

TEST(Install, RefusesAVersionNameThatIsAPath) {
  Installed installed;
  testing::write_package(installed.dir / "p.tar.gz", release("0.2.0"));
  const auto found = find_installation(installed.root / "0.1.0/vantrel");
  // A path with "..", an empty name, a hidden name and the version that is already current are all
  // refused.
  for (const char* version : {"../0.2.0", "", ".hidden", "0.1.0"}) {
    EXPECT_FALSE(install_version(found.value(), installed.dir / "p.tar.gz", version)) << version;
  }
  EXPECT_EQ(installed.link("current"), "0.1.0");
}

}  // namespace
}  // namespace vantrel::update
