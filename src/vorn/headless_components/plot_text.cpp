// Plot texts: the text and axis-text values, measuring one line at a size, truncation to a width
// with "…" by a binary search over code-point cut points (widths are taken to grow with the
// prefix, so O(log n) measurements), and label lists painted with their alignment and weight.

#include <cstring>

#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/plot.h"
#include "vorn/paint/text_draw.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace plot {

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // U+2026
constexpr int kEllipsisLen = 3;
constexpr int kNormalWeight = 4;

// The length of the code point at i: a valid 2- to 4-byte UTF-8 sequence that fits in the text,
// else 1.
int CodePointLen(base::Str t, int i) {
  u8 lead = u8(t.s[i]);
  int n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
  if (n == 1 || i + n > t.len) return 1;
  for (int k = 1; k < n; k++)
    if (!base::Utf8IsCont(t.s[i + k])) return 1;
  return n;
}

// The prefix of n bytes followed by "…" and a NUL, in the arena.
base::Str WithEllipsis(base::Arena* arena, base::Str text, int n) {
  char* p = static_cast<char*>(base::Alloc(arena, n + kEllipsisLen + 1));
  if (!p) return base::Str();
  if (n > 0) std::memcpy(p, text.s, size_t(n));
  std::memcpy(p + n, kEllipsis, kEllipsisLen + 1);
  return base::Str(p, n + kEllipsisLen);
}

bool HasTextSystem(const PaintCtx* ctx) { return ctx && ctx->paintApp; }

}  // namespace

// --- Values ---

Text Text::New(base::Str text, base::PointF position, Rgba color) {
  Text t;
  t.text = text, t.position = position, t.color = color;
  return t;
}
Text& Text::FontSize(f32 size) { return fontSize = size, *this; }
Text& Text::Weight(FontWeight w) { return weight = w, *this; }
Text& Text::Align(PlotTextAlign a) { return align = a, *this; }

AxisText AxisText::New(base::Str text, f32 position, Rgba color) {
  AxisText t;
  t.text = text, t.position = position, t.color = color;
  return t;
}
AxisText& AxisText::FontSize(f32 size) { return fontSize = size, *this; }
AxisText& AxisText::Align(PlotTextAlign a) { return align = a, *this; }

// --- Measuring and truncation ---

f32 MeasureTextWidth(PaintCtx* ctx, base::Str text, f32 fontSize) {
  if (!HasTextSystem(ctx) || !text.s || text.len <= 0) return 0;
  return MeasureText(ctx, text, fontSize, 0, false, kNormalWeight, 0).w;
}

base::Str TruncateTextToWidth(PaintCtx* ctx, base::Arena* arena, base::Str text, f32 fontSize, f32 width) {
  if (!(width > 0) || MeasureTextWidth(ctx, text, fontSize) <= width) return text;
  if (!arena) arena = base::GetTempArena();
  // Cut points: the byte offset after each code point but the last.
  base::Vec<int> cuts;
  for (int i = 0; i < text.len;) {
    i += CodePointLen(text, i);
    if (i < text.len && !cuts.Append(i)) break;
  }
  int best = 0;
  for (int lo = 0, hi = cuts.len - 1; lo <= hi;) {
    int mid = lo + (hi - lo) / 2;
    base::Str probe = WithEllipsis(arena, text, cuts[mid]);
    if (probe.len > 0 && MeasureTextWidth(ctx, probe, fontSize) <= width) {
      best = cuts[mid];
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return WithEllipsis(arena, text, best);
}

int FontWeightIndex(FontWeight weight) {
  switch (weight) {
    case 100:
    case 200:
    case 300:
    case 500:
    case 600:
    case 700:
    case 800:
    case 900:
      return weight / 100;
    default:
      return kNormalWeight;
  }
}

// --- Label lists ---

PlotLabel PlotLabel::New(base::Arena* arena) {
  PlotLabel l;
  l.arena = arena ? arena : base::GetTempArena();
  return l;
}

PlotLabel& PlotLabel::Add(const Text& text) {
  texts.Append(arena, text);
  return *this;
}

PlotLabel& PlotLabel::AddMany(const Text* list, int count) {
  if (list && count > 0) texts.AppendMany(arena, list, count);
  return *this;
}

void PlotLabel::Paint(PaintCtx* ctx, Bounds bounds) {
  if (!HasTextSystem(ctx)) return;
  for (const Text& t : texts) {
    if (!t.text.s || t.text.len <= 0) continue;
    int weight = FontWeightIndex(t.weight);
    f32 w = MeasureText(ctx, t.text, t.fontSize, 0, false, weight, 0).w;
    f32 x = bounds.x + t.position.x;
    if (t.align == PlotTextAlign::Center) x -= w / 2;
    if (t.align == PlotTextAlign::Right) x -= w;
    DrawTextAt(ctx, t.text, x, bounds.y + t.position.y, w, t.fontSize, t.color, false, false, -1, u16(weight), 0);
  }
}

}  // namespace plot
}  // namespace vorn
