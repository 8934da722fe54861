// Popup menus on a headless window: navigation over disabled rows with wrap-around, Escape in a
// submenu and at the top, the arrow keys by submenu side, choosing rows (on_click before action,
// on_select with the row index, links), hover after keyboard and pointer input, releases over
// the parent menu, and a cyclic parent chain.

#include "vorn/headless_components/popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Menu logic is checked without building a menu view: pure index and key functions run over
// tables, and the handlers of a parent menu and its submenu are called directly on their state
// entities. The fixture links the two states both ways and hands the window a focus tree of its
// own making. A typical test fills the rows, opens the top menu, sets a highlight and sends an
// action, in that order. Choices show up in the Picks entity, in a dispatch counter or in a list
// of opened links.
TEST(PopupMenuIndex, NextAndPreviousSkipDisabledRowsAndWrap) {
  const bool rows[] = {false, true, false, true, false};
  const bool none[] = {false, false};
  // From -1 the search starts just outside the list: forwards it skips row 0 and finds 1,
  // backwards it skips row 4 and finds 3. The starting row may itself be disabled, as with 2, and
  // -1 comes back when no row is enabled or the list is empty.
  struct Case {
    const bool* enabled;
    int count, from, next, prev;
  } cases[] = {
      {rows, 5, -1, 1, 3},  // nothing highlighted: first and last enabled
      {rows, 5, 1, 3, 3},   // prev wraps past the disabled first row
      {rows, 5, 3, 1, 1},   // next wraps past the disabled last row
      {rows, 5, 2, 3, 1},  {none, 2, -1, -1, -1}, {none, 2, 0, -1, -1}, {rows, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PopupMenuNextIndex(c.enabled, c.count, c.from), c.next) << c.from;
    EXPECT_EQ(PopupMenuPrevIndex(c.enabled, c.count, c.from), c.prev) << c.from;
  }
}

// Entering goes towards the side on which the submenu opens and leaving goes the other way, so
// Left and Right swap meaning when the side is Left. Up, Down, Confirm and Cancel are mapped
// without regard to it.
TEST(PopupMenuKeys, ArrowsFollowTheSubmenuSide) {
  struct Case {
    u32 action;
    Side side;
    PopupMenuAction want;
  } cases[] = {
      {action::Confirm(), Side::Right, PopupMenuAction::Confirm},
      {action::Cancel(), Side::Left, PopupMenuAction::Cancel},
      {action::SelectUp(), Side::Right, PopupMenuAction::Up},
      {action::SelectDown(), Side::Left, PopupMenuAction::Down},
      {action::SelectRight(), Side::Right, PopupMenuAction::EnterSubmenu},
      {action::SelectLeft(), Side::Right, PopupMenuAction::LeaveSubmenu},
      {action::SelectLeft(), Side::Left, PopupMenuAction::EnterSubmenu},
      {action::SelectRight(), Side::Left, PopupMenuAction::LeaveSubmenu},
      {action::NoAction(), Side::Right, PopupMenuAction::None},
  };
  for (const Case& c : cases) EXPECT_EQ(PopupMenuActionOf(c.action, c.side), c.want);
  EXPECT_EQ(std::string(PopupMenuContext()), "PopupMenu");
  // An action is identified by its full name, so the same last part under another prefix is a
  // different action.
  EXPECT_NE(action::Cancel(), ActionOf(base::Str("vorn::Cancel")));
  EXPECT_EQ(action::Cancel(), ActionOf(base::Str("ui::Cancel")));
}

// Held in an entity so that a Listener can reach it by id; calls keeps the order in which the
// listeners ran.
struct Picks {
  std::vector<std::string> calls;
};

// Zero means not registered yet. It outlives each test's app, as does the counter, which SetUp
// sets back to 0.
u32 gMenuTestAction = 0;
int gMenuTestDispatched = 0;
void CountDispatch(Window*, ActionEvent*) { gMenuTestDispatched++; }

class PopupMenuFixture : public ::testing::Test {
 protected:
  static constexpr int kTrigger = 10;

