// The searchable list's selection model: paths over sectioned items, checked and enabled rows,
// single and multiple picks with a limit, locked rows, items sharing an id, the row click (what
// closes, what is reported) and the "List" and "Select" key actions; selected indices left over
// from longer items are skipped by every reader.

#include "vorn/component/searchable_list_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/searchable_items.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

// Leaving out the section puts the item in section 0, so a plain list is one section.
SearchableListItem Sli(const char* label, const char* id, int section = 0) {
  SearchableListItem it;
  it.label = S(label);
  it.id = S(id);
  it.section = section;
  return it;
}

// Hears the list's on_change and on_cancel.
struct SlsHeard {
  std::vector<int> picks;
  std::vector<bool> wasOpen;  // the state's was_open while on_change ran
  // The handler gets only itself and the event, so the list state is reached through this pointer.
  // While it is null, wasOpen records false.
  SearchableListState* state = nullptr;
  int cancels = 0;
  static void OnChange(SlsHeard* h, Ctx*, const ListEvent* e) {
    EXPECT_EQ(e->kind, ListEventConfirm);
    EXPECT_FALSE(e->secondary);
    h->picks.push_back(e->index);
    // The flag has to be copied during the callback, since it is false again once the click has
    // been handled.
    h->wasOpen.push_back(h->state && h->state->was_open);
  }
  static void OnCancel(SlsHeard* h, Ctx*, const void*) { h->cancels++; }
};

class SearchableListStateTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, before anything here uses app.
    ComponentAppTest::SetUp();
    entity = EntityNewState<SearchableListState>(app);
    s = SearchableListStateOf(app, entity);
    heardEntity = EntityNewState<SlsHeard>(app);
    heard = EntityGet(app, heardEntity);
    heard->state = s;
    // The two listeners sit at different levels: on_change belongs to the searchable state,
    // on_cancel to the plain list inside it.
    s->on_change = Listen(heardEntity, &SlsHeard::OnChange);
    s->list.on_cancel = Listen(heardEntity, &SlsHeard::OnCancel);
    // Tests call the handlers directly with this context, which names the list's entity, instead
    // of sending events through a window.
    ctx = Ctx{app, nullptr, nullptr, entity.id, 0};
  }
  // Searching for the empty string matches every item, so matched row n is item n. The tests that
  // pass one number to both Click and Checked depend on that.
  void Install(const SearchableListItem* items, int n) { SearchableListSearch(s, items, n, S("")); }
  std::vector<int> Selected() const { return std::vector<int>(s->selected.begin(), s->selected.end()); }
  // Takes an index into the items, not a matched row; the two differ as soon as a query filters
  // the list.
  bool Checked(int flat) const { return SearchableListIsChecked(s, s->items, s->item_count, flat); }
  bool Enabled(int flat) const { return SearchableListIsEnabled(s, s->items, s->item_count, flat); }
  // A click on the matched row of an item (rows equal items while nothing is filtered).
  void Click(int row) { SearchableListState::OnRowClick(s, &ctx, nullptr, u64(row)); }
  // Chooses the "Select" or the "List" handler and returns true when the action stopped there. An
  // event left with propagate set goes on to the handlers further out.
  bool Act(u32 action, bool select) {
    ActionEvent e{action, 0, false};
    if (select) SearchableListState::OnAction(s, &ctx, &e);
    else SearchableListState::OnListAction(s, &ctx, &e);
    return !e.propagate;
  }

  Entity<SearchableListState> entity{kNoEntity};
  SearchableListState* s = nullptr;
  Entity<SlsHeard> heardEntity{kNoEntity};
  SlsHeard* heard = nullptr;
  Ctx ctx;
};

