// The delete, trash, rename and recycle workers, run on the test's thread over a fresh folder:
// the units a delete counts, the reason a local delete names, a cancel inside a folder's delete,
// a store's tree deleted children first through a made-up store that fails chosen deletes,
// renames that swap names through names moved aside and never replace a file, the recycle bin's
// restore and delete, and (in a child process whose data folder is the test's own) the trash
// with a cancel right after an item and a trash that refuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/threads.h"
#include "child_test_case.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/file_transfer.h"

namespace {

// Missing parent folders are made first, so a test can name a nested path at once; a file already
// there is emptied and rewritten. The default text "x" is what the trash test later reads back
// from b/c.
void Write(const std::string& path, const std::string& text = "x") {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

// A transfer of the kind over the given sources, run to its end on this thread.
struct Ran {
  // Owned here and freed in the destructor, so the counters and the first error can still be read
  // after the worker has returned.
  FileTransfer* t;
  // Each path is duplicated into the record, because callers mostly pass temporary lists that are
  // gone once the constructor returns.
  explicit Ran(TransferKind kind, const std::vector<std::string>& sources = {}) : t(TransferNew(kind)) {
    for (const std::string& s : sources) t->sources.Append(base::StrDup(S(s)));
  }
  ~Ran() { TransferFree(t); }
  // The worker is looked up by the record's kind and called directly, without a thread. When this
  // returns the run is over, so the tests read the record's fields without taking its lock.
  void Run() { TransferKindInfoOf(t->kind)->worker(t); }
  // Renames travel as items with full old and new paths, not as sources. The order of the calls is
  // the order of the batch, which decides the outcome when one new name is another item's old
  // name.
  void AddRename(const std::string& from, const std::string& to) {
    TransferItem item{};
    item.src = base::StrDup(S(from));
    item.dst = base::StrDup(S(to));
    t->items.Append(item);
  }
};

// --- Counting and permanent delete ---

TEST(TransferDeleteWorker, CountsFilesBelowFoldersAndDeletesThem) {
  struct Case {
    const char* name;
    std::vector<std::string> files;    // made under the source folder "s"
    std::vector<std::string> folders;  // empty folders made there
    bool sourceIsFile;
    // Expected total. Files count one each and folders nothing, so the first case gives 3 + 3 + 4
    // = 10. A source without a single file still counts one, which gives an empty folder a step of
    // progress.
    int units;
  } cases[] = {
      {"10 files in 3 folders", {"a/1", "a/2", "a/3", "b/1", "b/2", "b/3", "c/1", "c/2", "c/3", "c/4"}, {}, false, 10},
      {"an empty folder counts one", {}, {}, false, 1},
      {"empty subfolders add nothing", {"f"}, {"e1", "e2/e3"}, false, 1},
      {"a file counts one", {}, {}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, since the run deletes the source and the next case builds
    // another one under the same name.
    TestDir dir;
    std::string s = dir / "s";
    if (c.sourceIsFile) {
      Write(s);
    } else {
      std::filesystem::create_directories(s);
      for (const std::string& f : c.files) Write(s + "/" + f);
      for (const std::string& f : c.folders) std::filesystem::create_directories(s + "/" + f);
    }
    Ran r(TransferKindDelete, {s});
    r.Run();
    EXPECT_EQ(r.t->totalCount, c.units);
    EXPECT_EQ(r.t->doneCount, c.units);
    EXPECT_EQ(r.t->errorCount, 0);
    // The counting phase must have been closed by the time the worker ends; otherwise the record
    // would still say that the total is being worked out.
    EXPECT_FALSE(r.t->scanning);
    EXPECT_FALSE(PathExists(s));
    // The name shown for progress is the last part of the source's path, and it stays in the
    // record after the run.
    EXPECT_EQ(Std(r.t->currentName), "s");
  }
}

// The total is 2: the file f and the link itself. Had the walk followed the link, the two files
// behind it would have made it 3, and deleting through it would have emptied a folder outside the
// source.
TEST(TransferDeleteWorker, ALinkCountsOneAndItsTargetStays) {
  TestDir dir;
  Write(dir / "outside/keep1");
  Write(dir / "outside/keep2");
  Write(dir / "s/f");
  std::filesystem::create_directory_symlink(dir / "outside", dir / "s/link");
  Ran r(TransferKindDelete, {dir / "s"});
  r.Run();
  EXPECT_EQ(r.t->totalCount, 2);
  EXPECT_FALSE(PathExists(dir / "s"));
  EXPECT_TRUE(PathExists(dir / "outside/keep2"));
}

// A permanent delete that leaves something names the entry and the reason.
TEST(TransferDeleteWorker, AFailedLocalDeleteNamesItsReason) {
  TestDir dir;
  std::string deep = dir / "deep";
  // Builds 258 folders named "d" inside each other, just past the 256 named in the expected
  // message. The file at the bottom lies beyond the depth the delete will go to, so the folders
  // above it can't be removed either.
  for (int i = 0; i < 258; i++) deep += "/d";
  Write(deep + "/f");
  struct Case {
    std::string source;
    // The whole message is compared. For the deep tree it names "d", the entry where the walk gave
    // up, and not the source "deep"; for a missing source it carries the system's own text for the
    // error.
    const char* error;
  } cases[] = {
      {dir / "gone", "Could not delete gone: No such file or directory"},
      {dir / "deep", "d was left in place: it lies more than 256 folders deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Ran r(TransferKindDelete, {c.source});
    r.Run();
    EXPECT_EQ(r.t->errorCount, 1);
    EXPECT_EQ(Std(r.t->firstError), c.error);
    // A failed item is still counted as done, so progress reaches the total and the failure shows
    // only in errorCount and firstError.
    EXPECT_EQ(r.t->doneCount, r.t->totalCount);
  }
}

// Cancel in the middle of one folder's delete (the seam runs as its 500th file goes), for a
// permanent delete and for a delete from the recycle bin: the walk stops before the next entry,
// the 1,500 files after it stay with their folder, the count shows what went, and the item after
// the folder is not touched.
TEST(TransferDeleteWorker, ACancelStopsInsideAFoldersDelete) {
  constexpr int kFiles = 2000;
  for (TransferKind kind : {TransferKindDelete, TransferKindRecycleDelete}) {
    SCOPED_TRACE(int(kind));
    TestDir dir;
    for (int i = 0; i < kFiles; i++) Write(dir / ("big/f" + std::to_string(i)));
    Write(dir / "after");
    // The lambda captures nothing, so it can serve as a plain function hook. It lets the run pass
    // until doneCount reaches 500 and then sets both cancel fields, which places the stop at a
    // known file instead of depending on timing.
    TransferProgressHook previous = TransferSetProgressHookForTest([](FileTransfer* t) {
      if (t->doneCount < 500) return;
      t->cancel = true;
      AtomicBoolSet(&t->cancelFlag, true);
    });
    // A permanent delete reads its paths from sources, while the recycle bin's delete reads items.
    // The source list therefore stays empty for the second kind, and the items are filled in
    // below.
    Ran r(kind, kind == TransferKindDelete ? std::vector<std::string>{dir / "big", dir / "after"}
                                           : std::vector<std::string>{});
    if (kind == TransferKindRecycleDelete) {
      for (const char* name : {"big", "after"}) {
        TransferItem item{};
        item.src = base::StrDup(S(dir / name));
        item.dst = base::StrDup(S(dir / ("original/" + std::string(name))));
        // Marks only "big" as a folder; "after" is a plain file.
        item.isDir = std::string(name) == "big";
        r.t->items.Append(item);
      }
    }
    r.Run();
    // The hook is global, so the earlier one goes back before the checks; otherwise the next kind
    // and later tests would be cancelled at their 500th file as well.
    TransferSetProgressHookForTest(previous);
    int left = 0;
    std::error_code ec;  // a folder deleted whole counts none
    for (const auto& e : std::filesystem::directory_iterator(dir / "big", ec)) left += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(left, kFiles - 500);
    // The total was counted before the cancel and is not lowered by it: 2,000 files in "big" and
    // one for "after" make 2,001, of which 500 are done and 1,500 remain on disk.
    EXPECT_EQ(r.t->totalCount, kFiles + 1);
    EXPECT_EQ(r.t->doneCount, 500);
    EXPECT_EQ(r.t->errorCount, 0) << "a cancel is no failure";
    EXPECT_TRUE(PathExists(dir / "after"));
  }
}

TEST(TransferDeleteWorker, ArchiveMembersAreReadOnlyForBothKinds) {
  TestDir dir;
  for (TransferKind kind : {TransferKindTrash, TransferKindDelete}) {
    Ran r(kind, {"archive://" + dir / "a.zip" + "!/m.txt"});
    r.Run();
    EXPECT_EQ(r.t->errorCount, 1);
    EXPECT_EQ(Std(r.t->firstError), "Archives are read-only.");
    EXPECT_EQ(r.t->totalCount, 1);
  }
}

// --- A store's tree ---

// A made-up store: folders and their children in listing order; every call is logged.
struct FakeStore {
  // A path without an entry lists as an empty folder, because the lookup creates one. To make a
  // listing fail, the path has to be in unlistable.
  std::map<std::string, std::vector<std::pair<std::string, bool>>> folders;  // path -> (name, isDir)
  std::vector<std::string> failDeletes;
  std::vector<std::string> unlistable;
  std::vector<std::string> log;
};
// The store calls are plain functions with no place for an object of the test's own, so they reach
// the current store through this pointer. It is set only while a StoreScope lives.
FakeStore* gStore = nullptr;

// The call is logged before the failure check, so a listing that fails still shows in the log.
// When the visitor asks to stop, the loop ends but the result stays true: stopping early is not a
// failed listing.
bool FakeList(base::Str path, bool (*visit)(base::Str, bool, u64, u64, void*), void* ctx) {
  std::string p = Std(path);
  gStore->log.push_back("list " + p);
  for (const std::string& u : gStore->unlistable) {
    if (u == p) return false;
  }
  for (auto& [name, isDir] : gStore->folders[p]) {
    // Stores name folders with a trailing "/", which the collector drops.
    std::string shown = isDir ? name + "/" : name;
    if (!visit(S(shown), isDir, 0, 0, ctx)) break;
  }
  return true;
}

// A chosen path fails with a message cut to the caller's buffer and is logged as "fail"; others
// are logged as "delete". The folder map is not changed, so the log is the only trace of what was
// deleted.
bool FakeDelete(base::Str path, bool, char* err, int errLen) {
  std::string p = Std(path);
  for (const std::string& f : gStore->failDeletes) {
    if (f == p) {
      snprintf(err, errLen, "Access denied by the store.");
      gStore->log.push_back("fail " + p);
      return false;
    }
  }
  gStore->log.push_back("delete " + p);
  return true;
}

// Present because the set of calls has three members; it refuses without writing a message.
bool FakeRename(base::Str, base::Str, char*, int) { return false; }

// Installs the made-up store for one scope. The pointer is set before the calls go in and cleared
// only after the previous calls are back, so no fake call can run with a null gStore.
struct StoreScope {
  FakeStore store;
  TransferStoreCalls previous;
  StoreScope() {
    gStore = &store;
    TransferStoreCalls calls{&FakeList, &FakeDelete, &FakeRename};
    previous = TransferSetStoreCallsForTest(&calls);
  }
  ~StoreScope() {
    TransferSetStoreCallsForTest(&previous);
    gStore = nullptr;
  }
};

TEST(RemoteDeleteTree, DeletesChildrenBeforeTheirFolderAndStopsAtTheFirstFailure) {
  struct Case {
    const char* name;
    std::vector<std::string> failDeletes;
    std::vector<std::string> unlistable;
    bool ok;
    std::string error;
    // Exact order of calls. In the first case "sub" is listed when its turn comes, after "a" is
    // deleted; x goes before sub, then z, and d last. When x fails, neither sub, z nor d is tried,
    // so no folder is deleted while something in it remains.
    std::vector<std::string> log;
  } cases[] = {
      {"all deleted, depth first",
       {},
       {},
       true,
       "",
       {"list s3://acct/d", "delete s3://acct/d/a", "list s3://acct/d/sub", "delete s3://acct/d/sub/x",
        "delete s3://acct/d/sub", "delete s3://acct/d/z", "delete s3://acct/d"}},
      {"a failing child keeps its later siblings and the folder",
       {"s3://acct/d/sub/x"},
       {},
       false,
       "Access denied by the store.",
       {"list s3://acct/d", "delete s3://acct/d/a", "list s3://acct/d/sub", "fail s3://acct/d/sub/x"}},
      {"a failing first child keeps every sibling",
       {"s3://acct/d/a"},
       {},
       false,
       "Access denied by the store.",
       {"list s3://acct/d", "fail s3://acct/d/a"}},
      {"an unlistable subfolder",
       {},
       {"s3://acct/d/sub"},
       false,
       "Could not list a directory.",
       {"list s3://acct/d", "delete s3://acct/d/a", "list s3://acct/d/sub"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreScope scope;
    scope.store.folders["s3://acct/d"] = {{"a", false}, {"sub", true}, {"z", false}};
    scope.store.folders["s3://acct/d/sub"] = {{"x", false}};
    scope.store.failDeletes = c.failDeletes;
    scope.store.unlistable = c.unlistable;
    Ran r(TransferKindDelete);
    char err[256] = "";
    // The fourth argument is the depth, 0 for the top of the tree. The message buffer starts empty
    // for each case, so the successful run also proves that nothing was written to it.
    EXPECT_EQ(RemoteDeleteTree(r.t, S("s3://acct/d"), true, 0, err), c.ok);
    EXPECT_EQ(std::string(err), c.error);
    EXPECT_EQ(scope.store.log, c.log);
  }
}

TEST(RemoteDeleteTree, AFolderTooDeepIsNotListed) {
  StoreScope scope;
  Ran r(TransferKindDelete);
  char err[256] = "";
  // Depth 257 is refused before the store is asked, which the empty log shows. That check has to
  // come before the file's delete below, because that delete adds an entry to the log.
  EXPECT_FALSE(RemoteDeleteTree(r.t, S("s3://acct/deep"), true, 257, err));
  EXPECT_EQ(std::string(err), "Could not list a directory.");
  EXPECT_TRUE(scope.store.log.empty());
  EXPECT_TRUE(RemoteDeleteTree(r.t, S("s3://acct/file"), false, 257, err)) << "a file needs no listing";
}

TEST(RemoteDeleteTree, ACancelLeavesTheRemainingChildren) {
  StoreScope scope;
  scope.store.folders["s3://acct/d"] = {{"a", false}, {"b", false}};
  Ran r(TransferKindDelete);
  // Cancelled before the call, yet the folder is still listed once; the stop takes effect before
  // the first child. The result is false, so the caller can't take the folder for deleted.
  TransferCancel(r.t);
  char err[256] = "";
  EXPECT_FALSE(RemoteDeleteTree(r.t, S("s3://acct/d"), true, 0, err));
  EXPECT_EQ(scope.store.log, std::vector<std::string>{"list s3://acct/d"});
}

// --- Rename ---

std::vector<std::string>* gRenames = nullptr;
// The calls in use before logging starts. LoggedRename passes each rename on to them, so the files
// on disk really change names.
TransferStoreCalls gRealCalls;

// The rename runs first, so the entry can tell whether it failed. Only last names are logged:
// moving /t/A to B gives "A -> B", which keeps the expected lists free of the temporary folder's
// path.
bool LoggedRename(base::Str path, base::Str newName, char* err, int errLen) {
  bool ok = gRealCalls.rename(path, newName, err, errLen);
  std::string from = Std(path);
  gRenames->push_back(from.substr(from.rfind('/') + 1) + " -> " + Std(newName) + (ok ? "" : " failed"));
  return ok;
}

struct RenameCase {
  const char* name;
  std::vector<std::string> files;                            // made, each holding its own name
  std::vector<std::pair<std::string, std::string>> renames;  // old -> new names
  std::vector<std::string> calls;
  // As each file starts out holding its own name, the content tells which file ended up where:
  // {"A", "B"} means that the name A now belongs to the former B.
  std::map<std::string, std::string> after;  // name -> content
  int errors;
};

TEST(TransferRenameWorker, SwapsThroughNamesMovedAsideAndNeverReplaces) {
  // An item is first moved aside when its new name is also an old name in the batch. In the swap
  // both are, so both old names are free before either new one is taken. With A to B and B to C
  // only A is moved aside; B is still there on its turn, so A gets its old name back, and B then
  // goes to C.
  const RenameCase cases[] = {
      {"a swap",
       {"A", "B"},
       {{"A", "B"}, {"B", "A"}},
       {"A -> A.mvx-rename-0", "B -> B.mvx-rename-1", "A.mvx-rename-0 -> B", "B.mvx-rename-1 -> A"},
       {{"A", "B"}, {"B", "A"}},
       0},
      {"a cycle of three",
       {"a", "b", "c"},
       {{"a", "b"}, {"b", "c"}, {"c", "a"}},
       {"a -> a.mvx-rename-0", "b -> b.mvx-rename-1", "c -> c.mvx-rename-2", "a.mvx-rename-0 -> b",
        "b.mvx-rename-1 -> c", "c.mvx-rename-2 -> a"},
       {{"a", "c"}, {"b", "a"}, {"c", "b"}},
       0},
      {"an unrelated file of the new name stays",
       {"A", "B"},
       {{"A", "B"}},
       {"A -> B failed"},
       {{"A", "A"}, {"B", "B"}},
       1},
      {"a name freed only later fails and is put back",
       {"A", "B"},
       {{"A", "B"}, {"B", "C"}},
       {"A -> A.mvx-rename-0", "A.mvx-rename-0 -> B failed", "A.mvx-rename-0 -> A", "B -> C"},
       {{"A", "A"}, {"C", "B"}},
       1},
      {"a change of letter case alone", {"a.txt"}, {{"a.txt", "A.txt"}}, {"a.txt -> A.txt"}, {{"A.txt", "a.txt"}}, 0},
  };
  // Taken before the logging calls are installed. If it were read afterwards, it could hold
  // LoggedRename itself, which would then call itself without end.
  gRealCalls = TransferSetStoreCallsForTest(nullptr);
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    for (const std::string& f : c.files) Write(dir / f, f);
    std::vector<std::string> calls;
    gRenames = &calls;
    TransferStoreCalls logged = gRealCalls;
    logged.rename = &LoggedRename;
    TransferSetStoreCallsForTest(&logged);
    Ran r(TransferKindRename);
    for (auto& [from, to] : c.renames) r.AddRename(dir / from, dir / to);
    r.Run();
    // Goes back to the built-in calls before this round's list of calls ends, as gRenames points
    // into it and a later logged rename would write to a dead vector.
    TransferSetStoreCallsForTest(nullptr);
    EXPECT_EQ(calls, c.calls);
    std::map<std::string, std::string> after;
    // Reads everything in the folder, so a leftover file under a moved-aside name would show as an
    // extra entry and fail the comparison.
    for (auto& e : std::filesystem::directory_iterator(dir.path)) {
      after[e.path().filename().string()] = ReadAll(e.path().string());
    }
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(r.t->errorCount, c.errors);
    EXPECT_EQ(r.t->totalCount, (int)c.renames.size());
    EXPECT_EQ(r.t->doneCount, (int)c.renames.size());
    if (c.errors > 0) {
      EXPECT_EQ(Std(r.t->firstError), "File exists");
    }
  }
  gRenames = nullptr;
}

// --- Recycle bin ---

TEST(TransferRecycleWorker, RestoresIntoMissingFoldersAndDeletesFromTheBin) {
  TestDir dir;
  Write(dir / "bin/f1", "one");
  Write(dir / "bin/f1.info");
  Write(dir / "bin/f2", "two");
  Write(dir / "bin/f2.info");
  Write(dir / "taken/f2", "newer");
  Write(dir / "bin/d/x");
  Write(dir / "bin/d/y");
  Write(dir / "bin/d.info");
  {
    Ran r(TransferKindRecycleRestore);
    // Two items, one for each outcome: f1 goes back into folders that don't exist yet, while f2's
    // original path is held by a newer file.
    for (auto [bin, original] : {std::pair{"f1", "deep/er/f1"}, {"f2", "taken/f2"}}) {
      TransferItem item{};
      item.src = base::StrDup(S(dir / ("bin/" + std::string(bin))));
      item.dst = base::StrDup(S(dir / original));
      // The bin's record of the item, a file beside it with the ending .info. It must go when the
      // item is restored or deleted, and stay when the restore fails, so that the item can still
      // be restored later.
      item.aux = base::StrDup(S(dir / ("bin/" + std::string(bin) + ".info")));
      r.t->items.Append(item);
    }
    r.Run();
    EXPECT_EQ(ReadAll(dir / "deep/er/f1"), "one");
    EXPECT_FALSE(PathExists(dir / "bin/f1.info"));
    EXPECT_EQ(ReadAll(dir / "taken/f2"), "newer") << "a taken original path is never replaced";
    EXPECT_TRUE(PathExists(dir / "bin/f2"));
    EXPECT_TRUE(PathExists(dir / "bin/f2.info"));
    EXPECT_EQ(r.t->errorCount, 1);
    EXPECT_EQ(Std(r.t->firstError), dir / "taken/f2" + " already exists") << "the user is told why";
  }
  {
    Ran r(TransferKindRecycleDelete);
    for (const char* name : {"d", "gone"}) {
      TransferItem item{};
      item.src = base::StrDup(S(dir / ("bin/" + std::string(name))));
      item.dst = base::StrDup(S(dir / name));
      item.aux = base::StrDup(S(dir / ("bin/" + std::string(name) + ".info")));
      item.isDir = std::string(name) == "d";
      r.t->items.Append(item);
    }
    r.Run();
    // The folder d holds x and y and counts two; "gone" was never made and counts one, which gives
    // 3. The missing item is reported as an error but still counted as done.
    EXPECT_EQ(r.t->totalCount, 3);
    EXPECT_EQ(r.t->doneCount, 3);
    EXPECT_FALSE(PathExists(dir / "bin/d"));
    EXPECT_FALSE(PathExists(dir / "bin/d.info"));
    EXPECT_EQ(r.t->errorCount, 1);
    EXPECT_EQ(Std(r.t->firstError), "Could not delete gone: No such file or directory");
  }
}

// --- Trash, in a child process with the test's own data folder ---

void CancelAfterTrash(FileTransfer* t, base::Str) { TransferCancel(t); }

// Runs in a fresh process (started by the tests below) so that the desktop library reads the
// temporary data folder from its first use. MVX_TRASH_CASE names what to do.
TEST(TransferTrashChild, Run) {
  // In an ordinary run of the whole test program these variables are unset, and the test skips
  // itself before it touches any trash.
  const char* which = getenv("MVX_TRASH_CASE");
  const char* root = getenv("MVX_TRASH_ROOT");
  if (!which || !root) GTEST_SKIP() << "runs only as the child of the TransferTrash tests";
  std::string dir = root;
  std::string c = which;
  if (c == "cancel") {
    TransferSetTrashHookForTest(&CancelAfterTrash);
    Ran r(TransferKindTrash, {dir + "/w/one", dir + "/w/two"});
    r.Run();
    TransferSetTrashHookForTest(nullptr);
    // The folder "one" holds a, b/c and b/d, which is three, and the file "two" adds one. The
    // cancel comes from the hook after "one" was moved but before its three are added, so
    // doneCount stays 0 although "one" is already in the trash.
    EXPECT_EQ(r.t->totalCount, 4);
    EXPECT_EQ(r.t->doneCount, 0) << "the item in work is not counted";
    EXPECT_EQ(r.t->errorCount, 0);
  } else if (c == "trash") {
    Ran r(TransferKindTrash, {dir + "/w/one", dir + "/w/two"});
    r.Run();
    EXPECT_EQ(r.t->doneCount, 4);
    EXPECT_EQ(r.t->errorCount, 0);
  } else if (c == "refused") {
    Ran r(TransferKindTrash, {dir + "/w/one"});
    r.Run();
    EXPECT_EQ(r.t->errorCount, 1);
    EXPECT_EQ(Std(r.t->firstError), "Could not move one to the trash");
    // The refused folder's three files still count as done, as a failed permanent delete does.
    EXPECT_EQ(r.t->doneCount, 3);
  }
}

// Returns 0 when the child's checks passed. XDG_DATA_HOME puts the trash under the test's data
// folder, HOME keeps the user's own home out of it, and GIO_USE_VFS=local makes GIO use its local
// file code instead of a desktop service.
int RunTrashChild(const std::string& root, const char* which) {
  return RunTestCaseInChild("TransferTrashChild.Run", {{"MVX_TRASH_CASE", which},
                                                       {"MVX_TRASH_ROOT", root},
                                                       {"HOME", root},
                                                       {"XDG_DATA_HOME", root + "/data"},
                                                       {"GIO_USE_VFS", "local"}});
}

struct TransferTrash : testing::Test {
  TestDir dir;
  void SetUp() override {
    Write(dir / "w/one/a");
    Write(dir / "w/one/b/c");
    Write(dir / "w/one/b/d");
    Write(dir / "w/two", "2");
    std::filesystem::create_directories(dir / "data");
  }
};

TEST_F(TransferTrash, MovesItemsIntoTheDataFolderTrash) {
  // Asserted, not just expected: if the child failed, the state of the folders below would say
  // nothing useful.
  ASSERT_EQ(RunTrashChild(dir.path, "trash"), 0);
  EXPECT_FALSE(PathExists(dir / "w/one"));
  EXPECT_FALSE(PathExists(dir / "w/two"));
  EXPECT_EQ(ReadAll(dir / "data/Trash/files/one/b/c"), "x");
  EXPECT_EQ(ReadAll(dir / "data/Trash/files/two"), "2");
  EXPECT_NE(ReadAll(dir / "data/Trash/info/two.trashinfo").find("[Trash Info]"), std::string::npos);
}

TEST_F(TransferTrash, ACancelDuringATrashMoveStopsRightAfterTheItem) {
  ASSERT_EQ(RunTrashChild(dir.path, "cancel"), 0);
  EXPECT_TRUE(PathExists(dir / "data/Trash/files/one"));
  // The parent checks the disk itself: "one" had reached the trash when the cancel came, and "two"
  // still has its place and its content.
  EXPECT_EQ(ReadAll(dir / "w/two"), "2") << "the next item is left alone";
}

TEST_F(TransferTrash, AnItemTheTrashRefusesFailsAndIsNeverDeleted) {
  // A file where the trash folder would be: the trash cannot be made.
  std::filesystem::remove(dir / "data");
  // The remove above takes away only an empty folder, which "data" still is, as nothing has been
  // put in the trash yet.
  Write(dir / "data", "not a folder");
  ASSERT_EQ(RunTrashChild(dir.path, "refused"), 0);
  // Looks at a file deep inside the folder: a refused move must not fall back to a permanent
  // delete, not even of part of the tree.
  EXPECT_TRUE(PathExists(dir / "w/one/b/d"));
}

}  // namespace
