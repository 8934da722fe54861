// Text elements painted layer by layer, checked on recorded scene primitives: the window
// selection narrowed to one element, highlight fades, indent guides, carets snapped to device
// pixels, whitespace marks, skipped transparent spans, the truncation clip and strikes; and one
// paragraph with every layer painted to a PNG and probed pixel by pixel.

#include "vorn/paint/text_el_paint.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paint_artifacts.h"
#include "paint_colors.h"
#include "scene_frame.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

// The layers use different red, green and blue values, because the primitives are told apart by
// those channels alone.
constexpr Rgba kSel{0, 0, 255, 90};
constexpr Rgba kWash{0, 200, 0, 200};

// Alpha is left out of the comparison on purpose of use: a faded wash or strike is still found by
// its colour, and the test can then check the alpha it ended with. Without a scene the result is
// empty.
std::vector<scene::Prim> TextElPrimsOf(PaintCtx& ctx, u8 kind, Rgba color) {
  std::vector<scene::Prim> out;
  for (int i = 0; ctx.scene && i < ctx.scene->prims.len; i++) {
    const scene::Prim& p = ctx.scene->prims[i];
    if (p.kind == kind && p.color.r == color.r && p.color.g == color.g && p.color.b == color.b) out.push_back(p);
  }
  return out;
}

// Holds the elements a test creates until TearDown, which runs after the test body's frames are
// gone, so nothing painted outlives its element.
class TextElPaintTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (El* el : els) ElFree(el);
  }
  // Bounds and resolved font size are set by hand, so an element can be painted at once. The
  // fixture keeps ownership; tests must not free the returned pointer.
  El* Text(const char* text, Bounds b) {
    El* el = TextEl(nullptr, base::Str(text))->Font(20)->FontFamily(base::Str("DejaVu Sans"))->Fg(kRed);
    el->bounds = b;
    el->fontSizeResolved = 20;
    els.push_back(el);
    return el;
  }
  std::vector<El*> els;
};

TEST_F(TextElPaintTest, AWindowSelectionPaintsOnlyItsPartAndTheNextTextStartsAfterTheGap) {
  SceneFrame f(400, 100);
  El* a = Text("0123456789", Bounds{10, 10, 300, 30});
  El* b = Text("next", Bounds{10, 50, 300, 30});
  // The range -1, -1 selects nothing by itself and only supplies the selection colour, so a
  // painted selection must come from the window's range.
  a->Selectable()->SelRange(-1, -1, kSel);
  b->Selectable();
  f.Paint([&](PaintCtx* ctx) {
    ctx->textIndex = 100;
    ctx->winSelStart = 104, ctx->winSelEnd = 95;  // either order
    PaintTextElement(ctx, a);
    PaintTextElement(ctx, b);
  });
  // The ten characters of the first text take 100 to 110 and one index is left as a gap, so the
  // second starts at 111. Its four characters and another gap lead to 116.
  EXPECT_EQ(f.ctx.textIndex, 116);
  ASSERT_EQ(f.ctx.textHits.len, 2);
  EXPECT_EQ(f.ctx.textHits[0].textStart, 100);
  EXPECT_EQ(f.ctx.textHits[1].textStart, 111);
  auto sel = TextElPrimsOf(f.ctx, scene::PrimRect, kSel);
  ASSERT_EQ(sel.size(), 1u);
  // The ordered window range is 95 to 104. Less the element's start at 100 and cut at its
  // beginning, it covers characters 0 to 4; the second text starts beyond it.
  Bounds want = ElTextRangeBounds(&f.ctx, a, 0, 4);
  EXPECT_FLOAT_EQ(sel[0].v[0], want.x);
  EXPECT_FLOAT_EQ(sel[0].v[2], want.w);
  TextMeasClear(&f.ctx);
}

