// The select: its state (items replaced with the selection kept by id, selection by value, the
// trigger's title, the chevron's size) and the select on a headless window driven by clicks and
// keys: what a pick reports and when the popup closes, the search field emptied by every pick,
// focus moving into the search field, presses outside, a disabled select, the popup's first width
// and height cap, the trigger deaf while its popup shows, and the mirrored trigger.

#include "vorn/component/select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/select_state.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {
namespace {

// Leaves title and section at their defaults. A test that needs either one sets it on its own
// array afterwards, as with items[2].section = 1.
SearchableListItem SelItem(const char* label, const char* id) {
  SearchableListItem it;
  it.label = S(label);
  it.id = S(id);
  return it;
}

// Hears a select state's events in order: "select <id>", "clear" or "dismiss".
struct SelHeard {
  // Kept in arrival order and never emptied by the handlers, so a test that checks several phases
  // clears it between them.
  std::vector<std::string> events;
  // A deselection is recorded as a bare "clear" without an id, whatever value the event carries.
  static void OnSelect(SelHeard* h, Ctx*, const SelectEvent* e) {
    h->events.push_back(e->selected ? "select " + Std(e->value) : "clear");
  }
  static void OnDismiss(SelHeard* h, Ctx*, const DismissEvent*) { h->events.push_back("dismiss"); }
};

// Subscribes a fresh listener entity to one state, by that state's id. A state created later is
// not heard until SelListen is called for it too.
Entity<SelHeard> SelListen(App* app, Entity<SelectState> state) {
  Entity<SelHeard> heard = EntityNewState<SelHeard>(app);
  EntitySubscribeRaw(app, state.id, AppGlobalKey<SelectEvent>(), Listen(heard, &SelHeard::OnSelect));
  EntitySubscribeRaw(app, state.id, AppGlobalKey<DismissEvent>(), Listen(heard, &SelHeard::OnDismiss));
  return heard;
}

// --- State ---

class SelectStateTest : public ComponentAppTest {
 protected:
  // The base SetUp runs first because it provides app. The context carries no window, so these
  // tests cover calls that must work on a state alone.
  void SetUp() override {
    ComponentAppTest::SetUp();
    e = SelectState::New(app);
    s = EntityGet(app, e);
    heard = EntityGet(app, SelListen(app, e));
    ctx = Ctx{app, nullptr, nullptr, e.id, 0};
  }
  // Copies the flat item indexes in selection order, so comparisons check the order as well as the
  // contents.
  std::vector<int> Selected() const { return std::vector<int>(s->selected.begin(), s->selected.end()); }

