// The themed dialog in headless frames on the pinned clock: the geometry of the surface for
// window sizes, stacking depth and centring; the fade-and-slide and slide entrances; Escape,
// Enter and backdrop clicks reaching the listeners; an alert's focus and inert backdrop; a
// layer-stack mount through its exit; the footer buttons' looks and order; the dialog parts.
// The painted dialog over the overlay colour is kept as PNG artefacts, light and dark.

#include "vorn/component/dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "build_view.h"
#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/component/button.h"
#include "vorn/component/component_test.h"
#include "vorn/component/dialog_parts.h"
#include "vorn/component/input.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Counts what the dialog's listeners hear.
struct DialogProbe {
  int ok = 0, cancel = 0, close = 0, behind = 0;
  static void OnOk(DialogProbe* p, Ctx*, const ClickEvent*) { p->ok++; }
  static void OnCancel(DialogProbe* p, Ctx*, const ClickEvent*) { p->cancel++; }
  static void OnClose(DialogProbe* p, Ctx*, const ClickEvent*) { p->close++; }
  static void OnBehind(DialogProbe* p, Ctx*, const ClickEvent*) { p->behind++; }
  // Draws an empty element: the probe is an entity only so that Listen has a target, and no window
  // here is opened on it.
  static El* Render(DialogProbe*, Ctx* ctx) { return Div(ctx->arena); }
};

// Every frame rebuilds the whole tree through the view's build closure, which hands a new Dialog
// to `configure`. A test describes its dialog with Show, moves the clock or sends input, then
// reads `dialogEl`, the probe's counts or `mount`.
class DialogFrameTest : public ComponentAppTest {
 protected:
  // The base class goes first because it makes `app`, which the entities, the focus handle and the
  // window all need.
  void SetUp() override {
    ComponentAppTest::SetUp();
    probe = EntityNew<DialogProbe>(app);
    view = EntityNew<BuildView>(app);
    // Captures the fixture, so a change to `configure`, `mounted` or `mount` takes effect at the
    // next frame without touching the view.
    EntityGet(app, view)->build = [this](Ctx* c) {
      El* root = Div(c->arena)->SizeFull()->Bg(ThemeTokenByKey(*ThemeNow(c->app), "background"));
      root->Child(Behind(c));
      // Until the first Show there is no dialog, only the button behind it, and `dialogEl` is left
      // as it was.
      if (!configure) return root;
      Dialog* d = Dialog::New(c)->Open(true);
      configure(d, c);
      // The mount is bound only around IntoEl and cleared straight after, so that no dialog built
      // later picks up this one's state by accident.
      if (mounted) DialogBindMount(&mount);
      // The size is read afresh in each frame, which is how a simulated resize reaches the
      // dialog's geometry.
      WindowSizeInfo size = WindowSize(c->window);
      dialogEl = d->IntoEl(WinSize{size.width, size.height});
      DialogBindMount(nullptr);
      return root->Child(dialogEl);
    };
    // Made before the window opens, since the build closure passes this handle to TrackFocus.
    behind = FocusHandleNew(app);
    w = TestWindowOpen(app, view.id, 800, 600, 1);
  }
  // The field is blurred while the app and window still exist, and the base class tears down last.
  // The motion reset keeps the preference set by the reduced-motion test from reaching later
  // tests.
  void TearDown() override {
    if (field.focused) InputBlur(&field, app, w);
    DialogBindMount(nullptr);
    MotionResetReduceForTest();
    ComponentAppTest::TearDown();
  }
  // The closure is kept and runs again at every later Draw until it is replaced, so whatever it
  // captures by reference must outlive those frames.
  void Show(std::function<void(Dialog*, Ctx*)> f) {
    configure = std::move(f);
    Draw();
  }
  // Asks for a redraw first, so that a frame is built even when nothing in the window has changed.
  void Draw() {
    w->redraw = true;
    TestDraw(w);
  }
  // The clock moves before the frame, so animations are sampled at the sum of the steps:
  // DrawAfter(90) twice shows the first 90 ms in and then 180 ms in.
  void DrawAfter(double ms) {
    TestAdvanceClock(app, ms);
    Draw();
  }
  // A button under the dialog, at the window's top-left corner.
  El* Behind(Ctx* c) {
    // BoundsOut stores the laid-out box in `behindBox`, because Find looks only inside the dialog
    // and cannot reach this button.
    return Button::New(c, "behind")
        ->Label("Behind")
        ->TrackFocus(behind)
        ->OnClick(Listen(probe, &DialogProbe::OnBehind))
        ->IntoEl()
        ->BoundsOut(&behindBox);
  }
  Listener Ok() { return Listen(probe, &DialogProbe::OnOk); }
  Listener Cancel() { return Listen(probe, &DialogProbe::OnCancel); }
  Listener Close() { return Listen(probe, &DialogProbe::OnClose); }
  // Returns a reference that can be written, so a table-driven test can set the counts back to
  // zero between cases.
  DialogProbe& Heard() { return *EntityGet(app, probe); }
  // Searches the dialog of the latest frame only. Tests also use a null result as proof that an
  // element was not built.
  El* Find(const char* id) { return ComponentFindId(dialogEl, id); }
  // Gives empty bounds when there is no surface, so a missing one fails the number checks instead
  // of crashing the test.
  Bounds Surface() {
    El* s = Find("surface");
    return s ? s->bounds : Bounds{};
  }

