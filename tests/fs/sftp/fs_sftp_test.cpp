// The SFTP file system through a fake ssh: the tests' stand-in with its fault knobs, and
// openssh's sftp-server (posix-rename on and off, read-only, a file size limit).
#include <sys/resource.h>

#include <atomic>
#include <random>
#include <thread>

#include "fs/dir_sizes.h"
#include "fs/file_system.h"
#include "fs/fs_factory.h"
#include "fs/remote/remote_listing.h"
#include "fs/sftp/ssh_proc.h"
#include "sftp_test_env.h"

namespace {

// Owns one SFTP file system for a test's scope and ends it with Quit, also when an ASSERT returns
// early. Helpers that take a plain pointer get the fs member; the arrow serves direct calls.
struct FsHolder {
  FileSystem* fs = CreateFSSftp(nullptr);
  ~FsHolder() { fs->Quit(); }
  FileSystem* operator->() { return fs; }
};

struct Listed {
  std::string error;
  std::vector<std::string> names;  // without ".."; folders end in '/'
  std::vector<uint64_t> sizes;
};

// Flattens a listing into plain vectors, so a test can compare the whole result at once. names and
// sizes stay parallel because ".." is skipped before either is filled. The error text is copied
// even when there are no children, so a failed listing shows as an error with empty names.
Listed List(FileSystem* fs, const std::string& path, FSListPurpose purpose = FSListForOperation) {
  Listed out;
  u32 l = fs->ListDir(S(path), purpose);
  out.error = Std(fs->Error(l));
  for (int i = 0; i < fs->ChildCount(l); i++) {
    u32 e = fs->ChildAt(l, i);
    std::string n = Std(fs->Name(e));
    if (n == "..") continue;
    out.names.push_back(n + (fs->IsDir(e) ? "/" : ""));
    out.sizes.push_back(fs->Size(e));
  }
  return out;
}

// The fixed seed gives the same bytes on each run, and the bytes vary along the file, so a block
// that is lost, doubled or put in the wrong place makes the comparison fail.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = (char)(gen() & 0xFF);
  return s;
}

// Reads all of path in pieces of at most piece bytes; the error text when a read fails.
std::string ReadWhole(FileSystem* fs, const std::string& path, int piece, std::string* error) {
  char err[512] = "";
  FSReader* r = fs->OpenRead(S(path), err, sizeof err);
  if (!r) {
    *error = err;
    return "";
  }
  std::string out, buf((size_t)piece, '\0');
  for (;;) {
    // A negative count is a failure and zero is the end of the file; both leave the loop, and the
    // bytes read before a failure are still returned. The caller's error is written just on
    // failure, so it must start empty, and one string can be checked after several calls.
    int n = r->Read(buf.data(), piece, err, sizeof err);
    if (n < 0) *error = err;
    if (n <= 0) break;
    out.append(buf.data(), (size_t)n);
  }
  delete r;
  return out;
}

// A source of bytes that may end early, or a progress that cancels after some bytes.
struct MemReader : FSReader {
  std::string data;
  size_t pos = 0;
  explicit MemReader(std::string d) : data(std::move(d)) {}
  // Hands out at most what is left, so pos never passes the end and the call after the last byte
  // returns 0. The writer sees that as the end of the source, even if more was announced.
  int Read(void* dst, int len, char*, int) override {
    size_t n = std::min((size_t)len, data.size() - pos);
    memcpy(dst, data.data() + pos, n);
    pos += n;
    return (int)n;
  }
};

// Writes data to path and returns "ok" or the error text. The announced size goes to the writer
// apart from the real length, so a source can be made too short or too long. A word for success is
// needed because a cancelled write fails with an empty error.
std::string Upload(FileSystem* fs, const std::string& path, const std::string& data, u64 announced,
                   u64 cancelAfter = 0) {
  MemReader src(data);
  // The lambda captures nothing so that it can be passed as a plain function; its running count
  // travels through the void pointer instead. With after at 100000 it returns true until the sum
  // of the reported pieces reaches 100000, then false, which cancels. Zero turns cancelling off.
  struct Cancel {
    u64 sent = 0, after = 0;
  } cancel{0, cancelAfter};
  FSProgress progress{[](u64 n, void* c) {
                        auto* k = (Cancel*)c;
                        k->sent += n;
                        return k->after == 0 || k->sent < k->after;
                      },
                      &cancel};
  char err[512] = "";
  bool ok = fs->Write(S(path), announced, 0, &src, &progress, err, sizeof err);
  return ok ? "ok" : err;
}