  void SetUp() override {
    app = TestAppNew();
    // Opened without a root view, so no build fills in rows, bounds or focus; the tests supply
    // these themselves.
    w = TestWindowOpen(app, EntityId{}, 400, 300, 1);
    arena = base::ArenaNew();
    top = EntityNewState<PopupMenuState>(app).id;
    sub = EntityNewState<PopupMenuState>(app).id;
    picks = EntityNewState<Picks>(app);
    Top()->menuFocus = FocusHandleNew(app);
    Sub()->menuFocus = FocusHandleNew(app);
    // The links go both ways: the child finds its parent by entity id, and the parent knows the
    // child's focus handle.
    Sub()->parent = top;
    Top()->submenuFocus = Sub()->menuFocus;
    // Needs both menuFocus handles, so it comes after they are made.
    Collect();
    WindowSetFocusId(w, kTrigger);
    // AppOnAction takes no app, so the handler is registered once for the whole run; this keeps
    // one dispatch from being counted more than once.
    if (!gMenuTestAction) {
      gMenuTestAction = ActionOf(base::Str("popup_menu_test::Chosen"));
      AppOnAction(gMenuTestAction, CountDispatch);
    }
    gMenuTestDispatched = 0;
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  // The last frame's focus tree: the trigger, the menu and, inside it, the submenu.
  void Collect() {
    El* root = Div(arena);
    root->Child(Div(arena)->FocusId(kTrigger));
    El* menu = Div(arena)->FocusId(Top()->menuFocus);
    menu->Child(Div(arena)->FocusId(Sub()->menuFocus));
    root->Child(menu);
    // Since no view is drawn, this is what tells the window that the submenu's focus lies inside
    // the menu's.
    FocusCollect(w, root);
  }
  PopupMenuState* Top() { return PopupMenuOf(app, top); }
  PopupMenuState* Sub() { return PopupMenuOf(app, sub); }
  // The arena is null, which is enough for handlers that change state without building elements.
  Ctx CtxOf(EntityId id) { return Ctx{app, w, nullptr, id, 0}; }
  std::vector<std::string>& Calls() { return EntityGet(app, picks)->calls; }

  // The data pointer is the Picks behind the listener's entity id, and arg is either a row index
  // or a number fixed when the listener was made.
  static void Record(void* data, Ctx*, const void*, u64 arg) {
    static_cast<Picks*>(data)->calls.push_back("row" + std::to_string(arg));
  }
  // The flag is merged into the function's address and asks for the caller's argument to be passed
  // on, which is how a row index reaches Record.
  Listener Recorder() { return Listener{reinterpret_cast<u64>(&Record) | kListenerPassArg, picks.id, 0}; }

  // Rows: 0 disabled, 1 plain, 2 with the submenu, 3 disabled.
  void FillRows() {
    PopupMenuBeginRows(Top());
    PopupMenuAddRow(Top(), PopupMenuRow{false});
    PopupMenuAddRow(Top(), PopupMenuRow{true});
    // The enabled field is left at its default, and the tests count on that being true: Up and
    // Down both stop at this row.
    PopupMenuRow withSub;
    withSub.hasSubmenu = true;
    withSub.submenu = sub;
    // The row to highlight in the submenu once it is entered.
    withSub.submenuHighlight = 0;
    PopupMenuAddRow(Top(), withSub);
    PopupMenuAddRow(Top(), PopupMenuRow{false});
    PopupMenuBeginRows(Sub());
    PopupMenuAddRow(Sub(), PopupMenuRow{true});
    PopupMenuAddRow(Sub(), PopupMenuRow{true});
  }
  // Calls the handler directly, past key bindings and dispatch, and returns the event so that a
  // test can read propagate: true means the menu did not use the action.
  ActionEvent Act(EntityId id, u32 action) {
    ActionEvent e{action, 0, false};
    Ctx c = CtxOf(id);
    PopupMenuState::OnAction(PopupMenuOf(app, id), &c, &e);
    return e;
  }

  App* app = nullptr;
  Window* w = nullptr;
  base::Arena* arena = nullptr;
  EntityId top, sub;
  Entity<Picks> picks;
};

TEST_F(PopupMenuFixture, UpAndDownSkipDisabledRowsAndWrap) {
  FillRows();
  Ctx c = CtxOf(top);
  PopupMenuOpen(Top(), &c);
  EXPECT_EQ(Top()->restoreFocus, kTrigger);
  EXPECT_EQ(Top()->revealFrames, 4);
  Act(top, action::SelectDown());
  EXPECT_EQ(Top()->highlighted, 1);
  Act(top, action::SelectDown());
  // From row 1 the two presses go to 2, and then past 3 and 0 back to 1.
  Act(top, action::SelectDown());
  EXPECT_EQ(Top()->highlighted, 1);  // past the disabled last row to the first enabled one
  Act(top, action::SelectUp());
  EXPECT_EQ(Top()->highlighted, 2);
  // Opening again clears the highlight although the menu was already open.
  PopupMenuOpen(Top(), &c);
  Act(top, action::SelectUp());
  EXPECT_EQ(Top()->highlighted, 2);  // nothing highlighted: the last enabled row
  // With no enabled row the search yields -1, and the handler then keeps the old highlight instead
  // of storing that.
  for (PopupMenuRow& r : Top()->rows) r.enabled = false;
  Act(top, action::SelectDown());
  EXPECT_EQ(Top()->highlighted, 2);  // all disabled: ignored
}

TEST_F(PopupMenuFixture, EscapeClosesOnlyTheSubmenuThenTheMenuRestoringFocus) {
  FillRows();
  Ctx c = CtxOf(top);
  PopupMenuOpen(Top(), &c);
  // Done after opening, because opening records the current focus as the one to restore; the other
  // way round the menu would record itself.
  WindowSetFocusId(w, Top()->menuFocus);
  Top()->highlighted = 2;
  Act(top, action::SelectRight());
  ASSERT_TRUE(Sub()->open);
  EXPECT_EQ(Top()->openSubmenu, 2);
  EXPECT_EQ(Sub()->highlighted, 0);
  EXPECT_EQ(WindowFocusedId(w), Sub()->menuFocus);
  Act(sub, action::Cancel());
  EXPECT_FALSE(Sub()->open);
  EXPECT_TRUE(Top()->open);
  // Closing the child has to reset the parent's record of it too, otherwise the parent would still
  // count row 2 as open.
  EXPECT_EQ(Top()->openSubmenu, -1);
  EXPECT_EQ(WindowFocusedId(w), Top()->menuFocus);
  Act(top, action::Cancel());
  EXPECT_FALSE(Top()->open);
  EXPECT_EQ(Top()->restoreFocus, 0);
  EXPECT_EQ(WindowFocusedId(w), kTrigger);
  ActionEvent closed = Act(top, action::Cancel());
  EXPECT_TRUE(closed.propagate);  // a closed menu lets actions pass
}

TEST_F(PopupMenuFixture, SideDecidesWhichArrowEntersAndTopLevelLeavesPropagate) {
  FillRows();
  Ctx c = CtxOf(top);
  PopupMenuOpen(Top(), &c);
  // From here Left enters the submenu and Right leaves it.
  Top()->submenuSide = Side::Left;
  Top()->highlighted = 2;
  EXPECT_TRUE(Act(top, action::SelectRight()).propagate);  // leave, with nothing open, at the top
  ActionEvent enter = Act(top, action::SelectLeft());
  EXPECT_FALSE(enter.propagate);
  EXPECT_TRUE(Sub()->open);
  EXPECT_FALSE(Act(top, action::SelectRight()).propagate);  // leaves the open submenu
  EXPECT_FALSE(Sub()->open);
  Top()->highlighted = 1;
  // Row 1 is enabled but has no submenu, so the arrow is left for others to handle.
  EXPECT_TRUE(Act(top, action::SelectLeft()).propagate);  // enter on a row without a submenu
  EXPECT_TRUE(Act(top, action::NoAction()).propagate);
}

TEST_F(PopupMenuFixture, ChoosingCallsOnClickBeforeActionAndClosesTheChain) {
  FillRows();
  Top()->onSelect = Recorder();
  Ctx c = CtxOf(top);
  PopupMenuOpen(Top(), &c);
  Top()->highlighted = 2;
  Act(top, action::Confirm());  // a submenu row: entered, not chosen
  ASSERT_TRUE(Sub()->open);
  EXPECT_TRUE(Calls().empty());
  // 77 is not a row index here, so seeing row77 proves that the row's own listener ran with its
  // own argument.
  Sub()->rows[1].onClick = ListenerWithArg(picks.id, &Record, 77);
  Sub()->rows[1].action = gMenuTestAction;
  // Row 0 has an action and no listener, for the dispatch check further down.
  Sub()->rows[0].action = gMenuTestAction;
  Sub()->highlighted = 1;
  Act(sub, action::Confirm());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"row77"}));
  EXPECT_EQ(gMenuTestDispatched, 0);  // on_click wins over the action
  EXPECT_FALSE(Sub()->open);
  EXPECT_FALSE(Top()->open);  // every ancestor closes
  // The choice above closed the top menu too, so it is opened again before the next one.
  PopupMenuOpen(Top(), &c);
  Ctx sc = CtxOf(sub);
  PopupMenuState::OnItemClick(Top(), &c, nullptr, 1);
  EXPECT_EQ(Calls().back(), "row1");  // on_select gets the row index
  // Row 0 has no on_click, so this time its action is dispatched.
  PopupMenuConfirm(Sub(), &sc, 0, nullptr);
  EXPECT_EQ(gMenuTestDispatched, 1);
  PopupMenuConfirm(Top(), &c, 9, nullptr);  // out of range: on_select still hears of it
  EXPECT_EQ(Calls().back(), "row9");
}

