// Row blocks freed lists give back and the next large load reuses: a reused block is zero-filled
// when asked, a load writes every row whole in one that is not (nothing of the old list's rows
// shows through), and a block far larger than needed is not taken for a small one.
#include "file_list_block.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "file_list.h"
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
