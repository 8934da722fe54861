// Reading the desktop trash over folders the test makes: information files parsed (percent
// escapes, relative paths under the volume's top, a ".." refused, the date read as local time),
// the trash folders found from a made-up mount table (the home trash first, a volume's own
// ".Trash-UID" or its shared sticky ".Trash/UID", kernel and network file systems passed over, a
// volume listed once however often it is mounted), the items of a folder with and without their
// information (a FIFO in its place blocks nothing), only paths inside a trash folder taken as
// items, and what the program's own move to the trash writes read back as it was.
#include "places/recycle_bin_trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "child_test_case.h"
#include "fs/file_system.h"
#include "scoped_env.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/local_files.h"

namespace {

// 2024-03-05 09:07:00 UTC.
constexpr u64 kMarch5Ticks = kFileTimeUnixEpoch + 1709629620ull * kFileTimeTicksPerSecond;

void WriteTrashFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

std::string Info(const std::string& encodedPath, const std::string& date = "2024-03-05T09:07:00") {
  return "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=" + date + "\n";
}

// The clock reads UTC for the scope, so local deletion dates have one answer.
struct UtcScope {
  std::optional<ScopedEnv> env;
  UtcScope() {
    env.emplace("TZ", "UTC");
    tzset();
  }
  ~UtcScope() {
    env.reset();
    tzset();
  }
};

TEST(RecycleBinParseInfo, ReadsThePathAndTheDate) {
  UtcScope utc;
  struct Case {
    const char* name;
    std::string text;
    const char* top;
    bool ok;
    std::string original;
    u64 ticks;
  } cases[] = {
      {"absolute, escaped", Info("/home/u/a%20b%25.txt"), "", true, "/home/u/a b%.txt", kMarch5Ticks},
      {"escapes of any case", Info("/d/%c3%a9t%C3%A9"), "", true, "/d/\xc3\xa9t\xc3\xa9", kMarch5Ticks},
      {"relative, under the top", Info("photos/x.jpg"), "/media/usb", true, "/media/usb/photos/x.jpg", kMarch5Ticks},
      {"relative without a top", Info("photos/x.jpg"), "", false, "", kMarch5Ticks},
      {"relative climbing out", Info("a/../../etc/passwd"), "/media/usb", false, "", kMarch5Ticks},
      {"a name with two dots is no climb", Info("a/..b"), "/m", true, "/m/a/..b", kMarch5Ticks},
      {"CR LF lines", "[Trash Info]\r\nPath=/x/y\r\nDeletionDate=2024-03-05T09:07:00\r\n", "", true, "/x/y",
       kMarch5Ticks},
      {"a NUL in the path", Info("/x/a%00b"), "", false, "", kMarch5Ticks},
      {"an empty path", Info(""), "", false, "", kMarch5Ticks},
      {"no group", "Path=/x/y\nDeletionDate=2024-03-05T09:07:00\n", "", false, "", 0},
      {"keys of another group", "[Other]\nPath=/wrong\n[Trash Info]\nPath=/right\n", "", true, "/right", 0},
      {"the first path wins", "[Trash Info]\nPath=/first\nPath=/second\n", "", true, "/first", 0},
      {"a malformed date", Info("/x", "2024-03-05 09:07:00"), "", true, "/x", 0},
      {"a date out of range", Info("/x", "2024-13-05T09:07:00"), "", true, "/x", 0},
      {"a date with a zone", Info("/x", "2024-03-05T09:07:00Z"), "", true, "/x", 0},
      {"an escaped slash", Info("/x%2Fy"), "", true, "/x/y", kMarch5Ticks},
      {"no escape kept as written", Info("/x/100%/%zz%4"), "", true, "/x/100%/%zz%4", kMarch5Ticks},
      {"an escaped climb", Info("a/%2e%2E/%2E%2e/etc"), "/media/usb", false, "", kMarch5Ticks},
      {"an absolute path ignores the top", Info("/home/u/x"), "/media/usb", true, "/home/u/x", kMarch5Ticks},
      {"a path key in any case is no path", "[Trash Info]\npath=/x\n", "", false, "", 0},
      {"junk around the group",
       std::string("\x7f"
                   "ELF\x02",
                   5) +
           std::string(2, '\0') + "[Trash Info]\nPath=/x\n",
       "", false, "", 0},
      {"an empty file", "", "", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string original = "stale";
    u64 ticks = 7;
    EXPECT_EQ(RecycleBinParseInfo(S(c.text), S(c.top), &original, &ticks), c.ok);
    EXPECT_EQ(original, c.original);
    if (c.ok || c.ticks == 0) EXPECT_EQ(ticks, c.ticks);
  }
}

// A home and a data folder of the test's own, and a mount table it writes.
struct TrashFixture : ::testing::Test {
  TestDir dir;
  ScopedEnv env;
  std::string mounts, xdg;
  std::string previousTable;
  uid_t uid = getuid();

  void SetUp() override {
    xdg = dir / "xdg";
    mounts = dir / "mounts";
    env.Set("HOME", (dir / "home").c_str());
    env.Set("XDG_DATA_HOME", xdg.c_str());
    Table("");
    previousTable = RecycleBinSetMountTableForTest(mounts);
  }
  void TearDown() override { RecycleBinSetMountTableForTest(previousTable); }
  void Table(const std::string& text) { std::ofstream(mounts) << text; }
  std::string Uid() const { return std::to_string(uid); }
  static std::vector<std::string> Paths(const std::vector<TrashFolder>& folders) {
    std::vector<std::string> out;
    for (const TrashFolder& f : folders) out.push_back(f.path + " @ " + f.top);
    return out;
  }
};

TEST_F(TrashFixture, FindsTheHomeTrashThenEachVolumesOwn) {
  std::string own = dir / "vol one", shared = dir / "vol2", loose = dir / "vol3", proc = dir / "proc";
  std::filesystem::create_directories(xdg + "/Trash/files");
  std::filesystem::create_directories(own + "/.Trash-" + Uid() + "/files");
  std::filesystem::create_directories(shared + "/.Trash/" + Uid() + "/files");
  chmod((shared + "/.Trash").c_str(), 01777);
  // A shared folder without the sticky bit is not trusted; the volume's own folder is used.
  std::filesystem::create_directories(loose + "/.Trash/" + Uid());
  std::filesystem::create_directories(loose + "/.Trash-" + Uid());
  chmod((loose + "/.Trash").c_str(), 0777);
  std::filesystem::create_directories(proc + "/.Trash-" + Uid());
  std::filesystem::create_directories(dir / "bare");
  Table("/dev/sda1 " + dir.path + "/vol\\040one ext4 rw 0 0\n" +  // the table escapes a blank
        "proc " + proc + " proc rw 0 0\n" +                       // the kernel's: passed over
        "srv:/x " + proc + " nfs4 rw 0 0\n" +                     // a share: passed over
        "/dev/sdb1 " + shared + " vfat rw 0 0\n" +                //
        "/dev/sdb1 " + shared + " vfat rw 0 0\n" +                // mounted twice: once
        "/dev/sdc1 " + loose + " ext4 rw 0 0\n" +                 //
        "/dev/sdd1 " + dir.path + "/bare ext4 rw 0 0\n");         // no trash there
  std::vector<std::string> expected = {
      xdg + "/Trash @ " + xdg,
      own + "/.Trash-" + Uid() + " @ " + own,
      shared + "/.Trash/" + Uid() + " @ " + shared,
      loose + "/.Trash-" + Uid() + " @ " + loose,
  };
  EXPECT_EQ(Paths(RecycleBinTrashFolders()), expected);
}

TEST_F(TrashFixture, TheHomeTrashFollowsTheDataFolder) {
  EXPECT_EQ(Std(RecycleBinHomeTrashTemp()), xdg + "/Trash");
  env.Set("XDG_DATA_HOME", "relative/data");  // not absolute: the home's
  EXPECT_EQ(Std(RecycleBinHomeTrashTemp()), dir / "home/.local/share/Trash");
  EXPECT_TRUE(RecycleBinTrashFolders().empty()) << "no trash folder exists yet";
}

TEST_F(TrashFixture, ReadsItemsWithOrWithoutTheirInformation) {
  UtcScope utc;
  std::string trash = xdg + "/Trash";
  WriteTrashFile(trash + "/files/a.txt", "12345");
  WriteTrashFile(trash + "/info/a.txt.trashinfo", Info("/home/u/a.txt"));
  std::filesystem::create_directories(trash + "/files/pics/inner");
  WriteTrashFile(trash + "/info/pics.trashinfo", Info("/home/u/pics", "2024-03-05T09:07:01"));
  WriteTrashFile(trash + "/files/orphan", "x");
  WriteTrashFile(trash + "/files/piped", "y");
  ASSERT_EQ(mkfifo((trash + "/info/piped.trashinfo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/nowhere", (trash + "/files/link").c_str()), 0);
  WriteTrashFile(trash + "/info/link.trashinfo", Info("/home/u/link"));
  // Information that cannot be trusted leaves the item with an unknown origin.
  WriteTrashFile(trash + "/files/garbled", "g");
  WriteTrashFile(trash + "/info/garbled.trashinfo", "\x89PNG\r\n\x1a\n not an information file");
  WriteTrashFile(trash + "/files/huge", "h");
  WriteTrashFile(trash + "/info/huge.trashinfo", Info("/home/u/huge") + std::string(70 * 1024, '#'));
  WriteTrashFile(trash + "/files/aliased", "l");
  WriteTrashFile(dir / "elsewhere.trashinfo", Info("/home/u/aliased"));
  ASSERT_EQ(symlink((dir / "elsewhere.trashinfo").c_str(), (trash + "/info/aliased.trashinfo").c_str()), 0);
  WriteTrashFile(trash + "/files/boxed", "b");
  std::filesystem::create_directories(trash + "/info/boxed.trashinfo");
  // Information without its item: nothing to list or restore.
  WriteTrashFile(trash + "/info/ghost.trashinfo", Info("/home/u/ghost"));
  std::vector<RecycleBinItem> items;
  std::string error;
  ASSERT_TRUE(RecycleBinReadFolder(TrashFolder{trash, xdg}, &items, &error));
  std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.name < b.name; });
  struct Want {
    const char* name;
    std::string original;
    bool isDir;
    u64 size, ticks;
  } want[] = {
      {"a.txt", "/home/u/a.txt", false, 5, kMarch5Ticks},
      {"aliased", "", false, 1, 0},  // its information is a link, which a trash never holds
      {"boxed", "", false, 1, 0},    // its information is a folder
      {"garbled", "", false, 1, 0},
      {"huge", "", false, 1, 0},                         // longer than any information file
      {"link", "/home/u/link", false, 8, kMarch5Ticks},  // the link itself, not what it names
      {"orphan", "", false, 1, 0},
      {"pics", "/home/u/pics", true, 0, kMarch5Ticks + kFileTimeTicksPerSecond},
      {"piped", "", false, 1, 0},  // its information is no regular file
  };
  ASSERT_EQ(items.size(), std::size(want));
  for (size_t i = 0; i < items.size(); i++) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(items[i].name, want[i].name);
    EXPECT_EQ(items[i].binPath, trash + "/files/" + want[i].name);
    EXPECT_EQ(items[i].infoPath, trash + "/info/" + std::string(want[i].name) + ".trashinfo");
    EXPECT_EQ(items[i].originalPath, want[i].original);
    EXPECT_EQ(items[i].isDir, want[i].isDir);
    EXPECT_EQ(items[i].size, want[i].size);
    EXPECT_EQ(items[i].deletedTicks, want[i].ticks);
  }
  items.clear();
  EXPECT_TRUE(RecycleBinReadFolder(TrashFolder{dir / "none", xdg}, &items, &error)) << "no files folder: empty";
  EXPECT_TRUE(items.empty());
}

