// File lists without a window: rows in one block, the default order with ".." first on either
// side of a comparison, loads of local and store folders, failed loads that keep the old rows,
// going into children and up (to the home view above "/" and store roots), full row paths and
// the favourite tests. Every change must advance the change counter.
#include "file_list/file_list.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "file_list/home_view_posix.h"
#include "fs/local/fs_posix.h"
#include "settings_test_util.h"

namespace {

struct FileListTest : SettingsTest {
  FileList list{};
  void TearDown() override {
    FileListFree(&list);
    SettingsTest::TearDown();
  }
  void Mkdir(const std::string& rel) { ASSERT_EQ(mkdir((real + "/" + rel).c_str(), 0700), 0); }
  void File(const std::string& rel, const std::string& text) { WriteAll(real + "/" + rel, text); }
  std::string Names() const {
    std::string out;
    for (int i = 0; i < list.count; i++) out += (i ? "," : "") + Std(FileRowLabel(list.rows[i]));
    return out;
  }
  const FileRow* Row(const std::string& name) const {
    for (int i = 0; i < list.count; i++)
      if (Std(list.rows[i]->name) == name) return list.rows[i];
    return nullptr;
  }
};

FileRow Named(const char* name, int isDir, const char* label = nullptr) {
  FileRow r{};
  r.name = base::Str(name);
  r.label = base::Str(label);
  r.isDir = isDir;
  return r;
}

// --- Rows ---

TEST(FileRowTest, AllocCopiesEveryStringIntoOneBlock) {
  std::string name = "report.txt", label = "";
  FileRow t{};
  t.name = S(name);
  t.label = base::Str(label.c_str(), 0);  // empty but not null
  t.kindText = base::Str("S3");
  t.size = 42;
  t.itemId = -7;
  FileRow* r = FileRowAlloc(t);
  ASSERT_TRUE(r);
  name[0] = 'X';  // the copy must not follow the template's bytes
  EXPECT_EQ(Std(r->name), "report.txt");
  EXPECT_EQ(r->name.s[r->name.len], 0);
  ASSERT_TRUE(r->label.s);
  EXPECT_EQ(r->label.len, 0);
  EXPECT_EQ(r->label.s[0], 0);
  EXPECT_EQ(r->column1.s, nullptr);
  EXPECT_EQ(Std(r->kindText), "S3");
  EXPECT_EQ(r->size, 42u);
  EXPECT_EQ(r->itemId, -7);
  const char* lo = (const char*)r;
  const char* hi = lo + sizeof(FileRow) + 11 + 1 + 3;
  for (base::Str s : {r->name, r->label, r->kindText}) {
    EXPECT_GE(s.s, lo);
    EXPECT_LE(s.s + s.len + 1, hi);
  }
  // The label is empty, so the name is shown.
  EXPECT_EQ(Std(FileRowLabel(r)), "report.txt");

  FileRow* sized = FileRowWithSize(r, 2048, "2 KB");
  EXPECT_EQ(sized->size, 2048u);
  EXPECT_EQ(Std(sized->sizeText), "2 KB");
  EXPECT_EQ(Std(sized->name), "report.txt");
  EXPECT_EQ(Std(sized->kindText), "S3");
  FileRowFree(sized);
}

TEST(FileRowTest, DefaultOrderPutsParentFirstThenFoldersThenNamesIgnoringCase) {
  FileRow rows[] = {Named("b", 0), Named("z", 1), Named("A", 0), Named("..", 1), Named("C", 1)};
  FileRow* p[5];
  for (int i = 0; i < 5; i++) p[i] = &rows[i];
  qsort(p, 5, sizeof(FileRow*), FileRowCmpDefault);
  std::string order;
  for (FileRow* r : p) order += Std(r->name) + " ";
  EXPECT_EQ(order, ".. C z A b ");

  // "-" sorts before "." byte-wise and a file named ".." does not lose its place either: the
  // parent row leads whichever side of the comparison it is on.
  FileRow up = Named("..", 1), dash = Named("-", 1), early = Named("a", 0, "!");
  for (FileRow* other : {&dash, &early}) {
    FileRow* pu = &up;
    FileRow* po = other;
    EXPECT_LT(FileRowCmpDefault(&pu, &po), 0) << Std(other->name);
    EXPECT_GT(FileRowCmpDefault(&po, &pu), 0) << Std(other->name);
  }
  // A label, when set, decides the place instead of the name.
  FileRow byLabel = Named("zzz", 0, "aaa"), plain = Named("bbb", 0);
  FileRow* pl = &byLabel;
  FileRow* pp = &plain;
  EXPECT_LT(FileRowCmpDefault(&pl, &pp), 0);
}

TEST(FileRowTest, ListSortAgreesWithTheComparator) {
  // Names sharing long prefixes, differing only in case or past sixteen bytes, bytes above
  // 0x7f, labels and one parent row, in a scrambled order.
  std::vector<std::string> names = {"..", "A", "a", "ab", "AB", "b"};
  const char* stems[] = {"Quarterly report 2026 ", "quarterly REPORT 2026 ", "Q", "\xc3\xa9t\xc3\xa9", "_x", "[y"};
  for (int i = 0; i < 600; i++) names.push_back(std::string(stems[i % 6]) + std::to_string((i * 7919) % 613));
  std::vector<FileRow*> rows;
  for (size_t i = 0; i < names.size(); i++) {
    FileRow t = Named(names[i].c_str(), i % 5 == 0);
    if (i % 7 == 3) t.label = base::Str("Quarterly report 2026 label");
    rows.push_back(FileRowAlloc(t));
  }
  std::reverse(rows.begin(), rows.end());
  FileRowsSortDefault(rows.data(), (int)rows.size());
  EXPECT_EQ(Std(rows[0]->name), "..");
  for (size_t i = 0; i + 1 < rows.size(); i++) {
    EXPECT_LE(FileRowCmpDefault(&rows[i], &rows[i + 1]), 0) << Std(rows[i]->name) << " / " << Std(rows[i + 1]->name);
  }
  for (FileRow* r : rows) FileRowFree(r);
}

TEST(FileRowTest, SelectionAdvancesTheCounterOnlyOnChange) {
  FileRow t = Named("a", 0);
  FileRow* r = FileRowAlloc(t);
  u64 g = FileListGen();
  FileRowSetSelected(r, false);
  EXPECT_EQ(FileListGen(), g);
  FileRowSetSelected(r, true);
  EXPECT_EQ(FileListGen(), g + 1);
  FileRowSetSelected(r, true);
  EXPECT_EQ(FileListGen(), g + 1);
  FileRowFree(r);
  EXPECT_EQ(FileTimeTicks(0x89abcdefu, 0x01234567u), 0x0123456789abcdefull);
}

TEST(FileRowTest, BeginInfoPreparesEmptySlots) {
  FileList l{};
  u64 g = FileListGen();
  ASSERT_TRUE(FileListBeginInfo(&l, 5, "Environment Variables", 3));
  EXPECT_GT(FileListGen(), g);
  EXPECT_EQ(Std(l.dir), "Environment Variables");
  EXPECT_EQ(l.count, 3);
  for (int i = 0; i < 3; i++) EXPECT_EQ(l.rows[i], nullptr);
  EXPECT_TRUE(l.isInfo);
  EXPECT_EQ(l.placeKind, 5);
  EXPECT_FALSE(FileListIsRealDir(&l));
  EXPECT_TRUE(FileListIsSpecial(&l));
  // A place with nothing to show is an empty list, not a failure.
  ASSERT_TRUE(FileListBeginInfo(&l, 6, "Tailscale Devices", 0));
  EXPECT_EQ(l.count, 0);
  EXPECT_FALSE(FileListBeginInfo(&l, 6, "x", -1));
  EXPECT_EQ(Std(l.dir), "Tailscale Devices");
  FileListFree(&l);
  EXPECT_EQ(l.dir.s, nullptr);
  EXPECT_EQ(l.placeKind, 0);
}

// --- Loading ---

TEST_F(FileListTest, LocalFolderLoadsSortedRowsWithSizesOfFilesOnly) {
  Mkdir("d");
  Mkdir("d/z");
  Mkdir("d/C");
  File("d/b", "abc");
  File("d/A", std::string(1536, 'x'));
  u64 g = FileListGen();
  ASSERT_TRUE(FileListLoad(&list, S(real + "/d")));
  EXPECT_GT(FileListGen(), g);
  EXPECT_EQ(Names(), "..,C,z,A,b");
  EXPECT_EQ(Std(list.dir), real + "/d");
  EXPECT_EQ(Std(Row("b")->sizeText), "3 B");
  EXPECT_EQ(Std(Row("A")->sizeText), "1.5 KB");
  EXPECT_EQ(Row("A")->size, 1536u);
  EXPECT_EQ(Row("z")->sizeText.len, 0);
  EXPECT_EQ(Row("..")->sizeText.len, 0);
  struct stat st;
  ASSERT_EQ(stat((real + "/d/b").c_str(), &st), 0);
  EXPECT_EQ(Row("b")->modTime, (u64)st.st_mtime * 10000000ull + 116444736000000000ull);
  for (int i = 0; i < list.count; i++) EXPECT_EQ(list.rows[i]->isFsItem, 1);
  EXPECT_TRUE(Row("C")->isDir);
  EXPECT_FALSE(Row("b")->isDir);
  EXPECT_FALSE(list.dirsNotRenamable);
  EXPECT_TRUE(FileListIsRealDir(&list));

  Mkdir("empty");
  ASSERT_TRUE(FileListLoad(&list, S(real + "/empty")));
  EXPECT_EQ(Names(), "..");
}

// Entries whose look-up fails with anything but "gone" (a failing disk, no permission, a loop of
// links) keep their rows, marked unknown: no size text, no size, no date; a folder keeps the
// kind the directory records. The other rows are whole.
int gListTestStatErrno = 0;
int ListTestFailingStat(int dirFd, const char* name, int flags, unsigned mask, struct statx* out) {
  if (strncmp(name, "bad", 3) == 0) {
    errno = gListTestStatErrno;
    return -1;
  }
  return statx(dirFd, name, flags, mask, out);
}

TEST_F(FileListTest, EntriesThatCannotBeLookedAtShowNoSizeOrDate) {
  Mkdir("d");
  Mkdir("d/bad-dir");
  File("d/bad-file", "12345");
  File("d/good", "abc");
  for (int e : {EIO, EACCES, ELOOP, EOVERFLOW}) {
    SCOPED_TRACE(strerror(e));
    gListTestStatErrno = e;
    ListStatCall saved = ReadDirectorySetStatCall(ListTestFailingStat);
    bool loaded = FileListLoad(&list, S(real + "/d"));
    ReadDirectorySetStatCall(saved);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Names(), "..,bad-dir,bad-file,good");
    for (const char* name : {"bad-dir", "bad-file"}) {
      const FileRow* r = Row(name);
      EXPECT_EQ(r->statUnknown, 1) << name;
      EXPECT_EQ(r->sizeText.len, 0) << name;
      EXPECT_EQ(r->size, 0u) << name;
      EXPECT_EQ(r->modTime, 0u) << name;
    }
    EXPECT_TRUE(Row("bad-dir")->isDir);
    EXPECT_FALSE(Row("bad-file")->isDir);
    EXPECT_EQ(Row("good")->statUnknown, 0);
    EXPECT_EQ(Std(Row("good")->sizeText), "3 B");
    EXPECT_NE(Row("good")->modTime, 0u);
    EXPECT_EQ(Row("..")->statUnknown, 0);
  }
}

