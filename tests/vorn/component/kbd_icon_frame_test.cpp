// Key caps and icons in a whole headless frame (400 by 200, light theme): caps fill with the
// muted background (outlined caps with the border on the background) behind muted labels, bare
// labels have no cap, icons draw in the foreground colour, an icon by name and by its path draw
// the same pixels, and an icon no source serves leaves its box blank. Kept as a PNG artefact.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "headless_frame.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/icon.h"
#include "vorn/component/kbd.h"
#include "vorn/elements/element.h"
#include "vorn/image/assets.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

constexpr int W = 400, H = 200;

struct Shown {
  Bounds esc, chord, outlined, bare, search, byName, byPath, missing;
};

struct CapsView {
  Shown* shown = nullptr;

  static El* At(El* el, float x, float y, Bounds* out) { return el->Absolute()->Left(x)->Top(y)->BoundsOut(out); }

  static El* Render(CapsView* self, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    Shown* s = self->shown;
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(t, "background"));
    Keystroke chord{true, false, true, false, base::Str("p")};
    root->Child(At(Kbd::New(ctx, base::Str("Esc"))->IntoEl(), 10, 10, &s->esc));
    root->Child(At(Kbd::New(ctx, chord)->IntoEl(), 80, 10, &s->chord));
    root->Child(At(Kbd::Label(ctx, base::Str("Tab"))->Outline()->IntoEl(), 220, 10, &s->outlined));
    root->Child(At(Kbd::New(ctx, base::Str("F5"))->Appearance(false)->IntoEl(), 300, 10, &s->bare));
    root->Child(At(Icon::New(ctx, IconSearch)->Size(24)->Color(t.foreground)->IntoEl(), 10, 80, &s->search));
    root->Child(At(Icon::New(ctx, IconName(57))->Size(24)->Color(t.foreground)->IntoEl(), 60, 80, &s->byName));
    El* byPath = Icon::New(ctx, IconNamed::From(IconLoader))->Size(24)->Color(t.foreground)->IntoEl();
    root->Child(At(byPath, 110, 80, &s->byPath));
    El* missing =
        Icon::New(ctx, IconNamed{base::Str("icons/not-shipped.svg")})->Size(24)->Color(t.foreground)->IntoEl();
    root->Child(At(missing, 160, 80, &s->missing));
    return root;
  }
};

// Pixels of the box that are not the fill at all.
int CountOther(const HeadlessFrame& f, Bounds b, Rgba fill) {
  return int(b.w) * int(b.h) - ComponentCountNear(f, b, fill, 0);
}

TEST(KbdIconFrame, CapsAndIconsShowTheThemesColours) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Shown shown;
  Entity<CapsView> view = EntityNew<CapsView>(app);
  EntityGet(app, view)->shown = &shown;
  Window* w = TestWindowOpen(app, view.id, W, H, 1);
  ASSERT_NE(w, nullptr);
  w->redraw = true;
  HeadlessFrame frame(w, W, H);
  EXPECT_TRUE(frame.WritePng("component_frames", "kbd_icons.png"));
  const Theme& t = *ThemeDefaultLight();
  Rgba background = ThemeTokenByKey(t, "background").color;
  Rgba muted = ThemeTokenByKey(t, "muted.background").color;

  // Caps: at least 20 points wide (1.25 rem), padded 2 points above and below the label, filled
  // with the muted background; the label is drawn in the muted foreground.
  for (Bounds cap : {shown.esc, shown.chord}) {
    EXPECT_GE(cap.w, 20);
    EXPECT_EQ(ComponentPixel(frame, int(cap.x + cap.w / 2), int(cap.y + 1)), muted);
    EXPECT_GT(ComponentCountNear(frame, cap, t.muted_foreground, 40), 5);
    EXPECT_EQ(ComponentCountNear(frame, cap, t.foreground, 40), 0);
  }
  EXPECT_GT(shown.chord.w, shown.esc.w);  // "Ctrl+Shift+P" is the longer label
  // The outlined cap: the border colour on its edge, the window background inside.
  Bounds o = shown.outlined;
  EXPECT_EQ(ComponentPixel(frame, int(o.x + o.w / 2), int(o.y)), t.border);
  EXPECT_EQ(ComponentPixel(frame, int(o.x + o.w / 2), int(o.y + 1)), background);
  // The bare label: muted text on the window background, no cap around it.
  EXPECT_GT(ComponentCountNear(frame, shown.bare, t.muted_foreground, 40), 5);
  Bounds bare = shown.bare;
  EXPECT_GT(ComponentCountNear(frame, bare, background, 0), int(bare.w * bare.h) / 2);  // a cap would cover it

  // Icons: drawn in the foreground colour inside their 24-point boxes.
  for (Bounds icon : {shown.search, shown.byName}) {
    EXPECT_EQ(icon.w, 24);
    EXPECT_GT(ComponentCountNear(frame, icon, t.foreground, 30), 20);
  }
  int different = 0;
  for (int y = 0; y < 24; y++) {
    for (int x = 0; x < 24; x++) {
      different += ComponentPixel(frame, int(shown.byName.x) + x, int(shown.byName.y) + y) !=
                   ComponentPixel(frame, int(shown.byPath.x) + x, int(shown.byPath.y) + y);
    }
  }
  EXPECT_EQ(different, 0);
  EXPECT_EQ(shown.missing.w, 24);
  EXPECT_EQ(CountOther(frame, shown.missing, background), 0);
  TestAppFree(app);
}

// A resolver that serves every icon from a theme's folder: applied twice it would look for
// "theme/theme/...", which nothing serves.
bool FromThemeFolder(base::Str path, const App*, void*, base::Str* out) {
  *out = base::StrDupTemp(S("theme/" + std::string(path.s, size_t(path.len))));
  return true;
}

struct ResolvedView {
  Bounds* shown = nullptr;
  static El* Render(ResolvedView* self, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}));
    El* icon = Icon::New(ctx, IconNamed{base::Str("icons/block.svg")})->Size(24)->Color(Rgba{0, 0, 255, 255})->IntoEl();
    return root->Child(icon->Absolute()->Left(8)->Top(8)->BoundsOut(self->shown));
  }
};

TEST(KbdIconFrame, AResolvedPathIsDrawnWithoutResolvingItAgain) {
  TestDir dir;
  std::filesystem::create_directories(dir / "theme/icons");
  std::ofstream(dir / "theme/icons/block.svg") << R"(<svg viewBox="0 0 24 24"><rect width="24" height="24"/></svg>)";
  AssetsClear();
  AssetsAddRoot(S(dir.path));
  App* app = TestAppNew();
  SetIconResolver(app, FromThemeFolder, nullptr);
  Bounds shown;
  Entity<ResolvedView> view = EntityNew<ResolvedView>(app);
  EntityGet(app, view)->shown = &shown;
  Window* w = TestWindowOpen(app, view.id, 40, 40, 1);
  ASSERT_NE(w, nullptr);
  w->redraw = true;
  HeadlessFrame frame(w, 40, 40);
  EXPECT_EQ(shown.w, 24);
  EXPECT_EQ(ComponentPixel(frame, 20, 20), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(ComponentPixel(frame, 4, 4), (Rgba{255, 255, 255, 255}));
  TestAppFree(app);
  AssetsClear();
}

}  // namespace
}  // namespace vorn::component
