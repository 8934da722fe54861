// The list state: rows over sections with header and footer rows, moving the selection with wrap,
// confirming and cancelling with their listeners and events, clicks and right-clicks, scrolling an
// entry into view by strategy, the row-height cache, searching from the query field, paging, the
// action listener and the active-row look. Events are recorded from the on-event listener and from
// a subscriber of the list's entity.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/list.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace list_state_test {

// An entity that keeps what the list reports. Its handlers are static and take the recorder first,
// the shape Listen binds to an entity. Payloads are copied out of their pointers, so a test can
// read them after the call that sent them has returned.
struct Recorder {
  std::vector<ListEvent> events;
  std::vector<ListEvent> subscribed;
  std::vector<ListSelectionChange> selections;
  std::vector<ListSelectionChange> rightClicks;
  std::vector<bool> confirms;
  std::vector<std::string> searches;
  int cancels = 0;
  int searchCancels = 0;
  int loadMores = 0;
  int notifications = 0;
  // What a search leaves: the owner filters to this many items.
  int itemsAfterSearch = -1;
  // Has to be set before a search runs with itemsAfterSearch at 0 or more, because OnSearch passes
  // it straight to ListSetCount. Fixture sets it.
  ListState* list = nullptr;

  static void OnEvent(Recorder* r, Ctx*, const ListEvent* e) { r->events.push_back(*e); }
  static void OnSubscribed(Recorder* r, Ctx*, const ListEvent* e) { r->subscribed.push_back(*e); }
  static void OnSelection(Recorder* r, Ctx*, const ListSelectionChange* c) { r->selections.push_back(*c); }
  static void OnRightClick(Recorder* r, Ctx*, const ListSelectionChange* c) { r->rightClicks.push_back(*c); }
  static void OnConfirm(Recorder* r, Ctx*, const bool* secondary) { r->confirms.push_back(*secondary); }
  static void OnCancel(Recorder* r, Ctx*, const void*) { r->cancels++; }
  static void OnSearchCancel(Recorder* r, Ctx*, const void*) { r->searchCancels++; }
  static void OnLoadMore(Recorder* r, Ctx*, const void*) { r->loadMores++; }
  static void OnNotify(Recorder* r, Ctx*, const void*) { r->notifications++; }
  static void OnSearch(Recorder* r, Ctx*, const base::Str* q) {
    // The query is a pointer with a length, so the string is built from both and no terminator is
    // assumed. A null pointer becomes "" before it reaches the string constructor.
    r->searches.emplace_back(q->s ? q->s : "", size_t(q->len));
    // The count changes inside the listener, as an owner filtering its data would do it, so
    // whatever the list selects after the search must go by the new count. The default of -1
    // leaves the items alone.
    if (r->itemsAfterSearch >= 0) ListSetCount(r->list, r->itemsAfterSearch);
  }
};

// An app with one list and one recorder wired to all of its listeners. Members initialise in
// declaration order and depend on it: app first, then the entities made in it, then the pointers
// fetched from those, then the context that carries the list's id.
struct Fixture {
  App* app = TestAppNew();
  Entity<ListState> list = EntityNewState<ListState>(app);
  Entity<Recorder> rec = EntityNewState<Recorder>(app);
  ListState* s = EntityGet(app, list);
  Recorder* r = EntityGet(app, rec);
  // No window and no arena: the list operations tested through this context have to work without
  // either.
  Ctx ctx{app, nullptr, nullptr, list.id};

  explicit Fixture(int items = 5) {
    // The state holds its own entity id, the same id the subscriber and the observer below are
    // registered under.
    s->entity = list.id;
    r->list = s;
    ListSetCount(s, items);
    s->on_event = Listen(rec, &Recorder::OnEvent);
    s->on_selection = Listen(rec, &Recorder::OnSelection);
    s->on_right_click = Listen(rec, &Recorder::OnRightClick);
    s->on_confirm = Listen(rec, &Recorder::OnConfirm);
    s->on_cancel = Listen(rec, &Recorder::OnCancel);
    s->on_search = Listen(rec, &Recorder::OnSearch);
    s->on_search_cancel = Listen(rec, &Recorder::OnSearchCancel);
    s->on_load_more = Listen(rec, &Recorder::OnLoadMore);
    // A second route for the same ListEvent, found by the event type's key. It fills a separate
    // vector, so a test can tell on_event delivery from subscriber delivery.
    EntitySubscribeRaw(app, list.id, AppGlobalKey<ListEvent>(), Listen(rec, &Recorder::OnSubscribed));
    EntityObserveRaw(app, list.id, Listen(rec, &Recorder::OnNotify));
  }
  // s and r were fetched from entities of this app, so neither may be used after this.
  ~Fixture() { TestAppFree(app); }
};

