// A whole headless frame in the light theme and again in the dark one: the window background,
// a primary (default) button, a focused element's focus line and a list's scrollbar thumb show
// the colours of the built-in theme of each mode. Both frames are kept as PNG artefacts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

constexpr int W = 200, H = 120;
constexpr int kFocusId = 41;

struct ThemedView {
  static El* Render(ThemedView*, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexRow();
    El* left = Div(ctx->arena)->W(100)->H(120);
    left->Child(ButtonEl(ctx->arena, 7, base::Str("OK"), BtnPrimary, ctx->app)->W(80)->H(30));
    left->Child(Div(ctx->arena)->W(60)->H(30)->Margin(10)->FocusId(kFocusId)->FocusRing(true));
    El* list = Div(ctx->arena)->W(100)->H(100)->ScrollY(0)->ScrollId(3)->ScrollMode(ScrollbarAlways);
    for (int i = 0; i < 10; i++) list->Child(Div(ctx->arena)->H(50)->Shrink0());
    root->Child(left);
    root->Child(list);
    return root;
  }
};

Rgba Over(Rgba dst, Rgba src) {
  auto mix = [&](u8 d, u8 s) { return u8(std::lround(s * (src.a / 255.0) + d * (1 - src.a / 255.0))); };
  return Rgba{mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b), 255};
}

bool Near(Rgba a, Rgba b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; }

struct Probes {
  Rgba background, button, focus, thumb;
};

Probes Paint(Window* w, const char* png) {
  w->redraw = true;
  HeadlessFrame frame(w, W, H);
  EXPECT_TRUE(frame.WritePng("theme_frames", png));
  auto at = [&](int x, int y) {
    const u8* p = frame.At(x, y);
    return Rgba{p[2], p[1], p[0], p[3]};
  };
  // The button fills 0..80 x 0..30 (its label sits in the middle); the focused box is at 10..70
  // x 40..70 with its focus line on its outer pixel row; the list's track runs down x 184..199
  // with the thumb at its top (6 wide in the middle of the 16-point track).
  return Probes{at(95, 110), at(4, 4), at(40, 40), at(193, 20)};
}

TEST(ThemeFrame, LightThenDarkShowEachModesColours) {
  App* app = TestAppNew();
  Entity<ThemedView> view = EntityNew<ThemedView>(app);
  ThemeStateOf(app);
  Window* w = TestWindowOpen(app, view.id, W, H, 1);
  ASSERT_NE(w, nullptr);
  WindowSetFocusId(w, kFocusId);
  Probes light = Paint(w, "light.png");
  ThemeSet(app, ThemeModeDark);
  Probes dark = Paint(w, "dark.png");

  for (bool isDark : {false, true}) {
    const Theme& t = isDark ? *ThemeDefaultDark() : *ThemeDefaultLight();
    const Probes& got = isDark ? dark : light;
    Rgba track = Over(t.background,
                      Rgba{t.scrollbar_thumb_background.r, t.scrollbar_thumb_background.g,
                           t.scrollbar_thumb_background.b, u8(std::lround(t.scrollbar_thumb_background.a * 0.25f))});
    Rgba thumb = Over(track, t.scrollbar_thumb_hover_background);
    EXPECT_TRUE(Near(got.background, t.background)) << isDark;
    EXPECT_TRUE(Near(got.button, Over(t.background, t.primary_background))) << isDark;
    EXPECT_TRUE(Near(got.focus, Over(t.background, t.ring))) << isDark;
    EXPECT_TRUE(Near(got.thumb, thumb)) << isDark;
  }
  EXPECT_FALSE(Near(light.background, dark.background));
  EXPECT_FALSE(Near(light.button, dark.button));
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
