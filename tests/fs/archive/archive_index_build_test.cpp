// Building the archive index from hostile and foreign archives: crafted deep-path tars open in
// bounded memory with the overflow left out and named in the warning; members keep
// the name bytes the archive holds (non-UTF-8, control bytes shown as "_"); hard links list
// as files with their target's size; a name the library cannot give gets a stand-in.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "archive_raw_tar.h"
#include "fs/archive/archive_index_build.h"
#include "fs/archive/fs_archive.h"
#include "fs/archive_test_util.h"
#include "test_str.h"

namespace {

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 when not there.
long StatusKiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  std::string key = std::string(field) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return atol(line.c_str() + key.size());
  }
  return -1;
}

// Resets the peak resident size to the current one (Linux 4.0 and later); false when refused.
bool ResetPeakRss() {
  FILE* f = fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  bool ok = fputs("5", f) >= 0;
  return fclose(f) == 0 && ok;
}

// Member-name cleaning, case by case; a kept name comes out the same when cleaned again, so an
// index file's names read back as they were written.
TEST(ArchiveIndexBuild, MemberNamesAreCleanedOnce) {
  std::string deep129, deep128;
  for (int i = 0; i < 128; i++) deep128 += (i ? "/p" : "p");
  deep129 = deep128 + "/p";
  struct Case {
    std::string raw;
    ArchiveNameFate fate;
    std::string clean;
  } cases[] = {
      {"a/b.txt", kNameKept, "a/b.txt"},
      {"/abs/x", kNameKept, "abs/x"},
      {"\\\\server\\share\\x", kNameKept, "server/share/x"},
      {"C:/x", kNameKept, "x"},
      {"c:\\C:/x", kNameKept, "x"},
      {"a:b", kNameKept, "a:b"},
      {"./a//./b/", kNameKept, "a/b"},
      {"t\tl\nd\x7f\x01", kNameKept, "t_l_d__"},
      {"caf\xe9", kNameKept, "caf\xe9"},
      {deep128, kNameKept, deep128},
      {std::string(4096, 'n'), kNameKept, std::string(4096, 'n')},
      {"..", kNameOutside, ""},
      {"a/../b", kNameOutside, ""},
      {"", kNameOutside, ""},
      {"/", kNameOutside, ""},
      {"C:", kNameOutside, ""},
      {"./.", kNameRoot, ""},
      {".", kNameRoot, ""},
      {"./", kNameRoot, ""},
      {deep129, kNameTooDeep, ""},
      {std::string(4097, 'n'), kNameTooLong, ""},
      {std::string(3000, 'n') + "/" + std::string(1100, 'm'), kNameTooLong, ""},
  };
  base::StrBuilder out;
  for (const Case& c : cases) {
    ArchiveNameFate fate = ArchiveCleanMemberPath(S(c.raw), &out);
    EXPECT_EQ(fate, c.fate) << c.raw.substr(0, 40);
    if (fate != kNameKept) continue;
    std::string clean = Text(out.AsStr());
    EXPECT_EQ(clean, c.clean) << c.raw.substr(0, 40);
    EXPECT_EQ(ArchiveCleanMemberPath(S(clean), &out), kNameKept);
    EXPECT_EQ(Text(out.AsStr()), clean);
  }
  out.Free();
}

// The crafted archives of long, deep, distinct paths that once took minutes and gigabytes to
// open: now within 100 MB of peak memory (the sanitizers' quarantine of freed blocks included),
// the excess left out with a warning, and nothing saved that could not carry the warning. How
// fast they open is measured by bench/archive_deep_index.cpp.
TEST(ArchiveIndexBuild, CraftedDeepPathTarsOpenSmall) {
  const DeepShape shapes[] = {
      {"long parts", std::string(30, 'x')},
      {"one-byte parts", "y"},
  };
  for (const DeepShape& shape : shapes) {
    ArchiveTestEnv env;
    std::string tar = env / "deep.tar";
    std::string bytes = DeepTar(shape, 15u << 20);
    ASSERT_TRUE(WriteText(tar, bytes)) << shape.what;
    bool canMeasure = ResetPeakRss();
    long before = StatusKiB("VmRSS");
    bool fresh = false;
    char err[256] = {};
    ArchiveIndex* index = GetIndex(S(tar), &fresh, err, sizeof err);
    long peakGrowthKiB = StatusKiB("VmHWM") - before;
    ASSERT_NE(index, nullptr) << shape.what << ": " << err;
    if (canMeasure) {
      EXPECT_LT(peakGrowthKiB, 100 * 1024) << shape.what;
    }
    EXPECT_GT(index->items.len, 1000) << shape.what;
    EXPECT_NE(Text(index->warning).find("the archive holds too many names to list."), std::string::npos)
        << shape.what << ": " << Text(index->warning);
    ReleaseIndex(index);
    EXPECT_EQ(ReadText(IndexFileOf(tar)), "<missing>") << shape.what;
    FSArchive* fs = CreateFSArchive();
    auto root = ListChildren(fs, ArchiveRoot(tar));
    EXPECT_EQ(root.count("top0"), 1u) << shape.what;
    EXPECT_EQ(root["top0"], (ListedChild{1, true, 0})) << shape.what;
    fs->Quit();
  }
}

