// Row blocks freed lists give back and the next large load reuses: a reused block is zero-filled
// when asked, a load writes every row whole in one that is not (nothing of the old list's rows
// shows through), and a block far larger than needed is not taken for a small one. Temporaries
// (sort keys and their room, the look-ups' records) are kept likewise: sorts and look-ups
// through kept room give exactly what they give through fresh room, and kept pieces are released
// when asked.
#include "file_list/file_list_block.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "fs/local/fs_posix.h"
#include "test_files.h"
#include "test_str.h"

namespace {

// Enough rows for the list's block to be mapped (2 MiB and more) rather than taken from the heap.
constexpr int kBlockReuseFiles = 12000;

void MakeBlockReuseFolder(const TestDir& dir, const char* prefix, int sizeStep) {
  for (int i = 0; i < kBlockReuseFiles; i++) {
    std::string p = dir / (prefix + std::to_string(i));
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (off_t)((i * sizeStep) % 1000)), 0);
    close(fd);
  }
}

bool AllBytesAre(const char* p, size_t n, char c) {
  for (size_t i = 0; i < n; i++)
    if (p[i] != c) return false;
  return true;
}

}  // namespace

TEST(FileRowBlockReuse, AFreedBlockIsReusedZeroFilledOrAsWritten) {
  constexpr size_t kBytes = 3u << 20;
  // Two blocks written over and freed: they are the ones kept, whatever was kept before.
  FileRowBlock* b = FileRowBlockNew(kBytes);
  FileRowBlock* other = FileRowBlockNew(kBytes);
  ASSERT_TRUE(b && other);
  ASSERT_TRUE(AllBytesAre(FileRowBlockData(b), kBytes, 0));
  memset(FileRowBlockData(b), 0xAB, kBytes);
  memset(FileRowBlockData(other), 0xAB, kBytes);
  b->next = other;
  FileRowBlocksFree(b);

  int fresh = FileRowBlockFreshMaps();
  b = FileRowBlockNew(kBytes - 4096);
  ASSERT_TRUE(b);
  EXPECT_EQ(FileRowBlockFreshMaps(), fresh);  // the freed one, not a new mapping
  EXPECT_TRUE(AllBytesAre(FileRowBlockData(b), kBytes - 4096, 0));
  memset(FileRowBlockData(b), 0xCD, kBytes - 4096);
  FileRowBlocksFree(b);

  b = FileRowBlockNew(kBytes, false);
  ASSERT_TRUE(b);
  EXPECT_EQ(FileRowBlockFreshMaps(), fresh);
  FileRowBlocksFree(b);

  // A block of 40 MiB kept is not spent on a request for a tenth of it.
  FileRowBlock* big = FileRowBlockNew(40u << 20, false);
  ASSERT_TRUE(big);
  FileRowBlocksFree(big);
  fresh = FileRowBlockFreshMaps();
  FileRowBlock* held = FileRowBlockNew(kBytes, false);  // takes the 3 MiB block
  FileRowBlock* small = FileRowBlockNew(4u << 20, false);
  EXPECT_EQ(FileRowBlockFreshMaps(), fresh + 1);
  FileRowBlock* large = FileRowBlockNew(36u << 20, false);  // the 40 MiB one
  EXPECT_EQ(FileRowBlockFreshMaps(), fresh + 1);
  held->next = small;
  small->next = large;
  FileRowBlocksFree(held);
}