  Entity<SelectState> e{kNoEntity};
  SelectState* s = nullptr;
  SelHeard* heard = nullptr;
  Ctx ctx;
};

TEST_F(SelectStateTest, NewItemsKeepTheSelectionAndHighlightById) {
  const SearchableListItem before[] = {SelItem("Red", "r"), SelItem("Green", "g"), SelItem("Blue", "b")};
  s->SetItems(before, 3);
  EXPECT_TRUE(s->selected.IsEmpty());
  // Multiple selection is switched on first because two items are about to be selected together.
  SearchableListSetMultiple(s, true);
  // Appending straight to the list skips the pick path. The order is Blue (2), then Red (0).
  s->selected.Append(2);
  s->selected.Append(0);
  SearchableListHighlight(s, 1);  // Green
  const SearchableListItem after[] = {SelItem("Blue", "b"), SelItem("Cyan", "c"), SelItem("Green", "g")};
  s->SetItems(after, 3);
  EXPECT_EQ(Selected(), std::vector<int>{0}) << "Blue moved to 0; Red is gone";
  EXPECT_EQ(s->list.selected, 2) << "the highlight follows Green";
  // A search field with text: every new item shows until the next build applies it again.
  InputSetValue(s->query, S("zzz"));
  // Neither label contains "zzz", so a matched size of 2 shows that SetItems lists every item
  // instead of filtering at once. Blue moves from 0 to 1 and stays selected.
  const SearchableListItem third[] = {SelItem("Magenta", "m"), SelItem("Blue", "b")};
  s->SetItems(third, 2);
  EXPECT_EQ(s->matched.Size(), 2);
  EXPECT_EQ(Selected(), std::vector<int>{1});
  EXPECT_EQ(s->list.selected, -1) << "Green is gone";
}

TEST_F(SelectStateTest, SelectionByIndexPathAndValue) {
  SearchableListItem items[] = {SelItem("One", "1"), SelItem("Two", "2"), SelItem("Three", "3")};
  // Gives the flat list two sections: One and Two are rows 0 and 1 of section 0, and Three is row
  // 0 of section 1.
  items[2].section = 1;
  s->SetItems(items, 3);
  struct Case {
    const char* value;
    std::vector<int> selected;
    const char* reported;
  } cases[] = {{"2", {1}, "2"}, {"3", {2}, "3"}, {"9", {}, ""}, {"", {}, ""}};
  // The cases share one state, so each starts from the previous selection: the unknown "9" has to
  // remove Three, not merely fail to select something. The search text is typed anew each time to
  // show that every call empties it.
  for (const Case& c : cases) {
    InputSetValue(s->query, S("Tw"));
    s->SetSelectedValue(S(c.value), &ctx);
    EXPECT_EQ(Selected(), c.selected) << c.value;
    EXPECT_EQ(Text(s->SelectedValue()), c.reported) << c.value;
    EXPECT_EQ(InputValue(s->query).len, 0) << "the search field is emptied";
    IndexPath at;
    // The return value tells whether anything is selected; the path is read further down only
    // after a true result.
    EXPECT_EQ(s->SelectedIndex(&at), !c.selected.empty()) << c.value;
  }
  EXPECT_TRUE(heard->events.empty()) << "setting a value reports nothing";
  // Section 1, row 0 comes after the two items of section 0, which makes it flat index 2.
  IndexPath three{1, 0, 0};
  s->SetSelectedIndex(&three, &ctx);
  EXPECT_EQ(Selected(), std::vector<int>{2});
  IndexPath at;
  ASSERT_TRUE(s->SelectedIndex(&at));
  EXPECT_EQ(at.section, 1);
  EXPECT_EQ(at.row, 0);
  // Section 0 has only two rows, so row 5 matches nothing. An unmatched path clears the selection
  // rather than keeping the old one.
  IndexPath none{0, 5, 0};
  s->SetSelectedIndex(&none, &ctx);
  EXPECT_TRUE(s->selected.IsEmpty());
  // The overload taking a flat index treats one past the end (7 of 3 items) the same way.
  s->SetSelectedIndex(7, &ctx);
  EXPECT_TRUE(s->selected.IsEmpty());
  // Selects an item so that Clean has something to remove. The single "clear" at the end shows
  // that Clean reports its change while the setters before it stayed silent.
  s->SetSelectedIndex(0, &ctx);
  s->Clean(&ctx);
  EXPECT_TRUE(s->selected.IsEmpty());
  EXPECT_EQ(heard->events, std::vector<std::string>{"clear"});
}

TEST_F(SelectStateTest, TriggerTitleShowsPlaceholderTitleOrCount) {
  SearchableListItem items[] = {SelItem("Documents", "d"), SelItem("Downloads", "w"), SelItem("Music", "m")};
  // An item's title takes precedence over its label on the trigger: Downloads is shown as "DL".
  items[1].title = S("DL");
  s->SetItems(items, 3);
  // The prefix is put only before the title of a single selected item; a placeholder or a count
  // stands without it. Index 9 lies outside the three items, and such a selection reads as if
  // nothing were selected.
  struct Case {
    std::vector<int> selected;
    const char* placeholder;  // null: none
    const char* prefix;       // null: none
    const char* title;
  } cases[] = {
      {{}, nullptr, nullptr, "Please select"},  {{}, "Pick a folder", "In: ", "Pick a folder"},
      {{0}, nullptr, nullptr, "Documents"},     {{1}, nullptr, nullptr, "DL"},
      {{1}, nullptr, "Folder: ", "Folder: DL"}, {{0, 1, 2}, nullptr, "Folder: ", "3 selected"},
      {{2, 0}, nullptr, nullptr, "2 selected"}, {{9}, nullptr, nullptr, "Please select"},
  };
  // Holds the titles built in the loop, so it is deleted only after the last comparison.
  base::Arena* arena = base::ArenaNew();
  for (const Case& c : cases) {
    s->selected.Clear();
    for (int at : c.selected) s->selected.Append(at);
    base::Str placeholder = c.placeholder ? S(c.placeholder) : base::Str{};
    base::Str prefix = c.prefix ? S(c.prefix) : base::Str{};
    EXPECT_EQ(Std(SelectTriggerTitle(s, placeholder, prefix, arena)), c.title);
  }
  // A null state is accepted and gives the default text.
  EXPECT_EQ(Std(SelectTriggerTitle(nullptr, base::Str{}, base::Str{}, arena)), "Please select");
  base::ArenaDelete(arena);
}

TEST_F(SelectStateTest, CaretFollowsTheWindowsRemSize) {
  Entity<SelHeard> host = EntityNewState<SelHeard>(app);
  Window* w = TestWindowOpen(app, host.id, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  // Any value other than 16 would do; at 16 both columns of the table would be equal. Small is 14
  // at a rem of 16, so here it is 14 / 16 * 20 = 17.5.
  w->remSize = 20;
  Ctx windowed{app, w, nullptr, host.id, 0};
  struct Case {
    UiSize size;
    float at20, bare;
  } cases[] = {
      {UiSize::Small(), 17.5f, 14}, {UiSize::XSmall(), 15, 12}, {UiSize::Medium(), 20, 16}, {UiSize::Large(), 20, 16}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Caret::New(c.size).IconSize(&windowed), c.at20) << int(c.size.kind);
    // Without a context there is no window to ask, and the size falls back to a rem of 16.
    EXPECT_FLOAT_EQ(Caret::New(c.size).IconSize(nullptr), c.bare) << int(c.size.kind);
  }
  // The colour is optional: has_color records that one was given, so an unset colour can be told
  // from a chosen one.
  Caret red = Caret::New(UiSize::Small()).TextColor(Rgba{255, 0, 0, 255});
  EXPECT_TRUE(red.has_color);
  EXPECT_FALSE(Caret::New(UiSize::Small()).has_color);
}

// --- On a window ---

constexpr float kSelX = 40, kSelY = 60, kSelW = 220;

// The window's root view. Tests change its plain fields and draw a frame; Render then copies them
// into a newly built Select, so a change has no effect on the tree before that.
struct SelView {
  Entity<SelectState> state{kNoEntity};
  const SearchableListItem* items = nullptr;
  int count = 0;
  bool searchable = false, disabled = false, cleanable = false;
  int clears = 0;
  int outerCancels = 0;  // Cancel heard by the dialog-like element around the select
  // The popup test also passes -2, which gives the popup its default width instead of a fixed one.
  float width = kSelW;
  // Zero leaves the select's own height cap in force.
  float menuMaxH = 0;
  FocusHandle other = 0;
  Bounds otherBounds;
  // Replaced by every Render. Elements looked up before a frame belong to the earlier tree and
  // must be looked up again.
  El* root = nullptr;