TEST_F(TextElPaintTest, AWindowSelectionOfAnotherScopeLeavesTheOwnRange) {
  SceneFrame f(400, 60);
  El* a = Text("0123456789", Bounds{10, 10, 300, 30});
  a->Selectable()->SelRange(6, 8, kSel);
  f.Paint([&](PaintCtx* ctx) {
    // The window selection would cover characters 0 to 5, but its scope is not the element's, so
    // the element's own range 6 to 8 must be what is painted.
    ctx->winSelStart = 0, ctx->winSelEnd = 5, ctx->winSelScope = 7;
    PaintTextElement(ctx, a);
  });
  auto sel = TextElPrimsOf(f.ctx, scene::PrimRect, kSel);
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_FLOAT_EQ(sel[0].v[0], ElTextRangeBounds(&f.ctx, a, 6, 8).x);
  TextMeasClear(&f.ctx);
}

TEST_F(TextElPaintTest, HighlightFadesScaleTheWash) {
  struct Case {
    f32 fade;
    int washes;
    u8 alpha;
  } cases[] = {{0.25f, 1, 150}, {1.5f, 0, 0}, {-1, 1, 200}};
  // The wash alpha 200 is scaled by one minus the fade: 0.25 gives 150. A fade past 1 records no
  // rectangle at all, and a negative one counts as no fade.
  for (const Case& c : cases) {
    SceneFrame f(400, 60);
    TextHighlight h;
    h.start = 2, h.end = 6, h.wash = kWash, h.fade = c.fade;
    El* a = Text("highlighted", Bounds{10, 10, 300, 30})->Highlights(&h, 1);
    f.Paint([&](PaintCtx* ctx) { PaintTextElement(ctx, a); });
    auto washes = TextElPrimsOf(f.ctx, scene::PrimRect, kWash);
    ASSERT_EQ(int(washes.size()), c.washes) << c.fade;
    // The fully faded case has an empty list, so its first entry must not be read.
    if (c.washes) {
      EXPECT_EQ(washes[0].color.a, c.alpha) << c.fade;
    }
    TextMeasClear(&f.ctx);
  }
}

TEST_F(TextElPaintTest, IndentGuidesOfStepFourOverTenColumnsAreThree) {
  SceneFrame f(400, 60);
  El* a = Text("          indented", Bounds{10, 10, 300, 30})->IndentGuides(kBlue, 10, 4);
  f32 four = 0;
  f.Paint([&](PaintCtx* ctx) {
    // The expected step is the width of four spaces at the element's size and weight. Ten leading
    // columns then put guides at columns 0, 4 and 8.
    four = MeasureText(ctx, "    ", 20, 0, false, ElTextWeight(a), 0).w;
    PaintTextElement(ctx, a);
  });
  auto guides = TextElPrimsOf(f.ctx, scene::PrimRect, kBlue);
  ASSERT_EQ(guides.size(), 3u);
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(guides[i].v[0], 10 + four * i, 1e-3) << i;
    EXPECT_FLOAT_EQ(guides[i].v[1], 10);
    EXPECT_FLOAT_EQ(guides[i].v[2], 1);
    EXPECT_GT(guides[i].v[3], 20);
  }
  TextMeasClear(&f.ctx);
}

TEST_F(TextElPaintTest, CaretsSnapToDevicePixelsAndCoverAtLeastOne) {
  struct Case {
    // The left edge 10.3 is rounded in device pixels: at scale 2 it is 20.6, becomes 21 and draws
    // at 10.5; at scale 1 it becomes 10. A width of 0.3 at scale 2 is 0.6 pixels, raised to one
    // whole pixel, or 0.5 points.
    f32 scale, width, x, drawnWidth;
  } cases[] = {{2, 1, 10.5f, 1}, {1, 1, 10, 1}, {2, 0.3f, 10.5f, 0.5f}};
  for (const Case& c : cases) {
    SceneFrame f(100, 60, c.scale);
    f32 outX = 0, outY = 0;
    El* a = Text("", Bounds{10.3f, 5, 50, 24})->Caret(0, kBlue, c.width, false)->CaretOut(&outX, &outY);
    f.Paint([&](PaintCtx* ctx) { PaintCaret(ctx, a, 20); });
    auto carets = TextElPrimsOf(f.ctx, scene::PrimRect, kBlue);
    ASSERT_EQ(carets.size(), 1u) << c.scale;
    EXPECT_FLOAT_EQ(carets[0].v[0], c.x) << c.scale << " " << c.width;
    EXPECT_FLOAT_EQ(carets[0].v[2], c.drawnWidth) << c.scale << " " << c.width;
    EXPECT_FLOAT_EQ(carets[0].v[3], 24);
    // The reported position is not snapped: x stays 10.3, and y is the caret's lower end, 5 + 24 =
    // 29.
    EXPECT_FLOAT_EQ(outX, 10.3f);
    EXPECT_FLOAT_EQ(outY, 29);
  }
}

