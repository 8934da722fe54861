// The development source watcher: what a scan counts (script files only; links, dot names,
// node_modules, target and folders past eight levels left out), its stamp and limits, the debounce
// rule, and the watcher entity on a mounted application under the pinned clock: a change reloads on
// the second scan, a failed reload shows the banner and keeps watching, a scan over the file limit
// stops the watch with its toast, and a watcher dropped while its scan is queued or running frees
// the scan (LeakSanitizer checks the process at exit).

#include "vorn/shell/source_watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <quickjs.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "shell_host.h"
#include "vorn/base/exec.h"
#include "vorn/base/platform.h"
#include "vorn/shell/spec_arena.h"

namespace vorn {
namespace {

using shell::ScanSourceTree;
using shell::SourceTreeStamp;
using shell::SourceWatcher;
using shell_test::Error;
using shell_test::S;
using shell_test::ShellHost;
using shell_test::TempDir;
using shell_test::WriteFile;

// Makes root and then each folder on the way down: "a/b" makes root, root/a and root/a/b. The
// results of mkdir are ignored because a folder may be there already; root's own parent must
// exist.
void WatchMakeDirs(const std::string& root, const std::string& relative) {
  mkdir(root.c_str(), 0755);
  std::string path = root;
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    path += "/" + relative.substr(start, end - start);
    mkdir(path.c_str(), 0755);
    start = end + 1;
  }
}

// Writes root/relative, making its folders first.
void WatchWrite(const std::string& root, const std::string& relative, const std::string& bytes) {
  // Without a slash in relative no folder is made, so root itself must already exist. WatchPut
  // makes it first for that reason.
  size_t slash = relative.rfind('/');
  if (slash != std::string::npos) WatchMakeDirs(root, relative.substr(0, slash));
  WriteFile(root + "/" + relative, bytes);
}

// Sets the access and the modification time alike, on a link itself and not on its target. The
// assertion returns from this helper only, so a failing caller runs on with the time unset.
void WatchSetTime(const std::string& path, long long seconds, long nanoseconds) {
  timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Scans without a cache and returns the stamp. failure receives the error's sentence, "" for a
// scan that succeeded.
SourceTreeStamp WatchScan(const std::string& folder, std::string* failure = nullptr, int limit = 4096) {
  SourceTreeStamp stamp;
  ShellError error;
  bool ok = ScanSourceTree(S(folder), &stamp, &error, limit);
  if (failure) *failure = Error(error);
  // The returned flag and the error must agree on every scan the tests make: true comes with no
  // error, false with one.
  EXPECT_EQ(ok, ShellErrorIsEmpty(error));
  ShellErrorClear(&error);
  return stamp;
}

// --- What a scan counts ---

struct WatchCountCase {
  const char* name;
  const char* path;  // made under the folder beside main.js
  // What is put at path: a file, a link to a folder of scripts outside the tree, or a link to
  // main.js.
  enum { File, LinkToFolder, LinkToFile } kind;
  bool counted;
};

// Each case gets a folder of its own that holds main.js, so the count is 2 when the added entry is
// a source and 1 when it is left out.
TEST(ScanSourceTree, CountsScriptFilesAndLeavesOutTheRest) {
  const WatchCountCase cases[] = {
      {"a .js file beside the entry", "util.js", WatchCountCase::File, true},
      {"a .mjs file", "lib/tool.mjs", WatchCountCase::File, true},
      {"a .ts file", "types.ts", WatchCountCase::File, false},
      {"a .json file", "vorn-shell.json", WatchCountCase::File, false},
      {"a name that only contains .js", "notes.js.txt", WatchCountCase::File, false},
      {"under node_modules", "node_modules/pkg/index.js", WatchCountCase::File, false},
      {"under target", "target/out.js", WatchCountCase::File, false},
      {"under a dot folder", ".git/hook.js", WatchCountCase::File, false},
      {"a dot file", ".eslintrc.js", WatchCountCase::File, false},
      {"a folder named like a script", "dir.js/inner.ts", WatchCountCase::File, false},
      {"eight folders down", "1/2/3/4/5/6/7/8/deep.js", WatchCountCase::File, true},
      {"nine folders down", "1/2/3/4/5/6/7/8/9/deeper.js", WatchCountCase::File, false},
      {"a linked folder of scripts", "linked", WatchCountCase::LinkToFolder, false},
      {"a link to a script", "alias.js", WatchCountCase::LinkToFile, false},
  };
  for (const WatchCountCase& c : cases) {
    TempDir dir;
    std::string root = dir.path;
    WatchWrite(root, "main.js", "export default 1;\n");
    switch (c.kind) {
      case WatchCountCase::File:
        WatchWrite(root, c.path, "x");
        break;
      // This case does its own check because it must also remove the folder outside the temporary
      // one, which TempDir does not clean up.
      case WatchCountCase::LinkToFolder: {
        // The linked folder lies beside the application folder, outside it.
        std::string outside = root + "-outside";
        mkdir(outside.c_str(), 0755);
        WatchWrite(outside, "a.js", "a");
        WatchWrite(outside, "b.js", "b");
        ASSERT_EQ(symlink(outside.c_str(), (root + "/" + c.path).c_str()), 0);
        // Following the link would add a.js and b.js and give 3.
        EXPECT_EQ(WatchScan(root).files, 1u) << c.name;
        (void)system(("rm -rf '" + outside + "'").c_str());
        // Goes on with the next case of the outer loop and skips the common check below.
        continue;
      }
      case WatchCountCase::LinkToFile:
        // The link's target is a counted script, so following it would count main.js twice.
        ASSERT_EQ(symlink((root + "/main.js").c_str(), (root + "/" + c.path).c_str()), 0);
        break;
    }
    SourceTreeStamp stamp = WatchScan(root);
    EXPECT_EQ(stamp.files, c.counted ? 2u : 1u) << c.name;
  }
}

TEST(ScanSourceTree, TheStampSumsSizesAndKeepsTheNewestTime) {
  TempDir dir;
  std::string root = dir.path;
  WatchWrite(root, "main.js", std::string(100, 'm'));
  WatchWrite(root, "a/b.mjs", std::string(23, 'b'));
  WatchWrite(root, "a/c.js", "");
  WatchWrite(root, "a/skip.ts", std::string(1000, 't'));
  // The newest file is neither the first written nor the largest, so the expected time can come
  // only from comparing the times.
  WatchSetTime(root + "/main.js", 1700000000, 5);
  WatchSetTime(root + "/a/b.mjs", 1700000001, 999999999);
  WatchSetTime(root + "/a/c.js", 1600000000, 0);
  WatchSetTime(root + "/a/skip.ts", 1800000000, 0);  // not a script: its time does not count
  SourceTreeStamp stamp = WatchScan(root);
  EXPECT_EQ(stamp.files, 3u);
  // 100 + 23 + 0 bytes; the 1,000 bytes of skip.ts are left out with it.
  EXPECT_EQ(stamp.total_size, 123u);
  // Seconds and nanoseconds joined into one number: 1700000001 x 1,000,000,000 + 999,999,999.
  EXPECT_EQ(stamp.newest, 1700000001999999999ull);
  // The same tree scans to the same stamp.
  EXPECT_EQ(WatchScan(root), stamp);
  // An empty script changes the count alone.
  WatchWrite(root, "empty.js", "");
  // Writing the file gave it the present time, which would become the newest. Setting it back
  // leaves the count as the one field that changes.
  WatchSetTime(root + "/empty.js", 1600000000, 0);
  SourceTreeStamp more = WatchScan(root);
  EXPECT_EQ(more.files, 4u);
  EXPECT_EQ(more.total_size, 123u);
  EXPECT_EQ(more.newest, stamp.newest);
  // A missing folder lists nothing: no files, no error.
  std::string failure;
  EXPECT_EQ(WatchScan(root + "/missing", &failure), SourceTreeStamp{});
  EXPECT_EQ(failure, "");
}

TEST(ScanSourceTree, EachLimitStopsTheScanWithItsSentence) {
  // The three scripts in one small folder serve the file limit; the folders made further down
  // serve the directory limits.
  TempDir dir;
  std::string root = dir.path;
  WatchWrite(root, "three/a.js", "a");
  WatchWrite(root, "three/b.js", "b");
  WatchWrite(root, "three/c.js", "c");
  // An empty path, a path of 1,024 bytes and a negative limit are refused with the same sentence.
  // The last case puts three scripts against a limit of two.
  struct LimitCase {
    std::string folder;
    int limit;
    std::string message;
  } cases[] = {
      {"", 4096, "source watch directory is empty or too long"},
      {"/" + std::string(1023, 'a'), 4096, "source watch directory is empty or too long"},
      {root + "/three", -1, "source watch directory is empty or too long"},
      {root + "/three", 2, "source watch for `" + root + "/three` exceeds the 2-file limit"},
  };
  for (const LimitCase& c : cases) {
    std::string failure;
    SourceTreeStamp stamp = WatchScan(c.folder, &failure, c.limit);
    EXPECT_EQ(failure, c.message) << c.folder.substr(0, 80);
    EXPECT_EQ(stamp, SourceTreeStamp{}) << "a failed scan leaves a zero stamp";
  }
  EXPECT_EQ(WatchScan(root + "/three", nullptr, 3).files, 3u) << "at the limit itself the scan succeeds";

  // Two folders side by side: the one listed second is scanned first, while the other waits. With
  // 4,096 folders in it the folders waiting to be listed are one too many.
  WatchMakeDirs(root, "many/a");
  WatchMakeDirs(root, "many/b");
  base::DirEntry listed[2];
  // Asks the platform for the order in which it lists the two folders, since that order differs
  // between file systems and decides which one is scanned first.
  ASSERT_EQ(base::PlatListDir((root + "/many").c_str(), listed, 2), 2);
  // Filling the folder listed first would not do: it is scanned last, with nothing else waiting,
  // and its 4,096 subfolders would just fit. Here one folder waits already, so the last subfolder
  // has no place.
  std::string wide = root + "/many/" + listed[1].name;
  for (int i = 0; i < 4096; i++) mkdir((wide + "/d" + std::to_string(i)).c_str(), 0755);
  std::string failure;
  EXPECT_EQ(WatchScan(wide, &failure).files, 0u) << "alone it is within the limit";
  EXPECT_EQ(failure, "");
  EXPECT_EQ(WatchScan(root + "/many", &failure), SourceTreeStamp{});
  EXPECT_EQ(failure, "source watch for `" + root + "/many` exceeds the 4096-directory limit");
  // One entry more in the one folder: 4,097 entries.
  WriteFile(wide + "/notes.txt", "");
  // notes.txt is no script and still counts, because this limit is on the entries of a folder and
  // not on its sources.
  EXPECT_EQ(WatchScan(wide, &failure), SourceTreeStamp{});
  EXPECT_EQ(failure, "source watch for `" + wide + "` exceeds the 4096-entry per-directory limit");
}

// --- The scan beside a walk that reads every status by path ---

struct WatchWalk {
  // The outcome of the reference walk; on a failure the stamp is left at zero, as the scan itself
  // leaves it.
  SourceTreeStamp stamp;
  std::string failure;
};

// The scan's rules over the plain folder listing, which reads each entry's status by its path,
// and folders kept by their whole path: what the scan must find, however it lists.
WatchWalk WatchWalkByPath(const std::string& folder, int limit) {
  // A folder still to be listed, with its distance from the root, which has depth 0.
  struct Pending {
    std::string path;
    int depth;
  };
  std::vector<Pending> stack{{folder, 0}};
  // One place more than the limit, so that a folder with exactly 4,096 entries can be told from a
  // larger one.
  std::vector<base::DirEntry> entries(4097);
  WatchWalk walk;
  // Builds a new result, so whatever was counted before the limit was met is dropped.
  auto fail = [&](const std::string& text) { return WatchWalk{SourceTreeStamp{}, text}; };
  auto is_script = [](const std::string& n) {
    return (n.size() >= 3 && n.compare(n.size() - 3, 3, ".js") == 0) ||
           (n.size() >= 4 && n.compare(n.size() - 4, 4, ".mjs") == 0);
  };
  while (!stack.empty()) {
    // Takes the folder added last, which gives the depth-first order that the waiting limit
    // depends on. The copy is made before pop_back destroys the element.
    Pending at = stack.back();
    stack.pop_back();
    int n = base::PlatListDir(at.path.c_str(), entries.data(), 4097);
    // Checked before any entry of the folder is looked at, so an oversized folder is reported as
    // such even when its scripts would also pass the file limit.
    if (n > 4096) return fail("source watch for `" + folder + "` exceeds the 4096-entry per-directory limit");
    for (int i = 0; i < n; i++) {
      const base::DirEntry& e = entries[size_t(i)];
      std::string name = e.name;
      // Links and dot names go first, whatever they are or point to, so neither the folder rules
      // nor the script rules see them.
      if (e.isLink || name[0] == '.') continue;
      if (e.isDir) {
        // Subfolders of a folder at depth 8 are not entered: 1/2/3/4/5/6/7/8/deep.js is counted, a
        // script one folder further down is not.
        if (at.depth >= 8 || name == "node_modules" || name == "target") continue;
        // Tested before the push, so at most 4,096 folders wait at a time. The folder being listed
        // has left the stack and is not among them.
        if (stack.size() >= 4096) return fail("source watch for `" + folder + "` exceeds the 4096-directory limit");
        stack.push_back({at.path + "/" + name, at.depth + 1});
      } else if (e.isFile && is_script(name)) {
        // Tested before the count goes up: a tree with exactly limit scripts succeeds and the next
        // script fails.
        if (walk.stamp.files >= u32(limit))
          return fail("source watch for `" + folder + "` exceeds the " + std::to_string(limit) + "-file limit");
        walk.stamp.files++;
        walk.stamp.total_size += u64(e.size);
        walk.stamp.newest = std::max(walk.stamp.newest, u64(e.mtimeNs));
      }
    }
  }
  return walk;
}

// The descriptors this process holds.
int WatchOpenDescriptors() {
  // Reads the count from the /proc listing, so it needs Linux. The listing's own descriptor may be
  // among the entries, so the tests compare two counts and do not rely on the number itself. The
  // array is static to keep it off the stack.
  static base::DirEntry entries[4096];
  return base::PlatListDir("/proc/self/fd", entries, 4096);
}

// A script at root/relative whose time is one second after the last one's, so the newest time
// tells which file a scan saw last-changed.
void WatchPut(const std::string& root, const std::string& relative, size_t bytes) {
  // Kept across calls and tests, so no two files written through this helper in one run share a
  // time. The nanoseconds are bytes x 1000 and must stay below one second, so bytes must be under
  // 1,000,000.
  static long long seconds = 1700000000;
  mkdir(root.c_str(), 0755);
  WatchWrite(root, relative, std::string(bytes, 's'));
  WatchSetTime(root + "/" + relative, ++seconds, long(bytes) * 1000);
}

// Writes count scripts into one folder whose parent must exist. Their sizes run 0 to 6 and start
// again, so leaving out a script usually shows in the total size as well as in the count.
void WatchManyScripts(const std::string& folder, int count) {
  mkdir(folder.c_str(), 0755);
  for (int i = 0; i < count; i++) WriteFile(folder + "/s" + std::to_string(i) + ".js", std::string(size_t(i % 7), 'x'));
}

TEST(ScanSourceTree, FindsWhatAWalkReadingEveryStatusFinds) {
  // make is a plain function pointer, so the lambdas below capture nothing and get all they need
  // from root.
  struct TreeCase {
    const char* name;
    void (*make)(const std::string& root);
    int limit;
    const char* failure_starts;  // "" for a scan that succeeds
  } cases[] = {
      {"links to folders, to scripts, dangling, and one back to the root",
       [](const std::string& root) {
         WatchPut(root, "main.js", 10);
         std::string outside = root + "-outside";  // beside the folder, outside it
         WatchPut(outside, "a.js", 3);
         ASSERT_EQ(symlink(outside.c_str(), (root + "/linked").c_str()), 0);
         ASSERT_EQ(symlink((root + "/main.js").c_str(), (root + "/alias.js").c_str()), 0);
         ASSERT_EQ(symlink("nowhere.js", (root + "/gone.js").c_str()), 0);
         WatchPut(root, "src/inner.js", 4);
         // Points back at the root: a scan that followed it would find the same tree again inside
         // itself.
         ASSERT_EQ(symlink("..", (root + "/src/up").c_str()), 0);
       },
       4096, ""},
      {"dot folders and dot files",
       [](const std::string& root) {
         // Two scripts remain, main.js and src/ok.mjs, 1 + 2 bytes. The skipped ones are far
         // larger, so counting one by mistake stands out in the total.
         WatchPut(root, "main.js", 1);
         WatchPut(root, ".git/hooks/pre.js", 50);
         WatchPut(root, ".eslintrc.js", 60);
         WatchPut(root, "src/.cache/old.js", 70);
         WatchPut(root, "src/ok.mjs", 2);
       },
       4096, ""},
      {"node_modules and target at any depth, and names only like them",
       [](const std::string& root) {
         // The names are skipped at the top and deeper down, but only for folders and only in
         // full: node_modules.js and targets/kept.js count with a/keep.mjs, three scripts of 5 + 6
         // + 7 bytes.
         WatchPut(root, "node_modules/p/index.js", 90);
         WatchPut(root, "a/node_modules/q.js", 91);
         WatchPut(root, "target/out.js", 92);
         WatchPut(root, "a/b/target/c.js", 93);
         WatchPut(root, "a/keep.mjs", 5);
         WatchPut(root, "node_modules.js", 6);
         WatchPut(root, "targets/kept.js", 7);
       },
       4096, ""},
      {"depth 8 counted and 9 not, beside shallower siblings",
       [](const std::string& root) {
         // Four scripts count, 8 + 3 + 7 + 2 bytes. The shallower siblings are there because a
         // depth carried over from the wrong folder would leave one of them out or let deeper.js
         // in.
         WatchPut(root, "1/2/3/4/5/6/7/8/deep.js", 8);
         WatchPut(root, "1/2/3/4/5/6/7/8/9/deeper.js", 99);
         WatchPut(root, "1/2/3/x/y.js", 3);
         WatchPut(root, "1/2/3/4/5/6/7/side.js", 7);
         WatchPut(root, "1/b/c.js", 2);
       },
       4096, ""},
      {"folders nested among siblings, each opened in its own parent",
       [](const std::string& root) {
         // The names b0, c0, d and leaf.js recur under different parents, so a folder opened in
         // the wrong parent would still be found but would give the wrong sizes. In all 9 here.js
         // and 18 leaf.js, beside three empty folders.
         for (int a = 0; a < 3; a++) {
           WatchMakeDirs(root, "empty" + std::to_string(a));
           for (int b = 0; b < 3; b++) {
             std::string mid = "a" + std::to_string(a) + "/b" + std::to_string(b);
             WatchPut(root, mid + "/here.js", size_t(a * 3 + b + 1));
             for (int c = 0; c < 2; c++)
               WatchPut(root, mid + "/c" + std::to_string(c) + "/d/leaf.js", size_t(10 * a + 3 * b + c + 1));
           }
         }
       },
       4096, ""},
      {"entries that are no scripts",
       [](const std::string& root) {
         WatchPut(root, "main.js", 3);
         // A fifo with a script's name: it is no regular file, so its name alone must not get it
         // counted.
         ASSERT_EQ(mkfifo((root + "/pipe.js").c_str(), 0600), 0);
         WatchPut(root, "dir.js/inner.ts", 40);
         WatchPut(root, "notes.js.txt", 41);
         WatchPut(root, "empty.js", 0);
         WatchPut(root, "types.ts", 42);
       },
       4096, ""},
      {"4,097 scripts over 17 folders",
       [](const std::string& root) {
         // 17 x 241 = 4,097 scripts. No folder comes near the limit on its entries, so the file
         // limit is the one that fails.
         for (int f = 0; f < 17; f++) WatchManyScripts(root + "/f" + std::to_string(f), 241);
       },
       4096, "source watch for `"},
      {"4,096 scripts over 16 folders, at the limit",
       [](const std::string& root) {
         // 16 x 256 = 4,096, the most that still succeeds.
         for (int f = 0; f < 16; f++) WatchManyScripts(root + "/f" + std::to_string(f), 256);
       },
       4096, ""},
      {"4,097 entries in one folder", [](const std::string& root) { WatchManyScripts(root + "/wide", 4097); }, 4096,
       "source watch for `"},
      {"an oversized folder fails as such before its scripts pass a lower file limit",
       [](const std::string& root) { WatchManyScripts(root, 4097); }, 2, "source watch for `"},
      {"4,097 folders waiting",
       [](const std::string& root) {
         // Both sides are filled alike, so whichever is listed second is scanned first and meets
         // the limit while the other waits; the listing order does not matter here.
         for (const char* side : {"x", "y"})
           for (int i = 0; i < 4096; i++) WatchMakeDirs(root, std::string(side) + "/d" + std::to_string(i));
       },
       4096, "source watch for `"},
      {"paths at and past 1,023 bytes",
       [](const std::string& root) {
         // Folders down to a path of 1,010 bytes: a 12-byte name joins to 1,023, a 13-byte one to 1,024.
         std::string deep = root;
         while (deep.size() < 1010) {
           // Leaves room for the slash, so the last piece ends the path at exactly 1,010 bytes.
           // Pieces of up to 200 stay under the usual 255-byte limit on a name, and at most six of
           // them are needed, so the depth rule does not come into play.
           size_t step = 1010 - deep.size() - 1;
           deep += "/" + std::string(step > 200 ? 200 : step, 'd');
           ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
         }
         std::string relative = deep.substr(root.size() + 1);
         WatchPut(root, relative + "/abcdefghi.js", 12);
         WatchPut(root, relative + "/abcdefghij.js", 13);
         // The folder's path fits with 1,020 bytes while the script in it comes to 1,025. The
         // reference walk has no length rule of its own, so what it leaves out here is decided by
         // the platform's listing.
         WatchPut(root, relative + "/abcdefghi/x.js", 14);
       },
       4096, ""},
  };
  for (const TreeCase& c : cases) {
    TempDir dir;
    std::string root = dir.path;
    c.make(root);
    // The walk runs once, with normal listings, and both scans below are held against that one
    // result.
    WatchWalk expected = WatchWalkByPath(root, c.limit);
    // First checks that the walk itself met the outcome the case is named for, so a tree set up
    // wrongly cannot pass by both sides agreeing. Any text starts with "", which is why the next
    // line compares emptiness as well.
    EXPECT_EQ(expected.failure.rfind(c.failure_starts, 0), 0u) << c.name << ": " << expected.failure;
    EXPECT_EQ(expected.failure.empty(), !c.failure_starts[0]) << c.name;
    // Listed types, and a file system that gives none, so every entry's status is asked for.
    for (bool untyped : {false, true}) {
      // This switch holds for the whole process, so it is set back below before the next case's
      // walk lists anything.
      base::PlatDirNamesUntypedForTests(untyped);
      // Counted under the same listing mode as the count after the scan, so the counting itself
      // cannot make a difference.
      int descriptors = WatchOpenDescriptors();
      std::string failure;
      SourceTreeStamp stamp = WatchScan(root, &failure, c.limit);
      EXPECT_EQ(WatchOpenDescriptors(), descriptors) << c.name << ": the scan closes every folder it opened";
      base::PlatDirNamesUntypedForTests(false);
      EXPECT_EQ(stamp, expected.stamp) << c.name << (untyped ? ", untyped" : "") << ": " << stamp.files << " files, "
                                       << stamp.total_size << " bytes, expected " << expected.stamp.files;
      EXPECT_EQ(failure, expected.failure) << c.name << (untyped ? ", untyped" : "");
    }
    // Only the case with the links makes a folder beside the temporary one. It is recognised by
    // its name, which must keep starting with "links" for the folder to be removed.
    if (std::string(c.name).rfind("links", 0) == 0) {
      std::string outside = root + "-outside";
      (void)system(("rm -rf '" + outside + "'").c_str());
    }
  }
}

// The folder itself may be a link: it is followed, as the folder the watch was given. A path that
// is no folder lists nothing, and a fifo there is refused without waiting for a writer.
TEST(ScanSourceTree, TheRootIsFollowedWhenALinkAndListsNothingWhenNoFolder) {
  TempDir dir;
  std::string base = dir.path;
  WatchPut(base + "/real", "main.js", 5);
  WatchPut(base + "/real", "lib/a.js", 6);
  // The scan follows this link because it is the given root; links met further down are left out.
  ASSERT_EQ(symlink((base + "/real").c_str(), (base + "/link").c_str()), 0);
  ASSERT_EQ(mkfifo((base + "/fifo").c_str(), 0600), 0);
  WatchPut(base, "file.js", 3);
  struct RootCase {
    const char* name;
    u32 files;
    u64 bytes;
  } cases[] = {{"real", 2, 11}, {"link", 2, 11}, {"fifo", 0, 0}, {"file.js", 0, 0}, {"missing", 0, 0}};
  // The bytes are 5 + 6 for the folder and the same through the link. The other three list nothing
  // and also report no error, so a root that is gone for a moment does not end a watch.
  for (const RootCase& c : cases) {
    std::string failure;
    SourceTreeStamp stamp = WatchScan(base + "/" + c.name, &failure);
    EXPECT_EQ(stamp.files, c.files) << c.name;
    EXPECT_EQ(stamp.total_size, c.bytes) << c.name;
    EXPECT_EQ(failure, "") << c.name;
  }
  // Compares the whole stamp, so the newest time must agree too and not just the count and the
  // bytes checked above.
  EXPECT_EQ(WatchScan(base + "/link"), WatchScan(base + "/real"));
}

// --- The cached scan beside a fresh one ---

// The reuse rule's clock: the real one moved by an offset, or pinned to one moment.
struct WatchClock {
  long long offset_ns = 0;
  long long pinned_ns = 0;  // 0: not pinned

  // The reader handed to the scan, in nanoseconds since the epoch. A pinned time wins over the
  // offset, so a test uses one or the other.
  static i64 Read(void* user) {
    auto* clock = static_cast<WatchClock*>(user);
    if (clock->pinned_ns) return clock->pinned_ns;
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return i64(t.tv_sec) * 1000000000 + t.tv_nsec + clock->offset_ns;
  }
};

// Sets the reuse rule's clock for one scope.
struct WatchClockSeam {
  // The scan is given a pointer to this member, so the seam must stay in place and outlive any
  // scan that may still read the clock. The destructor puts the real clock back.
  WatchClock clock;
  WatchClockSeam() { shell::SourceScanSetClockForTests(&WatchClock::Read, &clock); }
  ~WatchClockSeam() { shell::SourceScanSetClockForTests(nullptr, nullptr); }
};

// Far beyond the two seconds the reuse rule asks for, so a listing made under this offset can be
// served again.
constexpr long long kWatchHourNs = 3600LL * 1000000000;

struct WatchResult {
  SourceTreeStamp stamp;
  std::string failure;
};

// The cached counterpart of WatchScan, always with the 4,096-file limit. With a null cache it
// gives what a fresh scan gives.
WatchResult WatchScanCached(shell::SourceScanCache* cache, const std::string& folder) {
  WatchResult r;
  ShellError error;
  bool ok = shell::ScanSourceTreeCached(cache, S(folder), &r.stamp, &error, 4096);
  r.failure = Error(error);
  EXPECT_EQ(ok, ShellErrorIsEmpty(error));
  ShellErrorClear(&error);
  return r;
}

// Sets a folder's modification time back to what it was, so that only its change time shows
// that its entries changed.
struct WatchFolderTimes {
  // Made before the change and restored after it. Setting the times is itself a change to the
  // folder's status, so its change time still moves on; that is the trace the cache has to notice.
  std::string path;
  timespec mtime{};
  explicit WatchFolderTimes(const std::string& p) : path(p) {
    struct stat st;
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    mtime = st.st_mtim;
  }
  void Restore() const {
    timespec times[2] = {mtime, mtime};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
  }
};

// The tree every case starts from: scripts at the root, in a folder, below it, and in a folder of
// its own, each with its own size and time.
void WatchBaseTree(const std::string& root) {
  // Six scripts of 10, 11, 12, 14, 15 and 16 bytes, 78 in all, in eleven folders; notes.txt is no
  // script until a case renames it. The tests below count on the six and the eleven, so a file or
  // folder added here changes their numbers.
  WatchPut(root, "main.js", 10);
  WatchPut(root, "lib/a.js", 11);
  WatchPut(root, "lib/b.mjs", 12);
  WatchPut(root, "lib/notes.txt", 13);
  WatchPut(root, "lib/deep/c.js", 14);
  WatchPut(root, "old/x.js", 15);
  WatchPut(root, "1/2/3/4/5/6/7/keep.js", 16);
}

// Runs the cached scan beside a fresh one after each change. The fresh scan is the judge: no
// expected stamp is written out, so a new case needs nothing but its steps.
TEST(ScanSourceTreeCached, EachChangeIsSeenAsAFreshScanSeesIt) {
  using Step = std::function<void(const std::string& root)>;
  // The steps are std::function because several of them capture set_back. They run in order on one
  // tree and one cache.
  struct ChangeCase {
    const char* name;
    std::vector<Step> steps;    // each followed by two scans compared with fresh ones
    long long offset_after_ns;  // the clock's offset once the steps begin
  };
  // Hides a change from the folder's modification time, which is the time a simpler cache would
  // look at.
  auto set_back = [](const std::string& folder, const std::function<void()>& change) {
    WatchFolderTimes times(folder);
    change();
    times.Restore();
  };
  // In the file limit case the numbers are 4,096 - 7 = 4,089 new scripts beside the six, 4,095 in
  // all. One more makes 4,096, which still succeeds, and removing s0.js goes back to 4,095.
  std::vector<ChangeCase> cases = {
      {"nothing changes", {[](const std::string&) {}}, kWatchHourNs},
      {"a script added to a folder listed long ago, its time set back",
       {[&](const std::string& root) { set_back(root + "/lib", [&] { WatchPut(root, "lib/added.js", 20); }); }},
       kWatchHourNs},
      {"a script removed, the folder's time set back",
       {[&](const std::string& root) {
         set_back(root + "/lib", [&] { ASSERT_EQ(unlink((root + "/lib/a.js").c_str()), 0); });
       }},
       kWatchHourNs},
      {"scripts renamed out of and into the counted names, the folder's time set back",
       {[&](const std::string& root) {
         // The count stays at six: a.js leaves with 11 bytes and notes.js comes in with 13, so the
         // total goes from 78 to 80. The names have to be read again for that to show.
         set_back(root + "/lib", [&] {
           ASSERT_EQ(rename((root + "/lib/a.js").c_str(), (root + "/lib/a.ts").c_str()), 0);
           ASSERT_EQ(rename((root + "/lib/notes.txt").c_str(), (root + "/lib/notes.js").c_str()), 0);
         });
       }},
       kWatchHourNs},
      {"a script added within two seconds of the listing",
       {[](const std::string& root) { WatchPut(root, "lib/racy.js", 21); }, [](const std::string&) {}},
       0},
      {"a script's bytes and time changed in place",
       {[](const std::string& root) {
          // Rewriting a file in place does not change its folder, so the folder's kept listing
          // still serves and the script's own status has to be read on each scan.
          WatchWrite(root, "lib/deep/c.js", "longer than before");
          WatchSetTime(root + "/lib/deep/c.js", 1800000000, 5);
        },
        [](const std::string& root) {
          // This text is as long as the one before, 18 bytes, so the script's time is the one
          // thing that tells the two apart.
          WatchWrite(root, "lib/deep/c.js", "same size as befor");
          WatchSetTime(root + "/lib/deep/c.js", 1800000001, 0);
        }},
       kWatchHourNs},
      {"a script replaced by a folder of the same name",
       {[&](const std::string& root) {
         set_back(root + "/lib", [&] {
           // The name is the same but its kind is not: the script's 11 bytes go and inner.js,
           // inside the new folder, brings 22. A record kept by name alone would miss it.
           ASSERT_EQ(unlink((root + "/lib/a.js").c_str()), 0);
           WatchPut(root, "lib/a.js/inner.js", 22);
         });
       }},
       kWatchHourNs},
      {"a folder replaced by a link to a copy of it, the root's time set back",
       {[&](const std::string& root) {
         set_back(root, [&] {
           // The folder lives on beside the root with its contents unchanged, so its kept listing
           // still looks right. It must not be used, because lib is now a link: its three scripts
           // drop out and three remain.
           ASSERT_EQ(rename((root + "/lib").c_str(), (root + "-lib").c_str()), 0);
           ASSERT_EQ(symlink((root + "-lib").c_str(), (root + "/lib").c_str()), 0);
         });
       }},
       kWatchHourNs},
      {"a new subfolder, then a script in it",
       {[](const std::string& root) { WatchMakeDirs(root, "lib/deep/new"); },
        [](const std::string& root) { WatchPut(root, "lib/deep/new/n.js", 23); }},
       kWatchHourNs},
      {"a folder removed",
       {[](const std::string& root) { (void)system(("rm -rf '" + root + "/old'").c_str()); }},
       kWatchHourNs},
      {"a folder renamed into a skipped name and back",
       {[](const std::string& root) {
          // The first step takes lib's three scripts out of the count although nothing inside lib
          // changed; the second brings them back under the old name.
          ASSERT_EQ(rename((root + "/lib").c_str(), (root + "/node_modules").c_str()), 0);
        },
        [](const std::string& root) {
          ASSERT_EQ(rename((root + "/node_modules").c_str(), (root + "/lib").c_str()), 0);
        }},
       kWatchHourNs},
      {"the file limit reached and unreached again",
       {[](const std::string& root) { WatchManyScripts(root + "/many", 4096 - 7); },
        [](const std::string& root) { WatchPut(root, "lib/one_more.js", 24); },
        [](const std::string& root) { ASSERT_EQ(unlink((root + "/many/s0.js").c_str()), 0); }},
       kWatchHourNs},
      {"scripts eight and nine folders down",
       {[](const std::string& root) { WatchPut(root, "1/2/3/4/5/6/7/8/9/deeper.js", 25); },
        [](const std::string& root) { WatchPut(root, "1/2/3/4/5/6/7/8/deep.js", 26); }},
       kWatchHourNs},
  };
  // Runs the cases once with the kinds that the listing gives and once without, where the kind has
  // to come from each entry's status.
  for (bool untyped : {false, true}) {
    for (const ChangeCase& c : cases) {
      std::string label = std::string(c.name) + (untyped ? ", untyped" : "");
      TempDir dir;
      std::string root = dir.path;
      WatchBaseTree(root);
      WatchClockSeam seam;
      // An hour on, every folder was listed long after its last change.
      seam.clock.offset_ns = kWatchHourNs;
      // Stays set for the whole case, fresh scans included, and is set back after the last check.
      base::PlatDirNamesUntypedForTests(untyped);
      shell::SourceScanCache* cache = shell::SourceScanCacheNew();
      ASSERT_NE(cache, nullptr);
      // Taken after the cache exists, so what is compared at the end is what the scans opened and
      // not what the cache holds.
      int descriptors = WatchOpenDescriptors();
      WatchResult first = WatchScanCached(cache, root);
      EXPECT_EQ(first.stamp, WatchScan(root)) << label;
      EXPECT_EQ(first.stamp.files, 6u) << label;
      // The counts describe the latest scan alone, which is why the second scan below can show
      // listed as 0.
      int folders = shell::SourceScanCacheCountsOf(cache).listed;
      EXPECT_EQ(folders, 11) << label << ": the root, lib, lib/deep, old and 1 to 7";
      WatchResult again = WatchScanCached(cache, root);
      EXPECT_EQ(again.stamp, first.stamp) << label;
      EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).listed, 0) << label << ": every kept listing serves";
      EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).reused, folders) << label;
      // With an offset of 0 the clock falls back to real time, so a folder changed in a step is
      // listed within two seconds of its change and its listing must not be relied on.
      seam.clock.offset_ns = c.offset_after_ns;
      for (size_t s = 0; s < c.steps.size(); s++) {
        c.steps[s](root);
        // The first scan meets the change with the listings kept from before it, the second with
        // those the first one kept; a wrong record left behind by the first would show in the
        // second.
        for (int scan = 0; scan < 2; scan++) {
          std::string failure;
          // The fresh scan uses no cache, so running it in between leaves the kept listings as
          // they were.
          SourceTreeStamp fresh = WatchScan(root, &failure);
          WatchResult cached = WatchScanCached(cache, root);
          EXPECT_EQ(cached.stamp, fresh) << label << ", step " << s << ", scan " << scan << ": " << cached.stamp.files
                                         << " files, " << cached.stamp.total_size << " bytes, fresh " << fresh.files
                                         << " and " << fresh.total_size;
          EXPECT_EQ(cached.failure, failure) << label << ", step " << s << ", scan " << scan;
        }
      }
      if (c.offset_after_ns == 0)
        EXPECT_GT(shell::SourceScanCacheCountsOf(cache).listed, 0) << label << ": the young folder is listed again";
      EXPECT_EQ(WatchOpenDescriptors(), descriptors) << label << ": every folder opened is closed";
      base::PlatDirNamesUntypedForTests(false);
      shell::SourceScanCacheFree(cache);
      (void)system(("rm -rf '" + root + "-lib'").c_str());
    }
  }
}