// --- Row model ---

TEST(ListRows, SectionsWithHeadersAndFootersSkipEmptySections) {
  // The row functions need no app or context; a plain ListState on the stack is enough.
  ListState s;
  const int counts[] = {2, 0, 3};
  ListSetSections(&s, counts, 3, true, true);
  EXPECT_EQ(s.item_count, 5);
  ASSERT_EQ(ListRowCount(&s), 9);  // 1+2+1, nothing for the empty section, 1+3+1
  struct {
    // Kind is 0 for an item, 1 for a header, 2 for a footer. Item counts within its section, entry
    // through the whole list: row 5 is item 0 of section 2 but entry 2, after the two items of
    // section 0. Rows 9 and -1 are out of range and also report kind 0, so it is entry -1 that
    // tells them from items.
    int row, kind, section, item, entry;
  } rows[] = {
      {0, 1, 0, 0, -1}, {1, 0, 0, 0, 0}, {2, 0, 0, 1, 1},  {3, 2, 0, 0, -1}, {4, 1, 2, 0, -1},  {5, 0, 2, 0, 2},
      {6, 0, 2, 1, 3},  {7, 0, 2, 2, 4}, {8, 2, 2, 0, -1}, {9, 0, 0, 0, -1}, {-1, 0, 0, 0, -1},
  };
  for (const auto& c : rows) {
    ListRow r = ListRowAt(&s, c.row);
    EXPECT_EQ(r.kind, c.kind) << c.row;
    EXPECT_EQ(r.section, c.section) << c.row;
    EXPECT_EQ(r.item, c.item) << c.row;
    EXPECT_EQ(r.entry, c.entry) << c.row;
  }
  // The way back from entry to row: section 0 takes four rows (header, two items, footer) and
  // section 2's header is row 4, which puts entry 2 at row 5.
  EXPECT_EQ(ListRowOfEntry(&s, 2), 5);
  EXPECT_EQ(ListRowOfEntry(&s, 4), 7);
  EXPECT_EQ(ListRowOfEntry(&s, 5), -1);
  EXPECT_EQ(ListRowOfEntry(&s, -1), -1);
  // Entry 3 less the two items of section 0 leaves 1, and the empty section is passed over, hence
  // section 2, row 1.
  IndexPath p = ListIndexPathOf(&s, 3);
  EXPECT_EQ(p.section, 2);
  EXPECT_EQ(p.row, 1);
  EXPECT_EQ(ListIndexPathOf(&s, 9).row, -1);
  EXPECT_EQ(ListIndexPathOf(nullptr, 0).row, -1);
  // The reverse sum: 2 items in section 0, none in section 1, plus row 2 gives entry 4. A path
  // outside its section's items, or a null list, gives -1.
  EXPECT_EQ(ListEntryOf(&s, IndexPath{2, 2, 0}), 4);
  EXPECT_EQ(ListEntryOf(&s, IndexPath{1, 0, 0}), -1);  // the empty section has no row 0
  EXPECT_EQ(ListEntryOf(&s, IndexPath{3, 0, 0}), -1);
  EXPECT_EQ(ListEntryOf(&s, IndexPath{0, -1, 0}), -1);
  EXPECT_EQ(ListEntryOf(nullptr, IndexPath{0, 0, 0}), -1);
}

TEST(ListRows, TheSpecifiedExampleOfTenRows) {
  ListState s;
  const int counts[] = {2, 0, 3};
  ListSetSections(&s, counts, 3, true, true);
  // Sections 2, 0, 3: row 4 is the third section's header and entry 2 is row 5.
  EXPECT_EQ(ListRowAt(&s, 4).kind, 1);
  EXPECT_EQ(ListRowAt(&s, 4).section, 2);
  EXPECT_EQ(ListRowOfEntry(&s, 2), 5);
}

TEST(ListRows, NegativeCountsBecomeEmpty) {
  ListState s;
  // The negative count must turn into 0 before the sum is taken: the total is 0 + 2 = 2, not -4 +
  // 2.
  const int counts[] = {-4, 2};
  ListSetSections(&s, counts, 2, false, false);
  EXPECT_EQ(s.section_counts[0], 0);
  EXPECT_EQ(s.item_count, 2);
  ListSetCount(&s, -3);
  EXPECT_EQ(s.item_count, 0);
  EXPECT_EQ(ListRowCount(&s), 0);
  // With no items there is nothing to wrap to, so both neighbours are -1 and not index 0.
  EXPECT_EQ(ListNextIndex(&s), -1);
  EXPECT_EQ(ListPrevIndex(&s), -1);
}

// --- Moving the selection ---

