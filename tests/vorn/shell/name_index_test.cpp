// The exact-text name index: numbers in the order added, a repeated name keeping its first
// number, whole-name matches only (no prefix, extension, case or embedded NUL), a full index
// refusing more, and a lookup that ends on any query when the table is full of colliding names.

#include "vorn/shell/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_test_util.h"

namespace vorn::shell {
namespace {

using shell_test::S;

TEST(NameIndex, NumbersNamesInTheOrderAdded) {
  NameIndex<8> index;
  EXPECT_EQ(index.Add(base::Str("h")), 0);
  EXPECT_EQ(index.Add(base::Str("px_2")), 1);
  EXPECT_EQ(index.Add(base::Str("bg")), 2);
  EXPECT_EQ(index.Add(base::Str("h")), 0) << "a repeated name keeps its first number";
  EXPECT_EQ(index.count, 3);
  EXPECT_EQ(index.Find(base::Str("h")), 0);
  EXPECT_EQ(index.Find(base::Str("px_2")), 1);
  EXPECT_EQ(index.Find(base::Str("bg")), 2);
}

TEST(NameIndex, MatchesWholeNamesOnly) {
  NameIndex<8> index;
  index.Add(base::Str("items_center"));
  index.Add(base::Str("w"));
  const std::string kMisses[] = {
      "items_cente", "items_centerx",     "Items_center", "items_center" + std::string(1, '\0'), "", "ww",
      "W",           std::string(1, '\0')};
  for (const std::string& miss : kMisses) EXPECT_EQ(index.Find(S(miss)), -1) << '"' << miss << '"';
  EXPECT_EQ(index.Find(base::Str()), -1);
  EXPECT_EQ(index.Find(base::Str("w", -1)), -1) << "a negative length is no text";
}

TEST(NameIndex, AFullIndexRefusesNewNamesAndStillFindsItsOwn) {
  NameIndex<4> index;
  std::vector<std::string> names = {"a", "b", "c", "d"};
  for (size_t i = 0; i < names.size(); i++) EXPECT_EQ(index.Add(S(names[i])), (int)i);
  EXPECT_EQ(index.Add(base::Str("e")), -1);
  EXPECT_EQ(index.Add(base::Str("c")), 2) << "a listed name is still numbered";
  for (size_t i = 0; i < names.size(); i++) EXPECT_EQ(index.Find(S(names[i])), (int)i);
  EXPECT_EQ(index.Find(base::Str("e")), -1);
}

// Many names in a small table collide; every one is still found by probing, and a name that is
// not listed ends at an empty slot.
TEST(NameIndex, CollidingNamesAreAllFound) {
  NameIndex<64> index;
  std::vector<std::string> names;
  for (int i = 0; i < 64; i++) names.push_back("name_" + std::to_string(i));
  for (int i = 0; i < 64; i++) ASSERT_EQ(index.Add(S(names[i])), i);
  for (int i = 0; i < 64; i++) EXPECT_EQ(index.Find(S(names[i])), i) << names[i];
  for (int i = 64; i < 200; i++) EXPECT_EQ(index.Find(S("name_" + std::to_string(i))), -1);
}

}  // namespace
}  // namespace vorn::shell
