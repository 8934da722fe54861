// What a person sees of a materialized script box: a window drawn headless into an image, probing
// the border pixels, the rounded corner and where the text starts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/scope_test_util.h"
#include "vorn/shell/shell_runtime.h"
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
  Rgba b = HslaToRgbaRounded(border), s = HslaToRgbaRounded(surface);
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

// A slider part over a retained slider state, materialized into a 200 x 100 box at (0, 0).
struct SliderPartView {
  ShellRuntime* runtime = nullptr;
  SpecArena* spec = nullptr;
  u32 root = 0;
  El* part = nullptr;
  static El* Render(SliderPartView* v, Ctx* ctx) {
    ShellError error;
    v->part = MaterializeNode(ctx, v->runtime, v->spec, v->root, &error);
    EXPECT_TRUE(ShellErrorIsEmpty(error)) << std::string(error.text ? error.text : "");
    ShellErrorClear(&error);
    return Div(ctx->arena)->W(200)->H(100)->Child(v->part);
  }
};

// The indicator's range child spans the state's start to end fraction along its axis; the thumb
// sits at its fraction (the start thumb at the range's start); a released state places nothing.
TEST(SliderParts, IndicatorRangeAndThumbFollowTheRetainedState) {
  struct Case {
    const char* name;
    u8 kind;  // 36 SliderIndicator, 37 SliderThumb
    bool vertical, start, released;
    Bounds want;  // of the range child (indicator) or of the part (thumb); w < 0: not placed
  } cases[] = {
      {"horizontal range", 36, false, false, false, {50, 0, 100, 100}},
      {"vertical range", 36, true, false, false, {0, 25, 200, 50}},
      {"released range", 36, false, false, true, {0, 0, -1, 0}},
      {"end thumb", 37, false, false, false, {150, 0, 8, 8}},
      {"start thumb", 37, false, true, false, {50, 0, 8, 8}},
      {"vertical end thumb", 37, true, false, false, {0, 100 - 75 - 8, 8, 8}},
      {"released thumb", 37, false, false, true, {0, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    App* app = TestAppNew();
    ShellRuntime runtime;
    auto slider = EntityNewState<SliderState>(app);
    EntityGet(app, slider)->thumbStart = 0.25f;
    EntityGet(app, slider)->thumbValue = 0.75f;
    auto* entry = new RetainedEntry();
    entry->kind = RetainedSlider;
    entry->slider = slider.id;
    u64 handle = runtime.retained.Push(entry);
    ASSERT_NE(handle, 0u);
    if (c.released) ASSERT_TRUE(runtime.retained.Release(handle, nullptr));

    SpecArena spec;
    SpecError e;
    Component part = test::Kind(c.kind);
    part.handle = handle;
    u32 root = spec.Push(part);
    spec.PushOp(root, test::Op(SpecOpNullaryStyle, c.kind == 36 ? "size_full" : "size_2"), &e);
    Bridged axis = Bridged::String(base::Str(c.vertical ? "vertical" : "horizontal"));
    spec.PushOp(root, test::Op(SpecOpCall, "axis", &axis, 1), &e);
    if (c.start) spec.PushOp(root, test::Op(SpecOpCall, "start"), &e);
    u32 range = spec.Push(test::Kind(SpecDiv));
    spec.PushOp(range, test::Op(SpecOpNullaryStyle, "rounded_md"), &e);
    SpecOp state = test::Op(SpecOpStateStyle, "range_style");
    state.node = range;
    spec.PushOp(root, state, &e);

    auto view = EntityNew<SliderPartView>(app);
    *EntityGet(app, view) = SliderPartView{&runtime, &spec, root, nullptr};
    Window* w = TestWindowOpen(app, view.id, 200, 100, 1);
    TestDraw(w);
    El* el = EntityGet(app, view)->part;
    ASSERT_NE(el, nullptr) << c.name;
    El* placed = c.kind == 36 ? el->firstChild : el;
    if (c.want.w < 0) {
      if (c.kind == 36) EXPECT_EQ(placed, nullptr) << c.name << ": no range child";
      else EXPECT_EQ(el->bounds.x, 0) << c.name << ": left where the flow put it";
    } else {
      ASSERT_NE(placed, nullptr) << c.name;
      EXPECT_EQ(placed->bounds.x, c.want.x) << c.name;
      EXPECT_EQ(placed->bounds.y, c.want.y) << c.name;
      EXPECT_EQ(placed->bounds.w, c.want.w) << c.name;
      EXPECT_EQ(placed->bounds.h, c.want.h) << c.name;
      if (c.kind == 36)
        EXPECT_GT(placed->style.radius + placed->style.radiusTL, 0) << c.name << ": styled by the range_style node";
    }
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::shell
