// Frames onto a surface that keeps frames: an unchanged frame draws nothing, a scrolled one moves
// the kept pixels and repaints only what the scroll plan names, any other change repaints only
// where the frames differ, and in every case the surface ends up with the same pixels as a frame
// painted whole onto a fresh surface.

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
  TextLayout* renamed[40] = {};
  Labels() {
    PaintCtx ctx;
    ctx.paintApp = TestPaintApp();
    auto make = [&](const std::string& label) {
      return TextLayoutNew(&ctx, base::Str(label.data(), int(label.size())), 10, 0, false, 0, 0, nullptr,
                           kTextAlignLeft);
    };
    for (int i = 0; i < 40; i++) {
      row[i] = make("row " + std::to_string(i));
      renamed[i] = make("renamed row " + std::to_string(i) + " with a longer label");
    }
  }
  ~Labels() {
    for (TextLayout* t : row) TextLayoutRelease(t);
    for (TextLayout* t : renamed) TextLayoutRelease(t);
  }
};

Labels* AllLabels() {
  static Labels* labels = new Labels();  // lives for the test program
  return labels;
}

TextLayout* Label(int i) { return AllLabels()->row[i]; }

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

// --- Damage ---

// A list as a file list shows it: rows scrolled inside the region, one under the pointer, the
// cursor's frame on one, a row's label that may change, a status line under the list, and light
// or dark colours.
struct ListState {
  f32 offset = 0;
  int hover = -1, cursor = -1, renamed = -1;
  bool dark = false;
  int status = 0;  // which label the status line shows
};

void PaintListState(PaintCtx* ctx, const ListState& st) {
  CanvasClear(ctx, st.dark ? Rgba{30, 30, 34, 255} : kWhite);
  Rgba row = st.dark ? Rgba{50, 50, 56, 255} : Rgba{240, 240, 240, 255};
  Rgba ink = st.dark ? Rgba{230, 230, 230, 255} : Rgba{0, 0, 0, 255};
  CanvasFillRect(ctx, 115, 10, 20, 140, Rgba{40, 40, 200, 255});
  CanvasPushClip(ctx, kRegion.x, kRegion.y, kRegion.w, kRegion.h);
  scene::RecScroll(ctx, kRegion.x, kRegion.y, kRegion.w, kRegion.h, 0, st.offset);
  for (int i = 0; i < 40; i++) {
    f32 y = kRegion.y + i * kRowH - st.offset;
    if (y + kRowH < kRegion.y || y > kRegion.y + kRegion.h) continue;
    // A hovered row gets a translucent wash over its background: one primitive more.
    CanvasFillRect(ctx, kRegion.x, y, kRegion.w, kRowH, row);
    if (i == st.hover) CanvasFillRound(ctx, kRegion.x + 1, y + 1, kRegion.w - 2, kRowH - 2, 4, Rgba{0, 90, 200, 60});
    if (i == st.cursor) CanvasStrokeRound(ctx, kRegion.x + 1, y + 1, kRegion.w - 2, kRowH - 2, 4, 1, ink, nullptr);
    TextLayout* label = i == st.renamed ? AllLabels()->renamed[i] : Label(i);
    if (label) TextLayoutDraw(ctx, label, kRegion.x + 6, y + 2, ink, true, kRegion.w - 12);
  }
  CanvasPopClip(ctx);
  if (TextLayout* status = Label(st.status)) TextLayoutDraw(ctx, status, 12, 154, ink, false, 0);
}

enum class Repaint { Damaged, Scrolled, Whole };

struct ChangeCase {
  const char* name;
  f32 scale;
  ListState from, to;
  Repaint expected;
};

ListState With(ListState s, void (*change)(ListState*)) {
  change(&s);
  return s;
}