// Names in the served folder that the writer must never leave behind.
std::vector<std::string> Leftovers(const std::string& folder) {
  // Looks at the top level of the folder alone and matches anywhere in the name, so "f.mvx-old-7"
  // counts. A user's own file with such a text in its name would count too.
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    std::string n = e.path().filename().string();
    if (n.find(".mvx-part") != std::string::npos || n.find(".mvx-old") != std::string::npos) out.push_back(n);
  }
  return out;
}

// Each test gets the store "box" and then picks the server's behaviour with Standin, which may be
// called again in the middle of a test to change the knobs.
class SftpStandinFs : public SftpEnv {
 protected:
  void SetUp() override {
    SftpEnv::SetUp();
    AddStore("box", "h", 22, "me", "pw");
  }
};

TEST_F(SftpStandinFs, ListingJudgesFoldersByPermissionsOrLongNameAndSkipsUnusableNames) {
  Standin("odd-names=1");
  std::filesystem::create_directories(served + "/real-dir");
  WriteAll(served + "/f.txt", "12345");
  FsHolder fs;
  Listed l = List(fs.fs, StandinPath(""));
  EXPECT_EQ(l.error, "");
  EXPECT_EQ(l.names, (std::vector<std::string>{"f.txt", "real-dir/", "nopermdir/", "nopermfile", "link"}));
  EXPECT_EQ(l.sizes[0], 5u);
  EXPECT_EQ(l.sizes[1], 0u);
  // The store's root with a trailing slash is the same folder.
  EXPECT_EQ(List(fs.fs, "sftp://box/").names, l.names);
  // The listing says how many it left out ("a/b" and "c\\d", not "." and ".."), also when a
  // display listing comes from the cache.
  auto* remote = static_cast<RemoteListingFS*>(fs.fs);
  for (FSListPurpose purpose : {FSListForOperation, FSListForDisplay, FSListForDisplay}) {
    u32 listing = fs->ListDir(S(StandinPath("")), purpose);
    EXPECT_EQ(Std(remote->Warning(listing)), "2 entries are not listed: their names are not safe to use as file names.")
        << (int)purpose;
  }
  // Without odd names the server still sends "." and "..", so an empty warning here proves that
  // those two are not counted as left out.
  Standin("");
  FsHolder plain;
  u32 listing = plain->ListDir(S(StandinPath("")), FSListForOperation);
  EXPECT_EQ(Std(static_cast<RemoteListingFS*>(plain.fs)->Warning(listing)), "");
}

TEST_F(SftpStandinFs, ALargeFolderKeepsSixteenReaddirsInFlightAndLosesNoName) {
  std::string log = dir + "/log";
  Standin("names-per-reply=100 hold-readdirs=16 log=" + log);
  std::filesystem::create_directories(served + "/big");
  std::vector<std::string> want;
  for (int i = 0; i < 2500; i++) {
    char name[16];
    snprintf(name, sizeof name, "n%05d", i);
    WriteAll(served + "/big/" + name, "");
    want.push_back(name);
  }
  FsHolder fs;
  Listed l = List(fs.fs, StandinPath("big"));
  EXPECT_EQ(l.error, "");
  EXPECT_EQ(l.names, want);
  EXPECT_NE(ReadAll(log).find("READDIR-WAITING 16"), std::string::npos);
}

TEST_F(SftpStandinFs, ProtocolFaultsOfSingleRequests) {
  FsHolder fs;
  char err[512];
  // Status replies now carry the id 2 whatever request they answer. The client must not take such
  // a reply for its own, and the caller sees a failed connection.
  Standin("status-id=2");
  EXPECT_FALSE(fs->CreateDir(S(StandinPath("d")), err, sizeof err));
  EXPECT_STREQ(err, "Could not connect.");
  // The same file system object has to work again once the server behaves, so the fault before
  // must leave no broken state in it.
  Standin();
  std::string error;
  ReadWhole(fs.fs, StandinPath("missing"), 100, &error);
  EXPECT_EQ(error, "File not found.");
  // The server sends the same "No such file" status in both cases; the wording follows from what
  // the caller was doing, reading a file or listing a folder.
  EXPECT_EQ(List(fs.fs, StandinPath("missing")).error, "Folder not found.");
}

