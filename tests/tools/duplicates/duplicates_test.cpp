// The duplicate finder's scan on temporary trees: its groups equal those jdupes finds on a
// generated tree with hard links; equal 64 KiB heads that differ later, empty files, a file and its
// hard link alone, links and unreadable folders; the group texts, the marks, the space freed; the
// verification that keeps a marked file whose kept copy changed; a scan stopped before its end.
#include "tools/duplicates/duplicates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "test_files.h"
#include "vorn/base/arena.h"

namespace {

std::string DStd(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }
base::Str DS(const std::string& s) { return base::Str(s.data(), int(s.size())); }

void DupWriteFile(const std::string& path, const std::string& bytes, time_t mtime = 0) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f) << path;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  if (mtime) {
    struct timeval tv[2] = {{mtime, 0}, {mtime, 0}};
    utimes(path.c_str(), tv);
  }
}

// Runs the scan's thread body on this thread and takes its result as the window does.
DupTool* DupScanTree(const std::string& root, int readers = 0) {
  auto* tool = new DupTool;
  tool->root = base::StrDup(DS(root));
  tool->scan = DupScanNew(DS(root));
  tool->scan->readers = readers;
  DupThread(tool->scan);
  EXPECT_TRUE(DupToolTakeResults(tool));
  EXPECT_EQ(tool->scan, nullptr);
  return tool;
}

// The groups as sets of paths.
std::set<std::set<std::string>> DupGroupsOf(const DupTool* tool) {
  std::set<std::set<std::string>> out;
  for (const DupGroup& g : tool->groups) {
    std::set<std::string> paths;
    for (int i = 0; i < g.count; i++) paths.insert(DStd(tool->files[g.first + i]->path));
    out.insert(paths);
  }
  return out;
}

int DupGroupOfPath(const DupTool* tool, const std::string& path) {
  for (int g = 0; g < tool->groups.len; g++) {
    for (int i = 0; i < tool->groups[g].count; i++) {
      if (DStd(tool->files[tool->groups[g].first + i]->path) == path) return g;
    }
  }
  return -1;
}

DupFile* DupFileOf(DupTool* tool, const std::string& path) {
  for (DupFile* f : tool->files) {
    if (DStd(f->path) == path) return f;
  }
  return nullptr;
}

// jdupes' groups: blank-line separated paths; hard links counted as copies (-H), as here.
std::set<std::set<std::string>> DupJdupesGroups(const std::string& root) {
  std::set<std::set<std::string>> out;
  std::string cmd = "jdupes -r -q -H '" + root + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::set<std::string> group;
  char line[4096];
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    if (s.empty()) {
      if (!group.empty()) out.insert(group);
      group.clear();
    } else {
      group.insert(s);
    }
  }
  if (!group.empty()) out.insert(group);
  pclose(p);
  return out;
}

TEST(DupScanTest, GroupsEqualJdupesOnAGeneratedTreeWithHardLinks) {
  if (access("/usr/bin/jdupes", X_OK) != 0) GTEST_SKIP() << "jdupes is not installed";
  TestDir dir;
  std::mt19937 rng(1190);
  std::vector<std::string> contents;
  // Contents of a few sizes, several sharing a size, some sharing a 64 KiB head.
  for (int i = 0; i < 12; i++) {
    size_t size = (i % 3 == 0) ? 70000 : size_t(100 + (i % 4) * 10);
    std::string bytes(size, 'a');
    for (size_t k = 0; k < size; k += 97) bytes[k] = char('a' + rng() % 26);
    if (i % 3 == 0) bytes[size - 1] = char('0' + i);  // same head as its neighbours, different tail
    contents.push_back(bytes);
  }
  std::vector<std::string> paths;
  for (int n = 0; n < 80; n++) {
    std::string folder = "d" + std::to_string(n % 5) + (n % 2 ? "/sub" : "");
    std::string path = dir / (folder + "/f" + std::to_string(n));
    DupWriteFile(path, contents[rng() % contents.size()]);
    paths.push_back(path);
  }
  // Hard links of files that surely have another copy: the link joins its file's group.
  for (int n = 0; n < 6; n++) {
    std::string link = dir / ("links/l" + std::to_string(n));
    std::filesystem::create_directories(dir / "links");
    ASSERT_EQ(::link(paths[n].c_str(), link.c_str()), 0);
  }
  DupWriteFile(dir / "empty1", "");
  DupWriteFile(dir / "empty2", "");

  DupTool* tool = DupScanTree(dir.path);
  std::set<std::set<std::string>> ours = DupGroupsOf(tool);
  std::set<std::set<std::string>> theirs = DupJdupesGroups(dir.path);
  // A file and its link with no other copy are one file to us; jdupes -H reports them.
  std::set<std::set<std::string>> comparable;
  for (const auto& g : theirs) {
    std::set<ino_t> inodes;
    for (const auto& p : g) {
      struct stat st;
      stat(p.c_str(), &st);
      inodes.insert(st.st_ino);
    }
    if (inodes.size() >= 2) comparable.insert(g);
  }
  EXPECT_FALSE(ours.empty());
  EXPECT_EQ(ours, comparable);
  DupToolFree(tool);
}

