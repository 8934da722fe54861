// The disk tree's scan and layout on temporary trees: folder sums equal du's apparent sizes, links
// add nothing, folders deeper than 255 levels stay empty, pseudo file systems are not entered, a
// finished scan is grafted under its parent's scan and not under its grandparent's, a cancelled
// scan's workers all leave; the squarified layout's small-items tile, its nesting limit and its
// tile cap; the kinds, the path rules, the arrow keys among siblings and the wheel's step rules.
#include "places/disk_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/op_count.h"
#include "fs/fs_test_util.h"
#include "test_files.h"
#include "vorn/theme/theme.h"

namespace {

// The result points into the argument's own bytes, so the string must outlive each use of the Str.
base::Str DiskS(const std::string& s) { return base::Str(s.data(), int(s.size())); }
// Goes by the stored length rather than a terminator, and a Str without data becomes the empty
// string, so results can be compared as ordinary strings.
std::string DiskStd(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

// Returns void because ASSERT_TRUE needs it. A failed open ends only this helper: the test goes on
// without the file and fails again where it checks the sums.
void DiskWrite(const std::string& path, size_t bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f) << path;
  std::string data(bytes, 'd');
  fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

// Waits for the scan's workers (60 s at most: a loaded two-core machine under the sanitizers).
bool DiskWaitDone(DiskScan* scan) {
  for (int i = 0; i < 600; i++) {
    if (DiskScanDone(scan)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // One last look after the final sleep, so that a scan finishing during those 100 ms still counts
  // as done.
  return DiskScanDone(scan);
}

// Uses EXPECT because the function returns a value: after a timeout the caller still gets the
// scan. The caller lets go of it with DiskScanRelease. A previous scan, if given, is offered for
// grafting.
DiskScan* DiskScanFinished(const std::string& root, DiskScan* previous = nullptr) {
  DiskScan* scan = DiskScanStart(DiskS(root), previous);
  EXPECT_TRUE(DiskWaitDone(scan)) << root;
  return scan;
}

// Reads the first number the command prints. A command that cannot start or prints no number gives
// 0, so a missing tool shows up as a failed comparison and not as an error of its own.
u64 DiskShellNumber(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return 0;
  unsigned long long n = 0;
  if (fscanf(p, "%llu", &n) != 1) n = 0;
  pclose(p);
  return n;
}

// du's apparent size of the tree less its folders' own sizes, which du counts and a treemap of
// files does not.
u64 DiskDuFileBytes(const std::string& root) {
  // The root goes into single quotes, so it must not contain one itself. The "+0" makes awk print
  // 0 rather than an empty line when there is nothing to add up.
  u64 all = DiskShellNumber("du -sb --apparent-size '" + root + "' | cut -f1");
  u64 folders = DiskShellNumber("find '" + root + "' -type d -printf '%s\\n' | awk '{s+=$1} END {print s+0}'");
  return all - folders;
}

// A null folder gives null instead of a crash, so lookups can be nested to walk down several
// levels. The caller holds the scan's mutex while it walks.
DiskNode* DiskChild(DiskNode* folder, const std::string& name) {
  for (int i = 0; folder && i < folder->childCount; i++) {
    if (DiskStd(folder->children[i]->name) == name) return folder->children[i];
  }
  return nullptr;
}

TEST(DiskTreeTest, FolderSumsEqualDuApparentSizes) {
  TestDir dir;
  int n = 0;
  for (int a = 0; a < 6; a++) {
    for (int b = 0; b < 5; b++) {
      // The 120 files (6 * 5 * 4) get the sizes 97, 194 and so on up to 11640. As no two are
      // equal, a file that is skipped or counted twice changes the sums of the folders above it.
      for (int f = 0; f < 4; f++)
        DiskWrite(dir / ("a" + std::to_string(a) + "/b" + std::to_string(b) + "/f" + std::to_string(f) + ".txt"),
                  size_t(97 * ++n));
    }
  }
  std::filesystem::create_directories(dir / "emptyfolder");
  DiskScan* scan = DiskScanFinished(dir.path);
  // The tree is read under the scan's mutex, here and in the tests below, and DiskFindNode is
  // called with it held.
  pthread_mutex_lock(&scan->mutex);
  EXPECT_EQ(scan->rootNode->bytes, DiskDuFileBytes(dir.path));
  EXPECT_EQ(scan->rootNode->files, 120u);
  for (int a = 0; a < 6; a++) {
    std::string sub = dir / ("a" + std::to_string(a));
    DiskNode* node = DiskFindNode(scan, DiskS(sub), nullptr);
    ASSERT_TRUE(node) << sub;
    EXPECT_EQ(node->bytes, DiskDuFileBytes(sub)) << sub;
  }
  EXPECT_EQ(scan->foldersUnreadable, 0u);
  pthread_mutex_unlock(&scan->mutex);
  DiskScanRelease(scan);
}

TEST(DiskTreeTest, LinksAddNothingAndDeepFoldersStayEmpty) {
  TestDir dir;
  DiskWrite(dir / "big/blob", 50000);
  DiskWrite(dir / "small", 10);
  ASSERT_EQ(symlink((dir / "big").c_str(), (dir / "link-to-big").c_str()), 0);
  // 300 levels below the root, with a file at the bottom.
  std::string deep = dir / "deep";
  // Each step adds only two bytes to the path, which keeps it short for its depth. The error code
  // below turns a refusal by the file system into a skipped test instead of an exception.
  for (int i = 0; i < 300; i++) deep += "/d";
  std::error_code ec;
  std::filesystem::create_directories(deep, ec);
  if (ec) GTEST_SKIP() << "the file system refuses a path this deep";
  DiskWrite(deep + "/bottom", 777);
  DiskScan* scan = DiskScanFinished(dir.path);
  pthread_mutex_lock(&scan->mutex);
  // 50000 for the blob and 10 for "small". Following the link would add the blob a second time,
  // and the 777 bytes at the bottom of the deep chain lie past the limit.
  EXPECT_EQ(scan->rootNode->bytes, 50010u);
  EXPECT_EQ(DiskChild(scan->rootNode, "link-to-big"), nullptr);
  DiskNode* d = DiskChild(scan->rootNode, "deep");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->bytes, 0u);
  // "deep" itself counts as 1, so 256 means 255 steps down through the "d" folders. Without the
  // limit the walk would go through all 300 and on to the file, ending at 302.
  int depth = 1;
  while (d->childCount == 1) {
    d = d->children[0];
    depth++;
  }
  EXPECT_EQ(depth, 256) << "the folder 255 levels down is listed, its child is not";
  // The last folder is marked as listed although it has a child on disk, so a folder cut off by
  // the limit looks like an empty one and not like one still waiting for a worker.
  EXPECT_TRUE(d->listed);
  EXPECT_EQ(d->childCount, 0);
  pthread_mutex_unlock(&scan->mutex);
  DiskScanRelease(scan);
}

TEST(DiskTreeTest, PseudoFileSystemsAreNotEntered) {
  if (access("/proc/self", F_OK) != 0) GTEST_SKIP() << "no /proc";
  EXPECT_TRUE(DiskIsPseudoFileSystem(base::Str("/proc")));
  TestDir dir;
  EXPECT_FALSE(DiskIsPseudoFileSystem(DiskS(dir.path)));
  // Here the pseudo file system is the scan's own root. Even then the scan must finish, with a
  // root node that has no children.
  DiskScan* scan = DiskScanFinished("/proc");
  pthread_mutex_lock(&scan->mutex);
  EXPECT_EQ(scan->rootNode->bytes, 0u) << "/proc/kcore alone would claim terabytes";
  EXPECT_EQ(scan->rootNode->childCount, 0);
  pthread_mutex_unlock(&scan->mutex);
  DiskScanRelease(scan);
}

TEST(DiskTreeTest, GoingUpOneLevelGraftsTheFinishedScanAndTwoLevelsDoNot) {
  TestDir dir;
  DiskWrite(dir / "top/child/x", 1000);
  DiskWrite(dir / "top/child/y", 500);
  DiskWrite(dir / "top/sibling/z", 300);
  DiskScan* child = DiskScanFinished(dir / "top/child");
  // Kept for comparing identity: a grafted tree holds this very node, while a fresh listing of the
  // same folder makes another one.
  DiskNode* childRoot = child->rootNode;
  DiskScan* up = DiskScanFinished(dir / "top", child);
  pthread_mutex_lock(&up->mutex);
  EXPECT_EQ(up->previous, child);
  EXPECT_EQ(DiskChild(up->rootNode, "child"), childRoot) << "the old results hang in the new tree";
  EXPECT_EQ(up->rootNode->bytes, 1800u);
  pthread_mutex_unlock(&up->mutex);
  // The same finished scan is offered once more, now from two levels up. The total is again 1800,
  // but it has to come from listing everything anew.
  DiskScan* twoUp = DiskScanFinished(dir.path, child);
  EXPECT_EQ(twoUp->previous, nullptr) << "the old root is not a direct child";
  pthread_mutex_lock(&twoUp->mutex);
  EXPECT_EQ(twoUp->rootNode->bytes, 1800u);
  EXPECT_NE(DiskChild(DiskChild(twoUp->rootNode, "top"), "child"), childRoot);
  pthread_mutex_unlock(&twoUp->mutex);
  // The nodes under "child" came from this scan. Reading their 1500 bytes through the upper scan
  // further down works only because that scan holds its own reference until it is released.
  DiskScanRelease(child);  // the owner lets go; the grafted scan keeps it
  DiskScanRelease(twoUp);
  pthread_mutex_lock(&up->mutex);
  EXPECT_EQ(DiskChild(up->rootNode, "child")->bytes, 1500u);
  pthread_mutex_unlock(&up->mutex);
  DiskScanRelease(up);
}

// A folder whose listing fails counts in every folder that holds it and in no other: the header
// of a folder read whole says nothing of a locked folder beside it. Run as an unprivileged user,
// for whom the locked folder's permission bits hold.
TEST(DiskTreeTest, AnUnreadableFolderCountsOnlyInTheFoldersThatHoldIt) {
  TestDir dir;
  // The unprivileged user has to be able to enter and list the root folder, or the scan would stop
  // there and never reach the locked one.
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  DiskWrite(dir / "read/x", 100);
  DiskWrite(dir / "holds/y", 100);
  // Mode 0 forbids listing to all but privileged users, for whom the kernel passes over the
  // permission bits. The folder's count must reach "holds" and the root, but not "read".
  ASSERT_EQ(mkdir((dir / "holds/locked").c_str(), 0), 0);
  std::string root = dir.path;
  // The outcome comes back as a number: 0 for the right counts, 1 for wrong ones, 2 for a scan
  // that did not finish in time.
  int code = RunUnprivileged([&] {
    DiskScan* scan = DiskScanStart(DiskS(root), nullptr);
    if (!DiskWaitDone(scan)) return 2;
    pthread_mutex_lock(&scan->mutex);
    DiskNode* top = scan->rootNode;
    // Copied while the mutex is held, because the nodes must not be touched once the scan is
    // released, and the numbers are printed after that.
    u64 counts[] = {top->unreadableBelow, DiskChild(top, "read")->unreadableBelow,
                    DiskChild(top, "holds")->unreadableBelow};
    pthread_mutex_unlock(&scan->mutex);
    DiskScanRelease(scan);
    fprintf(stderr, "unreadable: root %llu, read %llu, holds %llu\n", (unsigned long long)counts[0],
            (unsigned long long)counts[1], (unsigned long long)counts[2]);
    return counts[0] == 1 && counts[1] == 0 && counts[2] == 1 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  // Gives the owner access again, so that an ordinary user can list the folder when the tree is
  // cleared away.
  chmod((dir / "holds/locked").c_str(), 0700);
}

TEST(DiskTreeTest, ACancelledScanEndsAndItsWorkersLeave) {
  TestDir dir;
  for (int a = 0; a < 40; a++) {
    for (int b = 0; b < 10; b++) DiskWrite(dir / ("a" + std::to_string(a) + "/b" + std::to_string(b) + "/f"), 10);
  }
  // Taken before the scan starts, so the check at the end compares with whatever was already
  // running instead of assuming zero.
  i64 before = AppOpsInProgress();
  DiskScan* scan = DiskScanStart(DiskS(dir.path), nullptr);
  // Cancelled right after the start, so how much of the tree was read depends on timing and is not
  // checked. What must hold is that a cancelled scan still reports itself done.
  DiskScanCancel(scan);
  EXPECT_TRUE(DiskWaitDone(scan));
  DiskScanRelease(scan);
  // The last worker ends the long operation.
  for (int i = 0; i < 600 && AppOpsInProgress() != before; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(AppOpsInProgress(), before);
}

TEST(DiskTreeTest, KindsFollowTheExtensionTable) {
  // Kind 1 is the answer when there is no extension to go by: no dot, nothing after the dot, only
  // a leading dot, or an extension the table lacks. Case is ignored, and the whole extension
  // counts: "ts" gives 2 where "ts3" gives 4.
  struct Case {
    const char* name;
    int kind;
  } cases[] = {{"main.CPP", 2}, {"photo.jpeg", 3}, {"clip.mkv", 4}, {"song.flac", 5}, {"pack.tar", 6},
               {"doc.pdf", 7},  {"lib.so", 8},     {"README", 1},   {"x.", 1},        {"a.verylongext", 1},
               {"a.ts", 2},     {"a.ts3", 4},      {".bashrc", 1},  {"archive.7z", 6}};
  for (const Case& c : cases) EXPECT_EQ(DiskKindOf(base::Str(c.name)), c.kind) << c.name;
}

TEST(DiskTreeTest, RelativePathsEndAtASeparator) {
  // A shared prefix is not enough: "/a/bc" begins with "/a/b" but is not inside it. Doubled and
  // trailing separators drop out of the rest, so "/a/b//c/d/" leaves "c/d". A path equal to the
  // base is inside with an empty rest, and case matters.
  struct Case {
    const char* base;
    const char* path;
    bool inside;
    const char* rest;
  } cases[] = {{"/a/b", "/a/b", true, ""},   {"/a/b/", "/a/b/c", true, "c"}, {"/a/b", "/a/b//c/d/", true, "c/d"},
               {"/a/b", "/a/bc", false, ""}, {"/a/b", "/a", false, ""},      {"/", "/x", true, "x"},
               {"/a/B", "/a/b/c", false, ""}};
  for (const Case& c : cases) {
    base::Str rest;
    EXPECT_EQ(DiskRelPath(base::Str(c.base), base::Str(c.path), &rest), c.inside) << c.base << " " << c.path;
    if (c.inside) EXPECT_EQ(DiskStd(rest), c.rest) << c.path;
  }
}

// --- DiskLayoutTiles on hand-made trees ---

// Each folder's children in one list of its own that grows in place (the folder points at its
// data after every addition), so that a folder of thousands is built in linear time and memory.
struct DiskNodeStore {
  // Held by pointer, so a node keeps its address while the vector grows; parents, tiles and the
  // map's keys all refer to nodes by address.
  std::vector<std::unique_ptr<DiskNode>> nodes;
  std::unordered_map<DiskNode*, std::vector<DiskNode*>> lists;
  DiskNode* Folder(DiskNode* parent) {
    nodes.push_back(std::make_unique<DiskNode>());
    DiskNode* n = nodes.back().get();
    n->folder = 1;
    n->listed = 1;
    n->name = base::Str("f");
    Attach(parent, n);
    return n;
  }
  // Size and count are set before Attach, which adds them to the folders above; set afterwards,
  // they would be missing from the sums.
  DiskNode* File(DiskNode* parent, u64 bytes) {
    nodes.push_back(std::make_unique<DiskNode>());
    DiskNode* n = nodes.back().get();
    n->bytes = bytes;
    n->files = 1;
    n->kind = 1;
    n->name = base::Str("x");
    Attach(parent, n);
    return n;
  }
  void Attach(DiskNode* parent, DiskNode* n) {
    if (!parent) return;
    n->parent = parent;
    std::vector<DiskNode*>& list = lists[parent];
    list.push_back(n);
    // Set again after each addition, because push_back may have moved the list's data.
    parent->children = list.data();
    parent->childCount = int(list.size());
    // Carries the new node's bytes and file count up to the root, so the sums of every folder
    // above are right after each addition and need no later pass.
    for (DiskNode* p = parent; p; p = p->parent) {
      p->bytes += n->bytes;
      p->files += n->files;
    }
  }
};

// Lays out the folder's contents in a rectangle at the origin. The folder itself gets no tile; its
// direct children have depth 0. The result is a copy, and the tree keeps its own tiles for lookups
// such as DiskTileAt.
std::vector<DiskTile> DiskLayoutTiles(DiskNode* folder, float w, float h, DiskTree* tree) {
  vorn::Theme theme;
  DiskLayoutCtx lc{nullptr, tree, &theme, 12};
  tree->tiles.Clear();
  DiskLayoutDir(&lc, folder, 0, 0, 0, w, h);
  return std::vector<DiskTile>(tree->tiles.begin(), tree->tiles.end());
}

TEST(DiskTreeLayoutTest, OneHugeFileAndAThousandTinyOnesGiveASmallItemsTile) {
  DiskNodeStore s;
  DiskNode* root = s.Folder(nullptr);
  DiskNode* huge = s.File(root, 1000000);
  for (int i = 0; i < 1000; i++) s.File(root, 10);
  s.File(root, 0);  // empty: never drawn
  DiskTree tree;
  std::vector<DiskTile> tiles = DiskLayoutTiles(root, 800, 600, &tree);
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].node, huge);
  // The root holds 1,010,000 bytes, so the huge file gets 100/101 of the 480,000 units of area.
  // The rest, about 4,750, would leave each tiny file under 5 units, so they share one tile, which
  // has no node and names their folder instead.
  EXPECT_NEAR(tiles[0].w * tiles[0].h, 800 * 600 * 100.0f / 101.0f, 1.0f);
  EXPECT_EQ(tiles[1].node, nullptr);
  EXPECT_EQ(tiles[1].folder, root);
  EXPECT_EQ(tiles[1].smallCount, 1000u);
  EXPECT_EQ(tiles[1].smallBytes, 10000u);
  EXPECT_EQ(DiskTileAt(&tree, tiles[0].x + 1, tiles[0].y + 1)->node, huge);
}

TEST(DiskTreeLayoutTest, AreasFollowSizesAndFillTheRectangle) {
  DiskNodeStore s;
  DiskNode* root = s.Folder(nullptr);
  // They add up to 1000, so a size over 1000 is its share of the area: 600 bytes get 60,000 of
  // 100,000 units. Even the 5-byte file, with 500 units, keeps a tile of its own.
  u64 sizes[] = {600, 300, 60, 25, 10, 5};
  for (u64 b : sizes) s.File(root, b);
  DiskTree tree;
  std::vector<DiskTile> tiles = DiskLayoutTiles(root, 400, 250, &tree);
  ASSERT_EQ(tiles.size(), 6u);
  float total = 0;
  for (const DiskTile& t : tiles) {
    total += t.w * t.h;
    EXPECT_NEAR(t.w * t.h / (400.0f * 250.0f), float(t.node->bytes) / 1000.0f, 1e-3) << t.node->bytes;
    EXPECT_GE(t.x, -0.01f);
    EXPECT_LE(t.x + t.w, 400.01f);
  }
  EXPECT_NEAR(total, 400.0f * 250.0f, 1.0f);
}

TEST(DiskTreeLayoutTest, NestingStopsAtDepthTwelve) {
  DiskNodeStore s;
  DiskNode* root = s.Folder(nullptr);
  DiskNode* f = root;
  // The folder made in round i lies at depth i and its file at depth i + 1. At depth 12 a folder
  // still holds 4 of the 16 files, roughly a quarter of the area, so it is the depth limit and not
  // a lack of room that ends the nesting.
  for (int i = 0; i < 16; i++) {
    f = s.Folder(f);
    s.File(f, 1000);
  }
  DiskTree tree;
  std::vector<DiskTile> tiles = DiskLayoutTiles(root, 2000, 2000, &tree);
  int deepestFolder = -1, deepest = -1;
  for (const DiskTile& t : tiles) {
    deepest = std::max(deepest, t.depth);
    if (t.node && t.node->folder) deepestFolder = std::max(deepestFolder, t.depth);
  }
  EXPECT_EQ(deepestFolder, 12) << "the folder tile at depth 12 is drawn";
  EXPECT_EQ(deepest, 12) << "without its children";
}

TEST(DiskTreeLayoutTest, ForthyThousandTilesStopTheNesting) {
  DiskNodeStore s;
  DiskNode* root = s.Folder(nullptr);
  // Without a cap this would give 200 folder tiles and 80,000 file tiles. In a 6000 by 6000
  // rectangle each file has about 450 units of area at most, enough not to be merged into a
  // small-items tile.
  for (int a = 0; a < 200; a++) {
    DiskNode* f = s.Folder(root);
    for (int i = 0; i < 400; i++) s.File(f, 1);
  }
  DiskTree tree;
  std::vector<DiskTile> tiles = DiskLayoutTiles(root, 6000, 6000, &tree);
  EXPECT_GE(tiles.size(), size_t(kDiskMaxTiles));
  EXPECT_LE(tiles.size(), size_t(kDiskMaxTiles + 401)) << "one folder's children past the cap at most";
  int emptyFolders = 0;
  for (size_t i = 0; i < tiles.size(); i++) {
    if (!tiles[i].node || !tiles[i].node->folder) continue;
    // A folder's tile is followed directly by those of its contents, so a folder drawn with
    // children has a tile of depth 1 right after it.
    bool hasChild = i + 1 < tiles.size() && tiles[i + 1].depth == 1;
    emptyFolders += !hasChild;
  }
  EXPECT_GT(emptyFolders, 0) << "folders past the cap are drawn without children";
}

TEST(DiskTreeLayoutTest, ArrowKeysMoveAmongSiblingsOnly) {
  DiskNodeStore s;
  DiskNode* root = s.Folder(nullptr);
  DiskNode* left = s.Folder(root);
  DiskNode* right = s.Folder(root);
  s.File(left, 500);
  s.File(right, 500);
  DiskTree tree;
  // Two folders side by side, each with one file inside.
  DiskTile tl{0, 0, 100, 100, left, nullptr, 0, 0, 0}, tr{100, 0, 100, 100, right, nullptr, 0, 0, 0};
  // The two files lie at the same height, the second to the right of the first. By position alone
  // a move to the right would reach it; only the different parent rules it out.
  DiskTile inL{2, 16, 96, 82, left->children[0], nullptr, 0, 0, 1},
      inR{102, 16, 96, 82, right->children[0], nullptr, 0, 0, 1};
  for (const DiskTile& t : {tl, inL, tr, inR}) tree.tiles.Append(t);
  DiskTreeMoveSelection(&tree, 1);
  EXPECT_EQ(tree.selected, left) << "nothing selected: the first tile of depth 0";
  DiskTreeMoveSelection(&tree, 1);
  EXPECT_EQ(tree.selected, right);
  DiskTreeMoveSelection(&tree, 1);
  EXPECT_EQ(tree.selected, right) << "nothing further right keeps the selection";
  tree.selected = left->children[0];
  DiskTreeMoveSelection(&tree, 1);
  EXPECT_EQ(tree.selected, left->children[0]) << "the file in the other folder is no sibling";
  tree.selected = left;
  DiskTreeMoveSelection(&tree, 0);
  EXPECT_EQ(tree.selected, left) << "Left with nothing to the left";
}

TEST(DiskTreeLayoutTest, AWheelFlickZoomsOneLevelOnly) {
  DiskTree tree;
  int steps = 0;
  u64 t = 100000;
  // The deltas add up to 240 in 165 ms. The third one brings the sum to 60 and makes the step; the
  // other nine would be enough for three more, yet must give none.
  for (int i = 0; i < 12; i++, t += 15) steps += DiskTreeWheelStep(&tree, 20, t) != 0;
  EXPECT_EQ(steps, 1) << "many small deltas within 250 ms";
  t += 500;
  EXPECT_EQ(DiskTreeWheelStep(&tree, 30, t), 0) << "below 60";
  // 30 and 30 make exactly 60, which is enough for a step. The -80 that follows comes after a long
  // pause and passes the limit by itself in the other direction, still giving a single step.
  EXPECT_EQ(DiskTreeWheelStep(&tree, 30, t + 10), 1);
  EXPECT_EQ(DiskTreeWheelStep(&tree, -80, t + 600), -1);
  // A pause of more than 400 ms restarts the sum.
  EXPECT_EQ(DiskTreeWheelStep(&tree, 40, t + 1200), 0);
  // 500 ms after the 40 before it, so the sum is 40 again and not 80, and no step is made.
  EXPECT_EQ(DiskTreeWheelStep(&tree, 40, t + 1700), 0);
}

}  // namespace
