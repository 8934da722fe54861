// The combobox: its state's commits (values, paths, clearing) and events, and the combobox on a
// headless window: single and multiple confirms, presses on the trigger and outside, the cancel
// key, focus on closing, the search field's default texts, a trigger renderer and a combobox over
// a plain list state that its trigger cannot open.

#include "vorn/component/combobox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {
namespace {

// Checks the combobox at three levels: setters and handlers called directly on its state, the
// whole widget clicked and typed at on a headless window, and the field defaults of a new builder.
// A press, key or setter changes ComboboxState, which holds the current selection and a snapshot
// of the last committed one; differences between the two come out as events, which a subscribed
// CbHeard turns into lines of text the tests compare in order. Selections are positions in the
// item table, while events carry item ids. On the window a frame has to run after a change before
// elements are looked up again.
SearchableListItem CbItem(const char* label, const char* id) {
  SearchableListItem it;
  it.label = S(label);
  it.id = S(id);
  return it;
}

// Each event as "change a,b" or "confirm a".
struct CbHeard {
  std::vector<std::string> events;
  static void On(CbHeard* h, Ctx*, const ComboboxEvent* e) {
    // Any kind other than a change is written as a confirm.
    std::string line = e->kind == ComboboxEventChange ? "change" : "confirm";
    // A space goes before the first value and commas before the rest, so an event without values
    // is the bare word.
    for (int i = 0; i < e->count; i++) line += (i ? "," : " ") + Std(e->values[i]);
    h->events.push_back(line);
  }
};

// The positions 0 to 3 in this table are the numbers expected in selected and snapshot; the short
// ids are what the events are expected to carry.
const SearchableListItem kCbCities[] = {CbItem("Berlin", "ber"), CbItem("Lisbon", "lis"), CbItem("Oslo", "osl"),
                                        CbItem("Vienna", "vie")};

// Holds a bare state with the four cities and a listener on its events. No window is opened, so
// the tests call the setters and static handlers themselves.
class ComboboxStateTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    e = ComboboxState::New(app);
    s = EntityGet(app, e);
    Entity<CbHeard> h = EntityNewState<CbHeard>(app);
    heard = EntityGet(app, h);
    // Subscribed before SetItems, so an event sent while the items are installed would be recorded
    // too and break the tests that expect none.
    EntitySubscribeRaw(app, e.id, AppGlobalKey<ComboboxEvent>(), Listen(h, &CbHeard::On));
    ctx = Ctx{app, nullptr, nullptr, e.id, 0};
    s->SetItems(kCbCities, 4);
  }
  // Copies the positions in the order they were selected, which the tests compare as well.
  std::vector<int> Selected() const { return std::vector<int>(s->selected.begin(), s->selected.end()); }

  Entity<ComboboxState> e{kNoEntity};
  ComboboxState* s = nullptr;
  CbHeard* heard = nullptr;
  Ctx ctx;
};

TEST_F(ComboboxStateTest, SetSelectedValuesSelectsEveryNamedItemOnce) {
  // Positions come out in the order of the values, not of the table: osl, ber gives 2, 0. An
  // unknown id is skipped, a repeated one counts once and an empty list clears the selection.
  struct Case {
    std::vector<const char*> values;
    std::vector<int> selected;
  } cases[] = {{{"osl", "ber"}, {2, 0}}, {{"xxx", "lis"}, {1}}, {{"vie", "vie"}, {3}}, {{}, {}}};
  for (const Case& c : cases) {
    std::vector<base::Str> values;
    for (const char* v : c.values) values.push_back(S(v));
    // A query is set before each call so that the checks below can see it cleared; Os would match
    // Oslo alone, while all four items must show afterwards.
    InputSetValue(&s->query, S("Os"));
    s->SetSelectedValues(values.data(), int(values.size()), &ctx);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(s->snapshot.Size(), int(c.selected.size())) << "the snapshot follows";
    EXPECT_EQ(InputValue(&s->query).len, 0);
    EXPECT_EQ(s->matched.Size(), 4) << "every item shows";
  }
  EXPECT_TRUE(heard->events.empty()) << "no event";
  // A position callback that answers false: the values are still compared.
  s->SetDelegate(SearchableListDelegate{});
  // With the callback declining, lis is looked up by its id and found at position 1.
  s->delegate.position = [](void*, base::Str, IndexPath*) { return false; };
  const base::Str one[] = {S("lis")};
  s->SetSelectedValues(one, 1, &ctx);
  EXPECT_EQ(Selected(), std::vector<int>{1});
  // One that answers with a path: the path decides, not the value.
  s->delegate.position = [](void*, base::Str, IndexPath* out) {
    *out = IndexPath{0, 3, 0};
    return true;
  };
  // The value is still lis, at position 1, but the callback's path names row 3, and that is what
  // gets selected.
  s->SetSelectedValues(one, 1, &ctx);
  EXPECT_EQ(Selected(), std::vector<int>{3});
}

