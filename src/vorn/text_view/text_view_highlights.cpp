// Range highlights, reveal and stream fade of a text view. All three are kept in rendered-text or
// leaf terms and follow the text across re-parses through the rendered index: every commit
// rebuilds the index (ReconcileRangeHighlights), carries highlights and a pending reveal over to
// the new leaves, and records the newly appended text as fade ranges.
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "vorn/base/exec.h"
#include "vorn/headless_components/motion_timing.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {

namespace {

// The range tests come first, so s[i] is read only strictly inside the text; both ends count as
// boundaries.
bool TvhBoundary(const char* s, int len, int i) { return i <= 0 || i >= len || !base::Utf8IsCont(s[i]); }

// The top-level block holding a rendered offset: the first whose text ends beyond it, at most the
// last; -1 without blocks.
int TvhBlockAt(const RenderedIndex* x, int offset) {
  if (!x || x->block_text.len == 0) return -1;
  for (int i = 0; i < x->block_text.len; i++)
    if (x->block_text[i].end > offset) return i;
  return x->block_text.len - 1;
}

// Offsets are relative to the leaf, and each object is half-open: an offset equal to its end is
// already outside it. The leaf owns a slice of the index's shared atomics array, starting at
// first_atomic.
const Span* TvhAtomicAt(const RenderedIndex* x, const RenderedLeaf& leaf, int offset) {
  for (int i = 0; i < leaf.atomic_count; i++) {
    const Span& a = x->atomics[leaf.first_atomic + i];
    if (a.start <= offset && offset < a.end) return &a;
  }
  return nullptr;
}

// A place in the leaf that is not inside an inline object: past the objects, or before them when
// that reaches the leaf's end; -1 when there is none.
int TvhOffsetOutsideAtomics(const RenderedIndex* x, const RenderedLeaf& leaf, int offset) {
  int len = leaf.text_end - leaf.text_start;
  const Span* first = TvhAtomicAt(x, leaf, offset);
  if (!first) return offset;
  int at = offset;
  // Objects can touch, so the end of one may be the start of the next. With objects 3–5 and 5–8 in
  // a leaf of 10 bytes, offset 4 moves to 5, then to 8.
  for (const Span* a = first; a; a = TvhAtomicAt(x, leaf, at)) at = a->end;
  if (at < len) return at;
  const char* text = x->text + leaf.text_start;
  at = first->start - 1;
  // Reached when the objects run to the leaf's end. In the same example with a leaf of 8 bytes the
  // search restarts at 2, steps back to the start of a code point, and jumps before any object it
  // lands in. A leaf with nothing before its objects ends at -1.
  while (at >= 0) {
    while (at > 0 && !TvhBoundary(text, len, at)) at--;
    const Span* a = TvhAtomicAt(x, leaf, at);
    if (!a) return at;
    at = a->start - 1;
  }
  return -1;
}

// Kana, CJK ideographs and Hangul syllables. StreamFadeUnits splits before and after each of
// these, so they fade in one by one instead of waiting for a space.
bool TvhWide(u32 c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// The code points with Unicode's White_Space property, no-break spaces included.
bool TvhWhite(u32 c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// One code point at i; an invalid lead or a truncated sequence is one byte.
u32 TvhDecode(const char* s, int len, int i, int* size) {
  u8 b = u8(s[i]);
  int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  // A stray continuation byte also has n == 0 and comes back as itself with size 1, so a caller
  // stepping by size always advances and never passes len.
  if (n == 0 || i + n > len) {
    *size = 1;
    return b;
  }
  u32 c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  // The bytes E3 81 82 give 3, then 193, then 0x3042. A byte that does not continue the sequence
  // makes the lead count alone, and decoding resumes right after it.
  for (int k = 1; k < n; k++) {
    u8 cb = u8(s[i + k]);
    if (!base::Utf8IsCont(cb)) {
      *size = 1;
      return b;
    }
    c = (c << 6) | (cb & 0x3F);
  }
  *size = n;
  return c;
}

// Within a frame the time is the frame's start, so reveal and fade decisions of that frame agree;
// the clock is read only without a started frame.
double TvhNow(Window* w) {
  if (w && w->frameStart > 0) return w->frameStart;
  return ClockMonotonicSecondsSinceStart();
}

// Tells a target no paint has filled in from a real one: a zero-sized target away from the origin
// still counts as known.
bool TvhEmpty(const Bounds& b) { return !(b.w > 0) && !(b.h > 0) && b.x == 0 && b.y == 0; }

// Visible within a viewport (top and bottom of it): a block-level target overlaps it, any other
// lies inside it within half a point.
bool TvhVisible(const Bounds& target, f32 top, f32 bottom, bool block_level) {
  if (block_level) return target.y < bottom && target.y + target.h > top;
  return target.y >= top - 0.5f && target.y + target.h <= bottom + 0.5f;
}

// The scroll offset that brings the target into the viewport, clamped to the content.
f32 TvhCorrectedScroll(f32 current, const Bounds& target, f32 top, f32 bottom, f32 max_scroll) {
  // With a viewport of 0–400, a target at 450–470 and a current offset of 100, the result is 170.
  // The clamp to 0 comes last, so a negative maximum still gives 0.
  f32 y = current;
  if (target.y < top) {
    y = current - (top - target.y);
  } else if (target.y + target.h > bottom) {
    y = current + (target.y + target.h - bottom);
  }
  if (y > max_scroll) y = max_scroll;
  if (y < 0) y = 0;
  return y;
}

// Asks for one more frame (once per frame: the frame driver turns the flag into an animation frame).
void TvhAskFrame(PaintCtx* pc) {
  if (pc) pc->wantsFrame = true;
}

}  // namespace

// --- Highlights ---

base::Str RangeHighlightError::Display(base::Arena* arena) const {
  if (kind == 1) return base::Str("HTML views do not support range highlights");
  if (kind != 2) return base::Str("");
  char buf[64];
  // The longest message, with an 11-character index, is 48 bytes, so the buffer always holds it
  // whole. It is copied to the arena because buf ends with the call.
  int n = std::snprintf(buf, sizeof buf, "highlight %d is not a range of the text", index);
  return base::StrDup(arena, base::Str(buf, n > 0 ? n : 0));
}

// A binary search for the first leaf not below the key, which relies on the leaf order
// FrameFromPieces establishes. The result points into the frame and is valid only as long as the
// frame is.
const RangeHighlightPiece* RangeHighlightFrame::Backgrounds(TextLeafKey leaf, int* count) const {
  int lo = 0, hi = leaves.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (leaves.els[mid].leaf < leaf) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < leaves.len && leaves.els[lo].leaf == leaf) {
    *count = leaves.els[lo].piece_count;
    return pieces.els + leaves.els[lo].first_piece;
  }
  *count = 0;
  return nullptr;
}

// Sorts the caller's array in place by leaf. The comparison is strict, so pieces of one leaf keep
// the order in which they were given. No pieces give null, which stands for a view without
// highlights; the caller owns the result.
RangeHighlightFrame* FrameFromPieces(base::Vec<RangePiece>& pieces) {
  if (pieces.len == 0) return nullptr;
  for (int i = 1; i < pieces.len; i++) {
    RangePiece p = pieces[i];
    int j = i - 1;
    while (j >= 0 && p.leaf < pieces[j].leaf) {
      pieces[j + 1] = pieces[j];
      j--;
    }
    pieces[j + 1] = p;
  }
  auto* f = new (std::nothrow) RangeHighlightFrame();
  if (!f) return nullptr;
  for (int i = 0; i < pieces.len; i++) {
    const RangePiece& p = pieces[i];
    // Opens a leaf entry when the key changes, with the pieces stored so far as its first index.
    // Pieces of leaves A, A, B give A first 0 count 2 and B first 2 count 1; unsorted input would
    // give a leaf several entries, and Backgrounds would find only one.
    if (f->leaves.len == 0 || !(f->leaves.Last().leaf == p.leaf))
      f->leaves.Append(RangeHighlightLeaf{p.leaf, f->pieces.len, 0});
    f->pieces.Append(RangeHighlightPiece{p.start, p.end, p.colour});
    f->leaves.Last().piece_count++;
  }
  return f;
}

void RangeHighlightFrameFree(RangeHighlightFrame* frame) { delete frame; }

// All or nothing: the first range that does not resolve returns kind 2 with its index, and *out is
// left untouched. A null or empty list succeeds with a null frame.
RangeHighlightError RangeHighlightFrameNew(const RenderedIndex* index, const RangeHighlight* highlights, int count,
                                           RangeHighlightFrame** out) {
  base::Vec<RangePiece> pieces;
  for (int i = 0; highlights && i < count; i++) {
    if (!RenderedIndexResolve(index, highlights[i].range, highlights[i].colour, pieces))
      return RangeHighlightError{2, i};
  }
  *out = FrameFromPieces(pieces);
  return RangeHighlightError{};
}

// Builds a new frame and leaves the old one to the caller to free. Null means that no highlight
// survived or that an index is absent.
RangeHighlightFrame* RangeHighlightFrameRemap(const RangeHighlightFrame* frame, const RenderedIndex* old_index,
                                              const RenderedIndex* new_index, bool appended, int offset) {
  if (!frame || !old_index || !new_index) return nullptr;
  LeafRemap m = LeafRemap::Make(old_index, new_index, appended, offset);
  base::Vec<RangePiece> kept;
  for (const RangeHighlightLeaf& l : frame->leaves) {
    TextLeafKey key;
    int valid = 0;
    if (!m.Leaf(l.leaf, &key, &valid)) continue;
    for (int i = 0; i < l.piece_count; i++) {
      const RangeHighlightPiece& p = frame->pieces.els[l.first_piece + i];
      // valid is how much of the leaf's text still holds. With valid 10, a piece 4–15 becomes 4–10
      // and a piece 10–12 is dropped.
      if (p.start >= valid) continue;
      kept.Append(RangePiece{key, p.start, p.end < valid ? p.end : valid, p.colour});
    }
  }
  return FrameFromPieces(kept);
}

RangeHighlightError TextViewState::SetRangeHighlights(const RangeHighlight* list, int count, App* app, Window* window) {
  if (format == TextViewHtml) return RangeHighlightError{1, 0};
  RangeHighlightFrame* frame = nullptr;
  // The new frame is complete before the old one is freed, so a rejected list keeps the highlights
  // now shown. An empty list clears them.
  RangeHighlightError e = RangeHighlightFrameNew(rendered, list, count, &frame);
  if (e.kind != 0) return e;
  RangeHighlightFrameFree(highlights);
  highlights = frame;
  if (app && self.Valid()) NotifyEntity(app, self, window);
  return e;
}

void TextViewState::ClearRangeHighlights(App* app, Window* window) {
  if (!highlights) return;
  RangeHighlightFrameFree(highlights);
  highlights = nullptr;
  if (app && self.Valid()) NotifyEntity(app, self, window);
}

// --- Reveal ---

bool RenderedIndexLocate(const RenderedIndex* x, Span span, TextViewReveal* r) {
  // Resolving with a dummy colour validates the span and cuts it into leaf pieces. The target is
  // then the first of: the first piece, the leaf at or before the start, an overlapping plugin
  // block, the whole block.
  base::Vec<RangePiece> pieces;
  if (!RenderedIndexResolve(x, span, Rgba{}, pieces)) return false;
  r->block_level = false;
  if (!x || x->block_text.len == 0) {
    r->block = -1;
    return false;
  }
  int block = TvhBlockAt(x, span.start);
  r->block = block;
  if (pieces.len > 0) {
    r->leaf = pieces[0].leaf;
    r->offset = pieces[0].start;
    // The block is taken from the leaf found, since the span may start in text before that leaf,
    // even in an earlier block.
    if (const RenderedLeaf* l = RenderedIndexFindLeaf(x, r->leaf)) r->block = TvhBlockAt(x, l->text_start);
    return true;
  }
  // An empty span (or one holding no leaf text): the leaf at its start, or the one before it.
  const RenderedLeaf* leaf = nullptr;
  int offset = 0;
  int i = RenderedIndexFirstLeafEndingAfter(x, span.start);
  if (i < x->leaves.len && x->leaves[i].text_start <= span.start) {
    leaf = &x->leaves[i];
    offset = span.start - leaf->text_start;
  } else if (i > 0) {
    const RenderedLeaf& before = x->leaves[i - 1];
    Span b = x->block_text[block];
    // The leaf before is used only when it starts in the same block as the span. The offset
    // becomes the start of its last code point; an empty leaf gives -1 and falls through to the
    // plugin blocks.
    if (before.text_start >= b.start && before.text_start < b.end) {
      int len = before.text_end - before.text_start;
      offset = len - 1;
      while (offset > 0 && !TvhBoundary(x->text + before.text_start, len, offset)) offset--;
      leaf = &before;
    }
  }
  if (leaf) {
    offset = TvhOffsetOutsideAtomics(x, *leaf, offset);
    if (offset < 0) leaf = nullptr;
  }
  if (leaf) {
    r->leaf = TextLeafKey{leaf->src_start, leaf->src_ordinal};
    r->offset = offset;
    r->block = TvhBlockAt(x, leaf->text_start);
    return true;
  }
  for (const RenderedPluginBlock& pb : x->plugin_blocks) {
    // An empty span has no extent to overlap with, so it must lie inside the block's half-open
    // range; any other span must share at least one byte with it.
    bool overlaps = span.start == span.end ? pb.text_start <= span.start && span.start < pb.text_end
                                           : pb.text_start < span.end && pb.text_end > span.start;
    if (!overlaps) continue;
    r->leaf = TextLeafKey{pb.source, 0};
    r->offset = 0;
    r->block = TvhBlockAt(x, pb.text_start);
    return true;
  }
  r->block_level = true;
  r->block = block;
  return true;
}

// Returns 0 when the request is accepted, 1 for an HTML view and 2 for a span that cannot be
// located.
int TextViewState::RevealRange(Span span, App* app, Window* window) {
  if (format == TextViewHtml) return 1;
  // Revealing 0–0 in an empty text succeeds and cancels a reveal still pending.
  if ((!rendered || rendered->text_len == 0) && span.start == 0 && span.end == 0) {
    reveal.pending = false;
    return 0;
  }
  // Located in a local record, so a bad span leaves an earlier pending reveal as it was. The time
  // set below starts the one-second limit RevealFrame applies.
  TextViewReveal r;
  if (!RenderedIndexLocate(rendered, span, &r)) return 2;
  r.pending = true;
  r.attempts = 0;
  r.time = TvhNow(window);
  reveal = r;
  if (app && self.Valid()) NotifyEntity(app, self, window);
  return 0;
}

// Matches by the address of the slot an element reports its bounds to, not by the value in it, so
// it works after layout and before painting has written the slot. Subtrees with display 3 are
// skipped.
El* FindArrangedReveal(El* root, const Bounds* bounds) {
  if (!root || !bounds) return nullptr;
  if (root->style.display == 3) return nullptr;
  if (root->events && root->events->boundsOut == bounds) return root;
  if (root->marks && root->marks->rangeOut == bounds) return root;
  for (El* c = root->firstChild; c; c = c->next)
    if (El* found = FindArrangedReveal(c, bounds)) return found;
  return nullptr;
}

// --- Stream fade ---

void StreamFadeUnits(base::Str text, int length, int from, int to, base::Vec<Span>* out) {
  if (!out || !text.s) return;
  int end = to < length ? to : length;
  if (end > text.len) end = text.len;
  if (from < 0) from = 0;
  if (from >= end) return;
  int unit = from;
  bool after_white = false, after_wide = false, seen_word = false;
  for (int i = from; i < end;) {
    int size = 1;
    u32 c = TvhDecode(text.s, end, i, &size);
    bool white = TvhWhite(c), wide = TvhWide(c);
    // A unit keeps its trailing whitespace and the next starts at the word: "the cat" gives 0–4
    // and 4–7. seen_word holds back the split after leading whitespace, so "  a b" gives 0–4 and
    // 4–5.
    bool split = !white && (after_white || wide || after_wide);
    // Leading whitespace joins the first unit; no unit is empty.
    if (split && seen_word && i > unit) {
      out->Append(Span{unit, i});
      unit = i;
    }
    if (!white) seen_word = true;
    after_white = white;
    after_wide = wide;
    i += size;
  }
  out->Append(Span{unit, end});
}

void TextViewState::RecordStreamFade(const RenderedIndex* old_index, const RenderedIndex* new_index, double now) {
  // Both flags are consumed before any return, so a commit that records nothing does not leave
  // them for the next one. A reset drops the running fades and shows the new text at once.
  bool pending = fade_pending, reset = fade_reset;
  fade_pending = fade_reset = false;
  if (!(motion.fadeMs > 0)) {
    fades.len = 0;
    return;
  }
  if (!new_index || !pending) return;
  if (reset) {
    fades.len = 0;
    return;
  }
  base::Vec<Span> units;
  for (const RenderedLeaf& leaf : new_index->leaves) {
    TextLeafKey key{leaf.src_start, leaf.src_ordinal};
    const char* text = new_index->text + leaf.text_start;
    int n = leaf.text_end - leaf.text_start;
    int p = 0;
    if (const RenderedLeaf* was = RenderedIndexFindLeaf(old_index, key)) {
      const char* old_text = old_index->text + was->text_start;
      // p is the length of the common prefix; what follows is new. The step back keeps a code
      // point whole: when C3 A9 becomes C3 A8 the first bytes match, but the fade must start at
      // the C3.
      int m = was->text_end - was->text_start, shorter = m < n ? m : n;
      while (p < shorter && old_text[p] == text[p]) p++;
      while (p > 0 && p < n && base::Utf8IsCont(text[p])) p--;
    }
    // Running fades are cut at p before the new text is recorded, so no byte fades twice. With p
    // 10, 6–14 becomes 6–10 and 10–14 is removed. This comes before the p >= n test so that a
    // shortened leaf is trimmed too.
    for (int i = 0; i < fades.len;) {
      StreamFadeRecord& f = fades[i];
      if (f.leaf == key && f.end > p) f.end = p;
      if (f.leaf == key && f.start >= f.end) {
        fades.RemoveAt(i);
        continue;
      }
      i++;
    }
    if (p >= n) continue;
    if (!(motion.staggerMs > 0)) {
      fades.Append(StreamFadeRecord{key, p, n, now});
      continue;
    }
    units.len = 0;
    StreamFadeUnits(base::Str(text, n), n, p, n, &units);
    int k = units.len;
    // The delays may add up to at most one fade. With 40 ms stagger and a 200 ms fade, 6 units
    // start 0 to 200 ms apart from the first; 7 would need 240 ms, so all start together.
    double d = k <= 1 || double(motion.staggerMs) * (k - 1) > double(motion.fadeMs) ? 0 : motion.staggerMs / 1000.0;
    for (int j = 0; j < k; j++) fades.Append(StreamFadeRecord{key, units[j].start, units[j].end, now + j * d});
  }
}

int TextViewState::StreamFadeFrame(base::Arena* arena, double now, StreamFadeRange** out, const App* app) {
  if (out) *out = nullptr;
  if (fades.len == 0) return 0;
  // Records are dropped, not paused: text that was fading shows fully from this frame on.
  if (MotionReduced(app) || !(motion.fadeMs > 0)) {
    fades.len = 0;
    return 0;
  }
  Timing timing;
  timing.duration = motion.fadeMs;
  timing.iterations = 1;
  timing.direction = PlaybackNormal;
  timing.easing = motion.easing;
  base::Arena* a = arena ? arena : base::GetTempArena();
  auto* ranges = static_cast<StreamFadeRange*>(base::Alloc(a, int(sizeof(StreamFadeRange)) * fades.len));
  int count = 0;
  for (int i = 0; i < fades.len;) {
    StreamFadeRecord& f = fades[i];
    // A deferred start time is kStreamFadeNextFrame plus a stagger delay. The first frame to see
    // it turns it into a real time, now plus that delay, so the fade does not run before it can be
    // shown.
    if (f.start_time < kStreamFadeDeferred) f.start_time = now + (f.start_time - kStreamFadeNextFrame);
    double elapsed = now - f.start_time;
    // A unit whose delay has not passed is sampled at 0, so it stays fully faded instead of being
    // shown early.
    TimingSample sample = timing.Sample(f32((elapsed > 0 ? elapsed : 0) * 1000));
    if (sample.phase == TimingAfter || sample.done) {
      fades.RemoveAt(i);
      continue;
    }
    // The part of the fade still to go, 1 at the start and 0 at the end. An easing curve may leave
    // 0 to 1, hence the clamp.
    float fade = 1 - sample.value;
    fade = fade < 0 ? 0 : fade > 1 ? 1 : fade;
    if (ranges) ranges[count++] = StreamFadeRange{f.leaf, f.start, f.end, fade};
    i++;
  }
  if (out) *out = count ? ranges : nullptr;
  return count;
}

// --- After a commit ---

void TextViewState::ReconcileRangeHighlights(const MdNode* document, base::Str src, double now, bool appended,
                                             int offset) {
  // The fade, the highlights and the reveal all compare the old index with the new one, so the old
  // index is freed and replaced only after all three.
  RenderedIndex* next = RenderedIndexNew(document, src);
  RecordStreamFade(rendered, next, now);
  if (highlights) {
    RangeHighlightFrame* moved = RangeHighlightFrameRemap(highlights, rendered, next, appended, offset);
    RangeHighlightFrameFree(highlights);
    highlights = moved;
  }
  if (reveal.pending) {
    TextLeafKey key;
    int valid = 0;
    const RenderedLeaf* leaf = nullptr;
    bool kept = false;
    if (!reveal.block_level && rendered && next) {
      LeafRemap m = LeafRemap::Make(rendered, next, appended, offset);
      // A reveal survives only when its leaf maps over and its offset lies in the part still
      // valid. The attempts restart but the request time stays, so streaming cannot prolong it
      // past its second. Block-level reveals have no leaf to follow and are dropped.
      if (m.Leaf(reveal.leaf, &key, &valid) && reveal.offset < valid) leaf = RenderedIndexFindLeaf(next, key);
      kept = leaf != nullptr;
    }
    if (kept) {
      reveal.leaf = key;
      reveal.block = TvhBlockAt(next, leaf->text_start);
      reveal.attempts = 0;
    } else {
      reveal.pending = false;
    }
  }
  RenderedIndexFree(rendered);
  rendered = next;
  rendered_revision++;
}

// --- Per frame ---

void TextView::RevealFrame(TextViewState* s) {
  if (!s) return;
  App* app = ctx ? ctx->app : nullptr;
  Window* w = ctx ? ctx->window : nullptr;
  double now = TvhNow(w);
  highlights = s->highlights;
  reveal = nullptr;
  revealBounds = nullptr;
  if (s->reveal.pending) {
    // A reveal is given up in a line-limited view, after one second, or after eight scroll
    // attempts, so a target that never settles cannot request frames forever.
    if (maxLines >= 0 || now - s->reveal.time > 1.0 || s->reveal.attempts >= 8) {
      s->reveal.pending = false;
    } else {
      // Cleared every frame, so that RevealPainted can tell whether this frame's painting reached
      // the target.
      s->reveal.target = Bounds{};
      s->reveal.line_clip = Bounds{};
      s->reveal.line_clip_known = false;
      reveal = &s->reveal;
      revealBounds = &s->reveal.target;
    }
  }
  fadeCount = s->StreamFadeFrame(arena, now, &fades, app);
  // One timer at a time: a frame that finds fade_timer set does not start another.
  if (fadeCount > 0 && s->fade_timer == 0 && w && s->self.Valid())
    s->fade_timer = WindowSetTimeout(w, 33, Listen(Entity<TextViewState>{s->self}, &TextViewState::OnFadeTick));
}

// Scrolls between layout and painting, so the target can show in this same frame. The reveal stays
// pending; RevealPainted ends it once the painted position is confirmed. Nested layouts are
// skipped, as is a view with neither its own scrolling nor a clip to measure against.
void TextView::RevealArranged(PaintCtx* pc, El* container, void* data) {
  auto* view = static_cast<TextView*>(data);
  Window* w = pc ? pc->window : nullptr;
  if (!w || !container || !view || w->relayoutDepth > 0) return;
  TextViewState* s = view->ctx ? EntityGet(view->ctx->app, view->state) : nullptr;
  if (!s || !s->reveal.pending || (!view->scrollable && !pc->hasClip)) return;
  El* target = FindArrangedReveal(container, &s->reveal.target);
  if (!target) return;
  Bounds rect = target->marks && target->marks->rangeOut == &s->reveal.target
                    ? ElTextRangeBounds(pc, target, target->marks->rangeOutStart, target->marks->rangeOutEnd)
                    : target->bounds;
  if (!(rect.w > 0) && !(rect.h > 0)) return;
  f32 top, bottom;
  if (view->scrollable) {
    top = container->bounds.y;
    bottom = container->bounds.y + container->bounds.h;
    // The visible part is the container cut to the clip around it, as an outer scroll area may
    // hide some of the container.
    if (pc->hasClip) {
      top = top > pc->clip.y ? top : pc->clip.y;
      bottom = bottom < pc->clip.y + pc->clip.h ? bottom : pc->clip.y + pc->clip.h;
    }
  } else {
    top = pc->clip.y;
    bottom = pc->clip.y + pc->clip.h;
  }
  if (TvhVisible(rect, top, bottom, s->reveal.block_level)) return;
  if (view->scrollable) {
    f32 max_scroll = container->contentH - container->bounds.h;
    f32 y = TvhCorrectedScroll(container->scrollY, rect, top, bottom, max_scroll > 0 ? max_scroll : 0);
    // The first call moves the content already laid out; the state keeps the offset for the next
    // frames.
    LayoutSetScrollY(container, y);
    s->scroll_y = y;
  } else {
    WindowRequestAutoscroll(w, rect);
  }
}

void TextView::RevealPainted(PaintCtx* pc, El* container, void* data) {
  auto* view = static_cast<TextView*>(data);
  Window* w = pc ? pc->window : nullptr;
  if (!w || !container || !view) return;
  TextViewState* s = view->ctx ? EntityGet(view->ctx->app, view->state) : nullptr;
  if (!s) return;
  // Text streamed in since a select-all joins the selection.
  if (w->selection && w->selection->selectAllView == s->self) WindowSelectionSelectAll(w, s->self);
  if (!s->reveal.pending) return;
  TextViewReveal& r = s->reveal;
  // The target was not painted, so there is nothing to scroll by yet. This does not count as an
  // attempt; only the time limit ends such waiting.
  if (TvhEmpty(r.target)) {
    TvhAskFrame(pc);
    return;
  }
  f32 top = 0, bottom = pc->viewportH;
  if (r.line_clip_known) {
    top = r.line_clip.y;
    bottom = r.line_clip.y + r.line_clip.h;
  } else if (pc->hasClip) {
    top = pc->clip.y;
    bottom = pc->clip.y + pc->clip.h;
  }
  if (TvhVisible(r.target, top, bottom, r.block_level)) {
    r.pending = false;
    return;
  }
  r.attempts++;
  if (view->scrollable) {
    f32 max_scroll = container->contentH - container->bounds.h;
    // Painting is over, so the new offset shows only in the next frame, which TvhAskFrame requests
    // below.
    s->scroll_y = TvhCorrectedScroll(s->scroll_y, r.target, top, bottom, max_scroll > 0 ? max_scroll : 0);
  } else {
    WindowRequestAutoscroll(w, r.target);
    if (!view->onReveal.Empty()) {
      // The listener gets x, y, width and height in an array on the stack, valid only during the
      // call.
      float rect[4] = {r.target.x, r.target.y, r.target.w, r.target.h};
      ListenerCall(w->app, w, view->onReveal, rect);
    }
  }
  // A block-level target gets one scroll, without waiting for confirmation that it is visible.
  if (r.block_level) r.pending = false;
  TvhAskFrame(pc);
}

void TextView::SelectionPainted(PaintCtx* pc, El* /*container*/, void* data) {
  auto* view = static_cast<TextView*>(data);
  Window* w = pc ? pc->window : nullptr;
  if (!w || !view || !view->ctx || !view->selectable || !w->selection || !w->selection->touchActive) return;
  TextViewState* s = EntityGet(view->ctx->app, view->state);
  if (s) WindowSelectionPaintTouchHandles(pc, s->self, TextViewEffectiveStyle(view, view->ctx->app).selection);
}

void SurfaceCustomPainted(PaintCtx* pc, El* el, void* data) {
  auto* view = static_cast<TextView*>(data);
  if (!el || !view || !view->ctx) return;
  TextViewState* s = EntityGet(view->ctx->app, view->state);
  if (!s || !s->reveal.pending) return;
  s->reveal.target = el->bounds;
  f32 top = 0, bottom = pc ? pc->viewportH : 0;
  if (s->reveal.line_clip_known) {
    top = s->reveal.line_clip.y;
    bottom = s->reveal.line_clip.y + s->reveal.line_clip.h;
  } else if (pc && pc->hasClip) {
    top = pc->clip.y;
    bottom = pc->clip.y + pc->clip.h;
  }
  // A surface taller than the viewport can never lie within it, so covering it counts as well: -50
  // to 500 covers 0 to 400. Otherwise the reveal stays pending with these bounds as its target.
  bool within = el->bounds.y >= top - 0.5f && el->bounds.y + el->bounds.h <= bottom + 0.5f;
  bool covers = el->bounds.y <= top && el->bounds.y + el->bounds.h >= bottom;
  if (within || covers) s->reveal.pending = false;
}

void RevealLineMask(PaintCtx* pc, El* /*el*/, void* data) {
  auto* r = static_cast<TextViewReveal*>(data);
  if (!pc || !r) return;
  // Keeps the clip in force at this point of painting, which the visibility tests prefer to the
  // one they run under. RevealFrame forgets it each frame.
  r->line_clip = pc->clip;
  r->line_clip_known = pc->hasClip;
}

}  // namespace vorn
