// Popups and popovers on a headless window: content from a popup id's second frame, the corner
// mirrored right to left, focus moved at once by a trigger press and later by PopoverSetOpen,
// focus given back only from inside, presses inside and outside the content, Enter inside the
// content, and the empty element without a trigger.

#include "vorn/headless_components/popover.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "frame_pixels.h"
#include "vorn/paint/paint_artifacts.h"

#include "build_view.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// A Popover is driven through a view whose Build reads the fixture's fields afresh for each frame.
// A test changes those fields or the state entity, simulates input, and then checks the state, the
// counts in the recorder entity and the bounds that layout wrote into contentBounds. Presses and
// key strokes go through the window, while two tests call the open and close functions directly
// with a hand-made Ctx. The Popup test at the end has its own app and view.
constexpr Bounds kPoTrigger{150, 80, 60, 20};

// Lives in an entity rather than in the fixture, because Listen binds its callbacks to an entity
// handle; the tests read the counts back through R().
struct PoRecorder {
  int openChanges = 0;
  bool lastOpen = false;
  int dismissals = 0;
  base::PointF dismissedAt;
  static void OnOpenChange(PoRecorder* r, Ctx*, const bool* open) {
    r->openChanges++;
    // A null pointer is recorded as closed, so lastOpen stays false unless the listener was really
    // handed true.
    r->lastOpen = open && *open;
  }
  static void OnDismiss(PoRecorder* r, Ctx*, const ClickEvent* click) {
    r->dismissals++;
    if (click) r->dismissedAt = base::PointF{click->x, click->y};
  }
};

