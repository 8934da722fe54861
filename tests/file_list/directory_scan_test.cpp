// The directory scanner on generated trees, checked against the system's own tools: folder
// sizes and totals against du and find, ":r" searches against find -iname, the query a
// snapshot belongs to, re-reads and dirty folders, paths that differ by case or a trailing
// separator, the home view, compaction, and a scanner that is null.
#include "file_list/directory_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "directory_scan_test_util.h"
#include "file_list/background_scan.h"
#include "fs/dir_sizes_test_util.h"
#include "test_files.h"
#include "test_str.h"

namespace {

// Compares what a live scanner publishes with what shell commands count on the same generated
// tree. A test asks for a folder with Query, lets Settle take snapshots until the scanner is idle,
// then reads the last one from taken; changing the query or the disk and settling again shows what
// was reused and what was read anew. Expected values come from find and du through RunOut, which
// returns an empty string when the command cannot be started. The store search uses a gated size
// job instead of the disk.
std::string RunOut(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The leading "0" turns empty output into 0 instead of an exception from stoull; "0123" still
// reads as 123, since the default base is 10.
u64 RunNumber(const std::string& cmd) { return std::stoull("0" + RunOut(cmd)); }

// The bytes of every regular file below folder, summed by du.
u64 DuFileBytes(const std::string& folder) {
  // Names travel separated by NUL, so odd characters in them do no harm. Apparent size counts a
  // file of 1 byte as 1, not as a disk block, and tail keeps only the grand total that -c adds.
  return RunNumber("find '" + folder +
                   "' -type f -print0 | du -cb --apparent-size --files0-from=- | tail -1 | cut -f1");
}

// Splits the output at newlines, skipping empty lines and keeping a last line that has no newline.
// Being a set, the result does not depend on the order in which find walks.
std::set<std::string> FindLines(const std::string& cmd) {
  std::set<std::string> out;
  std::string all = RunOut(cmd);
  size_t at = 0;
  while (at < all.size()) {
    size_t nl = all.find('\n', at);
    if (nl == std::string::npos) nl = all.size();
    if (nl > at) out.insert(all.substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

// A failed ASSERT returns from this helper only; the caller carries on, with the test already
// marked as failed.
void MakeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

// All four bounds are switched off with -1, because the zeros of an empty initializer would not
// mean "no bound".
FileFilter NoFilter() {
  FileFilter f{};
  f.minSize = f.maxSize = f.maxModTime = f.minModTime = -1;
  return f;
}

// wordCount has to be raised together with the text, as it tells how many entries of words are in
// use.
FileFilter RecursiveWord(const char* word) {
  FileFilter f = NoFilter();
  snprintf(f.words[0].text, sizeof f.words[0].text, "%s", word);
  f.wordCount = 1;
  f.recursive = true;
  return f;
}

// Holds the latest snapshot and owns its list, which is freed when the next one arrives or when
// the fixture ends.
struct Taken {
  bool any = false;
  FileList list{};
  DirectoryScanSummary summary{};
  std::vector<std::string> dirs;  // the folder of every snapshot taken, in order
};

// The destructor's body runs before the members are destroyed, so the scanner is gone before dir
// is. The scanner may be null here, which is why the tests check it first; destroying a null one
// is allowed.
struct ScannerTest : ::testing::Test {
  TestDir dir;
  DirectoryScanner* scanner = DirectoryScannerCreate();
  Taken taken;

  ~ScannerTest() override {
    FileListFree(&taken.list);
    DirectoryScannerDestroy(scanner);
  }

  // Takes snapshots until the scanner has nothing left to do; the last one stays in taken.
  void Settle() {
    // The callback takes over the rows by copying the struct, so the earlier list is freed first
    // and the incoming one is not freed here.
    bool settled = SettleScanner(scanner, [&](FileList& list, DirectoryScanSummary& summary) {
      FileListFree(&taken.list);
      taken.list = list;
      taken.summary = summary;
      taken.any = true;
      // The folder is noted for every snapshot, since taken.list shows only the last and would
      // hide a wrong one before it.
      taken.dirs.push_back(Text(list.dir));
    });
    ASSERT_TRUE(settled) << "the scanner did not settle";
  }

  void Query(const std::string& folder, const FileFilter* filter = nullptr) {
    DirectoryScannerSetQuery(scanner, S(folder), filter, nullptr);
  }

  // The pointer belongs to taken.list and dies with the next snapshot, so look the row up again
  // after each Settle. Null means the name is not listed.
  const FileRow* Row(const std::string& name) {
    for (int i = 0; i < taken.list.count; i++) {
      if (Text(taken.list.rows[i]->name) == name) return taken.list.rows[i];
    }
    return nullptr;
  }

  // Counts the separately scanned trees the scanner holds, which shows whether a query started a
  // new scan or was served from an existing one.
  int Roots() {
    int roots = 0;
    DirectoryScannerMemory(scanner, nullptr, nullptr, &roots);
    return roots;
  }

  // A tree of nested folders with files of varied sizes, names in mixed case.
  void MakeTree(const std::string& root) {
    // Parents come before their children, because mkdir makes one level at a time.
    const char* folders[] = {"alpha", "alpha/Beta",      "alpha/Beta/deep", "alpha/empty",
                             "Gamma", "Gamma/match_dir", "Gamma/x"};
    for (const char* f : folders) MakeDir(root + "/" + f);
    int n = 0;
    for (const char* f : folders) {
      for (int i = 0; i < 3; i++) {
        std::string name = (i == 1 ? "Match-" : "file") + std::to_string(n) + (i == 2 ? ".MATCH" : ".txt");
        // n runs on over all folders, so each of the 21 files has its own name: n = 4 gives
        // alpha/Beta/Match-4.txt with 4 * 37 + 1 = 149 bytes.
        WriteFileOfSize(root + "/" + f + "/" + name, (size_t)(n * 37 % 5000 + i));
        n++;
      }
    }
    WriteFileOfSize(root + "/top.bin", 12345);
    WriteFileOfSize(root + "/xmatchx", 1);
    // A link to a folder inside the tree: following it would count alpha twice.
    ASSERT_EQ(symlink((root + "/alpha").c_str(), (root + "/link_to_alpha").c_str()), 0);
  }
};

TEST_F(ScannerTest, FolderSizesAndTotalsEqualWhatDuAndFindCount) {
  ASSERT_NE(scanner, nullptr);
  MakeTree(dir.path);
  Query(dir.path);
  Settle();
  ASSERT_TRUE(taken.any);
  EXPECT_EQ(Text(taken.list.dir), dir.path);
  EXPECT_EQ(taken.list.isSearch, 0);
  for (const char* folder : {"alpha", "Gamma"}) {
    const FileRow* row = Row(folder);
    ASSERT_NE(row, nullptr) << folder;
    EXPECT_EQ(row->isDir, 1);
    EXPECT_EQ(row->size, DuFileBytes(dir / folder)) << folder;
    EXPECT_EQ(Text(row->sizeText), Text(FormatFileSizeTemp(row->size))) << folder;
  }
  const FileRow* link = Row("link_to_alpha");
  ASSERT_NE(link, nullptr);
  // The link is listed like a folder but gets no size, as its target is not walked through it.
  EXPECT_EQ(Text(link->sizeText), "");
  ASSERT_NE(Row(".."), nullptr);
  EXPECT_EQ(Text(taken.list.rows[0]->name), "..");
  EXPECT_EQ(taken.summary.treeBytes, DuFileBytes(dir.path));
  EXPECT_EQ(taken.summary.treeFiles, RunNumber("find '" + dir.path + "' -type f | wc -l"));
  // Folders below the root, the link counted as the folder entry it is listed as.
  EXPECT_EQ(taken.summary.treeFolders, RunNumber("find '" + dir.path + "' -mindepth 1 -type d | wc -l") + 1);
  // Direct counts cover only the root's own entries: top.bin and xmatchx, then alpha, Gamma and
  // the link, with 12345 + 1 bytes in the files.
  EXPECT_EQ(taken.summary.directFiles, 2u);
  EXPECT_EQ(taken.summary.directFolders, 3u);
  EXPECT_EQ(taken.summary.directBytes, 12346u);
}

TEST_F(ScannerTest, RecursiveWordSearchFindsWhatFindInameFinds) {
  ASSERT_NE(scanner, nullptr);
  MakeTree(dir.path);
  FileFilter filter = RecursiveWord("match");
  Query(dir.path, &filter);
  // Asked before Settle on purpose: the search counts as running from the query on, and no longer
  // once its snapshot has been taken.
  EXPECT_TRUE(DirectoryScannerSearching(scanner));
  Settle();
  ASSERT_TRUE(taken.any);
  EXPECT_EQ(taken.list.isSearch, 1);
  EXPECT_FALSE(DirectoryScannerSearching(scanner));
  std::set<std::string> found;
  for (int i = 0; i < taken.list.count; i++) found.insert(Text(taken.list.rows[i]->name));
  std::set<std::string> expected = FindLines("find '" + dir.path + "' -mindepth 1 -iname '*match*'");
  // The set swallows duplicates, so comparing its size with the row count is what reveals a match
  // listed twice.
  EXPECT_EQ(found.size(), (size_t)taken.list.count) << "a match listed twice";
  EXPECT_EQ(found, expected);
  // Keeps two empty sets from passing as equal. The tree holds 16 matches: two files in each of
  // the 7 folders, match_dir and xmatchx.
  EXPECT_GE(expected.size(), 15u);
}

TEST_F(ScannerTest, ExcludedWordsAndTypeClausesNarrowTheSearch) {
  ASSERT_NE(scanner, nullptr);
  MakeTree(dir.path);
  struct Case {
    const char* clause;
    FileFilter filter;
    std::string find;
  };
  // Type 1 keeps folders only, here Beta, deep and empty. The link, a folder to the scanner but
  // not to find -type d, has no "e" in its name, so the two still agree.
  FileFilter foldersOnly = RecursiveWord("e");
  foldersOnly.typeOnly = 1;
  FileFilter notTxt = RecursiveWord("match");
  // The second word is an exclusion, so a name must contain "match" and must not contain ".txt":
  // Match-4.txt drops out while file5.MATCH stays.
  snprintf(notTxt.words[1].text, sizeof notTxt.words[1].text, "%s", ".txt");
  notTxt.words[1].excluded = 1;
  notTxt.wordCount = 2;
  std::vector<Case> cases = {
      {"folders with an e", foldersOnly, "-mindepth 1 -type d -iname '*e*'"},
      {"match but not .txt", notTxt, "-mindepth 1 -iname '*match*' ! -iname '*.txt*'"},
  };
  for (const Case& c : cases) {
    // Both cases run on the same scanner, so the second search must replace the first one's
    // result, not add to it.
    Query(dir.path, &c.filter);
    Settle();
    std::set<std::string> found;
    for (int i = 0; i < taken.list.count; i++) found.insert(Text(taken.list.rows[i]->name));
    EXPECT_EQ(found, FindLines("find '" + dir.path + "' " + c.find)) << c.clause;
  }
}

TEST_F(ScannerTest, RecursiveFilterWithoutWordsListsTheFolderPlainly) {
  ASSERT_NE(scanner, nullptr);
  MakeTree(dir.path);
  // Recursion alone does not make a search; without a word or a type the scanner lists just the
  // folder's own entries.
  FileFilter r = NoFilter();
  r.recursive = true;
  Query(dir.path, &r);
  EXPECT_FALSE(DirectoryScannerSearching(scanner));
  Settle();
  ASSERT_TRUE(taken.any);
  EXPECT_EQ(taken.list.isSearch, 0);
  EXPECT_EQ(taken.list.count, 6);  // "..", alpha, Gamma, link_to_alpha, top.bin, xmatchx
  EXPECT_NE(Row("top.bin"), nullptr);
}

TEST_F(ScannerTest, OfTwoQuickQueriesOnlyTheSecondIsPublished) {
  ASSERT_NE(scanner, nullptr);
  MakeTree(dir.path);
  std::string a = dir / "alpha", b = dir / "Gamma";
  // Whatever phase the first query's snapshot is in (waiting, building, published but not
  // taken), the second query leaves nothing of it to take.
  for (int delayMs : {0, 5, 60, 190, 230, 400}) {
    taken.dirs.clear();
    Query(a);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    Query(b);
    Settle();
    ASSERT_FALSE(taken.dirs.empty()) << delayMs;
    // Snapshots are taken only after the second query, so an entry for alpha here would be a
    // leftover of the first. All are checked, not just the last.
    for (const std::string& d : taken.dirs) EXPECT_EQ(d, b) << "after " << delayMs << " ms";
  }
}

TEST_F(ScannerTest, FolderPathsCompareExactlyAndIgnoreOnlyATrailingSeparator) {
  ASSERT_NE(scanner, nullptr);
  MakeDir(dir / "x");
  MakeDir(dir / "x/A");
  MakeDir(dir / "x/a");
  WriteFileOfSize(dir / "x/A/big", 100);
  WriteFileOfSize(dir / "x/a/small", 1);
  Query(dir / "x/A");
  // Sent without settling in between: the trailing separator must neither start a second scan nor
  // show up in the published folder path.
  Query(dir / "x/A/");
  Settle();
  EXPECT_EQ(Roots(), 1) << "one folder, asked twice";
  EXPECT_EQ(Text(taken.list.dir), dir / "x/A");
  ASSERT_NE(Row("big"), nullptr);
  Query(dir / "x/a");
  Settle();
  EXPECT_EQ(Roots(), 2) << "another folder that differs only by case";
  ASSERT_NE(Row("small"), nullptr);
  // Both folders were scanned by the same scanner, so a comparison that ignored case would bring
  // back the rows of A.
  EXPECT_EQ(Row("big"), nullptr);
}

TEST_F(ScannerTest, ADirtyFolderIsReadAgainWhenNextQueried) {
  ASSERT_NE(scanner, nullptr);
  MakeTree(dir.path);
  Query(dir.path);
  Settle();
  WriteFileOfSize(dir / "new.txt", 10);
  // Asking again does not by itself read the disk; only the mark set further down makes the new
  // file appear.
  Query(dir.path);
  Settle();
  EXPECT_EQ(Row("new.txt"), nullptr) << "an unmarked folder is served from the scan";
  DirectoryScannerMarkDirty(scanner, S(dir.path + "/"));
  DirectoryScannerMarkDirty(scanner, S(dir.path));  // one mark, however spelled
  Query(dir.path);
  Settle();
  ASSERT_NE(Row("new.txt"), nullptr);
  // The subfolders kept their sizes through the re-read.
  const FileRow* alpha = Row("alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->size, DuFileBytes(dir / "alpha"));
}

TEST_F(ScannerTest, RefreshDirRereadsOneFolderAndRefreshTheWholeTree) {
  ASSERT_NE(scanner, nullptr);
  MakeTree(dir.path);
  Query(dir.path);
  Settle();
  // Remembered because the older root stays counted after a single folder is read again; the test
  // looks at the increase.
  int roots = Roots();
  // Two changes at different depths: a re-read of the root alone must find root-new but not the
  // file three folders down.
  WriteFileOfSize(dir / "alpha/Beta/deep/more", 1000);
  WriteFileOfSize(dir / "root-new", 5);
  DirectoryScannerRefreshDir(scanner, S(dir.path));
  Query(dir.path);
  Settle();
  EXPECT_EQ(Roots(), roots + 1);
  EXPECT_NE(Row("root-new"), nullptr);
  const FileRow* alpha = Row("alpha");
  ASSERT_NE(alpha, nullptr);
  // The re-read took over the scanned subfolders as they were: the deep file is not seen yet.
  EXPECT_EQ(alpha->size, DuFileBytes(dir / "alpha") - 1000);
  EXPECT_EQ(Text(alpha->sizeText), Text(FormatFileSizeTemp(alpha->size)));

  // Re-reading the deep folder grafts it into the tree the root's listing reaches.
  DirectoryScannerRefreshDir(scanner, S(dir / "alpha/Beta/deep"));
  Query(dir.path);
  Settle();
  // Settle freed the list the old pointer led into, so the row has to be fetched again.
  alpha = Row("alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->size, DuFileBytes(dir / "alpha"));

  WriteFileOfSize(dir / "Gamma/x/later", 777);
  // Unlike the single-folder refresh, this reads everything below the path, so the file in Gamma/x
  // counts although that folder is never named.
  DirectoryScannerRefresh(scanner, S(dir.path));
  Query(dir.path);
  Settle();
  const FileRow* gamma = Row("Gamma");
  ASSERT_NE(gamma, nullptr);
  EXPECT_EQ(gamma->size, DuFileBytes(dir / "Gamma"));
  EXPECT_EQ(taken.summary.treeBytes, DuFileBytes(dir.path));
}

// With an empty folder path the scanner works from the rows it is handed: it scans the folders
// they name and publishes the same rows with sizes filled in.
TEST_F(ScannerTest, HomeViewRowsGetTheTreeSizesOfTheirFolders) {
  ASSERT_NE(scanner, nullptr);
  MakeTree(dir.path);
  FileList home{};
  FileListBeginInfo(&home, 0, base::Str(), 4);
  FileRow header{};
  header.name = header.label = S("Locations");
  header.isHeader = 1;
  FileRow root{};
  root.name = S("/");
  root.isDir = root.isFsItem = 1;
  FileRow alpha{};
  std::string alphaPath = dir / "alpha";
  alpha.name = S(alphaPath);
  alpha.isDir = alpha.isFsItem = 1;
  // Copies alpha's flags; only the name is replaced below.
  FileRow gamma = alpha;
  std::string gammaPath = dir / "Gamma";
  gamma.name = S(gammaPath);
  home.rows[0] = FileRowAlloc(header);
  home.rows[1] = FileRowAlloc(root);
  home.rows[2] = FileRowAlloc(alpha);
  home.rows[3] = FileRowAlloc(gamma);
  DirectoryScannerSetQuery(scanner, base::Str(), nullptr, &home);
  // Freed before the scanner settles, so the published rows must not depend on the caller's list.
  FileListFree(&home);
  Settle();
  ASSERT_TRUE(taken.any);
  EXPECT_EQ(taken.list.isInfo, 1);
  EXPECT_EQ(taken.list.dir.len, 0);
  ASSERT_EQ(taken.list.count, 4);
  EXPECT_EQ(Text(taken.list.rows[0]->name), "Locations");
  EXPECT_EQ(taken.list.rows[1]->size, 0u) << "a drive root is never scanned";
  EXPECT_EQ(taken.list.rows[2]->size, DuFileBytes(alphaPath));
  EXPECT_EQ(Text(taken.list.rows[2]->sizeText), Text(FormatFileSizeTemp(taken.list.rows[2]->size)));
  EXPECT_EQ(taken.list.rows[3]->size, DuFileBytes(gammaPath));
  // One root each for alpha and Gamma; the header and "/" start no scan.
  EXPECT_EQ(Roots(), 2);
}

TEST_F(ScannerTest, ListsWithoutAFolderPublishNothing) {
  ASSERT_NE(scanner, nullptr);
  // Neither a folder nor home rows are given, so there is nothing to publish, not even an empty
  // list.
  DirectoryScannerSetQuery(scanner, base::Str(), nullptr, nullptr);
  Settle();
  EXPECT_FALSE(taken.any);
  std::string missing = dir / "does-not-exist";
  Query(missing);
  Settle();
  // A folder that cannot be read carries its error into the snapshot.
  ASSERT_TRUE(taken.any);
  EXPECT_EQ(Text(taken.list.dir), missing);
  // A first character other than 0 means there is a message; its wording is left open.
  EXPECT_NE(taken.list.error[0], 0);
  EXPECT_EQ(taken.list.count, 0);
}

TEST_F(ScannerTest, AStoreSearchIsAskedAgainUntilTheSizeIndexIsComplete) {
  ASSERT_NE(scanner, nullptr);
  GateReset();
  // Closed before the job starts, so the index is certain to be unfinished while the search is
  // polled.
  GateSetOpen(false);
  Gate().files = {{"docs/report-a.txt", 5}, {"docs/b.bin", 1}, {"docs/sub/Report-c", 2}, {"other/report-d", 3}};
  DirSizesStart(S("s3://scanner-search"), nullptr, GateScan);
  ASSERT_TRUE(GateWaitInside());
  FileFilter filter = RecursiveWord("report");
  Query("s3://scanner-search/docs", &filter);
  // Several polls go by while the store's index is being built: nothing to show, still searching.
  for (int i = 0; i < 70; i++) {
    FileList list{};
    DirectoryScanSummary summary{};
    EXPECT_FALSE(DirectoryScannerTakeSnapshot(scanner, &list, &summary));
    // 70 rounds of 10 ms hold the index unfinished for at least 0.7 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(DirectoryScannerSearching(scanner));
  EXPECT_TRUE(DirectoryScannerBusy(scanner));
  GateSetOpen(true);
  Settle();
  ASSERT_TRUE(taken.any);
  EXPECT_FALSE(DirectoryScannerSearching(scanner));
  EXPECT_EQ(taken.list.isSearch, 1);
  EXPECT_EQ(taken.list.dirsNotRenamable, 1) << "a listing of an S3 store carries this mark";
  std::set<std::string> found;
  for (int i = 0; i < taken.list.count; i++) found.insert(Text(taken.list.rows[i]->name));
  // Report-c matches because case is ignored; report-d matches the word but lies in "other",
  // outside the searched folder.
  EXPECT_EQ(found,
            (std::set<std::string>{"s3://scanner-search/docs/report-a.txt", "s3://scanner-search/docs/sub/Report-c"}));
  EXPECT_EQ(Roots(), 0) << "store folders are never scanned locally";
}

TEST_F(ScannerTest, CompactedTreesAnswerAsBefore) {
  ASSERT_NE(scanner, nullptr);
  MakeTree(dir.path);
  // Asking for the parts before the whole leaves separate roots: alpha, Gamma and, after the
  // refresh, alpha/Beta. These are the three that compaction has to reduce to one.
  Query(dir / "alpha");
  Settle();
  Query(dir / "Gamma");
  Settle();
  DirectoryScannerRefreshDir(scanner, S(dir / "alpha/Beta"));
  Settle();
  ASSERT_EQ(Roots(), 3);
  u64 before = 0;
  DirectoryScannerMemory(scanner, &before, nullptr, nullptr);
  // Compact after the next snapshot whatever the arenas hold.
  scanner->mutex.Lock();
  scanner->compactThreshold = 0;
  scanner->mutex.Unlock();
  Query(dir.path);
  Settle();
  // Compaction follows the snapshot: the whole tree is soon the one outermost root left.
  for (int i = 0; i < 2000 && Roots() != 1; i++) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The wait loop gives up after about 10 s, so this check tells whether the merge really
  // happened.
  EXPECT_EQ(Roots(), 1);
  u64 after = 0;
  DirectoryScannerMemory(scanner, &after, nullptr, nullptr);
  EXPECT_GT(after, 0u);
  // This query runs after compaction, so its rows and totals come from the compacted tree.
  Query(dir.path);
  Settle();
  for (const char* folder : {"alpha", "Gamma"}) {
    const FileRow* row = Row(folder);
    ASSERT_NE(row, nullptr) << folder;
    EXPECT_EQ(row->size, DuFileBytes(dir / folder)) << folder;
  }
  EXPECT_EQ(taken.summary.treeBytes, DuFileBytes(dir.path));
}

TEST_F(ScannerTest, TheSnapshotThreadIsNamedWithinTheLinuxLimit) {
  ASSERT_NE(scanner, nullptr);
  // The thread names itself once it runs.
  auto count = [] {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      // Linux keeps at most 15 characters of a thread name, and "DirectorySnapsh" is exactly 15;
      // the comm file adds the newline.
      std::string comm = ReadAll(task.path().string() + "/comm");
      n += comm == "DirectorySnapsh\n";
    }
    return n;
  };
  int named = 0;
  // Stops at the first sighting and gives up after about 2 s, as the thread may not have run yet.
  for (int i = 0; i < 400 && (named = count()) == 0; i++) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(named, 1);
}

TEST(ScannerNull, EveryOperationOnANullScannerDoesNothing) {
  FileList list{};
  DirectoryScanSummary summary{};
  DirectoryScanProgress progress[2];
  // Starting at 7 shows that the call writes zeros and does not merely leave the values alone.
  u64 e = 7, n = 7;
  int roots = 7;
  DirectoryScannerSetQuery(nullptr, S("/tmp"), nullptr, nullptr);
  DirectoryScannerMarkDirty(nullptr, S("/tmp"));
  DirectoryScannerRefresh(nullptr, S("/tmp"));
  DirectoryScannerRefreshDir(nullptr, S("/tmp"));
  EXPECT_FALSE(DirectoryScannerTakeSnapshot(nullptr, &list, &summary));
  EXPECT_FALSE(DirectoryScannerSearching(nullptr));
  EXPECT_FALSE(DirectoryScannerBusy(nullptr));
  EXPECT_EQ(DirectoryScannerGetProgress(nullptr, progress, 2), 0);
  DirectoryScannerMemory(nullptr, &e, &n, &roots);
  EXPECT_EQ(e + n + (u64)roots, 0u);
  // Even without a scanner a usable separator comes back, not an empty string.
  EXPECT_EQ(Std(DirectoryScannerSeparator(nullptr)), "/");
  DirectoryScannerDestroy(nullptr);
}

TEST_F(ScannerTest, RemoteAndEmptyRefreshesQueueNothing) {
  ASSERT_NE(scanner, nullptr);
  // Store paths, archive paths and an empty path are not local folders, so none of them may add a
  // root.
  DirectoryScannerRefresh(scanner, S("s3://account/bucket/folder"));
  DirectoryScannerRefresh(scanner, base::Str());
  DirectoryScannerRefreshDir(scanner, S("archive:///tmp/a.zip!/x"));
  EXPECT_EQ(Roots(), 0);
  DirectoryScanProgress progress[2];
  // Room for 0 entries gives 0, even with a valid scanner and array.
  EXPECT_EQ(DirectoryScannerGetProgress(scanner, progress, 0), 0);
  FileList list{};
  DirectoryScanSummary summary{};
  // Both outputs are required; with either one null the call takes nothing and answers false.
  EXPECT_FALSE(DirectoryScannerTakeSnapshot(scanner, nullptr, &summary));
  EXPECT_FALSE(DirectoryScannerTakeSnapshot(scanner, &list, nullptr));
}

TEST_F(ScannerTest, ProgressNamesTheDriveAndCountsWhatWasRead) {
  ASSERT_NE(scanner, nullptr);
  MakeTree(dir.path);
  Query(dir.path);
  Settle();
  DirectoryScanProgress progress[16];
  int n = DirectoryScannerGetProgress(scanner, progress, 16);
  ASSERT_EQ(n, 1);
  EXPECT_GT(strlen(progress[0].drive), 0u);
  // Here find has no -mindepth, so the root counts as well: 7 folders below it plus itself make 8.
  // The link is left out, since it is never read as a folder.
  EXPECT_EQ(progress[0].folders, (i32)RunNumber("find '" + dir.path + "' -type d | wc -l"));
  EXPECT_EQ(progress[0].files, (i32)RunNumber("find '" + dir.path + "' -type f | wc -l"));
  // The entry remains after the scan, with its counts, but is no longer active.
  EXPECT_FALSE(progress[0].active);
}

}  // namespace