// One large folder's list, its rows marked as a pane would (selected, a text column, an item id),
// freed; another folder loaded next into the block it gave back: every row is the new folder's,
// with nothing of the old rows' marks.
TEST(FileRowBlockReuse, ALoadIntoAReusedBlockWritesEveryRowWhole) {
  TestDir first, second;
  MakeBlockReuseFolder(first, "first-", 7);
  MakeBlockReuseFolder(second, "s", 13);
  FileList list{};
  ASSERT_TRUE(FileListLoad(&list, S(first.path)));
  ASSERT_TRUE(FileListFinishLookups(&list, nullptr, nullptr));
  ASSERT_EQ(list.count, kBlockReuseFiles + 1);
  for (int i = 0; i < list.count; i++) {
    FileRow* r = list.rows[i];
    r->selected = 1;
    r->column1 = r->name;
    r->itemId = 77;
    r->driveType = 3;
  }
  FileListFree(&list);

  int fresh = FileRowBlockFreshMaps();
  ASSERT_TRUE(FileListLoad(&list, S(second.path)));
  EXPECT_EQ(FileRowBlockFreshMaps(), fresh);
  for (int pass = 0; pass < 2; pass++) {
    ASSERT_EQ(list.count, kBlockReuseFiles + 1);
    EXPECT_EQ(Std(list.rows[0]->name), "..");
    for (int i = 0; i < list.count; i++) {
      const FileRow* r = list.rows[i];
      ASSERT_EQ(r->selected, 0) << i;
      ASSERT_EQ(r->column1.len, 0) << i;
      ASSERT_EQ(r->column2.len, 0) << i;
      ASSERT_EQ(r->freeText.len, 0) << i;
      ASSERT_EQ(r->kindText.len, 0) << i;
      ASSERT_EQ(r->itemId, 0) << i;
      ASSERT_EQ(r->driveType, 0) << i;
      ASSERT_EQ(r->section, 0) << i;
      ASSERT_EQ(r->isHeader, 0) << i;
      ASSERT_EQ(r->isDir, i == 0 ? 1 : 0) << i;
      ASSERT_EQ(r->isFsItem, 1) << i;
      if (i == 0) continue;
      std::string name = Std(r->name);
      ASSERT_EQ(name[0], 's') << name;
      ASSERT_EQ(Std(r->label), name);
      int n = atoi(name.c_str() + 1);
      if (pass == 0) {
        ASSERT_EQ(r->statUnknown, 1) << name;
        ASSERT_EQ(r->sizeText.len, 0) << name;
      } else {
        ASSERT_EQ(r->statUnknown, 0) << name;
        ASSERT_EQ(r->size, (u64)((n * 13) % 1000)) << name;
        ASSERT_EQ(Std(r->sizeText), std::to_string((n * 13) % 1000) + " B") << name;
      }
    }
    if (pass == 0) {
      ASSERT_TRUE(FileListFinishLookups(&list, nullptr, nullptr));
    }
  }
  FileListFree(&list);
}

namespace {

// Maps and keeps pieces of 64 KiB and more for the test's life, so that a list or folder of
// thousands of entries has its keys and records in kept room.
struct SmallPiecesKept {
  size_t saved = FileListSetMapFromForTest(64u << 10);
  ~SmallPiecesKept() {
    FileListKeptRelease(0);
    FileListSetMapFromForTest(saved);
  }
};

// A list of rows whose names share prefixes often, with folders, unknown sizes and equal keys;
// each row's itemId is its first place.
FileList KeptSortList(int n, u32 seed) {
  std::mt19937 rng(seed);
  const char* stems[] = {"IMG_", "img_", "report-2024-", "a", "", "longer-shared-prefix-"};
  FileList list{};
  list.rows = FileRowsAlloc(n);
  for (int i = 0; i < n; i++) {
    std::string name = stems[rng() % 6] + std::to_string(rng() % 20000);
    FileRow r{};
    r.name = S(name);
    r.isFsItem = 1;
    r.isDir = rng() % 8 == 0;
    r.statUnknown = rng() % 16 == 0;
    r.size = r.statUnknown ? 0 : rng() % 64;
    r.modTime = r.statUnknown ? 0 : rng() % 32;
    r.itemId = i;
    list.rows[list.count++] = FileRowAlloc(r);
  }
  return list;
}

std::vector<i64> KeptSortOrder(const FileList& list) {
  std::vector<i64> ids;
  for (int i = 0; i < list.count; i++) ids.push_back(list.rows[i]->itemId);
  return ids;
}

// The order of list's rows sorted by ctx: through the list's sort, and as one stable sort with
// the row comparison would give (want).
std::vector<i64> KeptSorted(int n, u32 seed, const FileSortCtx& ctx, std::vector<i64>* want) {
  FileList list = KeptSortList(n, seed);
  if (want) {
    std::vector<FileRow*> rows(list.rows, list.rows + list.count);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const FileRow* a, const FileRow* b) { return CompareFileRows(a, b, ctx) < 0; });
    want->clear();
    for (FileRow* r : rows) want->push_back(r->itemId);
  }
  FileListSortRows(&list, ctx, nullptr, nullptr);
  std::vector<i64> got = KeptSortOrder(list);
  FileListFree(&list);
  return got;
}

