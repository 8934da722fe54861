// The download cache's jobs (pruning at the first fetch of a run, one download per file version,
// archive members staged for an owner) and the store building blocks: the ranged reader against a
// server of the test's own on 127.0.0.1, the upload body source and ISO 8601 times.
#include "fs/remote/remote_fetch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "fs/archive_test_util.h"
#include "http_test_server.h"
#include "vorn/base/fmt.h"

namespace {

// --- Download cache (declared first: the pruning pass runs at the process's first fetch) ---

void AgeBy(const std::string& path, int days) {
  struct timeval tv[2];
  gettimeofday(&tv[0], nullptr);
  // Works in whole days of 86400 seconds, and only the seconds field changes.
  tv[0].tv_sec -= (time_t)days * 86400;
  tv[1] = tv[0];
  // lutimes sets the times of a link itself. With utimes the link in the cache would stay new and
  // the folder it points at would be aged instead.
  lutimes(path.c_str(), tv);
}

// Only the addresses of these two matter: they are the identities under which jobs are started and
// taken. Their values are not used.
int gOwner = 0;
int gOtherOwner = 0;

// Takes the owner's next finished job, waiting up to 20 s for it.
bool TakeWhenDone(void* owner, std::string* local, std::string* error) {
  // 4000 tries with 5 ms between them make the 20 seconds.
  for (int i = 0; i < 4000; i++) {
    base::Str path, localPath, err;
    bool hex = false;
    // Without an accept callback only this owner's jobs can be taken. A failed job is taken as
    // well, with its message in err, so a true result does not mean that the download worked.
    if (RemoteViewTake(owner, nullptr, &path, &localPath, &err, &hex, nullptr)) {
      *local = Std(localPath);
      *error = Std(err);
      return true;
    }
    usleep(5000);
  }
  return false;
}

// Has to be the first case of the process that fetches, because the pruning pass runs once. The
// folders are therefore all laid out and aged before the first RemoteViewStart.
TEST(RemoteViewCache, FirstFetchPrunesOldFoldersAndViewingTwiceDownloadsOnce) {
  ArchiveTestEnv env;
  std::string cache = env.data + "/MorvaneFileManager/cache";
  ASSERT_TRUE(Sh("mkdir -p " + Quote(cache + "/old/sub") + " " + Quote(cache + "/older") + " " +
                 Quote(cache + "/fresh") + " " + Quote(env / "outside")));
  ASSERT_TRUE(WriteText(cache + "/old/a", "a"));
  ASSERT_TRUE(WriteText(cache + "/older/b", "b"));
  ASSERT_TRUE(WriteText(cache + "/fresh/c", "c"));
  ASSERT_TRUE(WriteText(env / "outside/keep", "k"));
  // A link to a folder outside the cache, so that a pruning pass which followed links would delete
  // the file keep.
  ASSERT_EQ(symlink((env / "outside").c_str(), (cache + "/link").c_str()), 0);
  // Ageing comes after the files are written, since creating a file in a folder renews the
  // folder's time. The files themselves stay new: it is the folder's age that decides.
  AgeBy(cache + "/old", 31);
  AgeBy(cache + "/older", 31);
  AgeBy(cache + "/link", 40);
  // 29 days against 31 puts the two kinds of folder on either side of the age limit.
  AgeBy(cache + "/fresh", 29);

  // The member is 12 bytes long, the size that the starts below pass along.
  ASSERT_TRUE(Sh("mkdir -p " + Quote(env / "src/dir") + " && printf 'member bytes' > " + Quote(env / "src/dir/m.txt") +
                 " && tar -cf " + Quote(env / "a.tar") + " -C " + Quote(env / "src") + " dir"));
  std::string member = ArchiveRoot(env / "a.tar") + "/dir/m.txt";
  ASSERT_TRUE(RemoteViewStart(S(member), 12, 777, &gOwner, true));
  // A repeated request for a queued version succeeds without adding a job, so the count of pending
  // jobs stays at 1.
  ASSERT_TRUE(RemoteViewStart(S(member), 12, 777, &gOwner, true));  // already queued
  EXPECT_EQ(RemoteViewPending(&gOwner), 1);
  EXPECT_EQ(RemoteViewPending(nullptr), 1);
  std::string local, error;
  ASSERT_TRUE(TakeWhenDone(&gOwner, &local, &error));
  EXPECT_EQ(error, "");
  // The cache path is built from the member's path, size and time, and the string returned is the
  // caller's to free.
  base::Str expected = RemoteCachePathDup(S(member), 12, 777);
  EXPECT_EQ(local, Std(expected));
  base::StrFree(expected);
  EXPECT_EQ(ReadText(local), "member bytes");
  EXPECT_EQ(RemoteViewPending(&gOwner), 0);

  // Pruned: the old folders' files, and each folder unless it still holds a subfolder; never
  // what a link points at.
  EXPECT_FALSE(std::filesystem::exists(cache + "/older"));
  EXPECT_FALSE(std::filesystem::exists(cache + "/old/a"));
  EXPECT_TRUE(std::filesystem::exists(cache + "/old/sub"));
  EXPECT_TRUE(std::filesystem::exists(cache + "/fresh/c"));
  EXPECT_EQ(ReadText(env / "outside/keep"), "k");

  // A cache file that is already there is opened as it is, without downloading again.
  ASSERT_TRUE(WriteText(local, "kept"));
  // The planted file has 4 bytes although 12 are asked for: a file at the expected path is enough,
  // and its length is not compared.
  ASSERT_TRUE(RemoteViewStart(S(member), 12, 777, &gOwner, false));
  ASSERT_TRUE(TakeWhenDone(&gOwner, &local, &error));
  EXPECT_EQ(ReadText(local), "kept");
  // A new size or time is a new version: a new folder, downloaded again.
  ASSERT_TRUE(RemoteViewStart(S(member), 12, 778, &gOwner, false));
  // The time went from 777 to 778, so the planted copy no longer matches and the real bytes are
  // fetched.
  ASSERT_TRUE(TakeWhenDone(&gOwner, &local, &error));
  EXPECT_EQ(ReadText(local), "member bytes");

  EXPECT_FALSE(RemoteViewStart(S(env / "src/dir/m.txt"), 12, 777, &gOwner, false));  // a local path
}

// The same member path, size and time in another version of the archive is another copy: an
// archive replaced by another file with the same size and time shows its own member, not the
// copy of the old one. Copies are the user's alone.
TEST(RemoteViewCache, AnotherVersionOfTheArchiveIsAnotherCopy) {
  ArchiveTestEnv env;
  std::string tar = env / "a.tar";
  // Both times are pinned, the members' to 1000000 and the archive's own to 2000000. Two archives
  // whose contents have the same length then agree in size and time.
  auto version = [&](const std::string& bytes, const std::string& out) {
    return Sh("mkdir -p " + Quote(env / "src/dir") + " && printf " + Quote(bytes) + " > " +
              Quote(env / "src/dir/m.txt") + " && tar --mtime=@1000000 -cf " + Quote(out) + " -C " +
              Quote(env / "src") + " dir && touch -d @2000000 " + Quote(out));
  };
  ASSERT_TRUE(version("version one!", tar));
  std::string member = ArchiveRoot(tar) + "/dir/m.txt";
  std::string local, error;
  ASSERT_TRUE(RemoteViewStart(S(member), 12, 1000000, &gOwner, false));
  ASSERT_TRUE(TakeWhenDone(&gOwner, &local, &error));
  ASSERT_EQ(error, "");
  EXPECT_EQ(ReadText(local), "version one!");
  struct stat st;
  ASSERT_EQ(stat(local.c_str(), &st), 0);
  // The copy may be read by its owner alone, and its folder, checked next, may be entered by its
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(local.substr(0, local.rfind('/')).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ASSERT_TRUE(version("version two!", env / "b.tar"));
  struct stat a, b;
  ASSERT_EQ(stat(tar.c_str(), &a), 0);
  ASSERT_EQ(stat((env / "b.tar").c_str(), &b), 0);
  // A precondition of the case: if the sizes differed, a cache that looked at nothing but size and
  // time would pass as well.
  ASSERT_EQ(a.st_size, b.st_size) << "the two versions agree in size and time";
  // The new archive takes over the old path in one step, so the member's path stays exactly the
  // same.
  ASSERT_EQ(rename((env / "b.tar").c_str(), tar.c_str()), 0);
  // Drops what is remembered of the opened archive, so the next fetch reads the file that now
  // stands at the path.
  ArchiveForgetCached();
  ASSERT_TRUE(RemoteViewStart(S(member), 12, 1000000, &gOwner, false));
  std::string second;
  ASSERT_TRUE(TakeWhenDone(&gOwner, &second, &error));
  EXPECT_EQ(error, "");
  EXPECT_NE(second, local);
  EXPECT_EQ(ReadText(second), "version two!");
  EXPECT_EQ(ReadText(local), "version one!") << "the old version's copy is left to the pruning";
}

// Collects what the stage callback delivers; calls starts at 0 and rises with each delivery.
struct Staged {
  std::string local;
  std::string error;
  int calls = 0;
};

// The strings are copied into the context, so they can be checked after the callback has returned.
void OnStaged(void* ctx, base::Str local, base::Str error) {
  auto* s = (Staged*)ctx;
  s->calls++;
  s->local = Std(local);
  s->error = Std(error);
}

// Answers for a taker that adopts the jobs of other owners.
bool AcceptAll(void*) { return true; }

// Refuses the jobs of other owners, so a job that still arrives was the taker's own.
bool AcceptNone(void*) { return false; }

// A window's taker names itself and adopts the jobs of closed windows through accept: its own
// finished job is its to take whatever accept answers about other owners.
TEST(RemoteViewCache, AWindowTakesItsOwnJobsBesideThoseItAccepts) {
  ArchiveTestEnv env;
  ASSERT_TRUE(Sh("mkdir -p " + Quote(env / "src") + " && printf 'own' > " + Quote(env / "src/o.txt") + " && tar -cf " +
                 Quote(env / "o.tar") + " -C " + Quote(env / "src") + " o.txt"));
  std::string member = ArchiveRoot(env / "o.tar") + "/o.txt";
  ASSERT_TRUE(RemoteViewStart(S(member), 3, 1, &gOwner, false));
  base::Str local;
  bool taken = false;
  for (int i = 0; i < 4000 && !taken; i++) {
    // Outputs the caller has no use for may be null; here only the local path is asked for.
    taken = RemoteViewTake(&gOwner, AcceptNone, nullptr, &local, nullptr, nullptr, nullptr);
    if (!taken) usleep(5000);
  }
  ASSERT_TRUE(taken) << "the window's own job";
  EXPECT_EQ(ReadText(Std(local)), "own");

  // Time 2 instead of 1 makes this another version, so it is a download of its own and not the
  // copy made above. It belongs to the other owner and reaches gOwner only through AcceptAll.
  ASSERT_TRUE(RemoteViewStart(S(member), 3, 2, &gOtherOwner, false));
  taken = false;
  for (int i = 0; i < 4000 && !taken; i++) {
    taken = RemoteViewTake(&gOwner, AcceptAll, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!taken) usleep(5000);
  }
  EXPECT_TRUE(taken) << "a closed window's job is adopted";
  EXPECT_EQ(RemoteViewPending(nullptr), 0);
}

TEST(RemoteViewCache, StagesArchiveMembersIntoOpenFolders) {
  ArchiveTestEnv env;
  ASSERT_TRUE(Sh("mkdir -p " + Quote(env / "src") + " && printf 'staged' > " + Quote(env / "src/s b.txt") +
                 " && tar -cf " + Quote(env / "b.tar") + " -C " + Quote(env / "src") + " 's b.txt'"));
  Staged staged;
  // The action pairs the function with its context. It travels with the job and is handed back by
  // the take.
  RemoteStageAction action{OnStaged, &staged};
  std::string member = ArchiveRoot(env / "b.tar") + "/s b.txt";
  EXPECT_FALSE(RemoteStageArchiveFile(S(ArchiveRoot(env / "b.tar")), &gOtherOwner, action));  // a root
  // A job needs an owner to be taken by, and an action needs a function to call, so a null owner
  // and an empty action are both refused at the start.
  EXPECT_FALSE(RemoteStageArchiveFile(S(member), nullptr, action));
  EXPECT_FALSE(RemoteStageArchiveFile(S(member), &gOtherOwner, RemoteStageAction{}));
  ASSERT_TRUE(RemoteStageArchiveFile(S(member), &gOtherOwner, action));
  ASSERT_TRUE(RemoteStageArchiveFile(S(member), &gOtherOwner, action));  // actions are never merged
  // Unlike two views of one version, which share a job, two stage requests for the same member
  // stay two jobs.
  EXPECT_EQ(RemoteViewPending(&gOtherOwner), 2);
  EXPECT_EQ(RemoteViewPending(&gOwner), 0);
  std::string locals[2];
  for (std::string& l : locals) {
    RemoteStageAction got{};
    base::Str local, error;
    bool taken = false;
    for (int i = 0; i < 4000 && !taken; i++) {
      // The taker of a closed window clears its jobs through the accept callback.
      taken = RemoteViewTake(nullptr, AcceptAll, nullptr, &local, &error, nullptr, &got);
      if (!taken) usleep(5000);
    }
    ASSERT_TRUE(taken);
    // The take only hands the action over. The taker calls it, here on the test's own thread.
    ASSERT_EQ(got.fn, &OnStaged);
    got.fn(got.context, local, error);
    l = staged.local;
    EXPECT_EQ(staged.error, "");
    EXPECT_EQ(ReadText(l), "staged");
    // Five characters of "open-" and 32 more make 37. The member keeps its own file name inside,
    // space included.
    std::string folder = std::filesystem::path(l).parent_path().filename().string();
    EXPECT_EQ(folder.size(), 37u);
    EXPECT_EQ(folder.rfind("open-", 0), 0u);
    EXPECT_EQ(std::filesystem::path(l).filename().string(), "s b.txt");
  }
  // Each staged copy has a folder of its own, so two copies of one name do not overwrite each
  // other.
  EXPECT_NE(locals[0], locals[1]);
  EXPECT_EQ(RemoteViewPending(nullptr), 0);

  Staged missing;
  // A missing member is not noticed at the start: the job is accepted, and the failure comes with
  // the take as a message and an empty path.
  ASSERT_TRUE(RemoteStageArchiveFile(S(ArchiveRoot(env / "b.tar") + "/nothing"), &gOtherOwner,
                                     RemoteStageAction{OnStaged, &missing}));
  std::string local, error;
  ASSERT_TRUE(TakeWhenDone(&gOtherOwner, &local, &error));
  EXPECT_NE(error, "");
  EXPECT_EQ(local, "");
}

// --- Ranged reader ---

struct RangeTarget {
  // The full address that each range is requested from.
  std::string url;
  // Counts the attempts, retries included.
  int calls = 0;
  // The range texts in the order in which they were asked for, as they went into the header.
  std::vector<std::string> ranges;
};

// The reader's fetch callback: sends one GET with the given range and notes it. False means that
// no answer came; an HTTP error status still counts as an answer and is left to the reader.
bool FetchRange(void* ctx, base::Str range, vorn::HttpRsp* rsp) {
  auto* t = (RangeTarget*)ctx;
  t->calls++;
  t->ranges.push_back(Std(range));
  vorn::HttpHeader h[] = {{"Range", range}};
  vorn::HttpReq req;
  req.url = S(t->url);
  req.headers = h;
  req.headerCount = 1;
  return vorn::HttpSend(req, rsp);
}

// Plays a server that cannot be reached: the attempt is counted and no response is filled in.
bool NeverAnswers(void* ctx, base::Str, vorn::HttpRsp*) {
  ((RangeTarget*)ctx)->calls++;
  return false;
}

// Shows how often a reader gave its context back through the free callback.
int gFreed = 0;
void CountFree(void*) { gFreed++; }

// The ranged reader's waits before its retries, taken note of instead of slept.
std::vector<int> gRetryWaits;
// Takes the place of the reader's wait function, so the cases check the length of the waits
// without spending them.
void NoteRetryWait(int ms) { gRetryWaits.push_back(ms); }

// Everything the reader yields, or "<failed: message>".
std::string ReadAll(RangedReader* r) {
  // A failure returns its message alone; bytes that came before it are dropped.
  std::string out;
  // 4 MiB is not a multiple of this size, so reads do not line up with the ends of the ranges.
  char buf[300000];
  char err[256] = {};
  for (;;) {
    int n = r->Read(buf, (int)sizeof buf, err, (int)sizeof err);
    if (n < 0) return std::string("<failed: ") + err + ">";
    if (n == 0) return out;
    out.append(buf, (size_t)n);
  }
}

constexpr u64 kMiB = 1 << 20;

TEST(RangedReader, ReadsObjectsRangeByRange) {
  // Lets /busy refuse its first request only; the second one gets the range.
  int seen503 = 0;
  TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& c) {
    std::string t = r.target;
    // 10 MiB + 123 bytes are served as 4 MiB, 4 MiB and 2 MiB + 123, hence three requests.
    if (t == "/obj") TestHttpServeRange(r, c, 10 * kMiB + 123);
    else if (t == "/exact") TestHttpServeRange(r, c, 8 * kMiB);
    else if (t == "/whole") c.Respond(200, TestHttpBytes(0, 5 * kMiB));
    else if (t == "/empty") c.Respond(416, "", "Content-Range: bytes */0\r\n");
    else if (t == "/emptybody") c.Respond(206, "", "Content-Range: bytes 0-0/0\r\n");
    else if (t == "/busy" && seen503++ == 0) c.Respond(503, "busy");
    else if (t == "/busy") TestHttpServeRange(r, c, 1000);
    else if (t == "/nototal") {
      std::string range = r.Header("Range");
      // Skips the six characters of "bytes=", and stoull stops at the dash: bytes=4194304-8388607
      // gives 4194304.
      u64 a = std::stoull(range.substr(6));
      u64 size = 8 * kMiB;
      // With an unknown total the reader asks once more at 8388608, just past the last byte, and
      // takes the 416 as the end.
      if (a >= size) return (void)c.Respond(416, "");
      u64 n = std::min<u64>(4 * kMiB, size - a);
      c.Respond(206, TestHttpBytes(a, n),
                "Content-Range: bytes " + std::to_string(a) + "-" + std::to_string(a + n - 1) + "/*\r\n");
    }
  });
  struct Case {
    const char* path;
    u64 size;
    int requests;
  } cases[] = {
      {"/obj", 10 * kMiB + 123, 3},
      {"/exact", 8 * kMiB, 2},    // the total says where it ends
      {"/nototal", 8 * kMiB, 3},  // without one a third request meets the end
      {"/whole", 5 * kMiB, 1},    // a 200 to the first range is the whole object
      {"/empty", 0, 1},
      {"/emptybody", 0, 1},
      {"/busy", 1000, 2},  // 503, then after 500 ms the range
  };
  for (const Case& c : cases) {
    RangeTarget target{server.Url(c.path)};
    gFreed = 0;
    // The reader keeps the context and calls CountFree on it when it is deleted, exactly once as
    // checked below.
    RangedReader* r = NewRangedReader(FetchRange, &target, CountFree);
    std::string got = ReadAll(r);
    EXPECT_EQ(got.size(), c.size) << c.path << " " << got.substr(0, 60);
    // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of data.
    EXPECT_TRUE(got == TestHttpBytes(0, c.size)) << c.path;
    EXPECT_EQ(target.calls, c.requests) << c.path;
    EXPECT_TRUE(r->end.load());
    char err[64];
    // A read after the end returns 0 again; the calls were counted before this one.
    EXPECT_EQ(r->Read(err, 1, err, 64), 0);  // stays at its end
    delete r;
    EXPECT_EQ(gFreed, 1);
  }
  RangeTarget obj{server.Url("/obj")};
  // The free callback may be null; the target is then simply left to the caller.
  RangedReader* r = NewRangedReader(FetchRange, &obj, nullptr);
  ReadAll(r);
  delete r;
  // The reader asks for full 4 MiB ranges even for the last one: 8388608 to 12582911 reaches past
  // the object's end at 10485883, and the server's answer tells how much there was.
  EXPECT_EQ(obj.ranges,
            (std::vector<std::string>{"bytes=0-4194303", "bytes=4194304-8388607", "bytes=8388608-12582911"}));
}