TEST_F(SearchableListStateTest, PathsCountRowsWithinEachSection) {
  // The sections alternate, so a row is counted among the items of its own section: section 1
  // holds items 1 and 3, which makes path {1, 1} item 3 and path {0, 1} item 2.
  const SearchableListItem items[] = {Sli("a", "a", 0), Sli("b", "b", 1), Sli("c", "c", 0), Sli("d", "d", 1)};
  Install(items, 4);
  struct Case {
    IndexPath path;
    int flat;
  } cases[] = {{{1, 0, 0}, 1},  {{1, 1, 0}, 3},   {{0, 1, 0}, 2},  {{0, 2, 0}, -1},
               {{2, 0, 0}, -1}, {{-1, 0, 0}, -1}, {{0, -1, 0}, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(SearchableListFlatIndex(s, c.path), c.flat) << c.path.section << "," << c.path.row;
    // A path that names no item has no index to turn back into a path.
    if (c.flat < 0) continue;
    IndexPath back = SearchableListPath(s, c.flat);
    EXPECT_EQ(back.section, c.path.section);
    EXPECT_EQ(back.row, c.path.row);
  }
  // Index 4 is one past the last item; row -1 is the answer for no item, as it is for a null
  // state.
  EXPECT_EQ(SearchableListPath(s, 4).row, -1);
  EXPECT_EQ(SearchableListPath(nullptr, 0).row, -1);
  EXPECT_EQ(SearchableListFlatIndex(nullptr, IndexPath{0, 0, 0}), -1);
}

TEST_F(SearchableListStateTest, DelegateFallsBackToItsItemsOrGroups) {
  const SearchableListItem flat[] = {Sli("One", "1"), Sli("Two", "2")};
  SearchableListDelegate d = SearchableListDelegate::Items(flat, 2);
  EXPECT_EQ(d.SectionsCount(app), 1);
  EXPECT_EQ(d.ItemsCount(0), 2);
  EXPECT_EQ(d.ItemsCount(1), 0);
  EXPECT_EQ(Text(d.SectionTitle(0)), "");
  // Compares addresses: the delegate hands out pointers into the caller's array, so that array has
  // to outlive it.
  EXPECT_EQ(d.Item(IndexPath{0, 1, 0}), &flat[1]);
  EXPECT_EQ(d.Item(IndexPath{0, 2, 0}), nullptr);
  EXPECT_EQ(d.Item(IndexPath{1, 0, 0}), nullptr);

  // The null in the middle keeps its place as an empty section, so "Nuts" stays section 2 and does
  // not move up to 1.
  SearchableGroup* groups[] = {SearchableGroup::New(S("Fruit")), nullptr, SearchableGroup::New(S("Nuts"))};
  groups[0]->Item(Sli("Apple", "apple"))->Item(Sli("Pear", "pear"));
  groups[2]->Item(Sli("Pecan", "pear"));  // a later item with an earlier id
  SearchableListDelegate g = SearchableListDelegate::Groups(groups, 3);
  EXPECT_EQ(g.SectionsCount(app), 3);
  EXPECT_EQ(Text(g.SectionTitle(2)), "Nuts");
  EXPECT_EQ(Text(g.SectionTitle(1)), "") << "a null group";
  EXPECT_EQ(g.ItemsCount(1), 0);
  EXPECT_EQ(Text(g.Item(IndexPath{2, 0, 0})->label), "Pecan");
  IndexPath at{9, 9, 9};
  // Both "Pear" and "Pecan" have the id "pear"; the earlier one wins, at section 0, row 1.
  ASSERT_TRUE(g.Position(S("pear"), &at));
  EXPECT_EQ(at.section, 0);
  EXPECT_EQ(at.row, 1);
  EXPECT_FALSE(g.Position(S("walnut"), nullptr));
  SearchableListItem locked = Sli("L", "l");
  locked.locked = true;
  // With no isItemEnabled callback set, the item itself decides: a locked one and a null one are
  // refused, a plain one is enabled.
  EXPECT_FALSE(g.IsItemEnabled(IndexPath{}, &locked, app));
  EXPECT_FALSE(g.IsItemEnabled(IndexPath{}, nullptr, app));
  EXPECT_TRUE(g.IsItemEnabled(IndexPath{}, &flat[0], app));
  // The delegate only borrows its groups, so the test frees them, and Free is given the null entry
  // too.
  for (SearchableGroup* group : groups) SearchableGroup::Free(group);
}

TEST_F(SearchableListStateTest, SingleRepickKeepsTheItemClosesThePopupAndReportsIt) {
  const SearchableListItem items[] = {Sli("Alpha", "a"), Sli("Beta", "b"), Sli("Gamma", "c")};
  Install(items, 3);
  // The popup fields start with values other than 255 and 0, so the checks below can pass only if
  // the pick resets them.
  s->open = true;
  s->placement = 0;
  s->popup_height = 120;
  Click(1);
  EXPECT_EQ(Selected(), std::vector<int>{1});
  EXPECT_FALSE(s->open);
  EXPECT_EQ(s->placement, 255);
  EXPECT_EQ(s->popup_height, 0);
  s->open = true;
  Click(1);  // the selected item again: removed, then added back
  EXPECT_EQ(Selected(), std::vector<int>{1});
  EXPECT_FALSE(s->open);
  Click(2);  // closed already: it still picks, and says the popup was not open
  EXPECT_EQ(Selected(), std::vector<int>{2});
  // Picking the selected item again is reported like a first pick, although the selection ends as
  // it began.
  EXPECT_EQ(heard->picks, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(heard->wasOpen, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(s->was_open) << "only while on_change runs";
}

TEST_F(SearchableListStateTest, MultipleModeTogglesAndAFullSelectionCanOnlyShrink) {
  const SearchableListItem items[] = {Sli("One", "1"), Sli("Two", "2"), Sli("Three", "3"), Sli("Four", "4")};
  Install(items, 4);
  // Multiple mode also turns off close_on_pick, which is why the popup is still open after two
  // picks.
  SearchableListSetMultiple(s, true);
  EXPECT_FALSE(s->close_on_pick);
  s->max_selected = 2;
  s->open = true;
  Click(2);
  Click(0);
  // The selection keeps the order of the clicks and is not sorted by index.
  EXPECT_EQ(Selected(), (std::vector<int>{2, 0}));
  EXPECT_TRUE(s->open) << "a multiple pick keeps the popup";
  struct Case {
    int flat;
    bool enabled;
  } full[] = {{0, true}, {1, false}, {2, true}, {3, false}};
  // Two of two are taken, so the unselected rows 1 and 3 are disabled, while 0 and 2 stay enabled
  // so that they can be unpicked.
  for (const Case& c : full) EXPECT_EQ(Enabled(c.flat), c.enabled) << c.flat;
  Click(3);  // disabled by the limit: only the highlight moves
  EXPECT_EQ(Selected(), (std::vector<int>{2, 0}));
  EXPECT_EQ(s->list.selected, 3);
  Click(2);  // a selected one still unselects
  EXPECT_EQ(Selected(), std::vector<int>{0});
  // With item 2 gone, one of the two places is free and the rows outside the selection can be
  // picked again.
  EXPECT_TRUE(Enabled(3));
  EXPECT_EQ(heard->picks, (std::vector<int>{2, 0, 2})) << "the refused click reports nothing";
}

TEST_F(SearchableListStateTest, LockedRowsAreCheckedAndDeafDisabledRowsOnlyTakeTheHighlight) {
  SearchableListItem items[] = {Sli("Locked", "l"), Sli("Off", "o"), Sli("On", "n")};
  items[0].locked = true;
  items[1].disabled = true;
  Install(items, 3);
  EXPECT_TRUE(Checked(0)) << "locked counts as checked with nothing selected";
  EXPECT_FALSE(Enabled(0));
  EXPECT_FALSE(Enabled(1));
  // The highlight ends on row 1, so the disabled row took it; neither click selects or reports
  // anything.
  Click(0);
  Click(1);
  EXPECT_TRUE(s->selected.IsEmpty());
  EXPECT_EQ(s->list.selected, 1);
  EXPECT_TRUE(heard->picks.empty());
}

TEST_F(SearchableListStateTest, ItemsSharingAnIdAreOneSelection) {
  const SearchableListItem items[] = {Sli("Home", "home"), Sli("Other", "x"), Sli("Home again", "home")};
  Install(items, 3);
  SearchableListSetMultiple(s, true);
  // Only index 0 is stored. Row 2 shows as checked because checking compares ids, not indices.
  Click(0);
  EXPECT_TRUE(Checked(0));
  EXPECT_TRUE(Checked(2)) << "same id, checked together";
  EXPECT_FALSE(Checked(1));
  // Item 2 is not in the selection itself, but its id is, so the click removes index 0 instead of
  // adding a second entry.
  Click(2);  // the twin unselects the first
  EXPECT_TRUE(s->selected.IsEmpty());
  EXPECT_FALSE(Checked(0));
}

TEST_F(SearchableListStateTest, ApplySkipsOutOfRangeChangesAndRemovesById) {
  const SearchableListItem items[] = {Sli("a", "a"), Sli("b", "b"), Sli("b2", "b")};
  Install(items, 3);
  // Each change is a remove flag and an item index. In turn: 0 is added, 9 and -1 are outside the
  // three items and skipped, 2 is added, and 1 is dropped because its id is already there.
  const SearchableListChange changes[] = {{false, 0}, {false, 9}, {false, -1}, {false, 2}, {false, 1}};
  SearchableListApply(s, items, 3, changes, 5);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2})) << "item 1 shares item 2's id: already selected";
  // Item 1 was never stored, yet removing it takes out item 2, which has the same id.
  const SearchableListChange removal[] = {{true, 1}};
  SearchableListApply(s, items, 3, removal, 1);
  EXPECT_EQ(Selected(), std::vector<int>{0});
}

