// The code editor's completion and code-action menus in a headless window over an editor: the
// width and stacking rules near the right edge, the side chosen near the bottom, a session
// without items leaving the turn to the code actions, a click inserting as one undo step, hover
// selecting without inserting, an outside press closing, and the documentation resolver asked
// once however many frames are drawn. The completion list with its documentation and a
// code-action menu are kept as PNG artefacts, light and dark.

#include "vorn/component/caret_menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "build_view.h"
#include "component_test.h"
#include "headless_frame.h"
#include "vorn/base/fmt.h"
#include "vorn/component/editor_popovers.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/input_undo.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Checks the placement rules first as plain functions over numbers, then the menus themselves in a
// window. The fixture places the caret and presents a session on the input; drawing runs its build
// function, which tries the completion menu and then the code actions and leaves the result,
// possibly null, in a field. Tests read the laid-out bounds from that tree, so they draw before
// looking and fetch rows again after another draw. Pointer events go through the window and act on
// the same input state.
std::string MenuText(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

TEST(CaretMenuRules, WidthAndStackingFollowTheRoomRightOfTheCaret) {
  struct Case {
    f32 maxWidth, x, window;
    f32 width;
    bool stacked;
  };
  const Case cases[] = {
      {320, 100, 1200, 320, false},  // room for the list and its documentation beside it
      {320, 600, 1200, 320, true},   // 600 + 640 + 8 > 1200: the documentation goes under
      {320, 1000, 1200, 200, true},  // the list narrows to the room left
      {320, 1150, 1200, 120, true},  // but never below 120
      {320, 100, 0, 320, false},     // no window: the maximum, beside
      {80, 10, 1200, 120, false},    // a maximum under 120 still gives 120
  };
  for (const Case& c : cases) {
    // The documentation stands beside the list only if two full widths and a gap of 8 fit right of
    // the caret: from 100 that ends at 100 + 640 + 8 = 748, inside 1200.
    CompletionMenuLayout l = CompletionMenuLayoutFor(c.maxWidth, c.x, c.window);
    EXPECT_EQ(l.width, c.width) << c.x << " in " << c.window;
    EXPECT_EQ(l.stacked, c.stacked) << c.x << " in " << c.window;
  }
  struct Action {
    f32 x, window, width;
  };
  // The same limits hold for code actions: 1200 - 1000 leaves 200, and a caret at 1300, past the
  // edge, still gives 120. Without a window the results differ: 310 at x = 10, where the
  // completion list keeps its whole 320.
  const Action actions[] = {{100, 1200, 320}, {1000, 1200, 200}, {1150, 1200, 120}, {1300, 1200, 120}, {10, 0, 310}};
  for (const Action& a : actions) EXPECT_EQ(CodeActionMenuWidthFor(a.x, a.window), a.width) << a.x;
}

TEST(CaretMenuRules, AMenuTallerThanTheRoomBelowOpensAboveUnlessThatRoomIsSmaller) {
  struct Case {
    const char* name;
    f32 y, line, height, viewport, top;
  };
  const Case cases[] = {
      {"fits below", 100, 20, 200, 600, 100},
      {"too tall below, more room above", 500, 20, 200, 600, 272},  // bottom at 500 - 20 - 8
      {"too tall both ways, less room above", 150, 20, 300, 400, 150},
      {"above, but never past the top", 400, 20, 390, 420, 0},
  };
  // Worked through: 500 + 200 passes 600, so the menu ends at 472 and starts at 272. From 150 a
  // height of 300 fits neither way, and the larger room below keeps it at 150. In the last case
  // 372 - 390 would be -18, which is held at 0.
  for (const Case& c : cases) EXPECT_EQ(CaretMenuTop(c.y, c.line, c.height, c.viewport), c.top) << c.name;
  EXPECT_EQ(MenuText(FirstLine(base::Str("one\ntwo"))), "one");
  EXPECT_EQ(MenuText(FirstLine(base::Str("only"))), "only");
}

// Counts how often documentation is asked for. The context pointer leads back to this object, and
// the text is copied into the arena that the caller passes in, so it does not depend on the
// temporary string.
struct Resolver {
  int asked = 0;
  static base::Str Resolve(void* context, base::Arena* arena, const CompletionItem* item) {
    auto* r = static_cast<Resolver*>(context);
    r->asked++;
    return base::StrDup(arena, base::fmt("**%s**\nresolved documentation", MenuText(item->label).c_str()));
  }
};

class CaretMenuTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    input.mode = InputCodeEditor;
    InputSetValue(&input, base::Str("int main() {\n  ret\n}\n"));
    // The first line takes 13 characters with its line break and the indent two more, so "ret"
    // covers 15 to 18 and the caret sits at its end.
    input.selection = Selection{18, 18};  // after "ret"
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* c) {
      El* page = Div(c->arena)->FlexCol()->W(-2)->H(-2)->Bg(BackgroundSolidOf(ThemeNow(app)->background));
      El* frame = InputBase::New(c, base::Str("editor"), true, RoleNone)->BindInput(&input);
      frame->W(-2)->Grow(1)->MinH(0)->Child(vorn::Editor::New(c, &input));
      page->Child(frame);
      // A null result means that this menu has nothing to show. The order gives completion
      // precedence: code actions are built only when it yields none, and with neither the field is
      // null.
      menu = CompletionMenu::New(c, &input)->IntoEl();
      if (!menu) menu = CodeActionMenu::New(c, &input)->IntoEl();
      if (menu) page->Child(menu);
      return page;
    };
    w = TestWindowOpen(app, view.id, kW, kH, 1);
    Draw();
  }
  void TearDown() override {
    // Blurring needs the app and the window, so it comes before the base class tears down.
    if (input.focused) InputBlur(&input, app, w);
    ComponentAppTest::TearDown();
  }
  void Draw() {
    TestSettle(w);
    AppInvalidate(w);
    TestDraw(w);
  }
  // The caret as a paint would leave it; the editor is never focused here, so it paints none.
  void Caret(f32 x, f32 bottom) {
    input.caretPointX = x;
    input.caretBottom = bottom;
    input.lineHeight = 20;
  }
  void Complete() {
    items[0].label = base::Str("return");
    items[0].detail = base::Str("keyword");
    items[1].label = base::Str("retain");
    items[1].detail = base::Str("fn(x)");
    items[1].documentation = base::Str("Keeps `x`.\nSecond line of the documentation.");
    items[2].label = base::Str("retry");
    items[2].deprecated = true;
    // Offset 15 is where the typed "ret" begins, the text that an accepted item replaces.
    InputPresentCompletionItems(&input, 15, base::Str("ret"), items, 3);
    // Set after presenting, so that this choice stands: "retain" is the item that carries its own
    // documentation.
    input.completionSession.selected = 1;
  }
  El* Find(const char* id) { return ComponentFindId(menu, id); }
  // The laid-out rows of the completion list, in order.
  El* List() { return menu && menu->firstChild ? menu->firstChild->firstChild : nullptr; }
  // Gives null when there is no list or the index lies past its last row, so tests check the
  // result before using its bounds.
  El* Row(int i) {
    El* r = List() ? List()->firstChild : nullptr;
    while (r && i-- > 0) r = r->next;
    return r;
  }

  static constexpr float kW = 1000, kH = 600;
  InputState input;
  CompletionItem items[3];
  Window* w = nullptr;
  Entity<BuildView> view;
  El* menu = nullptr;
};