// A folder whose change time is less than two seconds before its listing began, or after it, is
// listed again on every scan; one listed two seconds or more after it serves from the cache, until
// the clock reads earlier than its change.
TEST(ScanSourceTreeCached, AFolderChangedWithinTwoSecondsOfItsListingIsListedEveryScan) {
  // Pins the clock relative to the folders' change times, which cannot be set from outside, so the
  // edge of the two seconds is tested to the nanosecond.
  TempDir dir;
  std::string root = dir.path;
  WatchBaseTree(root);
  // The earliest and latest change times of the tree's folders: the clock is pinned relative to them.
  long long oldest = 0, newest = 0;
  for (const char* folder : {"", "/lib", "/lib/deep", "/old", "/1", "/1/2", "/1/2/3", "/1/2/3/4", "/1/2/3/4/5",
                             "/1/2/3/4/5/6", "/1/2/3/4/5/6/7"}) {
    struct stat st;
    ASSERT_EQ(stat((root + folder).c_str(), &st), 0);
    long long ctime = (long long)st.st_ctim.tv_sec * 1000000000 + st.st_ctim.tv_nsec;
    newest = std::max(newest, ctime);
    // 0 stands for not yet set, so the first folder's time is taken as it is.
    oldest = oldest ? std::min(oldest, ctime) : ctime;
  }
  ASSERT_LT(newest - oldest, 1000000000LL) << "the tree was made within a second";
  // A case has to hold for all eleven folders at once. Counted from the oldest change, no folder
  // is older than the given offset; counted from the newest, none is younger. That is why the
  // cases expecting 0 for a young listing use Oldest and those expecting 11 use Newest.
  enum Base { Oldest, Newest };
  struct RacyCase {
    const char* name;
    Base listed_base;  // the clock during the first scan
    long long listed_after_ns;
    Base checked_base;  // and during the second
    long long checked_after_ns;
    int reused;
  } cases[] = {
      {"listed at the moment of the change", Oldest, 0, Oldest, 0, 0},
      {"listed just under two seconds after it", Oldest, 1999999999, Oldest, 1999999999, 0},
      {"listed two seconds after it", Newest, 2000000000, Newest, 2000000000, 11},
      {"listed an hour after it", Newest, kWatchHourNs, Newest, kWatchHourNs, 11},
      {"a change dated after the listing", Oldest, -1000000000, Newest, kWatchHourNs, 0},
      {"a clock set back before the change since the listing", Newest, kWatchHourNs, Oldest, -1, 0},
  };
  for (const RacyCase& c : cases) {
    WatchClockSeam seam;
    // A cache of its own for each case, so the first scan has nothing to reuse and lists all
    // eleven folders.
    shell::SourceScanCache* cache = shell::SourceScanCacheNew();
    ASSERT_NE(cache, nullptr);
    seam.clock.pinned_ns = (c.listed_base == Oldest ? oldest : newest) + c.listed_after_ns;
    WatchResult first = WatchScanCached(cache, root);
    EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).listed, 11) << c.name;
    // A listing made too soon after a change is kept as well; it is the next scan that decides
    // against using it.
    EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).kept, 11) << c.name;
    seam.clock.pinned_ns = (c.checked_base == Oldest ? oldest : newest) + c.checked_after_ns;
    WatchResult second = WatchScanCached(cache, root);
    EXPECT_EQ(second.stamp, first.stamp) << c.name;
    // The stamp must be right whether the listings were reused or not; the cases differ just in
    // the work done.
    EXPECT_EQ(second.stamp, WatchScan(root)) << c.name;
    EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).reused, c.reused) << c.name;
    // Each folder is either listed or served from the cache, so the two counts add up to eleven.
    EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).listed, 11 - c.reused) << c.name;
    shell::SourceScanCacheFree(cache);
  }
}

