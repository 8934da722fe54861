// PE locations: "pe://" and a file path, optionally "!/" and a page name that matches ignoring
// case; only the last "!/" counts, and only when a page name follows it. Which files can be
// browsed, and which of them Enter browses instead of running.
#include "places/pe_view.h"

#include "base/temp_arena_scope.h"
#include "test_str.h"

#include <gtest/gtest.h>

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

}  // namespace