TEST_F(CaretMenuTest, ASessionWithoutItemsGivesTheCodeActionsTheirTurn) {
  Caret(200, 60);
  InputPresentCompletionItems(&input, 15, base::Str("ret"), nullptr, 0);
  input.completionSession.open = true;  // active, but nothing to show
  CodeActionItem actions[2];
  actions[0].title = base::Str("Add missing return");
  actions[1].title = base::Str("Extract function");
  InputPresentCodeActions(&input, actions, 2);
  Draw();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(ComponentIdIs(menu, "code-action-menu"));
  // With the completion session empty and the actions dismissed, neither menu builds, and the
  // field goes back to null.
  InputDismissCodeActions(&input);
  Draw();
  EXPECT_EQ(menu, nullptr);
}

TEST_F(CaretMenuTest, NearTheRightEdgeTheListNarrowsAndStacksTheFirstLineOfItsDocumentation) {
  Caret(kW - 150, 60);
  Complete();
  Draw();
  Draw();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(List(), nullptr);
  EXPECT_GE(List()->bounds.w, 120 - 0.5f);
  // The menu starts 4 left of the caret at 850, so 1000 - 846 = 154 is the most it may take, while
  // 120 stays the least. Half a point is allowed for rounding.
  EXPECT_LE(List()->bounds.w, 1000 - (kW - 150 - 4) + 0.5f) << "the room right of the caret";
  El* doc = List()->next;
  ASSERT_NE(doc, nullptr) << "the documentation panel";
  EXPECT_GT(doc->bounds.y, List()->bounds.y + List()->bounds.h - 1) << "under the list";
  std::string shown;
  // A std::function, because the lambda calls itself. It joins the pieces in tree order, so the
  // search does not depend on how the panel divides its text into elements.
  std::function<void(El*)> collect = [&](El* e) {
    if (e->kind == ElText) shown += MenuText(e->text);
    for (El* c = e->firstChild; c; c = c->next) collect(c);
  };
  collect(doc);
  EXPECT_NE(shown.find("Keeps"), std::string::npos) << shown;
  // Stacked under the list, the panel shows only the first line of the documentation.
  EXPECT_EQ(shown.find("Second line"), std::string::npos) << shown;
  // Far from the edge the same documentation stands beside the list, whole.
  Caret(100, 60);
  Draw();
  Draw();
  ASSERT_NE(List(), nullptr);
  ASSERT_NE(List()->next, nullptr);
  EXPECT_GE(List()->next->bounds.x, List()->bounds.x + List()->bounds.w - 1);
}

