// A window's layers in headless frames after component::Init: the dialog stack with its shared
// backdrop, closing, reviving and removal after the exit (probe dialogs that play back what a
// mount tells them, and the styled dialog itself); the sheet's entity ownership and its inset of
// the notification box, left to right and right to left; message pushes; the panic hook for a
// window without the component window state; the inset and index helpers.

#include "vorn/component/window_layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_view.h"
#include "headless_frame.h"
#include "vorn/base/platform.h"
#include "vorn/component/component_test.h"
#include "vorn/component/dialog.h"
#include "vorn/component/init.h"
#include "vorn/component/notification.h"
#include "vorn/component/window_state.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// A dialog stand-in: records the mount it was rendered with and reports what the test sets.
struct LayersDialogProbe {
  DialogMount seen;
  int renders = 0;
  bool animates = false;  // reported as an exit animation
  bool keep = true;       // a closing dialog still shows
  bool done = false;      // its exit has ended
  u32 scope = 0;
  static El* Render(LayersDialogProbe* p, Ctx* ctx) {
    p->renders++;
    if (gDialogMount) {
      p->seen = *gDialogMount;
      gDialogMount->animating = p->animates;
      gDialogMount->rendered = p->keep;
      gDialogMount->exitDone = p->done;
      gDialogMount->focusId = p->scope;
    }
    return Div(ctx->arena);
  }
};

// A sheet or notification content that reports where it was laid out.
struct LayersBoxProbe {
  Bounds box;
  static El* Render(LayersBoxProbe* p, Ctx* ctx) { return Div(ctx->arena)->W(20)->H(10)->BoundsOut(&p->box); }
};

// A real styled dialog as layer content, fading and sliding in and out.
struct LayersStyledDialog {
  static El* Render(LayersStyledDialog*, Ctx* ctx) {
    WindowSizeInfo size = WindowSize(ctx->window);
    return Dialog::New(ctx)
        ->Open(true)
        ->Title("Rename")
        ->Entrance(DialogEntranceFadeSlide)
        ->IntoEl(WinSize{size.width, size.height});
  }
};

class WindowLayersTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    Init(app);
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* c) {
      return Div(c->arena)->SizeFull()->Child(Div(c->arena)->W(40)->H(20)->TrackFocus(field)->TabStop(true));
    };
    field = FocusHandleNew(app);
    w = TestWindowOpen(app, view.id, 800, 600, 1);
    ctx = Ctx{app, w, nullptr, view.id, 0};
  }
  void TearDown() override {
    LayoutDirectionSetGlobal(app, LayoutLtr);
    ComponentAppTest::TearDown();
  }
  void Draw() {
    w->redraw = true;
    TestDraw(w);
  }
  Entity<LayersDialogProbe> Probe(bool animates) {
    Entity<LayersDialogProbe> e = EntityNew<LayersDialogProbe>(app);
    EntityGet(app, e)->animates = animates;
    return e;
  }
  LayersDialogProbe& P(Entity<LayersDialogProbe> e) { return *EntityGet(app, e); }
  WindowLayers* L() { return WindowLayersOf(w); }

  Window* w = nullptr;
  Entity<BuildView> view;
  FocusHandle field = 0;
  Ctx ctx;
};

TEST_F(WindowLayersTest, EveryKitWindowHasLayersFromItsFirstFrame) {
  WindowLayers* l = L();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->window, w);
  EXPECT_EQ(l->app, app);
  EXPECT_EQ(l->dialogs.len, 0);
  EXPECT_EQ(l->nextDialogId, 0);
  EXPECT_FALSE(l->notifications.Valid());
  EXPECT_FALSE(l->sheetOpen);
  EXPECT_EQ(l->sheetPlacement, SheetRight);
  EXPECT_EQ(l->sheetSize, 0);
  EXPECT_FALSE(WindowHasActiveDialog(&ctx));
  EXPECT_EQ(WindowNotificationCount(&ctx), 0);
}