// A cache given another folder starts over; a failed scan empties it; a null cache is a fresh scan.
TEST(ScanSourceTreeCached, AnotherFolderOrAFailureStartsOver) {
  TempDir dir;
  std::string a = std::string(dir.path) + "/a", b = std::string(dir.path) + "/b";
  WatchBaseTree(a);
  WatchPut(b, "only.js", 30);
  WatchClockSeam seam;
  seam.clock.offset_ns = kWatchHourNs;
  shell::SourceScanCache* cache = shell::SourceScanCacheNew();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(WatchScanCached(cache, a).stamp, WatchScan(a));
  // A cache belongs to one folder at a time: this scan drops the records of a, and b has a single
  // folder to list.
  EXPECT_EQ(WatchScanCached(cache, b).stamp, WatchScan(b));
  EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).listed, 1);
  EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).kept, 1) << "the other folder's records are gone";
  EXPECT_EQ(WatchScanCached(cache, a).stamp, WatchScan(a));
  // Going back to a finds nothing to reuse, as its records went with the switch to b.
  EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).reused, 0);
  // One entry past the limit of a folder, so the next scan fails after a had just been cached.
  WatchManyScripts(a + "/wide", 4097);
  WatchResult failed = WatchScanCached(cache, a);
  EXPECT_EQ(failed.failure, "source watch for `" + a + "` exceeds the 4096-entry per-directory limit");
  EXPECT_EQ(failed.stamp, SourceTreeStamp{});
  (void)system(("rm -rf '" + a + "/wide'").c_str());
  EXPECT_EQ(WatchScanCached(cache, a).stamp, WatchScan(a));
  EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).reused, 0) << "nothing was kept from the failed scan";
  // A root that is a link is followed; pointed elsewhere, its kept listings describe nothing.
  std::string link = std::string(dir.path) + "/link";
  ASSERT_EQ(symlink(a.c_str(), link.c_str()), 0);
  // The link leads to a folder the cache has just scanned, but by another path. The second scan
  // through it is served entirely from the listings of the first.
  EXPECT_EQ(WatchScanCached(cache, link).stamp, WatchScan(a));
  EXPECT_EQ(WatchScanCached(cache, link).stamp, WatchScan(a));
  EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).listed, 0);
  ASSERT_EQ(unlink(link.c_str()), 0);
  // The path given to the cache stays the same while the folder behind it is another one, so
  // comparing paths is not enough to notice it.
  ASSERT_EQ(symlink(b.c_str(), link.c_str()), 0);
  EXPECT_EQ(WatchScanCached(cache, link).stamp, WatchScan(b));
  // Just b's one folder was listed, and nothing of a was served for it.
  EXPECT_EQ(shell::SourceScanCacheCountsOf(cache).listed, 1);
  ASSERT_EQ(unlink(link.c_str()), 0);
  EXPECT_EQ(WatchScanCached(cache, link).stamp, SourceTreeStamp{}) << "a root that is gone lists nothing";
  WatchResult bare = WatchScanCached(nullptr, a);
  EXPECT_EQ(bare.stamp, WatchScan(a));
  // An empty folder name is refused as in the uncached scan, with the same sentence.
  WatchResult empty = WatchScanCached(cache, "");
  EXPECT_EQ(empty.failure, "source watch directory is empty or too long");
  shell::SourceScanCacheFree(cache);
}

