// The list's sorts by keys made once per row give exactly the order of the row comparisons they
// stand for: a stable sort with CompareFileRows (every column, both directions, the clipboard's
// ties) and with FileRowCmpDefault, over a table of awkward names and over a large random list
// sorted on several threads. A large folder's rows come in one block in the default order, keep
// their names when their look-ups are stopped, and leave the list's blocks to FileListFree.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "file_list/file_list.h"
#include "file_list/file_list_block.h"
#include "file_list/file_list_sort.h"
#include "fs/local/fs_posix.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/platform.h"

namespace {

struct KeysRow {
  std::string name;
  bool dir = false;
  u64 size = 0;
  u64 time = 0;
  bool unknown = false;
  std::string label;      // empty: the name is shown and sorted on
  std::string publisher;  // column2
  i64 id = 0;
};

// Names where a prefix, a case, a dot, a digit or a byte above ASCII decides, names equal but
// for case, names alike in their first sixteen bytes, "..", folders, unknown sizes and times,
// dates of 0 and of the largest value.
std::vector<KeysRow> KeysTable() {
  std::vector<KeysRow> t = {
      {"..", true},
      {"a", false, 5, 100},
      {"A", false, 5, 100},
      {"a.txt", false, 0, 0},
      {"A.TXT", false, 7, 50},
      {"a0", false, 1, 1},
      {"a10", false, 10, 2},
      {"a2", false, 2, 3},
      {"a_b", false, 3, 3},
      {"a-b", false, 3, 3},
      {"aB", false, 3, 4},
      {".hidden", false, 9, 9},
      {".Hidden", true, 0, 9},
      {"file", true, 0, 7},
      {"File", true, 0, 7},
      {"docs", true, 0, 0},
      {"zeta", true, 0, 0, true},
      {"\xc3\xa9t\xc3\xa9", false, 4, 4},  // été
      {"\xc3\x89T\xc3\x89", false, 4, 4},  // ÉTÉ: not folded (ASCII case only)
      {"\xe6\x97\xa5\xe6\x9c\xac", false, 6, 6},
      {"e", false, 4, 4},
      {"z", false, 4, 4},
      {"same-sixteen-bytes-1", false, 11, 11},
      {"same-sixteen-bytes-10", false, 11, 11},
      {"Same-Sixteen-Bytes-2", false, 11, 12},
      {"same-sixteen-byte", false, 11, 12},
      {"same-sixteen-bytes", false, 11, 12},
      {"sixteen-exactly!", false, 1, 0},
      {"sixteen-exactly!!", false, 1, 0},
      {"unknown-a", false, 0, 0, true},
      {"Unknown-B", false, 0, 0, true},
      {"unknown-dir", true, 0, 0, true},
      {"huge", false, ~0ull, ~0ull},
      {"huge2", false, ~0ull - 1, ~0ull},
      {"labelled", false, 8, 8, false, "Z shown"},
      {"labelled-too", false, 8, 8, false, "a shown"},
      {"pub1", false, 1, 1, false, "", "Acme"},
      {"pub2", false, 1, 1, false, "", "acme"},
      {"pub3", false, 1, 1, false, "", "Zed"},
      {"", false, 0, 0},  // a row with no name
  };
  for (size_t i = 0; i < t.size(); i++) t[i].id = (i64)(i % 7);
  return t;
}

FileRow* MakeRow(const KeysRow& s) {
  FileRow r{};
  r.name = S(s.name);
  if (!s.label.empty()) r.label = S(s.label);
  if (!s.publisher.empty()) r.column2 = S(s.publisher);
  r.isDir = s.dir;
  r.size = s.unknown ? 0 : s.size;
  r.modTime = s.unknown ? 0 : s.time;
  r.statUnknown = s.unknown;
  r.isFsItem = 1;
  r.itemId = s.id;
  return FileRowAlloc(r);
}

struct KeysList {
  FileList list{};
  explicit KeysList(const std::vector<KeysRow>& rows) {
    list.rows = FileRowsAlloc((int)rows.size());
    for (const KeysRow& r : rows) list.rows[list.count++] = MakeRow(r);
  }
  ~KeysList() { FileListFree(&list); }
};

// What a stable sort with the row comparison gives for the same rows in the same order.
std::vector<FileRow*> KeysExpected(const FileList& list, const FileSortCtx& ctx) {
  std::vector<FileRow*> rows(list.rows, list.rows + list.count);
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const FileRow* a, const FileRow* b) { return CompareFileRows(a, b, ctx) < 0; });
  return rows;
}