TEST(ListSelection, UpAndDownWrapAndEmitSelect) {
  Fixture f(3);
  ListPerform(f.s, &f.ctx, ListActionSelectUp, false);  // from none: the last
  EXPECT_EQ(f.s->selected, 2);
  ListPerform(f.s, &f.ctx, ListActionSelectDown, false);  // from the last: the first
  EXPECT_EQ(f.s->selected, 0);
  ListPerform(f.s, &f.ctx, ListActionSelectUp, false);  // from the first: the last
  EXPECT_EQ(f.s->selected, 2);
  ASSERT_EQ(f.r->events.size(), 3u);
  // Entry 1 is the second move, from the last item to the first, so its index is the place arrived
  // at, 0, and not the one left.
  EXPECT_EQ(f.r->events[1].kind, ListEventSelect);
  EXPECT_EQ(f.r->events[1].index, 0);
  EXPECT_EQ(f.r->subscribed.size(), 3u);
  ASSERT_EQ(f.r->selections.size(), 3u);
  EXPECT_TRUE(f.r->selections[2].has_selection);
  // A list set up by count alone acts as one section, so the path's row equals the entry.
  EXPECT_EQ(f.r->selections[2].path.row, 2);
  // A lower bound: the three moves must notify at least once apiece, and further notifications are
  // allowed.
  EXPECT_GE(f.r->notifications, 3);
}

TEST(ListSelection, AnUnselectableListOnlyScrollsToTheCurrentSelection) {
  Fixture f(100);
  // Written straight into the state, which reports nothing, so the empty vectors below speak for
  // the key press alone.
  f.s->selected = 50;
  f.s->selectable = false;
  f.s->viewport_height = 64;  // two rows of 32
  ListPerform(f.s, &f.ctx, ListActionSelectDown, false);
  EXPECT_EQ(f.s->selected, 50);
  EXPECT_TRUE(f.r->events.empty());
  EXPECT_TRUE(f.r->selections.empty());
  // No heights were prepared, so rows count as 32. Row 50 ends at 51 x 32 = 1632, and less the
  // viewport of 64 the offset is 1568. Had the selection moved to 51, the result would be 1600.
  EXPECT_FLOAT_EQ(f.s->scroll_offset, 51 * 32 - 64);
}

TEST(ListSelection, EmptyListsIgnoreKeys) {
  Fixture f(0);
  ListPerform(f.s, &f.ctx, ListActionSelectDown, false);
  ListPerform(f.s, &f.ctx, ListActionConfirm, false);
  EXPECT_EQ(f.s->selected, -1);
  EXPECT_TRUE(f.r->events.empty());
  EXPECT_TRUE(f.r->confirms.empty());
}

TEST(ListSelection, SetSelectedIndexClampsAndDoesNotEmit) {
  Fixture f(10);
  f.s->viewport_height = 64;
  ListSetSelectedIndex(f.s, &f.ctx, 7, true, ScrollStart);
  EXPECT_EQ(f.s->selected, 7);
  EXPECT_FLOAT_EQ(f.s->scroll_offset, 224);  // row 7 at the top
  // 12 lies outside 0 to 9. The index is not pulled back to 9; the selection is cleared.
  ListSetSelectedIndex(f.s, &f.ctx, 12, true, ScrollStart);
  EXPECT_EQ(f.s->selected, -1);
  // The out pointer may be null when the caller wants just the answer whether something is
  // selected.
  EXPECT_FALSE(ListSelectedIndex(f.s, nullptr));
  EXPECT_TRUE(f.r->events.empty());
  // Setting the index in code still tells the selection listener, once for 7 and once for the
  // clearing. It is the ListEvent that is held back.
  ASSERT_EQ(f.r->selections.size(), 2u);
  EXPECT_FALSE(f.r->selections[1].has_selection);
  ListSetSelectedIndex(f.s, nullptr, 3, false, ScrollNearest);  // no context: nothing
  EXPECT_EQ(f.s->selected, -1);
}

// --- Confirm and cancel ---

TEST(ListConfirm, ConfirmsTheSelectionWithTheSecondaryFlag) {
  Fixture f(4);
  ListPerform(f.s, &f.ctx, ListActionConfirm, false);  // nothing selected: nothing happens
  EXPECT_TRUE(f.r->confirms.empty());
  f.s->selected = 2;
  ListPerform(f.s, &f.ctx, ListActionConfirm, true);
  ASSERT_EQ(f.r->confirms.size(), 1u);
  EXPECT_TRUE(f.r->confirms[0]);
  ASSERT_EQ(f.r->events.size(), 1u);
  EXPECT_EQ(f.r->events[0].kind, ListEventConfirm);
  EXPECT_EQ(f.r->events[0].index, 2);
  EXPECT_TRUE(f.r->events[0].secondary);
  // Confirming reports the selection as well, though the index was already 2 beforehand.
  ASSERT_EQ(f.r->selections.size(), 1u);
  EXPECT_EQ(f.r->selections[0].path.row, 2);
}

