// The places table: each place id from 1 to 14 names exactly one row, other numbers none, and
// the home row's loader builds the home view. Location tokens load through the table by their
// exact bytes; anything else is a folder path.
#include "places.h"

#include <sys/stat.h>

#include <set>

#include "file_list.h"
#include "settings_test_util.h"

namespace {

TEST(PlacesTest, EveryPlaceIdHasOneRow) {
  std::set<const PlaceDef*> rows;
  for (int id = 1; id <= 14; id++) {
    const PlaceDef* p = PlaceFromId(id);
    ASSERT_TRUE(p) << id;
    EXPECT_EQ((int)p->place, id);
    int same = 0;
    for (const PlaceDef& q : kPlaces) same += (int)q.place == id;
    EXPECT_EQ(same, 1) << id;
    rows.insert(p);
  }
  EXPECT_EQ(rows.size(), 14u);
  for (int id : {-1, 0, 15}) EXPECT_EQ(PlaceFromId(id), nullptr) << id;
}

struct PlacesHomeTest : SettingsTest {};

TEST_F(PlacesHomeTest, HomeTokenLoadsTheHomeView) {
  const PlaceDef* home = nullptr;
  for (const PlaceDef& p : kPlaces)
    if (p.token && std::string(p.token) == "::home") home = &p;
  ASSERT_TRUE(home && home->load);
  FileList list{};
  ASSERT_TRUE(home->load(&list));
  EXPECT_TRUE(list.isInfo);
  ASSERT_GE(list.count, 2);
  EXPECT_EQ(Std(list.rows[1]->name), "/");
  FileListFree(&list);
}

struct LocationTokenTest : SettingsTest {
  FileList list{};
  void TearDown() override {
    FileListFree(&list);
    SettingsTest::TearDown();
  }
};

TEST_F(LocationTokenTest, TokensLoadByExactBytesAndFallBackToFolders) {
  std::string folder = root + "/home/Docs";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  WriteAll(folder + "/a.txt", "a");
  struct Case {
    std::string token;
    bool loads;
    bool homeView;
  };
  const Case cases[] = {
      {"", true, true},                           // empty means the home view
      {"::home", true, true},                     //
      {"::HOME", false, false},                   // no place matches other case: a folder that is not there
      {"::processes", false, false},              // a place without a loader fails plainly
      {"pe://", false, false},                    // the PE place's bare token has no loader
      {"pe:///bin/true", false, false},           // PE paths cannot be browsed yet
      {"reg://HKEY_CURRENT_USER", false, false},  // no registry here
      {folder, true, false},
      {folder + "/missing", false, false},
  };
  for (const Case& c : cases) {
    FileListFree(&list);
    EXPECT_EQ(AppLoadLocationToken(&list, S(c.token)), c.loads) << c.token;
    if (!c.loads) continue;
    EXPECT_EQ(list.isInfo != 0, c.homeView) << c.token;
    if (!c.homeView) {
      EXPECT_EQ(Std(list.rows[list.count - 1]->name), "a.txt") << c.token;
    }
  }
  EXPECT_FALSE(AppLoadLocationToken(nullptr, S("::home")));
}

TEST_F(LocationTokenTest, FailedLoadKeepsTheRows) {
  ASSERT_TRUE(AppLoadLocationToken(&list, S("::home")));
  int rows = list.count;
  ASSERT_GT(rows, 0);
  EXPECT_FALSE(AppLoadLocationToken(&list, S("::processes")));
  EXPECT_FALSE(AppLoadLocationToken(&list, S(root + "/nowhere")));
  EXPECT_EQ(list.count, rows);
  EXPECT_TRUE(list.isInfo);
}

}  // namespace
