// Launch candidates and run items over PATH folders and desktop-entry folders made by each test:
// what a Run-mode query lists and in which order, the first folder winning a name, a program
// added to a folder showing at the next query, and the desktop entries that are applications.

#include "commands/command_palette_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "settings_test_util.h"
#include "vorn/base/arena.h"

namespace palette_run_items_test {

// Collects run and launch items from folders that each test fills itself. SetUp points PATH and
// XDG_DATA_DIRS into the test's own folder and then invalidates the known PATH folders, so that
// the next query reads the new value. Program and Touch shape the folders, and Run turns the
// collected items into strings to compare. The variables belong to the whole process, so TearDown
// puts the saved texts back.
struct RunItemsTest : SettingsTest {
  base::Arena* arena = nullptr;
  std::string savedPath, savedDataDirs;
  std::string bin1, bin2;

  void SetUp() override {
    SettingsTest::SetUp();
    MakeDataDir();
    FavoritesInit();
    arena = base::ArenaNew();
    // The value is copied into a string at once, because a later setenv may invalidate the
    // pointer, and a null pointer cannot initialize a std::string.
    const char* p = getenv("PATH");
    savedPath = p ? p : "";
    const char* d = getenv("XDG_DATA_DIRS");
    savedDataDirs = d ? d : "";
    bin1 = real + "/bin1";
    bin2 = real + "/bin2";
    mkdir(bin1.c_str(), 0755);
    mkdir(bin2.c_str(), 0755);
    // The double colon leaves an empty entry and the last folder does not exist yet, so each query
    // also has to get past both.
    setenv("PATH", (bin1 + "::" + bin2 + ":" + real + "/missing").c_str(), 1);
    setenv("XDG_DATA_DIRS", (real + "/share").c_str(), 1);
    PathDirectoriesInvalidate();
  }
  void TearDown() override {
    PathDirectoriesInvalidate();
    setenv("PATH", savedPath.c_str(), 1);
    setenv("XDG_DATA_DIRS", savedDataDirs.c_str(), 1);
    base::ArenaDelete(arena);
    SettingsTest::TearDown();
  }
  static void Program(const std::string& path, int mode = 0755) {
    WriteAll(path, "#!/bin/sh\n");
    // chmod is not narrowed by the umask, so the file gets exactly the mode asked for.
    chmod(path.c_str(), (mode_t)mode);
  }
  // Moves a folder's time to a fixed second of its own, so that a change is seen whatever the
  // clock's resolution.
  static void Touch(const std::string& folder, int second) {
    struct timespec times[2] = {{second, 0}, {second, 0}};
    utimensat(AT_FDCWD, folder.c_str(), times, 0);
  }
  // "text | command | kind" per item.
  std::vector<std::string> Run(const char* query) {
    // Whatever an earlier query put in the arena is gone after this, which is why the results
    // leave as std::string copies.
    arena->Reset();
    RunCommandItem items[300];
    int n = CollectRunCommandItems(nullptr, arena, items, 300, base::Str(query));
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) {
      // The folder's path differs from run to run, so the two known ones are replaced by fixed
      // words.
      std::string kind = Text(items[i].kind);
      if (kind == bin1) kind = "bin1";
      if (kind == bin2) kind = "bin2";
      out.push_back(Text(items[i].text) + " | " + Text(items[i].command) + " | " + kind);
    }
    return out;
  }
};

