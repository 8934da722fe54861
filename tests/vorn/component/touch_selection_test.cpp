// Touch selection over a field in a headless window: the edit menu's items for each kind of
// state, handle presses and drags (the pressed start reverses the selection, a drag never
// empties it, a release brings the menu back, the end dragged before the start turns it round),
// taps through the touch host that reopen the menu, Copy hiding the menu, Select All, the native
// switch hiding everything, the menu flipping below an anchor near the window's top, and the
// window-wide selection's menu. Xvfb has no touch input, so all of it runs headless; the
// painted knobs under the edit bar are kept as a PNG artefact.

#include "vorn/component/touch_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "build_view.h"
#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/elements/element.h"
#include "vorn/paint/touch_handles.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/runtime_services.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

constexpr f32 kTouchW = 400, kTouchH = 300;

std::string TouchStd(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

void TouchTexts(const El* el, std::vector<std::string>* out, int depth = 0) {
  if (!el || depth > 64) return;
  if (el->kind == ElText && el->text.len > 0) out->push_back(TouchStd(el->text));
  for (const El* c = el->firstChild; c; c = c->next) TouchTexts(c, out, depth + 1);
}

// The clickable element whose texts include the label.
El* TouchButton(El* el, const char* label, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  std::vector<std::string> texts;
  TouchTexts(el, &texts);
  if (!el->Events().onClick.Empty() && texts.size() == 1 && texts[0] == label) return el;
  for (El* c = el->firstChild; c; c = c->next)
    if (El* f = TouchButton(c, label, depth + 1)) return f;
  return nullptr;
}

class TouchSelectionTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* c) {
      El* root = Div(c->arena)->W(kTouchW)->H(kTouchH)->FlexCol();
      El* frame = vorn::Input::New(c, &s);
      root->Child(Div(c->arena)->H(fieldTop))->Child(Div(c->arena)->W(300)->H(32)->FlexRow()->Child(frame));
      InputTouchSelectionLayer(c, frame, base::Str("field"), &s);
      this->root = root;
      return root;
    };
    InputSetValue(&s, base::Str("hello touch world"));
    w = TestWindowOpen(app, view.id, kTouchW, kTouchH, 1);
    InputFocus(&s, app, w);
  }
  void TearDown() override {
    if (s.focused) InputBlur(&s, app, w);
    ComponentAppTest::TearDown();
  }
  void Draw() {
    AppInvalidate(w);
    TestDraw(w);
  }
  // A long press on the middle word selects it and shows handles; lifting the finger opens the
  // menu.
  void LongPressWord() {
    Draw();
    base::PointF caret;
    ASSERT_TRUE(InputLastCaretPoint(&s, w, 8, &caret));  // inside "touch"
    base::PointF at{caret.x, s.screenBounds.y + s.screenBounds.h / 2};
    InputOnLongPress(&s, app, w, TouchDragEvent{TouchBegan, at, at, Bounds{}});
    InputOnLongPress(&s, app, w, TouchDragEvent{TouchEnded, at, at, Bounds{}});
    Draw();  // paints the carets the handles come from
    Draw();
  }
  std::vector<std::string> MenuItems() {
    std::vector<std::string> out;
    TouchTexts(ComponentFindId(root, "input-touch-selection"), &out);
    return out;
  }
  Bounds HitBox(const char* id) {
    El* el = ComponentFindId(root, id);
    return el ? el->bounds : Bounds{};
  }
  static base::PointF Centre(Bounds b) { return base::PointF{b.x + b.w / 2, b.y + b.h / 2}; }

  Window* w = nullptr;
  Entity<BuildView> view;
  InputState s;
  El* root = nullptr;
  f32 fieldTop = 150;
};

TEST_F(TouchSelectionTest, ALongPressShowsBothHandlesAndTheMenu) {
  LongPressWord();
  ASSERT_EQ(s.selection.start, 6);
  ASSERT_EQ(s.selection.end, 11);
  Bounds start = HitBox("touch-handle-start"), end = HitBox("touch-handle-end");
  EXPECT_EQ(start.w, 44);
  EXPECT_EQ(end.w, 44);
  // The start box reaches 12 above the line, the end box 12 below it.
  EXPECT_LT(start.y, s.screenBounds.y);
  EXPECT_GT(end.y + end.h, s.screenBounds.y + s.screenBounds.h - 1);
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Cut", "Copy", "Paste", "Select All"}));
}

