// The tab bar as a person sees it, light and dark, each frame kept as a PNG: every look at the
// four sizes with a selected, a hovered (on the medium bar) and a disabled tab, folder tabs with
// their flared selected tab and the rules between plain neighbours, a scrolled strip with its
// overflow menu open, and bars of automatic width in a start-aligned and a narrow column. Pixel
// probes check the selection, hover and folder marks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "headless_frame.h"
#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/tab_bar.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

const char* const kSizeIds[4] = {"xs", "s", "m", "l"};
const char* const kGalleryLabels[5] = {"Home", "Files", "Shared", "Trash", "Recent"};

struct Gallery {
  TabVariant look = TabVariant::Tab;
  bool scrolled = false;  // the long strip with its menu instead of the four sizes

  static El* Render(Gallery* g, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    El* root = Div(ctx->arena)->SizeFull()->FlexCol()->Pad(10)->Gap(12)->Bg(BackgroundSolidOf(t.background));
    if (g->scrolled) {
      TabBar* bar = TabBar::New(ctx, S("long"))->W(300)->Selected(9)->Menu(true)->Underline();
      for (int i = 0; i < 12; i++)
        bar->Tab(base::StrDup(ctx->arena, base::Str(("Folder " + std::to_string(i)).c_str())));
      return root->Child(bar->IntoEl());
    }
    const UiSize sizes[4] = {UiSize::XSmall(), UiSize::Small(), UiSize::Medium(), UiSize::Large()};
    for (int k = 0; k < 4; k++) {
      TabBar* bar = TabBar::New(ctx, S(kSizeIds[k]))->Variant(g->look)->WithSize(sizes[k])->Selected(1)->W(460);
      for (const char* label : kGalleryLabels) bar->Tab(S(label));
      root->Child(bar->Disabled(3, true)->IntoEl());
    }
    return root;
  }
};

struct GalleryRun {
  App* app = nullptr;
  Window* w = nullptr;
  Entity<Gallery> e{kNoEntity};

  // The window shows the gallery, or the view that makeView makes when one is given.
  GalleryRun(ThemeMode mode, TabVariant look, bool scrolled, int width, int height,
             const std::function<EntityId(App*)>& makeView = nullptr) {
    app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    EntityId root = kNoEntity;
    if (makeView) {
      root = makeView(app);
    } else {
      e = EntityNew<Gallery>(app);
      EntityGet(app, e)->look = look;
      EntityGet(app, e)->scrolled = scrolled;
      root = e.id;
    }
    w = TestWindowOpen(app, root, f32(width), f32(height), 1);
    Step(3);
  }
  ~GalleryRun() { TestAppFree(app); }
  void Step(int frames) {
    for (int i = 0; i < frames; i++) {
      TestAdvanceClock(app, 16);
      TestRunUntilParked(app);
    }
  }
  TabBarScrollState* State(const char* id) {
    Ctx ctx{app, w, nullptr, kNoEntity, 0};
    return EntityGet(app, ElementStateEntity<TabBarScrollState>(&ctx, S(id), S("vorn::component::TabBarScrollState")));
  }
  // Settles every spring: the indicator and any reveal reach their places.
  void Settle() { Step(90); }
};

Rgba Colour(const Theme& t, const char* key) { return *ThemeColorAt(&t, ThemeColorIndex(base::Str(key))); }

const char* LookName(TabVariant v) {
  const char* names[6] = {"tab", "outline", "pill", "segmented", "underline", "folder"};
  return names[int(v)];
}

// How far the pixels just after a tab's end (where a 1-point rule sits 2 points out, covering
// parts of two pixels) stray from the bar's colour, summed over the red channel.
int RuleInk(const HeadlessFrame& f, f32 tabEnd, f32 y, Rgba bar) {
  int ink = 0;
  for (int x = int(tabEnd) + 1; x <= int(tabEnd) + 4; x++)
    ink += std::abs(int(ComponentPixel(f, x, int(y)).r) - int(bar.r));
  return ink;
}

