// The archive file system: path arithmetic, listings from the index (implied folders, summed
// sizes, duplicates, unsafe names), and read-only refusals. Fixture archives are written in a
// temporary folder with libarchive's own writer or the command-line tools.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/temp_arena_scope.h"
#include "fs/archive/fs_archive.h"
#include "fs/archive_test_util.h"
#include "test_str.h"

namespace {

// Checks the archive file system end to end: MakeTar writes chosen member names and bytes into a
// temporary tar, ListChildren turns a listing into a map by name, and ReadMember reads a member
// back through the same paths. The path tests come first and need no archive on disk. Each listing
// test declares its ArchiveTestEnv before the file system, so Quit runs while the data root still
// points at the temporary folder. A failed listing or read comes back as "<error: ...>" text,
// which lets the tests compare failures like ordinary results.
struct Member {
  std::string name;
  std::string data;
  bool isDir = false;
  time_t mtime = 1600000000;
};

// A pax tar written straight through libarchive, so names can be anything a hostile archive
// may carry.
bool MakeTar(const std::string& path, const std::vector<Member>& members) {
  archive* a = archive_write_new();
  // Restricted pax adds extended headers only where an entry needs them. The deepest name used
  // here has 264 characters, more than the 255 or so that a plain ustar header can hold.
  archive_write_set_format_pax_restricted(a);
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) return false;
  for (const Member& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_copy_pathname(e, m.name.c_str());
    archive_entry_set_filetype(e, m.isDir ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(e, 0644);
    // The size goes into the tar header, ahead of the data, so it has to be set before the header
    // is written and has to match the bytes that follow.
    archive_entry_set_size(e, m.isDir ? 0 : (la_int64_t)m.data.size());
    archive_entry_set_mtime(e, m.mtime, 0);
    archive_write_header(a, e);
    if (!m.isDir) archive_write_data(a, m.data.data(), m.data.size());
    archive_entry_free(e);
  }
  // Closing writes the end of the archive, so success is known only here; the result is kept
  // because the next call destroys the handle.
  bool ok = archive_write_close(a) == ARCHIVE_OK;
  archive_write_free(a);
  return ok;
}

// The "!" ends the archive's file name and begins the path inside it. A root may be spelled
// without the "!", with it, or with a slash after it.
TEST(ArchivePaths, RootsParentsAndFiles) {
  TempArenaScope scope;
  EXPECT_TRUE(ArchiveIsRoot("archive://a.zip"));
  EXPECT_TRUE(ArchiveIsRoot("archive://a.zip!"));
  EXPECT_TRUE(ArchiveIsRoot("archive://a.zip!/"));
  // Nothing stands before the "!", so there is no archive file to name.
  EXPECT_FALSE(ArchiveIsPath("archive://!/x"));
  EXPECT_EQ(Text(ArchiveParentTemp("archive://a.zip!/x")), "archive://a.zip!");
  // A trailing slash does not count as a level: the parent of "x/y/" is "x", not "x/y".
  EXPECT_EQ(Text(ArchiveParentTemp("archive://a.zip!/x/y/")), "archive://a.zip!/x");
  // The root has no parent inside the archive, which is told by an empty string.
  EXPECT_EQ(Text(ArchiveParentTemp("archive://a.zip!")), "");
  // The third slash belongs to the file's absolute path, and the space is kept as it is, without
  // escaping.
  EXPECT_EQ(Text(ArchiveFilePathTemp("archive:///d/a b.zip!/x/y")), "/d/a b.zip");
  EXPECT_EQ(Text(ArchiveFilePathTemp("/d/a.zip")), "");
  EXPECT_EQ(Text(ArchiveRootPathTemp("/d/a.zip")), "archive:///d/a.zip!");
}

// The decision is made on the path text alone, as none of these files exist. Extensions match in
// any case; a name that is only an extension, a path inside another archive, a path with a scheme
// and a bare ".gz" are all refused.
TEST(ArchivePaths, CanOpen) {
  struct Case {
    const char* path;
    bool want;
  } cases[] = {
      {"/x/a.TAR.GZ", true},     {"/x/a.zip", true}, {"/x/b.cbz", true},         {"a.tar.z", true},
      {"a.cab", true},           {".zip", false},    {"/x/a.zip!/b.zip", false}, {"archive:///a.zip", false},
      {"s3://acc/a.zip", false}, {"/x/a.gz", false}, {"/x/a.tzst", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ArchiveCanOpen(c.path), c.want) << c.path;
}

TEST(FSArchiveList, ImpliedFoldersGetSummedSizes) {
  ArchiveTestEnv env;
  std::string tar = env / "a.tar";
  // No member is written for "a" or "a/b"; both folders exist only through the names below them.
  // Their sizes are sums over all depths: "a/b" is 5 + 2 = 7 and "a" is 7 + 3 = 10.
  ASSERT_TRUE(MakeTar(tar, {{"a/b/c.txt", "12345"}, {"a/b/d.txt", "xy"}, {"a/e.txt", "abc"}, {"top", "1"}}));
  FSArchive* fs = CreateFSArchive();
  auto root = ListChildren(fs, ArchiveRoot(tar));
  // The count is checked before any lookup, because operator[] on the map adds a missing name and
  // would change it.
  EXPECT_EQ(root.size(), 2u);
  // The last field is a filler: ListedChild's comparison looks at size and isDir only, so times
  // need a check of their own.
  EXPECT_EQ(root["a"], (ListedChild{10, true, 0}));
  EXPECT_EQ(root["top"], (ListedChild{1, false, 0}));
  // Times are reported in 100-nanosecond steps since 1601: Unix seconds times 10,000,000, plus the
  // distance from 1601 to 1970.
  EXPECT_EQ(root["top"].time, 1600000000ull * 10000000ull + 116444736000000000ull);
  auto a = ListChildren(fs, ArchiveRoot(tar) + "/a/");
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(a["b"], (ListedChild{7, true, 0}));
  EXPECT_EQ(a["e.txt"], (ListedChild{3, false, 0}));
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar) + "/a/b")["c.txt"], (ListedChild{5, false, 0}));
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar) + "/nope").begin()->first,
            "<error: The directory is not in the archive.>");
  // Listing a file gives the same message as listing a name that does not exist.
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(tar) + "/top").begin()->first,
            "<error: The directory is not in the archive.>");
  fs->Quit();
}

