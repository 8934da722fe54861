// A whole markdown document painted headless at 800 by 1200 in the light theme and again in the
// dark one, each kept as a PNG artefact: the pixels of every kind of block are probed where the
// laid-out elements put them (heading, bold and italic words, the code chip, the link, the quote's
// border, bullets, the checked task box, the coloured code block with its label, the table, the
// rule and an inline drawing).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text_view/text_view_inline.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

constexpr int kW = 800, kH = 1200;

// The drawing is one rectangle filled #e0a000 over a 24 by 12 view box.
constexpr const char* kDocument =
    "# Heading One\n\n"
    "Plain **boldword** and *slanted* with `chip` and [a link](https://example.test) here.\n\n"
    "> quoted words\n\n"
    "- bullet one\n- bullet two\n- [x] finished task\n\n"
    "```js\nconst answer = 42; // the answer\nlet name = \"text\";\n```\n\n"
    "| Name | Size |\n|------|-----:|\n| alpha | 12 |\n| beta | 345 |\n\n"
    "---\n\n"
    "An image ![drawing](data:image/svg+xml;base64,"
    "PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnIHZpZXdCb3g9JzAgMCAyNCAxMic+"
    "PHJlY3Qgd2lkdGg9JzI0JyBoZWlnaHQ9JzEyJyBmaWxsPScjZTBhMDAwJy8+PC9zdmc+) between words.\n";

struct DocumentView {
  El* shown = nullptr;
  TextViewStyle style;
  static El* Render(DocumentView* h, Ctx* ctx) {
    TextView* v = TextView::New(ctx, base::Str(kDocument));
    h->shown = v->IntoEl();
    h->style = v->style;
    El* root = Div(ctx->arena)->SizeFull()->FlexCol()->Pad(16);
    return root->Child(h->shown);
  }
};

Rgba Px(const HeadlessFrame& f, int x, int y) {
  const u8* p = f.At(x, y);
  return Rgba{p[2], p[1], p[0], p[3]};
}

int Distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
bool Near(Rgba a, Rgba b, int tolerance = 12) { return Distance(a, b) <= tolerance; }