// More folders than the cache keeps: the rest are listed every scan and the stamp stays right.
TEST(ScanSourceTreeCached, FoldersPastTheBudgetAreListedEveryScan) {
  TempDir dir;
  std::string root = dir.path;
  // Three parents, because a scan keeps no more than 4,096 folders waiting: while one parent's
  // 2,800 wait there are at most two other parents beside them.
  for (int side = 0; side < 3; side++) {
    std::string parent = root + "/p" + std::to_string(side);
    ASSERT_EQ(mkdir(parent.c_str(), 0755), 0);
    for (int i = 0; i < 2800; i++) ASSERT_EQ(mkdir((parent + "/d" + std::to_string(i)).c_str(), 0755), 0);
    WatchPut(root, "p" + std::to_string(side) + "/d7/s.js", size_t(side + 1));
  }
  WatchClockSeam seam;
  seam.clock.offset_ns = kWatchHourNs;
  shell::SourceScanCache* cache = shell::SourceScanCacheNew();
  ASSERT_NE(cache, nullptr);
  SourceTreeStamp fresh = WatchScan(root);
  // One script in each d7, of 1, 2 and 3 bytes; the other folders are there to fill the cache.
  EXPECT_EQ(fresh.files, 3u);
  for (int scan = 0; scan < 3; scan++) {
    EXPECT_EQ(WatchScanCached(cache, root).stamp, fresh) << scan;
    shell::SourceScanCacheCounts counts = shell::SourceScanCacheCountsOf(cache);
    // 3 x 2,801 folders and the root, 8,404 in all. That number must stay above twice the
    // directory limit, or every listing could be kept and the check that some are listed again
    // would fail.
    EXPECT_EQ(counts.listed + counts.reused, 3 * 2801 + 1) << scan;
    EXPECT_LE(counts.kept, 2 * shell::kSourceWatchDirectoryLimit) << scan;
    if (scan > 0) EXPECT_GT(counts.listed, 0) << scan;
    // The first scan starts with an empty cache, so reuse can be expected only from the second one
    // on.
    if (scan > 0) EXPECT_GT(counts.reused, 0) << scan;
  }
  shell::SourceScanCacheFree(cache);
}