TEST(FSArchiveList, LaterDuplicateWinsAndFolderBeatsFile) {
  ArchiveTestEnv env;
  std::string tar = env / "dup.tar";
  // "d" comes first as a 10-byte file and then as the folder of "d/in". The folder wins and its
  // size is 1, so the file's bytes are not added to it.
  ASSERT_TRUE(MakeTar(tar, {{"x.txt", "old"}, {"d", "file first"}, {"d/in", "1"}, {"x.txt", "newer!"}}));
  FSArchive* fs = CreateFSArchive();
  auto root = ListChildren(fs, ArchiveRoot(tar));
  EXPECT_EQ(root.size(), 2u);
  EXPECT_EQ(root["x.txt"], (ListedChild{6, false, 0}));
  EXPECT_EQ(root["d"], (ListedChild{1, true, 0}));
  EXPECT_EQ(ReadMember(fs, ArchiveRoot(tar) + "/x.txt"), "newer!");
  fs->Quit();
}

// Absolute names (a leading separator or a drive, as "tar -P" writes them) list under the
// archive's root without that prefix, a colon elsewhere is an ordinary byte, control bytes show
// as "_"; only names that climb out of
// the root, that have nothing left or more than 128 parts are left out, and the listing says so.
TEST(FSArchiveList, AbsoluteNamesListUnderTheRootAndClimbingOnesAreSkipped) {
  ArchiveTestEnv env;
  std::string deep;
  // These 128 parts plus "too-deep" make 129, one over the limit.
  for (int i = 0; i < 128; i++) deep += "p/";
  std::string tar = env / "bad.tar";
  ASSERT_TRUE(MakeTar(tar, {{"../up.txt", "1"},
                            {"a/../../up2.txt", "1"},
                            {"/etc/abs.txt", "etc"},
                            {"\\win\\abs.txt", "win"},
                            {"C:/drive.txt", "drive"},
                            {"D:rel.txt", "rel"},
                            {"E:\\F:/twice.txt", "twice"},
                            {std::string("ctl\x01name"), "ctl"},
                            {std::string("new\nline\ttab\x7f"), "lf"},
                            {deep + "too-deep", "1"},
                            {"/", "1"},
                            {"./ok//fine.txt", "22"},
                            {"sub\\win.txt", "333"}}));
  FSArchive* fs = CreateFSArchive();
  auto root = ListChildren(fs, ArchiveRoot(tar));
  // "D:rel.txt" keeps its colon because no separator follows it, while "E:\F:/twice.txt" loses
  // both drives. There is no "p" or "a" here: a member that is left out leaves no implied folder
  // behind.
  std::map<std::string, ListedChild> want = {
      {"etc", {3, true, 0}},
      {"win", {3, true, 0}},
      {"drive.txt", {5, false, 0}},
      {"D:rel.txt", {3, false, 0}},
      {"twice.txt", {5, false, 0}},
      {"ctl_name", {3, false, 0}},
      {"new_line_tab_", {2, false, 0}},
      {"ok", {2, true, 0}},
      {"sub", {3, true, 0}},
  };
  EXPECT_EQ(root, want);
  const std::pair<const char*, const char*> reads[] = {
      {"/etc/abs.txt", "etc"}, {"/win/abs.txt", "win"},  {"/drive.txt", "drive"},
      {"/ctl_name", "ctl"},    {"/new_line_tab_", "lf"}, {"/sub/win.txt", "333"},
  };
  // Members are read by their listed names, not by the names stored in the archive.
  for (const auto& r : reads) EXPECT_EQ(ReadMember(fs, ArchiveRoot(tar) + r.first), r.second) << r.first;
  // ListChildren does not hand out the listing's id, so the folder is listed again to ask for its
  // warning.
  u32 l = fs->ListDir(S(ArchiveRoot(tar)), FSListForDisplay);
  std::string warning = Text(fs->Warning(l));
  // The three are "../up.txt", "a/../../up2.txt", which climbs one level more than it went down,
  // and "/", which has nothing left once its separator is removed.
  EXPECT_NE(warning.find("3 entries are not listed: their names lead outside the archive."), std::string::npos)
      << warning;
  EXPECT_NE(warning.find("One entry is not listed: its path has more than 128 folders."), std::string::npos) << warning;
  fs->Quit();
}

