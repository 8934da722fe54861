// The searchable lists' back ends: a flat vector whose pushed item shows through any query and
// whose look-up finds the first visible id, a group's matched rows and title rule, and a vector of
// groups whose search leaves a group shown with its matching rows, as a bare header when only its
// title matches, or not at all; empty groups and paths outside the result name nothing.

#include "vorn/component/searchable_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"

namespace vorn::component {
namespace {

// Sets the label and id alone; every other field keeps its default, so a test that needs a badge
// or a title assigns it afterwards.
SearchableListItem Itm(const char* label, const char* id) {
  SearchableListItem it;
  it.label = S(label);
  it.id = S(id);
  return it;
}

// Reads section 0 only and dereferences each item unchecked, so it relies on ItemsCount and Item
// agreeing about the current result.
std::vector<std::string> Labels(const SearchableVec& v) {
  std::vector<std::string> out;
  for (int r = 0; r < v.ItemsCount(0); r++) out.push_back(Text(v.Item(IndexPath{0, r, 0})->label));
  return out;
}

// Each section as "Title: a, b".
std::vector<std::string> Sections(const SearchableGroupVec& v) {
  // A section without rows comes out as its title and a bare colon, such as "Devices:", which is
  // how the tests tell a lone header from a group that is left out.
  std::vector<std::string> out;
  for (int s = 0; s < v.SectionsCount(); s++) {
    std::string line = Text(v.SectionTitle(s)) + ":";
    for (int r = 0; r < v.ItemsCount(s); r++) {
      const SearchableListItem* it = v.Item(IndexPath{s, r, 0});
      // Row 0 is preceded by a space and later rows by a comma. A null item is written as "null",
      // so a count that disagrees with Item fails the comparison instead of crashing.
      line += std::string(r ? ", " : " ") + (it ? Text(it->label) : "null");
    }
    out.push_back(line);
  }
  return out;
}

TEST(SearchableItem, MatchesTheLabelOnly) {
  SearchableListItem it = Itm("Documents", "docs");
  // The badge and the title hold text that the label lacks, so a false result for "new" and
  // "Papers" shows that neither is searched. "docs" does the same for the id, while "ments" shows
  // that a match may start inside a word.
  it.badge = S("new");
  it.title = S("Papers");
  struct Case {
    const char* query;
    bool match;
  } cases[] = {{"", true}, {"DOC", true}, {"ments", true}, {"docs", false}, {"new", false}, {"Papers", false}};
  for (const Case& c : cases) EXPECT_EQ(SearchableItemMatches(&it, S(c.query)), c.match) << c.query;
  // A null item still matches the empty query, but not "a".
  EXPECT_TRUE(SearchableItemMatches(nullptr, S("")));
  EXPECT_FALSE(SearchableItemMatches(nullptr, S("a")));
}

TEST(SearchableVec, SearchKeepsItemOrderAndAPushedItemShowsThroughTheQuery) {
  const SearchableListItem items[] = {Itm("Report.txt", "1"), Itm("notes", "2"), Itm("REPORT old", "3")};
  SearchableVec* v = SearchableVec::New(items, 3);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(Labels(*v), (std::vector<std::string>{"Report.txt", "notes", "REPORT old"}));
  // Case is ignored, so items 0 and 2 stay and become rows 0 and 1; from here a row is a place in
  // the result, not an item index.
  v->PerformSearch(S("report"));
  EXPECT_EQ(Labels(*v), (std::vector<std::string>{"Report.txt", "REPORT old"}));
  // "zebra" does not contain "report", yet it is appended to the visible rows because pushing does
  // not run the query again.
  v->Push(Itm("zebra", "4"));
  EXPECT_EQ(Labels(*v), (std::vector<std::string>{"Report.txt", "REPORT old", "zebra"}));
  v->PerformSearch(S("report"));  // a new search filters it out again
  EXPECT_EQ(Labels(*v), (std::vector<std::string>{"Report.txt", "REPORT old"}));
  v->PerformSearch(S("nothing"));
  EXPECT_EQ(v->ItemsCount(0), 0);
  v->PerformSearch(S(""));
  // Four are the three original items and the pushed one, which the earlier searches hid but did
  // not remove.
  EXPECT_EQ(v->ItemsCount(0), 4);
  EXPECT_EQ(v->ItemsCount(1), 0) << "a flat vector has one section";
  // With the empty query in force rows 0 to 3 are valid, so row 4 is the first one past the end. A
  // wrong section gives null even when the row would be valid in section 0.
  struct Case {
    IndexPath path;
    const char* label;  // null: no item
  } cases[] = {{{0, 0, 0}, "Report.txt"}, {{0, 3, 0}, "zebra"}, {{0, 4, 0}, nullptr},
               {{0, -1, 0}, nullptr},     {{1, 0, 0}, nullptr}, {{-1, 0, 0}, nullptr}};
  for (const Case& c : cases) {
    const SearchableListItem* it = v->Item(c.path);
    if (!c.label) {
      EXPECT_EQ(it, nullptr) << c.path.section << "," << c.path.row;
    } else {
      ASSERT_NE(it, nullptr) << c.path.section << "," << c.path.row;
      EXPECT_EQ(Text(it->label), c.label);
    }
  }
  SearchableVec::Free(v);
}

TEST(SearchableVec, PositionFindsTheFirstVisibleItemWithTheId) {
  // Items 1 and 2 share the id "dup", so the answer depends on which of them is visible.
  const SearchableListItem items[] = {Itm("alpha", "a"), Itm("beta", "dup"), Itm("gamma", "dup"), Itm("Beta 2", "b")};
  SearchableVec* v = SearchableVec::New(items, 4);
  // Starting from 9s, the checks for section 0 and row 1 can pass only if Position wrote both
  // fields.
  IndexPath at{9, 9, 9};
  ASSERT_TRUE(v->Position(S("dup"), &at));
  EXPECT_EQ(at.section, 0);
  EXPECT_EQ(at.row, 1);
  EXPECT_EQ(Text(v->Item(at)->label), "beta");
  // Only "gamma" is left, so "dup" now means item 2, found at row 0 of the result rather than at
  // its item index.
  v->PerformSearch(S("gam"));
  ASSERT_TRUE(v->Position(S("dup"), &at));
  EXPECT_EQ(at.row, 0) << "the row within the result";
  EXPECT_FALSE(v->Position(S("a"), &at)) << "filtered out: not found";
  // The position argument may be null when the caller wants only a yes or no.
  EXPECT_FALSE(v->Position(S("Dup"), nullptr)) << "ids compare byte for byte";
  EXPECT_FALSE(v->Position(S("gamma"), nullptr)) << "labels are not ids";
  SearchableVec::Free(v);
}

TEST(SearchableGroup, MatchedRowsAndTheTitleRule) {
  SearchableGroup* g = SearchableGroup::New(S("Recent Places"));
  const SearchableListItem items[] = {Itm("Home", "h"), Itm("Downloads", "d"), Itm("Music", "m")};
  // Items returns the group, so calls can be chained. "Homework" lands after the three copied rows
  // as row 3, which is why "home" gives rows 0 and 3.
  g->Items(items, 3)->Item(Itm("Homework", "w"));
  SearchableGroup* empty = SearchableGroup::New(S("Bookmarks"));
  struct Case {
    const char* query;
    std::vector<int> rows;
    // "any" is what MatchedRows returns and "matches" what Matches returns. Both are true when
    // only the title matches, so "RECENT" gives true with no rows at all; an empty row list does
    // not mean that the group is hidden.
    bool any, matches, emptyAny, emptyMatches;
  } cases[] = {
      {"", {0, 1, 2, 3}, true, true, true, true}, {"home", {0, 3}, true, true, false, false},
      {"RECENT", {}, true, true, false, false},  // the title alone
      {"mark", {}, false, false, true, true},    // only the empty group's title
      {"zzz", {}, false, false, false, false},
  };
  for (const Case& c : cases) {
    base::Vec<int> rows;
    rows.Append(-7);  // appended to, not cleared
    EXPECT_EQ(g->MatchedRows(S(c.query), &rows), c.any) << c.query;
    // Leaves out the seeded -7, so the comparison covers just what this call appended.
    std::vector<int> got(rows.begin() + 1, rows.end());
    EXPECT_EQ(got, c.rows) << c.query;
    EXPECT_EQ(g->Matches(S(c.query)), c.matches) << c.query;
    // Null rows are accepted when only the return value matters. A group without items can match a
    // non-empty query only through its title: "mark" is in "Bookmarks", "home" is not.
    EXPECT_EQ(empty->MatchedRows(S(c.query), nullptr), c.emptyAny) << c.query;
    EXPECT_EQ(empty->Matches(S(c.query)), c.emptyMatches) << c.query;
    rows.Free();
  }
  SearchableGroup::Free(g);
  SearchableGroup::Free(empty);
}

TEST(SearchableGroupVec, ASearchShowsGroupsWithRowsBareHeadersOrNothing) {
  SearchableGroup* places = SearchableGroup::New(S("Places"));
  const SearchableListItem p[] = {Itm("Home", "home"), Itm("Desktop", "desk"), Itm("Documents", "docs")};
  places->Items(p, 3);
  SearchableGroup* devices = SearchableGroup::New(S("Devices"));
  const SearchableListItem d[] = {Itm("USB stick", "usb"), Itm("Backup disk", "disk")};
  devices->Items(d, 2);
  SearchableGroup* empty = SearchableGroup::New(S("Network"));
  SearchableGroup* list[] = {places, devices, empty};
  // The vector takes over the three groups, so the test must not free them one by one.
  SearchableGroupVec* v = SearchableGroupVec::New(list, 3);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(Sections(*v), (std::vector<std::string>{"Places: Home, Desktop, Documents",
                                                    "Devices: USB stick, Backup disk", "Network:"}));
  // For "d" the title "Devices" matches as well as "Backup disk", but only the matching row is
  // listed: a title match does not bring in the group's other rows. "ces" is in two titles and in
  // no label, which leaves two bare headers.
  struct Case {
    const char* query;
    std::vector<std::string> want;
  } cases[] = {
      {"", {"Places: Home, Desktop, Documents", "Devices: USB stick, Backup disk", "Network:"}},
      {"d", {"Places: Desktop, Documents", "Devices: Backup disk"}},
      {"DEVICES", {"Devices:"}},  // the title in another case: a header without rows
      {"usb", {"Devices: USB stick"}},
      {"net", {"Network:"}},
      {"ces", {"Places:", "Devices:"}},
      {"zzz", {}},
  };
  for (const Case& c : cases) {
    // Each search starts from the full groups and not from the last result: "usb" finds its row
    // although "DEVICES" had just left that group without rows.
    v->PerformSearch(S(c.query));
    EXPECT_EQ(Sections(*v), c.want) << c.query;
  }
  v->PerformSearch(S("d"));
  IndexPath at{};
  ASSERT_TRUE(v->Position(S("disk"), &at));
  // Under "d" the result is Places with two rows and Devices with one, so "disk", row 1 of its own
  // group, is reported as row 0.
  EXPECT_EQ(at.section, 1);
  EXPECT_EQ(at.row, 0);
  EXPECT_FALSE(v->Position(S("home"), &at)) << "filtered out";
  EXPECT_EQ(v->Item(IndexPath{0, 2, 0}), nullptr) << "past the section's rows";
  // Three groups are held, but Network is filtered out, so section 2 does not exist in this
  // result.
  EXPECT_EQ(v->Item(IndexPath{2, 0, 0}), nullptr) << "past the sections";
  EXPECT_EQ(v->Item(IndexPath{0, -1, 0}), nullptr);
  // A section out of range has no rows and an empty title, so callers need no range check before
  // asking.
  EXPECT_EQ(v->ItemsCount(5), 0);
  EXPECT_EQ(Text(v->SectionTitle(-1)), "");
  SearchableGroupVec::Free(v);  // frees the groups
}

}  // namespace
}  // namespace vorn::component
