// What a person sees of a materialized script box: a window drawn headless into an image, probing
// the border pixels, the rounded corner and where the text starts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/scope_test_util.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"
#include "vorn/shell/theme_tokens.h"

namespace vorn::shell {
namespace {

// A view that materializes a v_flex with p_4, bg("surface"), border_1, optionally
// border_color("border"), and rounded_md holding "Hello", at (10, 10) on a black window.
struct BoxView {
  bool border_color = true;
  Bounds box{}, text{};
  static El* Render(BoxView* v, Ctx* ctx) {
    CallScopeGuard scope = EnterHostScope(ctx->window, ctx->app);
    SpecArena spec;
    SpecError e;
    u32 root = spec.Push(test::Kind(2));  // v_flex
    Bridged surface = Bridged::String(base::Str("surface"));
    Bridged border = Bridged::String(base::Str("border"));
    spec.PushOp(root, test::Op(SpecOpNullaryStyle, "p_4"), &e);
    spec.PushOp(root, test::Op(SpecOpStyle, "bg", &surface, 1), &e);
    spec.PushOp(root, test::Op(SpecOpNullaryStyle, "border_1"), &e);
    if (v->border_color) spec.PushOp(root, test::Op(SpecOpStyle, "border_color", &border, 1), &e);
    spec.PushOp(root, test::Op(SpecOpNullaryStyle, "rounded_md"), &e);
    u32 text = spec.Push(test::Kind(SpecText, "Hello"));
    spec.Attach(root, text, &e);
    // The spec arena goes with this call; texts the elements borrow are copied to the frame.
    spec.nodes[(int)text]->component.id = base::Str(base::StrDup(ctx->arena, base::Str("Hello")));
    ShellError error;
    El* el = MaterializeNode(ctx, nullptr, &spec, root, &error);
    EXPECT_TRUE(ShellErrorIsEmpty(error)) << std::string(error.text ? error.text : "");
    ShellErrorClear(&error);
    el->BoundsOut(&v->box);
    if (el->firstChild) el->firstChild->BoundsOut(&v->text);
    return Div(ctx->arena)
        ->SizeFull()
        ->Bg(BackgroundSolidOf(RgbaBlack()))
        ->PadL(10)
        ->PadT(10)
        ->Child(Div(ctx->arena)->Child(el));
  }
};

class MaterializerPaint : public ::testing::TestWithParam<bool> {};

std::vector<int> Rgb(const HeadlessFrame& frame, int x, int y) {
  const u8* px = frame.At(x, y);
  return {px[2], px[1], px[0]};
}

TEST_P(MaterializerPaint, BorderCornersAndTextInset) {
  bool with_border_color = GetParam();
  App* app = TestAppNew();
  auto view = EntityNew<BoxView>(app);
  EntityGet(app, view)->border_color = with_border_color;
  Window* w = TestWindowOpen(app, view.id, 200, 120, 1);
  TestDraw(w);
  HeadlessFrame frame(w, 200, 120);
  frame.WritePng("shell_frames", with_border_color ? "box_border.png" : "box_no_border.png");
  BoxView* v = EntityGet(app, view);
  int x = (int)v->box.x, y = (int)v->box.y, right = (int)(v->box.x + v->box.w) - 1;
  ASSERT_GT(v->box.w, 40);
  Hsla border{}, surface{};
  {
    CallScopeGuard scope = EnterHostScope(w, app);
    ASSERT_TRUE(ThemeTokenColor(base::Str("border"), &border));
    ASSERT_TRUE(ThemeTokenColor(base::Str("surface"), &surface));
  }
  Rgba b = HslaToRgba(border), s = HslaToRgba(surface);
  std::vector<int> border_rgb{b.r, b.g, b.b}, surface_rgb{s.r, s.g, s.b};
  int mid_y = y + (int)v->box.h / 2;
  if (with_border_color) {
    EXPECT_EQ(border_rgb, (std::vector<int>{0xe4, 0xe4, 0xe4}));
    EXPECT_EQ(Rgb(frame, x + 20, y), border_rgb) << "top edge";
    EXPECT_EQ(Rgb(frame, x, mid_y), border_rgb) << "left edge";
    EXPECT_EQ(Rgb(frame, right, mid_y), border_rgb) << "right edge";
    EXPECT_EQ(Rgb(frame, x + 20, y + 1), surface_rgb) << "one pixel wide";
  } else {
    EXPECT_EQ(Rgb(frame, x + 20, y), surface_rgb) << "no border pixel";
    EXPECT_EQ(Rgb(frame, x, mid_y), surface_rgb);
  }
  // A 6-pixel radius leaves the outermost corner pixel to the window behind.
  EXPECT_EQ(Rgb(frame, x, y), (std::vector<int>{0, 0, 0}));
  EXPECT_NE(Rgb(frame, x + 6, y + 6), (std::vector<int>{0, 0, 0}));
  // 16 pixels of padding inside a 1-pixel border.
  EXPECT_EQ(v->text.x - v->box.x, 17);
  EXPECT_EQ(v->text.y - v->box.y, 17);
  TestAppFree(app);
}

INSTANTIATE_TEST_SUITE_P(BorderColour, MaterializerPaint, ::testing::Bool());

}  // namespace
}  // namespace vorn::shell