// Bytes from a wrong place must not be joined to the file, so an answer that does not fit the
// range asked for ends the read at once. Only answers such as 429, and failed connections, are
// tried again.
TEST(RangedReader, WrongAnswersFail) {
  TestHttpServer server([](const TestHttpRequest& r, TestHttpConn& c) {
    std::string range = r.Header("Range");
    u64 a = std::stoull(range.substr(6));
    // Total and length agree with each other here; only the start is one byte off.
    if (r.target == "/shifted") {  // answers a later range than asked
      c.Respond(206, TestHttpBytes(a + 1, 100),
                "Content-Range: bytes " + std::to_string(a + 1) + "-" + std::to_string(a + 100) + "/" +
                    std::to_string(a + 101) + "\r\n");
    } else if (r.target == "/shiftednototal") {
      // The total is unknown, so nothing but the start of the range gives the mistake away.
      c.Respond(206, TestHttpBytes(a + 1, 100),
                "Content-Range: bytes " + std::to_string(a + 1) + "-" + std::to_string(a + 100) + "/*\r\n");
    } else if (r.target == "/later200") {
      // The first range of 5 MiB is good. A 200 to the second would bring the object from its
      // beginning again, so it cannot be appended at 4 MiB.
      if (a == 0) TestHttpServeRange(r, c, 5 * kMiB);
      else c.Respond(200, TestHttpBytes(0, 5 * kMiB));
    } else if (r.target == "/norange") {
      // A 206 without Content-Range does not say which bytes it holds, so it is refused.
      c.Respond(206, "x");
    } else if (r.target == "/404") {
      c.Respond(404, "missing");
    } else {
      c.Respond(429, "slow down");
    }
  });
  struct Case {
    const char* path;
    const char* result;
    int requests;
    std::vector<int> waits;  // before each retry: half a second, then a second
  } cases[] = {
      {"/shifted", "<failed: Could not download the file.>", 1, {}},
      {"/shiftednototal", "<failed: Could not download the file.>", 1, {}},
      {"/later200", "<failed: Could not download the file.>", 2, {}},
      {"/norange", "<failed: Could not download the file.>", 1, {}},
      {"/404", "<failed: Could not download the file.>", 1, {}},
      {"/429", "<failed: Could not download the file.>", 3, {500, 1000}},
  };
  for (const Case& c : cases) {
    RangeTarget target{server.Url(c.path)};
    RangedReader* r = NewRangedReader(FetchRange, &target, nullptr);
    // Set before the first read, so that the 1.5 seconds of waits before the second and third
    // attempts are only noted.
    r->retryWait = NoteRetryWait;
    gRetryWaits.clear();
    std::string got = ReadAll(r);
    if (got.size() > 4 * kMiB) got = got.substr(4 * kMiB);  // the first good range of /later200
    EXPECT_EQ(got, c.result) << c.path;
    EXPECT_EQ(target.calls, c.requests) << c.path;
    EXPECT_EQ(gRetryWaits, c.waits) << c.path;
    delete r;
  }
  // Without any answer the reader makes the same three attempts, but ends with a message about the
  // connection instead of the download.
  RangeTarget none;
  RangedReader* r = NewRangedReader(NeverAnswers, &none, nullptr);
  r->retryWait = NoteRetryWait;
  gRetryWaits.clear();
  EXPECT_EQ(ReadAll(r), "<failed: Could not connect.>");
  EXPECT_EQ(none.calls, 3);
  EXPECT_EQ(gRetryWaits, (std::vector<int>{500, 1000}));
  delete r;
}