  Window* w = nullptr;
  Entity<BuildView> view;
  Entity<DialogProbe> probe;
  std::function<void(Dialog*, Ctx*)> configure;
  bool mounted = false;
  // Outlives the frames, as the dialog both reads and writes it: tests set fields such as
  // `closing` and `overlay`, and the dialog reports `progress`, `top`, `rendered` and `exitDone`
  // back.
  DialogMount mount;
  El* dialogEl = nullptr;  // valid until the next frame
  // Owned by the fixture so that the typed text and focus survive the rebuilding of the input
  // element in each frame.
  InputState field;
  FocusHandle behind = 0;
  Bounds behindBox;
};

// The expected numbers follow from a margin of 16 and a step of 16 per layer. Width 448 in 800
// leaves x at (800 - 448) / 2 = 176, and a 400-wide window squeezes the surface to 400 - 32 = 368.
// Layer 2 lowers the top to 60 + 32 = 92 and cuts the greatest height from 568 to 536.
TEST_F(DialogFrameTest, SurfaceGeometryFollowsWindowDepthAndCentring) {
  struct Case {
    const char* name;
    float winW, winH;
    int layer;
    bool centered;
    // A top of -1 marks the centred case, where the height depends on the content and the top is
    // not compared.
    float w, x, top, maxH;
  } cases[] = {
      {"default", 800, 600, 0, false, 448, 176, 60, 568},
      {"depth 2", 800, 600, 2, false, 448, 176, 92, 536},
      {"narrow", 400, 600, 0, false, 368, 16, 60, 568},
      {"centred", 800, 600, 0, true, 448, 176, -1, 568},
  };
  for (const Case& c : cases) {
    // The resize comes before Show so that the inspected frame is laid out for this case's window.
    TestSimulateResize(w, c.winW, c.winH);
    Show([&](Dialog* d, Ctx*) { d->Title("Rename")->Entrance(DialogEntranceNone)->Layer(c.layer); });
    // Replaces the configuration and draws again, so the checks below see only the centred dialog.
    if (c.centered) {
      Show([&](Dialog* d, Ctx*) { d->Title("Rename")->Entrance(DialogEntranceNone)->Centered(); });
    }
    Bounds s = Surface();
    EXPECT_FLOAT_EQ(s.w, c.w) << c.name;
    EXPECT_FLOAT_EQ(s.x, c.x) << c.name;
    EXPECT_FLOAT_EQ(Find("surface")->style.maxH, c.maxH) << c.name;
    if (c.centered) {
      // Half of the 600-point window height; the middle of the surface is compared because its
      // height is not fixed by the table.
      EXPECT_NEAR(s.y + s.h / 2, 300, 0.5f) << c.name;
    } else {
      EXPECT_FLOAT_EQ(s.y, c.top) << c.name;
    }
    EXPECT_FLOAT_EQ(dialogEl->style.opacity, 1) << c.name;  // no entrance: shown at once
  }
}

// The two steps of 90 ms add up to the whole duration of 180 ms. Opacity and offset share one
// eased progress p: the surface lies at 60 - 4 * (1 - p), so p = 0.75 would put it at 59.
TEST_F(DialogFrameTest, FadeSlideEntranceTakesTheNormalDurationAndFourPoints) {
  Show([](Dialog* d, Ctx*) { d->Title("Rename")->Entrance(DialogEntranceFadeSlide); });
  EXPECT_FLOAT_EQ(dialogEl->style.opacity, 0);
  EXPECT_FLOAT_EQ(Surface().y, 56);  // 4 points above its place
  DrawAfter(90);
  // Halfway in time is not halfway in progress, so the same curve is sampled at 0.5 to get the
  // expected value.
  float half = Easing::CubicBezier(0.16f, 1, 0.3f, 1).easing.Sample(0.5f);
  EXPECT_NEAR(dialogEl->style.opacity, half, 1e-3);
  EXPECT_NEAR(Surface().y, 60 - 4 * (1 - half), 0.01f);
  DrawAfter(90);
  EXPECT_FLOAT_EQ(dialogEl->style.opacity, 1);
  EXPECT_FLOAT_EQ(Surface().y, 60);
}

TEST_F(DialogFrameTest, SlideEntranceMovesFromTheTopOver250Ms) {
  // No Entrance call: the slide is what a dialog does by default.
  Show([](Dialog* d, Ctx*) { d->Title("Rename"); });
  EXPECT_FLOAT_EQ(Surface().y, 16);  // the window-edge margin keeps it off the very top
  DrawAfter(125);
  // DialogEase(0.5) is about 0.77, so the surface is near 60 * 0.77 = 46.2, well past the 16-point
  // margin that holds it at the start.
  EXPECT_NEAR(Surface().y, 60 * DialogEase(0.5f), 0.5f);
  EXPECT_NEAR(dialogEl->style.opacity, DialogEase(0.5f), 1e-3);
  DrawAfter(125);
  EXPECT_FLOAT_EQ(Surface().y, 60);
  EXPECT_FLOAT_EQ(dialogEl->style.opacity, 1);
}