TEST(PaintTargetRetained, AFrameRepaintedWhereItChangedEqualsOnePaintedWhole) {
  const ListState base{0, 2, 3, -1, false, 0};
  const ChangeCase cases[] = {
      {"the pointer moved to another row", 1, base, With(base, [](ListState* s) { s->hover = 6; }), Repaint::Damaged},
      {"the pointer left the list", 1, base, With(base, [](ListState* s) { s->hover = -1; }), Repaint::Damaged},
      {"the cursor moved down a row", 1, base, With(base, [](ListState* s) { s->cursor = 4; }), Repaint::Damaged},
      {"the cursor moved at scale 2", 2, base, With(base, [](ListState* s) { s->cursor = 8; }), Repaint::Damaged},
      {"one row's label changed", 1, base, With(base, [](ListState* s) { s->renamed = 5; }), Repaint::Damaged},
      {"the status line changed", 1, base, With(base, [](ListState* s) { s->status = 39; }), Repaint::Damaged},
      {"pointer and cursor moved apart", 2, base,
       With(base,
            [](ListState* s) {
              s->hover = 0;
              s->cursor = 8;
            }),
       Repaint::Damaged},
      // Rows standing on half points: the repainted rectangles are widened to whole pixels.
      {"the pointer moved over rows on half points", 1, With(base, [](ListState* s) { s->offset = 7.5f; }),
       With(base,
            [](ListState* s) {
              s->offset = 7.5f;
              s->hover = 5;
            }),
       Repaint::Damaged},
      {"scrolled by two rows", 1, base, With(base, [](ListState* s) { s->offset = 2 * kRowH; }), Repaint::Scrolled},
      {"scrolled by three rows at scale 2", 2, base, With(base, [](ListState* s) { s->offset = 3 * kRowH; }),
       Repaint::Scrolled},
      {"the theme changed", 1, base, With(base, [](ListState* s) { s->dark = true; }), Repaint::Whole},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneFrame kept(kW, kH, c.scale);
    kept.KeepFrames();
    kept.Paint([&](PaintCtx* ctx) { PaintListState(ctx, c.from); });
    kept.Paint([&](PaintCtx* ctx) { PaintListState(ctx, c.to); });
    scene::SceneStats st = scene::Stats(&kept.ctx);
    EXPECT_EQ(st.scrollReuses, c.expected == Repaint::Scrolled ? 1 : 0);
    if (c.expected == Repaint::Damaged) EXPECT_LT(st.damagedFraction, 0.5f);
    if (c.expected == Repaint::Whole) EXPECT_EQ(st.damagedFraction, 1);
    SceneFrame fresh(kW, kH, c.scale);
    fresh.Paint([&](PaintCtx* ctx) { PaintListState(ctx, c.to); });
    PixelDiff d = ComparePixels(kept.Pixels(), fresh.Pixels(), 0);
    EXPECT_EQ(d.over, 0) << "largest difference " << d.maxDiff;
  }
}

TEST(PaintTargetRetained, AChangedFrameRepaintsOnlyWhereItChanged) {
  SceneFrame kept(kW, kH, 1);
  kept.KeepFrames();
  const ListState st{0, 2, 3, -1, false, 0};
  kept.Paint([&](PaintCtx* ctx) { PaintListState(ctx, st); });
  kept.Scribble(137, 2, 2, 2);  // beside the list, where nothing changes
  kept.Scribble(12, 72, 2, 2);  // on row 4, which the pointer moves onto
  kept.Paint([&](PaintCtx* ctx) { PaintListState(ctx, With(st, [](ListState* s) { s->hover = 4; })); });
  EXPECT_EQ(kept.At(137, 2), (Bgra{255, 0, 255, 255}));
  EXPECT_NE(kept.At(12, 72), (Bgra{255, 0, 255, 255}));
}

// Frames that cannot be compared are painted whole: the first one on a surface, one after the
// platform put a new surface in place, and one that does not start by clearing the viewport.
TEST(PaintTargetRetained, AFrameWithNothingToCompareIsPaintedWhole) {
  SceneFrame kept(kW, kH, 1);
  kept.KeepFrames();
  const ListState st{0, 2, 3, -1, false, 0};
  kept.Paint([&](PaintCtx* ctx) { PaintListState(ctx, st); });
  kept.Scribble(137, 2, 2, 2);
  scene::Invalidate(&kept.ctx);
  kept.Paint([&](PaintCtx* ctx) { PaintListState(ctx, With(st, [](ListState* s) { s->hover = 4; })); });
  EXPECT_EQ(kept.At(137, 2), (Bgra{255, 255, 255, 255}));
  // Without a clear a rectangle could not be replayed afresh (its old pixels would show through).
  auto unclearedFrame = [](int hover) {
    return [hover](PaintCtx* ctx) {
      CanvasFillRect(ctx, 0, 0, kW, kH, Rgba{200, 0, 0, 255});
      CanvasFillRect(ctx, 10, 10 + hover * kRowH, 50, kRowH, Rgba{0, 0, 200, 120});
    };
  };
  kept.Paint(unclearedFrame(1));
  kept.Scribble(137, 2, 2, 2);
  kept.Paint(unclearedFrame(2));
  EXPECT_EQ(scene::Stats(&kept.ctx).damagedFraction, 1);
  EXPECT_EQ(kept.At(137, 2), (Bgra{0, 0, 200, 255}));
}

}  // namespace
}  // namespace vorn