class HeadlessPopoverTest : public ::testing::Test {
 protected:
  // The entities have to exist before TestWindowOpen, because opening the window already builds a
  // frame and Build uses both handles.
  void SetUp() override {
    app = TestAppNew();
    state = EntityNewState<PopoverState>(app);
    recorder = EntityNewState<PoRecorder>(app);
    Entity<BuildView> v = EntityNew<BuildView>(app);
    // The lambda keeps the fixture's address, so the app that owns the view has to be freed before
    // the fixture goes away; TearDown does that.
    EntityGet(app, v)->build = [this](Ctx* ctx) { return Build(ctx); };
    w = TestWindowOpen(app, v.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    // The key map is not tied to an app, so bindings left here would still be in place for the
    // next test.
    KeymapClear();
    TestAppFree(app);
  }

  El* Build(Ctx* ctx) {
    El* page = Div(ctx->arena)->W(400)->H(300);
    // Made on the first build and then kept: a new handle in each frame would cut the tests' focus
    // target off from the box that tracks it.
    if (other == 0) other = FocusHandleNew(ctx);
    page->Child(Div(ctx->arena)->W(30)->H(20)->TrackFocus(other));
    El* trigger = withTrigger ? Div(ctx->arena)->W(kPoTrigger.w)->H(kPoTrigger.h) : nullptr;
    // Built on each pass but attached below only while the popover is open, so contentBounds means
    // something only after a frame in which the content was laid out.
    El* content = Div(ctx->arena)->W(100)->H(50)->BoundsOut(&contentBounds)->Bg(BackgroundSolidOf(contentFill));
    Popover* p = Popover::New(ctx, base::Str("po"), state, MouseLeft)->Anchor(anchor);
    p->OnOpenChange(Listen(recorder, &PoRecorder::OnOpenChange))->OnDismiss(Listen(recorder, &PoRecorder::OnDismiss));
    root = p->Trigger(trigger)->Content(PopoverIsOpenNow() ? content : nullptr)->IntoEl();
    // The left edge comes from triggerLeft, not from the constant, so that a test can push the
    // trigger towards the window's edge.
    return page->Child(root->Absolute()->Left(triggerLeft)->Top(kPoTrigger.y));
  }
  bool PopoverIsOpenNow() { return EntityGet(app, state) && EntityGet(app, state)->open; }
  // Setting redraw forces a new build even when nothing else has marked the window as changed,
  // which is how edits to the fixture's fields take effect.
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  PopoverState* S() { return EntityGet(app, state); }
  PoRecorder* R() { return EntityGet(app, recorder); }
  // Clicks at (160, 90), 10 points inside the trigger's usual place, and then draws. It ignores
  // triggerLeft, so a test that moves the trigger has to click for itself.
  void PressTrigger() {
    TestSimulateClick(w, base::PointF{kPoTrigger.x + 10, kPoTrigger.y + 10}, Modifiers{});
    Frame();
  }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<PopoverState> state{kNoEntity};
  Entity<PoRecorder> recorder{kNoEntity};
  FocusHandle other = 0;
  bool withTrigger = true;
  Anchor anchor = AnchorTopLeft;
  float triggerLeft = kPoTrigger.x;
  Rgba contentFill = RgbaHex(0x2050c0);
  // Points at the element of the latest Build, which lives in that frame's arena; read it before
  // another frame is built.
  El* root = nullptr;
  Bounds contentBounds;
};

TEST_F(HeadlessPopoverTest, ATriggerPressOpensWithFocusInsideAndTellsTheListener) {
  // Focus is put on a known box first, so that restoreFocus can be compared with the handle that
  // was focused just before the press.
  TestFocus(w, other);
  PressTrigger();
  ASSERT_TRUE(S()->open);
  EXPECT_TRUE(FocusHandleIsFocused(w, S()->contentFocus));
  EXPECT_EQ(R()->openChanges, 1);
  EXPECT_TRUE(R()->lastOpen);
  EXPECT_EQ(S()->restoreFocus, int(other));
  // The content shows from the popup's second frame on: it has been laid out below the trigger.
  EXPECT_NEAR(contentBounds.y, kPoTrigger.y + kPoTrigger.h, 0.5f);
  EXPECT_NEAR(contentBounds.x, kPoTrigger.x, 0.5f);
}

TEST_F(HeadlessPopoverTest, SetOpenMovesFocusOnlyWhenThePostedTaskRuns) {
  TestFocus(w, other);
  // Stands in for the context a handler would get, with the popover's state as the current entity.
  Ctx ctx{app, w, w->frameArena, state.id, 0};
  PopoverSetOpen(&ctx, state, true);
  EXPECT_TRUE(S()->open);
  EXPECT_TRUE(FocusHandleIsFocused(w, other)) << "not moved yet";
  // Opening from code does not call the open-change listener, neither here nor after the posted
  // task has run; a trigger press does.
  EXPECT_EQ(R()->openChanges, 0);
  TestRunUntilParked(app);
  EXPECT_TRUE(FocusHandleIsFocused(w, S()->contentFocus));
  EXPECT_EQ(R()->openChanges, 0);
}

TEST_F(HeadlessPopoverTest, ClosingGivesFocusBackOnlyFromInside) {
  Ctx ctx{app, w, w->frameArena, state.id, 0};
  struct Case {
    const char* name;
    bool focusOutside;
    bool restored;
  } cases[] = {{"focus inside", false, true}, {"focus moved elsewhere", true, false}};
  for (const Case& c : cases) {
    TestFocus(w, other);
    PressTrigger();
    ASSERT_TRUE(S()->open) << c.name;
    // No element tracks this handle, so giving it the focus puts the focus outside the content.
    FocusHandle elsewhere = FocusHandleNew(app);
    if (c.focusOutside) WindowSetFocusId(w, elsewhere);
    // Unlike PopoverSetOpen this acts at once: the focus is checked below with no task run in
    // between.
    PopoverSetOpenFocused(S(), &ctx, false);
    EXPECT_FALSE(S()->open) << c.name;
    EXPECT_EQ(FocusHandleIsFocused(w, other), c.restored) << c.name;
    // Cleared in both cases, even when focus was not given back, so an old handle cannot be
    // restored by a later close.
    EXPECT_EQ(S()->restoreFocus, 0) << c.name;
    Frame();
  }
}

TEST_F(HeadlessPopoverTest, APressInsideTheContentKeepsItOpenOneOutsideDismisses) {
  PressTrigger();
  ASSERT_TRUE(S()->open);
  TestSimulateClick(w, base::PointF{contentBounds.x + 20, contentBounds.y + 20}, Modifiers{});
  EXPECT_TRUE(S()->open);
  EXPECT_EQ(R()->dismissals, 0);
  // The content covers about 150 to 250 across and 100 to 150 down, so (380, 280) is clear of both
  // it and the trigger.
  TestSimulateClick(w, base::PointF{380, 280}, Modifiers{});
  EXPECT_FALSE(S()->open);
  EXPECT_EQ(R()->dismissals, 1);
  EXPECT_EQ(R()->dismissedAt.x, 380);
  EXPECT_EQ(R()->dismissedAt.y, 280);
}

TEST_F(HeadlessPopoverTest, EnterInsideTheContentDoesNotToggleEscapeCloses) {
  PressTrigger();
  ASSERT_TRUE(S()->open);
  // The keys below prove something only if they start from inside the content, hence the hard
  // check.
  ASSERT_TRUE(FocusHandleIsFocused(w, S()->contentFocus));
  TestSimulateKeystrokes(w, "enter space");
  EXPECT_TRUE(S()->open);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_FALSE(S()->open);
}

TEST_F(HeadlessPopoverTest, RightToLeftATopLeftAnchorOpensAtTheTriggersRightEdge) {
  LayoutDirectionSetGlobal(app, LayoutRtl);
  Frame();
  PressTrigger();
  ASSERT_TRUE(S()->open);
  // The trigger ends at 150 + 60 = 210, so the 100 wide content starts at 110; left to right it
  // would have started at 150.
  EXPECT_NEAR(contentBounds.x + contentBounds.w, kPoTrigger.x + kPoTrigger.w, 0.5f);
}

TEST_F(HeadlessPopoverTest, WithoutATriggerNothingIsDrawnEvenWhenOpen) {
  withTrigger = false;
  // Set directly, since there is no trigger to press.
  S()->open = true;
  Frame();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->id.len, 5);
  EXPECT_EQ(std::string(root->id.s, 5), "empty");
  EXPECT_EQ(root->firstChild, nullptr);
}