TEST_F(DialogFrameTest, ReducedMotionShowsAtOnce) {
  // Set before the first frame of the dialog, so the entrance never begins and that frame already
  // has the end values.
  SetReduceMotionPreference(ReduceMotionReduce, app);
  Show([](Dialog* d, Ctx*) { d->Title("Rename")->Entrance(DialogEntranceFadeSlide); });
  EXPECT_FLOAT_EQ(dialogEl->style.opacity, 1);
  EXPECT_FLOAT_EQ(Surface().y, 60);
}

// Each key must reach exactly one listener. Escape goes to the cancel listener when there is one
// and falls back to the close listener otherwise.
TEST_F(DialogFrameTest, EscapeCancelsOrClosesAndEnterConfirms) {
  struct Case {
    bool withCancel;
    const char* keys;
    int ok, cancel, close;
  } cases[] = {
      {true, "escape", 0, 1, 0},
      {false, "escape", 0, 0, 1},
      {true, "enter", 1, 0, 0},
  };
  for (const Case& c : cases) {
    // The probe is shared by all cases, so its counts start again from zero here.
    Heard() = DialogProbe{};
    Show([&](Dialog* d, Ctx*) {
      d->Title("Delete")->Entrance(DialogEntranceNone)->OnOk(Ok())->OnClose(Close());
      if (c.withCancel) d->OnCancel(Cancel());
    });
    Draw();  // focus moves into the trap after the first layout
    // The trap's id is derived from the dialog's layer id, "dialog-0" for layer 0. Keys reach the
    // dialog's actions through this focus.
    EXPECT_EQ(w->focusedId, FocusTrapId(base::Str("dialog-0"))) << c.keys;
    TestSimulateKeystrokes(w, c.keys);
    EXPECT_EQ(Heard().ok, c.ok) << c.keys;
    EXPECT_EQ(Heard().cancel, c.cancel) << c.keys;
    EXPECT_EQ(Heard().close, c.close) << c.keys;
  }
}

// Six tabs over three stops go round twice, so the last three ids must repeat the first three, and
// the button behind must not turn up among them.
TEST_F(DialogFrameTest, TabCyclesInsideAndTypingReachesTheField) {
  Show([&](Dialog* d, Ctx* c) {
    // The qualified name matters: this Input takes only the context and the state, while the plain
    // name in this namespace is the component that also takes an id, as in DialogPaintView.
    El* body = Div(c->arena)->WFrac(1)->H(32)->FlexRow()->Child(vorn::Input::New(c, &field)->Grow(1));
    d->Title("Rename")->Entrance(DialogEntranceNone)->Body(body)->Confirm()->OnOk(Ok())->OnCancel(Cancel());
  });
  Draw();
  const int trap = FocusTrapId(base::Str("dialog-0"));
  std::vector<int> seen;
  for (int i = 0; i < 6; i++) {
    TestSimulateKeystrokes(w, "tab");
    EXPECT_EQ(FocusTrapActive(w), trap) << i;
    EXPECT_NE(w->focusedId, behind) << i;
    seen.push_back(w->focusedId);
  }
  EXPECT_EQ(seen[0], field.focusId);  // the field is the first stop
  for (int i = 3; i < 6; i++) EXPECT_EQ(seen[i], seen[i - 3]) << i;
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 3u);  // field, Cancel, OK

  // After six tabs the focus is on the third stop, so the field has to be focused again before
  // typing.
  TestFocus(w, field.focusId);
  TestSimulateInput(w, "Reports");
  EXPECT_EQ(std::string(InputCStr(&field)), "Reports");
  // Enter and Escape must still reach the dialog's actions while the text field holds the focus.
  TestSimulateKeystrokes(w, "enter");
  EXPECT_EQ(Heard().ok, 1);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(Heard().cancel, 1);
}

// The dialog stays open throughout because `configure` opens it again in each frame; the listeners
// only count. The draws between clicks renew the elements whose bounds Find reads.
TEST_F(DialogFrameTest, FooterButtonsAndBackdropDispatchTheDialogActions) {
  Show([&](Dialog* d, Ctx*) {
    d->Title("Delete")->Entrance(DialogEntranceNone)->Confirm()->OnOk(Ok())->OnCancel(Cancel());
  });
  Draw();
  auto centre = [](Bounds b) { return base::PointF{b.x + b.w / 2, b.y + b.h / 2}; };
  TestSimulateClick(w, centre(Find("dialog-ok-0")->bounds), Modifiers{});
  EXPECT_EQ(Heard().ok, 1);
  Draw();
  TestSimulateClick(w, centre(Find("dialog-cancel-0")->bounds), Modifiers{});
  EXPECT_EQ(Heard().cancel, 1);
  Draw();
  // The surface spans x from 176 to 624, so a press at x 20 is outside it, and it is also clear of
  // the button in the top-left corner.
  TestSimulateClick(w, base::PointF{20, 580}, Modifiers{});  // the backdrop
  EXPECT_EQ(Heard().cancel, 2);
  Draw();
  TestSimulateClick(w, centre(behindBox), Modifiers{});  // through the backdrop: it closes instead
  EXPECT_EQ(Heard().cancel, 3);
  EXPECT_EQ(Heard().behind, 0);
  Draw();
  // A press on the surface must not fall through to the backdrop, so the cancel count stays at 3.
  TestSimulateClick(w, base::PointF{Surface().x + 30, Surface().y + 20}, Modifiers{});  // the surface
  EXPECT_EQ(Heard().cancel, 3);
  EXPECT_EQ(Heard().ok, 1);
}