TEST_F(SearchableListStateTest, SelectedIndicesBeyondShrunkItemsAreSkippedByEveryReader) {
  const SearchableListItem many[] = {Sli("a", "a"), Sli("b", "b"), Sli("c", "c"), Sli("d", "d")};
  Install(many, 4);
  SearchableListSetMultiple(s, true);
  // The selection becomes {3, 1}, so once the list has shrunk to two items the stale index comes
  // first and the readers have to step over it.
  Click(3);
  Click(1);
  Install(many, 2);  // the caller shrank the items without remapping
  EXPECT_TRUE(Checked(1));
  EXPECT_FALSE(Checked(3));
  base::Vec<base::Str> values;
  // Collects ids: index 3 yields nothing and index 1 yields "b", so there are fewer values than
  // selected indices.
  s->SelectedValues(&values);
  ASSERT_EQ(values.Size(), 1);
  EXPECT_EQ(Std(values[0]), "b");
  values.Free();
  // A limit of 2 counts the stale entry, so the rest stay disabled rather than reading it.
  s->max_selected = 2;
  EXPECT_FALSE(Enabled(0));
  // Item 1 is selected, so it can still be unpicked at the limit; that leaves the stale 3 as the
  // whole selection.
  Click(1);
  EXPECT_EQ(Selected(), std::vector<int>{3});
  EXPECT_FALSE(Checked(0));
  // Replaces the selection without comparing 7 with the item count, so any code that reads
  // selected must do its own range check.
  SearchableListSelectOnly(s, 7);  // stored unchecked
  EXPECT_EQ(Selected(), std::vector<int>{7});
  EXPECT_FALSE(Checked(0));
}

