// The sheet on a headless window: the overlay press decision, presses on the overlay, the band
// above dismiss_before_y, the surface and a sheet without an overlay; Escape closing while the
// Cancel action goes on outwards; focus pulled into the sheet and Tab kept inside it.

#include "vorn/headless_components/sheet.h"

#include <gtest/gtest.h>

#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Tests the sheet at two levels: the press decision is called as a plain function with values from
// a table, and a real view is then rendered in a test window and driven by simulated presses and
// keys. The view's listeners count their calls, and closing also clears the view's open flag, so
// the next render leaves the sheet out. Window tests set the view's fields first, then open the
// window, send input, let the application settle and read the counters or the focus. The last test
// calls the close routine directly on hand-built states.
TEST(SheetOverlayPressActionTest, DecidesByInteractivityButtonAndBand) {
  struct Case {
    const char* what;
    bool interactive, closable;
    u8 button;
    float y;
    // The band counts only when hasBand is set. Its edge belongs to the closing side: with a band
    // of 40, y 20 is ignored while y 40 and y 60 close.
    bool hasBand;
    float band;
    SheetPress want;
  } cases[] = {
      {"left press closes", true, true, MouseLeft, 100, false, 0, SheetPressClose},
      {"right press is absorbed", true, true, MouseRight, 100, false, 0, SheetPressAbsorb},
      {"middle press is absorbed", true, true, MouseMiddle, 100, false, 0, SheetPressAbsorb},
      {"not closable absorbs", true, false, MouseLeft, 100, false, 0, SheetPressAbsorb},
      {"not interactive ignores", false, true, MouseLeft, 100, false, 0, SheetPressIgnore},
      {"above the band ignored", true, true, MouseLeft, 20, true, 40, SheetPressIgnore},
      {"below the band closes", true, true, MouseLeft, 60, true, 40, SheetPressClose},
      {"on the band's edge closes", true, true, MouseLeft, 40, true, 40, SheetPressClose},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SheetOverlayPressAction(c.interactive, c.closable, c.button, c.y, c.hasBand, c.band), c.want) << c.what;
  }
  EXPECT_TRUE(SheetClosesOnKey(27));
  EXPECT_FALSE(SheetClosesOnKey(13));
  EXPECT_STREQ(SheetContext(), "Sheet");
}

// The surface spans x 150 to 250 and y 100 to 200, so this point lies left of it and below it, and
// the next one is its centre.
constexpr base::PointF kSheetOnOverlay{30, 250};
constexpr base::PointF kSheetOnSurface{200, 150};

// A page whose background counts presses and Cancel actions, with a sheet over it: a dimmed
// overlay (unless turned off) and a 100 x 100 surface at (150, 100) holding two tab stops.
struct SheetTestView {
  bool open = true;
  bool withOverlay = true;
  bool interactive = true;
  float band = -1;  // dismiss_before_y when 0 or more
  int behindPresses = 0, outerCancels = 0, requests = 0, closes = 0;
  static void OnBehind(SheetTestView* v, Ctx*, const MouseDownEvent*) { v->behindPresses++; }
  static void OnOuterCancel(SheetTestView* v, Ctx*, const ActionEvent* e) {
    v->outerCancels++;
    // The event arrives const, so the cast is needed to let the action travel on past this
    // listener.
    const_cast<ActionEvent*>(e)->propagate = true;
  }
  static void OnRequest(SheetTestView* v, Ctx*, const ClickEvent* click) {
    // Escape ends up here as well as the mouse, so a close by key must also hand over a click
    // event with a count of 1.
    EXPECT_EQ(click->clickCount, 1);
    v->requests++;
  }
  static void OnClosed(SheetTestView* v, Ctx*, const ClickEvent*) {
    v->closes++;
    // The view owns the open state. Without this line the next render would build the sheet again.
    v->open = false;
  }
  static El* Render(SheetTestView* v, Ctx* ctx) {
    Entity<SheetTestView> self{ctx->self};
    El* root = Div(ctx->arena)->SizeFull()->OnAction(action::Cancel(), Listen(self, &SheetTestView::OnOuterCancel));
    // Added before the sheet, so the sheet lies over it and a press arrives here only if the sheet
    // lets it through.
    root->Child(Div(ctx->arena)->Click(5)->SizeFull()->OnMouseDown(Listen(self, &SheetTestView::OnBehind)));
    if (!v->open) return root;
    Sheet* sheet = Sheet::New(ctx)->OverlayInteractive(v->interactive);
    if (v->withOverlay)
      sheet->Overlay(Div(ctx->arena)->Absolute()->Inset0()->Bg(BackgroundSolidOf(RgbaHex(0x000000, 0x80))));
    El* surface = Div(ctx->arena)->Absolute()->Left(150)->Top(100)->W(100)->H(100)->Click(6);
    // Fixed focus ids let the Tab test name the exact stops it expects.
    surface->Child(Div(ctx->arena)->H(20)->FocusId(201)->TabStop(true));
    surface->Child(Div(ctx->arena)->H(20)->FocusId(202)->TabStop(true));
    sheet->Surface(surface);
    // A negative band skips the call altogether, so the sheet is tested with no band set; 0 would
    // still be passed on.
    if (v->band >= 0) sheet->DismissBeforeY(v->band);
    sheet->RequestClose(Listen(self, &SheetTestView::OnRequest))->OnClose(Listen(self, &SheetTestView::OnClosed));
    return root->Child(sheet->IntoEl());
  }
};