// The groups by content read whole: paths of equal bytes, where at least two are distinct files.
std::set<std::set<std::string>> DupGroupsByContent(const std::string& root) {
  std::map<std::string, std::set<std::string>> byContent;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.is_symlink() || e.file_size() == 0) continue;
    byContent[ReadAll(e.path())].insert(e.path());
  }
  std::set<std::set<std::string>> out;
  for (const auto& [content, paths] : byContent) {
    std::set<ino_t> inodes;
    for (const auto& p : paths) {
      struct stat st;
      stat(p.c_str(), &st);
      inodes.insert(st.st_ino);
    }
    if (inodes.size() >= 2) out.insert(paths);
  }
  return out;
}

// The final list as the window shows it: each file's path and class, in order.
std::vector<std::pair<std::string, int>> DupListOf(const DupTool* tool) {
  std::vector<std::pair<std::string, int>> out;
  for (const DupFile* f : tool->files) out.push_back({DStd(f->path), f->cls});
  return out;
}

TEST(DupScanTest, AnyNumberOfReadersFindsTheGroupsOfTheContentInOneOrder) {
  TestDir dir;
  std::mt19937 rng(2207);
  // Several passes of files; sizes shared by many contents, heads shared by some, hard links.
  std::string head(size_t(kDupHeadBytes), 'h');
  std::vector<std::string> contents;
  for (int i = 0; i < 40; i++) {
    if (i % 8 == 0) {
      contents.push_back(head + "tail " + std::to_string(i % 3));  // equal heads, tails of one size
    } else {
      std::string bytes(size_t(50 + i % 5), 'a');
      for (char& c : bytes) c = char('a' + rng() % 3);
      contents.push_back(bytes);
    }
  }
  std::vector<std::string> paths;
  for (int n = 0; n < 700; n++) {
    std::string path = dir / ("d" + std::to_string(n % 13) + "/f" + std::to_string(n));
    DupWriteFile(path, contents[rng() % contents.size()]);
    paths.push_back(path);
  }
  std::filesystem::create_directories(dir / "links");
  for (int n = 0; n < 20; n++) {
    ASSERT_EQ(::link(paths[size_t(n * 7)].c_str(), (dir / ("links/l" + std::to_string(n))).c_str()), 0);
  }
  DupTool* one = DupScanTree(dir.path, 1);
  DupTool* many = DupScanTree(dir.path, kDupMaxReaders);
  EXPECT_EQ(DupGroupsOf(one), DupGroupsByContent(dir.path));
  EXPECT_EQ(DupListOf(many), DupListOf(one));
  ASSERT_EQ(many->groups.len, one->groups.len);
  for (int g = 0; g < one->groups.len; g++) {
    EXPECT_EQ(many->groups[g].first, one->groups[g].first);
    EXPECT_EQ(many->groups[g].count, one->groups[g].count);
    EXPECT_EQ(many->groups[g].distinct, one->groups[g].distinct);
  }
  DupToolFree(one);
  DupToolFree(many);
}

TEST(DupScanTest, AFileUnlikeTheFirstRepresentativeIsMatchedWithALaterOne) {
  TestDir dir;
  // One size and one head: whichever file comes first, a copy of the other content is compared
  // with it first, differs, and must still find its own twin.
  std::string head(size_t(kDupHeadBytes), 'x');
  DupWriteFile(dir / "x1", head + "one");
  DupWriteFile(dir / "y1", head + "two");
  DupWriteFile(dir / "x2", head + "one");
  DupWriteFile(dir / "y2", head + "two");
  DupWriteFile(dir / "z", head + "six");
  for (int readers : {1, kDupMaxReaders}) {
    DupTool* tool = DupScanTree(dir.path, readers);
    EXPECT_EQ(DupGroupsOf(tool), (std::set<std::set<std::string>>{{dir / "x1", dir / "x2"}, {dir / "y1", dir / "y2"}}))
        << readers << " readers";
    DupToolFree(tool);
  }
}