TEST_F(SftpStandinFs, StoreRootsAndUnknownStoresAreNeverOpened) {
  Standin();
  FsHolder fs;
  char err[512];
  // The first two name a store but nothing inside it, the third a store that is not set up.
  // Creating, deleting and opening must refuse all three alike.
  for (const char* path : {"sftp://box", "sftp://box/", "sftp://nobody/x"}) {
    EXPECT_FALSE(fs->CreateDir(S(path), err, sizeof err));
    EXPECT_STREQ(err, "SFTP connection not found.") << path;
    EXPECT_FALSE(fs->Delete(S(path), false, err, sizeof err));
    EXPECT_STREQ(err, "SFTP connection not found.") << path;
    EXPECT_EQ(fs->OpenRead(S(path), err, sizeof err), nullptr);
    EXPECT_STREQ(err, "SFTP connection not found.") << path;
  }
  EXPECT_EQ(List(fs.fs, "sftp://nobody/x").error, "SFTP connection not found.");
  // The refusal comes from the path and the store table alone: no ssh process may be started for
  // any of these calls.
  EXPECT_EQ(SshStarts(), 0);
}

TEST_F(SftpStandinFs, DownloadsLowerTheRequestSizeToWhatTheServerDelivers) {
  std::string log = dir + "/log";
  Standin("read-cap=32768 log=" + log);
  // 1000003 is no multiple of 32768: it is 30 full pieces and 16963 bytes, so the last reply is
  // short as well. A client that took a short reply for the end, or left a gap after one, would
  // return other bytes.
  std::string data = RandomBytes(1000003, 7);
  WriteAll(served + "/f", data);
  FsHolder fs;
  std::string error;
  EXPECT_EQ(ReadWhole(fs.fs, StandinPath("f"), 1 << 20, &error), data);
  EXPECT_EQ(error, "");
  std::string reads = ReadAll(log);
  size_t firstSmall = reads.find("READ 32768");
  ASSERT_NE(firstSmall, std::string::npos);
  EXPECT_EQ(reads.find("READ 131072", firstSmall), std::string::npos);
  // The text before the first READ must begin with OPEN, so the log starts with the file being
  // opened.
  EXPECT_EQ(reads.substr(0, reads.find("READ")).find("OPEN"), 0u);
}

TEST_F(SftpStandinFs, ReadsInPiecesSmallerThanAReplyAndEmptyFiles) {
  Standin();
  std::string data = RandomBytes(300001, 9);
  WriteAll(served + "/f", data);
  WriteAll(served + "/empty", "");
  FsHolder fs;
  std::string error;
  // With pieces of one byte, what is left of a server reply has to be kept from one call to the
  // next. 4097 is an odd size that does not divide the file evenly, so pieces run across the
  // borders of replies.
  EXPECT_EQ(ReadWhole(fs.fs, StandinPath("f"), 1, &error), data);
  EXPECT_EQ(ReadWhole(fs.fs, StandinPath("f"), 4097, &error), data);
  char err[512];
  FSReader* r = fs->OpenRead(S(StandinPath("empty")), err, sizeof err);
  ASSERT_NE(r, nullptr);
  char b[8];
  EXPECT_EQ(r->Read(b, 8, err, sizeof err), 0);
  // The end must stay the end: a second read after it returns 0 again, not an error.
  EXPECT_EQ(r->Read(b, 8, err, sizeof err), 0);
  delete r;
  EXPECT_EQ(error, "");
}