TEST_F(FileListTest, FailedLocalLoadKeepsTheOldRowsAndTellsWhy) {
  Mkdir("d");
  File("d/keep", "1");
  ASSERT_TRUE(FileListLoad(&list, S(real + "/d")));
  FileRow** rows = list.rows;
  u64 g = FileListGen();
  std::string missing = real + "/missing";
  EXPECT_FALSE(FileListLoad(&list, S(missing)));
  EXPECT_EQ(list.rows, rows);
  EXPECT_EQ(Names(), "..,keep");
  EXPECT_EQ(Std(list.dir), real + "/d");
  EXPECT_EQ(FileListGen(), g);
  // The message is the file system's own, as listing the folder directly gives it.
  base::Arena* a = base::ArenaNew();
  FSPosix* fs = CreateFSPosix(a, a, nullptr, nullptr);
  std::string expected = Std(fs->Error(fs->ListDir(S(missing), FSListForDisplay)));
  fs->Quit();
  base::ArenaDelete(a);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Std(FileListLoadError()), expected);

  // A load on another thread keeps its message to itself.
  std::thread([&] {
    FileList other{};
    EXPECT_FALSE(FileListLoad(&other, S(real + "/also-missing")));
    EXPECT_FALSE(FileListLoadError().len == 0);
  }).join();
  EXPECT_EQ(Std(FileListLoadError()), expected);
  // A good load empties it.
  ASSERT_TRUE(FileListLoad(&list, S(real)));
  EXPECT_EQ(FileListLoadError().len, 0);
}

