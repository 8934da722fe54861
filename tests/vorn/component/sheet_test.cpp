// The styled sheet in a headless window: nothing while closed and a 150 ms slide each time it
// opens, the panel's place for every edge (left and right swapped under right to left, the top
// inset ignored at the bottom, sizes brought into range), which parts are built, the backdrop and
// what closes the sheet, and the painted sheet light and dark (kept as PNG artefacts).

#include "vorn/component/sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "build_view.h"
#include "headless_frame.h"
#include "vorn/component/component_test.h"
#include "vorn/component/init.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

constexpr float kSheetW = 800, kSheetH = 600;

struct SheetCloses {
  int count = 0;
  static void OnClose(SheetCloses* c, Ctx*, const ClickEvent*) { c->count++; }
};

// What the test window's sheet is built from.
struct SheetSetup {
  bool open = true;
  SheetPlacement placement = SheetRight;
  float size = kSheetDefaultSize;
  bool overlay = true, closable = true;
  bool body = true, footer = true;
};

class SheetTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    Init(app);
    closes = EntityNewState<SheetCloses>(app);
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* c) {
      Sheet* s = Sheet::New(c)
                     ->Open(setup.open)
                     ->Placement(setup.placement)
                     ->Size(setup.size)
                     ->Overlay(setup.overlay)
                     ->OverlayClosable(setup.closable)
                     ->Title(base::Str("Details"))
                     ->OnClose(Listen(closes, &SheetCloses::OnClose));
      if (setup.body) s->Body(TextEl(c->arena, base::Str("Three files selected")));
      if (setup.footer) s->Footer(TextEl(c->arena, base::Str("Apply")));
      sheet = s->IntoEl(WinSize{kSheetW, kSheetH});
      return Div(c->arena)->SizeFull()->Bg(BackgroundSolidOf(Rgba{128, 128, 128, 255}))->Child(sheet);
    };
    w = TestWindowOpen(app, view.id, kSheetW, kSheetH, 1);
  }
  void Redraw() {
    w->redraw = true;
    TestDraw(w);
  }
  void Settle() {
    TestAdvanceClock(app, 400);
    Redraw();
  }
  El* Find(const char* id) const { return ComponentFindId(sheet, id); }
  Bounds Panel() const {
    El* p = Find("sheet-content");
    return p ? p->bounds : Bounds{-1, -1, -1, -1};
  }
  int Closes() { return EntityGet(app, closes)->count; }

  SheetSetup setup;
  Entity<SheetCloses> closes;
  Entity<BuildView> view;
  Window* w = nullptr;
  El* sheet = nullptr;
};

TEST_F(SheetTest, AClosedSheetIsEmptyAndEachOpeningSlidesInOver150Ms) {
  setup.open = false;
  Redraw();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->firstChild, nullptr);
  const float restX = kSheetW - kSheetDefaultSize;
  for (int opening = 0; opening < 2; opening++) {
    setup.open = true;
    Redraw();
    EXPECT_NEAR(Panel().x, restX + 100, 0.5f) << opening;  // 100 points out
    TestAdvanceClock(app, 75);
    Redraw();
    EXPECT_NEAR(Panel().x, restX + 50, 0.5f) << opening;
    TestAdvanceClock(app, 75);
    Redraw();
    EXPECT_NEAR(Panel().x, restX, 0.5f) << opening;
    setup.open = false;
    Redraw();
    EXPECT_EQ(Find("sheet-content"), nullptr);
  }
}