// Names shown with "_" for their control bytes say so in the listing's warning, and never hide
// another member: the member under its own name keeps it, as does the first stand-in where no
// member has it; every other stand-in is listed as "name (N)" and reads its own bytes, also
// when a member of the name comes later in the archive.
TEST(FSArchiveList, StandInNamesWarnAndNeverHideAMember) {
  ArchiveTestEnv env;
  std::string tar = env / "names.tar";
  // The tab and newline names both show as "a_b", which a real member owns, and "a_b (2)" is a
  // real member too, so they become (3) and (4) in archive order. No member is really called
  // "x_y", so the first of that pair keeps the plain name.
  ASSERT_TRUE(MakeTar(tar, {{std::string("a\tb"), "tab"},
                            {"a_b", "real"},
                            {std::string("a\nb"), "newline"},
                            {std::string("x\x01y"), "first"},
                            {std::string("x\x02y"), "second"},
                            {"a_b (2)", "member with the number"},
                            {"d/f_g", "in folder"},
                            {std::string("d/f\x7fg"), "del in folder"}}));
  FSArchive* fs = CreateFSArchive();
  auto root = ListChildren(fs, ArchiveRoot(tar));
  std::map<std::string, ListedChild> want = {
      {"a_b", {4, false, 0}}, {"a_b (2)", {22, false, 0}}, {"a_b (3)", {3, false, 0}}, {"a_b (4)", {7, false, 0}},
      {"x_y", {5, false, 0}}, {"x_y (2)", {6, false, 0}},  {"d", {22, true, 0}},
  };
  EXPECT_EQ(root, want);
  const std::pair<const char*, const char*> reads[] = {
      {"/a_b", "real"},        {"/a_b (2)", "member with the number"},
      {"/a_b (3)", "tab"},     {"/a_b (4)", "newline"},
      {"/x_y", "first"},       {"/x_y (2)", "second"},
      {"/d/f_g", "in folder"}, {"/d/f_g (2)", "del in folder"},
  };
  for (const auto& r : reads) EXPECT_EQ(ReadMember(fs, ArchiveRoot(tar) + r.first), r.second) << r.first;
  u32 l = fs->ListDir(S(ArchiveRoot(tar)), FSListForDisplay);
  std::string warning = Text(fs->Warning(l));
  // Both counts cover the whole archive, not just the listed root: the fifth control name and the
  // fourth numbered one are the member inside "d".
  EXPECT_NE(warning.find("5 entries' names hold control characters; they are shown as \"_\"."), std::string::npos)
      << warning;
  EXPECT_NE(warning.find("4 entries are listed with a number after their names, as their shown names are other "
                         "entries'."),
            std::string::npos)
      << warning;
  fs->Quit();
}