// SetUp creates the application and the view but no window, so a test can change the view's fields
// before the first render reads them. Open must come before anything that uses w.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<SheetTestView>(app);
  }
  void Open() { w = TestWindowOpen(app, view.id, 400, 300, 1); }
  void TearDown() override { TestAppFree(app); }
  // Sends a full press and release at one point, then runs pending work, so the counters are final
  // when the test reads them.
  void Press(base::PointF at, u8 button) {
    TestSimulateMouseDown(w, at, button, Modifiers{}, 1);
    TestSimulateMouseUp(w, at, button, Modifiers{}, 1);
    TestRunUntilParked(app);
  }
  // Looked up on each call, because the table test replaces both the application and the view
  // between cases and a kept pointer would go stale.
  SheetTestView* V() { return EntityGet(app, view); }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<SheetTestView> view;
};

TEST_F(SheetTest, PressesOnTheOverlayTheBandAndTheSurface) {
  struct Case {
    const char* what;
    bool withOverlay, interactive;
    float band;
    base::PointF at;
    u8 button;
    // Zero for both means the press was swallowed: it neither closed the sheet nor reached the
    // page.
    int closes, behind;
  } cases[] = {
      {"left press on the overlay closes", true, true, -1, kSheetOnOverlay, MouseLeft, 1, 0},
      {"right press on the overlay is absorbed", true, true, -1, kSheetOnOverlay, MouseRight, 0, 0},
      {"middle press on the overlay is absorbed", true, true, -1, kSheetOnOverlay, MouseMiddle, 0, 0},
      {"a press on the surface does neither", true, true, -1, kSheetOnSurface, MouseLeft, 0, 0},
      {"above dismiss_before_y 40 the press reaches behind", true, true, 40, {30, 20}, MouseLeft, 0, 1},
      {"below it the sheet closes", true, true, 40, {30, 60}, MouseLeft, 1, 0},
      {"a non-interactive overlay lets presses through", true, false, -1, kSheetOnOverlay, MouseLeft, 0, 1},
      {"without an overlay presses beside the surface reach behind", false, true, -1, kSheetOnOverlay, MouseLeft, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    V()->withOverlay = c.withOverlay;
    V()->interactive = c.interactive;
    V()->band = c.band;
    Open();
    Press(c.at, c.button);
    EXPECT_EQ(V()->closes, c.closes);
    // Each close must be preceded or accompanied by exactly one request, so both counters share
    // the expected value.
    EXPECT_EQ(V()->requests, c.closes);
    EXPECT_EQ(V()->behindPresses, c.behind);
    // The counters live in the view, so replacing it starts the next row from zero.
    TearDown();
    SetUp();  // a fresh application for the next case (and the fixture's own TearDown)
  }
}

TEST_F(SheetTest, EscapeClosesAndCancelStillReachesTheOuterListener) {
  Open();
  TestSimulateKeystrokes(w, "escape");
  TestRunUntilParked(app);
  EXPECT_EQ(V()->requests, 1);
  EXPECT_EQ(V()->closes, 1);
  // Exactly one: the sheet handles Escape yet still passes the action outwards, and does not send
  // it twice.
  EXPECT_EQ(V()->outerCancels, 1);
  EXPECT_FALSE(V()->open);
}

TEST_F(SheetTest, FocusMovesInOnTheFirstFrameAndTabStaysInside) {
  Open();
  TestRunUntilParked(app);
  const int trap = FocusTrapActive(w);
  ASSERT_NE(trap, 0) << "focus pulled into the sheet";
  std::vector<int> seen;
  // Four presses over two stops go round twice, which shows the wrap from 202 back to 201 rather
  // than out to the page.
  for (int i = 0; i < 4; i++) {
    TestSimulateKeystrokes(w, "tab");
    seen.push_back(WindowFocusedId(w));
  }
  EXPECT_EQ(seen, (std::vector<int>{201, 202, 201, 202}));
}

TEST_F(SheetTest, ListenersOfDroppedEntitiesAreSkipped) {
  Open();
  Ctx ctx{app, w, nullptr, view.id, 0};
  SheetState s;
  EntityId gone = EntityNew<SheetTestView>(app).id;
  // The listener holds only the entity's id, so it can outlive the entity dropped below.
  s.request_close = Listen(Entity<SheetTestView>{gone}, &SheetTestView::OnRequest);
  s.on_close = Listen(view, &SheetTestView::OnClosed);
  EntityDrop(app, gone);
  // A skipped request listener must not end the routine early: on_close still has to run, which
  // the count of 1 shows.
  SheetState::Close(&s, &ctx);
  EXPECT_EQ(V()->requests, 0);
  EXPECT_EQ(V()->closes, 1);
  SheetState empty;
  SheetState::Close(&empty, &ctx);  // nothing to call
  EXPECT_EQ(V()->closes, 1);
}

}  // namespace
}  // namespace vorn
