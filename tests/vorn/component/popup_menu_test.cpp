// The themed popup menu on a headless window: the builder (separators dropped, last-item setters,
// submenu parent links), the row table it hands the state, the width rules (leading column,
// check side, shortcuts, MinW and MaxW), row heights by size, scrolling with its cap and the
// reveal of the checked row, right-to-left rows and submenu sides, the listeners rows get, link
// clicks and the appear motion.

#include "vorn/component/popup_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/component/icon.h"
#include "vorn/component/keystroke.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Most tests build a menu straight from the fixture's context and inspect the element tree and the
// state that IntoEl leaves behind, with no layout. Tests that need bounds, scrolling or keyboard
// focus instead set the view's build function, which the window's root calls on a frame to make
// the menu afresh. Both ways share two state entities, so values set on a state before a build
// shape that build, and the next build overwrites the row table. Menus are therefore opened, or
// their highlight set, before the build or frame that is meant to show it.
constexpr float kPmWinW = 800, kPmWinH = 600;

// Copies by length, so the view need not end in a terminator, and turns a null pointer into an
// empty string so unset labels and ids compare equal to "".
std::string PmText(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

// A window whose root draws whatever the test's build function gives, at (x, y).
struct PmMenuView {
  // Stays null in tests that build by hand. The window then draws an empty root, which also keeps
  // a draw during SetUp away from states that do not exist yet.
  El* (*build)(PmMenuView* self, Ctx* ctx) = nullptr;
  Entity<PopupMenuState> state{kNoEntity};
  // Usually the submenu's state, but some tests link it above the main state and use it as the
  // parent menu.
  Entity<PopupMenuState> childState{kNoEntity};
  float x = 20, y = 20;
  int count = 40;    // rows of the scrolling menu
  int checked = -1;  // its checked row
  // At 0 the builder's MaxH is not called and the menu keeps its own cap.
  float maxH = 0;
  // The menu element from the latest build, kept so a test can look at styles after a frame. It
  // becomes null when the build function draws nothing.
  El* built = nullptr;

  static El* Render(PmMenuView* self, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    if (!self->build) return root;
    self->built = self->build(self, ctx);
    // A build function may return null, as the keyboard test's does once its menu is closed.
    // Absolute placement makes x and y the menu's own corner, which the submenu side tests rely on
    // to control the room on each side.
    if (self->built) root->Child(self->built->Absolute()->Left(self->x)->Top(self->y));
    return root;
  }
};

class PopupMenuTest : public ComponentBuildTest {
 protected:
  // The window is opened before the two states are created, which works because the view has no
  // build function yet. The context is pointed at the window before either state or any menu is
  // made from it.
  void SetUp() override {
    ComponentBuildTest::SetUp();
    Entity<PmMenuView> v = EntityNew<PmMenuView>(app);
    view = EntityGet(app, v);
    w = TestWindowOpen(app, v.id, kPmWinW, kPmWinH, 1);
    ASSERT_NE(w, nullptr);
    ComponentUseWindow(w);
    view->state = EntityNewState<PopupMenuState>(app);
    view->childState = EntityNewState<PopupMenuState>(app);
  }
  void TearDown() override {
    // The direction is set on the whole app, and tests that switch to right to left do not switch
    // back. It is restored here while the app is still in place, before the base class tears down.
    LayoutDirectionSetGlobal(app, LayoutLtr);
    ComponentBuildTest::TearDown();
  }
  PopupMenuState* State() { return EntityGet(app, view->state); }
  PopupMenuState* Child() { return EntityGet(app, view->childState); }
  // Every menu made here has the id "menu" and the same state, so building a second one in a test
  // replaces the rows the first one recorded.
  PopupMenu* New() { return PopupMenu::New(&ctx, base::Str("menu"), view->state); }
  // Marks the window for redraw first, so the frame is drawn even though no input asked for it. It
  // uses the full window size; a test that needs a narrower window draws its frames itself.
  void Frame() {
    w->redraw = true;
    WindowDrawFrameHeadless(w, kPmWinW, kPmWinH);
  }

  Window* w = nullptr;
  PmMenuView* view = nullptr;
};

// Counts from 0. A null parent or an index past the end gives null, so calls can be nested down
// the tree without a check at each level.
const El* PmChildAt(const El* el, int i) {
  const El* c = el ? el->firstChild : nullptr;
  while (c && i-- > 0) c = c->next;
  return c;
}

// The selected state given to accessibility: 3 selected, 2 not selected, 0 not given.
int PmSelected(const El* el) { return (el->ariaBits >> 11) & 3; }
// Reads bit 0 of the accessibility flags, the disabled mark, so it tests what is reported for the
// row and not how the row is coloured.
bool PmDisabledRow(const El* el) { return (el->ariaFlags & 1) != 0; }

// The list holding the rows is taken to be the root's last child. If the menu root gained a child
// after the list, every test that looks at rows through this would read the wrong element.
const El* PmItemsOf(const El* root) { return root ? root->lastChild : nullptr; }

// The drawn icon paths of an element's subtree, in tree order.
void PmIconPaths(const El* el, std::string* out) {
  // Starts at the children, so an icon path on the element itself is not reported. Each path is
  // added before those below it and ends in a semicolon, which lets a test compare the whole list
  // as one string.
  for (const El* c = el ? el->firstChild : nullptr; c; c = c->next) {
    if (ElIconPath(c).len > 0) *out += PmText(ElIconPath(c)) + ";";
    PmIconPaths(c, out);
  }
}

// --- Builder ---

TEST_F(PopupMenuTest, SeparatorsAtTheStartOrDoubledAreDroppedATrailingOneStaysUndrawn) {
  // In "assa" the first separator follows an action and is kept, the second follows a separator
  // and is dropped, leaving "asa" with three drawn rows. In "as" the separator is kept as an item
  // because another row might still follow, but only one row is drawn.
  struct Case {
    const char* script;  // s separator, a action
    const char* kinds;   // the kinds kept, in order
    int drawn;           // rows drawn
  } cases[] = {
      {"sa", "a", 1}, {"ssa", "a", 1}, {"assa", "asa", 3}, {"as", "as", 1}, {"asas", "asas", 3}, {"", "", 0},
  };
  for (const Case& c : cases) {
    PopupMenu* m = New();
    for (const char* p = c.script; *p; p++) {
      if (*p == 's') m->Separator();
      else m->Menu(base::Str("Row"));
    }
    std::string kinds;
    for (const MenuItem& it : m->items) kinds += it.kind == PopupMenuItem::Separator ? 's' : 'a';
    EXPECT_EQ(kinds, c.kinds) << c.script;
    El* root = m->IntoEl();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ComponentChildCount(PmItemsOf(root)), c.drawn) << c.script;
    // The row table has an entry for each kept item, including an undrawn trailing separator:
    // "asas" draws three rows but records four. Row indices therefore equal item indices.
    EXPECT_EQ(State()->rows.len, int(kinds.size())) << c.script;
  }
}