TEST_F(ComboboxStateTest, PathSettersCommitWithoutEventsAndClearingAlwaysReports) {
  // Row 9 is past the four items, the second row 2 is a duplicate and section -1 does not exist,
  // so what remains is 2, then 0.
  const IndexPath paths[] = {{0, 2, 0}, {0, 9, 0}, {0, 2, 0}, {-1, 0, 0}, {0, 0, 0}};
  s->SetSelectedIndices(paths, 5, &ctx);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 0}));
  EXPECT_FALSE(s->AddSelectedIndex(IndexPath{0, 2, 0}, &ctx)) << "already selected";
  EXPECT_TRUE(s->AddSelectedIndex(IndexPath{0, 3, 0}, &ctx));
  EXPECT_TRUE(s->RemoveSelectedIndex(IndexPath{0, 2, 0}, &ctx));
  EXPECT_FALSE(s->RemoveSelectedIndex(IndexPath{0, 1, 0}, &ctx));
  // From 2, 0 the added 3 goes to the end, then 2 is taken out, leaving 0, 3. The refused calls
  // changed nothing.
  EXPECT_EQ(Selected(), (std::vector<int>{0, 3}));
  // Each path setter also brings the snapshot up to date, so a later confirm does not report these
  // items as a change.
  EXPECT_EQ(std::vector<int>(s->snapshot.begin(), s->snapshot.end()), (std::vector<int>{0, 3}));
  EXPECT_TRUE(heard->events.empty());
  s->ClearSelection(&ctx);
  s->ClearSelection(&ctx);
  EXPECT_EQ(heard->events, (std::vector<std::string>{"change", "change"})) << "also with nothing selected";
}

TEST_F(ComboboxStateTest, ConfirmsReportChangesAgainstTheSnapshotAndCloseOnlyASinglePick) {
  // One pick as the handler meets it: before goes into the snapshot and after into selected,
  // because the list has already altered the selection by the time its event arrives.
  struct Step {
    bool multiple;
    std::vector<int> before;  // committed selection
    std::vector<int> after;   // what the pick left
    int confirmed;
    bool open;
    std::vector<std::string> events;
    bool openAfter;
  } steps[] = {
      // Single: the selected item again: no change, a confirm, closed.
      {false, {1}, {1}, 1, true, {"confirm lis"}, false},
      // Single: another item: change then confirm.
      {false, {1}, {2}, 2, true, {"change osl", "confirm osl"}, false},
      // Single, closed and nothing changed by an unselected confirm: it opens.
      {false, {}, {}, 3, false, {}, true},
      // Multiple: a change, never a confirm, stays open.
      {true, {0}, {0, 3}, 3, true, {"change ber,vie"}, true},
      {true, {0, 3}, {0, 3}, 0, true, {}, true},
      // The same items in another order count as a change.
      {true, {0, 3}, {3, 0}, 3, true, {"change vie,ber"}, true},
  };
  for (const Step& st : steps) {
    heard->events.clear();
    s->Multiple(st.multiple);
    s->open = st.open;
    s->snapshot.Clear();
    for (int at : st.before) s->snapshot.Append(at);
    s->selected.Clear();
    for (int at : st.after) s->selected.Append(at);
    ListEvent pick{ListEventConfirm, st.confirmed, false};
    // The handler compares selected with the snapshot to decide on a change event, then confirms
    // and closes if a single pick calls for it.
    ComboboxState::OnListChange(s, &ctx, &pick);
    EXPECT_EQ(heard->events, st.events) << st.confirmed;
    EXPECT_EQ(s->open, st.openAfter) << st.confirmed;
    // The snapshot ends equal to the selection in each step, including those that report no
    // change; otherwise the next pick would be compared with an old selection.
    EXPECT_EQ(std::vector<int>(s->snapshot.begin(), s->snapshot.end()), st.after);
  }
}

