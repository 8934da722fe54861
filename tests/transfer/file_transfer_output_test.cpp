// The sync worker on temporary trees, and the archive and checksum workers read back by other
// programs: a step list leaves exactly the expected tree (missing folders made, a replaced file
// swapped in, a failed step recorded while the next runs, a non-empty folder never removed); the
// counts of the progress panel; a zip and a tar.gz that bsdtar lists and extracts byte for byte;
// a checksum file that sha256sum -c accepts, named from the source's parent, leaving its own
// output out; the output name taken by a folder or a file and the answers to the question; a
// cancel in the middle of the archive. Every run has a data folder of its own ("-data-dir="), so
// deletes are permanent and the desktop's trash is never touched.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/file.h"
#include "fs/archive/archive_writer.h"
#include "fs/archive_test_util.h"
#include "fs/fs_test_util.h"
#include "fs/local/fs_posix.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/digests.h"
#include "transfer/file_transfer.h"

namespace {

// Every entry below root as "path" for a folder ("path/") or "path=bytes" for a file.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string rel = it->path().string().substr(root.size() + 1);
    if (it->is_directory(ec)) {
      out[rel + "/"] = "";
    } else {
      out[rel] = ReadText(it->path().string());
    }
  }
  return out;
}

bool Mk(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

// A local file's time as the comparison lists it: 100 ns ticks since 1601, to the tick.
u64 ListedTime(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return 116444736000000000ull + u64(st.st_mtim.tv_sec) * 10000000ull + u64(st.st_mtim.tv_nsec) / 100;
}

// A step as the compare tool makes it: a replacement records the destination as it is now.
SyncOp Step(u8 op, const std::string& src, const std::string& dst, u64 size = 0, bool replace = false) {
  SyncOp s{};
  s.op = op;
  if (!src.empty()) s.src = base::StrDup(S(src));
  s.dst = base::StrDup(S(dst));
  s.size = size;
  s.replace = replace;
  if (replace) {
    s.dstSize = std::filesystem::file_size(dst);
    s.dstTime = ListedTime(dst);
  }
  return s;
}

class OutputWorkerTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    base = dir.path;
  }
  void TearDown() override {
    TransferFree(t);
    SettingsTest::TearDown();
  }
  FileTransfer* Make(TransferKind kind) {
    t = TransferNew(kind);
    return t;
  }
  void Steps(const std::vector<SyncOp>& steps) {
    t->syncOps = (SyncOp*)calloc(steps.size(), sizeof(SyncOp));
    ASSERT_NE(t->syncOps, nullptr);
    for (size_t i = 0; i < steps.size(); i++) t->syncOps[i] = steps[i];
    t->syncOpCount = (int)steps.size();
  }
  // Runs the worker on a thread of its own, as a transfer does; a question it asks is answered
  // with `answer` (as the window's question would be), and counted. False when the worker had
  // not returned after 20 s.
  bool Run(void (*worker)(FileTransfer*), int answer = 0) {
    std::atomic<bool> returned{false};
    std::thread th([&] {
      worker(t);
      returned = true;
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!returned && std::chrono::steady_clock::now() < deadline) {
      t->mu.Lock();
      if (t->conflictWaiting) {
        questions++;
        t->conflictAnswer = answer;
        t->conflictWaiting = false;
        t->cv.Signal();
      }
      t->mu.Unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!returned) {
      TransferCancel(t);
    }
    th.join();
    return returned;
  }
  void Sources(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) t->sources.Append(base::StrDup(S(p)));
  }

  TestDir dir;
  std::string base;
  FileTransfer* t = nullptr;
  int questions = 0;
};

// --- Sync ---

