// Several threads reading large folders at once, a few entries at a time, each with a thread of
// its own reading ahead while it takes in the pieces before: every batch's names are whole when
// handed on, a read failing ahead ends the folder with its error, and no data race between a
// reading thread and the lister taking its pieces.
#include <dirent.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fs/fs_test_util.h"
#include "fs/local/fs_posix.h"

namespace {

// Reads of a few entries; the folder whose inode is gFailingFolder fails its twentieth read.
std::atomic<u64> gFailingFolder{0};
thread_local int tReads = 0;  // per reading thread: each folder has a thread of its own ahead
long FewEntriesRead(int fd, void* buf, size_t bytes) {
  struct stat st;
  if (fstat(fd, &st) == 0 && (u64)st.st_ino == gFailingFolder.load() && ++tReads == 20) {
    errno = EIO;
    return -1;
  }
  return getdents64(fd, buf, bytes < 512 ? bytes : 512);
}

struct Seen {
  int batches = 0;
  int next = 0;
  bool wrong = false;
};
void CheckBatch(void* ctx, const FolderNames* f, int from, int to) {
  Seen* s = (Seen*)ctx;
  s->batches++;
  if (from != s->next) s->wrong = true;
  for (int i = from; i < to; i++) {
    if (f->Name(i)[0] != 'f') s->wrong = true;
  }
  s->next = to;
}

TEST(NamesReadAheadTsanTest, ListersReadingAheadAtOnce) {
  constexpr int kFolders = 3;
  constexpr int kFiles = 1500;
  constexpr int kListers = 4;
  TestDir dir;
  std::vector<std::string> folders = MakeNumberedFolders(dir.path, kFolders, kFiles, [](int, int) { return ""; });
  ASSERT_EQ((int)folders.size(), kFolders);
  struct stat failing;
  ASSERT_EQ(stat(folders[kFolders - 1].c_str(), &failing), 0);
  gFailingFolder = (u64)failing.st_ino;
  NamesReadCall saved = FolderNamesSetReadCall(FewEntriesRead);
  std::vector<int> wrong(kListers, 0);
  std::vector<std::thread> listers;
  for (int t = 0; t < kListers; t++) {
    listers.emplace_back([&, t] {
      for (int round = 0; round < kFolders; round++) {
        int d = (t + round) % kFolders;
        Seen seen;
        int err = 0;
        FolderNames* f = FolderNamesReadEach(S(folders[(size_t)d]), &err, CheckBatch, &seen);
        bool fails = d == kFolders - 1;
        if (fails != (f == nullptr) || (fails && err != EIO)) wrong[(size_t)t]++;
        if (f && (f->count != kFiles || seen.next != kFiles || seen.batches < 10 || seen.wrong)) wrong[(size_t)t]++;
        FolderNamesFree(f);
      }
    });
  }
  for (std::thread& l : listers) l.join();
  FolderNamesSetReadCall(saved);
  for (int t = 0; t < kListers; t++) EXPECT_EQ(wrong[(size_t)t], 0) << "lister " << t;
}

}  // namespace