// Global because the backend hook is a plain function pointer and cannot carry a test's own data.
std::vector<std::string> gMenuOpened;
bool RecordMenuOpen(base::Str text, bool) {
  // The text comes as a pointer and a length, so both are used to make a copy that outlives the
  // call.
  gMenuOpened.emplace_back(text.s, text.len);
  return true;
}

TEST_F(PopupMenuFixture, ALinkRowOpensItsUrlAndDismisses) {
  // A copy of the headless backend with one hook replaced, so everything else behaves as usual.
  PlatBackend backend = *PlatHeadlessBackend();
  backend.openExternal = RecordMenuOpen;
  PlatInstall(&backend);
  gMenuOpened.clear();
  PopupMenuRow link;
  link.isLink = true;
  link.url = base::Str("https://127.0.0.1/help");
  PopupMenuAddRow(Top(), link);
  link.url = base::Str("file:///etc/passwd");
  PopupMenuAddRow(Top(), link);
  Ctx c = CtxOf(top);
  for (int row : {0, 1}) {
    PopupMenuOpen(Top(), &c);
    Top()->highlighted = row;
    Act(top, action::Confirm());
    // Choosing either row closes the menu, whether or not its link was passed to the backend.
    EXPECT_FALSE(Top()->open);
  }
  EXPECT_EQ(gMenuOpened, (std::vector<std::string>{"https://127.0.0.1/help"}));  // no file: from a menu
  // The installed backend is a local variable, so the standard one must be put back before this
  // function returns. The checks above are non-fatal, so this line is reached even when they fail.
  PlatInstall(PlatHeadlessBackend());
}