TEST(TabBarGallery, EveryLookAtFourSizesWithSelectedHoveredAndDisabledTabs) {
  struct Look {
    TabVariant v;
    f32 dx;               // probe of the selected tab: from its left edge
    int dy;               // 0 its middle, 1 its last row
    const char* marked;   // the selected tab's mark there
    const char* hovered;  // the hovered tab's fill, or null when only its text changes
  } looks[] = {
      {TabVariant::Tab, 3, 0, "background", nullptr},
      {TabVariant::Outline, 0.5f, 0, "primary.background", "secondary.hover.background"},
      {TabVariant::Pill, 8, 0, "primary.background", "secondary.background"},
      {TabVariant::Segmented, 4, 0, "background", nullptr},
      {TabVariant::Underline, 20, 1, "primary.background", nullptr},
      {TabVariant::Folder, 3, 0, "tab.active.background", "secondary.background"},
  };
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string modeName = mode == ThemeModeDark ? "dark" : "light";
    for (const Look& look : looks) {
      std::string what = std::string(LookName(look.v)) + "_" + modeName;
      SCOPED_TRACE(what);
      GalleryRun run(mode, look.v, false, 480, 250);
      ASSERT_NE(run.w, nullptr);
      TabBarScrollState* m = run.State("m");
      ASSERT_NE(m, nullptr);
      // A reveal shows more of a neighbour at larger sizes.
      const f32 peeks[4] = {24, 24, 32, 40};
      for (int k = 0; k < 4; k++) EXPECT_EQ(run.State(kSizeIds[k])->peek, peeks[k]) << kSizeIds[k];
      ASSERT_EQ(m->tab_bounds.len, 5);
      Bounds hov = m->tab_bounds[2];
      TestSimulateMouseMove(run.w, base::PointF{hov.x + hov.w / 2, hov.y + hov.h / 2}, false, 0, Modifiers{});
      run.Settle();
      run.w->redraw = true;
      HeadlessFrame f(run.w, 480, 250);
      EXPECT_TRUE(f.WritePng("component_frames", ("tab_bar_" + what + ".png").c_str()));
      const Theme& t = *ThemeNow(run.app);

      Bounds sel = run.State("m")->tab_bounds[1];
      f32 y = look.dy ? sel.y + sel.h - 1 : sel.y + sel.h / 2;
      Rgba got = ComponentPixel(f, sel.x + look.dx, y);
      EXPECT_TRUE(ComponentNear(got, Colour(t, look.marked), look.v == TabVariant::Outline ? 70 : 3))
          << "selected " << ComponentHex(got) << " want " << ComponentHex(Colour(t, look.marked));
      if (look.hovered) {
        Rgba h = ComponentPixel(f, hov.x + 8, hov.y + hov.h / 2);
        EXPECT_TRUE(ComponentNear(h, Colour(t, look.hovered), 3)) << "hovered " << ComponentHex(h);
      }
      // Another size's plain tab shows no hover fill there.
      Bounds plain = run.State("s")->tab_bounds[2];
      Rgba p = ComponentPixel(f, plain.x + 8, plain.y + plain.h / 2);
      if (look.hovered) EXPECT_FALSE(ComponentNear(p, Colour(t, look.hovered), 1)) << ComponentHex(p);

      if (look.v != TabVariant::Folder) continue;
      // The flare: just outside the selected tab at the bar's bottom, the tab's fill.
      Rgba flare = ComponentPixel(f, sel.x - 2, sel.y + sel.h - 1);
      EXPECT_TRUE(ComponentNear(flare, t.tab_active_background, 3)) << "flare " << ComponentHex(flare);
      Rgba above = ComponentPixel(f, sel.x - 2, sel.y + 2);
      EXPECT_TRUE(ComponentNear(above, t.tab_bar_background, 3)) << "above the flare " << ComponentHex(above);
      // A rule between the plain tabs 3 and 4, none beside the hovered or selected tab.
      Bounds t3 = run.State("m")->tab_bounds[3], t2 = run.State("m")->tab_bounds[2];
      f32 ruleY = t3.y + (32 - 4) / 2.0f;
      int full = std::abs(int(t.border.r) - int(t.tab_bar_background.r));
      ASSERT_GT(full, 8);
      EXPECT_GT(RuleInk(f, t3.x + t3.w, ruleY, t.tab_bar_background), full * 3 / 4) << "no rule after tab 3";
      EXPECT_LT(RuleInk(f, t2.x + t2.w, ruleY, t.tab_bar_background), 3) << "a rule beside the hovered tab";
    }
  }
}

TEST(TabBarGallery, AScrolledStripWithItsOverflowMenuOpen) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string modeName = mode == ThemeModeDark ? "dark" : "light";
    SCOPED_TRACE(modeName);
    GalleryRun run(mode, TabVariant::Underline, true, 400, 420);
    TabBarScrollState* s = run.State("long");
    ASSERT_NE(s, nullptr);
    Ctx ctx{run.app, run.w, nullptr, run.e.id, 0};
    ClickEvent click{};
    TabBarScrollState::OnTabClick(s, &ctx, &click, 9);
    run.Settle();
    s = run.State("long");
    EXPECT_GT(s->strip_offset, 100);
    Bounds strip = s->strip_bounds;
    const Theme& t = *ThemeNow(run.app);
    {
      // Before the menu covers it: the selected tab in view with its underline, tab 0 gone.
      run.w->redraw = true;
      HeadlessFrame before(run.w, 400, 420);
      Bounds sel = run.State("long")->tab_bounds[9];
      EXPECT_GE(sel.x, strip.x);
      EXPECT_LE(sel.x + sel.w, strip.x + strip.w + 0.01f);
      EXPECT_LT(run.State("long")->tab_bounds[0].x + run.State("long")->tab_bounds[0].w, strip.x);
      Rgba line = ComponentPixel(before, sel.x + sel.w / 2, sel.y + sel.h - 1.5f);
      EXPECT_TRUE(ComponentNear(line, t.primary_background, 3)) << ComponentHex(line);
    }
    TestSimulateClick(run.w, base::PointF{strip.x + strip.w + 12, strip.y + strip.h / 2}, Modifiers{});
    run.Settle();
    run.w->redraw = true;
    HeadlessFrame f(run.w, 400, 420);
    EXPECT_TRUE(f.WritePng("component_frames", ("tab_bar_scrolled_menu_" + modeName + ".png").c_str()));
    // The open menu's rows: text under the bar's right end.
    int ink = 0;
    Bounds area{strip.x + strip.w - 140, strip.y + strip.h + 8, 140, 200};
    ink = ComponentCountNear(f, area, t.foreground, 60);
    EXPECT_GT(ink, 40) << "no menu under the bar";
  }
}

