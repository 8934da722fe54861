// Walking folders through a listing function: children recorded with their paths, file bytes
// credited once per folder to it and its ancestors, failures and the folder budget.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fs/dir_sizes_test_util.h"

namespace {

// Runs DirSizesWalk over folders held in memory, with ListFake standing in for a remote listing.
// The walk takes start folders from text with one path per line, asks ListFake for each folder's
// children and goes on into the subfolders reported. FakeStore keeps the order of the calls, so
// the tests can check which folders were visited as well as the totals and the final answer.
struct Child {
  std::string name;
  u64 size;
  bool isDir;
};

// A store in memory: folder path -> children; a folder missing from the map fails to list.
struct FakeStore {
  std::map<std::string, std::vector<Child>> folders;
  std::vector<std::string> listed;
};

int ListFake(void* ctx, base::Str folder, DirWalk* walk) {
  auto* store = (FakeStore*)ctx;
  // Noted before the lookup, so a folder that fails to list is counted as visited too.
  store->listed.push_back(Std(folder));
  auto it = store->folders.find(Std(folder));
  if (it == store->folders.end()) return -1;
  for (const Child& c : it->second) DirWalkAdd(walk, S(c.name), c.size, 7, c.isDir);
  return 0;
}

TEST(DirSizesWalk, RecordsChildrenAndCreditsFoldersOnce) {
  FakeStore store;
  // The names "..", "." and "" must be skipped: following the first two would leave or repeat the
  // folder, and the 5 bytes of the empty name must not reach the total. a is then 3 + 4 = 7.
  store.folders["a"] = {{"x", 3, false}, {"b", 0, true}, {"..", 0, true}, {".", 0, true}, {"", 5, false}};
  store.folders["a/b"] = {{"y", 4, false}, {"e", 0, true}};
  store.folders["a/b/e"] = {};
  DirSizeAcc* acc = DirSizeAccNew();
  EXPECT_EQ(DirSizesWalk(S("a\n"), acc, ListFake, &store), 0);
  DirSizeAccFinish(acc);
  EXPECT_EQ(Totals(acc), (std::map<std::string, u64>{{"a", 7}, {"a/b", 4}, {"a/b/e", 0}}));
  std::vector<std::string> entries;
  for (const SizeEntry& e : acc->entries) entries.push_back(Std(SizeEntryPath(acc, e)) + (e.isDir ? "/" : ""));
  EXPECT_EQ(entries, (std::vector<std::string>{"a/b/", "a/b/e/", "a/b/y", "a/x"}));
  EXPECT_TRUE(acc->hasDirEntries);
  DirSizeAccFree(acc);
}

TEST(DirSizesWalk, AnswersByHowTheWalkEnded) {
  struct Case {
    const char* name;
    std::string start;
    int folders;  // start folders that list empty
    int answer;
    size_t listed;
  };
  std::string many;
  for (int i = 0; i < 10001; i++) many += "f" + std::to_string(i) + "\n";
  std::string exact;
  for (int i = 0; i < 10000; i++) exact += "f" + std::to_string(i) + "\n";
  // The budget is 10,000 listings. Using it up exactly still answers 0, since no folder is left;
  // one folder more answers 2. In the last case missing is taken first and ends the walk with 1
  // before ok is listed.
  const Case cases[] = {
      {"nothing to walk", "\n\n", 0, 0, 0},
      {"10,001 folders stop at 10,000", many, 10001, 2, 10000},
      {"exactly 10,000 folders finish", exact, 10000, 0, 10000},
      {"a failed listing", "ok\nmissing\n", 0, 1, 1},
  };
  for (const Case& c : cases) {
    FakeStore store;
    for (int i = 0; i < c.folders; i++) store.folders["f" + std::to_string(i)] = {};
    store.folders["ok"] = {};
    DirSizeAcc* acc = DirSizeAccNew();
    EXPECT_EQ(DirSizesWalk(S(c.start), acc, ListFake, &store), c.answer) << c.name;
    EXPECT_EQ(store.listed.size(), c.listed) << c.name;
    DirSizeAccFree(acc);
  }
}

TEST(DirSizesWalk, TakesTheLastStartFolderFirst) {
  FakeStore store;
  store.folders["p"] = {{"q", 0, true}};
  store.folders["p/q"] = {};
  store.folders["r"] = {};
  DirSizeAcc* acc = DirSizeAccNew();
  EXPECT_EQ(DirSizesWalk(S("p\nr"), acc, ListFake, &store), 0);
  // r is the last line and goes first, even without a newline after it; p follows, and its child
  // p/q is found only by listing p.
  EXPECT_EQ(store.listed, (std::vector<std::string>{"r", "p", "p/q"}));
  DirSizeAccFree(acc);
}

}  // namespace