// --- Upload body source ---

struct MemReader : FSReader {
  std::string data;
  // Position of the next byte to hand out; it does not go past data.size().
  size_t at = 0;
  explicit MemReader(std::string d) : data(std::move(d)) {}
  // Gives as much as fits and then 0 for the end; it has no failure of its own, so errors in the
  // body cases come from FSBodyRead.
  int Read(void* dst, int len, char* err, int errLen) override {
    size_t n = std::min((size_t)len, data.size() - at);
    memcpy(dst, data.data() + at, n);
    at += n;
    return (int)n;
  }
};

struct BodyProgress {
  u64 total = 0;
  // The largest u64 by default, which no total here reaches, so nothing is cancelled unless a case
  // sets it.
  u64 cancelAfter = ~0ull;
};

// bytes is the step since the last call, so the total is summed here. Returning false asks for the
// copy to stop, which happens once the total reaches cancelAfter.
bool OnBodyProgress(u64 bytes, void* ctx) {
  auto* p = (BodyProgress*)ctx;
  p->total += bytes;
  return p->total < p->cancelAfter;
}

// Reads the body in pieces of at most chunk bytes; a failure is returned as its message, without
// the bytes before it.
std::string Drain(FSBodySource* b, int chunk) {
  std::string out;
  std::vector<char> buf((size_t)chunk);
  for (;;) {
    int n = FSBodyRead(b, buf.data(), chunk);
    if (n < 0) return std::string("<failed: ") + b->err + ">";
    if (n == 0) return out;
    out.append(buf.data(), (size_t)n);
  }
}