TEST_F(PopupMenuTest, LastItemSettersActOnTheLastItemAndNothingOnAnEmptyMenu) {
  // With no last item each setter must leave the list alone and still return the menu, otherwise
  // the chain would break halfway.
  PopupMenu* empty = New()->Disabled(true)->Checked(true)->Kbd(base::Str("X"))->Action(7, 1)->Icon(IconSearch);
  EXPECT_EQ(empty->items.Size(), 0);

  Icon* fromPath = Icon::New(&ctx, IconNamed{base::Str("icons/folder.svg")})->Size(20);
  PopupMenu* m =
      New()->Menu(base::Str("Open"), fromPath)->Menu(base::Str("Copy"))->Disabled(true)->Kbd(base::Str("Ctrl+C"));
  m->Action(42, -3)->Checked(true);
  MenuItem& open = m->items[0];
  MenuItem& copy = m->items[1];
  EXPECT_EQ(PmText(open.iconPath), "icons/folder.svg");
  EXPECT_EQ(open.iconSize, 20);
  EXPECT_TRUE(open.iconSizeSet);
  // The setters that follow "Copy" must not reach back to the item before it.
  EXPECT_FALSE(open.disabled);
  EXPECT_TRUE(copy.disabled);
  EXPECT_EQ(PmText(copy.shortcut), "Ctrl+C");
  EXPECT_EQ(copy.action, 42u);
  EXPECT_EQ(copy.actionArg, -3);
  EXPECT_TRUE(copy.checked);
  // Checked and checkable are separate flags: ticking a plain item does not turn it into a
  // checkable one.
  EXPECT_FALSE(copy.checkable);
  // An index of -1 means no listener. Giving an item an action does not install one.
  EXPECT_EQ(copy.onClick.target.index, -1);
  // Icon by name clears what an icon builder gave.
  m->Menu(base::Str("Find"), fromPath)->Icon(IconSearch);
  MenuItem& find = m->items[2];
  EXPECT_EQ(find.icon, IconSearch);
  EXPECT_EQ(find.iconPath.len, 0);
  EXPECT_FALSE(find.iconSizeSet);
}

TEST_F(PopupMenuTest, TheWindowKeyedStateIsSharedByNewAndStateFor) {
  Entity<PopupMenuState> a = PopupMenuStateFor(&ctx, base::Str("file-menu"));
  ASSERT_NE(EntityGet(app, a), nullptr);
  // Asking again with the same id in the same window finds the existing entity, so the menu stays
  // open and highlighted across builds.
  EXPECT_EQ(PopupMenu::New(&ctx, base::Str("file-menu"))->state.id, a.id);
  EXPECT_NE(PopupMenuStateFor(&ctx, base::Str("other")).id, a.id);
  Ctx scoped = ctx;
  // The scope is part of the key, so two components can use the same id without sharing a menu.
  scoped.scope = 77;
  EXPECT_NE(PopupMenuStateFor(&scoped, base::Str("file-menu")).id, a.id);
  // The state is keyed by window, so without one the result is an entity that resolves to nothing,
  // and callers must expect null.
  Ctx noWindow{app, nullptr, arena, kNoEntity, 0};
  EXPECT_EQ(EntityGet(app, PopupMenuStateFor(&noWindow, base::Str("file-menu"))), nullptr);
}

