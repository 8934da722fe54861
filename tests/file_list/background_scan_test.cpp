// The snapshot thread's rows and limits: a folder the scan has not read shows "scanning", a
// flat view of more than a million files stops at a million rows with its message, and
// destroying the scanner while it scans and walks returns at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/threads.h"
#include "directory_scan_test_util.h"
#include "file_list/background_scan.h"
#include "file_list/directory_scan.h"
#include "fs/local/fs_posix.h"
#include "test_files.h"
#include "test_str.h"

namespace {

// A fresh folder on a memory file system (/dev/shm) when there is one, else under $TMPDIR:
// a million entries are made and read there in seconds.
struct FastDir {
  std::string path;
  FastDir() {
    const char* t = getenv("TMPDIR");
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::string(t && t[0] ? t : "/tmp");
    std::string tmpl = base + "/mvx-scan-XXXXXX";
    if (char* made = mkdtemp(tmpl.data())) path = made;
  }
  ~FastDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// count empty files spread over folders of at most perFolder files, made by a few threads.
bool MakeEmptyFiles(const std::string& root, int count, int perFolder) {
  int folders = (count + perFolder - 1) / perFolder;
  for (int f = 0; f < folders; f++) {
    if (mkdir((root + "/d" + std::to_string(f)).c_str(), 0755) != 0) return false;
  }
  std::atomic<bool> ok{true};
  const int threads = 4;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; t++) {
    pool.emplace_back([&, t] {
      for (int f = t; f < folders; f += threads) {
        std::string folder = root + "/d" + std::to_string(f);
        int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) {
          ok = false;
          return;
        }
        int first = f * perFolder, last = std::min(count, first + perFolder);
        for (int i = first; i < last; i++) {
          std::string name = "f" + std::to_string(i);
          if (mknodat(dirFd, name.c_str(), S_IFREG | 0644, 0) != 0) ok = false;
        }
        close(dirFd);
      }
    });
  }
  for (std::thread& t : pool) t.join();
  return ok.load();
}

FileFilter FilesOnlyRecursive() {
  FileFilter f{};
  f.minSize = f.maxSize = f.maxModTime = f.minModTime = -1;
  f.recursive = true;
  f.typeOnly = 2;
  return f;
}

// Takes snapshots into list until the scanner has nothing left to do.
bool SettleInto(DirectoryScanner* scanner, FileList* list, DirectoryScanSummary* summary) {
  return SettleScanner(scanner, [&](FileList& next, DirectoryScanSummary& nextSummary) {
    FileListFree(list);
    *list = next;
    *summary = nextSummary;
  });
}

// The cap is a million rows; the test lowers it to a thousand (one more file than the cap, in
// 201 folders) so that it runs in a moment, through the same walk and message.
TEST(ScannerSnapshots, AFlatViewStopsAtItsCapWithItsMessage) {
  EXPECT_EQ(ScanMaxMatches(), 1000000);
  struct CapRestore {
    int previous = ScanSetMaxMatchesForTest(1000);
    ~CapRestore() { ScanSetMaxMatchesForTest(previous); }
  } capRestore;
  FastDir dir;
  ASSERT_FALSE(dir.path.empty());
  const int files = 1001;
  ASSERT_TRUE(MakeEmptyFiles(dir.path, files, 5));
  DirectoryScanner* scanner = DirectoryScannerCreate();
  ASSERT_NE(scanner, nullptr);
  FileList list{};
  DirectoryScanSummary summary{};
  // The folder is browsed first and the flat view asked for once its tree is scanned, so that
  // one snapshot collects the rows (not one per wake-up while the scan runs).
  DirectoryScannerSetQuery(scanner, S(dir.path), nullptr, nullptr);
  ASSERT_TRUE(SettleInto(scanner, &list, &summary));
  FileFilter flat = FilesOnlyRecursive();
  DirectoryScannerSetQuery(scanner, S(dir.path), &flat, nullptr);
  ASSERT_TRUE(SettleInto(scanner, &list, &summary));
  EXPECT_EQ(summary.treeFiles, (u32)files);
  EXPECT_EQ(list.isSearch, 1);
  EXPECT_EQ(list.count, 1000);
  EXPECT_STREQ(list.error, "Showing the first 1,000 matches.");
  // Matches keep tree order: the rows of one folder stay together.
  std::set<std::string> folders;
  int folderChanges = 0;
  std::string last;
  for (int i = 0; i < list.count; i++) {
    std::string name = Text(list.rows[i]->name);
    std::string folder = name.substr(0, name.rfind('/'));
    folderChanges += i > 0 && folder != last;
    folders.insert(folder);
    last = folder;
  }
  EXPECT_EQ(folderChanges + 1, (int)folders.size());
  EXPECT_GE(folders.size(), 200u);
  FileListFree(&list);
  DirectoryScannerDestroy(scanner);
}