TEST_F(DialogFrameTest, AlertIgnoresBackdropAndFocusesItsFirstTabStop) {
  auto alert = [&](Ctx* c) {
    return AlertDialog::New(c)
        ->Open(true)
        ->Title("Overwrite?")
        ->Entrance(DialogEntranceNone)
        ->Confirm()
        ->OnOk(Ok())
        ->OnCancel(Cancel());
  };
  // Takes the place of the fixture's closure, which can only build a plain Dialog, so Show and
  // `configure` play no part here. It refers to the local `alert`, so frames may be drawn with it
  // only inside this test.
  EntityGet(app, view)->build = [&](Ctx* c) {
    dialogEl = alert(c)->IntoEl(WinSize{800, 600});
    return Div(c->arena)->SizeFull()->Child(Behind(c))->Child(dialogEl);
  };
  // The first frame lays out the tab stops and the second moves the focus to one of them.
  Draw();
  Draw();
  EXPECT_EQ(dialogEl->role, RoleAlertDialog);
  EXPECT_EQ(Find("dialog-backdrop-0"), nullptr);  // not closable: no click target
  // The focused entry is matched to the Cancel button by position. Cancel stands before OK in the
  // row, which makes it the first stop.
  const FocusEntry* focused = FocusEntryOf(w, w->focusedId);
  ASSERT_NE(focused, nullptr);
  Bounds cancel = Find("dialog-cancel-0")->bounds;
  EXPECT_FLOAT_EQ(focused->x, cancel.x);
  EXPECT_FLOAT_EQ(focused->y, cancel.y);
  TestSimulateClick(w, base::PointF{20, 580}, Modifiers{});
  TestSimulateClick(w, base::PointF{behindBox.x + behindBox.w / 2, behindBox.y + behindBox.h / 2}, Modifiers{});
  EXPECT_EQ(Heard().cancel, 0);
  EXPECT_EQ(Heard().behind, 0);  // the content behind an alert takes no presses either
  // Focus already inside the dialog stays where it is.
  TestSimulateKeystrokes(w, "tab");
  // Later frames must not pull the focus back to the first stop once the user has moved it within
  // the trap.
  int moved = w->focusedId;
  EXPECT_NE(moved, focused->focusId);
  Draw();
  Draw();
  EXPECT_EQ(w->focusedId, moved);
  EXPECT_EQ(FocusTrapActive(w), FocusTrapId(base::Str("dialog-0")));
}

// Walks one mounted dialog from entrance to exit. The 180 ms entrance is complete after 200 ms;
// after `closing` is set, 90 ms shows a partial fade and 90 + 120 = 210 ms is past the end.
TEST_F(DialogFrameTest, ClosingMountSwallowsPressesFadesAndReportsExitDone) {
  mounted = true;
  mount.active = 1;
  mount.key = 7;
  // Index and depth differ here, which tells their effects apart: the index ends up in the element
  // ids ("dialog-ok-3"), the depth in the vertical offset.
  mount.index = 3;
  mount.depth = 1;
  mount.closable = 1;
  mount.overlay = 1;
  Show([&](Dialog* d, Ctx*) { d->Title("Sync")->Entrance(DialogEntranceFadeSlide)->OnCancel(Cancel()); });
  EXPECT_EQ(mount.rendered, 1);
  EXPECT_EQ(mount.animating, 1);
  EXPECT_NE(Find("dialog-ok-3"), nullptr);  // the layer number is the mount's index
  EXPECT_EQ(mount.focusId, u32(FocusTrapId(base::Str("dialog-3"))));
  DrawAfter(200);
  EXPECT_FLOAT_EQ(mount.progress, 1);
  EXPECT_FLOAT_EQ(mount.top, 60 + 16);  // one dialog below: 16 points lower
  EXPECT_NE(Find("dialog-backdrop-3"), nullptr);
  EXPECT_EQ(mount.exitDone, 0);

  // The exit is asked for by the mount alone; the configuration closure stays the same and still
  // opens the dialog.
  mount.closing = 1;
  Draw();
  EXPECT_EQ(Find("dialog-backdrop-3"), nullptr);  // no longer closable
  El* surface = Find("surface");
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->lastChild->elFlags & ElStopMouseDown);  // the press stopper over the surface
  EXPECT_TRUE(surface->lastChild->style.flags & StyleAbsolute);
  // Only the surface swallows presses during the exit. The popup's first child and the backdrop
  // carry no stopper, so the fading overlay does not block them itself.
  EXPECT_FALSE(Find("dialog-popup")->firstChild->elFlags & ElStopMouseDown);
  EXPECT_FALSE(Find("dialog-backdrop")->elFlags & ElStopMouseDown);
  DrawAfter(90);
  EXPECT_GT(mount.progress, 0);
  EXPECT_LT(mount.progress, 1);
  // The backdrop fades with the same progress that the mount reports.
  EXPECT_FLOAT_EQ(Find("dialog-backdrop")->style.opacity, mount.progress);
  EXPECT_EQ(mount.exitDone, 0);
  DrawAfter(120);
  EXPECT_EQ(mount.exitDone, 1);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(Heard().cancel, 0);  // a closing dialog binds no keys
}