// A member whose path is longer than Linux can name is left out and counted; a shorter one of
// the same depth is kept.
TEST(ArchiveIndexBuild, OverlongPathIsLeftOutWithAWarning) {
  ArchiveTestEnv env;
  std::string longPath = std::string(2000, 'a') + "/" + std::string(2000, 'b') + "/" + std::string(200, 'c');
  std::string tar = env / "long.tar";
  ASSERT_TRUE(WriteText(tar, RawTar({{longPath, "1"}, {std::string(2000, 'a') + "/ok.txt", "22"}})));
  FSArchive* fs = CreateFSArchive();
  auto root = ListChildren(fs, ArchiveRoot(tar));
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(root[std::string(2000, 'a')], (ListedChild{2, true, 0}));
  u32 l = fs->ListDir(S(ArchiveRoot(tar)), FSListForDisplay);
  EXPECT_EQ(Text(fs->Warning(l)), "One entry is not listed: its path is longer than 4096 bytes.");
  fs->Quit();
}

// A tar made of "." starts with the root folder itself ("./"): nothing to list and nothing to
// warn about, so its index is kept and a later run lists from it without reading the archive.
// A file whose name is the root still has nowhere to go, and the warning says so.
TEST(ArchiveIndexBuild, TheRootFolderAsAMemberIsNoWarning) {
  ArchiveTestEnv env;
  std::string tar = env / "dot.tar";
  ASSERT_TRUE(WriteText(tar, RawTar({{"./", "", '5'}, {"./d/", "", '5'}, {"./d/a.txt", "aa"}, {"./b.txt", "b"}})));
  FSArchive* fs = CreateFSArchive();
  std::map<std::string, ListedChild> want = {{"d", {2, true, 0}}, {"b.txt", {1, false, 0}}};
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar)), want);
  u32 l = fs->ListDir(S(ArchiveRoot(tar)), FSListForDisplay);
  EXPECT_EQ(Text(fs->Warning(l)), "");
  EXPECT_TRUE(std::filesystem::exists(IndexFileOf(tar)));
  ArchiveForgetCached();
  int reads = ArchiveIndexReads();
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar)), want);
  EXPECT_EQ(ArchiveIndexReads(), reads);

  std::string file = env / "dot-file.tar";
  ASSERT_TRUE(WriteText(file, RawTar({{".", "x"}, {"ok.txt", "ok"}})));
  l = fs->ListDir(S(ArchiveRoot(file)), FSListForDisplay);
  EXPECT_EQ(Text(fs->Warning(l)), "One entry is not listed: its name leads outside the archive.");
  fs->Quit();
}

