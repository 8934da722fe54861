// The single-line input element in a real window on a private X server: text typed with
// xdotool shows in the next screenshot, and Shift+Home paints the selection colour behind it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "gtk_fixture.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace {

constexpr ScreenBounds kFieldWindow{100, 50, 400, 200};

struct FieldScene {
  InputState field;
  InputEditorStyle style;
  Bounds box;
  int frames = 0;
  static El* Render(FieldScene* s, Ctx* ctx) {
    s->frames++;
    El* row = Div(ctx->arena)->W(300)->H(32)->FlexRow()->MarginL(20)->MarginT(20)->BoundsOut(&s->box);
    return Div(ctx->arena)->SizeFull()->Child(row->Child(Input::New(ctx, &s->field, s->style)));
  }
};

class GtkInputElementTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    GtkTest::SetUp();
    if (!app) return;
    // The light theme's neutral accent would wash a selection almost invisibly: a blue one here.
    base_theme::Theme::GlobalMut(app)->colors.accent = Rgba{0x20, 0x60, 0xe0, 255};
    scene = EntityNew<FieldScene>(app);
    S().style.font_family = FontFamilyIntern(base::Str("DejaVu Sans"));
    S().style.font_size = 16;
    w = Open(scene.id, kFieldWindow);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    if (app && S().field.focused) InputBlur(&S().field, app, w);
    GtkTest::TearDown();
  }
  FieldScene& S() { return *EntityGet(app, scene); }
  static void Xdotool(const std::string& args) {
    std::string cmd = "xdotool search --name '^gtk test$' windowfocus --sync " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Pixels of the field's box matching a test, in a fresh screenshot.
  int CountInField(bool (*match)(Rgb, Rgb), Rgb want) { return CountInBox(kFieldWindow, S().box, match, want); }

  Entity<FieldScene> scene;
  Window* w = nullptr;
};

bool FieldInk(Rgb a, Rgb) { return a.r < 90 && a.g < 90 && a.b < 90; }

TEST_F(GtkInputElementTest, TypedTextShowsAndShiftHomeSelectsIt) {
  InputEditorStyle resolved = InputEditorStyleResolveBase(S().style, app);
  Rgba bg = RuntimeStyleNow(app)->background, sel = resolved.selection_color;
  auto mix = [&](u8 t, u8 u) { return int(std::lround(u + (t - u) * (sel.a / 255.0))); };
  Rgb selected{mix(sel.r, bg.r), mix(sel.g, bg.g), mix(sel.b, bg.b)};
  // Each wait has a deadline made for a loaded two-core machine. A screenshot is a process of its
  // own that holds the loop while it runs, so looks are taken at most once a second, after the
  // kit has built a frame since the change: back to back they would keep that frame from the
  // screen.
  constexpr double kWait = 30, kBetweenShots = 1;
  int step = 0, inkBefore = -1, inkAfter = -1, washBefore = -1, washAfter = -1, shots = 0;
  int framesAtChange = 0;
  double at = 0, lastShot = -kBetweenShots;
  auto mayLook = [&](double t) {
    if (S().frames < framesAtChange + 2 || t - lastShot < kBetweenShots) return false;
    lastShot = t;
    shots++;
    return true;
  };
  int code = RunScript(
      [&](double t) {
        if (S().frames == 0 || t < 0.3) return true;
        std::string now = InputCStr(&S().field);
        if (step == 0) {
          WindowSetFocusId(w, S().field.focusId);
          if (!S().field.focused) return t < kWait;
          inkBefore = CountInField(FieldInk, Rgb{});
          Xdotool("type --delay 30 Hello");
          step = 1, at = t;
          return true;
        }
        if (step == 1) {
          if (now != "Hello") {
            framesAtChange = S().frames;
            return t - at < kWait;
          }
          if (!mayLook(t)) return t - at < kWait;
          inkAfter = CountInField(FieldInk, Rgb{});
          if (inkAfter <= 20 && t - at < kWait) return true;
          washBefore = CountInField(RgbNear, selected);
          Xdotool("key shift+Home");
          step = 2, at = t, shots = 0;
          framesAtChange = S().frames;
          return true;
        }
        if (S().field.selection.start != 0) {
          framesAtChange = S().frames;
          return t - at < kWait;
        }
        if (!mayLook(t)) return t - at < kWait;
        washAfter = CountInField(RgbNear, selected);
        return washAfter <= 60 && t - at < kWait;
      },
      120);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(std::string(InputCStr(&S().field)), "Hello");
  EXPECT_EQ(S().field.selection.start, 0);
  EXPECT_EQ(S().field.selection.end, 5);
  EXPECT_EQ(inkBefore, 0);
  EXPECT_GT(inkAfter, 20);
  EXPECT_LT(washBefore, 5);
  // The wash behind "Hello", between and around its glyphs.
  EXPECT_GT(washAfter, 60) << "after " << shots << " looks in " << kWait << " s; the field "
                           << (S().field.focused ? "kept" : "lost") << " its focus; " << S().frames << " frames";
}

}  // namespace
}  // namespace vorn
