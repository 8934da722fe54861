// The copy and move worker against a full disk and a cancel in the middle of a file: 40 MiB of
// files go onto a 16 MiB memory file system, over existing files answered "Replace" for all.
// Whatever fails, every file under its final name equals its source (SHA-256) or is absent, an
// existing file is either replaced whole or untouched, no temporary file remains, failures carry
// the system's no-space text, and every source that was not moved is intact. Needs the right to
// mount (root); skipped with a message otherwise. Then the sync worker onto the same small disk:
// its copies stop at the no-space message, a file replaced by a failed copy is kept, the steps
// after a failure still run and nothing is left half-written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fs/fs_test_util.h"
#include "settings/app_data.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "vorn/base/sha256.h"

namespace {

constexpr size_t kMiB = 1u << 20;

// Hex SHA-256 of a file's bytes, or "absent".
std::string FileSha(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "absent";
  vorn::shell::Sha256Ctx ctx;
  vorn::shell::Sha256Init(&ctx);
  std::vector<char> buf(kMiB);
  ssize_t n;
  while ((n = read(fd, buf.data(), buf.size())) > 0) vorn::shell::Sha256Update(&ctx, buf.data(), n);
  close(fd);
  uint8_t d[32];
  vorn::shell::Sha256Final(&ctx, d);
  char hex[65];
  for (int i = 0; i < 32; i++) snprintf(hex + 2 * i, 3, "%02x", d[i]);
  return hex;
}

// size bytes that differ from file to file (seed), so a mixed-up copy shows.
bool WritePattern(const std::string& path, size_t size, unsigned seed) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::vector<unsigned char> block(kMiB);
  bool ok = true;
  for (size_t done = 0; ok && done < size;) {
    size_t n = std::min(block.size(), size - done);
    for (size_t i = 0; i < n; i++) block[i] = (unsigned char)((done + i) * 131u + seed * 7919u + ((done + i) >> 12));
    ok = write(fd, block.data(), n) == (ssize_t)n;
    done += n;
  }
  close(fd);
  return ok;
}

// Names of leftover temporaries (".mvx-part", ".mvx-new" and their numbered forms) below root.
std::vector<std::string> Temporaries(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.find(".mvx-") != std::string::npos || name.rfind("mvx-part", 0) == 0) out.push_back(it->path());
  }
  return out;
}

// A copy or move of one source into dest, run on a thread of its own as a transfer's worker
// runs; the record is freed at the end.
struct WorkerRun {
  FileTransfer* t;
  WorkerRun(TransferKind kind, const std::string& source, const std::string& dest, int answerAll)
      : t(TransferNew(kind)) {
    t->sources.Append(base::StrDup(S(source)));
    t->dest = base::StrDup(S(dest));
    t->conflictAnswerAll = answerAll;
  }
  ~WorkerRun() { TransferFree(t); }
  void Run() {
    std::thread worker([this] { TransferCopyOrMove(t); });
    worker.join();
  }
  // Runs the worker and cancels it from its own progress report once the current file has some
  // but not all of its bytes (a file's first piece is 1 MiB, so that report comes mid-file); the
  // name of that file, or "" when no report came in the middle of a file.
  std::string RunCancellingMidFile() {
    static std::string* cancelledIn;  // written by the hook, under the transfer's lock
    std::string name;
    cancelledIn = &name;
    TransferProgressHook previous = TransferSetProgressHookForTest([](FileTransfer* t) {
      if (!t->cancel && t->fileDoneBytes >= kMiB && t->fileDoneBytes < t->fileBytes) {
        t->cancel = true;
        t->cv.Signal();
        *cancelledIn = Text(t->currentName);
      }
    });
    Run();
    TransferSetProgressHookForTest(previous);
    return name;
  }
};

std::string SourceName(int i) { return "f" + std::to_string(i) + ".bin"; }

// The tree copied or moved: data/f0.bin ... f9.bin, 4 MiB each (40 MiB).
struct SourceTree {
  std::string root;
  std::map<std::string, std::string> sha;  // name -> digest
  explicit SourceTree(const std::string& dir) : root(dir + "/data") {
    mkdir(root.c_str(), 0755);
    for (int i = 0; i < 10; i++) {
      std::string name = SourceName(i);
      if (!WritePattern(root + "/" + name, 4 * kMiB, (unsigned)i + 1)) return;
      sha[name] = FileSha(root + "/" + name);
    }
  }
};

}  // namespace