// The promised size has to be met exactly, because the length of an upload is announced before its
// body. One byte too few and one byte too many both fail, each with its own message.
TEST(FSBodyRead, HeadSourceTailAndBrokenPromises) {
  std::string data = TestHttpBytes(3, 100000);
  struct Case {
    std::string source;
    u64 promised;
    u64 cancelAfter;
    std::string result;
  } cases[] = {
      {data, data.size(), ~0ull, "--head--" + data + "--tail--"},
      {data, data.size() + 1, ~0ull, "<failed: The source ended before it gave what it promised.>"},
      {data, data.size() - 1, ~0ull, "<failed: The source changed while it was copied.>"},
      {data, data.size(), 50000, "<failed: Cancelled.>"},
      {"", 0, ~0ull, "--head----tail--"},
  };
  // Seven bytes cannot hold the eight of --head--, so head, source and tail are all split between
  // reads. With 65536 the 100000 source bytes still take more than one read.
  for (int chunk : {7, 65536}) {
    for (const Case& c : cases) {
      MemReader src(c.source);
      BodyProgress p;
      p.cancelAfter = c.cancelAfter;
      FSProgress progress{OnBodyProgress, &p};
      char err[128] = {};
      FSBodySource b;
      b.source = &src;
      b.size = c.promised;
      b.head = "--head--";
      b.tail = "--tail--";
      b.progress = &progress;
      b.err = err;
      b.errLen = (int)sizeof err;
      EXPECT_EQ(Drain(&b, chunk), c.result) << chunk << " " << c.promised;
      if (c.result[0] != '<') {
        // Progress counts the source's bytes only; the 16 bytes of head and tail are left out.
        EXPECT_EQ(p.total, c.promised);
      }
    }
  }
}

