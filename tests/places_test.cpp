// The places table: each place id from 1 to 14 names exactly one row, other numbers none, and
// the home row's loader builds the home view.
#include "places.h"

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

}  // namespace