TEST_F(FileListTest, UnreachableStoreLoadsEmptyWithTheMessageInside) {
  Mkdir("d");
  FavoritesInit();
  // Nothing listens on the loopback's discard port.
  ASSERT_TRUE(S3StoreAdd("acct", "AK", "SK", "photos-bucket", "http://127.0.0.1:9"));
  ASSERT_TRUE(FileListLoad(&list, S(real + "/d")));
  u64 g = FileListGen();
  ASSERT_TRUE(FileListLoad(&list, "s3://acct/photos"));
  EXPECT_GT(FileListGen(), g);
  EXPECT_EQ(list.count, 0);
  EXPECT_STREQ(list.error, "Could not connect.");
  EXPECT_EQ(Std(list.dir), "s3://acct/photos");
  EXPECT_TRUE(list.dirsNotRenamable);  // S3 folders cannot be renamed
  ASSERT_TRUE(FileListLoad(&list, "sftp://box/home"));
  EXPECT_FALSE(list.dirsNotRenamable);
}

TEST_F(FileListTest, ReloadingTheListsOwnFolderWorks) {
  Mkdir("d");
  File("d/a", "1");
  ASSERT_TRUE(FileListLoad(&list, S(real + "/d")));
  File("d/b", "2");
  // The path points into the list that the load replaces.
  ASSERT_TRUE(FileListLoad(&list, list.dir));
  EXPECT_EQ(Names(), "..,a,b");
  EXPECT_EQ(Std(list.dir), real + "/d");
}

