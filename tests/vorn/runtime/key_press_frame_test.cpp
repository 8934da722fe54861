// The keyboard steps that act on the last painted frame: keyboard clicks, slider keys, paging a
// scroll area and hover changes, with hit rectangles and scroll areas as a frame records them.

#include "key_fixture.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/slider_state.h"

namespace vorn {
namespace {

// Runs the key and hover steps that read a painted frame without painting one: the tests append
// hit and scroll records straight to w->paint. SetUp collects two focusable elements, 3 and 4, and
// focuses 3, so a hit record with focusId 3 is the one the keys act on. Listeners and slider
// pointers are put on a record through the index AddHit returns. The static callbacks turn each
// event into one string in the recorder's log.
class KeyFrame : public KeyFixture {
 protected:
  void SetUp() override {
    KeyFixture::SetUp();
    root = Node();
    Focusable(root, 3);
    Focusable(root, 4);
    Collect(root);
    WindowSetFocusId(w, 3);
  }
  // Writes name:x,y, then :kbd for a keyboard click, then extra and id, with the coordinates cut
  // to whole numbers. For a keyboard click extra carries the key, as in "click:60,40:kbd:32:3".
  static void OnClick(void* data, Ctx*, const void* event, u64 arg) {
    auto* e = static_cast<const ClickEvent*>(event);
    std::string s = Current()->names[arg] + ":" + std::to_string(int(e->x)) + "," + std::to_string(int(e->y)) +
                    (e->keyboard ? ":kbd" : "") + ":" + std::to_string(e->extra) + ":" + std::to_string(e->id);
    static_cast<CallLog*>(data)->calls.push_back(s);
  }
  static void OnScroll(void* data, Ctx*, const void* event, u64 arg) {
    auto* e = static_cast<const ScrollEvent*>(event);
    static_cast<CallLog*>(data)->calls.push_back(Current()->names[arg] + ":" + std::to_string(int(e->offsetY)));
  }
  static void OnSlider(void* data, Ctx*, const void* event, u64 arg) {
    auto* e = static_cast<const SliderEvent*>(event);
    static_cast<CallLog*>(data)->calls.push_back("slider:" + std::to_string(int(e->phase)) + ":" +
                                                 std::to_string(e->value));
  }
  static void OnHover(void* data, Ctx*, const void* event, u64 arg) {
    auto* e = static_cast<const HoverEvent*>(event);
    static_cast<CallLog*>(data)->calls.push_back(Current()->names[arg] + (e->hovered ? ":in" : ":out"));
  }
  // Returns the record's index, which is also what a child record takes as its parent; -1 means no
  // parent.
  int AddHit(int id, int focusId, int parent, Bounds b) {
    HitRect r{};
    r.bounds = b;
    r.id = id;
    r.focusId = focusId;
    r.parent = parent;
    w->paint.hits.Append(r);
    return w->paint.hits.len - 1;
  }
  // Sends the release as well, because a keyboard click needs both halves of the press.
  void Press(int key) {
    WindowKeyDown(w, key, false, false, false, false, false, 0);
    WindowKeyUp(w, key, false, false, false, false, false);
  }
  El* root = nullptr;
};

TEST_F(KeyFrame, SpaceAndEnterClickTheFocusedElement) {
  int i = AddHit(3, 3, -1, Bounds{10, 20, 100, 40});
  w->paint.hits[i].onClick = ListenerWithArg(log.id, &OnClick, NameIndex("click"));
  Press(32);
  Press(13);
  // Keyboard clicks land on the centre of the bounds: 10 + 100/2 = 60 and 20 + 40/2 = 40.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"click:60,40:kbd:32:3", "click:60,40:kbd:13:3"}));
}

TEST_F(KeyFrame, ClickIsDroppedWhenFocusMovedBetweenPressAndRelease) {
  int i = AddHit(3, 3, -1, Bounds{0, 0, 10, 10});
  w->paint.hits[i].onClick = ListenerWithArg(log.id, &OnClick, NameIndex("click"));
  WindowKeyDown(w, 32, false, false, false, false, false, 0);
  // The focus id is 3 at the press and again at the release, so comparing ids at the release would
  // not be enough; the move itself has to cancel the click.
  WindowSetFocusId(w, 4);
  WindowSetFocusId(w, 3);  // back on the same element, but focus moved in between
  WindowKeyUp(w, 32, false, false, false, false, false);
  EXPECT_TRUE(Calls().empty());
  // A release without its press clicks nothing either.
  WindowKeyUp(w, 32, false, false, false, false, false);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(KeyFrame, SliderWithoutStepMovesByAHundredthOfItsRange) {
  SliderState s;
  s.min = 0;
  s.max = 200;
  s.value = 100;
  // OnSlider writes a fixed "slider" prefix and ignores its argument, so no name is registered and
  // 0 will do.
  s.onChange = ListenerWithArg(log.id, &OnSlider, 0);
  int i = AddHit(3, 3, -1, Bounds{0, 0, 200, 20});
  w->paint.hits[i].slider = &s;
  // With no step set, one arrow press moves 200/100 = 2. Page Up (33) moves ten times that, 100 to
  // 120, and End (35) jumps to the maximum.
  Press(39);
  EXPECT_FLOAT_EQ(s.value, 102);
  Press(40);
  EXPECT_FLOAT_EQ(s.value, 100);
  Press(33);
  EXPECT_FLOAT_EQ(s.value, 120);
  Press(35);
  EXPECT_FLOAT_EQ(s.value, 200);
  Press(35);  // at the end: nothing changes, nothing is emitted
  // Four presses changed the value, giving 4 * 2 = 8 entries; the second End adds none.
  EXPECT_EQ(Calls().size(), 8u) << "each change is emitted twice: changing, then committed";
  EXPECT_EQ(Calls()[0], "slider:0:102.000000");
  EXPECT_EQ(Calls()[1], "slider:1:102.000000");
}

TEST_F(KeyFrame, SliderSnapsToItsStepGrid) {
  SliderState s;
  s.min = 1;
  s.max = 11;
  s.step = 2;
  s.value = 4;  // off the grid 1, 3, 5, ...
  int i = AddHit(3, 3, -1, Bounds{0, 0, 200, 20});
  w->paint.hits[i].slider = &s;
  // The target 6 lies (6 - 1)/2 = 2.5 steps above the minimum. The half rounds up to 3, giving 1 +
  // 3 * 2 = 7. No onChange is set, so the value moves without a listener.
  Press(38);
  EXPECT_FLOAT_EQ(s.value, 7);  // 4 + 2 = 6, snapped from the minimum: 1 + round(2.5) * 2
}

TEST_F(KeyFrame, TabStillLeavesAFocusedSlider) {
  SliderState s;
  s.max = 10;
  int i = AddHit(3, 3, -1, Bounds{0, 0, 200, 20});
  w->paint.hits[i].slider = &s;
  // The slider must leave Tab alone so that it reaches focus traversal, where 4 follows 3.
  Press(9);
  EXPECT_EQ(WindowFocusedId(w), 4);
}

TEST_F(KeyFrame, PageDownScrollsTheAreaUnderThePointer) {
  ScrollRect a{};
  a.id = 42;
  a.x = 0;
  a.y = 0;
  a.width = 300;
  a.height = 200;
  a.contentHeight = 1000;
  a.offsetY = 100;
  a.contentWidth = 300;
  // No hit records are appended in this test, so both hit indices are -1.
  a.ownHitIndex = -1;
  a.contentHitIndex = -1;
  a.onScroll = ListenerWithArg(log.id, &OnScroll, NameIndex("scroll"));
  w->paint.scrollRects.Append(a);
  w->ptr.inside = true;
  w->pointerX = 50;
  w->pointerY = 50;
  // With nothing focused, the page keys go to the area under the pointer, set just above.
  WindowSetFocusId(w, 0);
  EXPECT_TRUE(WindowKeyDown(w, 34, false, false, false, false, false, 0));
  // A page is the area's height: 100 + 200 = 300, within the largest offset of 1000 - 200 = 800.
  // Page Up below returns to 100, which it can do because the first press stored 300 in the
  // record.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"scroll:300"}));
  EXPECT_TRUE(WindowKeyDown(w, 33, false, false, false, false, false, 0));
  EXPECT_EQ(Calls().back(), "scroll:100");
}

TEST_F(KeyFrame, HoverChangesReachLeftAndEnteredElements) {
  int outer = AddHit(1, 0, -1, Bounds{0, 0, 100, 100});
  int a = AddHit(2, 0, outer, Bounds{0, 0, 50, 50});
  int b = AddHit(5, 0, outer, Bounds{50, 0, 50, 50});
  w->paint.hits[outer].onHover = ListenerWithArg(log.id, &OnHover, NameIndex("outer"));
  w->paint.hits[a].onHover = ListenerWithArg(log.id, &OnHover, NameIndex("a"));
  w->paint.hits[b].onHover = ListenerWithArg(log.id, &OnHover, NameIndex("b"));
  // Takes element ids, not record indices, and 0 means nothing is hovered. Entering runs from the
  // outermost record inwards, by way of the parent links.
  WindowHoverChanged(w, 0, 2);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"outer:in", "a:in"}));
  Calls().clear();
  // outer is the parent of both a and b, so the pointer never left it and it hears nothing. On the
  // way out to 0 below, the innermost record is told first.
  WindowHoverChanged(w, 2, 5);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a:out", "b:in"}));
  Calls().clear();
  WindowHoverChanged(w, 5, 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"b:out", "outer:out"}));
}

}  // namespace
}  // namespace vorn