TEST_F(OutputWorkerTest, SyncRunsTheStepsInOrderAndLeavesTheExpectedTree) {
  std::string a = base + "/a", b = base + "/b";
  ASSERT_TRUE(Mk(a) && Mk(b) && Mk(a + "/deep") && Mk(b + "/empty") && Mk(b + "/full"));
  ASSERT_TRUE(WriteText(a + "/new.txt", "new bytes"));
  ASSERT_TRUE(WriteText(a + "/deep/changed.txt", "the newer version"));
  ASSERT_TRUE(WriteText(a + "/big.bin", std::string(10 * 1000 * 1000, 'z')));
  ASSERT_TRUE(WriteText(b + "/changed.txt", "old"));
  ASSERT_TRUE(WriteText(b + "/gone.txt", "stale"));
  ASSERT_TRUE(WriteText(b + "/full/keep.txt", "kept"));
  Make(TransferKindSync);
  Steps({
      Step(1, a + "/deep", b + "/made/on/the/way"),                    // a chain of folders
      Step(0, a + "/new.txt", b + "/x/y/new.txt", 9),                  // its folders first
      Step(0, a + "/deep/changed.txt", b + "/changed.txt", 17, true),  // replaced
      Step(0, a + "/missing.txt", b + "/missing.txt", 5),              // fails; the rest runs
      Step(2, "", b + "/gone.txt"),                                    // deleted
      Step(3, "", b + "/empty"),                                       // an empty folder goes
      Step(3, "", b + "/full"),                                        // a full one stays
      Step(0, a + "/big.bin", b + "/big.bin", 10 * 1000 * 1000), Step(1, a + "/deep", b + "/made/on"),  // already there
  });
  ASSERT_TRUE(Run(TransferSync));
  EXPECT_EQ(questions, 0);
  std::map<std::string, std::string> want = {
      {"made/", ""},
      {"made/on/", ""},
      {"made/on/the/", ""},
      {"made/on/the/way/", ""},
      {"x/", ""},
      {"x/y/", ""},
      {"x/y/new.txt", "new bytes"},
      {"changed.txt", "the newer version"},
      {"full/", ""},
      {"full/keep.txt", "kept"},
      {"big.bin", std::string(10 * 1000 * 1000, 'z')},
  };
  EXPECT_EQ(Tree(b), want);
  // Copies and file deletes count; folders do not.
  EXPECT_EQ(t->totalCount, 5);
  EXPECT_EQ(t->doneCount, 5);
  EXPECT_EQ(t->totalBytes, 9u + 17u + 5u + 10u * 1000 * 1000);
  EXPECT_FALSE(t->scanning);
  EXPECT_EQ(t->errorCount, 2) << "the missing source and the folder that is not empty";
  EXPECT_NE(Text(t->firstError), "");
}

// The destination is edited by another program after the comparison: before the step began
// (the compare dialog was open), or while the new copy was being written (the seam runs at the
// copy's first progress report, between the comparison and the swap). Its edit stays, the step
// fails naming the file, and no temporary is left; a replacement of an untouched file still runs.
TEST_F(OutputWorkerTest, ASyncNeverReplacesADestinationChangedSinceTheComparison) {
  struct Case {
    const char* what;
    bool duringCopy;
    void (*edit)(const std::string& path);
    const char* left;  // the destination's bytes afterwards; null: gone
  };
  static auto longer = [](const std::string& p) { ASSERT_TRUE(WriteText(p, "edited, and longer")); };
  static auto sameSize = [](const std::string& p) {
    ASSERT_TRUE(WriteText(p, "OLD"));
    timespec t[2] = {{1600000000, 5}, {1600000000, 5}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
  };
  static auto removed = [](const std::string& p) { ASSERT_EQ(unlink(p.c_str()), 0); };
  const Case cases[] = {
      {"longer, before the step", false, longer, "edited, and longer"},
      {"same size, new time, before the step", false, sameSize, "OLD"},
      {"removed, before the step", false, removed, nullptr},
      {"longer, during the copy", true, longer, "edited, and longer"},
      {"same size, new time, during the copy", true, sameSize, "OLD"},
      {"untouched", false, nullptr, "the newer version"},
  };
  static std::string editPath;
  static void (*editNow)(const std::string&) = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDir d;
    std::string src = d.path + "/src.txt", dst = d.path + "/b/dst.txt";
    ASSERT_TRUE(Mk(d.path + "/b"));
    ASSERT_TRUE(WriteText(src, "the newer version"));
    ASSERT_TRUE(WriteText(dst, "old"));
    TransferFree(t);
    Make(TransferKindSync);
    Steps({Step(0, src, dst, 17, true)});
    editPath = dst;
    editNow = c.duringCopy ? c.edit : nullptr;
    if (c.edit && !c.duringCopy) c.edit(dst);
    TransferProgressHook previous = TransferSetProgressHookForTest([](FileTransfer*) {
      if (editNow) editNow(editPath);
      editNow = nullptr;
    });
    bool returned = Run(TransferSync);
    TransferSetProgressHookForTest(previous);
    ASSERT_TRUE(returned);
    EXPECT_EQ(editNow, nullptr) << "the seam ran";
    if (c.left) {
      EXPECT_EQ(ReadText(dst), c.left);
    } else {
      EXPECT_FALSE(PathExists(dst));
    }
    if (c.edit) {
      EXPECT_EQ(t->errorCount, 1);
      EXPECT_EQ(Text(t->firstError), "dst.txt changed since the comparison, so it was not replaced.");
    } else {
      EXPECT_EQ(t->errorCount, 0) << Text(t->firstError);
    }
    EXPECT_EQ(Tree(d.path + "/b").size(), c.left ? 1u : 0u) << "no temporary left";
  }
}