TEST_F(CaretMenuTest, NearTheBottomTheMenuOpensAboveTheCaretLine) {
  Complete();
  // The caret's bottom is at 570, which leaves 30 points below it, too few for the three rows.
  Caret(200, kH - 30);
  Draw();
  Draw();
  ASSERT_NE(menu, nullptr);
  // The line height is the editor's, as its layout measured it.
  f32 line = input.lineHeight > 0 ? input.lineHeight : 20;
  EXPECT_NEAR(menu->bounds.y + menu->bounds.h, kH - 30 - line - 4, 0.5f)
      << "its bottom 4 above the caret line: " << menu->bounds.y << " + " << menu->bounds.h << ", list "
      << List()->bounds.y << " + " << List()->bounds.h;
  Caret(200, 60);
  Draw();
  Draw();
  EXPECT_NEAR(menu->bounds.y, 64, 0.5f) << "below the caret, 4 points down";
}

TEST_F(CaretMenuTest, AClickInsertsAsOneUndoStepAndHoverOnlySelects) {
  Caret(200, 60);
  Complete();
  Draw();
  Draw();
  ASSERT_NE(Row(2), nullptr);
  El* third = Row(2);
  // The point lies 10 in from the row's left edge and halfway down, using the bounds of the last
  // draw.
  base::PointF at{third->bounds.x + 10, third->bounds.y + third->bounds.h / 2};
  TestSimulateMouseMove(w, at, false, 0, Modifiers{});
  Draw();
  EXPECT_EQ(input.completionSession.selected, 2);
  EXPECT_EQ(MenuText(InputValue(&input)), "int main() {\n  ret\n}\n") << "hover inserts nothing";
  Draw();
  // Drawing has rebuilt the menu, so the row is fetched anew and not kept from before the hover.
  El* first = Row(0);
  ASSERT_NE(first, nullptr);
  TestSimulateClick(w, base::PointF{first->bounds.x + 10, first->bounds.y + first->bounds.h / 2}, Modifiers{});
  EXPECT_FALSE(input.focused) << "the press stayed with the menu";
  EXPECT_EQ(MenuText(InputValue(&input)), "int main() {\n  return\n}\n");
  // Accepting replaces "ret" with "return"; a single undo must bring the old text back whole, with
  // no state between removal and insertion.
  EXPECT_TRUE(DoUndo(&input, app, w));
  EXPECT_EQ(MenuText(InputValue(&input)), "int main() {\n  ret\n}\n") << "one undo step";
}

TEST_F(CaretMenuTest, APressOutsideClosesAndTheResolverIsAskedOnce) {
  Resolver resolver;
  input.completionProvider.context = &resolver;
  input.completionProvider.resolve = &Resolver::Resolve;
  Caret(200, 60);
  Complete();
  input.completionSession.selected = 0;  // "return" has no documentation of its own
  // Twelve frames with the same item selected must lead to one request, so the answer has to be
  // kept from frame to frame.
  for (int i = 0; i < 12; i++) Draw();
  EXPECT_EQ(resolver.asked, 1);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(List()->next, nullptr) << "the resolved documentation is shown";
  // The press at (990, 590) is far from the menu near (200, 64). It closes the session at once,
  // but the menu field changes only when the next draw runs the build function.
  TestSimulateMouseDown(w, base::PointF{kW - 10, kH - 10}, 0, Modifiers{}, 1);
  EXPECT_FALSE(input.completionSession.open);
  Draw();
  EXPECT_EQ(menu, nullptr);
}

TEST_F(CaretMenuTest, PaintsTheCompletionListWithDocumentationAndACodeActionMenu) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    ThemeSet(app, mode);
    bool dark = mode == ThemeModeDark;
    Caret(120, 40);
    Complete();
    Draw();
    Draw();
    ASSERT_NE(menu, nullptr);
    HeadlessFrame f(w, int(kW), int(kH));
    EXPECT_TRUE(f.WritePng("caret_menus", dark ? "completion_dark.png" : "completion_light.png"));
    // The completion menu has precedence in the build function, so it must be dismissed before the
    // code actions can appear.
    InputDismissCompletion(&input);
    CodeActionItem actions[3];
    actions[0].title = base::Str("Add missing return");
    actions[1].title = base::Str("Extract function");
    actions[2].title = base::Str("Rename symbol");
    InputPresentCodeActions(&input, actions, 3);
    Draw();
    Draw();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(ComponentIdIs(menu, "code-action-menu"));
    HeadlessFrame g(w, int(kW), int(kH));
    EXPECT_TRUE(g.WritePng("caret_menus", dark ? "code_actions_dark.png" : "code_actions_light.png"));
    // Dismissed so that the pass for the next theme starts without a menu left over from this one.
    InputDismissCodeActions(&input);
  }
}

}  // namespace
}  // namespace vorn::component