// --- Navigation ---

TEST_F(FileListTest, IntoChildrenAndUpWithoutAWindow) {
  Mkdir("d");
  Mkdir("d/sub");
  File("d/sub/f.txt", "x");
  ASSERT_TRUE(FileListLoad(&list, S(real + "/d")));
  ASSERT_TRUE(FileListNavigate(&list, list.rows[1]->name));  // "sub", a name inside the list
  EXPECT_EQ(Std(list.dir), real + "/d/sub");
  EXPECT_EQ(Names(), "..,f.txt");
  ASSERT_TRUE(FileListNavigate(&list, ".."));
  EXPECT_EQ(Std(list.dir), real + "/d");
  ASSERT_TRUE(FileListGoUp(&list));
  EXPECT_EQ(Std(list.dir), real);
  EXPECT_FALSE(FileListNavigate(&list, "no-such-child"));
  EXPECT_EQ(Std(list.dir), real);
  EXPECT_FALSE(FileListNavigate(&list, ""));

  ASSERT_TRUE(FileListLoad(&list, "/"));
  ASSERT_TRUE(FileListGoUp(&list));  // above the root: the home view
  EXPECT_TRUE(list.isInfo);
  EXPECT_EQ(list.dir.len, 0);
  ASSERT_GE(list.count, 2);
  EXPECT_EQ(Std(list.rows[0]->label), "Locations");
  EXPECT_EQ(Std(list.rows[1]->name), "/");
  EXPECT_FALSE(FileListGoUp(&list));  // nothing above the home view
  // In the home view names are full paths: a file opens its folder.
  ASSERT_TRUE(FileListNavigate(&list, S(real + "/d/sub/f.txt")));
  EXPECT_EQ(Std(list.dir), real + "/d/sub");
}