std::string Show(Rgba c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

// The pixel of a box farthest from the page, and how many pixels differ from it markedly.
struct Ink {
  int count = 0;
  Rgba core;
};

Ink InkOf(const HeadlessFrame& f, Bounds b, Rgba page) {
  Ink out;
  int far = -1;
  for (int y = int(std::ceil(b.y)); y < int(b.y + b.h) && y < kH; y++) {
    for (int x = int(std::ceil(b.x)); x < int(b.x + b.w) && x < kW; x++) {
      Rgba p = Px(f, x, y);
      int d = Distance(p, page);
      if (d > 150) out.count++;
      if (d > far) far = d, out.core = p;
    }
  }
  return out;
}

struct Painted {
  std::vector<El*> all;
  El* Text(const std::string& prefix) const {
    for (El* e : all)
      if (e->kind == ElText && ElTreeText(e).rfind(prefix, 0) == 0) return e;
    return nullptr;
  }
};

void CheckFrame(Window* w, DocumentView* h, const char* png, bool dark) {
  w->redraw = true;
  TestDraw(w);
  HeadlessFrame frame(w, kW, kH);
  ASSERT_TRUE(frame.WritePng("text_view_frames", png));
  const TextViewStyle& s = h->style;
  EXPECT_EQ(s.dark, dark);
  Painted p;
  ElTreeAll(h->shown, &p.all);
  const Theme& theme = dark ? *ThemeDefaultDark() : *ThemeDefaultLight();
  Rgba page = theme.background;
  EXPECT_TRUE(Near(Px(frame, 4, 4), page));

  // The heading: large ink in the foreground colour.
  El* heading = p.Text("Heading One");
  ASSERT_NE(heading, nullptr);
  EXPECT_GT(heading->bounds.h, 30);
  Ink hi = InkOf(frame, heading->bounds, page);
  EXPECT_GT(hi.count, 300);
  EXPECT_TRUE(Near(hi.core, s.foreground, 60));

  // Bold and slanted words and the plain word beside them all carry ink.
  for (const char* word : {"Plain", "boldword", "slanted"}) {
    El* e = p.Text(word);
    ASSERT_NE(e, nullptr) << word;
    EXPECT_GT(InkOf(frame, e->bounds, page).count, 10) << word;
  }
  // The bold word's strokes are heavier than the plain word's of about the same length.
  El* bold = p.Text("boldword");
  El* plain = p.Text("Plain");
  EXPECT_GT(InkOf(frame, bold->bounds, page).count / bold->bounds.w,
            InkOf(frame, plain->bounds, page).count / plain->bounds.w);

  // The code chip's fill is the inline code background.
  El* chip = p.Text("chip");
  ASSERT_NE(chip, nullptr);
  EXPECT_TRUE(
      Near(Px(frame, int(chip->bounds.x + 2), int(chip->bounds.y + chip->bounds.h / 2)), s.InlineCodeBackground(), 6));

  // The link's words are drawn in the link colour, underlined, under the pointing hand.
  El* link = p.Text("link");
  ASSERT_NE(link, nullptr);
  Ink linkInk = InkOf(frame, link->bounds, page);
  EXPECT_GT(linkInk.count, 10);
  EXPECT_TRUE(Near(linkInk.core, s.link, 90));
  EXPECT_EQ(link->cursor, CursorPointingHand);
  // The underline: a row of ink under the word's glyphs, across its whole width.
  int underlined = 0;
  for (int y = int(link->bounds.y + link->bounds.h / 2); y < int(link->bounds.y + link->bounds.h); y++) {
    int run = 0;
    for (int x = int(link->bounds.x) + 1; x < int(link->bounds.x + link->bounds.w) - 6; x++)
      run += Distance(Px(frame, x, y), page) > 40 ? 1 : 0;
    if (run >= int(link->bounds.w) - 10) underlined++;
  }
  EXPECT_GE(underlined, 1);

  // The quote's 2-point left border.
  El* quoted = p.Text("quoted");
  ASSERT_NE(quoted, nullptr);
  El* quote = nullptr;
  for (El* e : p.all)
    if (e->style.borderL == 2 && e->bounds.y <= quoted->bounds.y && e->bounds.y + e->bounds.h >= quoted->bounds.y)
      quote = e;
  ASSERT_NE(quote, nullptr);
  Rgba edge = Px(frame, int(quote->bounds.x) + 1, int(quoted->bounds.y + quoted->bounds.h / 2));
  EXPECT_TRUE(Near(edge, s.border, 6)) << Show(edge) << " " << Show(s.border);

  // Bullets: ink left of each item's text.
  for (const char* item : {"bullet one", "bullet two"}) {
    El* e = p.Text(item);
    ASSERT_NE(e, nullptr);
    Bounds marker{e->bounds.x - 22, e->bounds.y, 20, e->bounds.h};
    EXPECT_GT(InkOf(frame, marker, page).count, 4) << item;
  }

  // The checked task's box is filled with the link colour.
  El* box = nullptr;
  for (El* e : p.all)
    if (e->kind == ElIcon) {
      for (El* b : p.all)
        for (El* c = b->firstChild; c; c = c->next)
          if (c == e) box = b;
    }
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(Near(Px(frame, int(box->bounds.x + 3), int(box->bounds.y + box->bounds.h - 3)), s.link, 20));

  // The code block: its background, its label and at least three colours of ink in its text.
  El* code = p.Text("const");
  ASSERT_NE(code, nullptr);
  El* label = nullptr;
  for (El* e : p.all)
    if (e->kind == ElText && ElTreeText(e) == "js") label = e;
  ASSERT_NE(label, nullptr);
  EXPECT_LT(label->bounds.y, code->bounds.y);
  EXPECT_GT(InkOf(frame, label->bounds, s.code_background).count, 3);
  EXPECT_TRUE(Near(Px(frame, int(code->bounds.x - 8), int(code->bounds.y + 2)), s.code_background, 6));
  std::set<u32> hues;
  int lineY = int(code->bounds.y), lineH = int(code->bounds.h);
  for (int y = lineY; y < lineY + lineH; y++)
    for (int x = int(code->bounds.x); x < 700; x++) {
      Rgba c = Px(frame, x, y);
      if (Distance(c, s.code_background) < 250) continue;
      hues.insert(u32(c.r / 48) << 16 | u32(c.g / 48) << 8 | u32(c.b / 48));
    }
  EXPECT_GE(hues.size(), 3u);

  // The table: its border and the header row's fill.
  El* name = p.Text("Name");
  ASSERT_NE(name, nullptr);
  El* table = nullptr;
  for (El* e : p.all)
    if (e->style.border == 1 && e->style.overflowX == 1 && e->bounds.y < name->bounds.y) table = e;
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(Near(Px(frame, int(table->bounds.x), int(name->bounds.y + 4)), s.border, 6));
  // The header row takes the code background unless the table head style gives its own fill.
  // (a translucent fill shows over the table's own background, seen in a body row).
  El* alpha = p.Text("alpha");
  ASSERT_NE(alpha, nullptr);
  Rgba body = Px(frame, int(table->bounds.x + 4), int(alpha->bounds.y + 2));
  Rgba fill = (s.table_head.mask & StyleField::Bg) ? s.table_head.style.bg.color : s.code_background;
  auto mix = [&](u8 d, u8 v) { return u8(std::lround(v * (fill.a / 255.0) + d * (1 - fill.a / 255.0))); };
  Rgba head{mix(body.r, fill.r), mix(body.g, fill.g), mix(body.b, fill.b), 255};
  Rgba headPx = Px(frame, int(table->bounds.x + 4), int(name->bounds.y + 2));
  EXPECT_TRUE(Near(headPx, head, 6)) << Show(headPx) << " " << Show(head);

  // The rule: one row of the border colour across the view.
  El* image = nullptr;
  for (El* e : p.all)
    if (e->kind == ElImage) image = e;
  ASSERT_NE(image, nullptr);
  El* rule = nullptr;
  for (El* e : p.all)
    if (e->style.h == 1 && e->bounds.y > table->bounds.y + table->bounds.h && e->bounds.y < image->bounds.y) rule = e;
  ASSERT_NE(rule, nullptr);
  EXPECT_TRUE(Near(Px(frame, 300, int(rule->bounds.y)), s.border, 6));

  // The inline drawing fills its box with its own colour.
  EXPECT_GT(image->bounds.w, 4);
  EXPECT_TRUE(Near(Px(frame, int(image->bounds.x + image->bounds.w / 2), int(image->bounds.y + image->bounds.h / 2)),
                   Rgba{0xe0, 0xa0, 0x00, 255}, 12));
}

TEST(TextViewFrame, ADocumentPaintsEveryBlockInBothModes) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Entity<DocumentView> view = EntityNew<DocumentView>(app);
  Window* w = TestWindowOpen(app, view.id, kW, kH, 1);
  ASSERT_NE(w, nullptr);
  CheckFrame(w, EntityGet(app, view), "document_light.png", false);
  ThemeSet(app, ThemeModeDark);
  TestRunUntilParked(app);
  CheckFrame(w, EntityGet(app, view), "document_dark.png", true);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