TEST_F(SheetTest, ThePanelSitsOnItsEdgeInsideTheWindow) {
  const float top = ThemeNow(app)->sheet_top;
  struct Case {
    SheetPlacement placement;
    bool rtl;
    float size;
    Bounds panel;
    char border;  // the inner edge that has the 1-point border: l, r, t or b
  } cases[] = {
      {SheetRight, false, 350, {450, top, 350, kSheetH - top}, 'l'},
      {SheetRight, true, 350, {0, top, 350, kSheetH - top}, 'r'},  // shown on the left under right to left
      {SheetLeft, false, 300, {0, top, 300, kSheetH - top}, 'r'},
      {SheetLeft, true, 300, {500, top, 300, kSheetH - top}, 'l'},
      {SheetTop, false, 200, {0, top, kSheetW, 200}, 'b'},
      {SheetBottom, false, 200, {0, kSheetH - 200, kSheetW, 200}, 't'},  // no top inset at the bottom
      // A negative or undefined size is 0: only the panel's 1-point border is left.
      {SheetRight, false, -20, {kSheetW, top, 1, kSheetH - top}, 'l'},
      {SheetRight, false, NAN, {kSheetW, top, 1, kSheetH - top}, 'l'},
      {SheetRight, false, 5000, {0, top, kSheetW, kSheetH - top}, 'l'},  // no wider than the window
      {SheetBottom, false, 5000, {0, 0, kSheetW, kSheetH}, 't'},
  };
  for (const Case& c : cases) {
    LayoutDirectionSetGlobal(app, c.rtl ? LayoutRtl : LayoutLtr);
    setup.placement = c.placement;
    setup.size = c.size;
    Settle();
    const Bounds b = Panel();
    const std::string what = std::to_string(int(c.placement)) + (c.rtl ? " rtl " : " ltr ") + std::to_string(c.size);
    EXPECT_NEAR(b.x, c.panel.x, 0.5f) << what;
    EXPECT_NEAR(b.y, c.panel.y, 0.5f) << what;
    EXPECT_NEAR(b.w, c.panel.w, 0.5f) << what;
    EXPECT_NEAR(b.h, c.panel.h, 0.5f) << what;
    const ElStyle& st = Find("sheet-content")->style;
    const float widths[4] = {st.borderL, st.borderR, st.borderT, st.borderB};
    const char sides[4] = {'l', 'r', 't', 'b'};
    for (int i = 0; i < 4; i++) EXPECT_EQ(widths[i], sides[i] == c.border ? 1 : 0) << what << " " << sides[i];
  }
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

TEST_F(SheetTest, BodyAndFooterAreBuiltOnlyWhenGiven) {
  struct Case {
    bool body, footer;
  } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    setup.body = c.body;
    setup.footer = c.footer;
    Settle();
    EXPECT_EQ(Find("sheet-body") != nullptr, c.body) << c.body << c.footer;
    EXPECT_EQ(Find("sheet-footer") != nullptr, c.footer) << c.body << c.footer;
    ASSERT_NE(Find("sheet-header"), nullptr);
    EXPECT_NE(Find("sheet-close"), nullptr);
    if (c.footer && c.body) {
      // The growing body puts the footer at the panel's bottom edge.
      EXPECT_NEAR(Find("sheet-footer")->bounds.y + Find("sheet-footer")->bounds.h, Panel().y + Panel().h, 0.5f);
    }
  }
}

TEST_F(SheetTest, TheBackdropThePressesOnItAndTheCloseButton) {
  struct Case {
    bool overlay, closable;
    bool backdrop;
    int closesAfterPress;
  } cases[] = {
      {true, true, true, 1},
      {true, false, true, 0},
      {false, true, false, 0},  // no backdrop: closable has nothing to act on
  };
  for (const Case& c : cases) {
    EntityGet(app, closes)->count = 0;
    setup.overlay = c.overlay;
    setup.closable = c.closable;
    Settle();
    EXPECT_EQ(Find("sheet-backdrop") != nullptr, c.backdrop) << c.overlay << c.closable;
    TestSimulateClick(w, base::PointF{100, 300}, Modifiers{});  // beside the right sheet
    EXPECT_EQ(Closes(), c.closesAfterPress) << c.overlay << c.closable;
  }
  EntityGet(app, closes)->count = 0;
  Settle();
  const Bounds close = Find("sheet-close")->bounds;
  TestSimulateClick(w, base::PointF{close.x + close.w / 2, close.y + close.h / 2}, Modifiers{});
  EXPECT_EQ(Closes(), 1);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(Closes(), 2);
}

// A right sheet with title, close button, body and footer over its backdrop, light and dark.
TEST(SheetPaint, ARightSheetOverItsBackdropLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    Init(app);
    El* sheet = nullptr;
    Entity<BuildView> view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [&](Ctx* c) {
      sheet = Sheet::New(c)
                  ->Open(true)
                  ->Title(base::Str("Details"))
                  ->Body(TextEl(c->arena, base::Str("Three files selected, 12.4 MB in all.")))
                  ->Footer(TextEl(c->arena, base::Str("Apply")))
                  ->IntoEl(WinSize{kSheetW, kSheetH});
      return Div(c->arena)->SizeFull()->Bg(ThemeTokenByKey(*ThemeNow(c->app), "background"))->Child(sheet);
    };
    Window* w = TestWindowOpen(app, view.id, kSheetW, kSheetH, 1);
    TestAdvanceClock(app, 400);
    w->redraw = true;
    TestDraw(w);
    HeadlessFrame frame(w, int(kSheetW), int(kSheetH));
    const std::string name = std::string("sheet_right_") + (mode == ThemeModeDark ? "dark" : "light") + ".png";
    EXPECT_TRUE(frame.WritePng("component_frames", name.c_str()));
    const Theme& t = *ThemeNow(app);
    const Rgba bg = ThemeTokenByKey(t, "background").color;
    const Rgba overlay = ThemeTokenByKey(t, "overlay").color;
    // Beside the panel the backdrop dims the window; inside the panel its own background shows.
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, 100, 300), ComponentOver(overlay, bg), 3)) << name;
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, 600, 300), bg, 3)) << name;
    // Its border on the inner (left) edge.
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, int(kSheetW - kSheetDefaultSize), 300), t.border, 40)) << name;
    // Title, close button, body and footer, top to bottom.
    const Bounds title = ComponentFindId(sheet, "sheet-header")->bounds;
    const Bounds body = ComponentFindId(sheet, "sheet-body")->bounds;
    const Bounds footer = ComponentFindId(sheet, "sheet-footer")->bounds;
    EXPECT_LT(title.y + title.h, body.y + 1) << name;
    EXPECT_LT(body.y + body.h, footer.y + 1) << name;
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