TEST_F(WindowLayersTest, OnlyTheTopmostOpenDialogDrawsTheBackdrop) {
  Entity<LayersDialogProbe> lower = Probe(false), upper = Probe(true);
  WindowOpenDialog(&ctx, lower.id, true);
  WindowOpenDialog(&ctx, upper.id, true);
  Draw();
  EXPECT_EQ(P(lower).seen.overlay, 0);
  EXPECT_EQ(P(upper).seen.overlay, 1);
  EXPECT_EQ(P(lower).seen.closable, 0);
  EXPECT_EQ(P(upper).seen.closable, 1);
  EXPECT_EQ(P(lower).seen.index, 0);
  EXPECT_EQ(P(upper).seen.index, 1);
  EXPECT_EQ(P(upper).seen.depth, 1);
  EXPECT_EQ(P(upper).seen.key, 1u);
  ASSERT_EQ(L()->dialogs.len, 2);
  EXPECT_TRUE(L()->dialogs[1].exitAnimates);

  // The upper one plays its exit: it stays, and the lower one takes the backdrop meanwhile.
  WindowCloseDialog(&ctx);
  EXPECT_EQ(WindowDialogCount(&ctx), 2);
  EXPECT_TRUE(L()->dialogs[1].closing);
  Draw();
  EXPECT_EQ(P(lower).seen.overlay, 1);
  EXPECT_EQ(P(lower).seen.closable, 1);
  EXPECT_EQ(P(upper).seen.overlay, 0);
  EXPECT_EQ(P(upper).seen.closing, 1);
  EXPECT_EQ(P(upper).seen.depth, 1);

  // Its exit ends: the layer goes and its entity is dropped.
  P(upper).done = true;
  Draw();
  EXPECT_EQ(WindowDialogCount(&ctx), 1);
  EXPECT_EQ(EntityGet(app, upper), nullptr);
  EXPECT_NE(EntityGet(app, lower), nullptr);

  // A dialog without backdrop on top: it is the top one, the backdrop stays below it.
  Entity<LayersDialogProbe> plain = Probe(false);
  WindowOpenDialog(&ctx, plain.id, false);
  Draw();
  EXPECT_EQ(P(lower).seen.overlay, 1);
  EXPECT_EQ(P(lower).seen.closable, 0);
  EXPECT_EQ(P(plain).seen.overlay, 0);
  EXPECT_EQ(P(plain).seen.closable, 1);
  EXPECT_EQ(P(plain).seen.key, 2u);
  WindowCloseDialog(&ctx);

  // Without an exit animation closing drops the layer at once.
  WindowCloseDialog(&ctx);
  EXPECT_EQ(WindowDialogCount(&ctx), 0);
  EXPECT_EQ(EntityGet(app, lower), nullptr);
}

TEST_F(WindowLayersTest, ClosingWhileEveryLayerClosesDoesNothing) {
  Entity<LayersDialogProbe> a = Probe(true), b = Probe(true);
  WindowOpenDialog(&ctx, a.id, true);
  WindowOpenDialog(&ctx, b.id, false);
  Draw();
  WindowCloseAllDialogs(&ctx);
  ASSERT_EQ(WindowDialogCount(&ctx), 2);
  EXPECT_FALSE(WindowHasActiveDialog(&ctx));
  WindowCloseDialog(&ctx);
  EXPECT_EQ(WindowDialogCount(&ctx), 2);
  EXPECT_TRUE(L()->dialogs[0].closing);
  EXPECT_TRUE(L()->dialogs[1].closing);
  EXPECT_NE(EntityGet(app, a), nullptr);
  EXPECT_NE(EntityGet(app, b), nullptr);
  // A closing dialog that has nothing more to show goes with the next frame.
  P(a).keep = false;
  Draw();
  EXPECT_EQ(WindowDialogCount(&ctx), 1);
  EXPECT_EQ(EntityGet(app, a), nullptr);
}

TEST_F(WindowLayersTest, CloseAllDropsStillLayersAndRestoresTheFirstFocus) {
  Draw();
  WindowSetFocusId(w, field);
  Entity<LayersDialogProbe> still = Probe(false), animated = Probe(true);
  WindowOpenDialog(&ctx, still.id, true);
  WindowOpenDialog(&ctx, animated.id, true);
  Draw();
  WindowSetFocusId(w, 0);
  WindowCloseAllDialogs(&ctx);
  ASSERT_EQ(WindowDialogCount(&ctx), 1);
  EXPECT_EQ(L()->dialogs[0].entity, animated.id);
  EXPECT_TRUE(L()->dialogs[0].closing);
  EXPECT_EQ(EntityGet(app, still), nullptr);
  EXPECT_EQ(WindowFocusedId(w), field);
}