// --- The debounce rule ---

TEST(SourceWatcher, AChangeIsReportedOnceTheTreeHasBeenQuietForTheDebounce) {
  // Three different stamps made by hand; the rule just compares them, so no folder is needed.
  SourceTreeStamp a{1, 1, 1}, b{2, 1, 1}, c{2, 2, 1};
  struct Step {
    SourceTreeStamp stamp;
    double at;
    bool reported;
  };
  // Worked through for the burst with 200 ms: the last change is seen at 0.3, at 0.45 the tree has
  // been quiet for 150 ms, and at 0.5 for 200 ms, which reports it. A change back to a at 0.2 is
  // likewise reported at 0.4, although the stamp is again the first one.
  struct DebounceCase {
    const char* name;
    int debounce_ms;
    std::vector<Step> steps;
  } cases[] = {
      {"the 250 ms tick: reported on the second scan after the change",
       200,
       {{a, 0.25, false}, {b, 0.5, false}, {b, 0.75, true}, {b, 1.0, false}}},
      {"a burst of saves is one change, after the last",
       200,
       {{b, 0.1, false}, {c, 0.2, false}, {b, 0.3, false}, {b, 0.45, false}, {b, 0.5, true}}},
      {"a change back to the first stamp is still a change", 200, {{b, 0.1, false}, {a, 0.2, false}, {a, 0.4, true}}},
      {"no debounce reports at once", 0, {{b, 0.1, true}, {b, 0.2, false}}},
      {"a negative debounce counts as none", -5, {{c, 0.1, true}}},
  };
  for (const DebounceCase& c : cases) {
    SourceWatcher watcher;
    // Stands in for Init, as if its scan had found a.
    watcher.stamp = a;
    // Init turns a negative debounce into 0; without Init the test has to do the same.
    watcher.debounce = c.debounce_ms < 0 ? 0 : c.debounce_ms;
    for (const Step& s : c.steps) {
      // Set to true beforehand so that an Observe that leaves it untouched fails the steps that
      // expect false.
      bool changed = true;
      EXPECT_TRUE(watcher.Observe(s.stamp, s.at, &changed));
      EXPECT_EQ(changed, s.reported) << c.name << " at " << s.at;
    }
  }
}

