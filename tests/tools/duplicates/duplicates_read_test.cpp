// The duplicate finder's reads: the head hash and file id of a local file equal those of the file
// systems' own reads; byte comparisons of equal files, of files that changed since the listing and
// of files over one chunk; links, pipes and missing files; and the readers' batches.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "test_files.h"
#include "tools/duplicates/duplicates.h"
#include "transfer/local_files.h"

namespace {

void DupReadWrite(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f) << path;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// A record over a path the caller keeps alive (NUL-terminated, as the scan's records are).
DupFile DupReadRecord(const std::string& path) {
  DupFile f;
  f.path = base::Str(path.c_str(), int(path.size()));
  return f;
}

std::string DupReadPattern(size_t n, int seed) {
  std::string s(n, 0);
  u32 x = u32(seed) * 2654435761u + 1;
  for (size_t i = 0; i < n; i++) {
    x = x * 1103515245u + 12345u;
    s[i] = char(x >> 24);
  }
  return s;
}

// Runs fn on a reader's buffers.
template <typename Fn>
void DupWithBuffers(Fn fn) {
  DupReaders* readers = DupReadersStart(1);
  ASSERT_TRUE(readers);
  fn(DupReadersOwnBuffers(readers));
  DupReadersStop(readers);
}

TEST(DupReadTest, HeadHashAndIdOfALocalFileEqualTheFileSystemsOwn) {
  TestDir dir;
  DupReadWrite(dir / "small", "a few bytes");
  DupReadWrite(dir / "large", DupReadPattern(size_t(kDupHeadBytes) + 4000, 1));
  DupReadWrite(dir / "empty", "");
  DupWithBuffers([&](DupReadBuffers* buffers) {
    for (const char* name : {"small", "large", "empty"}) {
      std::string path = dir / name;
      DupFile local = DupReadRecord(path), remote = DupReadRecord(path);
      ASSERT_EQ(DupReadHead(&local, true, buffers), kDupHeadOk) << name;
      ASSERT_EQ(DupReadHead(&remote, false, buffers), kDupHeadOk) << name;
      EXPECT_EQ(local.headHash, remote.headHash) << name;
      FsFileId id{};
      ASSERT_TRUE(FsFileIdOf(base::Str(path.c_str()), &id));
      EXPECT_TRUE(DupSameId(local.id, id)) << name;
      EXPECT_EQ(local.id.links, id.links) << name;
    }
    // Only the head counts: two files that differ after it hash alike.
    std::string head = DupReadPattern(size_t(kDupHeadBytes), 2);
    DupReadWrite(dir / "tail1", head + "one");
    DupReadWrite(dir / "tail2", head + "two");
    std::string p1 = dir / "tail1", p2 = dir / "tail2";
    DupFile a = DupReadRecord(p1), b = DupReadRecord(p2);
    ASSERT_EQ(DupReadHead(&a, true, buffers), kDupHeadOk);
    ASSERT_EQ(DupReadHead(&b, true, buffers), kDupHeadOk);
    EXPECT_EQ(a.headHash, b.headHash);
  });
}

TEST(DupReadTest, LinksPipesAndMissingFilesAreNotHashedAsFiles) {
  TestDir dir;
  DupReadWrite(dir / "target", "bytes");
  ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::string link = dir / "link", pipe = dir / "pipe", missing = dir / "missing";
  DupWithBuffers([&](DupReadBuffers* buffers) {
    DupFile l = DupReadRecord(link), p = DupReadRecord(pipe), m = DupReadRecord(missing);
    EXPECT_EQ(DupReadHead(&l, true, buffers), kDupHeadLink);
    // A pipe without a writer: read at once, never waited on.
    EXPECT_NE(DupReadHead(&p, true, buffers), kDupHeadLink);
    EXPECT_EQ(DupReadHead(&m, true, buffers), kDupHeadUnreadable);
    EXPECT_EQ(DupReadHead(&m, false, buffers), kDupHeadUnreadable);
  });
}

bool DupReadCancelAfterFirstChunk(u64, void* ctx) { return ++*static_cast<int*>(ctx) < 2; }

TEST(DupReadTest, CompareContentAgreesWithTheFileSystemsCompare) {
  TestDir dir;
  std::string big = DupReadPattern(size_t(kDupCompareChunk) * 2 + 1000, 3);
  std::string bigLate = big;
  bigLate[size_t(kDupCompareChunk) + 10] ^= 1;  // in the second chunk
  std::string bigLast = big;
  bigLast.back() ^= 1;
  struct Case {
    const char* name;
    std::string a, b;
    int expected;
  } cases[] = {
      {"equal small", "same bytes", "same bytes", 1},
      {"equal over three chunks", big, big, 1},
      {"differ in the second chunk", big, bigLate, 0},
      {"differ in the last byte", big, bigLast, 0},
      {"one grew since the listing", "same bytes", "same bytes and more", 0},
      {"same size, other bytes", "same bytes", "edited!!!!", 0},
  };
  DupWithBuffers([&](DupReadBuffers* buffers) {
    for (const Case& c : cases) {
      std::string pa = dir / "a", pb = dir / "b";
      DupReadWrite(pa, c.a);
      DupReadWrite(pb, c.b);
      DupFile a = DupReadRecord(pa), b = DupReadRecord(pb);
      EXPECT_EQ(DupCompareContent(&a, &b, true, buffers, nullptr, nullptr), c.expected) << c.name;
      EXPECT_EQ(DupCompareContent(&a, &b, false, buffers, nullptr, nullptr), c.expected) << c.name << " (stores)";
    }
    std::string pa = dir / "a", missing = dir / "missing";
    DupReadWrite(pa, big);
    DupFile a = DupReadRecord(pa), m = DupReadRecord(missing);
    EXPECT_EQ(DupCompareContent(&a, &m, true, buffers, nullptr, nullptr), -1);
    EXPECT_EQ(DupCompareContent(&m, &a, true, buffers, nullptr, nullptr), -1);
    // A cancel between chunks ends the comparison without an answer.
    std::string pb = dir / "b";
    DupReadWrite(pb, big);
    DupFile b = DupReadRecord(pb);
    int calls = 0;
    EXPECT_EQ(DupCompareContent(&a, &b, true, buffers, &DupReadCancelAfterFirstChunk, &calls), -1);
    EXPECT_EQ(calls, 2);
  });
}

struct DupReadBatch {
  std::vector<int> runs;
  std::vector<DupReadBuffers*> buffers;
};

void DupReadCountItem(void* ctx, int item, DupReadBuffers* buffers) {
  auto* batch = static_cast<DupReadBatch*>(ctx);
  batch->runs[size_t(item)]++;
  batch->buffers[size_t(item)] = buffers;
}

TEST(DupReadTest, EveryItemOfEveryBatchRunsOnceOnAnyNumberOfReaders) {
  for (int count : {1, kDupMaxReaders}) {
    DupReaders* readers = DupReadersStart(count);
    ASSERT_TRUE(readers);
    EXPECT_GE(DupReadersCount(readers), 1);
    for (int items : {0, 1, 7, 2000, 3}) {
      DupReadBatch batch;
      batch.runs.assign(size_t(items), 0);
      batch.buffers.assign(size_t(items), nullptr);
      DupReadersRun(readers, items, &DupReadCountItem, &batch);
      for (int i = 0; i < items; i++) {
        EXPECT_EQ(batch.runs[size_t(i)], 1) << count << " readers, item " << i << " of " << items;
        EXPECT_NE(batch.buffers[size_t(i)], nullptr);
      }
    }
    DupReadersStop(readers);
  }
  EXPECT_EQ(DupReaderCount(99), kDupMaxReaders);
  EXPECT_EQ(DupReaderCount(1), 1);
  EXPECT_GE(DupReaderCount(0), 1);
}

// A batch whose first item (the scan thread's) lets the helper start, then waits until another
// reader has taken the second: it ends only when a helper that first ran after it began joins it.
struct DupReadJoinBatch {
  std::mutex mutex;
  std::condition_variable changed;
  bool begun = false;
  bool secondTaken = false;
  DupReadBuffers* firstBuffers = nullptr;
  DupReadBuffers* secondBuffers = nullptr;
};

DupReadJoinBatch* gDupReadJoinBatch = nullptr;

// Holds the helper before it first looks for a batch until the batch has begun.
void DupReadJoinHelperStart(int) {
  DupReadJoinBatch* batch = gDupReadJoinBatch;
  std::unique_lock<std::mutex> lock(batch->mutex);
  batch->changed.wait_for(lock, std::chrono::seconds(30), [&] { return batch->begun; });
}

void DupReadJoinItem(void* ctx, int item, DupReadBuffers* buffers) {
  auto* batch = static_cast<DupReadJoinBatch*>(ctx);
  std::unique_lock<std::mutex> lock(batch->mutex);
  if (item == 1) {
    batch->secondBuffers = buffers;
    batch->secondTaken = true;
    batch->changed.notify_all();
    return;
  }
  batch->firstBuffers = buffers;
  batch->begun = true;
  batch->changed.notify_all();
  batch->changed.wait_for(lock, std::chrono::seconds(30), [&] { return batch->secondTaken; });
}

struct DupReadJoinHookSet {
  DupHelperStartHook previous;
  explicit DupReadJoinHookSet(DupReadJoinBatch* batch) {
    gDupReadJoinBatch = batch;
    previous = DupSetHelperStartHook(&DupReadJoinHelperStart);
  }
  ~DupReadJoinHookSet() {
    DupSetHelperStartHook(previous);
    gDupReadJoinBatch = nullptr;
  }
};

TEST(DupReadTest, AHelperThatStartsAfterTheFirstBatchBeganStillJoinsIt) {
  DupReadJoinBatch batch;
  DupReadJoinHookSet hook(&batch);
  DupReaders* readers = DupReadersStart(2);
  ASSERT_TRUE(readers);
  ASSERT_EQ(DupReadersCount(readers), 2);
  DupReadersRun(readers, 2, &DupReadJoinItem, &batch);
  EXPECT_TRUE(batch.secondTaken) << "the helper took the second item";
  EXPECT_EQ(batch.firstBuffers, DupReadersOwnBuffers(readers));
  EXPECT_NE(batch.secondBuffers, batch.firstBuffers) << "on a reader of its own";
  DupReadersStop(readers);
}

}  // namespace
