// The home view's volume facts: the mount table's reader over a fixture table (escaped spaces,
// tabs and backslashes, optional tags, a mount over another, lines it cannot read) and the mount
// of a path (a table of cases); the look at a path under a fixture proc tree; and the home view,
// whose looks run on threads of their own: while a look waits on its file system (a seam holds it,
// as a hung network mount would) the view loads at once without the facts and no second look
// starts; the answer reaches the main thread and the next load shows the file system and the
// free space.

#include "file_list/home_volumes_posix.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "scoped_env.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/base/sys_monitor.h"

namespace {

TEST(MountTable, TheFixtureTablesMountsWithTheirEscapesDecoded) {
  std::string text = ReadAll(std::string(MVX_TEST_DATA_DIR) + "/mountinfo/mountinfo");
  std::vector<MountEntry> mounts = MountTableParse(S(text));
  struct Row {
    const char* point;
    const char* type;
    const char* source;
  };
  const Row expected[] = {
      {"/", "ext4", "/dev/sda1"},
      {"/proc", "proc", "proc"},
      {"/home", "xfs", "/dev/sda2"},  // after two optional tags
      {"/mnt/my disk", "vfat", "/dev/sdb1"},
      {"/media/tab\tand\\slash", "fuse.sshfs", "user@host:/srv share"},
      {"/srv/data", "nfs4", "server:/export"},
      {"/srv/data", "tmpfs", "tmpfs"},  // mounted over the one before
  };
  // Left out: a line that is no mount, one without its " - ", one without a type after it and one
  // whose mount point is not absolute.
  ASSERT_EQ(mounts.size(), std::size(expected));
  for (size_t i = 0; i < mounts.size(); i++) {
    EXPECT_EQ(mounts[i].mountPoint, expected[i].point) << i;
    EXPECT_EQ(mounts[i].fsType, expected[i].type) << i;
    EXPECT_EQ(mounts[i].source, expected[i].source) << i;
  }

  struct Case {
    const char* path;
    const char* type;  // null: no mount holds it
  };
  const Case cases[] = {
      {"/home/user/docs", "xfs"},
      {"/home", "xfs"},
      {"/homework", "ext4"},  // a longer name is not a folder of the point
      {"/mnt/my disk/photos", "vfat"},
      {"/mnt/my diskette", "ext4"},
      {"/media/tab\tand\\slash/f", "fuse.sshfs"},
      {"/srv/data/x", "tmpfs"},  // the later mount over the same point hides the earlier
      {"/", "ext4"},
      {"relative/path", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const MountEntry* m = MountForPath(mounts, S(c.path));
    if (!c.type) {
      EXPECT_EQ(m, nullptr) << c.path;
      continue;
    }
    ASSERT_NE(m, nullptr) << c.path;
    EXPECT_EQ(m->fsType, c.type) << c.path;
  }
  EXPECT_TRUE(MountTableParse(base::Str()).empty());
  EXPECT_EQ(MountForPath({}, S("/")), nullptr);
}

// A proc tree of the test's own whose mount table has "/" and a mount at a folder of the test's
// with a space in its name.
struct HomeVolumesTest : ::testing::Test {
  TestDir dir;
  std::string real, odd;
  void SetUp() override {
    char resolved[PATH_MAX];
    ASSERT_TRUE(realpath(dir.path.c_str(), resolved));
    real = resolved;
    odd = real + "/odd dir";
    std::filesystem::create_directories(odd + "/sub");
    std::filesystem::create_directories(dir / "proc/self");
    std::ofstream(dir / "proc/self/mountinfo")
        << "1 0 8:1 / / rw - fixturefs /dev/root rw\n"
        << "2 1 8:2 / " << real << "/odd\\040dir rw shared:4 - oddfs /dev/odd rw\n";
    vorn::SysSetProcRoot((dir / "proc").c_str());
    HomeVolumesForget();
  }
  void TearDown() override {
    vorn::SysSetProcRoot(nullptr);
    HomeVolumesSetStat(nullptr);
    HomeVolumesForget();
  }
};

int FailingStat(const char*, struct statvfs*) { return -1; }

TEST_F(HomeVolumesTest, AProbeNamesThePathsFileSystemAndSpace) {
  std::filesystem::create_directory_symlink(odd, dir / "link");
  struct statvfs fs {};
  ASSERT_EQ(statvfs(odd.c_str(), &fs), 0);
  for (const std::string& path : {odd + "/sub", dir / "link"}) {
    HomeVolume v;
    ASSERT_TRUE(HomeVolumeProbe(S(path), &v)) << path;
    EXPECT_EQ(v.fsType, "oddfs") << path << ": the mount under the escaped space, through a link too";
    EXPECT_TRUE(v.spaceKnown);
    EXPECT_LE(v.freeBytes, u64(fs.f_blocks) * fs.f_frsize);
  }
  HomeVolume root;
  ASSERT_TRUE(HomeVolumeProbe(S(real), &root));
  EXPECT_EQ(root.fsType, "fixturefs");
  HomeVolume gone;
  EXPECT_FALSE(HomeVolumeProbe(S(real + "/missing"), &gone));
  EXPECT_EQ(gone.fsType, "");
  // A file system that does not answer its space still has its type.
  HomeVolumesSetStat(&FailingStat);
  HomeVolume unanswered;
  ASSERT_TRUE(HomeVolumeProbe(S(odd), &unanswered));
  EXPECT_EQ(unanswered.fsType, "oddfs");
  EXPECT_FALSE(unanswered.spaceKnown);
}

// The seam: a file system that answers only when the test lets it, with fixed figures.
struct HeldStat {
  std::mutex lock;
  std::condition_variable wake;
  bool released = false;
  int calls = 0;
  std::vector<std::string> paths;  // what the looks asked about, resolved
  bool onMainThread = false;
  std::thread::id main;
};
// Process-wide: a look's thread may still be leaving the seam when a failing case ends.
HeldStat gHeldState;
HeldStat* gHeld = &gHeldState;
int gChanges = 0;

int HeldStatFn(const char* path, struct statvfs* out) {
  std::unique_lock<std::mutex> hold(gHeld->lock);
  gHeld->calls++;
  gHeld->paths.push_back(path);
  if (std::this_thread::get_id() == gHeld->main) gHeld->onMainThread = true;
  gHeld->wake.notify_all();
  // Held until released, or for half a minute: a look made on the main thread would otherwise
  // hold the case for ever instead of failing it.
  gHeld->wake.wait_for(hold, std::chrono::seconds(30), [] { return gHeld->released; });
  *out = {};
  out->f_frsize = 4096;
  out->f_blocks = 1000000;
  out->f_bavail = 250000;  // 1,024,000,000 bytes free
  return 0;
}

void CountChange() { gChanges++; }

const FileRow* RowNamed(const FileList& list, const std::string& name) {
  for (int i = 0; i < list.count; i++) {
    if (Text(list.rows[i]->name) == name) return list.rows[i];
  }
  return nullptr;
}

TEST_F(HomeVolumesTest, AHeldLookLeavesTheHomeViewLoadingAtOnceAndItsAnswerComesLater) {
  vorn::ExecInit();
  ScopedEnv env("HOME", odd);
  env.Set("XDG_CONFIG_HOME", (dir / "config").c_str());
  env.Set("XDG_DATA_HOME", (dir / "data").c_str());
  HeldStat& held = gHeldState;
  {
    std::lock_guard<std::mutex> hold(held.lock);
    held.released = false;
    held.calls = 0;
    held.paths.clear();
    held.onMainThread = false;
    held.main = std::this_thread::get_id();
  }
  gChanges = 0;
  HomeVolumesSetStat(&HeldStatFn);
  HomeVolumesChangedFn before = HomeVolumesSetOnChange(&CountChange);
  auto release = [&] {
    std::lock_guard<std::mutex> hold(held.lock);
    held.released = true;
    held.wake.notify_all();
  };
  // However the case ends, the looks are let go and the hook is put back.
  struct Guard {
    std::function<void()> end;
    ~Guard() { end(); }
  } guard{[&] {
    release();
    HomeVolumesSetOnChange(before);
  }};

  FileList list{};
  ASSERT_TRUE(FileListLoadHome(&list)) << "the view loads while its looks wait";
  const FileRow* home = RowNamed(list, odd);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(Text(home->kindText), "");
  EXPECT_EQ(Text(home->freeText), "");
  {
    std::unique_lock<std::mutex> hold(held.lock);
    // The home folder's look is the case's own; "/" may still have one out from an earlier case.
    auto asked = [&] { return std::find(held.paths.begin(), held.paths.end(), odd) != held.paths.end(); };
    EXPECT_TRUE(held.wake.wait_for(hold, std::chrono::seconds(20), asked)) << "a look at the home folder";
    EXPECT_FALSE(held.onMainThread) << "no look on the main thread";
  }
  EXPECT_FALSE(HomeVolumesRequest(S(odd))) << "a look still out is not asked again";
  ASSERT_TRUE(FileListLoadHome(&list)) << "nor by another load";
  EXPECT_EQ(Text(RowNamed(list, odd)->kindText), "");

  release();
  for (int i = 0; i < 2000 && gChanges == 0; i++) {
    vorn::ExecDrain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(gChanges, 1) << "the answer reached the main thread";
  HomeVolume v;
  for (int i = 0; i < 2000 && !(HomeVolumeCached(S(odd), &v) && HomeVolumeCached(S("/"), &v)); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(FileListLoadHome(&list));
  home = RowNamed(list, odd);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(Text(home->kindText), "oddfs");
  EXPECT_EQ(Text(home->freeText), Text(FileSizeTemp(1024000000)));
  EXPECT_EQ(Text(home->sizeText), "") << "the size is the scanner's, of what lies below";
  const FileRow* root = RowNamed(list, "/");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(Text(root->kindText), "") << "the root's look came back too";
  FileListFree(&list);
}

}  // namespace