TEST_F(OutputWorkerTest, ADeleteThatMeetsAFolderOrNothingFails) {
  ASSERT_TRUE(Mk(base + "/now-a-folder"));
  struct Case {
    SyncOp op;
    const char* error;
  };
  Case cases[] = {
      {Step(2, "", base + "/now-a-folder"), "now-a-folder is now a directory"},
      {Step(2, "", base + "/never-there"), nullptr},  // the file system's own text
  };
  for (Case& c : cases) {
    SCOPED_TRACE(Std(c.op.dst));
    char err[256] = "";
    EXPECT_FALSE(SyncDelete(c.op, err));
    if (c.error) {
      EXPECT_STREQ(err, c.error);
    }
    EXPECT_NE(err[0], 0);
    base::StrFree(c.op.dst);
  }
  EXPECT_TRUE(std::filesystem::is_directory(base + "/now-a-folder"));
}

// --- Archive ---

struct ArchiveCase {
  const char* name;
  int format;
};

class ArchiveFormatsTest : public OutputWorkerTest, public testing::WithParamInterface<ArchiveCase> {};

TEST_P(ArchiveFormatsTest, AnotherProgramListsAndExtractsItByteForByte) {
  if (access("/usr/bin/bsdtar", X_OK) != 0) GTEST_SKIP() << "bsdtar (libarchive-tools) is not installed";
  std::string src = base + "/src", out = base + "/out";
  ASSERT_TRUE(Mk(src) && Mk(out) && Mk(src + "/photos") && Mk(src + "/photos/2024") && Mk(src + "/photos/none"));
  std::string binary;
  for (unsigned i = 0; i < 300000; i++) binary += char((i * 7919u) >> 3);
  ASSERT_TRUE(WriteText(src + "/photos/2024/a.jpg", binary));
  ASSERT_TRUE(WriteText(src + "/photos/b.txt", "bee\n"));
  ASSERT_TRUE(WriteText(src + "/top.txt", "top"));
  Make(TransferKindArchive);
  Sources({src + "/photos", src + "/top.txt"});
  t->dest = base::StrDup(S(out));
  t->outName = base::StrDup(S(GetParam().name));
  t->archiveFormat = (u8)GetParam().format;
  ASSERT_TRUE(Run(TransferMakeArchive));
  EXPECT_EQ(t->errorCount, 0) << Text(t->firstError);
  std::string archive = out + "/" + GetParam().name;
  EXPECT_EQ(Std(t->outPath), archive);
  EXPECT_EQ(t->totalCount, 3);
  std::string listing = ShOut("bsdtar -tvf " + Quote(archive));
  EXPECT_NE(listing, "<failed>");
  for (const char* entry : {"photos/2024/a.jpg", "photos/b.txt", "photos/none", "top.txt"}) {
    EXPECT_NE(listing.find(entry), std::string::npos) << entry << " in\n" << listing;
  }
  std::string x = base + "/x";
  ASSERT_TRUE(Mk(x));
  ASSERT_TRUE(Sh("bsdtar -xf " + Quote(archive) + " -C " + Quote(x)));
  std::map<std::string, std::string> want = Tree(src);
  EXPECT_EQ(Tree(x), want);
  EXPECT_EQ(Tree(out).size(), 1u) << "only the archive: no temporary beside it";
}

INSTANTIATE_TEST_SUITE_P(ZipAndTarGz, ArchiveFormatsTest,
                         testing::Values(ArchiveCase{"pack.zip", ArchiveFormatZip},
                                         ArchiveCase{"pack.tar.gz", ArchiveFormatTarGz}),
                         [](const testing::TestParamInfo<ArchiveCase>& info) {
                           return info.param.format == ArchiveFormatZip ? "Zip" : "TarGz";
                         });

struct TakenCase {
  const char* what;
  bool folder;    // the name is taken by a folder (else by a file)
  int answer;     // to the question
  int questions;  // asked
  bool written;   // an archive was written
  bool atName;    // under the asked name (else a free variant)
};