// A server that does not say end-of-file at a file's end (this one sends zeros up to 8 MiB; a
// hostile one would never stop): the copy of a file listed as 10 bytes stops past the listed size
// and its allowance, with a reason, and leaves nothing at the target.
TEST_F(SftpStandinFs, ACopyFromAServerThatNeverEndsStopsPastTheListedSize) {
  Standin("past-end=8388608");
  WriteAll(served + "/ten", "0123456789");
  u64 size = 0;
  ASSERT_TRUE(RemoteStat(S(StandinPath("ten")), nullptr, &size, nullptr, nullptr));
  ASSERT_EQ(size, 10u);
  std::string dst = dir + "/copy";
  char err[512] = "";
  EXPECT_FALSE(
      FsxCopyFile(S(StandinPath("ten")), S(dst), size, 0, nullptr, nullptr, err, sizeof err, FsxCopyExactSize));
  EXPECT_STREQ(err, "The file on the server is larger than it was listed; refresh the folder and copy it again.");
  EXPECT_FALSE(std::filesystem::exists(dst));
}

TEST_F(SftpStandinFs, UploadsWithoutPosixRenameSwapTheTargetAndLeaveNothingBehind) {
  Standin();
  FsHolder fs;
  // existing and after tell an empty file from a missing one: an empty existing means that no
  // target is made first, while "" in after is an empty file and "-" is none. So "zero" must
  // create a file and "fresh-short" must not.
  struct Case {
    const char* name;
    std::string existing;  // empty: no target yet
    std::string data;
    u64 announced;
    u64 cancelAfter;
    const char* result;
    std::string after;  // the target's content afterwards ("-" when there is none)
  };
  // Far larger than the 100000 bytes after which the "cancel" case stops, so that upload is broken
  // off with data already sent.
  std::string big = RandomBytes(700000, 3);
  const Case cases[] = {
      {"zero", "", "", 0, 0, "ok", ""},
      {"new", "", big, big.size(), 0, "ok", big},
      {"over", "old content", "new", 3, 0, "ok", "new"},
      {"short", "keep me", "abc", 10, 0, "The source ended before it gave what it promised.", "keep me"},
      {"longer", "keep me", "abcdef", 3, 0, "The source changed while it was copied.", "keep me"},
      {"cancel", "keep me", big, big.size(), 100000, "", "keep me"},
      {"fresh-short", "", "ab", 5, 0, "The source ended before it gave what it promised.", "-"},
  };
  for (const Case& c : cases) {
    std::string target = served + "/" + c.name;
    if (!c.existing.empty()) WriteAll(target, c.existing);
    // In "short" the source gives 3 of 10 promised bytes, in "longer" 6 where 3 were promised.
    // Both must fail before the target is touched, so "keep me" survives.
    EXPECT_EQ(Upload(fs.fs, StandinPath(c.name), c.data, c.announced, c.cancelAfter), c.result) << c.name;
    bool exists = std::filesystem::exists(target);
    EXPECT_EQ(exists ? ReadAll(target) : "-", c.after) << c.name;
  }
  // Checked once after all the cases, since none of them, failed or not, may leave a temporary or
  // a saved old file.
  EXPECT_EQ(Leftovers(served), std::vector<std::string>{});
}

TEST_F(SftpStandinFs, AnUploadNeverTruncatesAFileOfTheTemporarysFixedName) {
  Standin();
  FsHolder fs;
  // These two names belong to the user here, so the writer has to choose others for its temporary
  // and its saved old file. Leftovers cannot be used in this test because it would match them.
  WriteAll(served + "/f.mvx-part", "a user's file");
  WriteAll(served + "/f.mvx-old", "another one");
  WriteAll(served + "/f", "old");
  EXPECT_EQ(Upload(fs.fs, StandinPath("f"), "new", 3), "ok");
  EXPECT_EQ(ReadAll(served + "/f"), "new");
  EXPECT_EQ(ReadAll(served + "/f.mvx-part"), "a user's file");
  EXPECT_EQ(ReadAll(served + "/f.mvx-old"), "another one");
}