TEST_F(PopupMenuTest, TheRowTableKeepsActionsOnlyWhereNothingElseRuns) {
  PopupMenu* child = PopupMenu::New(&ctx, base::Str("child"), view->childState);
  // The label and the disabled row cannot be selected, so the first row to highlight on entering
  // this submenu is index 2, the value expected below for the "More" row.
  child->Label(base::Str("Group"))->Menu(base::Str("Off"))->Disabled(true)->Menu(base::Str("On"));
  Listener listener = ListenerOf(view->state.id, [](void*, Ctx*, const void*) {});
  PopupMenu* m = New()->ActionContext("Editor");
  m->MenuWithAction(base::Str("Plain"), 11, 5);
  m->MenuWithAction(base::Str("Listened"), 12, 6)->OnClick(listener);
  m->Submenu(base::Str("More"), child)->Action(13, 7);
  m->Link(base::Str("Site"), base::Str("https://example.test"))->Action(14, 8);
  m->Link(base::Str("No url"), base::Str{})->Action(15, 9);
  m->Label(base::Str("Heading"));
  m->MenuWithAction(base::Str("Off"), 16, 0)->Disabled(true);
  // The link to the parent is made while the menu is being described, before IntoEl runs.
  EXPECT_EQ(Child()->parent, view->state.id);
  // Must be set before IntoEl, which copies it into the rows that dispatch an action.
  State()->restoreFocus = 321;
  m->IntoEl();
  // A listener, a submenu or a url takes the place of the action, so rows 1, 2 and 3 record
  // action, argument and focus as 0. Row 4 is still a link, but with no url to open it keeps
  // action 15. Row 6 keeps action 16 although it is disabled; the enabled flag is what marks it as
  // unusable.
  struct Want {
    bool enabled, submenu, link;
    u32 action;
    u64 arg;
    int focus, first;
  } want[] = {
      {true, false, false, 11, 5, 321, -1},  {true, false, false, 0, 0, 0, -1},   {true, true, false, 0, 0, 0, 2},
      {true, false, true, 0, 0, 0, -1},      {true, false, true, 15, 9, 321, -1}, {false, false, false, 0, 0, 0, -1},
      {false, false, false, 16, 0, 321, -1},
  };
  ASSERT_EQ(State()->rows.len, 7);
  for (int i = 0; i < 7; i++) {
    const PopupMenuRow& r = State()->rows[i];
    EXPECT_EQ(r.enabled, want[i].enabled) << i;
    EXPECT_EQ(r.hasSubmenu, want[i].submenu) << i;
    EXPECT_EQ(r.isLink, want[i].link) << i;
    EXPECT_EQ(r.action, want[i].action) << i;
    EXPECT_EQ(r.actionArg, want[i].arg) << i;
    EXPECT_EQ(r.dispatchFocus, want[i].focus) << i;
    EXPECT_EQ(r.submenuHighlight, want[i].first) << i;
  }
  EXPECT_EQ(State()->rows[2].submenu, view->childState.id);
  EXPECT_FALSE(State()->rows[1].onClick.Empty());
  EXPECT_EQ(PmText(State()->rows[3].url), "https://example.test");
  // Without an action context no focus is recorded.
  New()->MenuWithAction(base::Str("Plain"), 11, 5)->IntoEl();
  EXPECT_EQ(State()->rows[0].dispatchFocus, 0);
}

TEST_F(PopupMenuTest, TheActionFocusIsTheOutermostMenusSavedFocus) {
  PopupMenuState* s = State();
  PopupMenuState* parent = Child();  // used here as the parent
  // The inner menu saved focus 5 and its parent saved 9. The action should go to what had focus
  // before the whole chain opened, so the parent's 9 is used.
  s->restoreFocus = 5;
  s->parent = view->childState.id;
  parent->restoreFocus = 9;
  PopupMenu* m = New()->ActionContext("Editor")->MenuWithAction(base::Str("Go"), 3, 0);
  m->IntoEl();
  EXPECT_EQ(s->rows[0].dispatchFocus, 9);
  // Zero stands for no saved focus, so the search falls back to the inner menu's 5.
  parent->restoreFocus = 0;
  New()->ActionContext("Editor")->MenuWithAction(base::Str("Go"), 3, 0)->IntoEl();
  EXPECT_EQ(s->rows[0].dispatchFocus, 5);
  // A cycle in the parent links ends the walk.
  parent->parent = view->state.id;
  New()->ActionContext("Editor")->MenuWithAction(base::Str("Go"), 3, 0)->IntoEl();
  EXPECT_EQ(s->rows[0].dispatchFocus, 5);
}

// --- Width and sizes ---

TEST_F(PopupMenuTest, WidthRulesTable) {
  const float rem = 16;
  base::Str label("An entry that is long enough to set the width");
  PopupMenu* plain = New()->Menu(label);
  // The reference width the cases add to. It has to exceed the 8 rem minimum, 128 points here, or
  // the clamp would hide the small additions being measured.
  float base = PopupMenuWidth(&ctx, plain);
  ASSERT_GT(base, 8 * rem);
  // A check, an icon, a submenu arrow and a link icon each cost 0.25 + 0.75 rem or a plain 1 rem,
  // which is 16 points. The maximum is applied last, so a MaxW of 200 beats a MinW of 300. A
  // custom element's own width of 900 is not measured, leaving the 128-point minimum.
  struct Case {
    const char* name;
    PopupMenu* menu;
    float want;
  } cases[] = {
      {"unchecked checkable", New()->MenuWithCheck(label, false), base},
      {"checked, left", New()->MenuWithCheck(label, true), base + 0.25f * rem + 0.75f * rem},
      {"checked, right", New()->CheckSide(Side::Right)->MenuWithCheck(label, true), base + 0.75f * rem + 0.25f * rem},
      {"icon", New()->Menu(label, IconSearch), base + 0.25f * rem + 0.75f * rem},
      {"submenu", New()->Submenu(label, PopupMenu::New(&ctx, base::Str("c"), view->childState)), base + rem},
      {"submenu row without a child", New()->Submenu(label, nullptr), base},
      {"link", New()->Link(label, base::Str("https://example.test")), base + rem},
      {"link without its icon", New()->ExternalLinkIcon(false)->Link(label, base::Str("x")), base},
      {"the 500-point cap", New()->MinW(900)->Menu(label), 500},
      {"MaxW below MinW", New()->MinW(300)->MaxW(200)->Menu(base::Str("x")), 200},
      {"empty", New(), 8 * rem},
      {"element only", New()->Element(Div(arena)->W(900)), 8 * rem},
      {"separator only", New()->Menu(base::Str{})->Separator(), 8 * rem},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PopupMenuWidth(&ctx, c.menu), c.want) << c.name;
  EXPECT_EQ(PopupMenuWidth(&ctx, nullptr), 0);
  // A shortcut adds the gap and at least a 1.25 rem box.
  float withKbd = PopupMenuWidth(&ctx, New()->MenuWithKbd(label, base::Str("K")));
  // With a 16-point rem this is a 4-point gap and a 20-point box, so even a one-letter shortcut
  // widens the menu by at least 24 points.
  EXPECT_GE(withKbd, base + 0.25f * rem + 1.25f * rem);
  float longKbd = PopupMenuWidth(&ctx, New()->MenuWithKbd(label, base::Str("Ctrl+Shift+Alt+K")));
  EXPECT_GT(longKbd, withKbd);
}