TEST_F(OutputWorkerTest, ATakenOutputNameGetsAFreeVariantOrTheAnswer) {
  const TakenCase cases[] = {
      {"folder", true, 0, 0, true, false},        {"file, Cancel", false, 0, 1, false, true},
      {"file, Skip", false, 3, 1, false, true},   {"file, Keep Both", false, 4, 1, true, false},
      {"file, Replace", false, 1, 1, true, true},
  };
  for (const TakenCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestDir d;
    std::string out = d.path + "/out";
    ASSERT_TRUE(Mk(out) && WriteText(d.path + "/in.txt", "input"));
    std::string taken = out + "/pack.zip";
    if (c.folder) {
      ASSERT_TRUE(Mk(taken));
    } else {
      ASSERT_TRUE(WriteText(taken, "old"));
    }
    TransferFree(t);
    questions = 0;
    Make(TransferKindArchive);
    Sources({d.path + "/in.txt"});
    t->dest = base::StrDup(S(out));
    t->outName = base::StrDup(S("pack.zip"));
    t->archiveFormat = ArchiveFormatZip;
    ASSERT_TRUE(Run(TransferMakeArchive, c.answer));
    EXPECT_EQ(questions, c.questions);
    std::string outPath = Text(t->outPath);
    EXPECT_EQ(!outPath.empty(), c.written);
    if (c.written) {
      EXPECT_EQ(outPath == taken, c.atName) << outPath;
    }
    if (c.folder) {
      EXPECT_TRUE(std::filesystem::is_directory(taken)) << "the folder is never touched";
    } else if (!(c.written && c.atName)) {
      EXPECT_EQ(ReadText(taken), "old");
    } else {
      EXPECT_NE(ReadText(taken), "old");
    }
    size_t expected = 1 + (c.written && !c.atName ? 1 : 0);
    EXPECT_EQ(Tree(out).size(), expected) << "no temporary left";
  }
}