// The first word, ls, is looked for anywhere in a program's name, so false and als match too, and
// the rest, -la, is appended to each command. Programs come folder by folder in PATH order and by
// name within a folder: false, ls and lsblk from bin1, then als from bin2. A single letter matches
// just the start of a name, so l lists ls and lsblk but not false or als. An empty query lists the
// history alone, newest first.
TEST_F(RunItemsTest, HistoryThenProgramsThenTheTypedLine) {
  Program(bin1 + "/ls");
  Program(bin1 + "/lsblk");
  Program(bin1 + "/false");
  Program(bin2 + "/ls");  // the same name in a later folder
  Program(bin2 + "/als");
  Program(bin2 + "/notes.txt", 0644);  // not executable
  // A folder has execute bits as well, so the mode alone cannot tell it from a program; lsdir must
  // not be listed.
  mkdir((bin2 + "/lsdir").c_str(), 0755);
  CommandHistoryAdd(S("make test"), S("/src"));
  CommandHistoryAdd(S("ls -la /tmp"), S("/work"));

  struct Case {
    const char* query;
    std::vector<std::string> items;
  } cases[] = {
      {"ls -la",
       {"ls -la /tmp | ls -la /tmp | history", "false | false -la | bin1", "ls | ls -la | bin1",
        "lsblk | lsblk -la | bin1", "als | als -la | bin2", "ls -la | ls -la | run as typed"}},
      {"TEST", {"make test | make test | history", "TEST | TEST | run as typed"}},
      {"l", {"ls -la /tmp | ls -la /tmp | history", "ls | ls | bin1", "lsblk | lsblk | bin1", "l | l | run as typed"}},
      {"", {"ls -la /tmp | ls -la /tmp | history", "make test | make test | history"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.query), c.items) << c.query;
}

TEST_F(RunItemsTest, AHistoryEntryOfTheSameTextSuppressesTheProgramAndTheTypedLine) {
  Program(bin1 + "/ls");
  Program(bin1 + "/lsof");
  CommandHistoryAdd(S("ls"), S("/work"));
  // The history entry comes first and claims the text ls, so the program and the typed line are
  // dropped as repeats, while lsof stays.
  EXPECT_EQ(Run("ls"), (std::vector<std::string>{"ls | ls | history", "lsof | lsof | bin1"}));
}

TEST_F(RunItemsTest, AProgramAddedToAFolderShowsAtTheNextQuery) {
  Program(bin1 + "/alpha");
  // Comes after Program, because creating a file sets the folder's time to the present.
  Touch(bin1, 1000);
  EXPECT_EQ(Run("beta"), (std::vector<std::string>{"beta | beta | run as typed"}));
  Program(bin1 + "/beta");
  Touch(bin1, 2000);
  std::vector<std::string> items = Run("beta");
  ASSERT_EQ(items.size(), 1u) << "the program and the typed line share their text";
  EXPECT_EQ(items[0], "beta | beta | bin1");
  // A folder that appears later is scanned once it can be read.
  std::string later = real + "/missing";
  mkdir(later.c_str(), 0755);
  Program(later + "/gamma");
  EXPECT_EQ(Run("gamma").front(), "gamma | gamma | " + later);
  EXPECT_TRUE(LaunchProgramOnPath(S("gamma")));
  // Launching needs the exact name; the start of one, which a query would match, is refused.
  EXPECT_FALSE(LaunchProgramOnPath(S("gamm")));
}

TEST_F(RunItemsTest, FullArraysAndEmptyTextsAddNothing) {
  RunCommandItem items[2];
  int n = 0;
  AddLaunchItem(items, &n, 2, arena, S(""), S("x"), S("k"), S(""));
  AddLaunchItem(items, &n, 2, arena, S("x"), S(""), S("k"), S(""));
  EXPECT_EQ(n, 0);
  AddLaunchItem(items, &n, 2, arena, S("One"), S("one"), S("k"), S(""));
  // Both comparisons ignore case, so ONE repeats the text One here and the command one in the next
  // call.
  AddLaunchItem(items, &n, 2, arena, S("ONE"), S("other"), S("k"), S(""));  // same text
  AddLaunchItem(items, &n, 2, arena, S("two"), S("ONE"), S("k"), S(""));    // same command
  EXPECT_EQ(n, 1);
  // Takes the second and last slot, so that the next call meets a full array and leaves n at 2.
  AddLaunchItem(items, &n, 2, arena, S("b"), S("b"), S("k"), S(""));
  AddLaunchItem(items, &n, 2, arena, S("c"), S("c"), S("k"), S(""));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Text(items[1].text), "b");
}