TEST_F(WindowLayersTest, ARevivedDialogKeepsItsIdAndPlaceAndTakesTheCurrentFocus) {
  Entity<LayersDialogProbe> a = Probe(false), b = Probe(true), c = Probe(false);
  WindowOpenDialog(&ctx, a.id, true);
  WindowOpenDialog(&ctx, b.id, true);
  Draw();
  EXPECT_EQ(L()->dialogs[1].restoreFocus, 0u);
  WindowCloseDialog(&ctx);
  ASSERT_TRUE(L()->dialogs[1].closing);
  WindowOpenDialog(&ctx, c.id, false);  // opened above the closing one
  WindowSetFocusId(w, field);
  WindowOpenDialog(&ctx, b.id, true);
  ASSERT_EQ(WindowDialogCount(&ctx), 3);
  EXPECT_EQ(L()->dialogs[1].entity, b.id);
  EXPECT_FALSE(L()->dialogs[1].closing);
  EXPECT_EQ(L()->dialogs[1].id, 1u);
  EXPECT_EQ(L()->dialogs[1].restoreFocus, u32(field));
  EXPECT_EQ(L()->dialogs[2].id, 2u);
  // Opening an open one again changes nothing.
  WindowOpenDialog(&ctx, b.id, false);
  EXPECT_EQ(WindowDialogCount(&ctx), 3);
  EXPECT_TRUE(L()->dialogs[1].backdrop);
  // A dead entity opens nothing.
  Entity<LayersDialogProbe> dead = Probe(false);
  EntityDrop(app, dead.id);
  WindowOpenDialog(&ctx, dead.id, true);
  EXPECT_EQ(WindowDialogCount(&ctx), 3);
}

TEST_F(WindowLayersTest, FocusInsideAClosingDialogGoesBack) {
  Draw();
  WindowSetFocusId(w, field);
  Entity<LayersDialogProbe> a = Probe(true);
  WindowOpenDialog(&ctx, a.id, true);
  P(a).scope = 777;
  Draw();
  EXPECT_EQ(L()->dialogs[0].focusScope, 777u);
  WindowSetFocusId(w, 777);
  WindowCloseDialog(&ctx);
  EXPECT_EQ(WindowFocusedId(w), field);  // restored at once: the field exists
  WindowSetFocusId(w, 777);
  Draw();  // the layer pass hands focus back from inside the closing dialog's scope
  EXPECT_EQ(WindowFocusedId(w), field);
}

TEST_F(WindowLayersTest, TheStyledDialogLayerGoesAfterItsExitAnimation) {
  Entity<LayersStyledDialog> dialog = EntityNew<LayersStyledDialog>(app);
  WindowOpenDialog(&ctx, dialog.id, true);
  Draw();
  TestAdvanceClock(app, 400);
  Draw();
  ASSERT_EQ(WindowDialogCount(&ctx), 1);
  EXPECT_TRUE(L()->dialogs[0].exitAnimates);
  EXPECT_NE(L()->dialogs[0].focusScope, 0u);
  WindowCloseDialog(&ctx);
  Draw();
  EXPECT_EQ(WindowDialogCount(&ctx), 1);  // fading out
  EXPECT_NE(EntityGet(app, dialog), nullptr);
  TestAdvanceClock(app, 400);
  Draw();
  Draw();
  EXPECT_EQ(WindowDialogCount(&ctx), 0);
  EXPECT_EQ(EntityGet(app, dialog), nullptr);
}

TEST_F(WindowLayersTest, ANewSheetEntityDropsTheOldOneTheSameOnlyUpdates) {
  Entity<LayersBoxProbe> first = EntityNew<LayersBoxProbe>(app), second = EntityNew<LayersBoxProbe>(app);
  WindowOpenSheetAt(&ctx, first.id, SheetRight, 200);
  EXPECT_TRUE(WindowHasActiveSheet(&ctx));
  Draw();
  EXPECT_FLOAT_EQ(EntityGet(app, first)->box.w, 20);  // rendered above the content
  WindowOpenSheetAt(&ctx, second.id, SheetRight, 200);
  EXPECT_EQ(EntityGet(app, first), nullptr);
  EXPECT_EQ(L()->sheet, second.id);
  WindowOpenSheetAt(&ctx, second.id, SheetLeft, 120);
  EXPECT_NE(EntityGet(app, second), nullptr);
  EXPECT_EQ(L()->sheetPlacement, SheetLeft);
  EXPECT_FLOAT_EQ(L()->sheetSize, 120);
  WindowCloseSheet(&ctx);
  EXPECT_FALSE(WindowHasActiveSheet(&ctx));
  EXPECT_EQ(EntityGet(app, second), nullptr);
  EXPECT_FALSE(L()->sheet.Valid());
  EXPECT_EQ(L()->sheetPlacement, SheetRight);
  EXPECT_FLOAT_EQ(L()->sheetSize, 0);
}