TEST(ScannerSnapshots, AFlatViewUnderTheCapHasNoMessage) {
  FastDir dir;
  ASSERT_TRUE(MakeEmptyFiles(dir.path, 2500, 1000));
  DirectoryScanner* scanner = DirectoryScannerCreate();
  ASSERT_NE(scanner, nullptr);
  FileFilter flat = FilesOnlyRecursive();
  DirectoryScannerSetQuery(scanner, S(dir.path), &flat, nullptr);
  FileList list{};
  DirectoryScanSummary summary{};
  ASSERT_TRUE(SettleInto(scanner, &list, &summary));
  EXPECT_EQ(list.count, 2500);
  EXPECT_STREQ(list.error, "");
  FileListFree(&list);
  DirectoryScannerDestroy(scanner);
}

namespace {

// The entry look-ups of folder listings, held: every look-up waits until the scan's file system
// is told to quit (60 s at most), so a destroy always meets workers in the middle of a folder,
// and the look-ups that come after the quit are counted.
std::atomic<LocalScanFS*> gHeldFs{nullptr};
std::atomic<int> gHeldLookUps{0}, gLookUpsAfterQuit{0};
std::atomic<bool> gHeldTooLong{false};

int HeldLookUp(int dirFd, const char* name, int flags, unsigned mask, struct statx* out) {
  gHeldLookUps++;
  LocalScanFS* fs = gHeldFs.load();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (fs && !AtomicBoolGet(&fs->quit)) {
    if (std::chrono::steady_clock::now() > deadline) {
      gHeldTooLong = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (fs && AtomicBoolGet(&fs->quit)) gLookUpsAfterQuit++;
  return statx(dirFd, name, flags, mask, out);
}

}  // namespace

// Destroying the scanner while its workers are in the middle of a folder stops them there: the
// workers look at hardly another entry once told to quit, where finishing the walk would look
// at all 20,000.
TEST(ScannerSnapshots, DestroyingTheScannerMidScanReturnsAtOnce) {
  FastDir dir;
  const int files = 20000;
  ASSERT_TRUE(MakeEmptyFiles(dir.path, files, 100));
  ListStatCall saved = ReadDirectorySetStatCall(HeldLookUp);
  for (bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat view" : "folder view");
    DirectoryScanner* scanner = DirectoryScannerCreate();
    ASSERT_NE(scanner, nullptr);
    gHeldLookUps = 0;
    gLookUpsAfterQuit = 0;
    gHeldTooLong = false;
    gHeldFs = scanner->fs;
    FileFilter filter = FilesOnlyRecursive();
    DirectoryScannerSetQuery(scanner, S(dir.path), flat ? &filter : nullptr, nullptr);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (gHeldLookUps == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(gHeldLookUps, 0) << "no worker looked at an entry within 30 s";
    EXPECT_TRUE(DirectoryScannerBusy(scanner));
    DirectoryScannerDestroy(scanner);
    gHeldFs = nullptr;
    EXPECT_FALSE(gHeldTooLong) << "the destroy did not tell the workers to quit within 60 s";
    EXPECT_LT(gLookUpsAfterQuit, files / 10) << "the workers went on through the folders after the quit";
  }
  ReadDirectorySetStatCall(saved);
}

TEST(ScannerRows, SubfoldersNotReadYetShowScanning) {
  TestDir dir;
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "read").c_str(), 0755), 0);
  WriteFileOfSize(dir / "read/f", 2048);
  WriteFileOfSize(dir / "file", 3);
  base::Arena* entries = ScanArenaNew();
  base::Arena* names = ScanArenaNew();
  FSPosix* fs = CreateFSPosix(entries, names, nullptr, nullptr);
  TempArenaScope scope;
  // Read at once: its subfolders are listed but not read.
  u32 root = fs->ListDir(S(dir.path), FSListForDisplay);
  ASSERT_NE(root, 0u);
  auto entryOf = [&](const char* name) {
    for (int i = 0; i < fs->ChildCount(root); i++) {
      if (Text(fs->Name(fs->ChildAt(root, i))) == name) return fs->ChildAt(root, i);
    }
    return 0u;
  };
  // "read" gets a listing that is read; "sub" a listing that is not read yet.
  u32 readListing = fs->ListDir(S(dir / "read"), FSListForDisplay);
  fs->SetChildDir(entryOf("read"), readListing);
  fs->SetSize(entryOf("read"), 2048);
  base::Vec<FileRow*> rows;
  ScanListingRows(fs, root, &rows, nullptr);
  std::map<std::string, std::string> sizeText;
  for (FileRow* r : rows) sizeText[Text(r->name)] = Text(r->sizeText);
  EXPECT_EQ(Text(rows[0]->name), "..");
  EXPECT_EQ(sizeText[".."], "");
  EXPECT_EQ(sizeText["sub"], "scanning");
  EXPECT_EQ(sizeText["read"], Text(FormatFileSizeTemp(2048)));
  EXPECT_EQ(sizeText["file"], Text(FormatFileSizeTemp(3)));
  for (FileRow* r : rows) FileRowFree(r);
  rows.Free();
  fs->Quit();
  base::ArenaDelete(entries);
  base::ArenaDelete(names);
}

}  // namespace