std::vector<FileSortCtx> EveryOrder() {
  std::vector<FileSortCtx> out;
  for (u8 column = 0; column <= 4; column++) {
    for (u8 desc = 0; desc <= 1; desc++) {
      for (u8 clipboard = 0; clipboard <= 1; clipboard++) {
        FileSortCtx c;
        c.column = column;
        c.descending = desc;
        c.clipboard = clipboard;
        out.push_back(c);
      }
    }
  }
  return out;
}

std::string KeysDescribe(const FileSortCtx& c) {
  return "column " + std::to_string(c.column) + (c.descending ? " descending" : " ascending") +
         (c.clipboard ? " clipboard" : "");
}

std::string KeysNameAt(const std::vector<FileRow*>& rows, size_t i) {
  return i < rows.size() ? Std(rows[i]->name) : "-";
}

void ExpectSameOrder(const FileList& list, const std::vector<FileRow*>& want, const std::string& what) {
  ASSERT_EQ(list.count, (int)want.size()) << what;
  for (int i = 0; i < list.count; i++) {
    ASSERT_EQ(list.rows[i], want[(size_t)i])
        << what << " at " << i << ": " << Std(list.rows[i]->name) << " instead of " << KeysNameAt(want, (size_t)i);
  }
}

TEST(FileListSortKeys, TrickyNamesInEveryOrderAsTheRowComparison) {
  std::vector<KeysRow> table = KeysTable();
  std::mt19937 rng(82);
  for (int shuffle = 0; shuffle < 6; shuffle++) {
    if (shuffle) std::shuffle(table.begin(), table.end(), rng);
    for (const FileSortCtx& ctx : EveryOrder()) {
      KeysList k(table);
      std::vector<FileRow*> want = KeysExpected(k.list, ctx);
      FileListSortRows(&k.list, ctx, nullptr, nullptr);
      ExpectSameOrder(k.list, want, KeysDescribe(ctx) + ", shuffle " + std::to_string(shuffle));
      // Sorting what is already in order changes nothing.
      FileListSortRows(&k.list, ctx, nullptr, nullptr);
      ExpectSameOrder(k.list, want, KeysDescribe(ctx) + " again");
    }
  }
}

// Random names from few letters, digits and shared stems, so that prefixes collide often.
std::vector<KeysRow> RandomFolder(int n, u32 seed) {
  std::mt19937 rng(seed);
  const char* stems[] = {"IMG_", "img_", "report-2024-", "Report-2024-", "a", ".", "longer-shared-prefix-", ""};
  std::vector<KeysRow> rows;
  rows.push_back({"..", true});
  for (int i = 0; i < n; i++) {
    KeysRow r;
    r.name = stems[rng() % 8];
    int extra = (int)(rng() % 6);
    for (int c = 0; c < extra; c++) r.name += "aAbB01._\xc3"[rng() % 10];
    r.name += std::to_string(rng() % 5000);
    r.dir = rng() % 8 == 0;
    r.unknown = rng() % 16 == 0;
    r.size = rng() % 64;
    r.time = rng() % 5 == 0 ? 0 : rng() % 32;
    r.id = rng() % 4;
    rows.push_back(r);
  }
  return rows;
}

TEST(FileListSortKeys, LargeRandomListAsTheRowComparison) {
  std::vector<KeysRow> folder = RandomFolder(70000, 7);
  const FileSortCtx orders[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 1}, {4, 0, 0}};
  for (const FileSortCtx& ctx : orders) {
    KeysList k(folder);
    std::vector<FileRow*> want = KeysExpected(k.list, ctx);
    int cursor = 12345, anchor = 777;
    FileRow* cursorRow = k.list.rows[cursor];
    FileRow* anchorRow = k.list.rows[anchor];
    FileListSortRows(&k.list, ctx, &cursor, &anchor);
    ExpectSameOrder(k.list, want, KeysDescribe(ctx));
    ASSERT_GE(cursor, 0);
    EXPECT_EQ(k.list.rows[cursor], cursorRow) << KeysDescribe(ctx);
    ASSERT_GE(anchor, 0);
    EXPECT_EQ(k.list.rows[anchor], anchorRow) << KeysDescribe(ctx);
  }
}

// Keys enough for the sort to be split over threads and merged: the same order as one stable
// sort, equal keys in their first order, for counts that split unevenly.
struct SortKeysPair {
  u32 key;
  u32 seq;
};

TEST(FileListSortKeys, SplitOverThreadsAsOneStableSort) {
  std::mt19937 rng(5);
  for (int n : {200000, 300001, 450003}) {
    ASSERT_GT(FileListSortParts(n), 1) << n;
    std::vector<SortKeysPair> keys((size_t)n);
    for (int i = 0; i < n; i++) keys[(size_t)i] = {(u32)(rng() % 1000), (u32)i};
    std::vector<SortKeysPair> want = keys;
    auto less = [](const SortKeysPair& a, const SortKeysPair& b) { return a.key < b.key; };
    std::stable_sort(want.begin(), want.end(), less);
    ASSERT_TRUE(FileListSortKeys(keys.data(), n, less));
    for (int i = 0; i < n; i++) {
      ASSERT_EQ(keys[(size_t)i].key, want[(size_t)i].key) << n << " at " << i;
      ASSERT_EQ(keys[(size_t)i].seq, want[(size_t)i].seq) << n << " at " << i;
    }
  }
}

