// The words of a paragraph with an image merge after layout into texts that carry their marks:
// bold and slanted words, a link across words and a highlighted stretch paint the same picture
// give the same link rectangles and copy the same markdown as the words left apart, with fewer
// elements, and a click
// inside a merged link still opens it.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/text_copy.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window_services.h"
#include "vorn/text_view/text_view_inline.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {
namespace {

constexpr int kRowsW = 520, kRowsH = 200;

// A 24 by 12 drawing filled #e0a000.
constexpr const char* kRowSvg =
    "data:image/svg+xml;base64,"
    "PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnIHZpZXdCb3g9JzAgMCAyNCAxMic+"
    "PHJlY3Qgd2lkdGg9JzI0JyBoZWlnaHQ9JzEyJyBmaWxsPScjZTBhMDAwJy8+PC9zdmc+";

struct RowsHost {
  Entity<TextViewState> state;
  El* shown = nullptr;
  static El* Render(RowsHost* h, Ctx* ctx) {
    TextView* v = TextView::New(ctx, h->state)->Style(TextViewStyle::Default().WithLink(Rgba{0, 0, 220, 255}));
    h->shown = v->IntoEl();
    return Div(ctx->arena)->FlexCol()->WFrac(1)->Pad(8)->Child(h->shown);
  }
};

std::vector<std::string> gRowOpened;
bool RecordRowOpen(base::Str text, bool) {
  gRowOpened.emplace_back(text.s, size_t(text.len));
  return true;
}

// One showing of a document, merged or not.
struct Shown {
  std::vector<unsigned char> pixels;
  int texts = 0;
  std::vector<Bounds> links;  // the pointing-hand hit rectangles, in order
  std::vector<std::string> opened;
  std::string markdown, plain;  // the whole text copied
};

std::string CopiedRows(Window* w, SelectionFormat format) {
  char buf[1024];
  int n = CopyTextHitsFiltered(&w->paint, 0, 1 << 20, -1, kNoEntity, buf, int(sizeof buf), format, nullptr, nullptr);
  return std::string(buf, size_t(n > 0 ? n : 0));
}

Shown Show(const std::string& md, bool merge, Span highlight, f32 clickX = -1, f32 clickY = -1) {
  gInlineObjectRowsMerge = merge;
  Shown out;
  App* app = TestAppNew();
  Entity<RowsHost> host = EntityNew<RowsHost>(app);
  EntityGet(app, host)->state = TextViewState::Markdown(app, base::Str(md.c_str()));
  EXPECT_TRUE(ExecWaitIdle(20000));
  TestRunUntilParked(app);
  Window* w = TestWindowOpen(app, host.id, kRowsW, kRowsH, 1);
  TextViewState* s = EntityGet(app, EntityGet(app, host)->state);
  if (highlight.end > highlight.start) {
    RangeHighlight h{highlight, Rgba{120, 200, 255, 255}};
    EXPECT_EQ(s->SetRangeHighlights(&h, 1, app, w).kind, 0);
  }
  TestRunUntilParked(app);
  w->redraw = true;
  {
    HeadlessFrame f(w, kRowsW, kRowsH);
    const unsigned char* data = cairo_image_surface_get_data(f.surface);
    out.pixels.assign(data, data + size_t(cairo_image_surface_get_stride(f.surface)) * kRowsH);
  }
  std::vector<El*> all;
  ElTreeAll(EntityGet(app, host)->shown, &all);
  for (El* e : all) out.texts += e->kind == ElText;
  for (int i = 0; i < w->paint.hits.len; i++)
    if (w->paint.hits[i].cursor == CursorPointingHand) out.links.push_back(w->paint.hits[i].bounds);
  out.markdown = CopiedRows(w, SelectionSource);
  out.plain = CopiedRows(w, SelectionPlain);
  if (clickX >= 0) {
    gRowOpened.clear();
    SetOpenExternalHook(&RecordRowOpen);
    PlatformInput down = InputMouseDown(MouseLeft, clickX, clickY, Modifiers{}, 1, false);
    WindowDispatchInput(w, &down);
    PlatformInput up = InputMouseUp(MouseLeft, clickX, clickY, Modifiers{}, 1);
    WindowDispatchInput(w, &up);
    TestRunUntilParked(app);
    SetOpenExternalHook(nullptr);
    out.opened = gRowOpened;
  }
  TestAppFree(app);
  gInlineObjectRowsMerge = true;
  return out;
}

// Link rectangles joined where they touch on one line: the words of a link are separate
// rectangles when apart and one range when merged.
std::vector<Bounds> Joined(std::vector<Bounds> rects) {
  std::sort(rects.begin(), rects.end(),
            [](const Bounds& a, const Bounds& b) { return std::fabs(a.y - b.y) > 0.5f ? a.y < b.y : a.x < b.x; });
  std::vector<Bounds> out;
  for (const Bounds& r : rects) {
    if (!out.empty() && std::fabs(out.back().y - r.y) <= 0.5f && std::fabs(out.back().x + out.back().w - r.x) <= 0.5f) {
      out.back().w = r.x + r.w - out.back().x;
      continue;
    }
    out.push_back(r);
  }
  return out;
}

// How two frames differ: the pixels that differ at all and the largest difference of a channel.
struct PixelDifference {
  int pixels = 0;
  int largest = 0;
};

PixelDifference Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  PixelDifference d;
  if (a.size() != b.size()) return PixelDifference{-1, 255};
  for (size_t i = 0; i + 4 <= a.size(); i += 4) {
    int most = 0;
    for (int k = 0; k < 4; k++) most = std::max(most, std::abs(int(a[i + k]) - int(b[i + k])));
    d.pixels += most > 0;
    d.largest = std::max(d.largest, most);
  }
  return d;
}

