// 2,000 paragraphs of rich text through the text view's inline renderer: every frame builds the
// elements (TextView::Inline per paragraph), lays them out at 1,200 points wide and paints the
// window into a Cairo image surface on the headless platform. Beside it Pango lays out the same
// paragraphs directly (a fresh PangoLayout per paragraph with attributes for the marks, wrapped at
// the same width, measured) and draws the ones inside the window. Both print ms per frame. The
// kit's measurement cache keeps text layouts from frame to frame; the second kit run changes the
// last word of every paragraph in every frame, so every paragraph is shaped anew, as Pango's are.
// Paragraphs mix the renderer's shapes: plain ones (one element), marked words (a flow of
// words), links (one shaped element) and code spans.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_check.h"
#include "surface_check.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text_view/text_view_inline.h"

namespace vorn {
namespace {

constexpr int kParagraphs = 2000;
constexpr int kW = 1200, kH = 900;
constexpr f32 kSize = 16;

struct Piece {
  std::string text;
  u8 marks = 0;
};
using Paragraph = std::vector<Piece>;

const char* const kWords[] = {"the",   "quick", "brown",    "folder", "copies", "over",  "lazy",   "archives",
                              "while", "every", "transfer", "keeps",  "its",    "place", "within", "reach"};

std::vector<Paragraph> MakeParagraphs() {
  std::vector<Paragraph> out;
  for (int i = 0; i < kParagraphs; i++) {
    auto words = [&](int n, int seed) {
      std::string s;
      for (int k = 0; k < n; k++) s.append(kWords[(seed + k * 7) % 16]).append(" ");
      return s;
    };
    Paragraph p;
    switch (i % 4) {
      case 0:
        p.push_back({words(40, i), 0});
        break;
      case 1:
        p.push_back({words(12, i), 0});
        p.push_back({"strongly", kMarkBold});
        p.push_back({std::string(" ").append(words(10, i + 3)), 0});
        p.push_back({"emphasised", kMarkItalic});
        p.push_back({std::string(". ").append(words(12, i + 5)), 0});
        break;
      case 2:
        p.push_back({words(15, i), 0});
        p.push_back({"a link", kMarkLink});
        p.push_back({std::string(" ").append(words(20, i + 1)), 0});
        break;
      default:
        p.push_back({words(14, i), 0});
        p.push_back({"make all", kMarkCode});
        p.push_back({std::string(", then ").append(words(18, i + 2)), 0});
        break;
    }
    out.push_back(p);
  }
  return out;
}

struct InlineBenchView {
  const std::vector<Paragraph>* paragraphs = nullptr;
  u8 family = 0;
  int generation = -1;  // when 0 or more: a last word that changes with every frame
  static El* Render(InlineBenchView* self, Ctx* ctx) {
    TextView* v = TextView::New(ctx, base::Str());
    El* root = Div(ctx->arena)->FlexCol()->Gap(12)->ClipY()->FontFamilyId(self->family);
    int src = 0;
    for (const Paragraph& para : *self->paragraphs) {
      MdNode* node = MdNodeNew(ctx->arena, MdKind::Paragraph);
      node->src_start = src;
      for (const Piece& piece : para) {
        base::Str link = (piece.marks & kMarkLink) ? base::Str("https://example.invalid/") : base::Str();
        MdRun* run = MdRunNew(ctx->arena, piece.marks, Rgba{}, 0, link, base::Str());
        run->text = base::Str(piece.text.c_str(), int(piece.text.size()));
        MdRunLink(node, run);
        src += run->text.len;
      }
      if (self->generation >= 0) {  // the last run gets a word of its own for this frame
        std::string changed = std::string(node->last_run->text.s, size_t(node->last_run->text.len)) + " frame" +
                              std::to_string(self->generation);
        auto* copy = static_cast<char*>(base::Alloc(ctx->arena, int(changed.size())));
        if (copy) std::memcpy(copy, changed.data(), changed.size());
        if (copy) node->last_run->text = base::Str(copy, int(changed.size()));
      }
      v->SrcOpen(base::Str(), base::Str(), false);
      root->Child(v->Inline(node, kSize, Rgba{9, 9, 9, 255}, 0, 0));
    }
    return root;
  }
};

void RunInlineFrames(benchmark::State& state, bool changing) {
  static std::vector<Paragraph> paragraphs = MakeParagraphs();
  App* app = TestAppNew();
  Entity<InlineBenchView> view = EntityNew<InlineBenchView>(app);
  InlineBenchView* v = EntityGet(app, view);
  v->paragraphs = &paragraphs;
  v->family = FontFamilyIntern(base::Str("DejaVu Sans"));
  v->generation = changing ? 0 : -1;
  Window* w = TestWindowOpen(app, view.id, kW, kH, 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  for (auto _ : state) {
    if (changing) v->generation++;
    AppInvalidate(w);
    cairo_t* cr = cairo_create(surface);
    WindowDrawFrame(w, cr, kW, kH, kW, kH);
    cairo_destroy(cr);
  }
  // Lines of text fill the window: a frame whose pixels are nearly all the corner's drew none.
  if (SurfaceShareUnlike(surface, SurfaceCornerRgb(surface)) < 0.01) state.SkipWithError("the frame drew no text");
  cairo_surface_destroy(surface);
  TestAppFree(app);
}

void BM_TextViewInline2000Paragraphs(benchmark::State& state) { RunInlineFrames(state, false); }
BENCHMARK(BM_TextViewInline2000Paragraphs)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TextViewInline2000ChangingParagraphs(benchmark::State& state) { RunInlineFrames(state, true); }
BENCHMARK(BM_TextViewInline2000ChangingParagraphs)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PangoLayout2000Paragraphs(benchmark::State& state) {
  static std::vector<Paragraph> paragraphs = MakeParagraphs();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(surface);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(font, kSize * PANGO_SCALE);
  for (auto _ : state) {
    double y = 0;
    for (const Paragraph& para : paragraphs) {
      std::string text;
      PangoAttrList* attrs = pango_attr_list_new();
      for (const Piece& piece : para) {
        guint start = guint(text.size());
        text += piece.text;
        guint end = guint(text.size());
        auto add = [&](PangoAttribute* a) {
          a->start_index = start, a->end_index = end;
          pango_attr_list_insert(attrs, a);
        };
        if (piece.marks & kMarkBold) add(pango_attr_weight_new(PANGO_WEIGHT_BOLD));
        if (piece.marks & kMarkItalic) add(pango_attr_style_new(PANGO_STYLE_ITALIC));
        if (piece.marks & kMarkCode) add(pango_attr_family_new("DejaVu Sans Mono"));
        if (piece.marks & kMarkLink) {
          add(pango_attr_foreground_new(0, 0, 0xC800));
          add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
      }
      PangoLayout* l = pango_cairo_create_layout(cr);
      pango_layout_set_font_description(l, font);
      pango_layout_set_width(l, kW * PANGO_SCALE);
      pango_layout_set_wrap(l, PANGO_WRAP_WORD);
      pango_layout_set_text(l, text.c_str(), int(text.size()));
      pango_layout_set_attributes(l, attrs);
      PangoRectangle r;
      pango_layout_get_pixel_extents(l, nullptr, &r);
      if (y < kH) {
        cairo_move_to(cr, 0, y);
        pango_cairo_show_layout(cr, l);
      }
      y += r.height + 12;
      pango_attr_list_unref(attrs);
      g_object_unref(l);
    }
    benchmark::DoNotOptimize(y);
  }
  pango_font_description_free(font);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PangoLayout2000Paragraphs)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vorn

MVX_BENCHMARK_MAIN();