TEST_F(FileListTest, GoingUpInStores) {
  ASSERT_TRUE(FileListLoad(&list, "s3://acct/a/b"));
  ASSERT_TRUE(FileListGoUp(&list));
  EXPECT_EQ(Std(list.dir), "s3://acct/a");
  ASSERT_TRUE(FileListNavigate(&list, "c d"));
  EXPECT_EQ(Std(list.dir), "s3://acct/a/c d");
  ASSERT_TRUE(FileListLoad(&list, "s3://acct"));
  ASSERT_TRUE(FileListGoUp(&list));
  EXPECT_TRUE(list.isInfo);
  EXPECT_EQ(Std(list.rows[0]->label), "Locations");
}

TEST_F(FileListTest, TypedPathOfAFileLoadsItsFolderAndNamesTheFile) {
  Mkdir("a");
  Mkdir("a/b");
  File("a/b/file.txt", "x");
  char select[64] = "stale";
  ASSERT_TRUE(FileListLoadPath(&list, S(root + "/a/b/../b/file.txt"), select, sizeof select));
  EXPECT_EQ(Std(list.dir), real + "/a/b");
  EXPECT_STREQ(select, "file.txt");
  ASSERT_TRUE(FileListLoadPath(&list, S(root + "/a"), select, sizeof select));
  EXPECT_STREQ(select, "");
  EXPECT_EQ(Std(list.dir), real + "/a");
  EXPECT_FALSE(FileListLoadPath(&list, S(root + "/a/nothing"), select, sizeof select));
  EXPECT_EQ(Std(list.dir), real + "/a");
  EXPECT_FALSE(FileListLoadPath(&list, S(root + "/a"), select, 0));
}

TEST_F(FileListTest, RowPathsAndShortBuffers) {
  Mkdir("d");
  File("d/target", "t");
  ASSERT_EQ(symlink((real + "/d/target").c_str(), (real + "/d/link").c_str()), 0);
  ASSERT_TRUE(FileListLoad(&list, S(real + "/d")));
  ASSERT_EQ(Names(), "..,link,target");
  std::string want = real + "/d/link";  // the link itself, never the file it points at
  char buf[PATH_MAX];
  EXPECT_EQ(FileListRowPath(&list, 1, buf, sizeof buf), (int)want.size());
  EXPECT_EQ(std::string(buf), want);
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(FileListRowPath(&list, 1, buf, (int)want.size()), (int)want.size());
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(FileListRowPath(&list, 1, buf, (int)want.size() + 1), (int)want.size());
  EXPECT_EQ(std::string(buf), want);
  EXPECT_EQ(FileListRowPath(&list, 0, buf, sizeof buf), 0);  // ".."
  EXPECT_EQ(FileListRowPath(&list, 3, buf, sizeof buf), 0);
  EXPECT_EQ(FileListRowPath(&list, -1, buf, sizeof buf), 0);

  ASSERT_TRUE(FileListLoad(&list, "s3://acct/dir"));
  FileRow t = Named("x y", 0);
  t.isFsItem = 1;
  list.rows = FileRowsAlloc(1);
  list.rows[0] = FileRowAlloc(t);
  list.count = 1;
  EXPECT_EQ(FileListRowPath(&list, 0, buf, sizeof buf), 17);
  EXPECT_STREQ(buf, "s3://acct/dir/x y");
}