// A tap comes from the touch host as the platform's own press: a touch that ends where it began.
// The selected word is long enough that its middle lies outside both handles' touch areas.
TEST_F(TouchSelectionTest, ATapStrictlyInsideReopensTheMenu) {
  InputSetValue(&s, base::Str("hello touchscreens world"));
  struct Case {
    const char* name;
    int offset;  // where the tap lands
    bool reopens;
  } cases[] = {{"inside", 12, true}, {"outside", 0, false}};
  for (const Case& c : cases) {
    LongPressWord();
    ASSERT_EQ(s.selection.start, 6);
    ASSERT_EQ(s.selection.end, 18);
    ASSERT_TRUE(InputCloseEditMenu(&s, app, w)) << c.name;
    EXPECT_FALSE(InputIsEditMenuOpen(&s));
    base::PointF caret;
    ASSERT_TRUE(InputLastCaretPoint(&s, w, c.offset, &caret)) << c.name;
    base::PointF at{caret.x, s.screenBounds.y + s.screenBounds.h / 2};
    WindowTouchBegin(w, at.x, at.y);
    WindowTouchEnd(w, at.x, at.y);
    TestSimulateMouseDown(w, at, MouseLeft, Modifiers{}, 1);
    TestSimulateMouseUp(w, at, MouseLeft, Modifiers{}, 1);
    EXPECT_EQ(InputIsEditMenuOpen(&s), c.reopens) << c.name;
    EXPECT_FALSE(s.touchDragging) << c.name;
    Selection range;
    if (c.reopens) {
      EXPECT_EQ(s.selection.start, 6) << c.name;
      EXPECT_EQ(s.selection.end, 18) << c.name;
      ASSERT_TRUE(InputTouchSelectionRange(&s, &range)) << c.name;
      EXPECT_EQ(range.end, 18) << c.name;
    } else {
      EXPECT_EQ(s.selection.start, c.offset) << c.name;
      EXPECT_EQ(s.selection.end, c.offset) << c.name;
      EXPECT_FALSE(InputTouchSelectionRange(&s, &range)) << c.name;
    }
  }
}

// On an end a tap lands in a handle's touch area; asked directly, the menu stays closed there.
TEST_F(TouchSelectionTest, ATapOnAnEndDoesNotReopenTheMenu) {
  LongPressWord();
  for (int offset : {6, 11}) {
    ASSERT_TRUE(InputCloseEditMenu(&s, app, w) || !InputIsEditMenuOpen(&s));
    base::PointF caret;
    ASSERT_TRUE(InputLastCaretPoint(&s, w, offset, &caret));
    base::PointF at{caret.x, s.screenBounds.y + s.screenBounds.h / 2};
    EXPECT_FALSE(InputReopenEditMenuAt(&s, app, w, at)) << offset;
    EXPECT_FALSE(InputIsEditMenuOpen(&s)) << offset;
  }
  base::PointF mid;
  ASSERT_TRUE(InputLastCaretPoint(&s, w, 8, &mid));
  EXPECT_FALSE(InputReopenEditMenuAt(&s, app, nullptr, mid)) << "no window";
  EXPECT_TRUE(InputReopenEditMenuAt(&s, app, w, base::PointF{mid.x, s.screenBounds.y + 2}));
  s.selection = Selection{8, 8};
  s.touchRange = s.selection;
  EXPECT_FALSE(InputReopenEditMenuAt(&s, app, w, base::PointF{mid.x, s.screenBounds.y + 2})) << "a caret";
}