TEST_F(DialogFrameTest, MountOverlayDecidesTheBackdropColour) {
  mounted = true;
  mount.active = 1;
  mount.closable = 1;
  mount.overlay = 0;
  // The mount's index is left at its default, hence the "-0" in the backdrop's id below.
  Show([](Dialog* d, Ctx*) { d->Title("Sync")->Entrance(DialogEntranceNone); });
  El* backdrop = Find("dialog-backdrop-0");
  ASSERT_NE(backdrop, nullptr);
  // Without an overlay the backdrop is still built, since a closable dialog needs it as a click
  // target; only its colour is absent.
  EXPECT_FALSE(backdrop->style.flags & StyleHasBg);
  mount.overlay = 1;
  // The same closure runs again, so the changed mount flag alone accounts for the colour.
  Draw();
  EXPECT_EQ(Find("dialog-backdrop-0")->style.bg.color, ThemeTokenByKey(*ThemeNow(app), "overlay").color);
}

// The end corner is on the right for left-to-right and on the left for right-to-left. With the
// surface at x 176 and 448 wide, the button's right edge is at 624 - 9 = 615 in the first case,
// and its left edge at 176 + 9 = 185 in the second.
TEST_F(DialogFrameTest, CloseButtonSitsAtTheEndCorner) {
  for (bool rtl : {false, true}) {
    LayoutDirectionSetGlobal(app, rtl ? LayoutRtl : LayoutLtr);
    Show([](Dialog* d, Ctx*) { d->Title("Info")->Entrance(DialogEntranceNone)->CloseButton(true); });
    El* x = Find("dialog-close-x-0");
    ASSERT_NE(x, nullptr) << rtl;
    EXPECT_EQ(x->clickAction, action::Cancel());
    EXPECT_EQ(std::string(x->Aria().ariaLabel.s, size_t(x->Aria().ariaLabel.len)), "Close");
    Bounds s = Surface();  // the offsets count from inside its 1-point border
    if (rtl) {
      EXPECT_NEAR(x->bounds.x, s.x + 1 + 8, 0.5f);
    } else {
      EXPECT_NEAR(x->bounds.x + x->bounds.w, s.x + s.w - 1 - 8, 0.5f);
    }
    EXPECT_NEAR(x->bounds.y, s.y + 1 + 8, 0.5f);
  }
}

// --- Footer buttons ---

class DialogBuildTest : public ComponentBuildTest {
 protected:
  // The button's shown text, or its accessibility name when it shows none.
  std::string Label(const El* button) {
    std::string shown = ComponentFirstChildText(button);
    if (!shown.empty()) return shown;
    // The label is a pointer with a length, so the length is passed on, and a null pointer gives
    // an empty string.
    return button->Aria().ariaLabel.s ? std::string(button->Aria().ariaLabel.s, size_t(button->Aria().ariaLabel.len))
                                      : std::string();
  }
};

// Direction reads 0 for a row, 1 for a column and 2 for a reversed row. The order of the children
// changes only with the vertical footer; right-to-left is done by the direction.
TEST_F(DialogBuildTest, FooterButtonsLooksAndOrder) {
  El* plain = Dialog::New(&ctx)->Actions();
  ASSERT_EQ(ComponentChildCount(plain), 1);  // ShowCancel never called: OK alone
  El* ok = plain->firstChild;
  EXPECT_TRUE(ComponentIdIs(ok, "dialog-ok-0"));
  EXPECT_EQ(ok->style.bg.color, Token("button.primary.background"));  // primary without OkVariant
  EXPECT_EQ(ok->clickAction, action::Confirm());
  EXPECT_EQ(Label(ok), "OK");

  // Confirm is what brings in the Cancel button here, as ShowCancel is not called.
  El* both = Dialog::New(&ctx)->Confirm()->CancelVariant(0)->OkText("Delete")->Actions();
  ASSERT_EQ(ComponentChildCount(both), 2);
  EXPECT_TRUE(ComponentIdIs(both->firstChild, "dialog-cancel-0"));  // Cancel first, then OK
  EXPECT_EQ(both->firstChild->style.bg.color, Token("button.background"));
  EXPECT_EQ(both->firstChild->clickAction, action::Cancel());
  EXPECT_EQ(Label(both->firstChild), "Cancel");
  EXPECT_EQ(Label(both->lastChild), "Delete");
  EXPECT_EQ(both->style.direction, 0);  // a row

  El* vertical = Dialog::New(&ctx)->ShowCancel(true)->FooterVertical(true)->Layer(2)->Actions();
  EXPECT_TRUE(ComponentIdIs(vertical->firstChild, "dialog-ok-2"));  // OK above Cancel
  EXPECT_TRUE(ComponentIdIs(vertical->lastChild, "dialog-cancel-2"));
  EXPECT_EQ(vertical->style.direction, 1);

  El* outlined = Dialog::New(&ctx)->OkVariant(ButtonDanger, true)->Actions();
  EXPECT_GT(outlined->firstChild->style.border, 0);
  El* custom = Dialog::New(&ctx)->OkVariant(ButtonCustom)->Actions();
  EXPECT_EQ(custom->firstChild->style.bg.color, Token("button.background"));  // 10 keeps the default look

  // Set last, because it changes the layout direction for the whole app and the checks above
  // expect left-to-right.
  LayoutDirectionSetGlobal(app, LayoutRtl);
  EXPECT_EQ(Dialog::New(&ctx)->Confirm()->Actions()->style.direction, 2);  // reversed row
}