TEST(PopupTest, AnIdShowsItsContentFromItsSecondFrame) {
  App* app = TestAppNew();
  int built = 0;
  bool attached[3] = {};
  Entity<BuildView> v = EntityNew<BuildView>(app);
  EntityGet(app, v)->build = [&](Ctx* ctx) {
    El* trigger = Div(ctx->arena)->W(40)->H(20);
    Popup* p = Popup::New(ctx, base::Str("pp"), trigger, AnchorTopLeft);
    El* root = p->Content(Div(ctx->arena)->W(30)->H(30))->IntoEl();
    // The trigger is the first child, so a sibling after it means that the content was attached.
    // The bound keeps extra frames from writing past the array.
    if (built < 3) attached[built] = root->firstChild && root->firstChild->next;
    built++;
    return Div(ctx->arena)->W(200)->H(200)->Child(root);
  };
  Window* w = TestWindowOpen(app, v.id, 200, 200, 1);
  ASSERT_NE(w, nullptr);
  TestAdvanceClock(app, 100);  // the frame the first one asked for
  EXPECT_GE(built, 2) << "the first frame asked for another";
  EXPECT_FALSE(attached[0]);
  EXPECT_TRUE(attached[1]);
  TestAppFree(app);
}

TEST_F(HeadlessPopoverTest, AnOpenPopoverNearTheRightEdgeStaysEightPointsInside) {
  triggerLeft = 360;  // the content at the trigger's left edge would end at 460
  Frame();
  // The trigger now starts at 360, so PressTrigger would miss it; x 370 is on the part that is
  // still inside the 400 wide window.
  TestSimulateClick(w, base::PointF{370, kPoTrigger.y + 10}, Modifiers{});
  Frame();
  ASSERT_TRUE(S()->open);
  // 400 - 8 = 392, which moves the content from 360 back to 292.
  EXPECT_FLOAT_EQ(contentBounds.x + contentBounds.w, 392);
  cairo_surface_t* s = DrawWindowFrame(w, 400, 300);
  EXPECT_EQ(cairo_surface_write_to_png(s, ArtefactPath("PopoverAtTheRightEdge.png").c_str()), CAIRO_STATUS_SUCCESS);
  const int y = int(contentBounds.y + contentBounds.h / 2);
  // Column 391 is the last one inside the content and 292 the first, while 393 already lies in the
  // margin.
  EXPECT_EQ(FramePixel(s, 391, y), 0x2050c0u);
  EXPECT_NE(FramePixel(s, 393, y), 0x2050c0u) << "the margin's strip shows the page";
  EXPECT_EQ(FramePixel(s, 292, y), 0x2050c0u);
  cairo_surface_destroy(s);
}

}  // namespace
}  // namespace vorn