TEST_F(TextElPaintTest, ATabMarkStaysInItsCellAndASpaceMarkIsCentred) {
  SceneFrame f(400, 60);
  const Rgba ws{0, 160, 0, 255};
  El* a = Text("a b\tc", Bounds{10, 10, 300, 30})->Whitespaces(ws);
  Bounds space, tab;
  f32 dot = 0;
  f.Paint([&](PaintCtx* ctx) {
    PaintTextElement(ctx, a);
    // The bullet is measured at 10, half the element's font size, to find the width by which the
    // space mark is centred.
    TextMeasureAdvance(ctx, "\u2022", 10, ElTextWeight(a), &dot);
    space = ElTextRangeBounds(ctx, a, 1, 2);
    tab = ElTextRangeBounds(ctx, a, 3, 4);
  });
  auto marks = TextElPrimsOf(f.ctx, scene::PrimText, ws);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NEAR(marks[0].v[0], space.x + space.w / 2 - dot / 2, 1e-3);
  const scene::Prim& arrow = marks[1];
  EXPECT_NEAR(arrow.v[0], tab.x, 1e-3);
  // The arrow's clip equals the tab's cell, so a glyph wider than the tab cannot run into the
  // following text.
  EXPECT_NEAR(arrow.clip.x, tab.x, 1e-3);
  EXPECT_NEAR(arrow.clip.w, tab.w, 1e-3);
  EXPECT_NEAR(arrow.clip.h, tab.h, 1e-3);
  TextMeasClear(&f.ctx);
}

TEST_F(TextElPaintTest, TransparentUnderlineAndWashSpansAreSkipped) {
  SceneFrame f(400, 60);
  TextSpan clear[1];
  // Colour and background keep their defaults, which are transparent. One array serves both
  // layers, since an underline reads the span's colour and a wash its background.
  clear[0].start = 0, clear[0].end = 3;
  TextSpan shown[1];
  shown[0].start = 0, shown[0].end = 3, shown[0].color = kBlue, shown[0].background = kWash;
  El* a = Text("spans", Bounds{10, 10, 300, 30})->Underlines(clear, 1)->Washes(clear, 1);
  f.Paint([&](PaintCtx* ctx) { PaintTextElement(ctx, a); });
  EXPECT_EQ(TextElPrimsOf(f.ctx, scene::PrimRect, RgbaTransparent()).size(), 0u);
  a->Underlines(shown, 1)->Washes(shown, 1);
  f.Paint([&](PaintCtx* ctx) { PaintTextElement(ctx, a); });
  // The same element now has visible spans, and each layer adds exactly one rectangle, which shows
  // that the earlier absence was due to the transparent colours.
  EXPECT_EQ(TextElPrimsOf(f.ctx, scene::PrimRect, kBlue).size(), 1u);
  EXPECT_EQ(TextElPrimsOf(f.ctx, scene::PrimRect, kWash).size(), 1u);
  TextMeasClear(&f.ctx);
}

