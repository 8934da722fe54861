// Per-element decorations of rendered text: the fade of just streamed bytes, the washes of range
// highlights, the mark of the character to reveal and the colours a host gives a leaf's text.
// Each works on one element holding the slice [start, end) of a leaf's rendered text; every list
// an element borrows is made in the view's arena (the thread's temp arena for a heap view).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "vorn/elements/element.h"
#include "vorn/text_view/text_view_inline.h"

namespace vorn {

namespace {

base::Arena* DecorArena(const TextView* v) { return v->arena ? v->arena : base::GetTempArena(); }

template <class T>
T* DecorArray(base::Arena* arena, int n) {
  if (n <= 0 || n > (1 << 26)) return nullptr;
  return static_cast<T*>(base::Alloc(arena ? arena : base::GetTempArena(), n * int(sizeof(T))));
}

TextLeafKey DecorLeafKey(const MdNode* node) { return TextLeafKey{node->src_start, node->src_ordinal}; }

u8 DecorScaledAlpha(u8 a, f32 keep) { return u8(std::lround(f32(a) * keep)); }

}  // namespace

// --- Records ---

RenderContext RenderContextWithForegroundRanges(base::Arena* arena, const RenderContext& context, u64 key,
                                                const ForegroundRange* ranges, int count) {
  int n = context.foregrounds ? std::max(context.foregroundCount, 0) : 0;
  auto* table = DecorArray<ForegroundEntry>(arena, n + 1);
  ForegroundRange* copy = nullptr;
  if (ranges && count > 0 && !(copy = DecorArray<ForegroundRange>(arena, count))) return context;
  if (!table) return context;
  if (copy) std::memcpy(copy, ranges, size_t(count) * sizeof(ForegroundRange));
  int out = 0;
  for (int i = 0; i < n; i++)
    if (context.foregrounds[i].key != key) table[out++] = context.foregrounds[i];
  table[out++] = ForegroundEntry{key, copy, copy ? count : 0};
  return RenderContext{table, out};
}

TextView* TextView::HostForegrounds(const RenderContext& context) {
  hostForegrounds = context.foregrounds;
  hostForegroundCount = context.foregrounds ? std::max(context.foregroundCount, 0) : 0;
  return this;
}

// --- Fades and washes ---

El* TextView::RangeWashes(El* el, const MdNode* node, int start, int end, bool highlightWord, bool codeWord) {
  if (!el || !node || node->src_start < 0 || start >= end) return el;
  TextLeafKey key = DecorLeafKey(node);
  base::Arena* a = DecorArena(this);
  int len = end - start;
  if (fades && fadeCount > 0) {
    auto* list = DecorArray<TextFade>(a, fadeCount);
    int n = 0;
    f32 whole = -1;
    for (int i = 0; list && i < fadeCount; i++) {
      const StreamFadeRange& f = fades[i];
      if (!(f.leaf == key) || f.end <= start || f.start >= end) continue;
      int s = std::max(f.start, start) - start, e = std::min(f.end, end) - start;
      list[n++] = TextFade{s, e, f.fade};
      if (s == 0 && e >= len && f.fade > whole) whole = f.fade;
    }
    if (n > 0) el->Fades(list, n);
    // A code chip fades as a whole: its fill and its text with the largest covering fade.
    if (codeWord && whole > 0) {
      f32 keep = 1 - std::min(whole, 1.0f);
      el->style.bg.color.a = DecorScaledAlpha(el->style.bg.color.a, keep);
      if (el->style.flags & StyleHasFg) el->style.fg.a = DecorScaledAlpha(el->style.fg.a, keep);
    }
  }
  int pieceCount = 0;
  const RangeHighlightPiece* pieces = highlights ? highlights->Backgrounds(key, &pieceCount) : nullptr;
  if (!pieces || pieceCount <= 0) return el;
  auto* washes = DecorArray<TextSpan>(a, pieceCount + 1);
  if (!washes) return el;
  int n = 0;
  for (int i = 0; i < pieceCount; i++) {
    const RangeHighlightPiece& p = pieces[i];
    if (p.end <= start || p.start >= end) continue;
    TextSpan w;
    w.start = std::max(p.start, start) - start, w.end = std::min(p.end, end) - start;
    w.color = w.background = p.colour;
    washes[n++] = w;
  }
  if (n == 0) return el;
  // The word's own highlight fill becomes the last wash, so the range washes stay beneath it
  // only where they do not meet it and the word keeps one fill.
  if (highlightWord && (el->style.flags & StyleHasBg)) {
    TextSpan own;
    own.start = 0, own.end = el->text.len;
    own.color = own.background = el->style.bg.color;
    washes[n++] = own;
    el->style.flags &= ~u32(StyleHasBg);
  }
  return el->Washes(washes, n);
}

// --- Reveal ---

bool TextView::RevealIn(const MdNode* node, int* offset) const {
  if (!node || !reveal || !revealBounds || !reveal->pending || reveal->block_level || node->src_start < 0) return false;
  if (!(reveal->leaf == DecorLeafKey(node))) return false;
  if (offset) *offset = reveal->offset;
  return true;
}

El* TextView::RevealMark(El* el, int elementStart, int target) {
  if (!el || el->text.len <= 0 || !el->text.s || !reveal || !revealBounds) return el;
  base::Str t = el->text;
  int pos = std::clamp(target - elementStart, 0, t.len);
  if (pos < t.len - 1 && t.s[pos] == '\n') pos++;
  if (pos >= t.len) pos = base::Utf8Prev(t, t.len);
  while (pos > 0 && base::Utf8IsCont(t.s[pos])) pos--;
  int end = pos + 1;
  while (end < t.len && base::Utf8IsCont(t.s[end])) end++;
  el->RangeOut(pos, end, revealBounds);
  el->PaintHook(&RevealLineMask, reveal);
  revealBounds = nullptr;
  return el;
}

// --- Host foregrounds ---

void ApplyTextForeground(base::Arena* arena, El* el, base::Str text, int start, const ForegroundRange* ranges,
                         int count) {
  if (!el || !ranges || count <= 0 || text.len <= 0) return;
  auto* kept = DecorArray<ForegroundRange>(arena, count);
  if (!kept) return;
  int n = 0;
  for (int i = 0; i < count; i++) {
    i64 s = i64(ranges[i].start) - start, e = i64(ranges[i].end) - start;
    s = std::clamp<i64>(s, 0, text.len), e = std::clamp<i64>(e, 0, text.len);
    if (s >= e || !base::Utf8IsCharBoundary(text, int(s)) || !base::Utf8IsCharBoundary(text, int(e))) continue;
    kept[n++] = ForegroundRange{int(s), int(e), ranges[i].colour};
  }
  if (n == 0) return;
  // At each position the latest range covering it wins, up to its end or the next start.
  auto* spans = DecorArray<TextSpan>(arena, 2 * n + 1);
  if (!spans) return;
  int out = 0, pos = 0;
  while (pos < text.len) {
    int winner = -1, nextStart = text.len;
    for (int i = 0; i < n; i++) {
      if (kept[i].start <= pos && pos < kept[i].end) winner = i;
      if (kept[i].start > pos && kept[i].start < nextStart) nextStart = kept[i].start;
    }
    if (winner < 0) {
      pos = nextStart;
      continue;
    }
    int e = std::min(kept[winner].end, nextStart);
    if (out >= 2 * n + 1) break;
    TextSpan s;
    s.start = pos, s.end = e;
    s.color = kept[winner].colour;
    spans[out++] = s;
    pos = e;
  }
  if (out > 0) el->Spans(spans, out);
}

}  // namespace vorn