TEST_F(OutputWorkerTest, ACancelInTheFileLoopAbandonsTheArchive) {
  std::string src = base + "/src", out = base + "/out";
  ASSERT_TRUE(Mk(src) && Mk(out));
  ASSERT_TRUE(WriteText(src + "/one.bin", std::string(3 << 20, 'a')));
  ASSERT_TRUE(WriteText(src + "/two.bin", std::string(3 << 20, 'b')));
  Make(TransferKindArchive);
  Sources({src});
  t->dest = base::StrDup(S(out));
  t->outName = base::StrDup(S("pack.tar.gz"));
  t->archiveFormat = ArchiveFormatTarGz;
  // The first report of a file's bytes cancels: the archive is then mid-entry.
  TransferProgressHook previous = TransferSetProgressHookForTest([](FileTransfer* ft) {
    if (ft->fileDoneBytes > 0) {
      ft->cancel = true;
      ft->cv.Signal();
    }
  });
  bool returned = Run(TransferMakeArchive);
  TransferSetProgressHookForTest(previous);
  ASSERT_TRUE(returned);
  EXPECT_TRUE(t->cancel);
  EXPECT_EQ(Text(t->outPath), "");
  EXPECT_EQ(t->errorCount, 0) << "a cancel is not a failure";
  EXPECT_EQ(Tree(out), (std::map<std::string, std::string>{})) << "nothing left behind";
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A backup of a private folder: every entry extracts with its source's permission bits (a
// set-id bit never), and the archive itself is owner-only while one member is private; an
// archive of readable files gets a new file's bits.
TEST_F(OutputWorkerTest, AnArchiveKeepsEachEntrysPermissionBits) {
  if (access("/usr/bin/bsdtar", X_OK) != 0) GTEST_SKIP() << "bsdtar (libarchive-tools) is not installed";
  for (int format : {(int)ArchiveFormatZip, (int)ArchiveFormatTarGz}) {
    SCOPED_TRACE(format);
    TestDir d;
    std::string src = d.path + "/ssh", pub = d.path + "/pub", out = d.path + "/out";
    ASSERT_TRUE(Mk(src) && Mk(pub) && Mk(out) && Mk(src + "/keys"));
    const struct {
      const char* name;
      mode_t mode, stored;
    } files[] = {{"id", 0600, 0600}, {"id.pub", 0644, 0644}, {"run", 04755, 0755}, {"keys/k", 0640, 0640}};
    for (const auto& f : files) {
      ASSERT_TRUE(WriteText(src + "/" + f.name, f.name));
      ASSERT_EQ(chmod((src + "/" + f.name).c_str(), f.mode), 0);
    }
    ASSERT_EQ(chmod((src + "/keys").c_str(), 0750), 0);
    ASSERT_EQ(chmod(src.c_str(), 0700), 0);
    ASSERT_TRUE(WriteText(pub + "/readme", "hello"));
    ASSERT_EQ(chmod((pub + "/readme").c_str(), 0644), 0);
    ASSERT_TRUE(WriteText(out + "/fresh", ""));  // the bits a new file gets here
    std::string ext = format == ArchiveFormatZip ? ".zip" : ".tar.gz";
    for (const std::string& which : {src, pub}) {
      TransferFree(t);
      Make(TransferKindArchive);
      Sources({which});
      t->dest = base::StrDup(S(out));
      std::string name = which.substr(which.rfind('/') + 1) + ext;
      t->outName = base::StrDup(S(name));
      t->archiveFormat = (u8)format;
      ASSERT_TRUE(Run(TransferMakeArchive));
      EXPECT_EQ(t->errorCount, 0) << Text(t->firstError);
      EXPECT_EQ(ModeOf(out + "/" + name), which == src ? 0600u : ModeOf(out + "/fresh")) << name;
    }
    std::string x = d.path + "/x";
    ASSERT_TRUE(Mk(x));
    ASSERT_TRUE(Sh("bsdtar -xpf " + Quote(out + "/ssh" + ext) + " -C " + Quote(x)));
    for (const auto& f : files) EXPECT_EQ(ModeOf(x + "/ssh/" + f.name), f.stored) << f.name;
    EXPECT_EQ(ModeOf(x + "/ssh/keys"), 0750u);
    EXPECT_EQ(ModeOf(x + "/ssh"), 0700u);
  }
}

// An archive write killed part of the way through (its process ends at the first progress
// report) leaves its part file; the next archive written into the folder removes it. A file
// that only has such a name stays.
TEST_F(OutputWorkerTest, AKilledArchiveLeavesAPartFileTheNextOneRemoves) {
  std::string src = base + "/src", out = base + "/out";
  ASSERT_TRUE(Mk(src) && Mk(out));
  ASSERT_TRUE(WriteText(src + "/big.bin", std::string(1 << 20, 'q')));
  ASSERT_TRUE(WriteText(out + "/notes.mvx-part", "someone's"));
  NewFileSetCalls(nullptr);  // a new folder may have the inode of one this process swept before
  auto setUp = [&](const char* name) {
    TransferFree(t);
    Make(TransferKindArchive);
    Sources({src});
    t->dest = base::StrDup(S(out));
    t->outName = base::StrDup(S(name));
    t->archiveFormat = ArchiveFormatZip;
  };
  setUp("pack.zip");
  pid_t killed = fork();
  if (killed == 0) {
    TransferSetProgressHookForTest([](FileTransfer*) { _exit(9); });
    TransferMakeArchive(t);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  EXPECT_EQ(WEXITSTATUS(status), 9);
  EXPECT_TRUE(PathExists(out + "/pack.zip.mvx-new.mvx-part")) << "the killed write's part";
  setUp("other.zip");
  ASSERT_TRUE(Run(TransferMakeArchive));
  EXPECT_EQ(t->errorCount, 0) << Text(t->firstError);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : Tree(out)) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"notes.mvx-part", "other.zip"}));
}

// Replacing an existing archive: the new one reaches the device while the old one is still whole
// under its name, and only then takes it.
TEST_F(OutputWorkerTest, ANewArchiveIsOnTheDeviceBeforeItReplacesTheOld) {
  std::string out = base + "/out";
  ASSERT_TRUE(Mk(out) && WriteText(base + "/in.txt", "input"));
  ASSERT_TRUE(WriteText(out + "/pack.zip", "the old archive"));
  static std::string archive;
  static bool flushedBeforeReplace = false;
  archive = out + "/pack.zip";
  flushedBeforeReplace = false;
  file::FlushCall previous = file::FlushSetCall([](int fd) {
    char name[4096] = {};
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), name, sizeof name - 1);
    struct stat st;
    bool newArchive =
        n > 0 && std::string(name) == archive + ".mvx-new.mvx-part" && fstat(fd, &st) == 0 && st.st_size > 0;
    if (newArchive && ReadText(archive) == "the old archive") flushedBeforeReplace = true;
    return fsync(fd);
  });
  Make(TransferKindArchive);
  Sources({base + "/in.txt"});
  t->dest = base::StrDup(S(out));
  t->outName = base::StrDup(S("pack.zip"));
  t->archiveFormat = ArchiveFormatZip;
  bool returned = Run(TransferMakeArchive, 1);  // Replace
  file::FlushSetCall(previous);
  ASSERT_TRUE(returned);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(t->errorCount, 0) << Text(t->firstError);
  EXPECT_NE(ReadText(archive), "the old archive");
  EXPECT_TRUE(flushedBeforeReplace);
}