TEST_F(ComboboxStateTest, APressOutsideConfirmsAndClosesOneOnTheTriggerDoesNothing) {
  // These bounds cover x from 10 up to, but not including, 110, so the press at 50 is on the
  // trigger and the one at 110 is outside.
  s->trigger_bounds = Bounds{10, 10, 100, 30};
  s->open = true;
  MouseDownEvent onTrigger{};
  onTrigger.x = 50;
  onTrigger.y = 20;
  ComboboxState::OnMouseDownOut(s, &ctx, &onTrigger);
  EXPECT_TRUE(s->open);
  EXPECT_TRUE(heard->events.empty());
  MouseDownEvent elsewhere{};
  elsewhere.x = 110;  // just past the trigger's right edge
  elsewhere.y = 20;
  ComboboxState::OnMouseDownOut(s, &ctx, &elsewhere);
  EXPECT_FALSE(s->open);
  // Nothing is selected, so the confirm carries no values.
  EXPECT_EQ(heard->events, std::vector<std::string>{"confirm"});
  ComboboxState::OnMouseDownOut(s, &ctx, &elsewhere);  // closed: ignored
  EXPECT_EQ(heard->events.size(), 1u);
}

TEST_F(ComboboxStateTest, ReopeningHighlightsTheFirstSelectedItemWhereItIsShown) {
  const base::Str two[] = {S("osl"), S("ber")};
  s->SetSelectedValues(two, 2, &ctx);
  s->SetOpen(true, &ctx);
  // First means first selected, not first in the table: osl at position 2 wins over ber at 0.
  EXPECT_EQ(s->list.selected, 2);
  s->SetOpen(false, &ctx);
  s->SetQuery(S("o"), &ctx);  // Lisbon, Oslo
  s->SetOpen(true, &ctx);
  // The highlight counts the rows on show. With Berlin and Vienna filtered out, Oslo moves from
  // position 2 to row 1. It is worked out on opening, hence the close before each new query.
  EXPECT_EQ(s->list.selected, 1) << "Oslo's filtered row";
  s->SetOpen(false, &ctx);
  s->SetQuery(S("enn"), &ctx);  // Vienna only
  s->SetOpen(true, &ctx);
  // Neither selected item passes the query, so no row is highlighted, not even the one that is
  // showing.
  EXPECT_EQ(s->list.selected, -1);
}

// --- On a window ---

struct CbView {
  Entity<ComboboxState> combo{kNoEntity};
  Entity<SearchableListState> plain{kNoEntity};
  // The search text for the plain list state, passed to the builder by pointer. It is kept in the
  // view so that it outlives a single frame.
  InputState plainQuery;
  bool usePlain = false;
  bool searchable = true;
  bool multiple = false;
  bool renderTrigger = false;
  std::vector<std::string> triggerSaw;  // "open n" per call, n = items the renderer could read
  // Focus handle of a box apart from the combobox, for tests that need focus to be elsewhere.
  FocusHandle other = 0;
  // The combobox element of the latest render. Each render replaces it, so elements found through
  // it should not be kept across frames.
  El* root = nullptr;