TEST(DupScanTest, EqualHeadsThatDifferLaterAndEmptyFilesFormNoGroup) {
  TestDir dir;
  std::string head(kDupHeadBytes, 'x');
  DupWriteFile(dir / "a", head + "tail one");
  DupWriteFile(dir / "b", head + "tail two");
  DupWriteFile(dir / "e1", "");
  DupWriteFile(dir / "e2", "");
  DupTool* tool = DupScanTree(dir.path);
  EXPECT_EQ(tool->groups.len, 0);
  EXPECT_EQ(tool->files.len, 0);
  DupToolFree(tool);
}

TEST(DupScanTest, ThreeCopiesMarkAllButNewestKeepsTheFirstNewest) {
  TestDir dir;
  DupWriteFile(dir / "one", "same bytes", 1000000);
  DupWriteFile(dir / "sub/two", "same bytes", 3000000);
  DupWriteFile(dir / "three", "same bytes", 3000000);
  DupWriteFile(dir / "other", "different!", 1000000);
  DupTool* tool = DupScanTree(dir.path);
  ASSERT_EQ(tool->groups.len, 1);
  EXPECT_EQ(DStd(DupGroupTextTemp(tool, 0)), "3 copies, 10 B each");
  DupMarkAllBut(tool, true);
  EXPECT_EQ(DupMarkedCount(tool), 2);
  // Of the two newest, the group's first (by path) stays.
  EXPECT_FALSE(DupFileOf(tool, dir / "sub/two")->marked);
  EXPECT_TRUE(DupFileOf(tool, dir / "three")->marked);
  EXPECT_TRUE(DupFileOf(tool, dir / "one")->marked);
  EXPECT_EQ(DStd(DupGroupTextTemp(tool, 0)), "3 copies, 10 B each, 2 marked");
  DupMarkAllBut(tool, false);
  EXPECT_FALSE(DupFileOf(tool, dir / "one")->marked);
  EXPECT_EQ(DupFreedBytes(tool), 20u);
  DupClearMarks(tool);
  EXPECT_EQ(DupMarkedCount(tool), 0);
  DupToolFree(tool);
}

TEST(DupScanTest, HardLinksCountAsNamesAndFreeNothingUntilEveryNameGoes) {
  TestDir dir;
  DupWriteFile(dir / "a", "linked content");
  ASSERT_EQ(::link((dir / "a").c_str(), (dir / "a-link").c_str()), 0);
  DupWriteFile(dir / "copy", "linked content");
  // A file and its link alone are one file.
  DupWriteFile(dir / "lone", "lonely content!");
  ASSERT_EQ(::link((dir / "lone").c_str(), (dir / "lone-link").c_str()), 0);
  DupTool* tool = DupScanTree(dir.path);
  ASSERT_EQ(tool->groups.len, 1);
  EXPECT_EQ(DStd(DupGroupTextTemp(tool, 0)), "2 copies with 3 names, 14 B each");
  EXPECT_GE(DupFileOf(tool, dir / "a")->id.links, 2u);
  EXPECT_GE(DupFileOf(tool, dir / "a-link")->id.links, 2u);
  EXPECT_EQ(DupFileOf(tool, dir / "copy")->id.links, 1u);

  DupFileOf(tool, dir / "a")->marked = 1;
  EXPECT_EQ(DupFreedBytes(tool), 0u) << "one of two names frees nothing";
  DupFileOf(tool, dir / "a-link")->marked = 1;
  EXPECT_EQ(DupFreedBytes(tool), 14u) << "both names free the file once";
  DupView view;
  view.tool = tool;
  EXPECT_EQ(DStd(DupStatusTemp(&view)), "2 files marked, 14 B");
  // Keeping the newest of a group keeps the keeper's links too.
  DupClearMarks(tool);
  DupMarkAllBut(tool, true);
  DupFile* keeper = DupFileOf(tool, dir / "a")->marked ? DupFileOf(tool, dir / "copy") : DupFileOf(tool, dir / "a");
  EXPECT_FALSE(keeper->marked);
  if (keeper == DupFileOf(tool, dir / "a")) EXPECT_FALSE(DupFileOf(tool, dir / "a-link")->marked);
  DupToolFree(tool);
}