class TransferFullDisk : public ::testing::TestWithParam<TransferKind> {};

TEST_P(TransferFullDisk, FilesAreWholeOrAbsentAndReplacedFilesSurvive) {
  TestDir dir;
  TestMount mnt(dir / "mnt", "16m");
  if (!mnt.mounted) GTEST_SKIP() << "needs the right to mount a memory file system (run as root)";
  SourceTree src(dir.path);
  ASSERT_EQ(src.sha.size(), 10u);
  // Five existing files of 1 MiB each, to be replaced.
  std::string dst = mnt / "data";
  ASSERT_EQ(mkdir(dst.c_str(), 0755), 0);
  std::map<std::string, std::string> old;
  for (int i = 0; i < 5; i++) {
    ASSERT_TRUE(WritePattern(dst + "/" + SourceName(i), kMiB, 100u + (unsigned)i));
    old[SourceName(i)] = FileSha(dst + "/" + SourceName(i));
  }

  WorkerRun run(GetParam(), src.root, mnt.path, 1);
  run.Run();

  bool move = GetParam() == TransferKindMove;
  int arrived = 0, failedFiles = 0;
  for (auto& [name, sha] : src.sha) {
    std::string there = FileSha(dst + "/" + name);
    std::string here = FileSha(src.root + "/" + name);
    bool copied = there == sha;
    arrived += copied;
    failedFiles += !copied;
    if (!copied) {
      // Never a partial file: an existing file is untouched, a new one absent.
      EXPECT_EQ(there, old.count(name) ? old[name] : std::string("absent")) << name;
    }
    std::string wantHere = move && copied ? "absent" : sha;  // a moved source is deleted, others intact
    EXPECT_EQ(here, wantHere) << name;
  }
  EXPECT_GT(arrived, 0);
  EXPECT_GT(failedFiles, 0);  // 40 MiB cannot fit in 16 MiB
  EXPECT_EQ(Temporaries(mnt.path), std::vector<std::string>{});
  EXPECT_EQ(run.t->errorCount, failedFiles);
  EXPECT_NE(Text(run.t->firstError).find("No space left on device"), std::string::npos) << Text(run.t->firstError);
  // A move keeps the source folder while it still holds files (a copy keeps it anyway).
  EXPECT_TRUE(PathExists(src.root));
}