  static El* Trigger(Ctx* ctx, void* user, const ComboboxTriggerContext* t) {
    auto* v = static_cast<CbView*>(user);
    int readable = 0;
    // Asks for six items, more than the four that exist, so that slots past the selection are
    // probed too. The number that could be read has to equal the reported count.
    for (int i = 0; i < 6; i++) readable += t->SelectionItem(i) != nullptr;
    EXPECT_EQ(readable, t->SelectionCount());
    EXPECT_EQ(t->SelectionItem(t->SelectionCount()), nullptr);
    EXPECT_EQ(t->SelectionIndex(-1), -1);
    v->triggerSaw.push_back(std::string(t->open ? "open " : "closed ") + std::to_string(readable));
    return TextEl(ctx->arena, S("custom"));
  }
  static El* Render(CbView* v, Ctx* ctx) {
    El* page = Div(ctx->arena)->SizeFull();
    // Made in the first render, where a Ctx is available, then reused so that the box keeps the
    // same handle.
    if (v->other == 0) v->other = FocusHandleNew(ctx);
    page->Child(Div(ctx->arena)->Absolute()->Left(400)->Top(10)->W(40)->H(20)->TrackFocus(v->other));
    Combobox* c = v->usePlain ? Combobox::New(ctx, S("combo"), v->plain, &v->plainQuery)
                              : Combobox::New(ctx, S("combo"), v->combo);
    if (!v->searchable) EntityGet(ctx->app, v->combo)->Searchable(false);
    // The items go in through the builder in each render; the window fixture does not call
    // SetItems on the state.
    c->select.header.items = kCbCities;
    c->select.header.item_count = 4;
    c->Multiple(v->multiple);
    if (v->renderTrigger) c->RenderTrigger(v, &Trigger);
    v->root = c->IntoEl();
    // The test's fixed click point for the trigger depends on this position and width.
    page->Child(Div(ctx->arena)->Absolute()->Left(40)->Top(40)->W(220)->Child(v->root));
    return page;
  }
};

class ComboboxWindowTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    Entity<CbView> e = EntityNew<CbView>(app);
    view = EntityGet(app, e);
    // Both states are set before the first render, because Render reads them.
    view->combo = ComboboxState::New(app);
    view->plain = EntityNewState<SearchableListState>(app);
    Entity<CbHeard> h = EntityNewState<CbHeard>(app);
    heard = EntityGet(app, h);
    EntitySubscribeRaw(app, view->combo.id, AppGlobalKey<ComboboxEvent>(), Listen(h, &CbHeard::On));
    w = TestWindowOpen(app, e.id, 480, 360, 1);
    ASSERT_NE(w, nullptr);
    ComponentUseWindow(w);
    Frame();
  }
  void Frame() {
    // Tests write to the view's fields directly, which does not ask for a redraw by itself, so one
    // is requested here before settling.
    w->redraw = true;
    TestSettle(w);
  }
  ComboboxState* State() { return EntityGet(app, view->combo); }
  // Inside the trigger: the combobox spans x 40 to 260 from y 40 down, so this is 60 in and 16
  // below its top.
  base::PointF Trigger() const { return base::PointF{100, 56}; }
  void Open() {
    TestSimulateClick(w, Trigger(), Modifiers{});
    Frame();
    // The clock moves on between two frames, so rows are measured in a frame drawn after that time
    // has passed.
    TestAdvanceClock(app, 200);
    Frame();
  }
  // Gives the centre of the row with this flat index, as laid out in the last frame. A missing row
  // is recorded as a failure and gives the point 0, 0.
  base::PointF Row(int flat) {
    std::string id = "row-" + std::to_string(flat);
    El* row = ComponentFindId(view->root, id.c_str());
    EXPECT_NE(row, nullptr) << id;
    return row ? base::PointF{row->bounds.x + row->bounds.w / 2, row->bounds.y + row->bounds.h / 2}
               : base::PointF{0, 0};
  }

  Window* w = nullptr;
  CbView* view = nullptr;
  CbHeard* heard = nullptr;
};

TEST_F(ComboboxWindowTest, TheSearchFieldSaysSearchAndAnUnmatchedQueryNoResults) {
  Open();
  ASSERT_TRUE(State()->open);
  EXPECT_EQ(Std(State()->query.placeholder), "Search...");
  EXPECT_NE(ComponentFindId(view->root, "query"), nullptr);
  State()->SetQuery(S("zzz"), nullptr);
  Frame();
  El* list = ComponentFindId(view->root, "list");
  ASSERT_NE(list, nullptr);
  bool found = false;
  for (El* box = list->firstChild; box; box = box->next) {
    // The message is looked for among the children of each box under the list, so its exact place
    // there does not matter.
    for (El* c = box->firstChild; c; c = c->next) found = found || ComponentFirstChildText(c) == "No results";
  }
  EXPECT_TRUE(found);
}