TEST_F(SftpStandinFs, AFailedSwapRestoresTheTargetOrSaysWhereTheOldFileIs) {
  FsHolder fs;
  struct Case {
    const char* knobs;
    bool restored;
  };
  // The knob refuses a rename whose source name contains one of the texts. Moving "/f" aside
  // matches neither, so it goes through, and moving the temporary into place is refused. In the
  // second case moving the old file back is refused as well, so the target cannot be restored.
  for (const Case& c : {Case{"fail-rename=.mvx-part", true}, Case{"fail-rename=.mvx-part,.mvx-old", false}}) {
    Standin(c.knobs);
    // The cases leave different files behind, so each starts with an empty folder that holds just
    // the old target.
    std::filesystem::remove_all(served);
    std::filesystem::create_directories(served);
    WriteAll(served + "/f", "old");
    std::string result = Upload(fs.fs, StandinPath("f"), "new", 3);
    std::vector<std::string> left = Leftovers(served);
    if (c.restored) {
      EXPECT_EQ(result, "Rename refused by the test");
      EXPECT_EQ(ReadAll(served + "/f"), "old");
      EXPECT_EQ(left, std::vector<std::string>{});
    } else {
      // One leftover is allowed, the saved old file: the temporary with the new data must be gone
      // even here. The message has to name that file, as it is the user's only copy of the old
      // content.
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(left[0].rfind("f.mvx-old-", 0), 0u) << left[0];
      EXPECT_EQ(result, "The old file is saved as /" + left[0]);
      EXPECT_EQ(ReadAll(served + "/" + left[0]), "old");
      EXPECT_FALSE(std::filesystem::exists(served + "/f"));
    }
  }
}

// --- The listing cache ---

std::atomic<u64> gNow{1000000};
u64 TestNow() { return gNow.load(); }

TEST_F(SftpStandinFs, DisplayListingsComeFromTheCacheForFiveMinutesAndChangesForgetThem) {
  Standin();
  SftpSetListCacheClock(TestNow);
  FsHolder fs;
  std::filesystem::create_directories(served + "/d");
  WriteAll(served + "/d/a", "1");
  EXPECT_EQ(List(fs.fs, StandinPath("d"), FSListForDisplay).names, std::vector<std::string>{"a"});
  WriteAll(served + "/d/b", "2");  // changed behind the file manager's back
  // The listing was kept at 1000000 and it is now 1300000. An age of exactly 300000 is still
  // fresh, so the old names come back and no new session starts.
  gNow += 300000;
  EXPECT_EQ(List(fs.fs, StandinPath("d"), FSListForDisplay).names, std::vector<std::string>{"a"});
  EXPECT_EQ(SshStarts(), 1);
  // A listing for an operation must not trust the cache: it goes to the server and sees "b". Its
  // result then replaces the kept one, which gives the display listing a new five minutes from
  // 1300000.
  EXPECT_EQ(List(fs.fs, StandinPath("d"), FSListForOperation).names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SshStarts(), 2);
  gNow += 300000;  // the operation listing kept its result at its own time
  EXPECT_EQ(List(fs.fs, StandinPath("d"), FSListForDisplay).names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SshStarts(), 2);
  // Now 1600001, so the age is 300001, one past the limit, and the display listing has to connect
  // again.
  gNow += 1;  // 300.001 s
  List(fs.fs, StandinPath("d"), FSListForDisplay);
  EXPECT_EQ(SshStarts(), 3);
  // An upload elsewhere in the store forgets every listing of it.
  List(fs.fs, StandinPath(""), FSListForDisplay);
  // The scan must be over before sessions are counted, or its own ssh start could fall between two
  // counts.
  ASSERT_TRUE(SizeScansSettle());  // the root's folder-size scan starts ssh on a thread of its own
  // (Counted from after the upload: how many sessions a write takes is the writer's business.)
  EXPECT_EQ(Upload(fs.fs, StandinPath("d/c"), "x", 1), "ok");
  int starts = SshStarts();
  EXPECT_EQ(List(fs.fs, StandinPath(""), FSListForDisplay).error, "");
  EXPECT_EQ(SshStarts(), starts + 1);
  // Forgetting a folder tree keeps the store's other listings.
  List(fs.fs, StandinPath("d"), FSListForDisplay);
  starts = SshStarts();
  SftpListCacheForget(S(StandinPath("d")));
  List(fs.fs, StandinPath(""), FSListForDisplay);
  // Forgetting "d" may not drop the listing of its parent, so the root is still served without a
  // session, while "d" itself needs one.
  EXPECT_EQ(SshStarts(), starts);
  List(fs.fs, StandinPath("d"), FSListForDisplay);
  EXPECT_EQ(SshStarts(), starts + 1);
  // The clock is set by a free function and not on fs, so it would otherwise stay in place after
  // this test.
  SftpSetListCacheClock(nullptr);
}