TEST(ListConfirm, CancelClearsTheSelectionOrKeepsItWhenAskedTo) {
  Fixture f(4);
  f.s->selected = 1;
  ListPerform(f.s, &f.ctx, ListActionCancel, false);
  EXPECT_EQ(f.s->selected, -1);
  EXPECT_EQ(f.r->cancels, 1);
  ASSERT_EQ(f.r->events.size(), 1u);
  EXPECT_EQ(f.r->events[0].kind, ListEventCancel);
  // The selection is cleared before the event is built, so the event carries -1 and not the 1 that
  // was selected. With clearing switched off below, it carries the kept index 3.
  EXPECT_EQ(f.r->events[0].index, -1);

  f.s->selected = 3;
  f.s->cancel_clears_selection = false;
  ListPerform(f.s, &f.ctx, ListActionCancel, false);
  EXPECT_EQ(f.s->selected, 3);
  EXPECT_EQ(f.r->cancels, 2);
  ASSERT_EQ(f.r->events.size(), 2u);
  EXPECT_EQ(f.r->events[1].index, 3);
}

TEST(ListConfirm, ActionsMapToListActionsAndOthersPropagate) {
  EXPECT_EQ(ListActionOf(action::SelectUp(), 0), ListActionSelectUp);
  EXPECT_EQ(ListActionOf(action::SelectDown(), 0), ListActionSelectDown);
  EXPECT_EQ(ListActionOf(action::Confirm(), 0), ListActionConfirm);
  EXPECT_EQ(int(ListActionOf(action::Confirm(), 1)), 259);
  EXPECT_EQ(ListActionOf(action::Cancel(), 0), ListActionCancel);
  EXPECT_EQ(ListActionOf(action::SelectLeft(), 0), ListActionNone);
  // The action's string name is part of the contract: looking it up by text must give the same
  // action as the helper function.
  EXPECT_EQ(action::Cancel(), ActionOf(base::Str("ui::Cancel")));

  Fixture f(3);
  f.s->selected = 0;
  // The argument 1 turns Confirm into the secondary confirmation, as in the mapping above.
  ActionEvent secondary{action::Confirm(), 1, false};
  ListOnAction(f.s, &f.ctx, &secondary);
  ASSERT_EQ(f.r->confirms.size(), 1u);
  EXPECT_TRUE(f.r->confirms[0]);
  EXPECT_FALSE(secondary.propagate);
  ActionEvent other{action::SelectLeft(), 0, false};
  ListOnAction(f.s, &f.ctx, &other);
  // Left maps to no list action, so the event comes back with propagate true for other handlers to
  // take. The confirmation above was used here and comes back with false.
  EXPECT_TRUE(other.propagate);
  ActionEvent down{action::SelectDown(), 0, false};
  ListOnAction(f.s, &f.ctx, &down);
  EXPECT_EQ(f.s->selected, 1);
}

// --- Clicks and right-clicks ---

TEST(ListClicks, AClickSelectsAndConfirmsAndClearsARightClick) {
  Fixture f(5);
  MouseDownEvent right{};
  right.button = MouseRight;
  // The listener is called directly with the row as its last argument, so no layout or hit testing
  // takes part.
  ListState::OnRowMouseDown(f.s, &f.ctx, &right, 3);
  EXPECT_EQ(f.s->right_clicked, 3);
  ClickEvent click{};
  click.modifiers.ctrl = true;  // the shortcut modifier here: the alternative confirmation
  ListState::OnRowClick(f.s, &f.ctx, &click, 1);
  EXPECT_EQ(f.s->right_clicked, -1);
  EXPECT_EQ(f.s->selected, 1);
  ASSERT_EQ(f.r->confirms.size(), 1u);
  EXPECT_TRUE(f.r->confirms[0]);
  // Two reports: the right press on row 3, then the click taking it back, which arrives with
  // has_selection false.
  ASSERT_EQ(f.r->rightClicks.size(), 2u);
  EXPECT_TRUE(f.r->rightClicks[0].has_selection);
  EXPECT_FALSE(f.r->rightClicks[1].has_selection);
  // The click selects row 1 and confirms it but sends one event, the confirmation. Neither the
  // selecting nor the right press adds a ListEvent of its own.
  ASSERT_EQ(f.r->events.size(), 1u);
  EXPECT_EQ(f.r->events[0].kind, ListEventConfirm);
  EXPECT_EQ(f.r->events[0].index, 1);
}