TEST(FSBodyRead, StreamsAnUploadThroughTheClient) {
  TestHttpServer server(
      [](const TestHttpRequest& r, TestHttpConn& c) { c.Respond(200, std::to_string(r.body.size())); });
  std::string data = TestHttpBytes(0, 700000);
  MemReader src(data);
  char err[128] = {};
  FSBodySource b;
  b.source = &src;
  b.size = data.size();
  b.head = "{";
  b.tail = "}";
  b.err = err;
  b.errLen = (int)sizeof err;
  vorn::HttpReq req;
  std::string url = server.Url("/upload");
  req.url = S(url);
  req.method = "POST";
  req.bodyReader = FSBodyRead;
  req.bodyReaderData = &b;
  // The announced length has to include head and tail: 700000 bytes and the two braces make the
  // 700002 that the server reports.
  req.bodyLength = (i64)data.size() + 2;
  vorn::HttpRsp rsp;
  ASSERT_TRUE(vorn::HttpSend(req, &rsp)) << err;
  EXPECT_EQ(Std(FSRspBody(rsp)), "700002");
  EXPECT_EQ(server.Requests()[0].body, "{" + data + "}");
  vorn::HttpRspFree(&rsp);
  // The response reads as an empty body once it has been freed.
  EXPECT_EQ(FSRspBody(rsp).len, 0);
}