// A name comes back when the Desktop Entry group has Type=Application and a Name, and neither
// Hidden nor NoDisplay is true. The other rows give an empty text. The last row adds
// kDesktopEntryMaxBytes of filler to a valid entry, so it is over the limit by the length of that
// entry.
TEST(DesktopEntry, NamesOnlyShownApplications) {
  struct Case {
    const char* what;
    std::string text;
    const char* name;
  } cases[] = {
      {"an application", "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=edit %f\n", "Text Editor"},
      {"keys in any order, spaces", "[Desktop Entry]\nName = Viewer \n Type=Application\n", "Viewer"},
      {"the first Name, not a translation", "[Desktop Entry]\nName[de]=Rechner\nName=Calculator\nType=Application\n",
       "Calculator"},
      {"hidden", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n", ""},
      {"not shown", "[Desktop Entry]\nType=Application\nName=Helper\nNoDisplay=True\n", ""},
      {"shown when false", "[Desktop Entry]\nType=Application\nName=Shown\nNoDisplay=false\n", "Shown"},
      {"a link", "[Desktop Entry]\nType=Link\nName=Site\nURL=http://127.0.0.1/\n", ""},
      {"no name", "[Desktop Entry]\nType=Application\nExec=x\n", ""},
      {"the name of another group", "[Desktop Action New]\nName=New Window\n[Desktop Entry]\nType=Application\n", ""},
      {"no group", "Type=Application\nName=Loose\n", ""},
      {"empty", "", ""},
      {"too large", "[Desktop Entry]\nType=Application\nName=Big\n" + std::string(kDesktopEntryMaxBytes, '#'), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(DesktopEntryAppName(S(c.text))), c.name) << c.what;
}

// A FIFO named like a desktop entry is passed over unopened: opening it would wait for a writer
// and freeze the window that asked. Should the collection block all the same, the test opens the
// FIFO's other end after its deadline, so that it ends with a failure instead of hanging.
TEST_F(RunItemsTest, AFifoNamedLikeAnEntryIsSkippedUnopened) {
  std::string apps = real + "/share/applications";
  for (std::string d : {real + "/share", apps}) ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
  std::string fifo = apps + "/stuck.desktop";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  WriteAll(apps + "/viewer.desktop", "[Desktop Entry]\nType=Application\nName=View Things\n");
  std::promise<std::vector<std::string>> listed;
  std::future<std::vector<std::string>> got = listed.get_future();
  std::thread collector([&] {
    // The thread has an arena of its own, so it shares no allocator with the fixture while it may
    // be blocked.
    base::Arena* own = base::ArenaNew();
    RunCommandItem items[20];
    int n = CollectLauncherItems(own, items, 20, S("view"));
    std::vector<std::string> texts;
    for (int i = 0; i < n; i++) texts.push_back(Text(items[i].text));
    base::ArenaDelete(own);
    listed.set_value(texts);
  });
  bool done = got.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  // O_NONBLOCK keeps this open from waiting in turn: with no reader at the other end it fails at
  // once.
  if (!done) close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));  // frees the blocked open
  // Joined before the assertion, because ASSERT_TRUE returns from the test and destroying a
  // joinable std::thread ends the program.
  collector.join();
  ASSERT_TRUE(done) << "the collection opened the FIFO and waited for a writer";
  // The plain file next to the FIFO must still be listed, followed by the typed text.
  EXPECT_EQ(got.get(), (std::vector<std::string>{"View Things", "view"}));
}

TEST_F(RunItemsTest, TheLauncherListsApplicationsThenProgramsByPath) {
  std::string apps = root + "/xdg-data/applications";
  // Parents stand before their subfolders, because mkdir makes one level at a time.
  for (std::string d : {root + "/xdg-data", apps, real + "/share", real + "/share/applications"})
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
  WriteAll(apps + "/editor.desktop", "[Desktop Entry]\nType=Application\nName=Edit Text\nExec=edit\n");
  WriteAll(apps + "/hidden.desktop", "[Desktop Entry]\nType=Application\nName=Edit Hidden\nNoDisplay=true\n");
  WriteAll(apps + "/big.desktop", "[Desktop Entry]\nType=Application\nName=Edit Big\n" + std::string(70000, '#'));
  WriteAll(real + "/share/applications/sys.desktop", "[Desktop Entry]\nType=Application\nName=Editor Two\n");
  // The content is a valid entry, so it is the missing .desktop ending that keeps it out.
  WriteAll(apps + "/notes.txt", "[Desktop Entry]\nType=Application\nName=Edit Notes\n");
  Program(bin1 + "/editor");
  RunCommandItem items[80];
  // The word edit is matched without case against application and program names. Unlike in the run
  // items, -x is not appended: the command is the path of the entry or the program, and a program
  // also carries its folder as the directory.
  int n = CollectLauncherItems(arena, items, 80, S("edit -x"));
  std::vector<std::string> got;
  for (int i = 0; i < n; i++)
    got.push_back(Text(items[i].text) + " | " + Text(items[i].command) + " | " + Text(items[i].directory));
  EXPECT_EQ(got, (std::vector<std::string>{"Edit Text | " + apps + "/editor.desktop | ",
                                           "Editor Two | " + real + "/share/applications/sys.desktop | ",
                                           "editor | " + bin1 + "/editor | " + bin1, "edit -x | edit -x | "}));
  EXPECT_EQ(CollectLauncherItems(arena, items, 80, S("")), 0);
}

}  // namespace palette_run_items_test
