// Owner-only file replacement: the new bytes appear whole with mode 0600 and no temporary file
// stays behind, nor one a killed write left; a symbolic link at the name (a settings file kept by a dotfile manager)
// stays a link, and the file it names is the one replaced, beside itself.
#include "base/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fs/fs_test_util.h"

namespace {

std::string LinkText(const std::string& p) {
  char buf[4096];
  ssize_t n = readlink(p.c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, (size_t)n) : std::string("<no link>");
}

mode_t ModeOf(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(PrivateFile, ReplacesAPlainFileOwnerOnly) {
  TestDir dir;
  std::string p = dir / "settings.txt";
  ASSERT_TRUE(WriteText(p, "old"));
  ASSERT_EQ(chmod(p.c_str(), 0644), 0);
  ASSERT_TRUE(PrivateFileReplace(S(p), S(p + ".tmp"), "new text"));
  EXPECT_EQ(ReadText(p), "new text");
  EXPECT_EQ(ModeOf(p), 0600u);
  EXPECT_EQ(CountEntries(dir.path), 1);
  EXPECT_FALSE(PrivateFileReplace(S(dir / "no/such/f"), S(dir / "no/such/f.tmp"), "x"));
}

// Temporaries that killed writes left are removed by the next write: the one at the plain
// temporary name (earlier releases wrote there) and one of a process that has ended; a running
// process's is its own and stays.
TEST(PrivateFile, TemporariesOfKilledWritesAreRemovedByTheNext) {
  TestDir dir;
  std::string p = dir / "settings.txt";
  pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  std::string plain = p + ".tmp";
  std::string dead = p + ".tmp-" + std::to_string(ended) + "-3";
  std::string running = p + ".tmp-" + std::to_string(getppid()) + "-1";
  for (const std::string& f : {plain, dead, running}) ASSERT_TRUE(WriteText(f, "left over"));
  ASSERT_TRUE(PrivateFileReplace(S(p), S(p + ".tmp"), "new"));
  EXPECT_EQ(ReadText(p), "new");
  EXPECT_EQ(ModeOf(plain), 0u);
  EXPECT_EQ(ModeOf(dead), 0u);
  EXPECT_NE(ModeOf(running), 0u);
  EXPECT_EQ(CountEntries(dir.path), 2);
}

TEST(PrivateFile, ALinkAtTheNameSurvives) {
  TestDir dir;
  ASSERT_EQ(mkdir((dir / "dotfiles").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir / "data").c_str(), 0700), 0);
  ASSERT_TRUE(WriteText(dir / "dotfiles/settings.txt", "old"));
  struct Case {
    const char* link;
    const char* target;  // as written into the link
    const char* lands;   // the file written, below the test folder
  } cases[] = {
      {"data/settings.txt", "../dotfiles/settings.txt", "dotfiles/settings.txt"},
      {"data/fresh.txt", "../dotfiles/fresh.txt", "dotfiles/fresh.txt"},  // dangling: made
      {"data/chain.txt", "settings.txt", "dotfiles/settings.txt"},        // a link to a link
  };
  for (const Case& c : cases) {
    std::string link = dir / c.link;
    ASSERT_EQ(symlink(c.target, link.c_str()), 0) << c.link;
    std::string text = std::string("written through ") + c.link;
    ASSERT_TRUE(PrivateFileReplace(S(link), S(link + ".tmp"), base::Str(text.data(), (int)text.size()))) << c.link;
    EXPECT_EQ(LinkText(link), c.target) << c.link;
    EXPECT_EQ(ReadText(dir / c.lands), text) << c.link;
    EXPECT_EQ(ModeOf(dir / c.lands), 0600u) << c.link;
  }
  EXPECT_EQ(CountEntries(dir / "data"), 3);      // the links only, no temporary
  EXPECT_EQ(CountEntries(dir / "dotfiles"), 2);  // settings.txt and fresh.txt
}

}  // namespace