TEST_F(TouchSelectionTest, TheEndHandleDraggedBeforeTheStartTurnsTheSelectionRound) {
  LongPressWord();
  base::PointF before, start;
  ASSERT_TRUE(InputLastCaretPoint(&s, w, 2, &before));
  ASSERT_TRUE(InputLastCaretPoint(&s, w, 6, &start));
  f32 y = s.screenBounds.y + s.screenBounds.h / 2;
  InputBeginEdgeDrag(&s, app, w, SelectionEnd, base::PointF{0, 0});
  // Onto the start offset: the selection would collapse, so it stays as it was.
  InputExtendEdgeDragTo(&s, app, w, base::PointF{start.x, y});
  EXPECT_EQ(s.selection.start, 6);
  EXPECT_EQ(s.selection.end, 11);
  EXPECT_EQ(s.selectionReversed, 0);
  InputExtendEdgeDragTo(&s, app, w, base::PointF{before.x, y});
  EXPECT_EQ(std::min(s.selection.start, s.selection.end), 2);
  EXPECT_EQ(std::max(s.selection.start, s.selection.end), 6);
  EXPECT_EQ(s.selectionReversed, 1);
  EXPECT_EQ(s.touchEdge, SelectionStart) << "the dragged handle is now the start";
  Selection range;
  ASSERT_TRUE(InputTouchSelectionRange(&s, &range));
  EXPECT_EQ(range.start, 2);
  EXPECT_EQ(range.end, 6);
  InputEndEdgeDrag(&s, app, w);
  InputExtendEdgeDragTo(&s, app, w, base::PointF{start.x, y});  // no drag: nothing moves
  EXPECT_EQ(std::max(s.selection.start, s.selection.end), 6);
}

TEST_F(TouchSelectionTest, KeepingAndSelectingAllFromTheMenu) {
  InputSetValue(&s, base::Str(""));
  EXPECT_FALSE(InputTouchSelectionRange(&s, nullptr));
  EXPECT_FALSE(InputKeepTouchSelection(nullptr, app, w));
  EXPECT_TRUE(InputKeepTouchSelection(&s, app, w));
  EXPECT_TRUE(InputIsEditMenuOpen(&s));
  EXPECT_TRUE(InputSelectAllFromEditMenu(&s, app, w));
  EXPECT_EQ(s.selection.start, 0);
  EXPECT_EQ(s.selection.end, 0);
  EXPECT_TRUE(InputIsEditMenuOpen(&s)) << "an empty text keeps the menu when handles were shown";
  Selection range{-1, -1};
  ASSERT_TRUE(InputTouchSelectionRange(&s, &range));
  EXPECT_EQ(range.start, 0);
  EXPECT_EQ(range.end, 0);

  InputSetValue(&s, base::Str("abc"));
  s.touchHandlesShown = false;
  s.touchMenuOpen = false;
  EXPECT_TRUE(InputSelectAllFromEditMenu(&s, app, w));
  EXPECT_EQ(s.selection.end, 3);
  EXPECT_FALSE(InputIsEditMenuOpen(&s)) << "without a touch selection no menu opens";
  EXPECT_FALSE(InputTouchSelectionRange(&s, nullptr));
  EXPECT_FALSE(InputCloseEditMenu(&s, app, w));
  EXPECT_FALSE(InputIsEditMenuOpen(nullptr));
}

TEST_F(TouchSelectionTest, TheItemsFollowTheStatesCapabilities) {
  struct Case {
    const char* name;
    bool masked, readOnly, disabled, collapse;
    std::vector<std::string> items;
  } cases[] = {
      {"plain", false, false, false, false, {"Cut", "Copy", "Paste", "Select All"}},
      {"masked", true, false, false, false, {"Paste", "Select All"}},
      {"read-only", false, true, false, false, {"Copy", "Select All"}},
      {"disabled", false, false, true, false, {"Copy", "Select All"}},
      {"caret", false, false, false, true, {"Paste", "Select All"}},
  };
  for (const Case& c : cases) {
    LongPressWord();
    s.masked = c.masked;
    s.readOnly = c.readOnly;
    s.disabled = c.disabled;
    if (c.collapse) {
      s.selection = Selection{6, 6};
      s.touchRange = s.selection;
    }
    Draw();
    EXPECT_EQ(MenuItems(), c.items) << c.name;
    if (c.collapse) {  // a caret shows no handles
      EXPECT_EQ(ComponentFindId(root, "touch-handle-start"), nullptr);
      EXPECT_EQ(ComponentFindId(root, "touch-handle-end"), nullptr);
    }
    s.masked = s.readOnly = s.disabled = false;
  }
}