TEST_F(PopupMenuTest, CheckingTheOnlyCheckableItemAddsTheLeadingColumnToEveryRow) {
  // Being checkable is not enough to reserve the column; one checked row is. The first pass
  // expects bare text in both rows and the second expects a slot before the text in both.
  for (bool checked : {false, true}) {
    PopupMenu* m = New()->Menu(base::Str("Plain"))->MenuWithCheck(base::Str("Toggle"), checked);
    El* root = m->IntoEl();
    const El* items = PmItemsOf(root);
    for (int i = 0; i < 2; i++) {
      const El* content = PmChildAt(PmChildAt(items, i), 0);
      // With the column: the slot and the text; without: the text alone.
      EXPECT_EQ(ComponentChildCount(content), checked ? 2 : 1) << checked << i;
    }
    if (checked) {
      std::string icons;
      PmIconPaths(PmChildAt(items, 1), &icons);
      EXPECT_EQ(icons, "icons/check.svg;");
      // The path is list, row, content, slot. The unticked row gets an empty slot 12 points wide
      // that may not shrink, so its label lines up with the ticked row's.
      const El* empty = PmChildAt(PmChildAt(PmChildAt(items, 0), 0), 0);
      EXPECT_EQ(empty->style.w, 12);
      EXPECT_EQ(empty->style.shrink, 0);
    }
  }
}

TEST_F(PopupMenuTest, RowHeightsAndRadiusBySize) {
  const Theme& t = *ThemeNow(app);
  // Only the small size differs, with rows 20 high and half the corner radius. Extra small and an
  // explicit 40 points both fall back to the medium values.
  struct Case {
    UiSize size;
    float height, radius;
  } cases[] = {
      {UiSize::Small(), 20, t.radius / 2}, {UiSize::Medium(), 26, t.radius},   {UiSize::XSmall(), 26, t.radius},
      {UiSize::Large(), 26, t.radius},     {UiSize::Points(40), 26, t.radius},
  };
  for (const Case& c : cases) {
    El* root = New()->WithSize(c.size)->Menu(base::Str("Row"))->IntoEl();
    const El* row = PmChildAt(PmItemsOf(root), 0);
    EXPECT_EQ(row->style.minH, c.height) << int(c.size.kind);
    EXPECT_EQ(row->style.radius, c.radius) << int(c.size.kind);
  }
}

// --- Scrolling ---

El* PmScrollingMenu(PmMenuView* v, Ctx* ctx) {
  PopupMenu* m = PopupMenu::New(ctx, base::Str("long"), v->state)->Scrollable(true);
  if (v->maxH > 0) m->MaxH(v->maxH);
  // Every row is checkable and at most one is checked; a checked index of -1 matches none.
  for (int i = 0; i < v->count; i++) m->MenuWithCheck(base::Str("Entry"), i == v->checked);
  return m->IntoEl();
}

TEST_F(PopupMenuTest, AScrollableMenuIsCappedAtHalfTheWindowAndRevealsItsCheckedRow) {
  view->checked = 2;
  view->build = &PmScrollingMenu;
  // Opening arms the reveal with a count of 4, and builds use it up. The view's fields are set
  // first so that the first frame already has the checked row.
  PopupMenuOpen(State(), &ctx);
  EXPECT_EQ(State()->revealFrames, 4);
  int frames = 0;
  while (State()->revealFrames > 0 && frames < 4) {
    Frame();
    frames++;
  }
  EXPECT_EQ(State()->revealFrames, 0);
  EXPECT_LE(frames, 4);
  // Half of the 600-point window, below the 450-point default.
  EXPECT_EQ(PmItemsOf(view->built)->style.maxH, 300);
  EXPECT_FLOAT_EQ(State()->viewport.h, 300);
  // Scrolling to the checked row needs a rectangle for each row. The content is 40 x 26 + 39 x 2 +
  // 8 = 1126 points, so up to 826 can be scrolled and the offset checked below is not limited by
  // the end.
  ASSERT_EQ(State()->rowRects.len, 40);
  // Rows of 26 with a 2-point gap: the third row's top is 56 below the first's.
  EXPECT_FLOAT_EQ(State()->scroll, 56);
}