// Merge lays the argument over the base but passes over what is absent: a text that was not given,
// a variant without its Set flag, a listener without a function. So "Save" and the danger variant
// survive while "Keep" is added.
TEST_F(DialogBuildTest, ButtonPropsMergeOnlyWhatIsPresent) {
  DialogButtonProps base;
  base.okText = "Save";
  base.okVariant = ButtonDanger;
  base.okVariantSet = 1;
  base.onOk = ListenerOf(EntityId{}, [](void*, Ctx*, const void*) {});
  DialogButtonProps partial;
  partial.cancelText = "Keep";
  partial.showCancel = 1;
  partial.showCancelSet = 1;
  partial.okVariant = ButtonInfo;  // not set: not carried
  base.Merge(partial);
  EXPECT_EQ(std::string(base.okText.s), "Save");
  EXPECT_EQ(base.okVariant, ButtonDanger);
  EXPECT_EQ(std::string(base.cancelText.s), "Keep");
  EXPECT_TRUE(base.IsCancelShown());
  EXPECT_FALSE(base.onOk.Empty());
  DialogButtonProps flagOnly;
  flagOnly.onOk.fn = kListenerPassArg;  // flag bits without a function count as absent
  base.Merge(flagOnly);
  EXPECT_FALSE(base.onOk.Empty());
  DialogButtonProps hidden;
  hidden.showCancel = 1;  // shown only when also set
  EXPECT_FALSE(hidden.IsCancelShown());
}

TEST_F(DialogBuildTest, HeaderHoldsTitleDescriptionAndBody) {
  El* body = Div(arena);
  El* header = Dialog::New(&ctx)
                   ->Title("Rename")
                   ->Description("Choose a new name.")
                   ->Icon(IconInfo, Rgba{200, 0, 0, 255}, 20)
                   ->Body(body)
                   ->Header();
  ASSERT_EQ(ComponentChildCount(header), 3);
  El* title = header->firstChild;
  EXPECT_TRUE(ComponentIdIs(title, "dialog-title"));
  // Icon and title text share a row inside the title element, so the header's own children are
  // title, description and body.
  El* row = title->firstChild;
  ASSERT_EQ(ComponentChildCount(row), 2);  // icon, then title text
  EXPECT_EQ(row->firstChild->iconName, IconInfo);
  EXPECT_EQ(row->firstChild->style.fg, (Rgba{200, 0, 0, 255}));
  EXPECT_EQ(row->lastChild->style.weight, 600);
  EXPECT_TRUE(ComponentIdIs(title->next, "dialog-description"));
  EXPECT_EQ(title->next->firstChild->style.fg, t->muted_foreground);
  EXPECT_EQ(header->lastChild, body);

  // Centring takes the icon out of the title's row and makes it the header's first child.
  El* centred = Dialog::New(&ctx)->Title("Done")->Icon(IconInfo, Rgba{}, 16)->HeaderCentered(true)->Header();
  ASSERT_EQ(ComponentChildCount(centred), 2);  // the icon above the title
  EXPECT_EQ(centred->firstChild->iconName, IconInfo);
  EXPECT_TRUE(ComponentIdIs(centred->lastChild, "dialog-title"));

  // With no title there is no title element either, not even an empty one.
  El* iconOnly = Dialog::New(&ctx)->Icon(IconInfo, Rgba{}, 16)->Header();
  ASSERT_EQ(ComponentChildCount(iconOnly), 1);
  EXPECT_EQ(iconOnly->firstChild->iconName, IconInfo);
}

TEST_F(DialogBuildTest, ClosedDialogIsEmptyAndWithoutWindowShowsAtOnce) {
  EXPECT_EQ(ComponentChildCount(Dialog::New(&ctx)->IntoEl(WinSize{800, 600})), 0);
  El* el = Dialog::New(&ctx)->Open(true)->IntoEl(WinSize{800, 600});
  EXPECT_EQ(el->role, RoleDialog);
  EXPECT_FLOAT_EQ(el->style.opacity, 1);  // no window: the appear reports 1
}

