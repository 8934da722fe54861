// The basic family through its descriptors: Text refusing children and wrapping its content,
// DropdownButton's id check, sizes and variants, the popup anchor (the last call decides), its
// items in call order in a headless window with each item reaching its own callback, and a failing
// item callback logged with its context.

#include "component_shell/basic/basic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "headless_frame.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component_shell {
namespace {

using test::BindingTest;

// The tests build nodes, put one in root, draw with Open or Redraw and then read the tree through
// Last(). Elements are looked up again after each draw, since a redraw produces a new tree.
class BasicTest : public BindingTest {
 protected:
  // DropdownButton(id, "Go") with the given anchors, then items "Copy", "Move", "Delete" with
  // callbacks 101, 102, 103.
  u32 Dropdown(std::vector<const char*> anchors, int items = 3, const char* id = "split") {
    // There are three labels, so items must not exceed 3. Callback ids follow the index: item 1,
    // "Move", gets 101 + 1 = 102.
    static const char* const kLabels[3] = {"Copy", "Move", "Delete"};
    u32 node = Make("DropdownButton", {Str(id), Str("Go")});
    for (const char* a : anchors) EXPECT_TRUE(Call(node, "menu_anchor", {Lit(a)}));
    for (int i = 0; i < items; i++) EXPECT_TRUE(Call(node, "menu_item", {Str(kLabels[i]), Callback(101 + (u64)i)}));
    return node;
  }
  // The popup's state: the menu "menu" in the button id's element-id scope.
  PopupMenuState* Menu(const char* id) {
    // The state is found by its place in the element-id path, so this rebuilds the path that
    // drawing uses. The id must equal the one given to the button, and the scope has to be alive
    // while the state is looked up.
    Ctx c{app, window, frame, view.id, 0};
    IdScope scope(&c, base::Str(id));
    return PopupMenuOf(app, component::PopupMenuStateFor(&c, base::Str("menu")).id);
  }
  // Clicks the caret and lets the menu's appear motion finish.
  void OpenMenu() {
    // The caret comes from the last frame, so the button must have been drawn with at least one
    // item. A failed ASSERT here leaves only this helper, not the calling test, so callers check
    // for the menu themselves.
    El* caret = test::FindId(Last(), "popup");
    ASSERT_NE(caret, nullptr);
    TestSimulateClick(window, test::Centre(caret->bounds), Modifiers{});
    // The clock moves before the redraw, so the frame that callers read holds the menu at its
    // settled position.
    TestAdvanceClock(app, 200);
    Redraw();
  }
};

// The refusal shows up when the node is materialized, not when the child is attached. The result
// is a visible placeholder with a single text, so neither "a" nor the child's content is drawn,
// and the log gives the reason.
TEST_F(BasicTest, TextRefusesChildrenAndOtherwiseWrapsItsContentInAStyledBox) {
  u32 parent = Make("Text", {Str("a")});
  Attach(parent, Plain(shell::SpecDiv));
  El* failed = Materialize(parent);
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(failed, &texts);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].first, "Failed to render Text");
  EXPECT_NE(test::gBindingLog.find("shell: failed to materialize `Text`: Text does not accept children; pass its "
                                   "content to Text(value)\n"),
            std::string::npos)
      << test::gBindingLog;

  root = Make("Text", {Str("hello")});
  Style(root, "p_4");
  Open(300, 100);
  ASSERT_NE(Last(), nullptr);
  // Last() is the wrapper box and its first child is the text. The p_4 step is 16 pixels, so the
  // text must start 16 to the right of the wrapper's left edge.
  El* text = Last()->firstChild;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(shell::test::Text(text->text), "hello");
  EXPECT_EQ(text->bounds.x - Last()->bounds.x, 16) << "p_4 went to the wrapper";
  EXPECT_EQ(test::gBindingLog.find("did not consume"), std::string::npos) << test::gBindingLog;
}

// The id check runs when the node is made: a refused id yields kSpecNoNode and a message, which
// leaves nothing to materialize. For " x " the blanks are ignored by the check yet kept in the
// element's id.
TEST_F(BasicTest, TheIdMustNotBeBlankButIsKeptAsGiven) {
  struct Case {
    const char* id;
    const char* failure;  // null: built
  } cases[] = {
      {"  ", "DropdownButton id must not be empty"}, {"", "DropdownButton id must not be empty"}, {" x ", nullptr}};
  Open(300, 100);
  for (const Case& c : cases) {
    std::string failure;
    u32 node = Make("DropdownButton", {Str(c.id), Str("Go")}, &failure);
    if (c.failure) {
      EXPECT_EQ(node, shell::kSpecNoNode) << c.id;
      EXPECT_EQ(failure, c.failure) << c.id;
      continue;
    }
    El* el = Materialize(node);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(shell::test::Text(el->id), c.id) << "kept untrimmed";
  }
}