TEST_F(PopupMenuTest, RevealTable) {
  // In the first case row 10 starts 10 x 28 = 280 points below the first, which is beyond the 242
  // available, so the offset stops at 242. A checked first row asks for no scrolling and leaves
  // the 30 as it was.
  struct Case {
    const char* name;
    int count, checked;
    float maxH, start, want;
  } cases[] = {
      // content 12 x 26 + 11 x 2 + 8 = 342 in a 100-point list: at most 242 of scrolling
      {"limited by the content end", 12, 10, 100, 0, 242},
      {"a checked first row keeps the offset", 12, 0, 100, 30, 30},
      {"nothing checked keeps the offset", 12, -1, 100, 30, 30},
      {"fits: nothing to scroll", 3, 2, 300, 0, 0},
  };
  view->build = &PmScrollingMenu;
  for (const Case& c : cases) {
    view->count = c.count;
    view->checked = c.checked;
    view->maxH = c.maxH;
    // The state is reused between cases, so it is closed and reopened to arm the reveal again. The
    // starting offset is written after the opening, so nothing done on opening can replace it.
    PopupMenuDismiss(State(), &ctx);
    PopupMenuOpen(State(), &ctx);
    State()->scroll = c.start;
    for (int i = 0; i < 4 && State()->revealFrames > 0; i++) Frame();
    EXPECT_EQ(State()->revealFrames, 0) << c.name;
    EXPECT_FLOAT_EQ(State()->scroll, c.want) << c.name;
  }
}

TEST_F(PopupMenuTest, WithoutLayoutTheRevealGivesUpAfterFourBuilds) {
  PopupMenuOpen(State(), &ctx);
  for (int i = 0; i < 6; i++) {
    PopupMenu* m = New()->Scrollable(true);
    for (int k = 0; k < 5; k++) m->MenuWithCheck(base::Str("Entry"), k == 3);
    m->IntoEl();
    // No frame is drawn here, so the rows never get rectangles. The count still drops with each
    // build, 3, 2, 1, 0, and then stays at 0, so a menu that is never laid out does not keep
    // trying.
    EXPECT_EQ(State()->revealFrames, i < 4 ? 3 - i : 0) << i;
  }
  EXPECT_EQ(State()->scroll, 0);
}

// --- Rows ---

TEST_F(PopupMenuTest, RowsTheirAccessibilityAndListeners) {
  const Theme& t = *ThemeNow(app);
  PopupMenu* child = PopupMenu::New(&ctx, base::Str("child"), view->childState)->Menu(base::Str("Inner"));
  PopupMenu* m = New();
  m->Menu(base::Str("Open"))->MenuWithCheck(base::Str("Wrap"), true)->MenuWithCheck(base::Str("Bold"), false);
  m->Menu(base::Str("Gone"))->Disabled(true)->Label(base::Str("Heading"));
  m->Submenu(base::Str("More"), child)->Disabled(true)->Link(base::Str("Site"), base::Str("https://example.test"));
  // The highlight is turned into a background and a selected mark during the build, so it has to
  // be set before IntoEl.
  State()->highlighted = 0;
  El* root = m->IntoEl();
  EXPECT_EQ(root->role, RoleMenu);
  EXPECT_EQ(PmText(root->id), "menu");
  EXPECT_NE(root->style.focusId, 0);
  // The menu traps focus under its own focus id, the same one the state keeps, so keyboard focus
  // can be tested through the state alone.
  EXPECT_EQ(root->TrapIdGet(), root->style.focusId);
  EXPECT_EQ(root->style.focusId, State()->menuFocus);
  const El* items = PmItemsOf(root);
  ASSERT_EQ(ComponentChildCount(items), 7);
  // Ids are item indices, so the label at index 4 leaves a gap between "3" and "5". Disabled rows
  // lose their click listener but keep hover; the label has neither.
  struct Want {
    const char* id;
    bool selected, disabled;
    u8 toggled;
    bool click, hover;
    Rgba text;
  } want[] = {
      {"0", true, false, ToggledNone, true, true, t.foreground},
      {"1", false, false, ToggledOn, true, true, t.foreground},
      {"2", false, false, ToggledOff, true, true, t.foreground},
      {"3", false, true, ToggledNone, false, true, t.muted_foreground},
      {"", false, true, ToggledNone, false, false, t.muted_foreground},
      {"5", false, true, ToggledNone, false, true, t.muted_foreground},  // disabled submenu: hover opens
      {"6", false, false, ToggledNone, true, true, t.foreground},
  };
  for (int i = 0; i < 7; i++) {
    const El* row = PmChildAt(items, i);
    EXPECT_EQ(row->role, RoleMenuItem) << i;
    EXPECT_EQ(PmText(row->id), want[i].id) << i;
    EXPECT_EQ(row->ariaToggled, want[i].toggled) << i;
    EXPECT_EQ(PmSelected(row), want[i].selected ? 3 : 2) << i;
    EXPECT_EQ(PmDisabledRow(row), want[i].disabled) << i;
    EXPECT_EQ(PmText(row->Aria().ariaLabel), PmText(m->items[i].label)) << i;
    EXPECT_EQ(!row->Events().onClick.Empty(), want[i].click) << i;
    EXPECT_EQ(!row->Events().onHover.Empty(), want[i].hover) << i;
    EXPECT_EQ((row->style.flags & StyleHasBg) != 0, want[i].selected) << i;
    // The checked row gives every row a leading slot, so the text is found as the content's last
    // child and not its first.
    const El* text = PmChildAt(PmChildAt(row, 0), ComponentChildCount(PmChildAt(row, 0)) - 1);
    EXPECT_EQ(text->style.fg, want[i].text) << i;
  }
  EXPECT_EQ(PmChildAt(items, 0)->style.bg.color, ThemeTokenByKey(t, "accent.background").color);
  // Highlighting a disabled row or a label shows nothing.
  for (int h : {3, 4}) {
    // The menu is built again for each index because the earlier elements keep the look they were
    // built with.
    State()->highlighted = h;
    PopupMenu* again = New();
    again->Menu(base::Str("Open"))->Menu(base::Str("a"))->Menu(base::Str("b"))->Menu(base::Str("Gone"))->Disabled(true);
    again->Label(base::Str("Heading"));
    const El* row = PmChildAt(PmItemsOf(again->IntoEl()), h);
    EXPECT_EQ(row->style.flags & StyleHasBg, 0u) << h;
    EXPECT_EQ(PmSelected(row), 2) << h;
  }
  std::string icons;
  PmIconPaths(PmChildAt(items, 5), &icons);
  // A disabled submenu row still shows its arrow, and its leading slot adds no icon path.
  EXPECT_EQ(icons, "icons/chevron-right.svg;");
  icons.clear();
  PmIconPaths(PmChildAt(items, 6), &icons);
  EXPECT_EQ(icons, "icons/external-link.svg;");
}