TEST(SourceWatcher, InitAndPollScanTheFolder) {
  TempDir dir;
  std::string root = dir.path;
  WatchWrite(root, "main.js", "one");
  WatchSetTime(root + "/main.js", 1700000000, 0);
  SourceWatcher watcher;
  ShellError error;
  // A negative debounce is accepted and stored as 0.
  ASSERT_TRUE(watcher.Init(S(root), &error, -1)) << Error(error);
  EXPECT_EQ(watcher.debounce, 0);
  EXPECT_EQ(shell_test::Str(watcher.root), root);
  EXPECT_EQ(watcher.stamp.files, 1u);
  ASSERT_TRUE(watcher.Init(S(root), &error, 200)) << "a second Init replaces the first";
  bool changed = true;
  // The time is passed in, so the debounce can be stepped through without waiting.
  ASSERT_TRUE(watcher.PollAt(10, &changed, &error));
  EXPECT_FALSE(changed);
  // Saving the same bytes with the same time changes nothing.
  WatchWrite(root, "main.js", "one");
  // Writing the file gave it the present time; with the old time put back, the stamp is the one
  // already known.
  WatchSetTime(root + "/main.js", 1700000000, 0);
  ASSERT_TRUE(watcher.PollAt(10.25, &changed, &error));
  EXPECT_FALSE(changed);
  // An added empty script does, after the debounce.
  WatchWrite(root, "empty.js", "");
  ASSERT_TRUE(watcher.PollAt(10.5, &changed, &error));
  EXPECT_FALSE(changed);
  // The change was seen at 10.5, so at 10.75 the tree has been quiet for 250 ms, more than the 200
  // of the debounce.
  ASSERT_TRUE(watcher.PollAt(10.75, &changed, &error));
  EXPECT_TRUE(changed);
  // The change was reported by the poll before, so a further poll without a new one has nothing to
  // report.
  ASSERT_TRUE(watcher.Poll(&changed, &error)) << "Poll reads the kit clock";
  EXPECT_FALSE(changed);
  // A scan that fails reports its sentence and no change.
  for (int i = 0; i < 4096; i++) WriteFile(root + "/f" + std::to_string(i) + ".js", "");
  // With main.js and empty.js the folder has 4,098 entries, so the limit on entries is met before
  // the scripts are counted.
  EXPECT_FALSE(watcher.PollAt(11, &changed, &error));
  EXPECT_FALSE(changed);
  EXPECT_EQ(Error(error), "source watch for `" + root + "` exceeds the 4096-entry per-directory limit");
  EXPECT_FALSE(watcher.Init(S(""), &error, 200));
  EXPECT_EQ(Error(error), "source watch directory is empty or too long");
  ShellErrorClear(&error);
}

// --- The watcher on a mounted application ---