TEST_F(SftpStandinFs, AListingThatRanWhileTheStoreChangedIsShownButNotKept) {
  std::string go = dir + "/go";
  Standin("hold-opendir=" + go);
  std::filesystem::create_directories(served + "/d");
  WriteAll(served + "/d/a", "1");
  WriteAll(served + "/gone", "2");
  FsHolder lister, deleter;
  Listed during;
  // during is written on this thread and must not be read before the join below.
  std::thread t([&] { during = List(lister.fs, StandinPath("d"), FSListForDisplay); });
  // The listing has connected and waits inside its OPENDIR; the delete runs meanwhile.
  for (i64 until = SshNowMs() + 60000; !std::filesystem::exists(go + ".waiting") && SshNowMs() < until;) usleep(10000);
  ASSERT_TRUE(std::filesystem::exists(go + ".waiting"));
  char err[512];
  // The deleted file is not in "d", yet the delete counts as a change of the whole store, so the
  // listing of "d" under way may be shown but not kept.
  EXPECT_TRUE(deleter->Delete(S(StandinPath("gone")), false, err, sizeof err)) << err;
  WriteAll(go, "");
  t.join();
  EXPECT_EQ(during.error, "");
  EXPECT_EQ(during.names, std::vector<std::string>{"a"});
  int starts = SshStarts();
  List(lister.fs, StandinPath("d"), FSListForDisplay);
  EXPECT_EQ(SshStarts(), starts + 1) << "the listing from before the change was kept";
  List(lister.fs, StandinPath("d"), FSListForDisplay);
  EXPECT_EQ(SshStarts(), starts + 1);
}

TEST_F(SftpStandinFs, DriveKeysNameUserHostAndPort) {
  AddStore("same", "h", 22, "me", "pw");
  AddStore("zero", "h", 0, "me", "pw");
  AddStore("v6", "fe80::1", 2200, "root", "pw");
  AddStore("nohost", "", 22, "me", "pw");
  FsHolder fs;
  struct Case {
    const char* path;
    const char* key;
  };
  // The key comes from user, host and port, not from the store's name, so "box" and "same" share
  // one. Port 0 counts as 22. An IPv6 address gets no brackets, and a store without a host or an
  // unknown one gives an empty key.
  const Case cases[] = {{"sftp://box/a", "sftp:me@h:22"},  {"sftp://same/b/c", "sftp:me@h:22"},
                        {"sftp://zero/x", "sftp:me@h:22"}, {"sftp://v6/x", "sftp:root@fe80::1:2200"},
                        {"sftp://nohost/x", ""},           {"sftp://unknown/x", ""}};
  for (const Case& c : cases) {
    base::Str key = fs->DriveKey(S(c.path));
    EXPECT_EQ(Std(key), c.key) << c.path;
    // The key is handed to the caller, who has to free it.
    base::StrFree(key);
  }
}

TEST_F(SftpStandinFs, AFolderSizeWalkSkipsAnUnreadableFolderAndSumsTheRest) {
  Standin("deny=/top/locked");
  for (const char* d : {"top/a/deep", "top/locked", "top/b"}) std::filesystem::create_directories(served + "/" + d);
  WriteAll(served + "/top/a/x", "12345");
  WriteAll(served + "/top/a/deep/y", "123");
  WriteAll(served + "/top/locked/z", "1234567");
  WriteAll(served + "/top/b/w", "1");
  DirSizeAcc* acc = DirSizeAccNew();
  // The scan returns 0 although the server refuses "/top/locked": one unreadable folder is skipped
  // and does not fail the walk. The names at the end are folders in "top", each closed by a line
  // break.
  EXPECT_EQ(SftpDirSizeScan(S(StandinPath("top")), acc, "a\nlocked\nb\n"), 0);
  DirSizeAccFinish(acc);
  // A folder without a total gives the largest u64, so a missing entry cannot pass for a size of
  // 0.
  auto total = [&](const char* p) {
    const FolderTotal* t = DirSizeFolderFind(acc, p);
    return t ? t->size : (u64)-1;
  };
  // "a" includes what lies below it: 5 bytes in "x" and 3 in "deep/y" make 8.
  EXPECT_EQ(total("a"), 8u);
  EXPECT_EQ(total("b"), 1u);
  EXPECT_EQ(SshStarts(), 1);  // one session for the whole walk
  DirSizeAccFree(acc);
}