TEST(TextViewObjectRows, DecoratedWordsMergeAndPaintAsTheyDidApart) {
  std::string img = std::string("![i](") + kRowSvg + ")";
  struct Case {
    const char* name;
    std::string md;
    Span highlight;
    int links;  // link stretches on the first line
  } cases[] = {
      {"bold and slanted", "Plain **two bold** and *two slanted* words " + img + " then ~~struck out~~ ones.", Span{},
       0},
      {"link across words", "Before [a link across words](https://example.test/x) " + img + " after it.", Span{}, 1},
      {"link first", "[A leading link](https://example.test/y) and plain " + img + " after it.", Span{}, 1},
      {"highlighted stretch", "Some words in the middle of it " + img + " after the image.", Span{5, 19}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown apart = Show(c.md, false, c.highlight);
    Shown merged = Show(c.md, true, c.highlight);
    EXPECT_LT(merged.texts, apart.texts);
    // Copying gives the same markdown and text.
    EXPECT_EQ(merged.markdown, apart.markdown);
    EXPECT_EQ(merged.plain, apart.plain);
    EXPECT_NE(merged.markdown.find(c.md.substr(0, 12)), std::string::npos) << merged.markdown;
    // The same picture: where words of different marks meet, the first column of a glyph may be
    // antialiased a little differently (the merged text places it by its advance, not its box).
    PixelDifference d = Compare(apart.pixels, merged.pixels);
    EXPECT_LE(d.pixels, 16);
    EXPECT_LT(d.largest, 96);
    std::vector<Bounds> a = Joined(apart.links), m = Joined(merged.links);
    ASSERT_EQ(a.size(), m.size());
    EXPECT_EQ(int(m.size()), c.links);
    for (size_t i = 0; i < a.size(); i++) {
      EXPECT_NEAR(a[i].x, m[i].x, 0.5f);
      EXPECT_NEAR(a[i].y, m[i].y, 0.5f);
      EXPECT_NEAR(a[i].w, m[i].w, 0.5f);
      EXPECT_NEAR(a[i].h, m[i].h, 0.5f);
    }
  }
}

TEST(TextViewObjectRows, AClickInsideAMergedLinkOpensIt) {
  std::string md = std::string("Before [a link across words](https://example.test/x) ![i](") + kRowSvg + ") after.";
  Shown first = Show(md, true, Span{});
  std::vector<Bounds> joined = Joined(first.links);
  ASSERT_EQ(joined.size(), 1u);
  Bounds r = joined[0];
  Shown clicked = Show(md, true, Span{}, r.x + r.w * 0.6f, r.y + r.h / 2);
  ASSERT_EQ(clicked.opened.size(), 1u);
  EXPECT_EQ(clicked.opened[0], "https://example.test/x");
}

}  // namespace
}  // namespace vorn