TEST_F(OutputWorkerTest, PublishingNeverReplacesAFileThatTookTheNameMeanwhile) {
  struct Case {
    const char* what;
    bool replace;
    const char* left;  // what the output name holds afterwards
  };
  const Case cases[] = {{"name free when chosen, taken since", false, "someone else's"},
                        {"Replace was the answer", true, "finished"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferFree(t);
    Make(TransferKindArchive);
    t->dest = base::StrDup(S(base));
    std::string temp = base + "/out.zip.mvx-new", out = base + "/out.zip";
    ASSERT_TRUE(WriteText(temp, "finished"));
    ASSERT_TRUE(WriteText(out, "someone else's"));
    TransferPublishOutput(t, S(temp), S(out), c.replace, S("out.zip.mvx-new"));
    EXPECT_EQ(ReadText(out), c.left);
    EXPECT_FALSE(PathExists(temp)) << "the temporary goes either way";
    EXPECT_EQ(Text(t->outPath), c.replace ? out : "");
    EXPECT_EQ(t->errorCount, c.replace ? 0 : 1);
  }
}

// --- Checksums ---

TEST_F(OutputWorkerTest, AChecksumFileIsAcceptedByAnotherProgramAndLeavesItselfOut) {
  std::string data = base + "/data";
  ASSERT_TRUE(Mk(data) && Mk(data + "/sub"));
  ASSERT_TRUE(WriteText(data + "/sub/file one.txt", "one"));
  ASSERT_TRUE(WriteText(data + "/two.bin", std::string(70000, '\x07')));
  ASSERT_TRUE(WriteText(base + "/loose.txt", "loose"));
  // A checksum file of an earlier run inside the folder being read: it is replaced, and is no
  // input of its own.
  ASSERT_TRUE(WriteText(data + "/sums.sha256", "stale"));
  Make(TransferKindChecksums);
  Sources({data, base + "/loose.txt"});
  t->dest = base::StrDup(S(data));
  t->outName = base::StrDup(S("sums.sha256"));
  t->checksumAlgo = kChecksumSha256;
  ASSERT_TRUE(Run(TransferMakeChecksums, 1));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(t->errorCount, 0) << Text(t->firstError);
  EXPECT_EQ(Std(t->outPath), data + "/sums.sha256");
  std::string sums = ReadText(data + "/sums.sha256");
  EXPECT_EQ(sums.find("sums.sha256"), std::string::npos) << sums;
  EXPECT_NE(sums.find(" *data/sub/file one.txt\n"), std::string::npos) << sums;
  EXPECT_NE(sums.find(" *data/two.bin\n"), std::string::npos) << sums;
  EXPECT_NE(sums.find(" *loose.txt\n"), std::string::npos) << sums;
  // Names are relative to each source's parent, which here is base for all three.
  // ShOut says "<failed>" unless every line checked out.
  std::string check = ShOut("cd " + Quote(base) + " && sha256sum -c " + Quote(data + "/sums.sha256"));
  EXPECT_NE(check.find("data/sub/file one.txt: OK"), std::string::npos) << check;
  EXPECT_NE(check.find("loose.txt: OK"), std::string::npos) << check;
}

TEST_F(OutputWorkerTest, OutputSourcesThatAreMissingOrARootAreRecorded) {
  struct Case {
    std::string source;
    const char* error;
  };
  const Case cases[] = {
      {base + "/not-there", "File not found."},
      {"/", "The root of a file system can't be added."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TransferFree(t);
    Make(TransferKindChecksums);
    Sources({c.source});
    t->dest = base::StrDup(S(base));
    t->outName = base::StrDup(S("x.md5"));
    t->checksumAlgo = kChecksumMd5;
    TransferEnumerateForOutput(t);
    EXPECT_EQ(Text(t->firstError), c.error);
    EXPECT_EQ(t->items.len, 0);
    EXPECT_FALSE(t->scanning);
  }
}

}  // namespace