TEST_F(TrashFixture, TakesOnlyPathsInsideATrashFolderAsItems) {
  std::string volume = dir / "vol";
  std::string trash = volume + "/.Trash-" + Uid();
  WriteTrashFile(trash + "/files/song.ogg", "la");
  WriteTrashFile(trash + "/info/song.ogg.trashinfo", Info("music/song.ogg"));
  WriteTrashFile(dir / "elsewhere/files/a.txt", "a");
  Table("/dev/sdb1 " + volume + " ext4 rw 0 0\n");
  RecycleBinItem item;
  std::vector<TrashFolder> folders = RecycleBinTrashFolders();
  ASSERT_TRUE(RecycleBinItemAt(S(trash + "/files/song.ogg"), folders, &item));
  EXPECT_EQ(item.originalPath, volume + "/music/song.ogg") << "relative to the volume's top";
  EXPECT_EQ(item.infoPath, trash + "/info/song.ogg.trashinfo");
  for (const std::string& outside : {dir / "elsewhere/files/a.txt", trash + "/files/gone.txt",
                                     trash + "/info/song.ogg.trashinfo", trash + "/files", std::string()}) {
    EXPECT_FALSE(RecycleBinItemAt(S(outside), folders, &item)) << outside;
  }
}

// The program's own move to the trash, in a process whose desktop library first reads the
// test's data folder (it keeps the folder it read first).
TEST(RecycleBinTrashChild, Trash) {
  const char* target = getenv("MVX_BIN_TRASH_TARGET");
  if (!target) GTEST_SKIP() << "runs only as the child of RecycleBinTrash";
  EXPECT_TRUE(FsMoveToTrash(base::Str(target), nullptr, nullptr));
}

