// Span texts replay piece by piece; the span record is made in scene_spans_record.cpp, since the
// text span record and the text layout header cannot share a translation unit yet.

#include "scene_frame.h"
#include "vorn/paint/scene.h"
#include "vorn/text/text_layout.h"

namespace vorn {

bool RecordOneSpan(PaintCtx* ctx, TextLayout* layout, base::Str text, int start, int end, Rgba spanColor, Rgba base);

namespace {

// --- Span texts ---

TEST(SceneSpans, SpanPiecesReplayInTheirColours) {
  SceneFrame f(200, 40, 1);
  TextLayout* layout = TextLayoutShape(&f.ctx, "MMMMMMMM", 20, 0, false, 0, 0, nullptr, kTextAlignLeft);
  ASSERT_NE(layout, nullptr);
  f32 width = TextLayoutSize(layout).w;
  f.Paint([&](PaintCtx* ctx) { EXPECT_TRUE(RecordOneSpan(ctx, layout, "MMMMMMMM", 4, 8, kRed, kBlue)); });
  ASSERT_EQ(f.ctx.scene->prims.len, 1);
  EXPECT_EQ(f.ctx.scene->prims[0].kind, scene::PrimTextSpans);
  int redLeft = 0, blueLeft = 0, redRight = 0, blueRight = 0;
  for (int y = 0; y < 40; y++) {
    for (int x = 0; x < int(width); x++) {
      Bgra p = f.At(x, y);
      bool left = x<int(width / 2) - 1, right = x> int(width / 2) + 1;
      bool red = p.r > 100 && p.b<50, blue = p.b> 100 && p.r < 50;
      if (left) redLeft += red, blueLeft += blue;
      if (right) redRight += red, blueRight += blue;
    }
  }
  EXPECT_GT(blueLeft, 20);
  EXPECT_GT(redRight, 20);
  EXPECT_EQ(redLeft, 0);
  EXPECT_EQ(blueRight, 0);
  TextLayoutRelease(layout);
}

}  // namespace
}  // namespace vorn
