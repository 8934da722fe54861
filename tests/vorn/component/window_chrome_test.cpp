// Window chrome: corner radii and border insets against tiling, the resize-edge hit test,
// the window border's frame for decorated, maximized and tiled windows, the title bar and the
// status bar's sections. The title bar, status bar and buttons are painted into a PNG artefact.

#include "vorn/component/window_chrome.h"

#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/button.h"
#include "vorn/component/component_test.h"
#include "vorn/component/init.h"
#include "vorn/component/progress.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/button_layout.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Tiling values are given in the order top, bottom, left, right, and the radii run clockwise from
// the top left. A corner stays round only if neither of its two sides is tiled: with bottom and
// right tiled, {0, 1, 0, 1}, just the top left keeps its 8. An unrounded window gets zeros even
// with no tiling.
TEST(WindowGeometry, CornerRadiiSquareTiledCorners) {
  struct Case {
    Tiling tiling;
    bool rounded;
    CornerRadii want;
  } cases[] = {
      {Tiling{}, true, {8, 8, 8, 8}},           {Tiling{}, false, {0, 0, 0, 0}},
      {Tiling{0, 0, 1, 0}, true, {0, 8, 8, 0}},  // tiled left: both left corners square
      {Tiling{1, 0, 0, 0}, true, {0, 0, 8, 8}}, {Tiling{0, 1, 0, 1}, true, {8, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CornerRadii r = WindowCornerRadii(8, c.rounded, c.tiling);
    EXPECT_EQ(r.topLeft, c.want.topLeft);
    EXPECT_EQ(r.topRight, c.want.topRight);
    EXPECT_EQ(r.bottomRight, c.want.bottomRight);
    EXPECT_EQ(r.bottomLeft, c.want.bottomLeft);
  }
  // Insets go by side rather than by corner: bottom and left are tiled and drop to 0, while top
  // and right keep the full 6.
  BorderInsets in = WindowBorderInsets(6, Tiling{0, 1, 1, 0});
  EXPECT_EQ(in.left, 0);
  EXPECT_EQ(in.right, 6);
  EXPECT_EQ(in.top, 6);
  EXPECT_EQ(in.bottom, 0);
}

// A 400 × 300 window with a 10-point inset frame and 4-point bands.
TEST(WindowGeometry, ResizeEdgesCornersFirstTiledSidesNone) {
  // The bands lie around the inset frame, not the window's outer edge. The frame's right line is
  // at 400 - 10 = 390, so x 393 is 3 points off and hits; the top line is at 10, so y 4 is 6
  // points off and misses.
  const base::RectF insets{10, 10, 10, 10};
  struct Case {
    float x, y;
    Tiling tiling;
    // Edges are numbered clockwise from the top left: 0 top left, 1 top, 2 top right, 3 right, 4
    // bottom right, 5 bottom, 6 bottom left, 7 left, and -1 for none. A corner with one tiled side
    // falls back to its other side, so (10, 10) gives 7 with the top tiled and -1 with the left
    // tiled too.
    int want;
  } cases[] = {
      {10, 10, Tiling{}, 0},
      {10, 10, Tiling{1, 0, 0, 0}, 7},
      {10, 10, Tiling{1, 0, 1, 0}, -1},
      {200, 10, Tiling{}, 1},
      {390, 12, Tiling{}, 2},
      {393, 150, Tiling{}, 3},
      {390, 290, Tiling{}, 4},
      {200, 287, Tiling{}, 5},
      {8, 290, Tiling{}, 6},
      {7, 150, Tiling{}, 7},
      {200, 150, Tiling{}, -1},
      {200, 4, Tiling{}, -1},  // outside the band
      {390, 290, Tiling{0, 1, 0, 0}, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowResizeEdge(c.x, c.y, 400, 300, insets, c.tiling, 4), c.want) << c.x << "," << c.y;
}

class ChromeTest : public ComponentBuildTest {
 protected:
  // The base fixture is set up first because the window is opened in its app. The window has no
  // view entity; the tests build elements directly from ctx and inspect them without drawing a
  // frame.
  void SetUp() override {
    ComponentBuildTest::SetUp();
    w = TestWindowOpen(app, EntityId{}, 600, 300, 1);
    ComponentUseWindow(w);
  }
  Window* w = nullptr;
};

TEST_F(ChromeTest, UndecoratedWindowGetsAPlainBackdrop) {
  // Both flags must be off here: transparentTitleBar alone is enough to make the border draw its
  // own frame, as the next test shows.
  w->opts.frameless = w->opts.transparentTitleBar = false;
  El* child = Div(arena);
  El* el = WindowBorder::New(&ctx)->ShadowSize(12)->Child(child)->IntoEl();
  // The child hangs directly under the backdrop. In a decorated window the first child is instead
  // an inner frame element that carries the border, radius and shadow.
  EXPECT_EQ(el->firstChild, child);
  // IntoEl also records the border's measures on the window, and the requested shadow of 12 must
  // not be recorded when no frame is drawn.
  EXPECT_EQ(w->borderShadowSize, 0);
  EXPECT_EQ(el->style.border + el->style.borderL, 0);
  CornerRadii r = WindowCornerRadii(w, app);
  EXPECT_EQ(r.topLeft + r.bottomRight, 0);
}

TEST_F(ChromeTest, DecoratedMaximizedAndTiledFrames) {
  w->opts.transparentTitleBar = true;
  ThemeUpdateScope scope;
  // The radius is changed, and the update ended, before the border is built, so that both the
  // element and WindowCornerRadii report 10.
  ThemeBeginUpdate(app, false, &scope)->window_radius = 10;
  ThemeEndUpdate(&scope);
  El* el = WindowBorder::New(&ctx)->ShadowSize(12)->Child(Div(arena))->IntoEl();
  El* inner = el->firstChild;
  EXPECT_EQ(w->borderShadowSize, 12);
  EXPECT_EQ(w->borderResizeHitSize, 4);
  // The outer element's padding leaves room for the shadow; the 1-point border and the radius
  // belong to the inner frame.
  EXPECT_EQ(el->style.padL, 12);
  EXPECT_EQ(inner->style.borderL, 1);
  EXPECT_EQ(inner->style.radiusTL, 10);
  EXPECT_EQ(inner->style.shadowCount, 2);
  // This hit test takes no insets. It depends on the border having been built first, which put the
  // frame's corner at (12, 12) with a hit size of 4.
  EXPECT_EQ(WindowResizeEdgeAt(w, 12, 12), 0);
  EXPECT_EQ(WindowCornerRadii(w, app).topLeft, 10);

  w->zoomed = true;  // maximized: square, no border, padding or shadow
  // The border is built again after each change of window state, because the assertions read the
  // new element and the measures its build leaves on the window.
  el = WindowBorder::New(&ctx)->ShadowSize(12)->Child(Div(arena))->IntoEl();
  inner = el->firstChild;
  EXPECT_EQ(el->style.padL + el->style.padT, 0);
  EXPECT_EQ(inner->style.borderL + inner->style.borderT + inner->style.borderR + inner->style.borderB, 0);
  EXPECT_EQ(inner->style.shadowCount, 0);
  EXPECT_EQ(inner->style.radiusTL, 0);
  EXPECT_EQ(WindowCornerRadii(w, app).topRight, 0);
  // A maximized window offers no resize edge, not even in its outermost corner.
  EXPECT_EQ(WindowResizeEdgeAt(w, 0, 0), -1);

  w->zoomed = false;  // tiled left: left corners square, no left border or padding, no shadow
  el = WindowBorder::New(&ctx)->ShadowSize(12)->Tiling(Tiling{0, 0, 1, 0})->Child(Div(arena))->IntoEl();
  inner = el->firstChild;
  EXPECT_EQ(el->style.padL, 0);
  EXPECT_EQ(el->style.padR, 12);
  EXPECT_EQ(inner->style.borderL, 0);
  EXPECT_EQ(inner->style.borderR, 1);
  // One tiled side removes the whole shadow, yet the free right side keeps its padding of 12 and
  // its border.
  EXPECT_EQ(inner->style.shadowCount, 0);
  EXPECT_EQ(inner->style.radiusTL, 0);
  EXPECT_EQ(inner->style.radiusTR, 10);
  // The tiling passed to the builder ends up on the window as well, so code that has only the
  // window can read it.
  EXPECT_EQ(w->borderTiling.left, 1);
}

TEST_F(ChromeTest, StatusBarSections) {
  // The centre section is created even without content. It grows, which pushes the right section
  // to the far end; dropping it would leave the right section at the start.
  El* onlyRight = StatusBar::New(&ctx)->Right(base::Str("UTF-8"))->IntoEl();
  ASSERT_NE(onlyRight->firstChild, nullptr);
  EXPECT_EQ(onlyRight->firstChild->firstChild, nullptr);  // the empty growing centre first
  EXPECT_EQ(onlyRight->firstChild->style.grow, 1);
  ASSERT_NE(onlyRight->firstChild->next, nullptr);
  EXPECT_EQ(onlyRight->firstChild->next->next, nullptr);
  El* onlyCenter = StatusBar::New(&ctx)->Center(base::Str("Ready"))->IntoEl();
  EXPECT_EQ(onlyCenter->firstChild->next, nullptr);
  // The centre's alignment depends on its neighbours: start when alone, centred between left and
  // right, end when only left is present. Comparing with a fresh El avoids spelling out the
  // style's stored value.
  EXPECT_EQ(onlyCenter->firstChild->style.justify, El{}.JustifyStart()->style.justify);
  El* three = StatusBar::New(&ctx)->Left(base::Str("a"))->Center(base::Str("b"))->Right(base::Str("c"))->IntoEl();
  EXPECT_EQ(three->firstChild->next->style.justify, El{}.JustifyCenter()->style.justify);
  El* leftOnly = StatusBar::New(&ctx)->Left(base::Str("a"))->Center(base::Str("b"))->IntoEl();
  EXPECT_EQ(leftOnly->firstChild->next->style.justify, El{}.JustifyEnd()->style.justify);
  // This switch comes last in the test because bars built after it are mirrored. In the title bar
  // both the bar and its first child reverse.
  LayoutDirectionSetGlobal(app, LayoutRtl);
  El* rtl = StatusBar::New(&ctx)->Right(base::Str("c"))->IntoEl();
  EXPECT_EQ(rtl->style.direction, El{}.FlexRowReverse()->style.direction);
  El* bar = TitleBar::New(&ctx)->IntoEl();
  EXPECT_EQ(bar->style.direction, El{}.FlexRowReverse()->style.direction);
  EXPECT_EQ(bar->firstChild->style.direction, El{}.FlexRowReverse()->style.direction);
}

// The labels of a row of window buttons, space-separated in drawing order.
std::string ButtonLabels(const El* row) {
  std::string out;
  // A null row gives an empty string, which lets callers pass a missing button row and compare it
  // with "".
  for (const El* b = row ? row->firstChild : nullptr; b; b = b->next) {
    if (!out.empty()) out += ' ';
    out += Std(b->Aria().ariaLabel);
  }
  return out;
}

// Serves as the entity behind the close listener; its element is empty and only the counter
// matters.
struct CloseCounter {
  int closes = 0;
  static El* Render(CloseCounter*, Ctx* ctx) { return Div(ctx->arena); }
};

// The cast holds only for listeners bound to a CloseCounter entity, as both tests bind them with
// host.id.
void CountClose(void* data, Ctx*, const void*) { static_cast<CloseCounter*>(data)->closes++; }

// The desktop's layout text to the buttons the bar draws on each side: unknown names skipped,
// buttons the window cannot do left out, the default layout when the desktop gives none.
TEST_F(ChromeTest, TitleBarDrawsTheDesktopsWindowButtons) {
  struct Case {
    const char* layout;
    // A window that is not resizable loses maximize and one that is not minimizable loses
    // minimize. In "menu:minimize,maximize,close" with resizable false, menu is skipped as unknown
    // and maximize is left out, so "Minimize Close" remains after the colon.
    bool resizable, minimizable;
    const char *start, *end;
  } cases[] = {
      {"close:", true, true, "Close", ""},
      {":minimize,close", true, true, "", "Minimize Close"},
      {"menu:minimize,maximize,close", false, true, "", "Minimize Close"},
      {"maximize,close:minimize", true, false, "Maximize Close", ""},
      {"close,maximize:", false, false, "Close", ""},
      {"no colon", true, true, "", "Minimize Maximize Close"},
      {nullptr, true, true, "", "Minimize Maximize Close"},
  };
  Entity<CloseCounter> host = EntityNew<CloseCounter>(app);
  ctx.self = host.id;
  for (const Case& c : cases) {
    HeadlessSetButtonLayout(c.layout);
    w->opts.resizable = c.resizable;
    w->opts.minimizable = c.minimizable;
    TitleBar* title = TitleBar::New(&ctx)->OnCloseWindow(ListenerOf(host.id, CountClose));
    // The content pointer is taken before IntoEl and serves as a landmark. A first child other
    // than the content is the start button row, and the content's next sibling, if there is one,
    // is the end row.
    const El* content = title->content;
    const El* first = title->IntoEl()->firstChild;
    EXPECT_EQ(ButtonLabels(first != content ? first : nullptr), c.start) << (c.layout ? c.layout : "(none)");
    const El* afterContent = content->next;
    EXPECT_EQ(ButtonLabels(afterContent), c.end) << (c.layout ? c.layout : "(none)");
    TitleBar* plain = TitleBar::New(&ctx);
    EXPECT_EQ(plain->IntoEl()->firstChild->next, nullptr);  // without a close listener: no buttons
  }
  // The layout is set without naming an app or window, so it is put back to the default for tests
  // that run later.
  HeadlessSetButtonLayout(kDefaultWindowButtonLayout);
}

// Each button takes its path: close runs the bar's listener, minimize and maximize the window's.
TEST_F(ChromeTest, WindowButtonsMinimizeZoomAndClose) {
  Entity<CloseCounter> host = EntityNew<CloseCounter>(app);
  Window* native = WindowOpen(app, base::Str("chrome"), 400, 200, WinOpts{});  // with a headless native window
  ASSERT_NE(HeadlessNativeOf(native), nullptr);
  ctx.self = host.id;
  // Both the context and the fixture's pointer move to the new window, so the bar is built for the
  // same window whose zoomed and minimized states are checked below.
  ctx.window = w = native;
  HeadlessSetButtonLayout(":minimize,maximize,close");
  El* bar = TitleBar::New(&ctx)->OnCloseWindow(ListenerOf(host.id, CountClose))->IntoEl();
  // Nothing stands before the colon in this layout, so the first child is the content and the row
  // after it holds the buttons.
  const El* row = bar->firstChild->next;
  // This must stop the test on a mismatch, since the lines below follow three sibling pointers
  // without checking them.
  ASSERT_EQ(ButtonLabels(row), "Minimize Maximize Close");
  const El* minimize = row->firstChild;
  const El* maximize = minimize->next;
  const El* close = maximize->next;
  ListenerCall(app, w, close->Events().onClick, nullptr);
  EXPECT_EQ(EntityGet(app, host)->closes, 1);
  EXPECT_FALSE(w->zoomed);
  ListenerCall(app, w, maximize->Events().onClick, nullptr);
  EXPECT_TRUE(w->zoomed);
  EXPECT_FALSE(HeadlessNativeOf(w)->minimized);
  ListenerCall(app, w, minimize->Events().onClick, nullptr);
  EXPECT_TRUE(HeadlessNativeOf(w)->minimized);
  // The count is still 1 after all three clicks, so maximize and minimize do not run the close
  // listener.
  EXPECT_EQ(EntityGet(app, host)->closes, 1);
  HeadlessSetButtonLayout(kDefaultWindowButtonLayout);
}

struct ChromeView {
  static El* Render(ChromeView*, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    El* root = Div(ctx->arena)->SizeFull()->FlexCol()->Bg(ThemeTokenByKey(t, "background"));
    TitleBar* title = TitleBar::New(ctx);
    title->Child(TextEl(ctx->arena, base::Str("Morvane File Manager"))->Font(13));
    // The listener does nothing but has to be there: a title bar without a close listener draws no
    // window buttons.
    title->OnCloseWindow(ListenerOf(ctx->self, [](void*, Ctx*, const void*) {}));
    root->Child(title->IntoEl());
    El* row = Div(ctx->arena)->FlexRow()->GapX(8)->Pad(12)->ItemsCenter();
    row->Child(Button::New(ctx, base::Str("d"))->Label(base::Str("Default"))->IntoEl());
    row->Child(Button::New(ctx, base::Str("p"))->Label(base::Str("Primary"))->Primary()->IntoEl());
    row->Child(Button::New(ctx, base::Str("s"))->Label(base::Str("Secondary"))->Secondary()->IntoEl());
    row->Child(Button::New(ctx, base::Str("x"))->Label(base::Str("Danger"))->Danger()->IntoEl());
    row->Child(Button::New(ctx, base::Str("g"))->Label(base::Str("Ghost"))->Ghost()->IntoEl());
    row->Child(Button::New(ctx, base::Str("l"))->Label(base::Str("Link"))->Link()->IntoEl());
    row->Child(Button::New(ctx, base::Str("o"))->Label(base::Str("Outline"))->Outline()->IntoEl());
    row->Child(Button::New(ctx, base::Str("q"))->Label(base::Str("Off"))->Primary()->Disabled(true)->IntoEl());
    root->Child(row);
    // This row grows to take the spare height, which keeps the status bar at the bottom of the
    // window, where the test samples it at y 297.
    El* progress = Div(ctx->arena)->FlexRow()->GapX(24)->Pad(12)->ItemsCenter()->Grow(1);
    progress->Child(Progress::New(ctx)->Value(50)->W(300)->IntoEl());
    progress->Child(ProgressCircle::New(ctx)->Value(50)->Size(64)->IntoEl());
    root->Child(progress);
    StatusBar* status = StatusBar::New(ctx)->Left(base::Str("12 items"))->Right(base::Str("UTF-8"));
    root->Child(status->Center(base::Str("Ready"))->IntoEl());
    return root;
  }
};

TEST(ChromeFrame, TitleBarStatusBarAndButtons) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Entity<ChromeView> view = EntityNew<ChromeView>(app);
  Window* w = TestWindowOpen(app, view.id, 600, 300, 1);
  TestAdvanceClock(app, 1000);  // glides settle
  w->redraw = true;
  HeadlessFrame frame(w, 600, 300);
  EXPECT_TRUE(frame.WritePng("component_frames", "chrome.png"));
  const Theme& t = *ThemeNow(app);
  auto px = [&](int x, int y) { return ComponentPixel(frame, x, y); };
  // The bar's colour is 55% title bar background over 45% window background, and adding 0.5 rounds
  // to nearest. For 201 over 100 that is 110.55 + 45 + 0.5 = 156.05, stored as 156; without the
  // 0.5 it would be 155.
  auto mix = [](u8 a, u8 b) { return u8(0.55 * a + 0.45 * b + 0.5); };
  Rgba title{mix(t.title_bar_background.r, t.background.r), mix(t.title_bar_background.g, t.background.g),
             mix(t.title_bar_background.b, t.background.b), 255};
  EXPECT_EQ(px(5, 10), title);               // inside the 34-point bar, in the reserved start area
  // The bar covers y 0 to 33, so its border is on the last of those rows.
  EXPECT_EQ(px(5, 33), t.title_bar_border);  // its bottom border
  EXPECT_NE(px(5, 40), title);
  // The default layout draws its buttons at the end of the bar and none in the start area.
  auto marked = [&](int x0, int x1) {
    // Counts pixels that differ from the plain bar colour. Rows 4 to 29 stay clear of the border
    // row, which would otherwise count across the full width.
    int n = 0;
    for (int y = 4; y < 30; y++)
      for (int x = x0; x < x1; x++) n += px(x, y) != title;
    return n;
  };
  EXPECT_EQ(marked(0, 80), 0);
  EXPECT_GT(marked(500, 600), 20);
  Rgba status = ThemeTokenByKey(t, "status_bar.background").color;
  EXPECT_EQ(px(300, 297), status);
  TestAppFree(app);
}

// Content under the window's wrappers: a root that logs the keys it hears and two Tab stops.
struct ChromeKeysView {
  // The handles are filled in after the entity is created but before the first draw, because
  // Render copies them into the two boxes.
  FocusHandle first = 0, second = 0;
  std::string heard;
  // Each key is logged as its number and a space, so the string shows both the order and the count
  // of keys heard.
  static void OnKey(ChromeKeysView* v, Ctx*, const KeyEvent* e) { v->heard += std::to_string(e->key) + " "; }
  static El* Render(ChromeKeysView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->OnKeyDown(ListenerOf(ctx->self, reinterpret_cast<ListenerFn>(&OnKey)));
    root->Child(Div(ctx->arena)->W(40)->H(20)->FocusId(v->first));
    root->Child(Div(ctx->arena)->W(40)->H(20)->FocusId(v->second));
    return root;
  }
};

// The window-state plug-in wraps every window's content in the border: its backdrop and the
// wrappers inside it are no Tab stops, and with nothing focused (or focus on an id no element of
// the frame carries) keys still reach the content's own root, framed by the window or not.
TEST(ChromeFrame, KeysAndTabReachTheContentUnderTheBorder) {
  for (bool decorated : {true, false}) {
    SCOPED_TRACE(decorated ? "client-decorated" : "system-decorated");
    App* app = TestAppNew();
    ThemeStateOf(app);
    // Init has to run before the window is opened, otherwise the window lacks the component window
    // state that supplies the wrappers under test.
    Init(app);
    Entity<ChromeKeysView> e = EntityNew<ChromeKeysView>(app);
    ChromeKeysView* v = EntityGet(app, e);
    v->first = FocusHandleNew(app);
    v->second = FocusHandleNew(app);
    Window* w = TestWindowOpen(app, e.id, 400, 300, 1);
    // Set before the first draw, so every frame in this pass is built with the chosen kind of
    // decoration.
    w->opts.frameless = decorated;
    w->redraw = true;
    TestDraw(w);
    auto press = [&](int key) {
      WindowKeyDown(w, key, false, false, false, false, false, 0);
      WindowKeyUp(w, key, false, false, false, false, false);
      // Redrawing after each key means the next press works against a frame that reflects the new
      // focus.
      w->redraw = true;
      TestDraw(w);
    };
    ASSERT_EQ(WindowFocusedId(w), 0);
    press(65);
    EXPECT_EQ(v->heard, "65 ") << "nothing focused: the content's root hears the key";
    WindowSetFocusId(w, FocusHandleNew(app));  // a field drawn by no element
    press(66);
    EXPECT_EQ(v->heard, "65 66 ");
    press(9);
    EXPECT_EQ(WindowFocusedId(w), v->first) << "Tab from no element goes to the content's first stop";
    press(9);
    EXPECT_EQ(WindowFocusedId(w), v->second);
    press(9);
    EXPECT_EQ(WindowFocusedId(w), v->first) << "wraps past the wrappers to the first stop again";
    // Tab moves the focus and is still heard by the root, hence the three 9s, one for each press.
    EXPECT_EQ(v->heard, "65 66 9 9 9 ");
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