// --- Favourite tests ---

TEST(FileListPathsTest, WhatMayBecomeAFavourite) {
  struct Case {
    const char* path;
    bool allowStores;
    bool want;
  } cases[] = {
      {"", true, false},
      {"/", true, false},
      {"/home/me", false, true},
      {"reg://", true, false},
      {"REG://HKCU", false, true},
      {"s3://acct", true, false},
      {"s3://acct/dir", true, true},
      {"s3://acct/dir", false, false},
      {"archive:///a.zip!", true, false},
      {"archive:///a.zip!/x", true, true},
  };
  for (const Case& c : cases) EXPECT_EQ(PathCanBeFavorite(c.path, c.allowStores), c.want) << c.path;
}

TEST(FileListPathsTest, FavouriteRowsAndAbsoluteNames) {
  struct Case {
    const char* name;
    int isDir;
    int isFsItem;
    bool abs;
    bool favourite;
  } cases[] = {
      {"/home/me", 1, 1, true, true},
      {"/", 1, 1, true, false},
      {"notes.txt", 0, 1, false, false},
      {"C:", 1, 1, true, true},
      {"C:\\x", 1, 1, true, true},
      {"\\\\server", 1, 1, true, true},
      {"\\\\", 1, 1, false, false},
      {"/home/me", 1, 0, false, false},
      {"s3://acct/dir", 1, 1, false, true},
      {"s3://acct/file", 0, 1, false, false},
      {"s3://acct", 1, 1, false, false},
      {"reg://", 1, 1, false, false},
      {"reg://HKCU\\Soft", 1, 1, false, true},
  };
  for (const Case& c : cases) {
    FileRow r = Named(c.name, c.isDir);
    r.isFsItem = c.isFsItem;
    EXPECT_EQ(FileRowHasAbsPath(&r), c.abs) << c.name;
    EXPECT_EQ(FileRowIsFavorite(&r), c.favourite) << c.name;
  }
}

// --- The home view ---

TEST_F(FileListTest, HomeViewRowsCarryTheirKinds) {
  FavoritesInit();
  ASSERT_TRUE(S3StoreAdd("Docs", "A", "S", "bucket", ""));
  // With HOME naming a folder, its row follows "/".
  ASSERT_TRUE(FileListLoadHome(&list));
  ASSERT_EQ(list.count, 4);
  EXPECT_EQ(Std(list.rows[2]->name), root + "/home");
  EXPECT_EQ(Std(list.rows[2]->label), "home");
  EXPECT_TRUE(list.rows[2]->isFsItem && list.rows[2]->isDir);
  unsetenv("HOME");
  u64 g = FileListGen();
  ASSERT_TRUE(FileListLoadHome(&list));
  EXPECT_GT(FileListGen(), g);
  ASSERT_EQ(list.count, 3);
  const FileRow* h = list.rows[0];
  EXPECT_EQ(Std(h->label), "Locations");
  EXPECT_TRUE(h->isHeader);
  EXPECT_FALSE(h->isFsItem);
  EXPECT_EQ(h->section, 1);
  const FileRow* slash = list.rows[1];
  EXPECT_EQ(Std(slash->name), "/");
  EXPECT_TRUE(slash->isDir && slash->isFsItem);
  EXPECT_EQ(slash->driveType, 1);
  const FileRow* store = list.rows[2];
  EXPECT_EQ(Std(store->name), "s3://Docs");
  EXPECT_EQ(Std(store->kindText), "S3");
  EXPECT_EQ(store->driveType, 5);
  EXPECT_TRUE(list.isInfo);
  // A store row of the home view opens the store.
  ASSERT_TRUE(FileListNavigate(&list, store->name));
  EXPECT_EQ(Std(list.dir), "s3://Docs");
}

}  // namespace