TEST_F(ComboboxWindowTest, WithoutSearchTheresNoQueryField) {
  view->searchable = false;
  Open();
  ASSERT_TRUE(State()->open);
  EXPECT_EQ(ComponentFindId(view->root, "query"), nullptr);
}

TEST_F(ComboboxWindowTest, SinglePickConfirmsAndReturnsFocusToTheTrigger) {
  Open();
  TestSimulateClick(w, Row(1), Modifiers{});
  // No frame runs between the click and the checks: the closing, the events and the focus move all
  // have to happen within the click.
  EXPECT_FALSE(State()->open);
  EXPECT_EQ(heard->events, (std::vector<std::string>{"change lis", "confirm lis"}));
  EXPECT_EQ(WindowFocusedId(w), State()->trigger_focus);
}

TEST_F(ComboboxWindowTest, MultiplePicksOnlyChangeAPressOutsideConfirmsAndCancelSaysNothing) {
  view->multiple = true;
  // Render hands the multiple flag to the builder, so it takes effect from this frame on and has
  // to be in place before the first click.
  Frame();
  Open();
  TestSimulateClick(w, Row(2), Modifiers{});
  Frame();
  TestSimulateClick(w, Row(0), Modifiers{});
  EXPECT_TRUE(State()->open);
  // Each change carries the whole selection in the order of the picks, not just the new item.
  EXPECT_EQ(heard->events, (std::vector<std::string>{"change osl", "change osl,ber"}));
  TestSimulateClick(w, Trigger(), Modifiers{});
  EXPECT_TRUE(State()->open) << "a press on the trigger while shown changes nothing";
  // A point away from the trigger, the popup and the other focusable box.
  TestSimulateClick(w, base::PointF{440, 330}, Modifiers{});
  EXPECT_FALSE(State()->open);
  EXPECT_EQ(heard->events.back(), "confirm osl,ber");
  // Cleared before reopening, so the final check also shows that opening emits nothing.
  heard->events.clear();
  Open();
  ASSERT_TRUE(State()->open);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_FALSE(State()->open);
  EXPECT_TRUE(heard->events.empty()) << "the cancel key emits nothing";
}

TEST_F(ComboboxWindowTest, ClosingLeavesFocusThatIsOutsideTheList) {
  Open();
  ASSERT_TRUE(State()->open);
  TestFocus(w, view->other);
  // Closing returns focus to the trigger when it was in the list, as after a single pick; here it
  // has already moved to the other box and must stay there.
  State()->SetOpen(false, nullptr);
  EXPECT_EQ(WindowFocusedId(w), view->other);
}

TEST_F(ComboboxWindowTest, ATriggerRendererSeesTheOpenFlagAndOnlyRealSelections) {
  view->renderTrigger = true;
  const base::Str two[] = {S("vie"), S("ber")};
  State()->SetSelectedValues(two, 2, nullptr);
  Frame();
  Open();
  ASSERT_FALSE(view->triggerSaw.empty());
  // The renderer was off during SetUp, so its first call comes from the frame after the two values
  // were set, with the popup still closed.
  EXPECT_EQ(view->triggerSaw.front(), "closed 2");
  EXPECT_EQ(view->triggerSaw.back(), "open 2");
  EXPECT_NE(ComponentFindId(view->root, "combo"), nullptr);
}

TEST_F(ComboboxWindowTest, OverAPlainListStateWithoutAToggleTheTriggerCannotOpenIt) {
  view->usePlain = true;
  // Puts the combobox over the plain state into the tree in place of the earlier one, so the click
  // lands on it.
  Frame();
  TestSimulateClick(w, Trigger(), Modifiers{});
  EXPECT_FALSE(EntityGet(app, view->plain)->open);
}