// Bars of automatic width in a start-aligned column and in a 130-point column: the first is as
// wide as its tabs, every label drawn; the second takes the column's width and scrolls its strip
// to bring a clipped tab into view.
struct AutoWidthView {
  TabVariant look = TabVariant::Tab;
  int selected = 1;
  static void OnPick(AutoWidthView* v, Ctx* ctx, const ClickEvent*, u64 i) {
    v->selected = int(i);
    Notify(ctx);
  }
  static El* Render(AutoWidthView* v, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    El* root =
        Div(ctx->arena)->SizeFull()->FlexCol()->ItemsStart()->Pad(10)->Gap(12)->Bg(BackgroundSolidOf(t.background));
    for (const char* id : {"start", "narrow"}) {
      TabBar* bar = TabBar::New(ctx, S(id))->Variant(v->look)->Selected(v->selected);
      for (const char* label : kGalleryLabels) bar->Tab(S(label));
      // A plain listener: the bar stores each tab's index in it.
      bar->OnChange(ListenerOf(ctx->self, reinterpret_cast<ListenerFn>(reinterpret_cast<void*>(&OnPick))));
      El* el = bar->IntoEl();
      root->Child(id[0] == 's' ? el : Div(ctx->arena)->FlexCol()->ItemsStart()->W(130)->Child(el));
    }
    return root;
  }
};

TEST(TabBarGallery, AnAutomaticBarIsAsWideAsItsTabsUpToItsColumnAndScrollsPastIt) {
  for (TabVariant look : {TabVariant::Tab, TabVariant::Segmented, TabVariant::Underline}) {
    SCOPED_TRACE(LookName(look));
    GalleryRun run(ThemeModeLight, TabVariant::Tab, false, 480, 200, [look](App* app) {
      Entity<AutoWidthView> e = EntityNew<AutoWidthView>(app);
      EntityGet(app, e)->look = look;
      return e.id;
    });
    App* app = run.app;
    Window* w = run.w;
    run.Settle();
    w->redraw = true;
    HeadlessFrame f(w, 480, 200);
    const Theme& t = *ThemeNow(app);
    TabBarScrollState* start = run.State("start");
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->tab_bounds.len, 5);
    Bounds first = start->tab_bounds[0], last = start->tab_bounds[4];
    EXPECT_NEAR(start->strip_bounds.w, last.x + last.w - first.x, 0.5f) << "as wide as its tabs";
    for (int i = 0; i < 5; i++) {
      Bounds b = start->tab_bounds[i];
      EXPECT_GT(ComponentCountNear(f, b, i == 1 ? t.tab_active_foreground : t.tab_foreground, 90), 10)
          << kGalleryLabels[i] << " is drawn";
    }
    TabBarScrollState* narrow = run.State("narrow");
    ASSERT_NE(narrow, nullptr);
    Bounds strip = narrow->strip_bounds;
    // The column is 10 to 140; a segmented well keeps its strip 4 points inside its rounded edge.
    EXPECT_NEAR(strip.x + strip.w, look == TabVariant::Segmented ? 136 : 140, 0.5f) << "no wider than its column";
    EXPECT_GT(narrow->content_width, strip.w);
    // The first tab the column cuts: partly shown, it scrolls whole into view when clicked.
    int cut = 0;
    while (cut < 5 && narrow->tab_bounds[cut].x + narrow->tab_bounds[cut].w <= strip.x + strip.w) cut++;
    ASSERT_LT(cut, 5);
    Bounds b = narrow->tab_bounds[cut];
    ASSERT_LT(b.x, strip.x + strip.w) << "tab " << cut << " is partly shown";
    TestSimulateClick(w, base::PointF{(b.x + strip.x + strip.w) / 2, b.y + b.h / 2}, Modifiers{});
    run.Settle();
    narrow = run.State("narrow");
    EXPECT_GT(narrow->strip_offset, 0) << "the strip scrolled";
    b = narrow->tab_bounds[cut];
    EXPECT_LE(b.x + b.w, strip.x + strip.w + 0.5f) << "to show tab " << cut;
    EXPECT_GE(b.x, strip.x - 0.5f);
    w->redraw = true;
    HeadlessFrame scrolled(w, 480, 200);
    EXPECT_TRUE(
        scrolled.WritePng("component_frames", (std::string("tab_bar_auto_") + LookName(look) + ".png").c_str()));
  }
}

}  // namespace
}  // namespace vorn::component