  static void OnClear(SelView* v, Ctx*, const ClickEvent*) { v->clears++; }
  static void OnOuterCancel(SelView* v, Ctx*, const ActionEvent*) { v->outerCancels++; }
  static El* Render(SelView* v, Ctx* ctx) {
    El* page = Div(ctx->arena)->SizeFull();
    // Made once and kept, so that the handle a test focuses is the one the element still tracks
    // after later renders.
    if (v->other == 0) v->other = FocusHandleNew(ctx);
    // Starts at x = 300, clear of the select, which spans 40 to 260, so focusing it really leaves
    // the select.
    page->Child(Div(ctx->arena)
                    ->Absolute()
                    ->Left(300)
                    ->Top(10)
                    ->W(60)
                    ->H(24)
                    ->TrackFocus(v->other)
                    ->BoundsOut(&v->otherBounds));
    Select* s = Select::New(ctx, base::Str("sel"), v->state);
    s->header.items = v->items;
    s->header.item_count = v->count;
    s->width = v->width;
    s->disabled = v->disabled;
    s->cleanable = v->cleanable;
    s->on_clear = Listen(Entity<SelView>{ctx->self}, &SelView::OnClear);
    s->menu_max_h = v->menuMaxH;
    // Render only ever turns searching on; setting the field back to false does not undo it on the
    // state.
    if (v->searchable) EntityGet(ctx->app, v->state)->Searchable(true);
    v->root = s->IntoEl();
    // Around the select, an element answering Cancel the way a dialog does.
    El* around = Div(ctx->arena)->Absolute()->Left(kSelX)->Top(kSelY)->W(kSelW)->Child(v->root);
    // The key context is what lets a test bind Escape to Cancel for this element alone.
    around->KeyContext(S("Dialog"))->OnAction(action::Cancel(), Listen(Entity<SelView>{ctx->self}, &OnOuterCancel));
    page->Child(around);
    return page;
  }
};

const SearchableListItem kSelFruit[] = {SelItem("Apple", "apple"), SelItem("Banana", "banana"),
                                        SelItem("Cherry", "cherry"), SelItem("Damson", "damson")};

// Runs the select inside a real headless window, so clicks, keys and focus take the normal input
// path. Expectations read the state, the recorded events and the element tree.
class SelectWindowTest : public ComponentBuildTest {
 protected:
  // The view gets its state and items before the window opens, because drawing builds a Select
  // from them. The listener hears this first state only.
  void SetUp() override {
    ComponentBuildTest::SetUp();
    Entity<SelView> e = EntityNew<SelView>(app);
    view = EntityGet(app, e);
    view->state = SelectState::New(app);
    view->items = kSelFruit;
    view->count = 4;
    heard = EntityGet(app, SelListen(app, view->state));
    w = TestWindowOpen(app, e.id, 480, 360, 1);
    ASSERT_NE(w, nullptr);
    ComponentUseWindow(w);
    Frame();
  }
  // Resetting here rather than in the test body also covers a test that stops early at a failed
  // ASSERT.
  void TearDown() override {
    LayoutDirectionSetGlobal(app, LayoutLtr);
    ComponentBuildTest::TearDown();
  }
  // The redraw is requested explicitly because tests write plain fields, which announce no change.
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  // Looked up on each call, so it follows view->state when a test swaps in another state.
  SelectState* State() { return EntityGet(app, view->state); }
  // The point (100, 76) lies inside the trigger, well away from its right end, where the chevron
  // or the clear button sits.
  base::PointF Trigger() const { return base::PointF{kSelX + 60, kSelY + 16}; }
  // Opens with a click on the trigger and lets the popup appear and settle.
  void Open() {
    // The click only sets the state to open. The frames on both sides of the clock step build the
    // popup and let it settle, so that rows have usable bounds. A failed ASSERT here leaves this
    // helper, not the calling test.
    TestSimulateClick(w, Trigger(), Modifiers{});
    ASSERT_TRUE(State()->open);
    Frame();
    TestAdvanceClock(app, 200);
    Frame();
  }
  El* Find(const char* id) { return ComponentFindId(view->root, id); }
  // The centre of a row's laid-out box.
  base::PointF Row(int flat) {
    // The id carries the index in the full item list, not the place among the matches: with the
    // filter "n", Damson is the second row shown but still "row-3".
    std::string id = "row-" + std::to_string(flat);
    El* row = Find(id.c_str());
    EXPECT_NE(row, nullptr) << id;
    // A missing row has already failed the test above; the fallback point only avoids reading a
    // null element.
    return row ? base::PointF{row->bounds.x + row->bounds.w / 2, row->bounds.y + row->bounds.h / 2}
               : base::PointF{0, 0};
  }