TEST_F(BasicTest, SizeMediumIsTheDefaultAndOnClickReachesTheActionHalf) {
  struct Case {
    const char* size;  // null: no size call
    bool same_as_default;
  } cases[] = {{nullptr, true}, {"medium", true}, {"huge", true}, {"small", false}, {"large", false}};
  Open(400, 200);
  // A negative width marks that nothing has been measured yet. The first row, which makes no size
  // call, supplies the reference box, so it has to stay first in the table.
  Bounds first{-1, -1, -1, -1};
  for (const Case& c : cases) {
    root = Make("DropdownButton", {Str("d"), Str("Go")});
    // The call accepts "huge" as well. An unknown size is not an error, it simply draws like the
    // default.
    if (c.size) ASSERT_TRUE(Call(root, "size", {Lit(c.size)}));
    Handler(root, "on_click", 55);
    Redraw();
    El* action = test::FindId(Last(), "action");
    ASSERT_NE(action, nullptr);
    Bounds b = action->bounds;
    if (first.w < 0) first = b;
    bool same = b.w == first.w && b.h == first.h;
    EXPECT_EQ(same, c.same_as_default) << (c.size ? c.size : "none") << ": " << b.w << " x " << b.h;
    EXPECT_EQ(action->Events().onClick.arg, 55u) << "the node's on_click is the action half's";
    EXPECT_EQ(test::FindId(Last(), "popup"), nullptr) << "no items, no caret";
  }
  // Confirms that the reference was a real laid-out box, so that the equal sizes above mean
  // something.
  EXPECT_GT(first.h, 0);
}

TEST_F(BasicTest, ADisabledNodeDisablesBothHalves) {
  Open(400, 200);
  for (bool disabled : {false, true}) {
    // The two passes use different ids, so they do not share popup state, which is keyed by the
    // button's id.
    root = Dropdown({}, 3, disabled ? "off" : "on");
    shell::Bridged flag = shell::Bridged::Bool(disabled);
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(root, shell::test::Op(shell::SpecOpCall, "disabled", &flag, 1), &e));
    Redraw();
    ASSERT_NE(test::FindId(Last(), "popup"), nullptr) << "the caret is drawn either way";
    // Nothing is clicked in this test: an enabled button's tree already holds a "menu" element,
    // and a disabled one's does not.
    EXPECT_EQ(test::FindId(Last(), "menu") != nullptr, !disabled) << "a disabled caret opens no menu";
  }
}

TEST_F(BasicTest, AVariantBeforeOrAfterTheItemsLooksTheSame) {
  Open(400, 200);
  u32 before = Make("DropdownButton", {Str("b"), Str("Go")});
  ASSERT_TRUE(Call(before, "variant", {Lit("danger")}));
  ASSERT_TRUE(Call(before, "menu_item", {Str("One"), Callback(1)}));
  u32 after = Make("DropdownButton", {Str("a"), Str("Go")});
  ASSERT_TRUE(Call(after, "menu_item", {Str("One"), Callback(1)}));
  ASSERT_TRUE(Call(after, "variant", {Lit("danger")}));
  // The plain button is the control. If the variant were ignored altogether, the first two colours
  // would still match, and only the difference from this one shows that "danger" took effect.
  u32 plain = Make("DropdownButton", {Str("p"), Str("Go")});
  ASSERT_TRUE(Call(plain, "menu_item", {Str("One"), Callback(1)}));
  // Each colour is copied out as soon as its node is materialized, so the comparisons do not rely
  // on elements from an earlier call.
  Rgba b = test::FindId(Materialize(before), "action")->style.bg.color;
  Rgba a = test::FindId(Materialize(after), "action")->style.bg.color;
  Rgba p = test::FindId(Materialize(plain), "action")->style.bg.color;
  EXPECT_EQ(b, a);
  EXPECT_NE(b, p) << "danger differs from the default primary";
}