// Where a top-right toast's content lands with the given sheet open (none for size 0).
class SheetInsetTest : public WindowLayersTest {
 protected:
  float ContentRight(SheetPlacement placement, float size, Anchor anchor) {
    Entity<LayersBoxProbe> content = EntityNew<LayersBoxProbe>(app);
    Notification n = Notification::New().Message("Copied").Placement(anchor);
    n.content = content.id;
    WindowPushNotification(&ctx, n, 0);
    if (size > 0) WindowOpenSheetAt(&ctx, EntityNew<LayersBoxProbe>(app).id, placement, size);
    Draw();
    Bounds b = EntityGet(app, content)->box;
    WindowClearNotifications(&ctx);
    WindowCloseSheet(&ctx);
    TestAdvanceClock(app, 300);
    Draw();
    EntityDrop(app, content.id);
    return b.x + b.w;
  }
};

TEST_F(SheetInsetTest, ARightSheetInsetsTheNotificationBoxFromTheRight) {
  const float free = ContentRight(SheetRight, 0, AnchorTopRight);
  EXPECT_GT(free, 400);
  EXPECT_FLOAT_EQ(ContentRight(SheetRight, 300, AnchorTopRight), free - 300);
  EXPECT_FLOAT_EQ(ContentRight(SheetLeft, 300, AnchorTopRight), free);  // a left sheet: other side
  EXPECT_FLOAT_EQ(ContentRight(SheetTop, 300, AnchorTopRight), free);
}

TEST_F(SheetInsetTest, RightToLeftALeftSheetInsetsFromTheRight) {
  LayoutDirectionSetGlobal(app, LayoutRtl);
  // Top-left is the physical top-right corner under right to left.
  const float free = ContentRight(SheetLeft, 0, AnchorTopLeft);
  EXPECT_GT(free, 400);
  EXPECT_FLOAT_EQ(ContentRight(SheetLeft, 250, AnchorTopLeft), free - 250);
  EXPECT_FLOAT_EQ(ContentRight(SheetRight, 250, AnchorTopLeft), free);
}

TEST_F(WindowLayersTest, AMessageAloneCreatesTheListAndShowsFiveSeconds) {
  EXPECT_FALSE(L()->notifications.Valid());
  int id = WindowPushNotification(&ctx, base::Str("Saved"));
  EXPECT_EQ(id, 1);
  ASSERT_TRUE(L()->notifications.Valid());
  EXPECT_EQ(WindowNotifications(&ctx), L()->notifications);
  NotificationListState* s = EntityGet(app, Entity<NotificationListState>{L()->notifications});
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->followTheme);
  EXPECT_EQ(s->self, L()->notifications);
  ASSERT_EQ(s->toastStack.toasts.len, 1);
  EXPECT_TRUE(s->toastStack.toasts[0].auto_dismiss);
  EXPECT_EQ(s->toastStack.toasts[0].remaining_ms, 5000);
  EXPECT_EQ(std::string(s->notifications[0].message.s, size_t(s->notifications[0].message.len)), "Saved");
  EXPECT_FALSE(s->notifications[0].kindSet);

  EXPECT_EQ(WindowPushNotification(&ctx, NotificationError, base::Str("Failed")), 2);
  EXPECT_TRUE(s->notifications[1].kindSet);
  EXPECT_EQ(s->notifications[1].kind, NotificationError);
  Draw();
  // 400 ms in, then 5000 ms shown, then a 200 ms exit.
  TestAdvanceClock(app, 400 + 4900);
  EXPECT_EQ(WindowNotificationCount(&ctx), 2);
  TestAdvanceClock(app, 150);
  EXPECT_EQ(WindowNotificationCount(&ctx), 2);  // leaving
  EXPECT_EQ(s->toastStack.toasts[0].phase, ToastExiting);
  TestAdvanceClock(app, 250);
  EXPECT_EQ(WindowNotificationCount(&ctx), 0);
  EXPECT_FALSE(s->clockRunning);
}