TEST_F(PopupMenuFixture, LeavingAHighlightedRowKeepsItAfterKeyboardInput) {
  FillRows();
  Ctx c = CtxOf(top);
  PopupMenuOpen(Top(), &c);
  HoverEvent in{true}, out{false};
  PopupMenuState::OnItemHover(Top(), &c, &in, 1);
  EXPECT_EQ(Top()->highlighted, 1);
  // Set by hand to act as if the last input came from the keyboard; a pointer that merely rests
  // elsewhere must not clear what the arrow keys chose.
  w->ptr.keyboardMode = true;
  PopupMenuState::OnItemHover(Top(), &c, &out, 1);
  EXPECT_EQ(Top()->highlighted, 1);
  w->ptr.keyboardMode = false;
  PopupMenuState::OnItemHover(Top(), &c, &out, 1);
  EXPECT_EQ(Top()->highlighted, -1);
  PopupMenuState::OnSubmenuHover(Top(), &c, &in, 2);
  EXPECT_EQ(Top()->openSubmenu, 2);
  PopupMenuState::OnItemHover(Top(), &c, &out, 2);
  EXPECT_EQ(Top()->highlighted, 2);  // the open submenu's row keeps its highlight
}

TEST_F(PopupMenuFixture, AReleaseOverTheParentKeepsTheChain) {
  FillRows();
  Ctx c = CtxOf(top), sc = CtxOf(sub);
  PopupMenuOpen(Top(), &c);
  // No layout runs here, so the menu's rectangle is given by hand: (50, 50) is inside it, and x
  // 150 is past its right edge.
  Top()->bounds = Bounds{0, 0, 100, 100};
  Top()->highlighted = 2;
  PopupMenuEnterSubmenu(Top(), &c, 2);
  MouseUpEvent up{};
  up.x = 50;
  up.y = 50;
  PopupMenuState::OnPressOutside(Top(), &c, &up);  // not the deepest menu: nothing
  PopupMenuState::OnPressOutside(Sub(), &sc, &up);
  EXPECT_TRUE(Sub()->open);
  EXPECT_TRUE(Top()->open);
  up.x = 150;
  // Outside the parent as well, so the release closes the submenu and its parent together.
  PopupMenuState::OnPressOutside(Sub(), &sc, &up);
  EXPECT_FALSE(Sub()->open);
  EXPECT_FALSE(Top()->open);
}