TEST(FileListSortKeys, DefaultOrderAsTheDefaultComparison) {
  for (int n : {40, 70000}) {
    std::vector<KeysRow> folder = n == 40 ? KeysTable() : RandomFolder(n, 11);
    KeysList k(folder);
    std::vector<FileRow*> want(k.list.rows, k.list.rows + k.list.count);
    std::stable_sort(want.begin(), want.end(), [](FileRow* a, FileRow* b) { return FileRowCmpDefault(&a, &b) < 0; });
    FileRowsSortDefault(k.list.rows, k.list.count);
    ExpectSameOrder(k.list, want, "default order of " + std::to_string(n));
  }
}

// Missing rows go last; the cursor and the anchor stay on their rows, -1 stays -1.
TEST(FileListSortKeys, MissingRowsLastCursorAndAnchorKept) {
  KeysList k({{"b"}, {"a"}, {"c", true}, {"d"}});
  FileRow* missing = k.list.rows[1];
  k.list.rows[1] = nullptr;
  int cursor = 3, anchor = -1;
  FileSortCtx ctx;
  FileListSortRows(&k.list, ctx, &cursor, &anchor);
  EXPECT_EQ(Std(k.list.rows[0]->name), "c");
  EXPECT_EQ(Std(k.list.rows[1]->name), "b");
  EXPECT_EQ(Std(k.list.rows[2]->name), "d");
  EXPECT_EQ(k.list.rows[3], nullptr);
  EXPECT_EQ(cursor, 2);
  EXPECT_EQ(anchor, -1);
  k.list.rows[3] = missing;
}