// --- openssh's sftp-server ---

class SftpServerFs : public SftpEnv {
 protected:
  void SetUp() override {
    SftpEnv::SetUp();
    AddStore("box", "h", 22, "me", "pw");
  }
};

TEST_F(SftpServerFs, ListReadWriteRenameMoveAndDelete) {
  SftpServer();
  FsHolder fs;
  char err[512] = "";
  std::string data = RandomBytes(2500000, 11);
  ASSERT_EQ(Upload(fs.fs, StorePath("up"), data, data.size()), "ok");
  EXPECT_EQ(ReadAll(served + "/up"), data);
  std::string error;
  EXPECT_EQ(ReadWhole(fs.fs, StorePath("up"), 65536, &error), data);
  EXPECT_TRUE(fs->CreateDir(S(StorePath("dir")), err, sizeof err)) << err;
  // The folder exists now, so a second attempt must fail and give some reason; the wording is left
  // open.
  EXPECT_FALSE(fs->CreateDir(S(StorePath("dir")), err, sizeof err));
  EXPECT_STRNE(err, "");
  EXPECT_TRUE(fs->Rename(S(StorePath("up")), "renamed", err, sizeof err)) << err;
  EXPECT_EQ(fs->MoveNative(S(StorePath("renamed")), S(StorePath("dir/moved")), false, err, sizeof err), 0) << err;
  Listed l = List(fs.fs, StorePath("dir"));
  EXPECT_EQ(l.names, std::vector<std::string>{"moved"});
  EXPECT_EQ(l.sizes, std::vector<uint64_t>{data.size()});
  // A folder delete is not recursive: it fails while "moved" is inside, and works once that file
  // is deleted. One more try then finds nothing.
  EXPECT_FALSE(fs->Delete(S(StorePath("dir")), true, err, sizeof err));  // not empty
  EXPECT_TRUE(fs->Delete(S(StorePath("dir/moved")), false, err, sizeof err)) << err;
  EXPECT_TRUE(fs->Delete(S(StorePath("dir")), true, err, sizeof err)) << err;
  EXPECT_FALSE(fs->Delete(S(StorePath("dir")), true, err, sizeof err));
  EXPECT_STREQ(err, "File not found.");
  EXPECT_EQ(List(fs.fs, StorePath("")).names, std::vector<std::string>{});
}

TEST_F(SftpServerFs, ReplacingATargetWithAndWithoutPosixRename) {
  FsHolder fs;
  // Both ways of replacing a target must end alike: success, the new content, no extra file. The
  // target is written again each round because the round before left "new" in it.
  for (const char* flags : {"", "-P posix-rename@openssh.com"}) {
    SftpServer(flags);
    WriteAll(served + "/t", "old content");
    EXPECT_EQ(Upload(fs.fs, StorePath("t"), "new", 3), "ok") << flags;
    EXPECT_EQ(ReadAll(served + "/t"), "new") << flags;
    EXPECT_EQ(Leftovers(served), std::vector<std::string>{}) << flags;
  }
}

TEST_F(SftpServerFs, ARefusingServerKeepsTheTargetAndLeavesNoTemporary) {
  FsHolder fs;
  struct Case {
    std::string flags;
    int limitBlocks;
    const char* error;
  };
  // The read-only server refuses before a temporary can exist. The size limit strikes later, when
  // 200000 bytes go into a file that may hold 4096, so there the writer has to delete the
  // temporary it has begun.
  const Case cases[] = {{"-R", 0, "Permission denied"}, {"", 8, "Failure"}};  // 8 blocks: 4 KiB
  for (const Case& c : cases) {
    SftpServer(c.flags, c.limitBlocks);
    WriteAll(served + "/t", "old content");
    std::string data = RandomBytes(200000, 5);
    EXPECT_EQ(Upload(fs.fs, StorePath("t"), data, data.size()), c.error) << c.flags;
    EXPECT_EQ(ReadAll(served + "/t"), "old content");
    EXPECT_EQ(Leftovers(served), std::vector<std::string>{}) << c.flags;
  }
}

}  // namespace