std::string WatchApp(const std::string& render_body) {
  // The source of a minimal application module: one exported view class whose render runs
  // render_body, which must return the element.
  return "const V = __vorn;\nexport default class extends V.View {\n  render(cx) {\n    " + render_body + "\n  }\n}\n";
}

// The mounted view's last good rendering as spec text.
std::string WatchShown(ShellHost& host, ScriptView* view) {
  TestDraw(host.window);
  if (!view->snapshot) return "<none>";
  return shell_test::Take(view->snapshot->DebugTree(nullptr));
}

struct WatchedApp {
  ShellHost host;
  ScriptView* view = nullptr;
  EntityId watcher = kNoEntity;

  // Mounts main.js (written first) and starts watching the folder.
  void Start(const std::string& main_js) {
    // The script has to be there before the view is mounted, and the view before the watch starts,
    // since Start needs a live view.
    host.Write("main.js", main_js);
    view = host.Mount();
    ASSERT_NE(view, nullptr);
    ShellError error;
    watcher =
        ShellWatcher::Start(host.runtime, view->entity, host.Folder(), S("main.js"), host.window, host.app, &error);
    ASSERT_TRUE(watcher.Valid()) << Error(error);
    ShellErrorClear(&error);
  }
  // Looks the entity up on each call, so it gives null once the watcher has been dropped. A
  // pointer kept from an earlier call must not be used after that.
  ShellWatcher* Watcher() { return EntityGet(host.app, Entity<ShellWatcher>{watcher}); }
  // One tick of the watcher's timer, its scan waited for.
  void Tick() { TestAdvanceClock(host.app, kShellWatchPollMs); }
};

TEST(ShellWatcher, AScriptChangeReloadsTheViewOnTheSecondScanAndNothingElseDoes) {
  WatchedApp app;
  app.Start(WatchApp("return V.div().child('one');"));
  EXPECT_EQ(WatchShown(app.host, app.view), "div\n  text \"one\"\n");
  ASSERT_NE(app.Watcher()->timer, 0);
  // A reload gives the view a new type, so comparing this pointer tells whether one took place
  // even when the rendering looks the same.
  ViewType* first = app.view->type;
  // Files that are no sources, and scripts where sources are not looked for, reload nothing.
  std::string root = app.host.folder;
  WatchWrite(root, "types.ts", "export type A = 1;");
  WatchWrite(root, "data.json", "{}");
  WatchWrite(root, "node_modules/pkg/index.js", "x");
  WatchWrite(root, "target/out.js", "x");
  WatchWrite(root, ".cache/old.js", "x");
  WatchWrite(root, "1/2/3/4/5/6/7/8/9/deep.js", "x");
  // Twice the two scans a reload takes, so a change that was only delayed would show as well.
  for (int i = 0; i < 4; i++) app.Tick();
  EXPECT_EQ(app.view->type, first);

  // The new text has another length, so the stamp changes by its size even if the file's time
  // should not.
  app.host.Write("main.js", WatchApp("return V.div().child('two, longer');"));
  app.Tick();
  EXPECT_EQ(app.view->type, first) << "the first scan after the change waits for the tree to settle";
  EXPECT_EQ(WatchShown(app.host, app.view), "div\n  text \"one\"\n");
  app.Tick();
  EXPECT_NE(app.view->type, first) << "the second scan reloads";
  EXPECT_EQ(WatchShown(app.host, app.view), "div\n  text \"two, longer\"\n");
  // A script eight folders down is a source too.
  ViewType* second = app.view->type;
  // main.js does not import this script. The watch follows the folder and not the imports, so it
  // reloads the view all the same.
  WatchWrite(root, "1/2/3/4/5/6/7/8/deep.js", "x");
  app.Tick();
  app.Tick();
  EXPECT_NE(app.view->type, second);
  EXPECT_NE(app.Watcher()->timer, 0) << "still watching";
}

// With the folders listed long after their last change, the background scans serve from the
// listings the first one kept, and a change is still reloaded on the second scan after it.
TEST(ShellWatcher, ItsScansKeepTheirListingsAndAChangeStillReloadsOnTheSecondScan) {
  // Declared before the application, so it is destroyed after it: a background scan still running
  // at the end finds its clock.
  WatchClockSeam seam;
  seam.clock.offset_ns = kWatchHourNs;
  WatchedApp app;
  std::string root = app.host.folder;
  // A second folder with a script, written before the start, so the cache has more than the root
  // to keep.
  WatchWrite(root, "lib/util.js", "export const u = 1;");
  app.Start(WatchApp("return V.div().child('one');"));
  ViewType* first = app.view->type;
  // One scan fills the cache and the next can be served from it; the counts below are those of the
  // last scan.
  app.Tick();
  app.Tick();
  EXPECT_EQ(app.view->type, first);
  // Read between ticks, when no scan is running: a scan takes the cache with it and gives it back
  // at its end.
  ShellWatcher* watcher = app.Watcher();
  ASSERT_NE(watcher, nullptr);
  ASSERT_NE(watcher->source.cache, nullptr) << "the scan handed the cache back";
  shell::SourceScanCacheCounts counts = shell::SourceScanCacheCountsOf(watcher->source.cache);
  EXPECT_EQ(counts.listed, 0) << "no folder listed again";
  EXPECT_EQ(counts.reused, counts.kept);
  EXPECT_GE(counts.reused, 2) << "the folder and lib";

  app.host.Write("main.js", WatchApp("return V.div().child('two, longer');"));
  app.Tick();
  EXPECT_EQ(app.view->type, first) << "the first scan after the change waits for the tree to settle";
  app.Tick();
  EXPECT_NE(app.view->type, first) << "the second scan reloads";
  EXPECT_EQ(WatchShown(app.host, app.view), "div\n  text \"two, longer\"\n");
  // A script added where the folder's time is then set back: only its change time tells.
  ViewType* second = app.view->type;
  {
    WatchFolderTimes times(root + "/lib");
    // An empty script leaves the total size alone, and the folder's own time is put back, so the
    // folder must be listed again for the new name to be found.
    WatchWrite(root, "lib/more.js", "");
    times.Restore();
  }
  app.Tick();
  app.Tick();
  EXPECT_NE(app.view->type, second);
  EXPECT_NE(app.Watcher()->timer, 0) << "still watching";
}

TEST(ShellWatcher, AFailedReloadShowsTheBannerAndTheNextGoodOneClearsIt) {
  WatchedApp app;
  app.Start(WatchApp("return V.div().child('good');"));
  // Declared after the application and so destroyed before it, which puts the earlier log sink
  // back while the application still exists.
  shell_test::LogCapture log;
  // Does not parse, so the reload fails before any of the new code runs.
  app.host.Write("main.js", "export default class extends __vorn.View { render( { }");
  app.Tick();
  app.Tick();
  ASSERT_FALSE(ShellErrorIsEmpty(app.view->reload_error)) << "the banner's text";
  std::string failure = Error(app.view->reload_error);
  EXPECT_NE(failure.find("SyntaxError"), std::string::npos) << failure;
  EXPECT_EQ(WatchShown(app.host, app.view), "div\n  text \"good\"\n") << "the old code keeps running";
  bool logged = false;
  // Compares just the start of the line, as the engine's own wording follows it.
  for (const std::string& line : log.lines) logged |= line.rfind("reload failed: SyntaxError", 0) == 0;
  EXPECT_TRUE(logged);
  ShellWatcher* watcher = app.Watcher();
  ASSERT_NE(watcher, nullptr);
  EXPECT_NE(watcher->timer, 0) << "a failed reload does not stop the watch";

  app.host.Write("main.js", WatchApp("return V.div().child('fixed');"));
  app.Tick();
  app.Tick();
  // A good reload has to clear the error itself, or the banner would stay over working code.
  EXPECT_TRUE(ShellErrorIsEmpty(app.view->reload_error));
  EXPECT_EQ(WatchShown(app.host, app.view), "div\n  text \"fixed\"\n");
}