TEST_F(TouchSelectionTest, PressingTheStartHandleReversesAndADragNeverEmpties) {
  LongPressWord();
  Bounds start = HitBox("touch-handle-start"), end = HitBox("touch-handle-end");
  ASSERT_GT(start.w, 0);
  TestSimulateMouseDown(w, Centre(start), MouseLeft, Modifiers{}, 1);
  EXPECT_EQ(s.selectionReversed, 1);
  EXPECT_TRUE(s.touchDragging);
  EXPECT_FALSE(s.touchMenuOpen);  // the menu hides while a handle is dragged
  EXPECT_EQ(s.selection.start, 6);
  EXPECT_EQ(s.selection.end, 11);
  Draw();
  EXPECT_TRUE(MenuItems().empty());
  // Dragged onto the other end: the selection keeps its characters rather than collapsing.
  TestSimulateMouseMove(w, Centre(end), true, MouseLeft, Modifiers{});
  EXPECT_LT(s.selection.start, s.selection.end);
  // Past the end it still holds at least one character.
  TestSimulateMouseMove(w, base::PointF{end.x + end.w + 60, Centre(end).y}, true, MouseLeft, Modifiers{});
  EXPECT_GE(s.selection.end - s.selection.start, 1);
  TestSimulateMouseUp(w, base::PointF{end.x + end.w + 60, Centre(end).y}, MouseLeft, Modifiers{}, 1);
  EXPECT_FALSE(s.touchDragging);
  EXPECT_TRUE(s.touchMenuOpen);  // released: the menu is back
}

TEST_F(TouchSelectionTest, PressingTheEndHandleKeepsTheDirectionAndOtherButtonsAreIgnored) {
  LongPressWord();
  Bounds end = HitBox("touch-handle-end");
  Ctx ctx{app, w, w->frameArena, view.id, 0};
  InputTouchSelectionState st{&s};
  MouseDownEvent right{};
  right.button = MouseRight;
  right.x = Centre(end).x, right.y = Centre(end).y;
  InputTouchSelectionState::OnEndDown(&st, &ctx, &right);
  EXPECT_FALSE(s.touchDragging);
  EXPECT_TRUE(s.touchMenuOpen);
  TestSimulateMouseDown(w, Centre(end), MouseLeft, Modifiers{}, 1);
  EXPECT_TRUE(s.touchDragging);
  EXPECT_EQ(s.selectionReversed, 0);
  EXPECT_EQ(s.touchEdge, SelectionEnd);
  TestSimulateMouseUp(w, Centre(end), MouseLeft, Modifiers{}, 1);
  EXPECT_FALSE(s.touchDragging);
}

// Items are run through their listeners as a click on the menu's buttons would.
TEST_F(TouchSelectionTest, CopyHidesTheMenuSelectAllDropsItsItem) {
  LongPressWord();
  Ctx ctx{app, w, w->frameArena, view.id, 0};
  InputTouchSelectionState st{&s};
  InputTouchSelectionState::OnCopy(&st, &ctx, nullptr);
  EXPECT_FALSE(s.touchMenuOpen);
  EXPECT_EQ(TouchStd(TestReadFromClipboard(w->frameArena)), "touch");
  Draw();
  EXPECT_TRUE(MenuItems().empty());

  s.touchMenuOpen = true;
  InputTouchSelectionState::OnSelectAll(&st, &ctx, nullptr);
  EXPECT_EQ(s.selection.start, 0);
  EXPECT_EQ(s.selection.end, s.text.len);
  EXPECT_EQ(s.touchRange.end, s.text.len);
  EXPECT_TRUE(s.touchMenuOpen);
  Draw();
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Cut", "Copy", "Paste"}));
  // Cut leaves the menu to the next snapshot, which no longer matches the collapsed selection.
  InputTouchSelectionState::OnCut(&st, &ctx, nullptr);
  EXPECT_EQ(s.text.len, 0);
  Draw();
  EXPECT_TRUE(MenuItems().empty());
  EXPECT_EQ(ComponentFindId(root, "touch-handle-start"), nullptr);
  // A state holding no input ignores everything.
  InputTouchSelectionState none;
  InputTouchSelectionState::OnPaste(&none, &ctx, nullptr);
  InputTouchSelectionState::OnSelectAll(&none, &ctx, nullptr);
}