struct PmPicks {
  int calls = 0;
  u64 last = 0;
  // The listener hands over its target untyped and the number bound with it as the last argument,
  // which is how a test tells which binding ran.
  static void Record(void* self, Ctx*, const void*, u64 arg) {
    auto* p = static_cast<PmPicks*>(self);
    p->calls++;
    p->last = arg;
  }
};

TEST_F(PopupMenuTest, RowListenersReachTheState) {
  Entity<PmPicks> picks = EntityNewState<PmPicks>(app);
  PopupMenu* child = PopupMenu::New(&ctx, base::Str("child"), view->childState);
  child->Label(base::Str("Group"))->Menu(base::Str("Inner"));
  PopupMenu* m = New();
  m->Menu(base::Str("Plain"))->Menu(base::Str("Picked"))->OnClick(ListenerWithArg(picks.id, &PmPicks::Record, 31));
  m->Submenu(base::Str("More"), child);
  PopupMenuOpen(State(), &ctx);
  const El* items = PmItemsOf(m->IntoEl());
  // Hovering the submenu row opens it, the pointer's way: highlighted, and open at once.
  HoverEvent in{true};
  // The listener is called directly, so no layout or pointer position is needed. The window goes
  // along because the handlers act within it.
  ListenerCall(app, w, PmChildAt(items, 2)->Events().onHover, &in);
  EXPECT_EQ(State()->highlighted, 2);
  EXPECT_EQ(State()->openSubmenu, 2);
  // Hovering a plain row closes it again.
  ListenerCall(app, w, PmChildAt(items, 0)->Events().onHover, &in);
  EXPECT_EQ(State()->highlighted, 0);
  EXPECT_EQ(State()->openSubmenu, -1);
  // Clicking the submenu row enters it at its first selectable row.
  ClickEvent click{};
  click.clickCount = 1;
  ListenerCall(app, w, PmChildAt(items, 2)->Events().onClick, &click);
  EXPECT_EQ(State()->openSubmenu, 2);
  EXPECT_TRUE(Child()->open);
  EXPECT_EQ(Child()->highlighted, 1);
  // Clicking a row runs its listener and closes the menu.
  ListenerCall(app, w, PmChildAt(items, 1)->Events().onClick, &click);
  EXPECT_EQ(EntityGet(app, picks)->calls, 1);
  EXPECT_EQ(EntityGet(app, picks)->last, 31u);
  // The click comes while the submenu is open, so both menus have to close, not just the one whose
  // row was clicked.
  EXPECT_FALSE(State()->open);
  EXPECT_FALSE(Child()->open);
}

El* PmKeysMenu(PmMenuView* v, Ctx* ctx) {
  // Draws nothing once the state is closed, as an application would, so closing the menu also
  // removes it from the tree.
  if (!EntityGet(ctx->app, v->state)->open) return nullptr;
  PopupMenu* m = PopupMenu::New(ctx, base::Str("keys"), v->state);
  return m->Menu(base::Str("First"))->Menu(base::Str("Off"))->Disabled(true)->Menu(base::Str("Last"))->IntoEl();
}

TEST_F(PopupMenuTest, AnOpenMenuTakesTheKeyboard) {
  view->build = &PmKeysMenu;
  PopupMenuOpen(State(), &ctx);
  Frame();
  Frame();
  ASSERT_NE(State()->menuFocus, 0);
  EXPECT_TRUE(WindowFocusWithin(w, State()->menuFocus));
  struct Step {
    // Rows 0 and 2 can be selected and row 1 is disabled. Down goes to 0, then past 1 to 2, then
    // wraps to 0; up from 0 wraps to 2. The steps depend on each other and must stay in this
    // order.
    int key;
    int highlighted;
  } steps[] = {{40, 0}, {40, 2}, {40, 0}, {38, 2}};  // down, down over the disabled row, wrap, up
  for (const Step& st : steps) {
    WindowKeyDown(w, st.key, false, false, false, false, false, 0);
    WindowKeyUp(w, st.key, false, false, false, false, false);
    // A frame after each key gives the next key a menu rebuilt with the new highlight.
    Frame();
    EXPECT_EQ(State()->highlighted, st.highlighted) << st.key;
  }
  WindowKeyDown(w, 27, false, false, false, false, false, 0);  // escape
  EXPECT_FALSE(State()->open);
}