TEST_F(WindowLayersTest, ASecondToastWithTheSameIdentityReplacesTheFirst) {
  struct Group {};
  Notification n = Notification::New().Message("Copying 1 file");
  n.identityType = NotificationTypeOf<Group>();
  int first = WindowPushNotification(&ctx, n, 4000);
  n.message = base::Str("Copying 2 files");
  int second = WindowPushNotification(&ctx, n, 4000);
  EXPECT_EQ(first, second);
  EXPECT_EQ(WindowNotificationCount(&ctx), 1);
  // Keyed members of one family stay apart; removal by family or by key.
  n.hasIdentityKey = true;
  n.identityKey = 7;
  int keyed = WindowPushNotification(&ctx, n, 4000);
  EXPECT_NE(keyed, first);
  EXPECT_EQ(WindowNotificationCount(&ctx), 2);
  WindowRemoveNotification1(&ctx, n.identityType, 8);
  TestAdvanceClock(app, 300);
  EXPECT_EQ(WindowNotificationCount(&ctx), 2);
  WindowRemoveNotification1(&ctx, n.identityType, 7);
  TestAdvanceClock(app, 300);
  EXPECT_EQ(WindowNotificationCount(&ctx), 1);
  WindowRemoveNotifications(&ctx, n.identityType);
  TestAdvanceClock(app, 300);
  EXPECT_EQ(WindowNotificationCount(&ctx), 0);
}

TEST_F(WindowLayersTest, ClosingTheWindowDropsEveryLayerEntity) {
  Entity<LayersDialogProbe> dialog = Probe(false);
  Entity<LayersBoxProbe> sheet = EntityNew<LayersBoxProbe>(app);
  WindowOpenDialog(&ctx, dialog.id, true);
  WindowOpenSheetAt(&ctx, sheet.id, SheetBottom, 100);
  WindowPushNotification(&ctx, base::Str("Hello"));
  EntityId list = L()->notifications;
  Draw();
  WindowClosed(w);
  ReapClosedWindows();
  EXPECT_EQ(EntityGet(app, dialog), nullptr);
  EXPECT_EQ(EntityGet(app, sheet), nullptr);
  EXPECT_EQ(EntityGet(app, list), nullptr);
}

std::string gLayersPanicMessage;
int gLayersPanicCount = 0;
void LayersRecordPanic(const char* msg) {
  gLayersPanicMessage = msg;
  gLayersPanicCount++;
}

TEST_F(ComponentAppTest, WithoutInitEveryLayerOperationPanicsWithTheMessage) {
  Entity<BuildView> view = EntityNew<BuildView>(app);
  Window* w = TestWindowOpen(app, view.id, 300, 200, 1);
  Ctx ctx{app, w, nullptr, view.id, 0};
  EXPECT_EQ(WindowLayersOf(w), nullptr);
  base::PanicHook before = base::SetPanicHook(&LayersRecordPanic);
  gLayersPanicCount = 0;
  Entity<LayersDialogProbe> probe = EntityNew<LayersDialogProbe>(app);
  WindowOpenDialog(&ctx, probe.id, true);
  EXPECT_EQ(gLayersPanicMessage, "component window state is missing; call component::Init before KitOpenWindow");
  EXPECT_EQ(WindowPushNotification(&ctx, base::Str("x")), 0);
  EXPECT_FALSE(WindowHasActiveDialog(&ctx));
  EXPECT_EQ(WindowNotificationCount(&ctx), 0);
  WindowOpenSheetAt(&ctx, probe.id, SheetLeft, 10);
  EXPECT_FALSE(WindowNotifications(&ctx).Valid());
  EXPECT_EQ(gLayersPanicCount, 6);
  base::SetPanicHook(before);
  EXPECT_NE(EntityGet(app, probe), nullptr);  // nothing took it
}

TEST(WindowLayerHelpers, OverlayIndexPicksTheLastOpenBackdrop) {
  struct Case {
    std::vector<bool> backdrop, closing;
    int want;
  } cases[] = {
      {{}, {}, -1},
      {{false, false}, {false, false}, -1},
      {{true, true}, {false, false}, 1},
      {{true, true}, {false, true}, 0},
      {{true, false}, {false, false}, 0},
      {{true, true}, {true, true}, 1},  // every wanting layer closes: the last of them
      {{false, true, false}, {false, true, false}, 1},
  };
  for (const Case& c : cases) {
    bool b[4] = {}, k[4] = {};
    for (size_t i = 0; i < c.backdrop.size(); i++) b[i] = c.backdrop[i], k[i] = c.closing[i];
    EXPECT_EQ(RootDialogOverlayIndex(b, k, int(c.backdrop.size())), c.want);
  }
  bool flags[3] = {true, false, true};
  EXPECT_EQ(RootDialogOverlayIndex(flags, 3), 2);
  EXPECT_EQ(RootDialogOverlayIndex(flags, 2), 0);
  EXPECT_EQ(RootDialogOverlayIndex(flags, 0), -1);
}