TEST_F(TouchSelectionTest, TheNativeSwitchHidesHandlesAndMenu) {
  LongPressWord();
  ASSERT_FALSE(MenuItems().empty());
  u64 before = w->invalidations;
  SetNativeTouchSelection(app, true);
  EXPECT_GT(w->invalidations, before);
  EXPECT_TRUE(w->redraw);
  TestDraw(w);
  EXPECT_TRUE(MenuItems().empty());
  EXPECT_EQ(ComponentFindId(root, "touch-handle-start"), nullptr);
  SetNativeTouchSelection(app, false);
  TestDraw(w);
  EXPECT_FALSE(MenuItems().empty());
}

// The menu sits 8 above the grown anchor; near the window's top there is no room, so it flips
// below.
TEST_F(TouchSelectionTest, TheMenuFlipsBelowNearTheTopEdge) {
  struct Case {
    f32 top;
    bool above;
  } cases[] = {{150, true}, {0, false}};
  for (const Case& c : cases) {
    fieldTop = c.top;
    LongPressWord();
    El* menu = ComponentFindId(root, "input-touch-selection");
    ASSERT_NE(menu, nullptr) << c.top;
    TouchSelectionSnapshot snap;
    ASSERT_TRUE(InputTouchSelection(&s, w, &snap));
    f32 anchorTop = snap.start_handle.y - 12, anchorBottom = snap.end_handle.y + snap.end_handle.h + 12;
    if (c.above) {
      EXPECT_NEAR(menu->bounds.y + menu->bounds.h, anchorTop - 8, 1) << c.top;
    } else {
      EXPECT_NEAR(menu->bounds.y, anchorBottom + 8, 1) << c.top;
    }
    EXPECT_FLOAT_EQ(menu->bounds.h, 32);
  }
}

TEST_F(TouchSelectionTest, OverlayNeedsASnapshotItemsAndAShownMenu) {
  Ctx ctx{app, w, w->frameArena, view.id, 0};
  TouchSelectionSnapshot snap =
      TouchSelectionSnapshot::New(Bounds{50, 100, 0, 16}, Bounds{90, 100, 0, 16}).WithMenuOpen(true);
  Listener none{};
  EXPECT_EQ(TouchSelectionOverlay::New(&ctx, base::Str("o"))->Item(base::Str("Copy"), none)->IntoEl(), nullptr);
  EXPECT_EQ(TouchSelectionOverlay::New(&ctx, base::Str("o"))->Snapshot(snap)->IntoEl(), nullptr);
  TouchSelectionSnapshot hidden = snap.WithMenuOpen(false);
  EXPECT_EQ(TouchSelectionOverlay::New(&ctx, base::Str("o"))->Snapshot(hidden)->Item(base::Str("C"), none)->IntoEl(),
            nullptr);
  TouchSelectionSnapshot gone = snap.WithEdgeVisible(SelectionStart, false).WithEdgeVisible(SelectionEnd, false);
  EXPECT_EQ(TouchSelectionOverlay::New(&ctx, base::Str("o"))->Snapshot(gone)->Item(base::Str("C"), none)->IntoEl(),
            nullptr);
  El* el = TouchSelectionOverlay::New(&ctx, base::Str("o"))->Snapshot(snap)->Item(base::Str("C"), none)->IntoEl();
  ASSERT_NE(el, nullptr);
  // A range grows its anchor by 12 above and below; the menu's band is registered above it.
  EXPECT_FLOAT_EQ(el->Cold().anchorRect.y, 88);
  EXPECT_FLOAT_EQ(el->Cold().anchorRect.h, 40);
  EXPECT_FLOAT_EQ(el->Cold().anchorRect.w, 40);
  ASSERT_NE(w->selection, nullptr);
  EXPECT_FLOAT_EQ(w->selection->editMenuRect.y, 48);
  EXPECT_FLOAT_EQ(w->selection->editMenuRect.w, 80);
  // A caret: no growth. Only the start visible: anchored to it alone.
  TouchSelectionSnapshot caret = snap;
  caret.end_handle = caret.start_handle;
  el = TouchSelectionOverlay::New(&ctx, base::Str("o"))->Snapshot(caret)->Item(base::Str("C"), none)->IntoEl();
  EXPECT_FLOAT_EQ(el->Cold().anchorRect.y, 100);
  EXPECT_FLOAT_EQ(el->Cold().anchorRect.h, 16);
  TouchSelectionSnapshot oneEnd = snap.WithEdgeVisible(SelectionEnd, false);
  el = TouchSelectionOverlay::New(&ctx, base::Str("o"))->Snapshot(oneEnd)->Item(base::Str("C"), none)->IntoEl();
  EXPECT_FLOAT_EQ(el->Cold().anchorRect.x, 50);
  EXPECT_FLOAT_EQ(el->Cold().anchorRect.w, 0);
}