TEST_F(SearchableListStateTest, SearchTrimsTheQueryAndAskAMatchCallbackEvenWhenEmpty) {
  const SearchableListItem items[] = {Sli("Reopen File", "1"), Sli("Open Folder", "2"), Sli("Close", "3")};
  // Trimmed to "open", the query matches inside "Reopen File" as well as at the start of "Open
  // Folder".
  SearchableListSearch(s, items, 3, S("  open "));
  EXPECT_EQ(std::vector<int>(s->matched.begin(), s->matched.end()), (std::vector<int>{0, 1}));
  EXPECT_EQ(s->list.item_count, 2);
  // "Reopen File" has an r and later an F, but not side by side, so it does not match.
  SearchableListSearch(s, items, 3, S("rf"));
  EXPECT_TRUE(s->matched.IsEmpty()) << "letters must be contiguous";
  // The callback is a lambda without captures, so its counter has to travel through user_data.
  struct Seen {
    int asked = 0;
  } seen;
  s->has_delegate = true;
  s->delegate.user_data = &seen;
  s->delegate.matches = [](void* user, const SearchableListItem* it, base::Str q) {
    static_cast<Seen*>(user)->asked++;
    return q.len == 0 && it->id.s[0] != '2';
  };
  // Three spaces trim to an empty query, and the callback is still asked about all three items. It
  // turns down the id "2", so an empty query does not show everything when a delegate decides.
  SearchableListSearch(s, items, 3, S("   "));
  EXPECT_EQ(seen.asked, 3);
  EXPECT_EQ(std::vector<int>(s->matched.begin(), s->matched.end()), (std::vector<int>{0, 2}));
}