TEST_F(TrashFixture, ReadsBackWhatTheProgramsMoveToTheTrashWrote) {
  std::string folder = dir / "home/with space";
  std::string file = folder + "/50% \"done\" #1.txt";
  WriteTrashFile(file, "payload");
  std::filesystem::create_directories(xdg);
  ASSERT_EQ(
      RunTestCaseInChild("RecycleBinTrashChild.Trash", {{"MVX_BIN_TRASH_TARGET", file}, {"GIO_USE_VFS", "local"}}), 0);
  ASSERT_FALSE(PathExists(file));
  std::vector<TrashFolder> folders = RecycleBinTrashFolders();
  ASSERT_EQ(folders.size(), 1u);
  std::vector<RecycleBinItem> items;
  std::string error;
  ASSERT_TRUE(RecycleBinReadFolder(folders[0], &items, &error));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].originalPath, file);
  EXPECT_EQ(ReadAll(items[0].binPath), "payload");
  time_t now = time(nullptr);
  u64 nowTicks = kFileTimeUnixEpoch + u64(now) * kFileTimeTicksPerSecond;
  EXPECT_LE(items[0].deletedTicks, nowTicks + kFileTimeTicksPerSecond);
  EXPECT_GE(items[0].deletedTicks, nowTicks - 600 * kFileTimeTicksPerSecond) << "deleted within the test";
}

}  // namespace