// Fills kept room with bytes of its own: taken and given back at the sizes a sort of n rows asks.
void PoisonKeptRoom(size_t bytes, int pieces, unsigned char byte) {
  std::vector<void*> taken;
  for (int i = 0; i < pieces; i++) {
    void* p = FileListBigAlloc(bytes, false);
    ASSERT_NE(p, nullptr);
    memset(p, byte, bytes);
    taken.push_back(p);
  }
  for (void* p : taken) FileListBigFree(p, bytes);
}

}  // namespace

// A list sorted once through fresh room, then through room another list's sort left holding its
// keys, then through room full of 0xFF and of zeros, on one thread and split over several: every
// order as one stable sort with the row comparison, with nothing mapped afresh once the room is
// kept. Released, the room is mapped anew.
TEST(FileListKeptMemory, SortsThroughKeptRoomAsThroughFresh) {
  SmallPiecesKept small;
  constexpr int kRows = 20000;
  const FileSortCtx orders[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}};
  for (int split : {0, 1}) {
    int savedSplit = FileListSetSplitFromForTest(split ? 1000 : 1 << 30);
    for (const FileSortCtx& ctx : orders) {
      SCOPED_TRACE("column " + std::to_string(ctx.column) + (ctx.descending ? " descending" : "") +
                   (split ? ", split" : ", one thread"));
      FileListKeptRelease(0);
      std::vector<i64> want;
      std::vector<i64> fresh = KeptSorted(kRows, 3, ctx, &want);
      ASSERT_EQ(fresh, want);
      // Another list sorted leaves its own keys in the kept room.
      KeptSorted(kRows, 99, orders[(&ctx - orders + 1) % 3], nullptr);
      int maps = FileListBigFreshMaps();
      EXPECT_EQ(KeptSorted(kRows, 3, ctx, nullptr), want);
      for (unsigned char byte : {0xFF, 0x00}) {
        PoisonKeptRoom((size_t)kRows * 32, 2, byte);
        EXPECT_EQ(KeptSorted(kRows, 3, ctx, nullptr), want) << "room of " << (int)byte;
      }
      EXPECT_EQ(FileListBigFreshMaps(), maps);
    }
    FileListSetSplitFromForTest(savedSplit);
  }
  // The default order too, through room a pane's sort left.
  FileList list = KeptSortList(kRows, 5);
  std::vector<FileRow*> want(list.rows, list.rows + list.count);
  std::stable_sort(want.begin(), want.end(), [](FileRow* a, FileRow* b) { return FileRowCmpDefault(&a, &b) < 0; });
  KeptSorted(kRows, 6, FileSortCtx{}, nullptr);
  FileRowsSortDefault(list.rows, list.count);
  for (int i = 0; i < list.count; i++) ASSERT_EQ(list.rows[i], want[(size_t)i]) << i;
  FileListFree(&list);

  // Kept pieces are released only when kept as long as asked.
  int maps = FileListBigFreshMaps();
  FileListKeptRelease(3600);
  KeptSorted(kRows, 3, orders[2], nullptr);
  EXPECT_EQ(FileListBigFreshMaps(), maps);
  FileListKeptRelease(0);
  KeptSorted(kRows, 3, orders[2], nullptr);
  EXPECT_GT(FileListBigFreshMaps(), maps);
}