TEST_F(SearchableListStateTest, ListKeysMoveWrapConfirmAndCancel) {
  const SearchableListItem items[] = {Sli("a", "a"), Sli("b", "b"), Sli("c", "c")};
  Install(items, 3);
  EXPECT_TRUE(Act(action::Confirm(), false)) << "handled, though nothing is highlighted";
  EXPECT_TRUE(heard->picks.empty());
  struct Step {
    bool down;
    // From no highlight, up goes to the last row, 2, then to 1; down goes to 2 and wraps to 0; up
    // from 0 wraps back to 2.
    int row;
  } steps[] = {{false, 2}, {false, 1}, {true, 2}, {true, 0}, {false, 2}};
  for (const Step& st : steps) {
    EXPECT_TRUE(Act(st.down ? action::SelectDown() : action::SelectUp(), false));
    EXPECT_EQ(s->list.selected, st.row);
  }
  EXPECT_TRUE(Act(action::Confirm(), false));
  EXPECT_EQ(heard->picks, std::vector<int>{2});
  EXPECT_TRUE(Act(action::Cancel(), false));
  // Cancel both clears the highlight and tells the listener.
  EXPECT_EQ(s->list.selected, -1);
  EXPECT_EQ(heard->cancels, 1);
  EXPECT_FALSE(Act(action::SelectFirst(), false)) << "other actions go on outwards";
}

TEST_F(SearchableListStateTest, SelectKeysOpenAClosedListAndLeaveCancelToTheDialogAround) {
  const SearchableListItem items[] = {Sli("a", "a"), Sli("b", "b"), Sli("c", "c")};
  Install(items, 3);
  // Gives the list a selected item, so opening it has a row to highlight.
  SearchableListSelectOnly(s, 1);
  struct Case {
    u32 action;
    bool handled;
    // While closed, Cancel and SelectLast are passed on and leave the list shut; both arrows and
    // Confirm are used up by opening it.
    bool opens;
  } closed[] = {{action::Cancel(), false, false},
                {action::SelectLast(), false, false},
                {action::SelectDown(), true, true},
                {action::SelectUp(), true, true},
                {action::Confirm(), true, true}};
  for (const Case& c : closed) {
    // An earlier case may have opened the list, so it is closed by hand before every action.
    s->open = false;
    EXPECT_EQ(Act(c.action, true), c.handled);
    EXPECT_EQ(s->open, c.opens);
    // The key that opens does not also move: SelectDown leaves the highlight on row 1, not 2.
    if (c.opens) EXPECT_EQ(s->list.selected, 1) << "opening highlights the selected item";
  }
  // Open: the arrows move, Confirm picks and closes, Cancel closes.
  EXPECT_TRUE(Act(action::SelectDown(), true));
  // Now that the list is open, the same key moves on from row 1.
  EXPECT_EQ(s->list.selected, 2);
  EXPECT_TRUE(Act(action::Confirm(), true));
  EXPECT_EQ(Selected(), std::vector<int>{2});
  EXPECT_FALSE(s->open);
  // On a closed list Confirm only opens; the pick needs a second one.
  Act(action::Confirm(), true);
  EXPECT_TRUE(s->open);
  EXPECT_TRUE(Act(action::Cancel(), true));
  EXPECT_FALSE(s->open);
  // Cancelling closes the popup and keeps the earlier pick.
  EXPECT_EQ(Selected(), std::vector<int>{2});
}

TEST_F(SearchableListStateTest, OpeningHighlightsTheFirstSelectedItemOnlyWhenItIsShown) {
  const SearchableListItem items[] = {Sli("apple", "a"), Sli("berry", "b"), Sli("cherry", "c")};
  SearchableListSearch(s, items, 3, S("rr"));  // berry, cherry
  SearchableListSelectOnly(s, 2);
  SelectToggleOpen(s, &ctx);
  // The highlight is a matched row: "rr" leaves items 1 and 2, so the selected item 2 is row 1.
  EXPECT_EQ(s->list.selected, 1) << "cherry's matched row";
  // The second toggle closes the list and clears the highlight.
  SelectToggleOpen(s, &ctx);
  EXPECT_EQ(s->list.selected, -1);
  SearchableListSelectOnly(s, 0);  // apple is filtered out
  SelectToggleOpen(s, &ctx);
  // Item 0 is selected but has no matched row, so nothing is highlighted.
  EXPECT_EQ(s->list.selected, -1);
}

}  // namespace
}  // namespace vorn::component