TEST_P(TransferFullDisk, CancelInTheMiddleOfAFileLeavesNoPartOfIt) {
  TestDir dir;
  TestMount mnt(dir / "mnt", "48m");
  if (!mnt.mounted) GTEST_SKIP() << "needs the right to mount a memory file system (run as root)";
  std::string srcDir = dir / "big", dst = mnt / "big";
  ASSERT_EQ(mkdir(srcDir.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dst.c_str(), 0755), 0);
  bool move = GetParam() == TransferKindMove;
  // Two 12 MiB sources, one of them over an existing file; the cancel comes from the copy's own
  // report at the first mebibyte of whichever file goes first.
  ASSERT_TRUE(WritePattern(srcDir + "/new.bin", 12 * kMiB, 1));
  ASSERT_TRUE(WritePattern(srcDir + "/over.bin", 12 * kMiB, 2));
  ASSERT_TRUE(WritePattern(dst + "/over.bin", kMiB, 3));
  std::string newSha = FileSha(srcDir + "/new.bin"), overSha = FileSha(srcDir + "/over.bin");
  std::string oldSha = FileSha(dst + "/over.bin");

  WorkerRun run(GetParam(), srcDir, mnt.path, 1);
  std::string cancelledIn = run.RunCancellingMidFile();
  ASSERT_NE(cancelledIn, "") << "no progress report came in the middle of a file";
  EXPECT_EQ(run.t->errorCount, 0) << "a cancel is not a failure";
  std::string newThere = FileSha(dst + "/new.bin"), overThere = FileSha(dst + "/over.bin");
  std::string newHere = FileSha(srcDir + "/new.bin"), overHere = FileSha(srcDir + "/over.bin");
  EXPECT_TRUE(newThere == "absent" || newThere == newSha) << newThere;
  EXPECT_TRUE(overThere == oldSha || overThere == overSha) << overThere;
  EXPECT_TRUE(newHere == newSha || (move && newHere == "absent" && newThere == newSha));
  EXPECT_TRUE(overHere == overSha || (move && overHere == "absent" && overThere == overSha));
  // The file the cancel came in stops there: nothing of it arrives, its source stays.
  if (cancelledIn == "new.bin") {
    EXPECT_EQ(newThere, "absent");
    EXPECT_EQ(newHere, newSha);
  } else {
    EXPECT_EQ(cancelledIn, "over.bin");
    EXPECT_EQ(overThere, oldSha);
    EXPECT_EQ(overHere, overSha);
  }
  EXPECT_EQ(Temporaries(mnt.path), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(CopyAndMove, TransferFullDisk, ::testing::Values(TransferKindCopy, TransferKindMove),
                         [](const ::testing::TestParamInfo<TransferKind>& info) {
                           return info.param == TransferKindCopy ? "Copy" : "Move";
                         });

// A sync's step list onto a 16 MiB memory file system: six 4 MiB copies (two over existing files,
// replaced), each followed by the delete of a stale file beside it. The copies that do not fit
// fail with the system's no-space text, the existing file a failed copy was to replace stays as
// it was, the deletes after a failed copy still run (the tool decided them independently), and
// no temporary name is left.
TEST(SyncFullDisk, FailedCopiesKeepWhatTheyWereToReplaceAndLeaveNoTemporary) {
  TestDir dir;
  TestMount mnt(dir / "mnt", "16m");
  if (!mnt.mounted) GTEST_SKIP() << "needs the right to mount a memory file system (run as root)";
  SourceTree src(dir.path);
  ASSERT_EQ(src.sha.size(), 10u);
  // Run as with "-data-dir=": the deletes are permanent and the desktop's trash is left alone.
  struct DataDirScope {
    explicit DataDirScope(base::Str dir) { gTestDataDir = dir; }
    ~DataDirScope() { gTestDataDir = base::Str(); }
  } dataDir(S(dir.path));
  std::string dst = mnt / "sync";
  std::map<std::string, std::string> old;
  FileTransfer* t = TransferNew(TransferKindSync);
  constexpr int kCopies = 6;
  t->syncOps = (SyncOp*)calloc(kCopies * 2, sizeof(SyncOp));
  ASSERT_NE(t->syncOps, nullptr);
  ASSERT_EQ(mkdir(dst.c_str(), 0755), 0);
  for (int i = 0; i < kCopies; i++) {
    std::string name = SourceName(i);
    bool replace = i == 4 || i == 5;  // the last two come when the disk is already full
    if (replace) {
      ASSERT_TRUE(WritePattern(dst + "/" + name, 512 * 1024, 200u + (unsigned)i));
      old[name] = FileSha(dst + "/" + name);
    }
    std::string stale = dst + "/stale-" + std::to_string(i);
    ASSERT_TRUE(WritePattern(stale, 16, (unsigned)i));
    SyncOp& copy = t->syncOps[2 * i];
    copy.op = 0;
    copy.src = base::StrDup(S(src.root + "/" + name));
    copy.dst = base::StrDup(S(dst + "/" + name));
    copy.size = 4 * kMiB;
    copy.replace = replace;
    SyncOp& del = t->syncOps[2 * i + 1];
    del.op = 2;
    del.dst = base::StrDup(S(stale));
  }
  t->syncOpCount = kCopies * 2;
  std::thread worker([t] { TransferSync(t); });
  worker.join();

  int arrived = 0;
  for (int i = 0; i < kCopies; i++) {
    std::string name = SourceName(i);
    std::string there = FileSha(dst + "/" + name);
    if (there == src.sha[name]) {
      arrived++;
    } else {
      EXPECT_EQ(there, old.count(name) ? old[name] : std::string("absent")) << name;
    }
    EXPECT_FALSE(PathExists(dst + "/stale-" + std::to_string(i))) << "every delete step ran";
    EXPECT_EQ(FileSha(src.root + "/" + name), src.sha[name]) << "a sync never touches its sources";
  }
  EXPECT_GT(arrived, 0);
  EXPECT_LT(arrived, kCopies);
  EXPECT_EQ(t->errorCount, kCopies - arrived);
  EXPECT_NE(Text(t->firstError).find("No space left on device"), std::string::npos) << Text(t->firstError);
  EXPECT_EQ(t->totalCount, kCopies * 2);
  EXPECT_EQ(t->totalBytes, kCopies * 4 * kMiB);
  EXPECT_EQ(Temporaries(mnt.path), std::vector<std::string>{});
  TransferFree(t);
}