// --- Times and names ---

TEST(FSIsoToFileTime, ReadsUtcSecondsAndRefusesMalformedTexts) {
  // Expected values are Unix seconds turned into ticks and moved to the file time epoch. The
  // first, 1709208000, is day 19782 times 86400 plus 43200 for noon.
  const u64 k = kFileTimeTicksPerSecond;
  struct Case {
    const char* text;
    // 0 stands for a text that is refused, and times before 1970 give it too.
    u64 time;
  } cases[] = {
      {"2024-02-29T12:00:00.123Z", 1709208000ull * k + kFileTimeUnixEpoch},
      {"2024-02-29T12:00:00+05:00", 1709208000ull * k + kFileTimeUnixEpoch},
      {"1970-01-01T00:00:00", kFileTimeUnixEpoch},
      {"2000-03-01T00:00:60", (951868800ull + 60) * k + kFileTimeUnixEpoch},
      {"1969-12-31T23:59:59", 0},
      {"2024-13-01T00:00:00", 0},
      {"2024-00-01T00:00:00", 0},
      {"2024-01-32T00:00:00", 0},
      {"2024-01-01T24:00:00", 0},
      {"2024-01-01T00:60:00", 0},
      {"2024-01-01T00:00:61", 0},
      {"2024-01-01T00:00:0", 0},
      {"2024-01-01 00:00:00", 0},
      {"2024/01/01T00:00:00", 0},
      {"20x4-01-01T00:00:00", 0},
  };
  // The fraction and the offset after the seconds do not change the result, so the first two texts
  // give the same time. Second 60 is accepted and runs into the next minute, while 61 is refused.
  for (const Case& c : cases) EXPECT_EQ(FSIsoToFileTime(c.text), c.time) << c.text;
  struct Day {
    int y, m, d;
    i64 days;
  } days[] = {{1970, 1, 1, 0}, {1969, 12, 31, -1}, {2000, 3, 1, 11017}, {2024, 2, 29, 19782}, {1600, 1, 1, -135140}};
  // Days are counted from 1970-01-01 and go negative before it: the day before gives -1 here,
  // although the ISO reader answers 0 for that date.
  for (const Day& d : days) EXPECT_EQ(DaysFromCivil(d.y, d.m, d.d), d.days) << d.y << "-" << d.m << "-" << d.d;
}