// Names as the archive holds them: Latin-1 bytes stay bytes and hard links are files with their
// target's size (the target as it was when the link was written); none of it needs a warning,
// so the index file keeps it for a later run byte for byte. TAB, LF and DEL show as "_", which
// the listing's warning says; such an index is not kept, and a later run reads the archive
// again to the same names.
TEST(ArchiveIndexBuild, ForeignNamesAndHardLinksAreListed) {
  ArchiveTestEnv env;
  std::string tar = env / "names.tar";
  ASSERT_TRUE(WriteText(tar, RawTar({
                                 {"caf\xe9.txt", "latin-1"},
                                 {"target.txt", "TARGET"},
                                 {"d/link.txt", "", '1', "target.txt"},
                                 {"link2.txt", "", '1', "d/link.txt"},
                                 {"target.txt", "a newer target"},
                             })));
  std::map<std::string, ListedChild> want = {
      {"caf\xe9.txt", {7, false, 0}},
      {"target.txt", {14, false, 0}},
      {"d", {6, true, 0}},
      {"link2.txt", {6, false, 0}},
  };
  FSArchive* fs = CreateFSArchive();
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar)), want);
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar) + "/d")["link.txt"], (ListedChild{6, false, 0}));
  u32 l = fs->ListDir(S(ArchiveRoot(tar)), FSListForDisplay);
  EXPECT_EQ(fs->Warning(l).len, 0) << Text(fs->Warning(l));
  std::string file = ReadText(IndexFileOf(tar));
  EXPECT_NE(file.find(" caf\xe9.txt\n"), std::string::npos) << file;
  ArchiveForgetCached();  // a later run: from the index file, the same names
  int reads = ArchiveIndexReads();
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar)), want);
  EXPECT_EQ(ArchiveIndexReads(), reads);

  std::string controls = env / "controls.tar";
  ASSERT_TRUE(WriteText(controls, RawTar({{"tab\there", "tab"}, {"lf\nhere", "lf"}, {"del\x7fhere", "del"}})));
  std::map<std::string, ListedChild> shown = {
      {"tab_here", {3, false, 0}}, {"lf_here", {2, false, 0}}, {"del_here", {3, false, 0}}};
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(controls)), shown);
  l = fs->ListDir(S(ArchiveRoot(controls)), FSListForDisplay);
  EXPECT_EQ(Text(fs->Warning(l)), "3 entries' names hold control characters; they are shown as \"_\".");
  EXPECT_FALSE(std::filesystem::exists(IndexFileOf(controls)));
  ArchiveForgetCached();
  reads = ArchiveIndexReads();
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(controls)), shown);
  EXPECT_EQ(ArchiveIndexReads(), reads + 1);
  fs->Quit();
}

// A zip of one member whose name is flagged UTF-8 but is not: the library gives no name at all.
std::string ZipWithBrokenUtf8Name(const std::string& path) {
  archive* w = archive_write_new();
  archive_write_set_format_zip(w);
  archive_write_set_format_option(w, "zip", "hdrcharset", "UTF-8");
  if (archive_write_open_filename(w, path.c_str()) != ARCHIVE_OK) return "";
  archive_entry* e = archive_entry_new();
  archive_entry_update_pathname_utf8(e, "\xc3\xa9\xc3\xa9.txt");
  archive_entry_set_filetype(e, AE_IFREG);
  archive_entry_set_perm(e, 0644);
  archive_entry_set_size(e, 3);
  archive_write_header(w, e);
  archive_write_data(w, "zip", 3);
  archive_entry_free(e);
  archive_write_close(w);
  archive_write_free(w);
  std::string bytes = ReadText(path);
  for (size_t at; (at = bytes.find("\xc3\xa9\xc3\xa9")) != std::string::npos;) bytes.replace(at, 4, "\xff\xfe\xff\xfe");
  return bytes;
}

// A hard link whose target is not an earlier member is left out; a name the library cannot give
// at all is listed under a stand-in and still reads; the warning says both.
TEST(ArchiveIndexBuild, DanglingLinksAndUnreadableNamesAreNamedInTheWarning) {
  ArchiveTestEnv env;
  std::string tar = env / "odd.tar";
  ASSERT_TRUE(WriteText(tar, RawTar({{"early-link", "", '1', "later.txt"}, {"later.txt", "later"}})));
  FSArchive* fs = CreateFSArchive();
  std::map<std::string, ListedChild> want = {{"later.txt", {5, false, 0}}};
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar)), want);
  u32 l = fs->ListDir(S(ArchiveRoot(tar)), FSListForDisplay);
  EXPECT_EQ(Text(fs->Warning(l)), "One hard link is not listed: its target is not in the archive.");

  std::string zip = env / "odd.zip";
  ASSERT_TRUE(WriteText(zip, ZipWithBrokenUtf8Name(zip)));
  want = {{"unreadable name 0", {3, false, 0}}};
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(zip)), want);
  EXPECT_EQ(ReadMember(fs, ArchiveRoot(zip) + "/unreadable name 0"), "zip");
  l = fs->ListDir(S(ArchiveRoot(zip)), FSListForDisplay);
  EXPECT_EQ(Text(fs->Warning(l)), "One entry has a name that cannot be read; it is listed as \"unreadable name\".");
  fs->Quit();
}

// A pax path that is not UTF-8 keeps its bytes, like a plain tar name.
TEST(ArchiveIndexBuild, NonUtf8PaxPathKeepsItsBytes) {
  ArchiveTestEnv env;
  std::string tar = env / "pax.tar";
  std::string name = std::string(120, 'n') + "\xff\xfe.txt";
  ASSERT_TRUE(WriteText(tar, RawTar({{name, "pax"}})));
  FSArchive* fs = CreateFSArchive();
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar)).count(name), 1u);
  EXPECT_EQ(ReadMember(fs, ArchiveRoot(tar) + "/" + name), "pax");
  fs->Quit();
}

}  // namespace