  Window* w = nullptr;
  SelView* view = nullptr;
  SelHeard* heard = nullptr;
};

TEST_F(SelectWindowTest, ASinglePickReportsSelectThenDismissAndClosesWithFocusOnTheTrigger) {
  Open();
  EXPECT_EQ(WindowFocusedId(w), State()->list_focus) << "opening moves focus into the list";
  TestSimulateClick(w, Row(2), Modifiers{});
  EXPECT_FALSE(State()->open);
  // The pick must be reported before the dismissal, so a listener knows the new value by the time
  // it hears of the closing.
  EXPECT_EQ(heard->events, (std::vector<std::string>{"select cherry", "dismiss"}));
  EXPECT_EQ(Std(State()->SelectedValue()), "cherry");
  EXPECT_EQ(WindowFocusedId(w), State()->trigger_focus);
  Frame();
  El* trigger = Find("sel");
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(ComponentFirstChildText(trigger->firstChild), "Cherry");
}

TEST_F(SelectWindowTest, AMultiplePickKeepsThePopupAndEmptiesTheSearchField) {
  view->searchable = true;
  Frame();
  // Set on the state directly, since Render does not configure multiple selection.
  SearchableListSetMultiple(State(), true);
  Open();
  // Typed text goes to the focused element, and opening put the focus elsewhere, so it is moved
  // into the search field first.
  TestFocus(w, State()->query->focusId);
  TestSimulateInput(w, S("n"));
  Frame();
  EXPECT_TRUE(State()->open) << "focus in the search field keeps the popup";
  EXPECT_EQ(State()->matched.Size(), 2) << "Banana, Damson";
  TestSimulateClick(w, Row(3), Modifiers{});
  EXPECT_TRUE(State()->open);
  EXPECT_EQ(InputValue(State()->query).len, 0) << "a pick empties the search field";
  // Emptying the field brings all four rows back and moves Banana from first to second place, so
  // the tree is laid out again before its row is located.
  Frame();
  TestSimulateClick(w, Row(1), Modifiers{});
  // No "dismiss" appears between or after the picks, since the popup stays open.
  EXPECT_EQ(heard->events, (std::vector<std::string>{"select damson", "select banana"}));
  EXPECT_EQ(State()->selected.Size(), 2);
  Frame();
  El* trigger = Find("sel");
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(ComponentFirstChildText(trigger->firstChild), "2 selected");
}

TEST_F(SelectWindowTest, EscapeOnlyDismissesAndAPressElsewhereCloses) {
  Open();
  // Down moves only the highlight. Escape then leaves without turning that highlight into a
  // selection.
  TestSimulateKeystrokes(w, "down escape");
  EXPECT_FALSE(State()->open);
  EXPECT_EQ(heard->events, std::vector<std::string>{"dismiss"});
  EXPECT_TRUE(State()->selected.IsEmpty());
  heard->events.clear();
  Open();
  // This point touches neither the select, its popup nor the other focusable element, so only the
  // press outside can close the popup.
  TestSimulateClick(w, base::PointF{400, 300}, Modifiers{});
  EXPECT_FALSE(State()->open);
  EXPECT_EQ(heard->events, std::vector<std::string>{"dismiss"});
  EXPECT_EQ(WindowFocusedId(w), State()->trigger_focus);
  // Focus moving to another element closes it too.
  heard->events.clear();
  Open();
  // No press is involved here: losing the focus is enough to close the popup, with the same single
  // event.
  TestFocus(w, view->other);
  EXPECT_FALSE(State()->open);
  EXPECT_EQ(heard->events, std::vector<std::string>{"dismiss"});
}

TEST_F(SelectWindowTest, EscapeOnAClosedSelectReachesTheDialogAroundIt) {
  // Binds Escape within the "Dialog" context of the surrounding element, which counts each Cancel
  // it hears.
  const KeyBinding dialogKeys[] = {{"escape", action::Cancel(), "Dialog", 0}};
  KeymapBind(dialogKeys, 1);
  TestFocus(w, State()->trigger_focus);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(view->outerCancels, 1);
  Open();
  TestSimulateKeystrokes(w, "escape");
  EXPECT_FALSE(State()->open);
  // The count stays at 1 from the closed case; 2 would mean one Escape closed both the popup and
  // the dialog around it.
  EXPECT_EQ(view->outerCancels, 1) << "an open select takes the Escape itself";
}

TEST_F(SelectWindowTest, KeysOpenMoveAndPickWithoutTheEnterReachingTheTrigger) {
  // Passing no context is allowed, and the call reports nothing: the events checked at the end
  // start with the pick.
  State()->SetSelectedValue(S("banana"), nullptr);
  TestFocus(w, State()->trigger_focus);
  TestSimulateKeystrokes(w, "down");
  EXPECT_TRUE(State()->open);
  // The opening Down places the highlight on the selected Banana and does not also step past it.
  EXPECT_EQ(State()->list.selected, 1);
  Frame();
  // Down goes from Banana (1) to Cherry (2), and Enter picks it. If the same Enter also reached
  // the trigger, which then has the focus again, the select would be open at the end.
  TestSimulateKeystrokes(w, "down enter");
  EXPECT_FALSE(State()->open) << "the Enter that picked did not reopen it through the trigger";
  EXPECT_EQ(heard->events, (std::vector<std::string>{"select cherry", "dismiss"}));
}

TEST_F(SelectWindowTest, ADisabledSelectNeverOpensTakesNoFocusAndBindsNoKeys) {
  view->disabled = true;
  // Forces the open flag and draws twice, because a popup shows only from its second build. After
  // a single frame, a missing list would prove nothing about being disabled.
  State()->open = true;
  Frame();
  Frame();
  ASSERT_NE(Find("sel"), nullptr);
  El* trigger = Find("sel")->firstChild;
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(ComponentFindId(view->root, "list"), nullptr) << "no popup list";
  EXPECT_EQ(view->root->Events().keyListeners, nullptr) << "no keys bound";
  EXPECT_EQ(trigger->style.focusId, 0);
  // Zero stands for no handler, so the trigger cannot be clicked at all, rather than ignoring
  // clicks inside a handler.
  EXPECT_EQ(trigger->Events().onClick.fn, 0u);
  EXPECT_FLOAT_EQ(trigger->style.opacity, 0.5f);
  EXPECT_EQ(trigger->style.bg.color, t->muted_background);
  // Taken back so that the click below starts from a closed select and would be seen if it opened
  // one.
  State()->open = false;
  TestSimulateClick(w, Trigger(), Modifiers{});
  EXPECT_FALSE(State()->open);
}

// Builds the select directly, outside the view's Render, and checks the requested style sizes
// rather than laid-out bounds. The expected numbers use a rem of 16: 15 rem is 240 and 20 rem is
// 320.
TEST_F(SelectWindowTest, ThePopupIsFifteenRemWideBeforeTheTriggerIsLaidOutAndCappedAtTwentyRem) {
  struct Case {
    float width, maxH;
    float listW, listMaxH;
  } cases[] = {{-2, 0, 15 * 16, 20 * 16}, {180, 0, 180, 20 * 16}, {-2, 90, 15 * 16, 90}};
  for (const Case& c : cases) {
    // A fresh state: no trigger bounds laid out yet.
    view->state = SelectState::New(app);
    view->width = c.width;
    view->menuMaxH = c.maxH;
    // This Select gets no items through its header, so they are put on the state itself.
    State()->SetItems(kSelFruit, 4);
    State()->open = true;
    El* root = nullptr;
    for (int build = 0; build < 2; build++) {  // a popup shows from the second build of its id
      Select* s = Select::New(&ctx, base::Str("probe"), view->state);
      s->width = c.width;
      s->menu_max_h = c.maxH;
      root = s->IntoEl();
    }
    El* list = ComponentFindId(root, "list");
    ASSERT_NE(list, nullptr) << c.width;
    EXPECT_FLOAT_EQ(list->style.w, c.listW) << c.width;
    El* rows = ComponentFindId(list, "rows");
    ASSERT_NE(rows, nullptr);
    // Four rows fit: the cap shows only when it is below them.
    float fourRows = 4 * SearchableListRowHeight(&ctx, UiSize{}) + 3 * 2;
    // The list is as tall as its content until the cap is smaller: four rows plus three gaps of 2,
    // or the cap, whichever is less.
    EXPECT_FLOAT_EQ(rows->style.h, c.listMaxH < fourRows ? c.listMaxH : fourRows) << c.width;
  }
}

TEST_F(SelectWindowTest, WhileShownTheTriggerTakesNoClicksAndAPressOnItCloses) {
  Open();
  El* trigger = Find("sel");
  ASSERT_NE(trigger, nullptr);
  ASSERT_NE(trigger->firstChild, nullptr);
  El* own = trigger->firstChild;  // the select root's trigger row
  // With a handler still attached, the click would toggle the select open again right after the
  // press had closed it.
  EXPECT_EQ(own->Events().onClick.fn, 0u);
  TestSimulateClick(w, Trigger(), Modifiers{});
  EXPECT_FALSE(State()->open) << "the press reached the outside handler and did not reopen";
}

TEST_F(SelectWindowTest, ACleanableSelectionShowsTheClearButtonWhichDoesNotToggle) {
  view->cleanable = true;
  Frame();
  El* trigger = Find("sel")->firstChild;
  EXPECT_EQ(ComponentFindId(trigger, "clean"), nullptr) << "nothing selected: the chevron";
  State()->SetSelectedValue(S("apple"), nullptr);
  Frame();
  // The frame rebuilt the tree, so the trigger is fetched again; the clear button takes the
  // chevron's place only once something is selected.
  trigger = Find("sel")->firstChild;
  El* clear = ComponentFindId(trigger, "clean");
  ASSERT_NE(clear, nullptr);
  TestSimulateClick(w, base::PointF{clear->bounds.x + clear->bounds.w / 2, clear->bounds.y + clear->bounds.h / 2},
                    Modifiers{});
  EXPECT_EQ(view->clears, 1);
  // The button lies inside the trigger, so a click that also reached the trigger would have opened
  // the popup.
  EXPECT_FALSE(State()->open);
}

TEST_F(SelectWindowTest, RightToLeftPutsTheChevronOnTheLeft) {
  // Both directions run in one test because the children keep their order, text first and chevron
  // second; only their bounds may swap.
  for (LayoutDirection dir : {LayoutLtr, LayoutRtl}) {
    LayoutDirectionSetGlobal(app, dir);
    Frame();
    El* trigger = Find("sel")->firstChild;
    ASSERT_NE(trigger, nullptr);
    El* text = trigger->firstChild;
    El* chevron = text ? text->next : nullptr;
    ASSERT_NE(chevron, nullptr);
    bool chevronLeft = chevron->bounds.x < text->bounds.x;
    EXPECT_EQ(chevronLeft, dir == LayoutRtl);
  }
}

}  // namespace
}  // namespace vorn::component