TEST_F(PopupMenuFixture, ContextPressesAndTriggerClicks) {
  Ctx c = CtxOf(top);
  MouseDownEvent down{};
  down.button = MouseLeft;
  PopupMenuState::OnContextDown(Top(), &c, &down);
  // The left button is ignored; only the right one opens a context menu in this test.
  EXPECT_FALSE(Top()->open);
  down.button = MouseRight;
  down.x = 30;
  down.y = 40;
  down.elementX = 10;
  down.elementY = 15;
  PopupMenuState::OnContextDown(Top(), &c, &down);
  EXPECT_TRUE(Top()->open);
  // The point is the press position less the element position: 30 - 10 = 20 and 40 - 15 = 25.
  EXPECT_EQ(Top()->contextPoint.x, 20);
  EXPECT_EQ(Top()->contextPoint.y, 25);
  PopupMenuState::OnTriggerClick(Top(), &c, nullptr, 1);  // it was open: the click closes it
  EXPECT_FALSE(Top()->open);
  PopupMenuState::OnTriggerClick(Top(), &c, nullptr, 0);
  EXPECT_TRUE(Top()->open);
  // Opening from the trigger resets the point left by the context press, so the menu is not placed
  // there again.
  EXPECT_EQ(Top()->contextPoint.x, 0);
  ScrollEvent scroll{0, 42, 0};
  PopupMenuState::OnScroll(Top(), &c, &scroll);
  EXPECT_EQ(Top()->scroll, 42);
}

TEST_F(PopupMenuFixture, ACyclicChainEnds) {
  FillRows();
  // Following parents from either menu now leads back to where it began, so a walk without a stop
  // would not end.
  Top()->parent = sub;           // top -> sub -> top
  Top()->rows[2].submenu = top;  // and a row whose submenu is its own menu
  Sub()->rows[0].hasSubmenu = true;
  Sub()->rows[0].submenu = sub;
  Ctx c = CtxOf(top);
  PopupMenuOpen(Top(), &c);
  Sub()->open = true;
  Sub()->openSubmenu = 0;
  Top()->openSubmenu = 2;
  PopupMenuDismissAll(Top(), &c);
  EXPECT_FALSE(Top()->open);
  EXPECT_FALSE(Sub()->open);
  PopupMenuEnterSubmenu(Top(), &c, 2);
  Act(top, action::Cancel());  // escape with a live parent in a cycle: closes the parent's submenu
  // Getting this far is the result: a walk caught in the cycle would have hung the test.
  SUCCEED();
}

TEST(PopupMenuBindings, BoundOncePerGeneration) {
  KeymapClear();
  int before = KeymapBindingCount();
  PopupMenuInitKeys();
  int after = KeymapBindingCount();
  EXPECT_EQ(after - before, 6);
  PopupMenuInitKeys();
  EXPECT_EQ(KeymapBindingCount(), after);
  // Clearing the key map also ends the generation, so the next call binds again; a guard that
  // ignored this would leave the menu without keys.
  KeymapClear();
  PopupMenuInitKeys();
  EXPECT_EQ(KeymapBindingCount(), 6);
  // There is no fixture to tidy up here, and the bindings would otherwise stay for later tests.
  KeymapClear();
}

}  // namespace
}  // namespace vorn