TEST_F(TextElPaintTest, TheTruncationClipNeedsAMeasuredWidth) {
  struct Case {
    f32 textWidth;
    bool clipped;
  } cases[] = {{0, false}, {50, true}};
  for (const Case& c : cases) {
    // The frame is tall enough to hold the whole expected clip, from y 30 to 120, so its own edges
    // do not affect the numbers.
    SceneFrame f(400, 200);
    El* a = Text("truncated text", Bounds{10, 60, 300, 30})->Truncate();
    a->textWidth = c.textWidth;
    f.Paint([&](PaintCtx* ctx) { PaintTextElement(ctx, a); });
    auto texts = TextElPrimsOf(f.ctx, scene::PrimText, kRed);
    ASSERT_EQ(texts.size(), 1u);
    if (c.clipped) {
      EXPECT_FLOAT_EQ(texts[0].clip.x, 10);
      EXPECT_FLOAT_EQ(texts[0].clip.w, 50);
      // The clip is narrow only sideways: it spans the measured width 50, but reaches one element
      // height above and below, 60 - 30 = 30 and 3 * 30 = 90. With no measured width, the frame's
      // full clip remains.
      EXPECT_FLOAT_EQ(texts[0].clip.y, 30);
      EXPECT_FLOAT_EQ(texts[0].clip.h, 90);
    } else {
      EXPECT_FLOAT_EQ(texts[0].clip.w, 400);
      EXPECT_FLOAT_EQ(texts[0].clip.h, 200);
    }
    TextMeasClear(&f.ctx);
  }
}

TEST_F(TextElPaintTest, StrikeSpansCrossTheGlyphsAtTheirMiddleAndFadeWithTheText) {
  SceneFrame f(400, 60);
  TextSpan strike[1];
  strike[0].start = 0, strike[0].end = 6, strike[0].color = kBlue;
  // The fade starts in the middle of the strike, so the bar is split at character 3: the first
  // half keeps alpha 255, the second gets half of it, 128.
  TextFade fade{3, 6, 0.5f};
  El* a = Text("struck text", Bounds{10, 10, 300, 30})->Fades(&fade, 1);
  // EnsureExt must come first, because the count on the next line is written through the ext
  // pointer it provides.
  a->EnsureExt()->strikes = strike;
  a->ext->strikeCount = 1;
  f32 baseline = 0;
  Bounds r;
  f.Paint([&](PaintCtx* ctx) {
    PaintTextElement(ctx, a);
    TextLayout* layout = ElTextLayout(ctx, a);
    baseline = TextLayoutBaseline(layout);
    TextLayoutRelease(layout);
    r = ElTextRangeBounds(ctx, a, 0, 3);
  });
  auto strikes = TextElPrimsOf(f.ctx, scene::PrimRect, kBlue);
  ASSERT_EQ(strikes.size(), 2u);
  EXPECT_FLOAT_EQ(strikes[0].v[0], r.x);
  // The bar's top lies at 0.65 of the baseline, measured from the top of the range, and the bar is
  // one point thick.
  EXPECT_NEAR(strikes[0].v[1], r.y + 0.65f * baseline, 1e-3);
  EXPECT_FLOAT_EQ(strikes[0].v[3], 1);
  EXPECT_EQ(strikes[0].color.a, 255);
  EXPECT_EQ(strikes[1].color.a, 128);
  TextMeasClear(&f.ctx);
}

// --- A whole paragraph, looked at ---

