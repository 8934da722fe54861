// PE locations: "pe://" and a file path, optionally "!/" and a page name that matches ignoring
// case; only the last "!/" counts, and only when a page name follows it. Which files can be
// browsed, and which of them Enter browses instead of running.
#include "places/pe/pe_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "base/temp_arena_scope.h"
#include "file_list/file_list.h"
#include "pe_fixture.h"
#include "places/pe/pe_hashes.h"
#include "places/pe/pe_pages.h"
#include "places/pe/pe_parse.h"
#include "test_files.h"
#include "test_str.h"

namespace {

TEST(PeViewTest, LocationsSplitIntoFileAndPage) {
  struct Case {
    const char* location;
    const char* file;
    int page;
  };
  const Case cases[] = {
      {"pe:///tmp/x.dll", "/tmp/x.dll", kPePageList},
      {"PE:///tmp/x.dll!/exports", "/tmp/x.dll", 6},
      {"pe:///tmp/x.dll!/Load config", "/tmp/x.dll", 2},
      {"pe://dir/a!/b.dll", "dir/a!/b.dll", kPePageList},  // no page name after the separator
      {"pe://a!/General!/Hashes", "a!/General", 14},       // only the last separator counts
      {"pe://!/General", "!/General", kPePageList},        // no file before the separator
      {"/tmp/y.exe!/TLS", "/tmp/y.exe", 8},                // without the prefix the text is the file
      {"pe://", "", kPePageList},
  };
  for (const Case& c : cases) {
    TempArenaScope scope;
    EXPECT_EQ(Text(PeFilePathTemp(S(c.location))), c.file) << c.location;
    EXPECT_EQ(PePageOfPath(S(c.location)), c.page) << c.location;
  }
  EXPECT_EQ(Text(PePageName(6)), "Exports");
  EXPECT_EQ(Text(PePageName(kPePageList)), "");
  EXPECT_EQ(Text(PePageName(-1)), "");
  TempArenaScope scope;
  EXPECT_EQ(Text(PeRootPathTemp(S("/tmp/x.dll"))), "pe:///tmp/x.dll");
}

TEST(PeViewTest, BrowsableFiles) {
  struct Case {
    const char* path;
    bool browse;
    bool onEnter;
  };
  const Case cases[] = {
      {"/w/lib.DLL", true, true},
      {"/w/app.exe", true, false},
      {"/w/saver.scr", true, false},
      {"/w/panel.CPL", true, false},
      {"/w/mod.winmd", true, true},
      {"/w/x.txt", false, false},
      {"", false, false},
      {"pe:///w/lib.dll", false, false},
      {"s3://acct/b/lib.dll", false, false},
      {"archive:///w/a.zip!/lib.dll", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PeCanBrowse(S(c.path)), c.browse) << c.path;
    EXPECT_EQ(PeBrowsesOnEnter(S(c.path)), c.onEnter) << c.path;
  }
}

// Loading locations into a list: the page list, a page by a name in any case with the canonical
// title, refusals that keep the list, an empty page's message, and rows that map back to their
// table rows (headings included).
struct PeLoadTest : ::testing::Test {
  TestDir dir;
  FileList list{};
  PeHashThreadStarter old = nullptr;
  std::string dll;
  void SetUp() override {
    PeCacheClear();
    old = PeHashSetThreadStarter([](base::Func0) { return false; });
    dll = dir / "test.dll";
    ASSERT_TRUE(pe_fixture::Make(true).Write(dll));
  }
  void TearDown() override {
    FileListFree(&list);
    PeCacheClear();
    PeHashSetThreadStarter(old);
    PeHashJobsClear();
  }
  bool Load(const std::string& location, std::string* error = nullptr) {
    TempArenaScope scope;
    base::Str why;
    bool ok = FileListLoadPePath(&list, S(location), &why);
    if (error) *error = Text(why);
    return ok;
  }
};

TEST_F(PeLoadTest, PageListAndPages) {
  ASSERT_TRUE(Load("pe://" + dll));
  EXPECT_EQ(Std(list.dir), "pe://" + dll);
  EXPECT_EQ(list.placeKind, kPlaceKindPe);
  ASSERT_EQ(list.count, 14);
  EXPECT_EQ(Std(list.rows[0]->name), "General");
  EXPECT_TRUE(list.rows[0]->isDir);
  EXPECT_EQ(Std(list.rows[13]->name), "Version");
  const base::Str* cells = PeRowForList(&list, 12);
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(Text(cells[0]), "Hashes");
  EXPECT_EQ(Text(cells[1]), "File, import and Authenticode hashes");

  ASSERT_TRUE(Load("PE://" + dll + "!/exports"));
  EXPECT_EQ(Std(list.dir), "pe://" + dll + "!/Exports");
  ASSERT_EQ(list.count, 3);
  EXPECT_FALSE(list.rows[0]->isDir);
  EXPECT_EQ(Std(list.rows[0]->name), "0x1800");
  const PeTable* table = PeTableForList(&list);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->columnCount, 5);
  EXPECT_EQ(Text(PeRowForList(&list, 1)[4]), "NTDLL.RtlFoo");
  EXPECT_EQ(PeRowForList(&list, 3), nullptr);