TEST(ListClicks, UnselectableListsIgnoreClicksAndRightClicks) {
  Fixture f(5);
  f.s->selectable = false;
  MouseDownEvent right{};
  right.button = MouseRight;
  ListState::OnRowMouseDown(f.s, &f.ctx, &right, 2);
  // The direct functions must refuse as well, not just the mouse listener, since callers can reach
  // them without a mouse event.
  ListRightClickRow(f.s, &f.ctx, 2);
  ListClickRow(f.s, &f.ctx, 2, false);
  EXPECT_EQ(f.s->right_clicked, -1);
  EXPECT_EQ(f.s->selected, -1);
  EXPECT_TRUE(f.r->events.empty());
}

TEST(ListClicks, APressOutsideClearsOnlyAPendingRightClick) {
  Fixture f(5);
  // With nothing right-clicked the listener must stay quiet. The event pointer is null in both
  // calls, so OnMouseDownOut must not read it.
  ListState::OnMouseDownOut(f.s, &f.ctx, nullptr);
  EXPECT_TRUE(f.r->rightClicks.empty());
  MouseDownEvent left{};
  left.button = MouseLeft;
  ListState::OnRowMouseDown(f.s, &f.ctx, &left, 2);  // a left press is no right-click
  EXPECT_EQ(f.s->right_clicked, -1);
  // Setting the index in code reports too; it is the first of the two records counted below, and
  // the press outside is the second.
  ListSetRightClickedIndex(f.s, &f.ctx, 4);
  IndexPath p;
  ASSERT_TRUE(ListRightClickedIndex(f.s, &p));
  EXPECT_EQ(p.row, 4);
  ListState::OnMouseDownOut(f.s, &f.ctx, nullptr);
  EXPECT_EQ(f.s->right_clicked, -1);
  ASSERT_EQ(f.r->rightClicks.size(), 2u);
  EXPECT_FALSE(f.r->rightClicks[1].has_selection);
  EXPECT_EQ(f.r->rightClicks[1].path.row, -1);
}

// --- Scrolling into view ---

TEST(ListScroll, StrategiesBringTheRowIntoView) {
  ListState s;
  ListSetCount(&s, 20);  // 20 rows of 32: content 640
  s.viewport_height = 100;
  struct {
    float from;
    int entry;
    ScrollStrategy strategy;
    float want;
  } cases[] = {
      {0, 1, ScrollNearest, 0},             // already in view: unchanged
      {0, 5, ScrollNearest, 192 - 100},     // below: its bottom at the viewport's bottom
      {300, 2, ScrollNearest, 64},          // above: its top at the viewport's top
      {0, 5, ScrollStart, 160},             // top
      {0, 5, ScrollCenter, 160 + 16 - 50},  // centred
      {0, 19, ScrollCenter, 540},           // near the end: clamped to content - viewport
      {0, 19, ScrollStrategy(2), 540},      // 2 behaves as nearest
  };
  for (const auto& c : cases) {
    // Nearest depends on where the list stands, so the offset is put back for each case and no
    // case inherits the one before. For entry 19 centred, 608 + 16 - 50 = 574 is cut to 640 - 100
    // = 540.
    s.scroll_offset = c.from;
    ListScrollToItem(&s, c.entry, c.strategy);
    EXPECT_FLOAT_EQ(s.scroll_offset, c.want) << c.entry << " " << int(c.strategy);
  }
}

TEST(ListScroll, UsesRowHeightsWithHeadersAndClampsShortContent) {
  ListState s;
  const int counts[] = {3, 3};
  ListSetSections(&s, counts, 2, true, false);
  // The heights go in as item, header, footer. The content comes to 2 x 10 + 6 x 20 = 140, so with
  // a viewport of 40 the furthest offset is 100 and the 80 expected below is not clamped.
  ListPrepareRowHeights(&s, 20, 10, 0);  // rows: h 10, 20 x3, h 10, 20 x3
  s.viewport_height = 40;
  ListScrollToItem(&s, 3, ScrollStart);  // row 5: 10 + 60 + 10 above it
  EXPECT_FLOAT_EQ(s.scroll_offset, 80);
  s.viewport_height = 500;  // longer than the content: always 0
  ListScrollToItem(&s, 5, ScrollStart);
  EXPECT_FLOAT_EQ(s.scroll_offset, 0);
  s.viewport_height = 0;  // no viewport yet: nothing moves
  // An arbitrary mark: a clamp or a reset to 0 would show, even though the viewport has no height.
  s.scroll_offset = 7;
  ListScrollToItem(&s, 5, ScrollStart);
  EXPECT_FLOAT_EQ(s.scroll_offset, 7);
}

