// Frames onto a surface that keeps frames: an unchanged frame draws nothing, a scrolled one moves
// the kept pixels and repaints only what the scroll plan names, and in every case the surface
// ends up with the same pixels as a frame painted whole onto a fresh surface.

#include <cairo.h>

#include <set>
#include <string>

#include "scene_frame.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/text_draw.h"
#include "vorn/text/text_layout.h"

namespace vorn {
namespace {

constexpr int kW = 140, kH = 170;
constexpr Bounds kRegion{10, 10, 100, 140};
constexpr f32 kRowH = 15;
constexpr Rgba kWhite{255, 255, 255, 255};

enum class Under { Flat, Rounded };

// The rows' labels, shaped once and shared by every frame (as the text cache shares them), so
// that a frame painting the same rows is recorded the same.
struct Labels {
  TextLayout* row[40] = {};
  Labels() {
    PaintCtx ctx;
    ctx.paintApp = TestPaintApp();
    for (int i = 0; i < 40; i++) {
      std::string label = "row " + std::to_string(i);
      row[i] =
          TextLayoutNew(&ctx, base::Str(label.data(), int(label.size())), 10, 0, false, 0, 0, nullptr, kTextAlignLeft);
    }
  }
  ~Labels() {
    for (TextLayout* t : row) TextLayoutRelease(t);
  }
};

TextLayout* Label(int i) {
  static Labels* labels = new Labels();  // lives for the test program
  return labels->row[i];
}

// A list of rows scrolled by `offset` inside the region, over a background (flat, or rounded so
// that its moved pixels would be wrong), with a bar beside it. Rows in `gone` are not painted.
void PaintList(PaintCtx* ctx, f32 offset, Under under, const std::set<int>& gone = {}) {
  CanvasClear(ctx, kWhite);
  CanvasFillRect(ctx, 115, 10, 20, 140, Rgba{40, 40, 200, 255});
  Bounds bg{kRegion.x - 2, kRegion.y - 2, kRegion.w + 4, kRegion.h + 4};
  if (under == Under::Flat) CanvasFillRect(ctx, bg.x, bg.y, bg.w, bg.h, Rgba{230, 230, 230, 255});
  if (under == Under::Rounded) CanvasFillRound(ctx, bg.x, bg.y, bg.w, bg.h, 30, Rgba{230, 200, 200, 255});
  CanvasPushClip(ctx, kRegion.x, kRegion.y, kRegion.w, kRegion.h);
  scene::RecScroll(ctx, kRegion.x, kRegion.y, kRegion.w, kRegion.h, 0, offset);
  for (int i = 0; i < 40; i++) {
    f32 y = kRegion.y + i * kRowH - offset;
    if (gone.count(i) || y + kRowH < kRegion.y || y > kRegion.y + kRegion.h) continue;
    CanvasFillRound(ctx, kRegion.x + 2, y + 1, kRegion.w - 4, kRowH - 2, 3,
                    Rgba{u8(i * 40), u8(255 - i * 20), u8(i * 90), 255});
    if (TextLayout* t = Label(i)) TextLayoutDraw(ctx, t, kRegion.x + 6, y + 2, Rgba{0, 0, 0, 255}, false, 0);
  }
  CanvasPopClip(ctx);
}

// The pixels of one frame painted whole onto a fresh surface.
std::vector<u8> PaintedWhole(f32 scale, f32 offset, Under under, const std::set<int>& gone) {
  SceneFrame fresh(kW, kH, scale);
  fresh.Paint([&](PaintCtx* ctx) { PaintList(ctx, offset, under, gone); });
  return fresh.Pixels();
}

struct ScrollCase {
  const char* name;
  f32 scale;
  f32 from, to;  // scroll offsets of the two frames
  Under under;
  std::set<int> goneAfter;  // rows missing from the second frame
  int reuses;               // whether the second frame moved the kept pixels
};

TEST(PaintTargetRetained, AScrolledFrameEqualsOnePaintedWhole) {
  const ScrollCase cases[] = {
      {"down a notch", 1, 0, 20, Under::Flat, {}, 1},
      {"down at scale 2", 2, 0, 20, Under::Flat, {}, 1},
      {"half points at scale 2", 2, 5, 17.5f, Under::Flat, {}, 1},
      {"back up", 1, 40, 25, Under::Flat, {}, 1},
      {"a row vanished from the kept part", 1, 0, 20, Under::Flat, {4}, 1},
      // Rows whose old pixels moved into the band the move freed at the top.
      {"a row vanished near the top", 1, 0, 20, Under::Flat, {1}, 1},
      {"a row vanished near the top at scale 2", 2, 10, 30, Under::Flat, {2}, 1},
      {"rounded background: not moved", 1, 0, 20, Under::Rounded, {}, 0},
      {"half points at scale 1: not moved", 1, 0, 20.5f, Under::Flat, {}, 0},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneFrame kept(kW, kH, c.scale);
    kept.KeepFrames();
    kept.Paint([&](PaintCtx* ctx) { PaintList(ctx, c.from, c.under); });
    kept.Paint([&](PaintCtx* ctx) { PaintList(ctx, c.to, c.under, c.goneAfter); });
    EXPECT_EQ(scene::Stats(&kept.ctx).scrollReuses, c.reuses);
    PixelDiff d = ComparePixels(kept.Pixels(), PaintedWhole(c.scale, c.to, c.under, c.goneAfter), 0);
    EXPECT_EQ(d.over, 0) << "largest difference " << d.maxDiff;
  }
}

TEST(PaintTargetRetained, AMovedFrameRepaintsOnlyThePlan) {
  SceneFrame kept(kW, kH, 1);
  kept.KeepFrames();
  kept.Paint([&](PaintCtx* ctx) { PaintList(ctx, 0, Under::Flat); });
  kept.Scribble(0, 160, 4, 4);  // outside the region: nothing repaints it
  kept.Paint([&](PaintCtx* ctx) { PaintList(ctx, 20, Under::Flat); });
  ASSERT_EQ(scene::Stats(&kept.ctx).scrollReuses, 1);
  EXPECT_EQ(kept.At(1, 161), (Bgra{255, 0, 255, 255}));
}

TEST(PaintTargetRetained, AnUnchangedFrameDrawsNothingAndAChangedOneDrawsWhole) {
  SceneFrame kept(kW, kH, 2);
  kept.KeepFrames();
  auto frame = [](PaintCtx* ctx) { PaintList(ctx, 0, Under::Flat); };
  kept.Paint(frame);
  kept.Scribble(0, 300, 4, 4);
  kept.Paint(frame);
  EXPECT_EQ(scene::Stats(&kept.ctx).unchangedFrames, 1);
  EXPECT_EQ(kept.At(1, 301), (Bgra{255, 0, 255, 255}));
  // After Invalidate (the platform put a new surface in place) the frame is painted whole.
  scene::Invalidate(&kept.ctx);
  kept.Paint(frame);
  EXPECT_EQ(kept.At(1, 301), (Bgra{255, 255, 255, 255}));
  // A surface that does not keep frames gets every frame whole, changed or not.
  SceneFrame plain(kW, kH, 2);
  plain.Paint(frame);
  plain.Scribble(0, 300, 4, 4);
  plain.Paint(frame);
  EXPECT_EQ(plain.At(1, 301), (Bgra{255, 255, 255, 255}));
}

}  // namespace
}  // namespace vorn
