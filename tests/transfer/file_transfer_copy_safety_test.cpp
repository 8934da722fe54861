// The copy and move worker where a copy could destroy or silently change what the user has: the
// same file reached through another mount (a bind mount: needs root, skipped otherwise), a move
// to another file system whose copy must be on the device before its source goes, a source that
// changes while it is moved, pipes and links to devices or to files of /proc in a copied folder,
// the permission bits of files copied out of a tar or zip, a folder copied into itself, and a
// move onto another hard link of the same file. Moves to another file system are made without
// a second mount: the rename of the test's sources answers EXDEV, as it does across devices.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/file.h"
#include "file_transfer_records.h"
#include "fs/archive_test_util.h"
#include "fs/fs_test_util.h"
#include "fs/local/fs_posix.h"
#include "test_str.h"
#include "transfer/file_transfer.h"

namespace {

// One run of the worker on a thread of its own, as a transfer's worker runs; answerAll settles
// every conflict (1 replace).
struct SafetyJob {
  FileTransfer* t = nullptr;
  SafetyJob(TransferKind kind, const std::vector<std::string>& sources, const std::string& dest, int answerAll = 1) {
    t = TransferNew(kind);
    for (const std::string& s : sources) t->sources.Append(base::StrDup(S(s)));
    t->dest = base::StrDup(S(dest));
    t->conflictAnswerAll = answerAll;
  }
  ~SafetyJob() { TransferFree(t); }
  // Runs the worker and waits for it for at most 30 seconds (a loaded two-core machine copies
  // these few bytes in far less); false when it did not end by then. unstick (may be empty)
  // then releases whatever the worker waits in, after a cancel.
  bool Go(const std::function<void()>& unstick = {}) {
    std::atomic<bool> finished{false};
    std::thread worker([this, &finished] {
      TransferCopyOrMove(t);
      finished = true;
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!finished && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bool inTime = finished;
    if (!inTime) {
      TransferCancel(t);
      if (unstick) unstick();
    }
    worker.join();
    return inTime;
  }
  int Errors() { return RecordErrors(t); }
  std::string FirstError() { return RecordFirstError(t); }
};

void SafetyMakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

mode_t SafetyModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Entries below root whose names say they are temporaries of a copy.
std::vector<std::string> SafetyLeftovers(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.find("mvx-") != std::string::npos) out.push_back(it->path());
  }
  return out;
}

// A folder mounted a second time at another place for the test's length.
struct SafetyBindMount {
  std::string at;
  bool mounted = false;
  SafetyBindMount(const std::string& folder, const std::string& where) : at(where) {
    SafetyMakeFolder(where);
    mounted = geteuid() == 0 && mount(folder.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~SafetyBindMount() {
    if (mounted) umount2(at.c_str(), MNT_DETACH);
  }
};

// --- Moves to another file system, without a second mount ---

std::string gCrossSource;  // sources below this folder are on "another device"
NoReplaceCalls gRealRenames;

int CrossDeviceRename(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, unsigned flags) {
  if (std::string(oldPath).rfind(gCrossSource, 0) == 0) {
    errno = EXDEV;
    return -1;
  }
  return gRealRenames.renameat2(oldDirFd, oldPath, newDirFd, newPath, flags);
}

// While it lives, renames out of folder fail as renames across devices do.
struct SafetyCrossDevice {
  explicit SafetyCrossDevice(const std::string& folder) {
    gCrossSource = folder + "/";
    gRealRenames = RenameNoReplaceSetCalls(nullptr);
    NoReplaceCalls calls{CrossDeviceRename, gRealRenames.link};
    RenameNoReplaceSetCalls(&calls);
  }
  ~SafetyCrossDevice() {
    RenameNoReplaceSetCalls(&gRealRenames);
    gCrossSource.clear();
  }
};

}  // namespace

// --- The same file through another mount ---

// The destination folder is the source's own folder mounted a second time: the "existing" file
// is the source itself. Moving must change nothing, copying makes a copy beside it (as a copy
// into its own folder does), and a folder merged with itself keeps its files.
TEST(CopySafety, TheSameFileThroughAnotherMountIsNeverDeleted) {
  struct Case {
    const char* name;
    TransferKind kind;
    bool folder;
  } cases[] = {
      {"move a file", TransferKindMove, false},
      {"copy a file", TransferKindCopy, false},
      {"move a folder", TransferKindMove, true},
      {"copy a folder", TransferKindCopy, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    std::string real = dir / "real";
    SafetyMakeFolder(real + "/d");
    ASSERT_TRUE(WriteText(real + "/f", "file"));
    ASSERT_TRUE(WriteText(real + "/d/x", "x"));
    SafetyBindMount second(real, dir / "second");
    if (!second.mounted) GTEST_SKIP() << "needs the right to bind-mount a folder (run as root)";
    std::string source = second.at + (c.folder ? "/d" : "/f");
    SafetyJob job(c.kind, {source}, real);
    ASSERT_TRUE(job.Go());
    EXPECT_EQ(job.Errors(), 0) << job.FirstError();
    EXPECT_EQ(ReadText(real + "/f"), "file");
    EXPECT_EQ(ReadText(real + "/d/x"), "x");
    if (c.kind == TransferKindCopy) {
      EXPECT_EQ(ReadText(real + (c.folder ? "/d (2)/x" : "/f (2)")), c.folder ? "x" : "file");
    }
    EXPECT_EQ(SafetyLeftovers(real), std::vector<std::string>{});
  }
}

// A folder merged into another whose subfolder is the source's subfolder mounted a second time:
// the files met there are the sources themselves. No question, and nothing deleted.
TEST(CopySafety, AMergeOntoItselfThroughAnotherMountKeepsBothSides) {
  for (TransferKind kind : {TransferKindCopy, TransferKindMove}) {
    TestDir dir;
    SafetyMakeFolder(dir / "src/d/inner");
    SafetyMakeFolder(dir / "dst/d/inner");
    ASSERT_TRUE(WriteText(dir / "src/d/inner/a", "a"));
    ASSERT_TRUE(WriteText(dir / "src/d/b", "b"));
    SafetyBindMount inner(dir / "src/d/inner", dir / "dst/d/inner");
    if (!inner.mounted) GTEST_SKIP() << "needs the right to bind-mount a folder (run as root)";
    // No answer is set: a question would wait until the deadline's cancel.
    SafetyJob job(kind, {dir / "src/d"}, dir / "dst", 0);
    ASSERT_TRUE(job.Go()) << "the worker asked about the file itself";
    EXPECT_EQ(job.Errors(), 0) << job.FirstError();
    EXPECT_EQ(ReadText(dir / "src/d/inner/a"), "a");
    EXPECT_EQ(ReadText(dir / "dst/d/b"), "b");
  }
}

// --- Moves across file systems ---

namespace {

struct SafetyFlushSeen {
  bool isDir;
  ino_t inode;
  bool sourceThere;  // the moved source still existed when this reached the device
  std::string finalText;
};
std::vector<SafetyFlushSeen> gFlushes;
std::string gFlushSource, gFlushFinal;
int gFlushErrno = 0;  // not 0: every flush fails with it

int RecordingFlush(int fd) {
  struct stat st {};
  fstat(fd, &st);
  gFlushes.push_back(SafetyFlushSeen{S_ISDIR(st.st_mode), st.st_ino, PathExists(gFlushSource), ReadText(gFlushFinal)});
  if (gFlushErrno != 0) {
    errno = gFlushErrno;
    return -1;
  }
  return fsync(fd);
}

}  // namespace

// The source of a move to another file system is deleted only after its copy and the folder
// that names it reached the device; a device that cannot take them keeps the source.
TEST(CopySafety, AMoveAcrossFileSystemsSyncsTheCopyBeforeDeletingTheSource) {
  struct Case {
    const char* name;
    bool replace;  // an older file of the name is there (the copy then takes its place by rename)
    int flushErrno;
    bool inFolder;  // the file is moved with its folder, which the move makes anew
  } cases[] = {{"new file", false, 0, false},
               {"replacing", true, 0, false},
               {"device fails", false, EIO, false},
               {"in a new folder", false, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    std::string from = c.inFolder ? "src/d" : "src", to = c.inFolder ? "dst/d" : "dst";
    SafetyMakeFolder(dir / from);
    SafetyMakeFolder(dir / "dst");
    ASSERT_TRUE(WriteText(dir / from + "/f", "new bytes"));
    if (c.replace) ASSERT_TRUE(WriteText(dir / to + "/f", "old"));
    gFlushes.clear();
    gFlushSource = dir / from + "/f";
    gFlushFinal = dir / to + "/f";
    gFlushErrno = c.flushErrno;
    SafetyCrossDevice across(dir / "src");
    file::FlushCall saved = file::FlushSetCall(RecordingFlush);
    SafetyJob job(TransferKindMove, {dir / (c.inFolder ? from : from + "/f")}, dir / "dst");
    bool inTime = job.Go();
    file::FlushSetCall(saved);
    ASSERT_TRUE(inTime);
    struct stat dst {};
    struct stat folder {};
    struct stat parent {};
    stat((dir / to).c_str(), &folder);
    stat((dir / "dst").c_str(), &parent);
    if (c.inFolder) {
      // The new folder's name reached the device before the source went.
      bool parentSynced = false;
      for (const SafetyFlushSeen& f : gFlushes) parentSynced |= f.isDir && f.inode == parent.st_ino && f.sourceThere;
      EXPECT_TRUE(parentSynced);
    }
    if (c.flushErrno != 0) {
      EXPECT_EQ(job.Errors(), 1);
      EXPECT_EQ(job.FirstError(), "Could not write the file. Input/output error.");
      EXPECT_EQ(ReadText(gFlushSource), "new bytes");
      EXPECT_EQ(ReadText(gFlushFinal), "<missing>");
      continue;
    }
    EXPECT_EQ(job.Errors(), 0) << job.FirstError();
    EXPECT_FALSE(PathExists(gFlushSource));
    ASSERT_EQ(stat(gFlushFinal.c_str(), &dst), 0);
    EXPECT_EQ(ReadText(gFlushFinal), "new bytes");
    bool fileSynced = false, folderSynced = false;
    for (const SafetyFlushSeen& f : gFlushes) {
      if (!f.isDir && f.inode == dst.st_ino && f.sourceThere) fileSynced = true;
      // The folder after the copy has its final name there, before the source goes.
      if (f.isDir && f.inode == folder.st_ino && f.sourceThere && f.finalText == "new bytes") folderSynced = true;
    }
    EXPECT_TRUE(fileSynced);
    EXPECT_TRUE(folderSynced);
    EXPECT_EQ(SafetyLeftovers(dir.path), std::vector<std::string>{});
  }
  gFlushErrno = 0;
}

namespace {

// A kernel copy that first changes the source (through a descriptor of its own), as another
// program writing to it during the copy would.
std::string gChangeSource;
bool gChangeAppends = false;
bool gChangeShrinks = false;  // cut to 3 bytes instead
int gChangeCalls = 0;
file::KernelCopyCalls gRealCopy;

int64 ChangingCopyRange(int in, int64* inOffset, int out, u64 len) {
  if (gChangeCalls++ == 0) {
    int fd = open(gChangeSource.c_str(), O_WRONLY | O_CLOEXEC | (gChangeAppends ? O_APPEND : 0));
    if (fd >= 0) {
      if (gChangeShrinks) {
        (void)!ftruncate(fd, 3);
      } else if (gChangeAppends) {
        (void)!write(fd, "more", 4);
      } else {
        (void)!pwrite(fd, "NEW", 3, 0);
      }
      close(fd);
    }
  }
  return gRealCopy.copyRange(in, inOffset, out, len);
}

// Runs the job with the kernel copy changing src first (appended to, cut short, else rewritten
// in place); false when the job did not end in time.
bool GoWhileTheSourceChanges(SafetyJob* job, const std::string& src, bool appends, bool shrinks) {
  gChangeSource = src;
  gChangeAppends = appends;
  gChangeShrinks = shrinks;
  gChangeCalls = 0;
  file::KernelCopyCalls calls{nullptr, ChangingCopyRange, nullptr};
  gRealCopy = file::KernelCopySetCalls(nullptr);
  file::KernelCopySetCalls(&calls);
  bool inTime = job->Go();
  file::KernelCopySetCalls(&gRealCopy);
  return inTime;
}

}  // namespace

// A source written to while it is moved keeps its new bytes: the item fails and the source stays.
TEST(CopySafety, ASourceThatChangesDuringAMoveIsKept) {
  struct Case {
    const char* name;
    bool appends;  // else the same number of bytes is rewritten in place
    bool replace;
  } cases[] = {{"rewritten", false, false}, {"grown", true, false}, {"rewritten over an older file", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    SafetyMakeFolder(dir / "src");
    SafetyMakeFolder(dir / "dst");
    std::string src = dir / "src/f";
    ASSERT_TRUE(WriteText(src, "old bytes"));
    // An old time, so that the change shows in it whatever the clock's grain.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), old, 0), 0);
    if (c.replace) ASSERT_TRUE(WriteText(dir / "dst/f", "older"));
    SafetyCrossDevice across(dir / "src");
    SafetyJob job(TransferKindMove, {src}, dir / "dst");
    ASSERT_TRUE(GoWhileTheSourceChanges(&job, src, c.appends, false));
    EXPECT_GT(gChangeCalls, 0);
    EXPECT_EQ(job.Errors(), 1);
    EXPECT_EQ(job.FirstError(), "The source changed while it was copied.");
    EXPECT_EQ(ReadText(src), c.appends ? "old bytesmore" : "NEW bytes");
    EXPECT_EQ(ReadText(dir / "dst/f"), c.replace ? "older" : "<missing>");
    EXPECT_EQ(SafetyLeftovers(dir.path), std::vector<std::string>{});
  }
}

// A link to a folder moved to another file system would go by copying the folder's files and
// deleting them, which empties the folder the link points to: refused, named with or without a
// trailing slash, and both the link and the folder stay as they were.
TEST(CopySafety, ALinkToAFolderIsNotMovedByCopy) {
  for (const char* name : {"src/link", "src/link/"}) {
    SCOPED_TRACE(name);
    TestDir dir;
    SafetyMakeFolder(dir / "src");
    SafetyMakeFolder(dir / "dst");
    SafetyMakeFolder(dir / "folder");
    ASSERT_TRUE(WriteText(dir / "folder/f", "kept"));
    ASSERT_EQ(symlink((dir / "folder").c_str(), (dir / "src/link").c_str()), 0);
    SafetyCrossDevice across(dir / "src");
    SafetyJob job(TransferKindMove, {dir / name}, dir / "dst");
    ASSERT_TRUE(job.Go());
    EXPECT_EQ(job.Errors(), 1);
    EXPECT_EQ(job.FirstError(),
              "A link to a folder can't be moved here: moving its contents would empty the folder it points to.");
    EXPECT_EQ(ReadText(dir / "folder/f"), "kept");
    EXPECT_TRUE(S_ISLNK(SafetyModeOf(dir / "src/link")));
    EXPECT_EQ(CountEntries(dir / "dst"), 0);
  }
}

// A plain copy of a source that grows or shrinks while it is copied fails and leaves nothing; one
// rewritten in place at the same length is copied (a copy keeps no promise about times).
TEST(CopySafety, ACopyOfASourceThatGrowsOrShrinksFails) {
  struct Case {
    const char* name;
    bool appends, shrinks;
    const char* copied;  // null: the copy fails
  } cases[] = {
      {"rewritten", false, false, "NEW bytes"}, {"grown", true, false, nullptr}, {"shrunk", false, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    SafetyMakeFolder(dir / "src");
    SafetyMakeFolder(dir / "dst");
    std::string src = dir / "src/f";
    ASSERT_TRUE(WriteText(src, "old bytes"));
    SafetyJob job(TransferKindCopy, {src}, dir / "dst");
    ASSERT_TRUE(GoWhileTheSourceChanges(&job, src, c.appends, c.shrinks));
    EXPECT_GT(gChangeCalls, 0);
    EXPECT_EQ(job.Errors(), c.copied ? 0 : 1);
    if (!c.copied) EXPECT_EQ(job.FirstError(), "The source changed while it was copied.");
    EXPECT_EQ(ReadText(dir / "dst/f"), c.copied ? c.copied : "<missing>");
    EXPECT_EQ(SafetyLeftovers(dir.path), std::vector<std::string>{});
  }
}

// --- Pipes, devices and files that claim no bytes ---

// A copied folder holding a pipe, a link to /dev/zero and a link to a file of /proc (which
// claims 0 bytes and has more): the copy ends, the pipe is a pipe again, no byte of the device
// is copied, and the /proc file fails instead of being copied beyond the size the walk saw.
TEST(CopySafety, PipesAndDevicesAreMadeAnewAndNeverRead) {
  TestDir dir;
  std::string src = dir / "src";
  SafetyMakeFolder(src);
  SafetyMakeFolder(dir / "dst");
  ASSERT_TRUE(WriteText(src + "/plain", "plain"));
  ASSERT_EQ(mkfifo((src + "/pipe").c_str(), 0640), 0);
  ASSERT_EQ(symlink("/dev/zero", (src + "/zero").c_str()), 0);
  ASSERT_EQ(symlink("/proc/self/status", (src + "/status").c_str()), 0);
  mode_t mask = umask(022);
  SafetyJob job(TransferKindCopy, {src}, dir / "dst");
  // Today's fault: the worker waits for a writer of the pipe for ever. Past the deadline a
  // writer comes and goes, so the test ends either way.
  bool inTime = job.Go([&] {
    int fd = open((src + "/pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
  });
  umask(mask);
  EXPECT_TRUE(inTime) << "the copy waited in the pipe";
  std::string out = dir / "dst/src";
  EXPECT_EQ(ReadText(out + "/plain"), "plain");
  EXPECT_TRUE(S_ISFIFO(SafetyModeOf(out + "/pipe")));
  EXPECT_EQ(SafetyModeOf(out + "/pipe") & 07777, 0640u);
  // /dev/zero comes back as the same device where this process may make device nodes, else it
  // fails; it is never a file of zeros.
  mode_t zero = SafetyModeOf(out + "/zero");
  EXPECT_FALSE(S_ISREG(zero));
  bool zeroMade = S_ISCHR(zero);
  if (zeroMade) {
    struct stat st {};
    stat((out + "/zero").c_str(), &st);
    EXPECT_EQ(st.st_rdev, makedev(1, 5));
  }
  EXPECT_FALSE(PathExists(out + "/status"));
  EXPECT_EQ(job.Errors(), zeroMade ? 1 : 2);
  EXPECT_EQ(SafetyLeftovers(dir.path), std::vector<std::string>{});
}

// --- Permission bits out of archives ---

// Files copied out of a tar or a zip get the member's read, write and execute bits (less the
// umask, as every new file), never its set-id bits: a private key stays private, a script stays
// runnable.
TEST(CopySafety, FilesOutOfArchivesKeepTheMembersPermissionBits) {
  ArchiveTestEnv env;
  std::string in = env / "in";
  SafetyMakeFolder(in);
  struct Member {
    const char* name;
    mode_t mode;
    mode_t want;
  } members[] = {{"key", 0600, 0600}, {"run.sh", 0755, 0755}, {"setid", 06755, 0755}, {"shared", 0664, 0644}};
  for (const Member& m : members) {
    ASSERT_TRUE(WriteText(in + "/" + m.name, m.name));
    ASSERT_EQ(chmod((in + "/" + m.name).c_str(), m.mode), 0);
  }
  ASSERT_TRUE(Sh("cd " + Quote(in) + " && tar -cf ../a.tar key run.sh setid shared"));
  ASSERT_TRUE(Sh("cd " + Quote(in) + " && zip -q ../a.zip key run.sh setid shared"));
  mode_t mask = umask(022);
  for (const char* archive : {"a.tar", "a.zip"}) {
    SCOPED_TRACE(archive);
    std::string out = env / (std::string("out-") + archive);
    SafetyMakeFolder(out);
    std::vector<std::string> sources;
    for (const Member& m : members) sources.push_back(ArchiveRoot(env / archive) + "/" + m.name);
    SafetyJob job(TransferKindCopy, sources, out);
    ASSERT_TRUE(job.Go());
    EXPECT_EQ(job.Errors(), 0) << job.FirstError();
    for (const Member& m : members) {
      EXPECT_EQ(ReadText(out + "/" + m.name), m.name);
      EXPECT_EQ(SafetyModeOf(out + "/" + m.name) & 07777, m.want) << m.name;
    }
  }
  umask(mask);
}

// --- A folder into itself, a move onto a hard link ---

TEST(CopySafety, AFolderIsNeverCopiedOrMovedIntoItself) {
  for (TransferKind kind : {TransferKindCopy, TransferKindMove}) {
    for (const char* into : {"d", "d/sub", "d/sub/deeper"}) {
      SCOPED_TRACE(into);
      TestDir dir;
      SafetyMakeFolder(dir / "d/sub/deeper");
      ASSERT_TRUE(WriteText(dir / "d/f", "f"));
      SafetyJob job(kind, {dir / "d"}, dir / into);
      ASSERT_TRUE(job.Go());
      EXPECT_EQ(job.Errors(), 1);
      EXPECT_EQ(job.FirstError(),
                kind == TransferKindCopy ? "\"d\" can't be copied into itself." : "\"d\" can't be moved into itself.");
      EXPECT_FALSE(PathExists(dir / into + "/d"));
      EXPECT_EQ(ReadText(dir / "d/f"), "f");
    }
  }
}

// Moving a file onto another name of itself (a hard link) with Replace leaves one name, at the
// destination, and no temporary twin beside it; so does a symbolic link moved onto a hard link
// of that link itself.
TEST(CopySafety, AMoveOntoAHardLinkOfItselfLeavesOneName) {
  for (bool symbolic : {false, true}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "file");
    TestDir dir;
    SafetyMakeFolder(dir / "a");
    SafetyMakeFolder(dir / "b");
    ASSERT_TRUE(WriteText(dir / "t", "linked"));
    if (symbolic) ASSERT_EQ(symlink((dir / "t").c_str(), (dir / "a/f").c_str()), 0);
    else ASSERT_EQ(rename((dir / "t").c_str(), (dir / "a/f").c_str()), 0);
    // link() names the symbolic link itself, not its target.
    ASSERT_EQ(link((dir / "a/f").c_str(), (dir / "b/f").c_str()), 0);
    SafetyJob job(TransferKindMove, {dir / "a/f"}, dir / "b");
    ASSERT_TRUE(job.Go());
    EXPECT_EQ(job.Errors(), 0) << job.FirstError();
    EXPECT_FALSE(PathExists(dir / "a/f"));
    EXPECT_EQ(ReadText(dir / "b/f"), "linked");
    EXPECT_EQ(S_ISLNK(SafetyModeOf(dir / "b/f")), symbolic);
    EXPECT_EQ(CountEntries(dir / "b"), 1);
  }
}