TEST_F(ComponentAppTest, NotificationInsetsFollowTheSheetsPhysicalEdge) {
  struct Case {
    bool open;
    SheetPlacement edge;
    BorderInsets want;
  } cases[] = {
      {false, SheetRight, {0, 0, 0, 0}}, {true, SheetLeft, {40, 0, 0, 0}},   {true, SheetRight, {0, 40, 0, 0}},
      {true, SheetTop, {0, 0, 40, 0}},   {true, SheetBottom, {0, 0, 0, 40}},
  };
  for (const Case& c : cases) {
    BorderInsets in = RootNotificationInsets(c.open, c.edge, 40);
    EXPECT_EQ(in.left, c.want.left);
    EXPECT_EQ(in.right, c.want.right);
    EXPECT_EQ(in.top, c.want.top);
    EXPECT_EQ(in.bottom, c.want.bottom);
  }
  EXPECT_EQ(SheetPhysicalPlacement(SheetLeft, app), SheetLeft);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  EXPECT_EQ(SheetPhysicalPlacement(SheetLeft, app), SheetRight);
  EXPECT_EQ(SheetPhysicalPlacement(SheetRight, app), SheetLeft);
  EXPECT_EQ(SheetPhysicalPlacement(SheetTop, app), SheetTop);
  EXPECT_EQ(SheetPhysicalPlacement(SheetBottom, app), SheetBottom);
}

TEST_F(ComponentAppTest, ContentInsetsOnlyForWindowsThatDrawTheirFrame) {
  EXPECT_EQ(WindowContentInsets(nullptr).left, 0);
  EXPECT_EQ(WindowSafeInsets(nullptr).top, 0);
  Window* plain = WindowAlloc(app, WinOpts{});
  EXPECT_EQ(WindowContentInsets(plain).left, 0);
  WinOpts frameless;
  frameless.frameless = true;
  Window* w = WindowAlloc(app, frameless);
  w->borderWidth = 4;
  w->borderTiling = Tiling{0, 0, 1, 0};  // tiled on the left
  BorderInsets in = WindowContentInsets(w);
  EXPECT_EQ(in.left, 0);
  EXPECT_EQ(in.right, 5);
  EXPECT_EQ(in.top, 5);
  EXPECT_EQ(in.bottom, 5);
  w->borderWidth = -3;
  EXPECT_EQ(WindowContentInsets(w).right, 1);
}

// Painted: the window's content, a dialog layer over the backdrop and two toasts at the top right
// above it; kept as PNG artefacts, light and dark.
TEST(WindowLayersPaint, DialogAndToastsOverTheContent) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    Init(app);
    Entity<BuildView> view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [](Ctx* c) {
      return Div(c->arena)->SizeFull()->Pad(24)->Child(TextEl(c->arena, "Documents")->Font(14));
    };
    Window* w = TestWindowOpen(app, view.id, 800, 600, 1);
    Ctx ctx{app, w, nullptr, view.id, 0};
    WindowOpenDialog(&ctx, EntityNew<LayersStyledDialog>(app).id, true);
    WindowPushNotification(&ctx, NotificationInfo, base::Str("Copied 3 files to Documents"));
    WindowPushNotification(&ctx, NotificationError, base::Str("Could not connect."));
    TestAdvanceClock(app, 600);
    w->redraw = true;
    TestDraw(w);
    HeadlessFrame frame(w, 800, 600);
    const char* name = mode == ThemeModeDark ? "window_layers_dark.png" : "window_layers_light.png";
    EXPECT_TRUE(frame.WritePng("component_frames", name));
    const Theme& t = *ThemeNow(app);
    const Rgba bg = ThemeTokenByKey(t, "background").color;
    const Rgba popover = ThemeTokenByKey(t, "popover.background").color;
    // The backdrop dims the content below the dialog; the toasts sit at the top right, above it,
    // in the popover colour (the first card from y 50, 16 points in from the right edge).
    EXPECT_NE(ComponentPixel(frame, 100, 550), bg) << name;
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, 800 - 16 - 40, 50 + 6), popover, 2)) << name;
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