// Kept pieces serve requests up to twice smaller than themselves, the smallest that serves first.
TEST(FileListKeptMemory, TheSmallestPieceThatServesIsTaken) {
  FileListKeptRelease(0);
  constexpr size_t kMiB = 1u << 20;
  void* big = FileListBigAlloc(40 * kMiB, false);
  void* mid = FileListBigAlloc(12 * kMiB, false);
  ASSERT_TRUE(big && mid);
  FileListBigFree(big, 40 * kMiB);
  FileListBigFree(mid, 12 * kMiB);
  int maps = FileListBigFreshMaps();
  void* a = FileListBigAlloc(10 * kMiB, true);  // the 12 MiB piece, zero-filled as asked
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, mid);
  EXPECT_TRUE(AllBytesAre((const char*)a, 10 * kMiB, 0));
  void* b = FileListBigAlloc(4 * kMiB, false);  // the 40 MiB piece is ten times too large
  EXPECT_EQ(FileListBigFreshMaps(), maps + 1);
  void* c = FileListBigAlloc(30 * kMiB, false);
  EXPECT_EQ(c, big);
  EXPECT_EQ(FileListBigFreshMaps(), maps + 1);
  FileListBigFree(a, 10 * kMiB);
  FileListBigFree(b, 4 * kMiB);
  FileListBigFree(c, 30 * kMiB);
  FileListKeptRelease(0);
}

namespace {

// Every look-up of the folder fails (the records then say size and time are unknown).
int KeptFailingStat(int, const char*, int, unsigned, struct statx*) {
  errno = EIO;
  return -1;
}

}  // namespace

// A folder loaded while every look-up fails leaves records that say so in the kept room; the
// next folder's look-ups write theirs in the same room: every row of it has its own kind, size
// and size text, nothing unknown, and neither load's keys nor records needed fresh room.
TEST(FileListKeptMemory, ALoadsRecordsGoWhereTheLastLoadsWere) {
  TestDir first, second;
  MakeBlockReuseFolder(first, "first-", 7);
  MakeBlockReuseFolder(second, "s", 13);
  ASSERT_EQ(mkdir((second / "zdir").c_str(), 0755), 0);
  {
    SmallPiecesKept small;
    FileListKeptRelease(0);
    FileList list{};
    ListStatCall saved = ReadDirectorySetStatCall(KeptFailingStat);
    ASSERT_TRUE(FileListLoad(&list, S(first.path)));
    ASSERT_TRUE(FileListFinishLookups(&list, nullptr, nullptr));
    ReadDirectorySetStatCall(saved);
    ASSERT_EQ(list.count, kBlockReuseFiles + 1);
    for (int i = 1; i < list.count; i++) ASSERT_EQ(list.rows[i]->statUnknown, 1) << i;
    FileListFree(&list);

    int maps = FileListBigFreshMaps();
    ASSERT_TRUE(FileListLoad(&list, S(second.path)));
    ASSERT_TRUE(FileListFinishLookups(&list, nullptr, nullptr));
    EXPECT_EQ(FileListBigFreshMaps(), maps);
    ASSERT_EQ(list.count, kBlockReuseFiles + 2);
    int dirs = 0;
    for (int i = 1; i < list.count; i++) {
      const FileRow* r = list.rows[i];
      std::string name = Std(r->name);
      ASSERT_EQ(r->statUnknown, 0) << name;
      if (name == "zdir") {
        dirs++;
        EXPECT_EQ(r->isDir, 1);
        EXPECT_EQ(r->sizeText.len, 0);
        continue;
      }
      ASSERT_EQ(name[0], 's') << name;
      int n = atoi(name.c_str() + 1);
      ASSERT_EQ(r->isDir, 0) << name;
      ASSERT_EQ(r->size, (u64)((n * 13) % 1000)) << name;
      ASSERT_EQ(Std(r->sizeText), std::to_string((n * 13) % 1000) + " B") << name;
      ASSERT_NE(r->modTime, 0u) << name;
    }
    EXPECT_EQ(dirs, 1);
    FileListFree(&list);
  }
}