// The builder's defaults, field by field: the fields shared with the select builder hold what a
// fresh select holds (and what that is), the combobox's own are unset.
TEST(ComboboxBuilder, SharedFieldsTakeTheSelectDefaultsAndItsOwnAreUnset) {
  // Without a context there is no arena, so both builders are on the heap. They never reach
  // IntoEl, which would free them, and are released by hand at the end.
  Combobox* c = Combobox::New(nullptr, base::Str("c"), Entity<SearchableListState>{kNoEntity}, nullptr);
  Select* s = Select::New(nullptr, base::Str("s"), Entity<SearchableListState>{kNoEntity});
  ASSERT_NE(c, nullptr);
  ASSERT_NE(s, nullptr);
  const Select& b = c->select;
  // One default checked on both builders. Fields that the select builder does not have are entered
  // as true in its column.
  struct Row {
    const char* field;
    bool combobox, select;
  };
  const Row rows[] = {
      {"check icon", b.header.check_icon == IconCheck, s->header.check_icon == IconCheck},
      {"size medium", b.header.size.kind == 3, s->header.size.kind == 3},
      {"no items", !b.header.items && b.header.item_count == 0, !s->header.items && s->header.item_count == 0},
      {"no query", !b.header.query, !s->header.query},
      {"no delegate", !b.header.has_delegate, !s->header.has_delegate},
      {"no footer", !b.header.footer, !s->header.footer},
      {"no empty element", !b.empty_el, !s->empty_el},
      {"menu width 0", b.menu_width == 0, s->menu_width == 0},
      {"maximum height 0", b.menu_max_h == 0, s->menu_max_h == 0},
      {"invalid entities", !b.state.id.Valid() && !b.select_state.id.Valid() && !c->combo_state.id.Valid(),
       !s->state.id.Valid() && !s->select_state.id.Valid()},
      {"listeners unset",
       b.header.on_query_focus.Empty() && b.on_toggle.Empty() && b.on_clear.Empty() && b.on_mouse_down_out.Empty(),
       s->header.on_query_focus.Empty() && s->on_toggle.Empty() && s->on_clear.Empty() && s->on_mouse_down_out.Empty()},
      {"trigger full width", b.width == -2, s->width == -2},
      {"trigger icon none", b.trigger_icon == IconNone, s->trigger_icon == IconNone},
      {"not disabled", !b.disabled, !s->disabled},
      {"not cleanable", !b.cleanable, !s->cleanable},
      {"appearance", b.appearance, s->appearance},
      {"focus ring", b.focus_ring, s->focus_ring},
      {"no search placeholder", c->search_placeholder.len == 0, true},
      {"no trigger renderer", !c->render_trigger && !c->render_trigger_user, true},
      {"no footer renderer", !c->render_footer && !c->render_footer_user, true},
      {"no empty renderer", !c->render_empty && !c->render_empty_user, true},
      {"empty refinement", c->refine.mask == 0, true},
      {"no refiner", !c->refiner.fn && !c->refiner.user, true},
  };
  for (const Row& r : rows) {
    EXPECT_TRUE(r.combobox) << r.field;
    EXPECT_TRUE(r.select) << r.field;
  }
  // The destructor has to run before the memory is given back, and BuilderFree comes second for
  // that reason.
  c->~Combobox();  // no arena: on the heap
  BuilderFree(nullptr, c);
  BuilderDone(s);
}

// Dropping a combobox state that holds a query, a selection, a snapshot and matches frees them
// all (the leak checker sees any that is not) and leaves no record behind.
TEST_F(ComboboxStateTest, DroppingAFilledStateFreesEverything) {
  // A state of its own, hiding the fixture's e and s, so that dropping it leaves the fixture's
  // state alone.
  Entity<ComboboxState> e = ComboboxState::New(app);
  ComboboxState* s = EntityGet(app, e);
  ASSERT_NE(s, nullptr);
  s->Multiple(true)->Searchable(true);
  s->SetItems(kCbCities, 4);
  const base::Str picks[] = {base::Str("osl"), base::Str("vie")};
  s->SetSelectedValues(picks, 2, nullptr);
  // The query has to come after the values, because SetSelectedValues clears it.
  s->SetQuery(base::Str("o"), nullptr);
  // Makes sure there is something to free; with empty records the drop would prove nothing.
  ASSERT_GT(s->snapshot.len, 0);
  ASSERT_GT(InputValue(&s->query).len, 0);
  EntityDrop(app, e.id);
  EXPECT_EQ(EntityGet(app, e), nullptr);
}

}  // namespace
}  // namespace vorn::component