TEST(ListScroll, RowHeightsAreCachedUntilARowCountOrHeightChanges) {
  ListState s;
  const int counts[] = {2, 1};
  ListSetSections(&s, counts, 2, true, true);
  EXPECT_EQ(ListRowHeights(&s), nullptr);
  ListPrepareRowHeights(&s, 24, 12, 8);
  const base::Vec<float>* h = ListRowHeights(&s);
  ASSERT_NE(h, nullptr);
  std::vector<float> got(h->begin(), h->end());
  EXPECT_EQ(got, (std::vector<float>{12, 24, 24, 8, 12, 24, 8}));
  // There is one sum more than there are rows: sum i is the top of row i and the last is the whole
  // content height, here 112.
  std::vector<double> sums(s.row_sums.begin(), s.row_sums.end());
  EXPECT_EQ(sums, (std::vector<double>{0, 12, 36, 60, 68, 80, 104, 112})) << "the rows above each, and all";
  float* buffer = s.row_heights.els;
  ListPrepareRowHeights(&s, 24, 12, 8);  // same values: the same vector, untouched
  EXPECT_EQ(s.row_heights.els, buffer);
  // The same buffer address does not prove the contents were left alone, because a rebuild could
  // write into the same memory. The mark would be lost in that case.
  s.row_heights[1] = 99;  // a mark the cache must keep
  ListPrepareRowHeights(&s, 24, 12, 8);
  EXPECT_EQ(s.row_heights[1], 99);
  ListPrepareRowHeights(&s, 24, 12, 6);  // only the footer changed: rebuilt
  EXPECT_EQ(s.row_heights[1], 24);
  EXPECT_EQ(s.row_heights[3], 6);
  ASSERT_EQ(s.row_sums.Size(), 8);
  // The top of row 4, the second section's header: 12 + 24 + 24 + 6 = 66, where the old footer
  // height of 8 gave 68.
  EXPECT_EQ(s.row_sums[4], 12 + 24 + 24 + 6);
  EXPECT_EQ(s.row_sums[7], 2 * (12 + 6) + 3 * 24);
  const int more[] = {2, 3};
  ListSetSections(&s, more, 2, true, true);  // a new row total: the totals follow
  ListPrepareRowHeights(&s, 24, 12, 6);
  ASSERT_EQ(s.row_sums.Size(), 10);
  // Two sections of 2 and 3 items with headers and footers make 9 rows, so sum 9 is the total: 36
  // + 120 = 156.
  EXPECT_EQ(s.row_sums[9], 2 * (12 + 6) + 5 * 24);
  ListPrepareRowHeights(nullptr, 1, 1, 1);
  EXPECT_EQ(ListRowHeights(nullptr), nullptr);
}