TEST_F(PopupMenuTest, AStatelessMenuStillDraws) {
  // With no state there is nowhere to keep a highlight or a focus id, so the rows are drawn
  // without click listeners and the menu takes no focus.
  PopupMenu* m = PopupMenu::New(&ctx, base::Str("loose"), Entity<PopupMenuState>{kNoEntity});
  El* root = m->Menu(base::Str("One"))->Menu(base::Str("Two"))->IntoEl();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->style.focusId, 0);
  EXPECT_EQ(ComponentChildCount(PmItemsOf(root)), 2);
  EXPECT_TRUE(PmChildAt(PmItemsOf(root), 0)->Events().onClick.Empty());
  Ctx bare{nullptr, nullptr, arena, kNoEntity, 0};
  EXPECT_NE(PopupMenu::New(&bare, base::Str("m"))->Menu(base::Str("x"))->IntoEl(), nullptr);
  // Without a frame arena the builder is on the heap, holds no items and is released by IntoEl;
  // the caller frees the element.
  Ctx heap{app, w, nullptr, kNoEntity, 0};
  PopupMenu* onHeap = PopupMenu::New(&heap, base::Str("heap"));
  ASSERT_NE(onHeap, nullptr);
  // Items need the frame arena, so adding one gives null here. The Menu call below must cope with
  // that and leaves the list with no rows.
  EXPECT_EQ(MenuAdd(onHeap, PopupMenuItem::Action), nullptr);
  El* heapRoot = onHeap->Menu(base::Str("x"))->IntoEl();
  ASSERT_NE(heapRoot, nullptr);
  EXPECT_EQ(heapRoot->style.shadowCount, 0);
  EXPECT_EQ(ComponentChildCount(PmItemsOf(heapRoot)), 0);
  // Freed only after the last check that reads it, since no arena owns this element.
  ElFree(heapRoot);
}

// --- Submenus and right to left ---

El* PmMenuWithChild(PmMenuView* v, Ctx* ctx) {
  // The builders are made anew each frame while the two states persist. The submenu row is item 1,
  // which is why the tests set both the highlight and the open submenu to 1.
  PopupMenu* child = PopupMenu::New(ctx, base::Str("child"), v->childState)->Menu(base::Str("Inner row"));
  PopupMenu* m = PopupMenu::New(ctx, base::Str("menu"), v->state);
  return m->Menu(base::Str("First"))->Submenu(base::Str("More"), child)->IntoEl();
}

TEST_F(PopupMenuTest, SubmenuSidesTable) {
  // A menu is at least 128 points wide, so at x = 600 no more than 72 of the 800 points are left
  // on its right and the submenu goes left. Right to left tries the left first: 400 points are
  // enough, 20 are not.
  struct Case {
    const char* name;
    bool rtl;
    float x;
    bool right;
  } cases[] = {
      {"room on the right", false, 20, true},
      {"no room on the right", false, 600, false},
      {"right to left with room on the left", true, 400, false},
      {"right to left without room on the left", true, 20, true},
  };
  view->build = &PmMenuWithChild;
  for (const Case& c : cases) {
    LayoutDirectionSetGlobal(app, c.rtl ? LayoutRtl : LayoutLtr);
    view->x = c.x;
    PopupMenuOpen(State(), &ctx);
    State()->highlighted = 1;
    State()->openSubmenu = 1;
    Frame();
    Frame();  // the side is decided from the bounds the first frame laid out
    EXPECT_EQ(State()->submenuSide == Side::Right, c.right) << c.name;
    EXPECT_EQ(Child()->submenuSide, State()->submenuSide) << c.name;
    // The test never opens the child itself; it is opened and linked to its parent by building the
    // parent with that submenu open.
    EXPECT_TRUE(Child()->open) << c.name;
    EXPECT_EQ(Child()->parent, view->state.id) << c.name;
    // The child is drawn on that side of the menu.
    Bounds menu = State()->bounds, sub = Child()->bounds;
    ASSERT_GT(sub.w, 0) << c.name;
    // Compared with the menu's middle and not its edge, so a small overlap between the two panels
    // is allowed.
    if (c.right) EXPECT_GT(sub.x, menu.x + menu.w / 2) << c.name;
    else EXPECT_LT(sub.x + sub.w, menu.x + menu.w / 2) << c.name;
  }
}

// In a window too narrow for the submenu on either side of the menu, it goes to the side with
// more room and is moved back inside the window's edges, in both layout directions.
TEST_F(PopupMenuTest, ASubmenuWithRoomOnNeitherSideStaysInsideTheWindow) {
  // Two menus of at least 128 points need 256, so they cannot sit side by side in 220. With the
  // menu at that minimum, x = 30 leaves 62 points on the right and 30 on the left, and x = 62 the
  // reverse, so the two positions cover both choices.
  constexpr float kNarrow = 220;
  view->build = &PmMenuWithChild;
  for (bool rtl : {false, true}) {
    for (float x : {30.f, 62.f}) {
      LayoutDirectionSetGlobal(app, rtl ? LayoutRtl : LayoutLtr);
      view->x = x;
      PopupMenuOpen(State(), &ctx);
      State()->highlighted = 1;
      State()->openSubmenu = 1;
      // Drawn at the narrow width, which the fixture's Frame does not do. Several frames let the
      // menu's bounds, the submenu's side and its final position follow from one another.
      for (int i = 0; i < 4; i++) {
        w->redraw = true;
        WindowDrawFrameHeadless(w, kNarrow, kPmWinH);
      }
      Bounds menu = State()->bounds, sub = Child()->bounds;
      ASSERT_GT(sub.w, 0) << x;
      // This and the next check guard the test's premise: should the menus become narrow enough to
      // fit, the test stops here and does not pass without testing anything.
      ASSERT_GT(menu.x + menu.w + sub.w, kNarrow) << x << ": no room on the right";
      ASSERT_LT(menu.x, sub.w) << x << ": no room on the left";
      EXPECT_GE(sub.x, 0) << x << (rtl ? " right to left" : "");
      EXPECT_LE(sub.x + sub.w, kNarrow + 0.5f) << x << (rtl ? " right to left" : "");
      bool moreRight = kNarrow - (menu.x + menu.w) > menu.x;
      EXPECT_EQ(State()->submenuSide == Side::Right, moreRight) << x << (rtl ? " right to left" : "");
    }
  }
}

