// The window selection painted over a text view's paragraph and table, drawn headless into a
// PNG (kept in selection_paint/): the selection colour lies behind the selected glyphs only, not
// behind the unselected text of the same line, the empty rest of the line, other table cells or a
// cell's padding.

#include <gtest/gtest.h>

#include <string>

#include "el_tree.h"
#include "headless_frame.h"
#include "vorn/paint/text_hit.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view.h"

namespace vorn {
namespace {

constexpr int kWidth = 600, kHeight = 300;

struct PaintedPage {
  const char* source = "Selected words run into the table.\n\n| left cell | right cell |\n|---|---|\n| one | two |";
  El* shown = nullptr;
  static El* Render(PaintedPage* p, Ctx* ctx) {
    p->shown = TextView::New(ctx, base::Str(p->source))->Font(16)->IntoEl();
    return Div(ctx->arena)->SizeFull()->Pad(16)->Child(p->shown);
  }
};

const TextHit* HitOf(Window* w, const char* text) {
  for (const TextHit& h : w->paint.textHits)
    if (h.text.s && std::string(h.text.s, h.text.len) == text) return &h;
  return nullptr;
}

// Pixels of the box tinted by the (translucent, bluish) selection colour over white.
int Tinted(const HeadlessFrame& f, Bounds b) {
  int n = 0;
  for (int y = int(b.y); y < int(b.y + b.h); y++)
    for (int x = int(b.x); x < int(b.x + b.w); x++) {
      if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
      const u8* p = f.At(x, y);  // blue, green, red
      if (p[0] > 180 && p[0] > p[2] + 25) n++;
    }
  return n;
}

Bounds Inset(Bounds b, f32 by) { return Bounds{b.x + by, b.y + by, b.w - 2 * by, b.h - 2 * by}; }

TEST(SelectionPaint, TheColourLiesBehindTheSelectedGlyphsOnly) {
  App* app = TestAppNew();
  Entity<PaintedPage> page = EntityNew<PaintedPage>(app);
  Window* w = TestWindowOpen(app, page.id, kWidth, kHeight, 1);
  TestRunUntilParked(app);
  TestDraw(w);
  const TextHit* para = HitOf(w, "Selected words run into the table.");
  const TextHit* cell = HitOf(w, "left cell");
  const TextHit* other = HitOf(w, "right cell");
  ASSERT_TRUE(para && cell && other);
  int paraStart = para->textStart, cellStart = cell->textStart;
  Bounds paraBox = para->box, cellBox = cell->box, otherBox = other->box;
  WindowSelection* s = WindowSelectionEnsure(w);
  s->scopeKey = para->scope;
  s->anchor = paraStart + 9;  // from "words"
  s->focus = cellStart + 4;   // to "left"
  s->hasText = true;
  WindowSelectionApply(w);
  HeadlessFrame frame(w, kWidth, kHeight);
  EXPECT_TRUE(frame.WritePng("selection_paint", "paragraph_and_table.png"));
  El* paraEl = ElTreeTextStarting(EntityGet(app, page)->shown, "Selected words");
  El* cellEl = ElTreeTextStarting(EntityGet(app, page)->shown, "left cell");
  ASSERT_TRUE(paraEl && cellEl);
  Bounds selected = ElTextRangeBounds(&w->paint, paraEl, 9, 34);
  Bounds unselected = ElTextRangeBounds(&w->paint, paraEl, 0, 8);
  Bounds cellSelected = ElTextRangeBounds(&w->paint, cellEl, 0, 4);
  Bounds cellUnselected = ElTextRangeBounds(&w->paint, cellEl, 5, 9);
  EXPECT_GT(Tinted(frame, Inset(selected, 1)), 100);
  EXPECT_EQ(Tinted(frame, Inset(unselected, 1)), 0);
  EXPECT_GT(Tinted(frame, Inset(cellSelected, 1)), 20);
  EXPECT_EQ(Tinted(frame, Inset(cellUnselected, 1)), 0);
  EXPECT_EQ(Tinted(frame, Inset(otherBox, 1)), 0);
  // Right of the paragraph's last glyph and around the cell's text: nothing.
  f32 lineEnd = selected.x + selected.w + 2;
  EXPECT_EQ(Tinted(frame, Bounds{lineEnd, paraBox.y + 2, kWidth - 20 - lineEnd, paraBox.h - 4}), 0);
  EXPECT_EQ(Tinted(frame, Bounds{cellBox.x - 6, cellBox.y + cellBox.h + 1, 4, 4}), 0);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