TEST(ShellWatcher, MoreThan4096ScriptsStopTheWatchWithAToast) {
  WatchedApp app;
  std::string root = app.host.folder;
  WatchMakeDirs(root, "lib");
  // 4,095 scripts and main.js make 4,096, the most a scan accepts, so the start succeeds. The
  // folder lib stays under the limit on its entries, so it is the file limit that is met next.
  for (int i = 0; i < 4095; i++) WriteFile(root + "/lib/m" + std::to_string(i) + ".js", "");
  app.Start(WatchApp("return V.div().child('many');"));
  ASSERT_EQ(app.Watcher()->source.stamp.files, 4096u);
  shell_test::LogCapture log;
  WriteFile(root + "/one_more.js", "");
  // One tick is enough: a failed scan stops the watch at once and does not wait for the debounce.
  app.Tick();
  ShellWatcher* watcher = app.Watcher();
  ASSERT_NE(watcher, nullptr) << "a stopped watcher lives on until its owner drops it";
  std::string message = "source watch for `" + root + "` exceeds the 4096-file limit";
  EXPECT_EQ(Error(watcher->error), message);
  // 0 means that no timer runs any more.
  EXPECT_EQ(watcher->timer, 0);
  EXPECT_EQ(ShellRootToastCount(app.host.window, app.host.app), 1);
  ShellRoot* root_view = ShellRootOf(app.host.window, app.host.app);
  ASSERT_NE(root_view, nullptr);
  ASSERT_EQ(root_view->toasts.toasts.len, 1);
  const auto& toast = root_view->toasts.toasts[0];
  EXPECT_EQ(shell_test::Str(toast.value.title), "Stopped watching for changes");
  EXPECT_EQ(shell_test::Str(toast.value.description), message);
  EXPECT_EQ(toast.value.level, ToastLevelError);
  // The toast stays until it is closed, since nothing else in the window would show that changes
  // are no longer picked up.
  EXPECT_FALSE(toast.auto_dismiss);
  EXPECT_EQ(shell_test::Str(toast.id.text), "shell-watch");
  bool logged = false;
  for (const std::string& line : log.lines) logged |= line.rfind("source watch stopped: " + message, 0) == 0;
  EXPECT_TRUE(logged);
  // Stopped: a change later reloads nothing.
  ViewType* type = app.view->type;
  (void)system(("rm -rf '" + root + "/lib'").c_str());
  // With lib gone the tree is within the limit again, and still the stopped watch does not start
  // by itself.
  app.host.Write("main.js", WatchApp("return V.div().child('later');"));
  for (int i = 0; i < 3; i++) app.Tick();
  EXPECT_EQ(app.view->type, type);
}

TEST(ShellWatcher, StartNeedsALiveViewOfThisRuntimeInAWindowOfTheApp) {
  WatchedApp app;
  app.host.Write("main.js", WatchApp("return V.div();"));
  ScriptView* view = app.host.Mount();
  ASSERT_NE(view, nullptr);
  ShellError error;
  // A second runtime on the same application, for the case where view and runtime do not belong
  // together.
  ShellRuntime* other = ShellRuntime::New(app.host.app, &error, nullptr);
  ASSERT_NE(other, nullptr);
  // Each case takes the arguments of a valid start and spoils one of them, so the refusal can be
  // put down to that one. An empty message stands for the sentence that the first five share.
  struct StartCase {
    const char* name;
    ShellRuntime* runtime;
    EntityId view;
    Window* window;
    App* app;
    std::string folder;
    std::string message;
  } cases[] = {
      {"another runtime", other, view->entity, app.host.window, app.host.app, app.host.folder, ""},
      {"no view", app.host.runtime, kNoEntity, app.host.window, app.host.app, app.host.folder, ""},
      {"not a script view", app.host.runtime, app.host.window->root, app.host.window, app.host.app, app.host.folder,
       ""},
      {"no app", app.host.runtime, view->entity, app.host.window, nullptr, app.host.folder, ""},
      {"no window", app.host.runtime, view->entity, nullptr, app.host.app, app.host.folder, ""},
      {"a folder the scan refuses", app.host.runtime, view->entity, app.host.window, app.host.app, "",
       "source watch directory is empty or too long"},
  };
  for (const StartCase& c : cases) {
    std::string expected =
        c.message.empty() ? "source watch needs a live ScriptView from this runtime and window" : c.message;
    // The same error is passed to each start without being cleared in between, so each failure has
    // to replace the text of the one before.
    EXPECT_FALSE(ShellWatcher::Start(c.runtime, c.view, S(c.folder), S("main.js"), c.window, c.app, &error).Valid())
        << c.name;
    EXPECT_EQ(Error(error), expected) << c.name;
  }
  ShellErrorClear(&error);
  other->Release();
}

// --- Dropping a watcher whose scan is in flight ---

// Holds background scans at their start until released.
struct WatchScanGate {
  // lock guards entered and open. changed is notified for both, so the waits below test their own
  // condition each time they wake.
  std::mutex lock;
  std::condition_variable changed;
  int entered = 0;
  bool open = false;

  // Runs on a worker: announces itself, then waits with the lock given up, so that WaitEntered and
  // Open can take it. With the gate already open the wait returns at once and the call is merely
  // counted.
  static void Hold(void* user) {
    auto* gate = static_cast<WatchScanGate*>(user);
    std::unique_lock<std::mutex> held(gate->lock);
    gate->entered++;
    gate->changed.notify_all();
    gate->changed.wait(held, [&] { return gate->open; });
  }
  // Gives up after 30 seconds and returns false, so a job that did not start fails the test
  // instead of hanging it.
  bool WaitEntered(int count) {
    std::unique_lock<std::mutex> held(lock);
    return changed.wait_for(held, std::chrono::seconds(30), [&] { return entered >= count; });
  }
  // The gate stays open from here on; jobs that arrive later pass straight through.
  void Open() {
    std::lock_guard<std::mutex> held(lock);
    open = true;
    changed.notify_all();
  }
};

// Calls the timer's handler directly. Tick would wait for the scan to finish, which cannot happen
// while a gate holds it.
void WatchPollNow(WatchedApp& app) {
  Ctx ctx{app.host.app, app.host.window, nullptr, app.watcher, 0};
  TickEvent tick{kShellWatchPollMs};
  ShellWatcher::OnPoll(app.Watcher(), &ctx, &tick);
}

TEST(ShellWatcher, DroppedWhileItsScanRunsTheScanEndsIntoNothing) {
  WatchedApp app;
  app.Start(WatchApp("return V.div();"));
  WatchScanGate gate;
  // Must be in place before the poll, as the scan calls the hook at its start.
  shell::SourceScanSetHookForTests(&WatchScanGate::Hold, &gate);
  WatchPollNow(app);
  ASSERT_NE(app.Watcher()->scan_job, nullptr);
  // Makes sure that the scan is really running when the watcher is dropped, and not just queued;
  // the queued case has its own test.
  ASSERT_TRUE(gate.WaitEntered(1)) << "the scan did not start";
  // A second tick while the scan runs starts no other.
  WatchPollNow(app);
  // The gate is still closed, so the scan is sure to end after its watcher is gone.
  EntityDrop(app.host.app, app.watcher);
  EXPECT_EQ(app.Watcher(), nullptr);
  gate.Open();
  // The worker may still be inside the gate, so the test waits for it before the hook is removed
  // and the gate leaves the scope.
  EXPECT_TRUE(ExecWaitIdle(30000));
  shell::SourceScanSetHookForTests(nullptr, nullptr);
  // One scan for two polls: the second poll found the first one's job and started nothing.
  EXPECT_EQ(gate.entered, 1);
  // The view was not touched by the orphaned scan's end.
  EXPECT_EQ(WatchShown(app.host, app.view), "div\n");
}

TEST(ShellWatcher, DroppedWhileItsScanWaitsTheScanIsCancelled) {
  WatchedApp app;
  app.Start(WatchApp("return V.div();"));
  // Holding the workers makes sense only when the pool has threads of its own.
  ASSERT_TRUE(ExecHasThreads());
  // Every worker of the pool is held by a job of the test's own, so the scan stays queued.
  WatchScanGate busy;
  // One job for each worker the pool can have. Fewer would leave a worker free, and it could start
  // the scan before the watcher is dropped.
  for (int i = 0; i < kExecMaxWorkers; i++)
    ASSERT_NE(ExecSpawn(base::MakeFunc0<void>(&WatchScanGate::Hold, &busy), base::Func0{}), 0);
  ASSERT_TRUE(busy.WaitEntered(kExecMaxWorkers)) << "the workers did not all start";
  WatchScanGate scans;
  shell::SourceScanSetHookForTests(&WatchScanGate::Hold, &scans);
  scans.Open();  // counts scans without holding them
  WatchPollNow(app);
  // The job exists but cannot have started, since every worker stands in the busy gate.
  ASSERT_NE(app.Watcher()->scan_job, nullptr);
  EntityDrop(app.host.app, app.watcher);
  // Opened after the drop, so the workers come free when the scan has already been cancelled. Had
  // it stayed in the queue, it would run now and be counted.
  busy.Open();
  // Waits until the queue is empty; checking the count earlier could miss a scan that was still to
  // run.
  EXPECT_TRUE(ExecWaitIdle(30000));
  shell::SourceScanSetHookForTests(nullptr, nullptr);
  EXPECT_EQ(scans.entered, 0) << "the cancelled scan never ran";
}

}  // namespace
}  // namespace vorn