TEST(RemoteNames, RulesForStoreAndLocalNames) {
  struct Case {
    const char* name;
    bool ok;
    // A name that passes is kept unchanged, as the dot of "ends." shows. One that fails is
    // repaired: "a/b. ." has its slash replaced and loses the dots and spaces at its end, which
    // gives a_b, and a name with nothing usable becomes a single underscore.
    const char* safe;
  } cases[] = {
      {"file.txt", true, "file.txt"}, {"..", false, "_"},          {".", false, "_"},        {"", false, "_"},
      {"a/b. .", false, "a_b"},       {"x\\y\x01", false, "x_y_"}, {"ends.", true, "ends."},
  };
  for (const Case& c : cases) {
    // Store names and local names follow the same rules for these inputs, so one column serves
    // both checks.
    EXPECT_EQ(RemoteNameOk(c.name), c.ok) << c.name;
    EXPECT_EQ(LocalNameOk(c.name), c.ok) << c.name;
    EXPECT_EQ(Std(LocalSafeNameTemp(c.name)), c.safe) << c.name;
  }
  base::StrBuilder b;
  // Duplicating a builder that was never written to gives an empty string.
  EXPECT_EQ(FSDupOf(b).len, 0);
  b.Append("copy");
  base::Str d = FSDupOf(b);
  EXPECT_EQ(Std(d), "copy");
  // The copy has storage of its own, apart from the builder's buffer, so the caller has to free
  // it.
  EXPECT_NE(d.s, b.els);
  base::StrFree(d);
}

}  // namespace