TEST_F(PopupMenuTest, RightToLeftRowsRunTheOtherWayWithTheChevronPointingLeft) {
  LayoutDirectionSetGlobal(app, LayoutRtl);
  // The icon on the first row gives the second an empty leading slot, so the chevron is the only
  // path found there. It is drawn even though the row has no child menu.
  PopupMenu* m = New()->Menu(base::Str("Open"), IconSearch)->Submenu(base::Str("More"), nullptr);
  El* root = m->IntoEl();
  const El* row = PmChildAt(PmItemsOf(root), 1);
  EXPECT_EQ(row->style.direction, 2);                // row-reverse
  EXPECT_EQ(PmChildAt(row, 0)->style.direction, 2);  // the content too
  std::string icons;
  PmIconPaths(row, &icons);
  EXPECT_EQ(icons, "icons/chevron-left.svg;");
}

// --- Handlers ---

TEST_F(PopupMenuTest, ALinkClickDismissesTheWholeChain) {
  PopupMenuState* s = State();
  PopupMenuState* parent = Child();
  s->open = parent->open = true;
  s->parent = view->childState.id;
  base::Str empty{};
  // The argument is the address of the url string packed into an integer, so the string has to
  // stay alive for the whole call.
  OnPopupLinkClick(s, &ctx, nullptr, i64(reinterpret_cast<intptr_t>(&empty)));
  EXPECT_FALSE(s->open);
  EXPECT_FALSE(parent->open);
  OnPopupLinkClick(nullptr, &ctx, nullptr, 0);  // nothing to do, nothing breaks
}

TEST_F(PopupMenuTest, ASubmenuWhoseWidthChangedAsksForOneMoreFrame) {
  PopupMenuState* s = State();
  PaintCtx* pc = &w->paint;
  El* el = Div(arena);
  // The steps build on each other. The third records 150 without asking, because generation 2 has
  // already asked, so the fourth sees the same 150 and finds no change. Limiting requests to one
  // per generation keeps two differing measurements within a frame from asking twice.
  struct Step {
    const char* name;
    bool submenu;
    float width;
    u32 generation;
    bool asks;
  } steps[] = {
      {"a root menu never asks", false, 120, 1, false},
      {"a new width asks", true, 140, 2, true},
      {"another change in the same frame does not", true, 150, 2, false},
      {"the same width does not", true, 150, 3, false},
      {"a change in a later frame does", true, 160, 4, true},
  };
  for (const Step& c : steps) {
    s->parent = c.submenu ? view->childState.id : kNoEntity;
    el->bounds.w = c.width;
    pc->generation = c.generation;
    // Cleared before each call so that a request from an earlier step cannot be taken for a new
    // one.
    w->animationFrameWanted = false;
    PopupMenuWidthChanged(pc, el, s);
    EXPECT_EQ(w->animationFrameWanted, c.asks) << c.name;
  }
  PopupMenuWidthChanged(nullptr, el, s);
  PopupMenuWidthChanged(pc, el, nullptr);
}

TEST_F(PopupMenuTest, TheMenuKeysAreBoundInTheirContext) {
  // Must run before the lookups below, which search the bindings registered for the context of
  // that name.
  popup_menu::init();
  El* root = New()->Menu(base::Str("One"))->IntoEl();
  EXPECT_EQ(root->KeyContextGet(), KeyContextOf(base::Str("PopupMenu")));
  int bound = 0;
  for (u32 a : {action::Confirm(), action::Cancel(), action::SelectUp(), action::SelectDown(), action::SelectLeft(),
                action::SelectRight()}) {
    Keystroke k;
    // Adds 1 for each action that has a key. Which key it is does not matter here, so the
    // keystroke is not examined.
    bound += KeystrokeForAction(a, "PopupMenu", &k);
  }
  EXPECT_EQ(bound, 6);
}

TEST_F(PopupMenuTest, DropdownOpenFadesAndSlidesInOver150Ms) {
  EXPECT_EQ(DropdownOpen(&ctx, nullptr, 5), nullptr);
  // The motion reads the frame's start time; half way through, the cubic ease-out has covered
  // 1 - 0.5^3 = 0.875 of the way.
  struct Case {
    double at;
    float opacity, offset;
  } cases[] = {{0, 0, -8}, {0.075, 0.875f, -1}, {0.15, 1, 0}, {0.5, 1, 0}};
  for (const Case& c : cases) {
    // The clock is set by hand, in seconds. The first case starts the motion for key 9 at 2000 and
    // the later ones measure from there, so they must keep the same key and stay in order. At
    // 0.075 the remaining eighth of the 8-point slide gives the offset of -1.
    w->frameStart = 2000 + c.at;
    El* el = Div(arena);
    EXPECT_EQ(DropdownOpen(&ctx, el, 9), el);
    EXPECT_NEAR(el->style.opacity, c.opacity, 1e-4) << c.at;
    EXPECT_NEAR(el->Cold().paintOffset.y, c.offset, 1e-3) << c.at;
  }
  // Without a window it is shown at once.
  Ctx noWindow{app, nullptr, arena, kNoEntity, 0};
  El* at = Div(arena);
  // There is no frame clock to run the motion from, so the element must get its final look at once
  // or it would stay invisible.
  DropdownOpen(&noWindow, at, 11);
  EXPECT_EQ(at->style.opacity, 1);
  EXPECT_EQ(at->Cold().paintOffset.y, 0);
}

}  // namespace
}  // namespace vorn::component