// A reader announces a dialog by its name: the title, also when the caller's surface draws the
// title in place of the header; an untitled dialog goes by its layer id.
TEST_F(DialogBuildTest, ADialogIsNamedByItsTitle) {
  struct Case {
    const char* title;
    bool surface;
    const char* name;
  };
  const Case cases[] = {
      {"Rename", false, "Rename"},
      {"Select", true, "Select"},
      {nullptr, false, "dialog-0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Dialog* d = Dialog::New(&ctx)->Open(true);
    if (k.title) d->Title(k.title);
    // The caller's surface takes the place of the built content, yet the title must still become
    // the accessible name.
    if (k.surface) d->Surface(Div(arena));
    El* el = d->IntoEl(WinSize{800, 600});
    ASSERT_EQ(el->role, RoleDialog);
    base::Str label = el->Aria().ariaLabel;
    // Guards against a null pointer and a negative length, so a missing label fails the comparison
    // instead of crashing.
    EXPECT_EQ(std::string(label.s ? label.s : "", size_t(label.len > 0 ? label.len : 0)), k.name);
  }
}

TEST(DialogCurves, EaseAndFadeSlideOffset) {
  // Inputs outside 0 to 1 are held to the ends of the curve.
  struct EaseCase {
    float x, want;
  } eases[] = {{-1, 0}, {0, 0}, {0.5f, 0.77f}, {1, 1}, {2, 1}};
  for (const EaseCase& c : eases) EXPECT_NEAR(DialogEase(c.x), c.want, 1e-4) << c.x;
  // The offset is upwards, hence negative, and shrinks to 0 as progress reaches 1. It never lifts
  // the surface above the limit: y 18 with limit 16 leaves room for 2 of the 4 points, and y 10
  // for none. A negative distance gives 0, and progress is held to 0 to 1.
  struct SlideCase {
    float y, limit, distance, progress, want;
  } slides[] = {
      {60, 16, 4, 0, -4}, {60, 16, 4, 0.5f, -2}, {60, 16, 4, 1, 0},   {18, 16, 4, 0, -2},
      {10, 16, 4, 0, 0},  {60, 16, -3, 0, 0},    {60, 16, 4, -1, -4}, {60, 16, 4, 2, 0},
  };
  for (const SlideCase& c : slides) {
    EXPECT_FLOAT_EQ(DialogFadeSlideOffset(c.y, c.limit, c.distance, c.progress), c.want) << c.y << " " << c.progress;
  }
}

TEST(DialogInsets, WindowPaddingsFollowDecorationsAndTiling) {
  App* app = TestAppNew();
  Entity<BuildView> view = EntityNew<BuildView>(app);
  Window* w = TestWindowOpen(app, view.id, 300, 200, 1);
  w->borderShadowSize = 10;
  BorderInsets none = WindowPaddings(w);  // not decorated by the window itself
  EXPECT_EQ(none.left + none.right + none.top + none.bottom, 0);
  w->opts.frameless = true;
  // An edge tiled against something has no shadow, so the left padding drops to 0 while the other
  // three keep the 10 points.
  w->borderTiling.left = 1;
  BorderInsets in = WindowPaddings(w);
  EXPECT_EQ(in.left, 0);
  EXPECT_EQ(in.right, 10);
  EXPECT_EQ(in.top, 10);
  EXPECT_EQ(in.bottom, 10);
  // A negative shadow size counts as 0 rather than giving negative padding.
  w->borderShadowSize = -4;
  EXPECT_EQ(WindowPaddings(w).top, 0);
  BorderInsets null = WindowPaddings(nullptr);
  EXPECT_EQ(null.left + null.right + null.top + null.bottom, 0);
  TestAppFree(app);
}

// --- Parts ---

TEST_F(DialogBuildTest, PartsAppendAndReverseTheFooterRightToLeft) {
  DialogFooter* footer = DialogFooter::New(&ctx);
  // A null child is ignored and the call still returns the footer, so chains may pass optional
  // elements.
  EXPECT_EQ(footer->Child(nullptr), footer);
  EXPECT_EQ(ComponentChildCount(footer->IntoEl()), 0);
  footer->Child(Div(arena))->Child(Div(arena));
  // IntoEl does not use up the children: the calls below work on the same footer.
  EXPECT_EQ(ComponentChildCount(footer->IntoEl()), 2);
  EXPECT_EQ(footer->IntoEl()->style.direction, 0);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  EXPECT_EQ(DialogFooter::New(&ctx)->IntoEl()->style.direction, 2);

  EXPECT_TRUE(ComponentIdIs(DialogTitle::New(&ctx)->IntoEl(), "dialog-title"));
  EXPECT_EQ(DialogTitle::New(&ctx)->IntoEl()->style.weight, 600);
  EXPECT_TRUE(ComponentIdIs(DialogDescription::New(&ctx)->IntoEl(), "dialog-description"));
  EXPECT_EQ(DialogDescription::New(&ctx)->IntoEl()->style.fg, t->muted_foreground);
  El* action = DialogAction::New(&ctx)->IntoEl();
  EXPECT_TRUE(ComponentIdIs(action, "dialog-action"));
  EXPECT_EQ(action->clickAction, action::Confirm());
  EXPECT_EQ(DialogContent::New(&ctx)->Child(nullptr)->IntoEl()->style.radius, t->radius_lg);
  EXPECT_EQ(ComponentChildCount(DialogHeader::New(&ctx)->Child(nullptr)->IntoEl()), 0);
}

TEST_F(DialogBuildTest, CloseTriggerGoesBeforeEarlierChildren) {
  DialogClose* close = DialogClose::New(&ctx);
  El* first = Div(arena);
  El* second = Div(arena);
  close->Child(nullptr)->Child(first)->Child(second);
  El* before = close->IntoEl();
  // Passing null is a way to leave the trigger alone, so the element built earlier must come back
  // unchanged.
  EXPECT_EQ(close->Trigger(nullptr), close);  // keeps the previous close element
  EXPECT_EQ(close->IntoEl(), before);
  El* kitClose = before->firstChild;
  EXPECT_TRUE(ComponentIdIs(kitClose, "dialog-close"));
  EXPECT_EQ(kitClose->clickAction, action::Cancel());

  // A real trigger makes a new outer element and moves the earlier children into it, so `before`
  // no longer stands for this part. The trigger comes first although it was added last: trigger,
  // first, second.
  close->Trigger(Button::New(&ctx, "x")->Icon(IconClose));
  El* outer = close->IntoEl();
  ASSERT_NE(outer, before);
  El* inner = outer->firstChild;
  EXPECT_TRUE(ComponentIdIs(inner, "dialog-close"));
  ASSERT_EQ(ComponentChildCount(inner), 3);
  El* trigger = inner->firstChild;
  // The button was made without an action or a label; becoming the trigger gives it both.
  EXPECT_EQ(trigger->clickAction, action::Cancel());
  EXPECT_EQ(std::string(trigger->Aria().ariaLabel.s, size_t(trigger->Aria().ariaLabel.len)), "Close");
  EXPECT_EQ(trigger->next, first);
  EXPECT_EQ(inner->lastChild, second);
}

// --- Painted ---

struct DialogPaintView {
  // Borrowed from the test, which must set it before the window opens and keep it alive as long as
  // frames are drawn.
  InputState* field = nullptr;
  static El* Render(DialogPaintView* v, Ctx* c) {
    const Theme& t = *ThemeNow(c->app);
    El* root = Div(c->arena)->SizeFull()->Bg(ThemeTokenByKey(t, "background"))->Pad(24);
    root->Child(TextEl(c->arena, "Documents")->Font(14)->Fg(t.foreground));
    El* body = Input::New(c, "name", v->field)->Label("Name")->Prefix(IconEl(c->arena, IconFolder, 16))->IntoEl();
    El* dialog = Dialog::New(c)
                     ->Open(true)
                     ->W(420)
                     ->Radius(8)
                     ->Entrance(DialogEntranceFadeSlide)
                     ->Title("Rename")
                     ->Description("Enter a new name for the selected folder.")
                     ->Body(body)
                     ->Confirm()
                     ->IntoEl(WinSize{WindowSize(c->window).width, WindowSize(c->window).height});
    return root->Child(dialog);
  }
};

TEST(DialogPaint, OverOverlayLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    // Declared inside the loop, so each theme has its own field, app and window, and nothing is
    // carried from light to dark.
    InputState field;
    InputSetValue(&field, "Documents 2");
    Entity<DialogPaintView> view = EntityNew<DialogPaintView>(app);
    EntityGet(app, view)->field = &field;
    Window* w = TestWindowOpen(app, view.id, 800, 600, 1);
    // 400 ms is well past the 180 ms entrance, so the picture shows the settled dialog at full
    // opacity.
    TestAdvanceClock(app, 400);
    w->redraw = true;
    TestDraw(w);
    HeadlessFrame frame(w, 800, 600);
    const char* name = mode == ThemeModeDark ? "dialog_dark.png" : "dialog_light.png";
    EXPECT_TRUE(frame.WritePng("component_frames", name));
    const Theme& t = *ThemeNow(app);
    auto px = [&](int x, int y) { return ComponentPixel(frame, x, y); };
    // Outside the surface the overlay darkens the window; inside it is the theme's background.
    Rgba bg = ThemeTokenByKey(t, "background").color;
    // The 420-wide surface covers x from 190 to 610, so x 100 lies on the overlay alone, away from
    // the page's text at the top.
    Rgba dimmed = px(100, 500);
    EXPECT_NE(dimmed, bg) << name;
    // In the dark theme the added 1 also lets the brightness sum stay equal, as a dark background
    // has little left to lose; the check above still demands a different colour.
    EXPECT_LT(int(dimmed.r) + dimmed.g + dimmed.b, int(bg.r) + bg.g + bg.b + (mode == ThemeModeDark ? 1 : 0)) << name;
    EXPECT_EQ(px(400, 64), bg) << name;  // just inside the surface's top edge (at y 60)
    // The blur needs the app and window, so it comes before the app is freed.
    InputBlur(&field, app, w);
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