TEST(DupScanTest, EveryCopyMarkedNamesTheGroup) {
  TestDir dir;
  DupWriteFile(dir / "x/report.txt", "content");
  DupWriteFile(dir / "y/report.txt", "content");
  DupTool* tool = DupScanTree(dir.path);
  ASSERT_EQ(tool->groups.len, 1);
  for (DupFile* f : tool->files) f->marked = 1;
  EXPECT_EQ(DupFullyMarkedGroup(tool), 0);
  DupView view;
  view.tool = tool;
  EXPECT_EQ(DStd(DupStatusTemp(&view)), "Every copy of report.txt is marked. Keep at least one.");
  DupToolFree(tool);
}

TEST(DupScanTest, LinksAreLeftOutAndUnreadableFoldersCounted) {
  TestDir dir;
  DupWriteFile(dir / "a", "payload");
  DupWriteFile(dir / "b", "payload");
  ASSERT_EQ(symlink((dir / "a").c_str(), (dir / "link-to-a").c_str()), 0);
  ASSERT_EQ(symlink(dir.path.c_str(), (dir / "loop").c_str()), 0);
  bool root = geteuid() == 0;
  if (!root) {
    DupWriteFile(dir / "closed/c", "payload");
    chmod((dir / "closed").c_str(), 0);
  }
  DupTool* tool = DupScanTree(dir.path);
  EXPECT_EQ(DupGroupsOf(tool), (std::set<std::set<std::string>>{{dir / "a", dir / "b"}}));
  if (!root) {
    EXPECT_EQ(tool->unreadable, 1);
    DupView view;
    view.tool = tool;
    EXPECT_EQ(DStd(DupStatusTemp(&view)),
              "0 files marked, 0 B. 1 files or folders could not be read and were left out.");
  }
  DupToolFree(tool);
}

TEST(DupScanTest, VerificationKeepsAMarkedFileWhoseKeptCopyChanged) {
  TestDir dir;
  DupWriteFile(dir / "keep", "twin content");
  DupWriteFile(dir / "drop", "twin content");
  DupWriteFile(dir / "p1", "pair content");
  DupWriteFile(dir / "p2", "pair content");
  DupTool* tool = DupScanTree(dir.path);
  ASSERT_EQ(tool->groups.len, 2);
  DupFileOf(tool, dir / "drop")->marked = 1;
  DupFileOf(tool, dir / "p2")->marked = 1;
  DupWriteFile(dir / "keep", "edited!!!!!!");  // same size, other bytes
  DupVerify* v = DupVerifyNew(tool);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->total, 2);
  DupVerifyThread(v);
  EXPECT_TRUE(v->done);
  EXPECT_EQ(v->processed, 2);
  EXPECT_EQ(v->notDeleted, 1);
  std::vector<std::string> still;
  for (DupFile* f : v->files) {
    if (f->marked) still.push_back(DStd(f->path));
  }
  EXPECT_EQ(still, std::vector<std::string>{dir / "p2"});
  EXPECT_EQ(DStd(DupNotDeletedTemp(v->notDeleted)),
            "1 duplicate was not deleted: the other copy is gone or has changed");
  EXPECT_EQ(DStd(DupNotDeletedTemp(3)), "3 duplicates were not deleted: the other copy is gone or has changed");
  DupVerifyFree(v);
  DupToolFree(tool);
}

TEST(DupScanTest, AStoppedScanFindsNothingAndFreesItsRecords) {
  TestDir dir;
  for (int i = 0; i < 300; i++) DupWriteFile(dir / ("f" + std::to_string(i)), "same");
  DupScan* s = DupScanNew(DS(dir.path));
  s->stop = true;
  DupThread(s);
  EXPECT_TRUE(s->done);
  EXPECT_EQ(s->results.len, 0);
  EXPECT_EQ(s->groups.len, 0);
  DupScanRelease(s);  // done: freed here
}

TEST(DupScanTest, ResultsStreamInWhileTheListingContinues) {
  TestDir dir;
  // More than one comparison pass of files: the first pass already confirms the pair.
  std::string pair(1000, 'p');
  DupWriteFile(dir / "a/pair1", pair);
  DupWriteFile(dir / "a/pair2", pair);
  // Files of sizes no other file has.
  for (int i = 0; i < kDupComparePass + 10; i++)
    DupWriteFile(dir / ("a/u" + std::to_string(i)), std::string(size_t(i + 1), 'u'));
  DupScan* s = DupScanNew(DS(dir.path));
  DupThread(s);
  EXPECT_EQ(s->groups.len, 1);
  EXPECT_EQ(s->listed, kDupComparePass + 12);
  EXPECT_EQ(s->candidates, 2);
  EXPECT_EQ(s->processed, 2);
  DupScanRelease(s);
}

}  // namespace