TEST(FSArchiveList, ErrorsAndReadOnly) {
  ArchiveTestEnv env;
  FSArchive* fs = CreateFSArchive();
  EXPECT_EQ(ListChildren(fs, "archive://!/x").begin()->first, "<error: Not an archive path.>");
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(env / "missing.zip")).begin()->first,
            "<error: The archive file was not found.>");
  // A folder in the place of the archive file is answered like a missing file.
  EXPECT_EQ(ListChildren(fs, ArchiveRoot(env.dir.path)).begin()->first, "<error: The archive file was not found.>");
  std::string notArchive = env / "plain.zip";
  ASSERT_TRUE(WriteText(notArchive, "this is not an archive at all, just text"));
  std::string e = ListChildren(fs, ArchiveRoot(notArchive)).begin()->first;
  // Only the prefix is compared, so the test does not depend on the wording of the message for
  // unreadable contents.
  EXPECT_EQ(e.rfind("<error: ", 0), 0u) << e;
  // Ids that stand for no listing still get an answer: 0 has an error text, and the large number
  // has an empty name.
  EXPECT_EQ(fs->Error(0).len > 0, true);
  EXPECT_EQ(fs->Name(12345).len, 0);
  char err[64] = {};
  EXPECT_FALSE(fs->Delete(S(ArchiveRoot(notArchive) + "/x"), false, err, sizeof err));
  EXPECT_STREQ(err, "Archives are read-only.");
  // Cleared so that the next check proves MoveNative wrote the message itself rather than finding
  // the one Delete left.
  err[0] = 0;
  EXPECT_EQ(fs->MoveNative(S(ArchiveRoot(notArchive) + "/x"), "/tmp/y", false, err, sizeof err), 1);
  EXPECT_STREQ(err, "Archives are read-only.");
  // The root, with or without a slash, names no member, so opening it for reading is refused.
  EXPECT_EQ(ReadMember(fs, ArchiveRoot(notArchive)), "<error: Not a file in an archive.>");
  EXPECT_EQ(ReadMember(fs, ArchiveRoot(notArchive) + "/"), "<error: Not a file in an archive.>");
  fs->Quit();
}

}  // namespace