TEST_F(BasicTest, TheLastMenuAnchorDecidesWhereTheMenuOpens) {
  struct Case {
    std::vector<const char*> anchors;
    // The anchor names the corner of the menu that is pinned to the trigger, which makes the
    // vertical result look reversed: with "bottom_left" the menu's bottom edge meets the button,
    // so the menu lies above it.
    bool above, left;
  } cases[] = {
      {{}, false, false},                          // top right: below, right edges
      {{"bottom_left"}, true, true},               // above, left edges
      {{"bottom_left", "top_left"}, false, true},  // the last one wins
      {{"top_left", "bottom_right"}, true, false},
  };
  // The padding leaves room around the button, so the menu can open above it as well as below. It
  // is set before Open so that the first frame already has it.
  EntityGet(app, view)->pad = 150;
  Open(600, 500);
  for (const Case& c : cases) {
    // The button's id is the last anchor's name, which differs in every row, so each row starts
    // with menu state of its own. The Menu lookup below must use the same id.
    root = Dropdown(c.anchors, 3, c.anchors.empty() ? "none" : c.anchors.back());
    Redraw();
    OpenMenu();
    PopupMenuState* menu = Menu(c.anchors.empty() ? "none" : c.anchors.back());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->open);
    Bounds m = menu->bounds, r = Last()->bounds;
    std::string what = c.anchors.empty() ? "none" : c.anchors.back();
    ASSERT_GT(m.h, 0) << what;
    ASSERT_GT(m.w, 60) << what << ": wider than the caret, so the two edges are told apart";
    // y grows downwards, so "above" means that the menu's bottom edge, y + h, does not pass the
    // button's top.
    if (c.above) {
      EXPECT_LE(m.y + m.h, r.y) << what;
    } else {
      EXPECT_GE(m.y, r.y + r.h) << what;
    }
    // The menu hangs from the caret half (the dropdown's trigger), lined up with one of its edges.
    El* trigger = test::FindId(Last(), "menu");
    ASSERT_NE(trigger, nullptr);
    Bounds t = trigger->bounds;
    if (c.left) {
      EXPECT_NEAR(m.x, t.x, 0.5f) << what;
    } else {
      EXPECT_NEAR(m.x + m.w, t.x + t.w, 0.5f) << what;
    }
    // Closes this row's menu and draws the closed state before the next row builds its button.
    TestSimulateKeystrokes(window, "escape");
    Redraw();
  }
}

TEST_F(BasicTest, TheCaretOpensTheItemsInCallOrderAndEachReachesItsCallback) {
  root = Dropdown({});
  Handler(root, "on_click", 55);
  Open(400, 300);
  // The labelled half is the node's on_click; the caret half only opens the menu.
  TestSimulateClick(window, test::Centre(test::FindId(Last(), "action")->bounds), Modifiers{});
  // Runs the application until it is idle, so that the click's callback has arrived before the
  // recorded calls are read.
  TestRunUntilParked(app);
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].callback, 55u);
  // The on_click call is dropped here, so the later count of one covers the item click alone.
  seam.calls.clear();
  OpenMenu();
  El* menu = test::FindId(Last(), "menu");
  ASSERT_NE(menu, nullptr);
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(menu, &texts);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].first, "Copy");
  EXPECT_EQ(texts[1].first, "Move");
  EXPECT_EQ(texts[2].first, "Delete");
  EXPECT_LT(texts[0].second.y, texts[1].second.y);
  EXPECT_LT(texts[1].second.y, texts[2].second.y);

  // What a person sees: each label is drawn (ink unlike the menu's own background) inside the
  // menu, below the button.
  HeadlessFrame frame(window, 400, 300);
  frame.WritePng("component_frames", "dropdown_button_open.png");
  // The reference colour is sampled 4 pixels inside the right edge at half height, away from the
  // labels. Every ink count below is relative to this one pixel, so it must fall on bare
  // background.
  const u8* bg = frame.At((int)(menu->bounds.x + menu->bounds.w - 4), (int)(menu->bounds.y + menu->bounds.h / 2));
  for (const auto& [label, b] : texts) {
    int ink = 0;
    for (int y = (int)b.y; y < (int)(b.y + b.h); y++)
      for (int x = (int)b.x; x < (int)(b.x + b.w); x++) {
        const u8* px = frame.At(x, y);
        // A pixel counts as ink when any one of its three colour channels differs from the
        // background sample.
        if (px[0] != bg[0] || px[1] != bg[1] || px[2] != bg[2]) ink++;
      }
    EXPECT_GT(ink, 10) << label;
    EXPECT_GE(b.y, Last()->bounds.y + Last()->bounds.h) << label;
  }

  // The second text is "Move", whose callback is 101 + 1 = 102. Its box was taken from the frame
  // in which the menu is open.
  TestSimulateClick(window, test::Centre(texts[1].second), Modifiers{});
  TestRunUntilParked(app);
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].callback, 102u);
  EXPECT_TRUE(seam.calls[0].numbers.empty()) << "items are called with no arguments";

  // From here on the seam's callbacks fail with this text. The call is still recorded, so the
  // failure must appear in the log and not as a missing call.
  seam.fail = "item exploded";
  OpenMenu();
  // The labels are collected again because the menu was opened anew, and the click below needs
  // boxes from the current frame.
  texts.clear();
  test::CollectTexts(test::FindId(Last(), "menu"), &texts);
  ASSERT_EQ(texts.size(), 3u);
  TestSimulateClick(window, test::Centre(texts[2].second), Modifiers{});
  TestRunUntilParked(app);
  // The calls were not cleared after "Move", so the list holds 102 and then 103, the callback of
  // "Delete".
  ASSERT_EQ(seam.calls.size(), 2u);
  EXPECT_EQ(seam.calls[1].callback, 103u);
  EXPECT_NE(test::gBindingLog.find("DropdownButton.menu_item callback failed: item exploded\n"), std::string::npos)
      << test::gBindingLog;
}

}  // namespace
}  // namespace vorn::component_shell