TEST_F(TouchSelectionTest, TheWindowSelectionMenuNeedsATouchSelection) {
  Ctx ctx{app, w, w->frameArena, view.id, 0};
  EXPECT_EQ(WindowTouchSelectionOverlay(nullptr), nullptr);
  EXPECT_EQ(WindowTouchSelectionOverlay(&ctx), nullptr);
  // A selection owner that reports a touch selection with its menu shown.
  static TouchSelectionSnapshot owned;
  owned = TouchSelectionSnapshot::New(Bounds{40, 120, 0, 16}, Bounds{120, 120, 0, 16}).WithMenuOpen(true);
  WindowSelection* sel = WindowSelectionEnsure(w);
  ASSERT_NE(sel, nullptr);
  sel->hasTouchSource = true;
  sel->touchSource.owner = view.id;
  sel->touchSource.snapshot = [](void*, Window*, TouchSelectionSnapshot* out) {
    if (out) *out = owned;
    return true;
  };
  El* el = WindowTouchSelectionOverlay(&ctx);
  ASSERT_NE(el, nullptr);
  std::vector<std::string> items;
  TouchTexts(el, &items);
  EXPECT_EQ(items, (std::vector<std::string>{"Copy", "Select All"}));
  EXPECT_NE(ComponentFindId(el, "window-touch-selection"), nullptr);
  // Copy hides the window selection's menu.
  sel->editMenuOpen = true;
  El* copy = TouchButton(el, "Copy");
  ASSERT_NE(copy, nullptr);
  ClickEvent click{};
  ListenerCall(app, w, copy->Events().onClick, &click);
  EXPECT_FALSE(sel->editMenuOpen);
  sel->hasTouchSource = false;
}

// Two knobs under the edit bar: the start knob above the line, the end knob below it, in the
// opaque selection colour.
TEST_F(TouchSelectionTest, KnobsUnderTheEditBarArePainted) {
  LongPressWord();
  HeadlessFrame frame(w, int(kTouchW), int(kTouchH));
  EXPECT_TRUE(frame.WritePng("component_frames", "touch_selection.png"));
  TouchSelectionSnapshot snap;
  ASSERT_TRUE(InputTouchSelection(&s, w, &snap));
  Rgba colour = ThemeTokenByKey(*ThemeNow(app), "selection.background").color;
  auto px = [&](f32 x, f32 y) { return ComponentPixel(frame, x, y); };
  Rgba startKnob = px(snap.start_handle.x, snap.start_handle.y - kTouchKnobRadius);
  Rgba endKnob = px(snap.end_handle.x, snap.end_handle.y + snap.end_handle.h + kTouchKnobRadius);
  EXPECT_EQ((int(startKnob.r) << 16) | (int(startKnob.g) << 8) | startKnob.b,
            (int(colour.r) << 16) | (int(colour.g) << 8) | colour.b);
  EXPECT_EQ((int(endKnob.r) << 16) | (int(endKnob.g) << 8) | endKnob.b,
            (int(colour.r) << 16) | (int(colour.g) << 8) | colour.b);
  // The edit bar sits above both knobs.
  El* menu = ComponentFindId(root, "input-touch-selection");
  ASSERT_NE(menu, nullptr);
  EXPECT_LT(menu->bounds.y + menu->bounds.h, snap.start_handle.y - 2 * kTouchKnobRadius);
}

}  // namespace
}  // namespace vorn::component