  // General: heading rows are group headers, the rows after them carry the group's number.
  ASSERT_TRUE(Load("pe://" + dll + "!/General"));
  EXPECT_TRUE(list.rows[0]->isHeader);
  EXPECT_EQ(list.rows[0]->section, 1);
  EXPECT_EQ(list.rows[1]->section, 1);
  EXPECT_FALSE(list.rows[1]->isHeader);
  EXPECT_EQ(list.rows[1]->itemId, 1);
}

TEST_F(PeLoadTest, RefusalsKeepTheListAndEmptyPagesSaySo) {
  ASSERT_TRUE(Load("pe://" + dll + "!/TLS"));
  std::string error;
  EXPECT_FALSE(Load("pe://" + dll + "!/Streams", &error));
  EXPECT_EQ(error, "not available on this system");
  EXPECT_FALSE(Load("pe://" + dll + "!/properties", &error));
  EXPECT_EQ(error, "not available on this system");
  std::string text = dir / "a.dll";
  std::ofstream(text) << "MZ but nothing more";
  EXPECT_FALSE(Load("pe://" + text, &error));
  EXPECT_EQ(error, "not a PE file");
  EXPECT_EQ(Std(list.dir), "pe://" + dll + "!/TLS");  // the previous list stays
  // An image without exports: an empty page with its message.
  std::string bare = dir / "bare.dll";
  ASSERT_TRUE(PeImageBuilder().Write(bare));
  ASSERT_TRUE(Load("pe://" + bare + "!/Exports"));
  EXPECT_EQ(list.count, 0);
  EXPECT_STREQ(list.error, "Nothing in this page");
  // A location whose last part is no page name is a file path: dir/a!/b.dll.
  std::string odd = dir / "a!";
  ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
  ASSERT_TRUE(pe_fixture::Make(false).Write(odd + "/b.dll"));
  ASSERT_TRUE(Load("pe://" + odd + "/b.dll"));
  EXPECT_EQ(list.count, 14);
  EXPECT_EQ(Std(list.dir), "pe://" + odd + "/b.dll");
}

// A file dropped from the cache that can no longer be read leaves the rows but no table.
TEST_F(PeLoadTest, AFileThatCannotBeReadAgainHasNoTable) {
  ASSERT_TRUE(Load("pe://" + dll + "!/Imports"));
  ASSERT_NE(PeTableForList(&list), nullptr);
  PeCacheClear();
  ASSERT_EQ(unlink(dll.c_str()), 0);
  EXPECT_EQ(PeTableForList(&list), nullptr);
  EXPECT_EQ(PeRowForList(&list, 0), nullptr);
  EXPECT_EQ(list.count, 3);
}

}  // namespace