// Sections that move their rows about while the row total and the heights stay: the table and
// its totals are those a list made with the new sections alone would have, and scrolling to an
// item goes by them.
TEST(ListScroll, RowHeightsFollowSectionsThatChangeAtOneRowTotal) {
  struct Case {
    const char* what;
    std::vector<int> before;
    bool headersBefore, footersBefore;
    std::vector<int> after;
    bool headers, footers;
  } cases[] = {
      {"one and two items, then two and one", {1, 2}, true, false, {2, 1}, true, false},
      {"headers, then footers", {2}, true, false, {2}, false, true},
      {"footers moved with their sections", {3, 1}, false, true, {1, 3}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListState s;
    s.viewport_height = 30;
    ListSetSections(&s, c.before.data(), int(c.before.size()), c.headersBefore, c.footersBefore);
    ListPrepareRowHeights(&s, 24, 12, 8);
    // In the first case the heights go from 12, 24, 12, 24, 24 to 12, 24, 24, 12, 24. Both are
    // five rows adding up to 96, so a cache that compared just the row total and the three heights
    // would keep the second header in the wrong place.
    ListSetSections(&s, c.after.data(), int(c.after.size()), c.headers, c.footers);
    ListPrepareRowHeights(&s, 24, 12, 8);
    // The yardstick: this list has not held the earlier sections, so its table can owe nothing to
    // them.
    ListState fresh;
    fresh.viewport_height = 30;
    ListSetSections(&fresh, c.after.data(), int(c.after.size()), c.headers, c.footers);
    ListPrepareRowHeights(&fresh, 24, 12, 8);
    ASSERT_EQ(ListRowCount(&s), ListRowCount(&fresh));
    EXPECT_EQ(std::vector<float>(s.row_heights.begin(), s.row_heights.end()),
              std::vector<float>(fresh.row_heights.begin(), fresh.row_heights.end()));
    EXPECT_EQ(std::vector<double>(s.row_sums.begin(), s.row_sums.end()),
              std::vector<double>(fresh.row_sums.begin(), fresh.row_sums.end()));
    int last = s.item_count - 1;
    ListScrollToItem(&s, last, ScrollStart);
    ListScrollToItem(&fresh, last, ScrollStart);
    EXPECT_FLOAT_EQ(s.scroll_offset, fresh.scroll_offset);
  }
}

// Items alone keep no table of row heights however many there are; scrolling to an item goes by
// the row total of the moment, before and after it changes, and by the table once sections bring
// rows of other heights (and again without it when they go).
TEST(ListScroll, ItemsAloneScrollByTheirTotalWithoutATableOfHeights) {
  ListState s;
  s.viewport_height = 600;
  struct Case {
    int total;
    int entry;
    ScrollStrategy strategy;
    float want;
  } cases[] = {
      {1000000, 999999, ScrollNearest, 24000000 - 600},  // the last row's bottom at the bottom
      {1000000, 500000, ScrollStart, 12000000},
      {2000000, 1999999, ScrollStart, 48000000 - 600},  // clamped to the longer content
      {2000000, 1500000, ScrollCenter, 36000000 + 12 - 300},
      {30, 29, ScrollNearest, 720 - 600},  // a shorter total clamps to its own end
  };
  for (const Case& c : cases) {
    // The same list is reused for all cases on purpose, so a total remembered from the case before
    // would give a wrong offset or a wrong clamp.
    ListSetCount(&s, c.total);
    ListPrepareRowHeights(&s, 24, 0, 0);
    EXPECT_EQ(ListRowHeights(&s), nullptr) << c.total;
    EXPECT_EQ(s.row_sums.Size(), 0) << c.total;
    s.scroll_offset = 0;
    ListScrollToItem(&s, c.entry, c.strategy);
    // Near 24 million a float moves in steps of 2 and near 48 million in steps of 4.
    // EXPECT_FLOAT_EQ allows four such steps, which still tells rows of 24 apart.
    EXPECT_FLOAT_EQ(s.scroll_offset, c.want) << c.total << " " << c.entry;
  }
  const int counts[] = {3, 3};
  ListSetSections(&s, counts, 2, true, false);
  ListPrepareRowHeights(&s, 24, 10, 0);  // rows: h 10, 24 x3, h 10, 24 x3
  ASSERT_NE(ListRowHeights(&s), nullptr);
  EXPECT_EQ(ListRowHeights(&s)->Size(), 8);
  s.viewport_height = 30;
  ListScrollToItem(&s, 4, ScrollStart);  // row 6: 10 + 3 x 24 + 10 + 24 above it
  // Entry 4 is the second item of the second section. The content is 2 x 10 + 6 x 24 = 164, so the
  // limit is 134 and 116 stands unclamped.
  EXPECT_FLOAT_EQ(s.scroll_offset, 116);
  ListSetCount(&s, 8);
  // The header height of 10 is still passed, but ListSetCount left no sections to have headers, so
  // no table may be kept.
  ListPrepareRowHeights(&s, 24, 10, 0);
  EXPECT_EQ(ListRowHeights(&s), nullptr);
  ListScrollToItem(&s, 4, ScrollStart);  // row 4: 4 x 24 above it
  EXPECT_FLOAT_EQ(s.scroll_offset, 96);
}

TEST(ListScroll, TheScrollListenerStoresTheOffset) {
  Fixture f(50);
  ScrollEvent e{1, 123, 0};
  ListState::OnScroll(f.s, &f.ctx, &e);
  EXPECT_FLOAT_EQ(f.s->scroll_offset, 123);
  EXPECT_GE(f.r->notifications, 1);
}

// --- Search ---

TEST(ListSearch, TheQueryFieldSearchesTrimmedAndSkipsUnchangedQueries) {
  Fixture f(10);
  InputState field;
  f.s->query_input = &field;
  // Starts scrolled down, to show that a search brings the list back to its top.
  f.s->scroll_offset = 200;
  f.r->itemsAfterSearch = 3;
  // A value-initialised event counts as a change; the submit event further down has to set its
  // kind.
  InputEvent change{};
  InputSetValue(&field, base::Str("  ab\t"));
  ListState::OnQueryInput(f.s, &f.ctx, &change);
  ASSERT_EQ(f.r->searches.size(), 1u);
  EXPECT_EQ(f.r->searches[0], "ab");
  // Selected after the listener has cut the list to three items. With zero items left, the same
  // step gives -1 at the end of this test.
  EXPECT_EQ(f.s->selected, 0);  // the first of the filtered items
  EXPECT_FLOAT_EQ(f.s->scroll_offset, 0);
  ASSERT_NE(f.s->last_query, nullptr);
  EXPECT_EQ(std::string(f.s->last_query), "ab");
  InputSetValue(&field, base::Str("ab "));  // a trailing space: the same query
  ListState::OnQueryInput(f.s, &f.ctx, &change);
  EXPECT_EQ(f.r->searches.size(), 1u);
  InputEvent submit{};
  submit.kind = InputEventSubmit;
  InputSetValue(&field, base::Str("abc"));
  ListState::OnQueryInput(f.s, &f.ctx, &submit);  // only changes search
  EXPECT_EQ(f.r->searches.size(), 1u);
  f.r->itemsAfterSearch = 0;
  // The field still holds "abc" from the submit. That this searches shows the ignored submit did
  // not record it as the last query.
  ListState::OnQueryInput(f.s, &f.ctx, &change);
  ASSERT_EQ(f.r->searches.size(), 2u);
  EXPECT_EQ(f.s->selected, -1);  // nothing left to select
}

TEST(ListSearch, SetQuerySearchesEvenWhenUnchangedAndFillsTheField) {
  Fixture f(10);
  InputState field;
  f.s->query_input = &field;
  ListSetQuery(f.s, &f.ctx, base::Str("doc"));
  // The same text again must search a second time, unlike typing in the field, where an unchanged
  // query is skipped.
  ListSetQuery(f.s, &f.ctx, base::Str("doc"));
  EXPECT_EQ(f.r->searches.size(), 2u);
  EXPECT_EQ(std::string(InputValue(&field).s, size_t(InputValue(&field).len)), "doc");
  EXPECT_EQ(f.s->selected, 0);
  // The first item was selected by ListSetQuery; this route clears the selection and leaves it
  // cleared.
  ListSearchFromInput(f.s, &f.ctx, base::Str("docs"));  // does not select the first item
  EXPECT_EQ(f.s->selected, -1);
  ListSetQuery(f.s, &f.ctx, base::Str(" "));  // empty after trimming: no query kept
  EXPECT_EQ(f.r->searches.back(), "");
  EXPECT_EQ(f.s->last_query, nullptr);
  ListCancelSearch(f.s, &f.ctx);
  EXPECT_EQ(f.r->searchCancels, 1);
}

// --- Paging ---

TEST(ListLoadMore, WantsMoreNearTheEndOnlyWhileNotLoading) {
  Fixture f(100);
  f.s->has_more = true;
  // With 100 items the last twenty ask for more: from index 80 on, but not at 79.
  EXPECT_TRUE(ListShouldLoadMore(f.s, 80));
  EXPECT_FALSE(ListShouldLoadMore(f.s, 79));
  f.s->loading = true;
  EXPECT_FALSE(ListShouldLoadMore(f.s, 99));
  f.s->loading = false;
  f.s->has_more = false;
  EXPECT_FALSE(ListShouldLoadMore(f.s, 99));
  EXPECT_FALSE(ListShouldLoadMore(nullptr, 99));
  // has_more is false here and the listener is still called: the conditions sit in
  // ListShouldLoadMore, and the request itself does not repeat them.
  ListRequestLoadMore(f.s, &f.ctx);
  EXPECT_EQ(f.r->loadMores, 1);
  EXPECT_FALSE(f.s->loading);  // the owner's to set
}

// --- Settings and the active row ---

TEST(ListActive, TheFilledLookUsesTheFirstBackgroundOnlyWhenBothAgree) {
  App* app = TestAppNew();
  ListSettings* settings = ListSettingsNow(app);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->active_filled);
  Background first = BackgroundSolidOf(RgbaHex(0x112233));
  Background second = BackgroundSolidOf(RgbaHex(0x445566));
  Rgba border = RgbaHex(0x778899);
  // The last argument and the active_filled setting must both be true to get the first background.
  // If either is false the second is used, as the next check and the one after the settings change
  // show.
  EXPECT_EQ(ListActiveStyleOf(settings, first, border, second, true).background.color.Word(), first.color.Word());
  EXPECT_EQ(ListActiveStyleOf(settings, first, border, second, false).background.color.Word(), second.color.Word());
  ListSettingsSet(app, ListSettings{false});
  EXPECT_FALSE(ListSettingsNow(app)->active_filled);
  // This goes through the pointer fetched before ListSettingsSet, so setting has to update the
  // app's settings in place; a replaced object would leave this pointer behind.
  ListActiveStyle st = ListActiveStyleOf(settings, first, border, second, true);
  EXPECT_EQ(st.background.color.Word(), second.color.Word());
  EXPECT_EQ(st.border_color.Word(), border.Word());
  EXPECT_EQ(st.border_width, 0);
  EXPECT_FALSE(st.overlay);
  // Built with a null first argument and no frame behind it, so the test frees the element itself.
  El* overlay = ListActiveOverlay(nullptr, border, 6);
  ASSERT_NE(overlay, nullptr);
  // Absolute positioning takes the overlay out of the row's flow, so its border does not shift the
  // content.
  EXPECT_TRUE(overlay->style.flags & StyleAbsolute);
  EXPECT_FLOAT_EQ(overlay->style.border, 1);
  ElFree(overlay);
  TestAppFree(app);
}

}  // namespace list_state_test
}  // namespace vorn