TEST_F(TextElPaintTest, AParagraphWithEveryLayerShowsEachWhereItWasAsked) {
  constexpr int W = 360, H = 70;
  SceneFrame f(W, H);
  // The byte offsets used below follow from this text: "Select" is 0 to 6, "this" 7 to 11, the tab
  // 11, "wavy" 16 to 20 and "struck" 21 to 27. Changing the text means changing every span and
  // probe.
  const char* text = "Select this\tand wavy struck text";
  const Rgba selection{40, 90, 255, 255}, wavy{220, 0, 220, 255}, struck{0, 150, 0, 255};
  const Rgba caret{255, 120, 0, 255}, dots{120, 120, 120, 255};
  TextSpan wash[1];
  wash[0].start = 0, wash[0].end = 6, wash[0].background = Rgba{255, 230, 0, 255};
  TextSpan underline[1];
  underline[0].start = 16, underline[0].end = 20, underline[0].color = wavy, underline[0].style[1] = 1;
  TextSpan strike[1];
  strike[0].start = 21, strike[0].end = 27, strike[0].color = struck;
  El* a = Text(text, Bounds{10, 20, 340, 30})->SelRange(7, 11, selection)->Washes(wash, 1);
  a->Underlines(underline, 1)->Whitespaces(dots)->Caret(27, caret, 2, false)->Fg(RgbaBlack());
  a->EnsureExt()->strikes = strike;
  a->ext->strikeCount = 1;
  // The fixture set both sizes to 20, so both are replaced together.
  a->Font(14)->fontSizeResolved = 14;
  Bounds selected, waved, gone, space;
  f32 baseline = 0;
  f.Paint([&](PaintCtx* ctx) {
    // A white ground goes down first, so blended pixels can be judged against a known colour.
    CanvasFillRect(ctx, 0, 0, W, H, kWhite);
    PaintTextElement(ctx, a);
    selected = ElTextRangeBounds(ctx, a, 7, 11);
    waved = ElTextRangeBounds(ctx, a, 16, 20);
    gone = ElTextRangeBounds(ctx, a, 21, 27);
    space = ElTextRangeBounds(ctx, a, 6, 7);
    TextLayout* layout = ElTextLayout(ctx, a);
    baseline = TextLayoutBaseline(layout);
    TextLayoutRelease(layout);
  });
  std::vector<u8> px = f.Pixels();
  // Cairo uses the pixel vector's memory without copying it, so the vector must stay alive and
  // unresized until the surface is destroyed. The checks below read the frame, not the written
  // image.
  cairo_surface_t* png = cairo_image_surface_create_for_data(px.data(), CAIRO_FORMAT_ARGB32, W, H, W * 4);
  cairo_surface_write_to_png(png, ArtefactPath("text_paragraph.png").c_str());
  cairo_surface_destroy(png);

  // Counts the pixels in a box whose red, green and blue each lie within the tolerance. Small
  // tolerances suit solid fills; larger ones admit the blended edges of thin strokes and glyphs.
  auto count = [&](Bounds b, Rgba c, int tolerance) {
    int n = 0;
    for (int y = int(b.y); y < int(b.y + b.h); y++) {
      for (int x = int(b.x); x < int(b.x + b.w); x++) {
        Bgra p = f.At(x, y);
        n += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
      }
    }
    return n;
  };
  // The selection fills the gaps between its glyphs; the wash fills the first word's.
  EXPECT_GT(count(selected, selection, 8), int(selected.w * selected.h / 4));
  EXPECT_GT(count(ElTextRangeBounds(&f.ctx, a, 0, 6), Rgba{255, 230, 0, 255}, 8), 100);
  // The wavy underline lies below the baseline of its word only.
  Bounds below{waved.x, waved.y + baseline + 1, waved.w, 6};
  EXPECT_GT(count(below, wavy, 60), 10);
  // The same rows under the selected word must hold none of the wave's colour, so the underline is
  // shown to keep to its own range.
  EXPECT_EQ(count(Bounds{selected.x, below.y, selected.w, 6}, wavy, 60), 0);
  // The strike crosses its glyphs at 0.65 of the baseline (a one-point bar, blended over two rows).
  int greenish = 0;
  for (int y = int(gone.y + 0.65f * baseline) - 1; y <= int(gone.y + 0.65f * baseline) + 1; y++) {
    for (int x = int(gone.x); x < int(gone.x + gone.w); x++) {
      Bgra p = f.At(x, y);
      // Green must lead both other channels by more than 40, so a bar spread over two rows still
      // counts: half of 0, 150, 0 over white is about 127, 202, 127. Grey glyph edges have equal
      // channels and do not.
      greenish += p.g > p.r + 40 && p.g > p.b + 40;
    }
  }
  EXPECT_GT(greenish, int(gone.w));
  // The space shows its dot, the caret its bar.
  EXPECT_GT(count(space, dots, 40), 1);
  Bounds caretAt = ElTextCaretPoint(&f.ctx, a, 27, false);
  // The x is rounded because the painted caret is snapped to whole pixels, and two rows are left
  // out at each end so that the probe stays inside the bar.
  EXPECT_GT(count(Bounds{std::round(caretAt.x), caretAt.y + 2, 2, caretAt.h - 4}, caret, 10), 10);
  TextMeasClear(&f.ctx);
}

}  // namespace
}  // namespace vorn