// A folder of awkward names large enough to be listed names first: its rows come in the default
// order at once, every name once, in the list's own block.
struct SortKeysFolderTest : ::testing::Test {
  TestDir dir;
  std::set<std::string> made;
  void SetUp() override {
    std::vector<std::string> names;
    for (const KeysRow& r : KeysTable()) {
      if (r.name.empty() || r.name == "..") continue;
      names.push_back(r.name + (r.dir ? "" : "-f"));
    }
    for (int i = 0; i < kFileListNamesFirstEntries + 50; i++)
      names.push_back("n" + std::to_string(i * 7919 % 100000) + "-f");
    for (const std::string& name : names) {
      if (!made.insert(name).second) continue;
      if (name.size() > 2 && name.compare(name.size() - 2, 2, "-f") == 0) {
        int fd = open((dir / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
      } else {
        ASSERT_EQ(mkdir((dir / name).c_str(), 0755), 0) << name;
      }
    }
  }
};

TEST_F(SortKeysFolderTest, LargeFolderRowsComeInTheDefaultOrder) {
  FileList list{};
  ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
  ASSERT_TRUE(FileListLookingUp(&list));
  ASSERT_EQ(list.count, (int)made.size() + 1);
  std::set<std::string> listed;
  for (int i = 0; i < list.count; i++) {
    const FileRow* r = list.rows[i];
    EXPECT_EQ(r->inBlock, 1) << Std(r->name);
    if (i > 0) {
      EXPECT_TRUE(listed.insert(Std(r->name)).second) << Std(r->name);
      EXPECT_LE(FileRowCmpDefault(&list.rows[i - 1], &list.rows[i]), 0)
          << Std(list.rows[i - 1]->name) << " before " << Std(r->name);
    }
  }
  EXPECT_EQ(listed, made);
  // Stopped look-ups leave the rows whole, their names included.
  FileListStopLookups(&list);
  for (int i = 1; i < list.count; i++) ASSERT_EQ(listed.count(Std(list.rows[i]->name)), 1u);
  // A row of the block replaced by a heap copy, and one freed alone (nothing happens).
  list.rows[1] = FileRowWithSize(list.rows[1], 5, S("5 B"));
  EXPECT_EQ(list.rows[1]->inBlock, 0);
  FileRowFree(list.rows[2]);
  EXPECT_TRUE(listed.count(Std(list.rows[2]->name)));
  FileListFree(&list);
  EXPECT_EQ(list.blocks, nullptr);
}

// Spread over threads (the threshold lowered to this folder's size), the load's keys, rows and
// size texts come out exactly as they do on one thread.
TEST_F(SortKeysFolderTest, RowsMadeOnSeveralThreadsAsOnOne) {
  auto listed = [&](std::vector<std::string>* out) {
    FileList list{};
    ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
    ASSERT_TRUE(FileListFinishLookups(&list, nullptr, nullptr));
    for (int i = 0; i < list.count; i++) {
      const FileRow* r = list.rows[i];
      out->push_back(Std(r->name) + (r->isDir ? "/" : "") + "|" + Std(r->sizeText) + "|" +
                     std::to_string(r->statUnknown));
    }
    FileListFree(&list);
  };
  std::vector<std::string> one, several;
  listed(&one);
  int was = FileListSetSplitFromForTest(1000);
  if (base::PlatCoreCount() > 1) {
    EXPECT_GT(FileListSortParts(kFileListNamesFirstEntries), 1);
  }
  listed(&several);
  FileListSetSplitFromForTest(was);
  EXPECT_EQ(FileListSortParts(kFileListNamesFirstEntries), 1);
  ASSERT_EQ(one.size(), made.size() + 1);
  EXPECT_EQ(several, one);
}

// Once looked at, the rows are filled in place with their sizes, and a sort by name of a list
// already in that order keeps it.
TEST_F(SortKeysFolderTest, LookedAtRowsFilledInPlace) {
  FileList list{};
  ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
  std::vector<FileRow*> before(list.rows, list.rows + list.count);
  ASSERT_TRUE(FileListFinishLookups(&list, nullptr, nullptr));
  ASSERT_EQ(list.count, (int)before.size());
  for (int i = 0; i < list.count; i++) {
    ASSERT_EQ(list.rows[i], before[(size_t)i]);
    const FileRow* r = list.rows[i];
    if (i == 0) continue;
    ASSERT_EQ(r->statUnknown, 0) << Std(r->name);
    if (!r->isDir) {
      EXPECT_EQ(Std(r->sizeText), "0 B") << Std(r->name);
    }
  }
  FileSortCtx byName;
  FileListSortRows(&list, byName, nullptr, nullptr);
  for (int i = 0; i < list.count; i++) ASSERT_EQ(list.rows[i], before[(size_t)i]);
  FileListFree(&list);
}

// The folder read a few entries at a time (the rest read ahead while the rows' keys are made
// and merged run after run), with names equal but for case spread over the pieces: the rows come
// in the order of one stable sort of the entries in the order the folder gives them, as they do
// from whole reads.
int gSmallPieceBytes = 0;
long SmallPieceRead(int fd, void* buf, size_t bytes) {
  size_t most = gSmallPieceBytes > 0 && (size_t)gSmallPieceBytes < bytes ? (size_t)gSmallPieceBytes : bytes;
  return getdents64(fd, buf, most);
}

TEST_F(SortKeysFolderTest, RowsInOrderWhenTheFolderComesInPieces) {
  for (const char* tie : {"tie-f", "Tie-f", "tIe-f", "tiE-f", "TIe-f", "TiE-f", "tIE-f", "TIE-f", "tie", "TIE"}) {
    std::string name = tie;
    bool file = name.size() > 2 && name.compare(name.size() - 2, 2, "-f") == 0;
    if (file) {
      int fd = open((dir / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      close(fd);
    } else {
      ASSERT_EQ(mkdir((dir / name).c_str(), 0755), 0);
    }
    made.insert(name);
  }
  // The rows one stable sort gives for the entries in the folder's own order.
  std::vector<FileRow*> want;
  DIR* d = opendir(dir.path.c_str());
  ASSERT_NE(d, nullptr);
  while (struct dirent* de = readdir(d)) {
    std::string n = de->d_name;
    if (n == "." || n == "..") continue;
    KeysRow r;
    r.name = n;
    r.dir = de->d_type == DT_DIR;
    want.push_back(MakeRow(r));
  }
  closedir(d);
  std::stable_sort(want.begin(), want.end(), [](FileRow* a, FileRow* b) { return FileRowCmpDefault(&a, &b) < 0; });
  NamesReadCall saved = FolderNamesSetReadCall(SmallPieceRead);
  for (int pieceBytes : {0, 1024}) {
    SCOPED_TRACE(pieceBytes ? "read a few entries at a time" : "read whole");
    gSmallPieceBytes = pieceBytes;
    FileList list{};
    ASSERT_TRUE(FileListLoad(&list, S(dir.path)));
    ASSERT_EQ(list.count, (int)want.size() + 1);
    for (int i = 1; i < list.count; i++) {
      ASSERT_EQ(Std(list.rows[i]->name), Std(want[(size_t)i - 1]->name)) << "row " << i;
      ASSERT_EQ(list.rows[i]->isDir, want[(size_t)i - 1]->isDir) << "row " << i;
    }
    FileListFree(&list);
  }
  FolderNamesSetReadCall(saved);
  for (FileRow* r : want) FileRowFree(r);
}

}  // namespace
