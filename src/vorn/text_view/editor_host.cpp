// The editor host's scopes and leaves: the leaf records the text view's hooks write after layout,
// the decorations they apply, and the geometry questions an application asks of a leaf.

#include "vorn/text_view/editor_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/vec.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/text_el_paint.h"
#include "vorn/paint/text_hit.h"
#include "vorn/rich_text/document.h"
#include "vorn/rich_text/document_parse.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_closed_listeners.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

// U+FFFC, the object replacement character, as UTF-8: what an image or inline object adds to a
// leaf's text.
constexpr char kLeafObject[] = "\xEF\xBF\xBC";
// A 20-pixel line gives a 17-pixel caret; both prepaint hooks derive caretHeight this way.
constexpr f32 kCaretShare = 0.85f;

// What the view registered for one element: a single leaf (key) or a flow leaf (node, line span
// and the pieces gathered while it was built). It lives in the element's arena and is the data of
// the element's own layout hook (the extension record's, which a reveal mark's paint hook leaves
// alone), so a hook finds it at once and it goes with the frame that built the element.
struct PendingLeaf {
  // RecordLeaf matches leaves by this key, and decorations name their leaf by it.
  u64 key = 0;
  const MdNode* node = nullptr;  // null for a single element
  // Becomes the flow leaf's lineHeight as it stands; a single element works out its own line
  // height instead.
  f32 lineSpan = 0;
  base::ArenaVec<editor_host::FlowPiece> pieces;
};

// A stack: the last scope is the one that hooks record into and lookups read from.
base::Vec<EditorHostScope> gEditorHostScopes;
// One flat list for all open scopes. Each scope's leaves begin at its `first`, so the top scope
// owns the tail of the list.
base::Vec<LeafGeometry> gEditorLeaves;
bool gEditorCloseHooked = false;

// Hooks the element to `hook` with a fresh record; null when the element has no arena or its
// extension's hook data is another's.
PendingLeaf* AddPending(El* el, ElHookFn hook) {
  // An element that already carries this same hook is accepted and gets a new, empty record, so
  // pieces gathered under the old one are no longer seen.
  if (!el->arena || !el->EnsureExt() || (el->ext->hookCtx && el->ext->layoutHook != hook)) return nullptr;
  auto* p = base::ArenaNew<PendingLeaf>(el->arena);
  if (!p) return nullptr;
  el->ext->layoutHook = hook;
  el->ext->hookCtx = p;
  return p;
}

// The leaf owns its malloc'ed text, its piece array and one reference to each cached layout. The
// reset at the end also wipes the key, so callers that keep the slot must put the key back.
void FreeLeaf(LeafGeometry* leaf) {
  std::free(leaf->text);
  for (int i = 0; i < leaf->pieceCount; i++) TextLayoutRelease(leaf->pieces[i].layout);
  delete[] leaf->pieces;
  *leaf = LeafGeometry();
}

// A closed window's paint context goes with it: every leaf laid out in it is dropped.
void DropWindowLeaves(Window* w) {
  if (!w) return;
  // Counts the leaves kept so far, which is also the slot the next kept leaf moves to.
  int out = 0;
  for (int i = 0; i < gEditorLeaves.len; i++) {
    if (gEditorLeaves[i].paint == &w->paint) {
      FreeLeaf(&gEditorLeaves[i]);
      // Scopes that start after the removed leaf move down by one. With leaves A, B, C and scopes
      // starting at 0 and 2, dropping B (out is 1) turns the 2 into 1, the slot C then moves to.
      for (EditorHostScope& s : gEditorHostScopes)
        if (s.first > out) s.first--;
      continue;
    }
    gEditorLeaves[out++] = gEditorLeaves[i];
  }
  // The slots cut off here were either freed above or had their pointers taken over by a kept
  // record, so they must not be freed again.
  gEditorLeaves.len = out;
}

int TopFirst() { return gEditorHostScopes.len > 0 ? gEditorHostScopes.Last().first : 0; }

// Within the top scope a leaf of the same key is freed and reused in place, else one is added;
// null when the list cannot grow.
LeafGeometry* RecordLeaf(u64 key) {
  // The search starts at the top scope, so an outer scope's leaf with the same key keeps its own
  // record.
  for (int i = TopFirst(); i < gEditorLeaves.len; i++) {
    if (gEditorLeaves[i].key != key) continue;
    FreeLeaf(&gEditorLeaves[i]);
    gEditorLeaves[i].key = key;
    return &gEditorLeaves[i];
  }
  // The result points into the list, and a later append may move it; the hooks therefore fill the
  // record at once.
  if (!gEditorLeaves.Append(LeafGeometry())) return nullptr;
  gEditorLeaves.Last().key = key;
  return &gEditorLeaves.Last();
}

// An empty text still gets a one-byte buffer, so null means that the allocation failed and not
// that there was nothing to copy.
char* CopyText(base::Str text) {
  int n = text.len > 0 ? text.len : 0;
  auto* out = static_cast<char*>(std::malloc(size_t(n) + 1));
  if (!out) return nullptr;
  if (n > 0) std::memcpy(out, text.s, size_t(n));
  out[n] = 0;
  return out;
}

f32 LeafFontSize(const El* el) { return el->fontSizeResolved > 0 ? el->fontSizeResolved : el->style.fontSize; }
f32 LeafWrapWidth(const El* el) { return el->textWidth > 0 ? el->textWidth : el->bounds.w; }
f32 LeafFactor(f32 factor) { return factor > 0 ? factor : kTextLineHeightDefault; }

// The node's text with one object character per image or inline object, in the heap.
char* LeafTextOf(const MdNode* node, int* len) {
  // Summed in 64 bits because many runs together can exceed an int, while the offsets handed out
  // are ints. Runs "ab", an image and "c" give 2 + 3 + 1 = 6 bytes, with the image at 2 to 5.
  i64 total = 0;
  for (const MdRun* r = node->first_run; r; r = r->next)
    total += (r->image.len > 0 || (r->atomic & 1)) ? 3 : std::max(r->text.len, 0);
  *len = 0;
  if (total >= 0x7FFFFFFF) return nullptr;
  auto* out = static_cast<char*>(std::malloc(size_t(total) + 1));
  if (!out) return nullptr;
  int at = 0;
  // This pass must tell objects from text by the same test as the counting pass, or the copy would
  // not fit the buffer.
  for (const MdRun* r = node->first_run; r; r = r->next) {
    bool object = r->image.len > 0 || (r->atomic & 1);
    base::Str piece = object ? base::Str(kLeafObject, 3) : r->text;
    if (piece.len > 0) std::memcpy(out + at, piece.s, size_t(piece.len)), at += piece.len;
  }
  out[at] = 0;
  *len = at;
  return out;
}

// Distance from p to the box on one axis: 0 inside.
f32 AxisGap(f32 p, f32 lo, f32 size) {
  // For a box from 10 with size 20, the point 4 is 6 away, 35 is 5 away, and 30 still counts as
  // inside.
  if (p < lo) return lo - p;
  if (p > lo + size) return p - (lo + size);
  return 0;
}

// The text piece's layout: its own when cached (borrowed: *owned false), else one measured with
// its settings (one reference for the caller).
TextLayout* PieceLayout(const LeafGeometry& leaf, const editor_host::LeafPiece& p, bool* owned) {
  *owned = false;
  // This reference belongs to the leaf, so the caller must not release it.
  if (p.layout) return p.layout;
  if (!leaf.paint || p.end <= p.start) return nullptr;
  *owned = true;
  return TextMeasLayout(leaf.paint, base::Str(leaf.text + p.start, p.end - p.start), p.fontSize, p.wrapWidth, p.wrap,
                        p.weight, p.lineHeightFactor, nullptr, nullptr, TextAlign(0), TextFontRanges{});
}

// `index` counts bytes of the whole leaf, while a layout knows only its piece: index 6 in a piece
// that starts at 4 is asked for as 2.
base::PointF PiecePosition(const LeafGeometry& leaf, const editor_host::LeafPiece& p, int index, bool upstream) {
  if (p.w <= 0 && p.end <= p.start) return base::PointF{p.x, p.y};
  if (p.atom) {
    // The caret beside an object stands on the object's bottom line. An object at y 100 with
    // height 60 and a line height of 20 gives 140; one shorter than the line gives its own top.
    f32 y = std::max(p.y, p.y + p.h - leaf.lineHeight);
    return base::PointF{index < p.end ? p.x : p.x + p.w, y};
  }
  bool owned = false;
  TextLayout* layout = PieceLayout(leaf, p, &owned);
  f32 x = 0, y = 0, h = 0;
  base::Str text(leaf.text + p.start, p.end - p.start);
  bool ok = layout && TextLayoutPointAt(layout, text, p.wrap, index - p.start, &x, &y, &h, upstream);
  // Only a layout measured for this call is given back; the cached one stays with the leaf.
  if (owned) TextLayoutRelease(layout);
  return ok ? base::PointF{p.x + x, p.y + y} : base::PointF{p.x, p.y};
}

int PieceIndex(const LeafGeometry& leaf, const editor_host::LeafPiece& p, base::PointF at) {
  if (p.w <= 0 && p.end <= p.start) return p.start;
  // The left half answers the object's start and the right half its end, so the result never falls
  // inside the object's three bytes.
  if (p.atom) return at.x < p.x + p.w / 2 ? p.start : p.end;
  base::Str text(leaf.text + p.start, p.end - p.start);
  int index = 0;
  if (p.layout) {
    // The visual line under the point, then the index along it.
    int lines = std::max(TextLayoutLineCount(p.layout), 1);
    f32 lh = p.layout->lineHeight > 0 ? p.layout->lineHeight : TextLineHeightOf(p.fontSize, p.lineHeightFactor);
    // A line height of zero would divide by zero, so such a layout is treated as having the point
    // on its first line.
    int line = lh > 0 ? int(std::floor((at.y - p.y) / lh)) : 0;
    // Points above the piece count as its first line and points below it as its last.
    line = std::clamp(line, 0, lines - 1);
    index = TextLayoutHitPoint(p.layout, text, at.x - p.x, (f32(line) + 0.5f) * lh);
  } else if (leaf.paint) {
    index = TextIndexAt(leaf.paint, text, p.fontSize, p.wrapWidth, p.wrap, at.x - p.x, at.y - p.y, p.weight,
                        p.lineHeightFactor, TextAlign(0));
  }
  // Turns the piece's index back into a leaf index; a negative answer counts as the piece's start.
  return std::clamp(p.start + std::max(index, 0), p.start, p.end);
}

// The vertical gap decides first and the horizontal one only breaks a tie, so a point far to the
// right of a line still picks a piece level with it. On a full tie the earlier piece wins; null
// means that the leaf has no pieces.
const editor_host::LeafPiece* NearestPiece(const LeafGeometry& leaf, base::PointF at) {
  const editor_host::LeafPiece* best = nullptr;
  f32 bestV = 0, bestH = 0;
  for (int i = 0; i < leaf.pieceCount; i++) {
    const editor_host::LeafPiece& p = leaf.pieces[i];
    f32 v = AxisGap(at.y, p.y, p.h), h = AxisGap(at.x, p.x, p.w);
    if (!best || v < bestV || (v == bestV && h < bestH)) best = &p, bestV = v, bestH = h;
  }
  return best;
}

// Where the whole text (no pieces) draws the index: a trailing empty line below the text, else
// the layout's point.
base::PointF WholePosition(const LeafGeometry& leaf, int index, bool upstream) {
  base::PointF origin{leaf.originX, leaf.originY};
  if (!leaf.paint || !leaf.text) return origin;
  base::Str text = leaf.Text();
  // Checking that the index is above 0 also guards the read of the byte before it.
  if (index > 0 && text.s[index - 1] == '\n') {
    // Only line breaks from the index to the end: the caret stands on a trailing empty line.
    int k = index;
    bool breaks = true;
    for (int i = index; i < text.len && breaks; i++) breaks = text.s[i] == '\n' || text.s[i] == '\r';
    if (breaks) {
      // Steps back over the whole run of breaks to the end of the last visible text.
      int body = index;
      while (body > 0 && (text.s[body - 1] == '\n' || text.s[body - 1] == '\r')) body--;
      // Only '\n' is counted, so a "\r\n" pair makes one line.
      int count = 0;
      for (int i = body; i < k; i++)
        if (text.s[i] == '\n') count++;
      f32 above = body > 0 ? MeasureText(leaf.paint, base::Str(text.s, body), leaf.fontSize, leaf.wrapWidth, leaf.wrap,
                                         leaf.weight, leaf.lineHeightFactor)
                                 .h
                           : 0;
      // With one-line "ab" measured 20 high and a line height of 20, index 4 of "ab\n\n" has two
      // breaks and gives 20 + 20 = 40, the third line. Without any body the first empty line has
      // no measured height, so one line is added: index 1 of "\n\n" gives 20.
      return base::PointF{origin.x,
                          origin.y + above + leaf.lineHeight * f32(count - 1) + (body == 0 ? leaf.lineHeight : 0)};
    }
  }
  f32 x = 0, y = 0, h = 0;
  if (!TextPointAt(leaf.paint, text, leaf.fontSize, leaf.wrapWidth, leaf.wrap, index, &x, &y, &h, leaf.weight,
                   leaf.lineHeightFactor, upstream))
    return origin;
  return base::PointF{origin.x + x, origin.y + y};
}

// The colours laid over an object's box after its content: the element's third paint hook, which
// objects leave free.
struct AtomTints {
  const Rgba* colours = nullptr;
  int count = 0;
};

void PaintAtomTints(PaintCtx* pc, El* el, void* data) {
  auto* t = static_cast<const AtomTints*>(data);
  if (!t) return;
  // The colours are laid down in list order, so a later decoration covers or blends over an
  // earlier one.
  for (int i = 0; i < t->count; i++)
    CanvasFillRect(pc, el->bounds.x, el->bounds.y, el->bounds.w, el->bounds.h, t->colours[i]);
}

// hookCtx is an untyped slot that other hooks use too; the third hook's identity is what shows
// that it holds AtomTints.
const AtomTints* AtomTintsOf(const El* el) {
  if (!el->ext || el->ext->thirdHook != &PaintAtomTints) return nullptr;
  return static_cast<const AtomTints*>(el->ext->hookCtx);
}

void SetAtomTints(El* el, const Rgba* colours, int count) {
  // A third hook set by other code is left in place, and the object then goes without tints.
  if (!el->EnsureExt() || (el->ext->thirdHook && el->ext->thirdHook != &PaintAtomTints)) return;
  auto* t = static_cast<AtomTints*>(base::Alloc(el->arena ? el->arena : base::GetTempArena(), int(sizeof(AtomTints))));
  if (!t) return;
  t->colours = colours, t->count = count;
  el->ext->thirdHook = &PaintAtomTints;
  el->ext->hookCtx = t;
}

}  // namespace

// --- Scopes ---

EditorHostScope EditorHostBegin(const editor_host::LeafDecoration* decorations, int count) {
  if (gEditorHostScopes.len == 0) {
    // The outermost scope begins with an empty list, whatever was left in it.
    EditorHostFreeRange(0, gEditorLeaves.len);
    gEditorLeaves.len = 0;
  }
  // One registration serves all later scopes; it is tried again at the next scope while it answers
  // false.
  if (!gEditorCloseHooked) gEditorCloseHooked = WindowOnClosedAdd(&DropWindowLeaves);
  // The decorations are kept by pointer, so the caller's array must stay alive until the matching
  // EditorHostEnd. A null array counts as empty.
  EditorHostScope scope{gEditorLeaves.len, decorations, decorations ? std::max(count, 0) : 0};
  gEditorHostScopes.Append(scope);
  // The caller gets a copy: when a closing window shifts the leaves, only the scope on the stack
  // has its `first` corrected.
  return scope;
}

// Frees just the top scope's leaves and leaves the outer ones alone, so pointers from
// EditorHostLeaf must not be used past this call. A call without an open scope does nothing.
void EditorHostEnd() {
  if (gEditorHostScopes.len == 0) return;
  int first = std::min(gEditorHostScopes.Last().first, gEditorLeaves.len);
  EditorHostFreeRange(first, gEditorLeaves.len);
  gEditorLeaves.len = first;
  gEditorHostScopes.len--;
  // Once no scope is open, both lists give up their storage as well.
  if (gEditorHostScopes.len == 0) {
    gEditorHostScopes.Free();
    gEditorLeaves.Free();
  }
}

bool EditorHostActive() { return gEditorHostScopes.len > 0; }

const LeafGeometry* EditorHostLeaf(u64 key) {
  for (int i = TopFirst(); i < gEditorLeaves.len; i++)
    if (gEditorLeaves[i].key == key) return &gEditorLeaves[i];
  return nullptr;
}

// With 5 leaves in the list and a top scope that starts at 3, the answer is 2.
int EditorHostLeafCount() { return gEditorLeaves.len - TopFirst(); }

// Empties the records but keeps their slots and keys, so the list's length does not change; a
// caller that wants them gone shortens it afterwards.
void EditorHostFreeRange(int first, int end) {
  first = std::max(first, 0), end = std::min(end, gEditorLeaves.len);
  for (int i = first; i < end; i++) {
    u64 key = gEditorLeaves[i].key;
    FreeLeaf(&gEditorLeaves[i]);
    gEditorLeaves[i].key = key;
  }
}

MdNode* MdSetLeafKey(MdNode* node, u64 key) {
  if (!node) return node;
  node->is_leaf = 1;
  node->leaf_key = key;
  return node;
}

MdNode* ParseMarkdown(base::Arena* arena, base::Str source) { return MdParseWithExtensions(arena, source, nullptr, 0); }

// --- Registration while the view builds ---

void EditorHostLeafElement(El* el, u64 key) {
  // Outside a scope no hook is set, so the element is built as usual.
  if (!el || !EditorHostActive()) return;
  if (PendingLeaf* p = AddPending(el, &EditorHostOnPrepaint)) p->key = key;
}

// Must run before EditorHostFlowAdd for the same container, which finds its record through the
// hook set here.
void EditorHostLeafFlow(El* container, const MdNode* node, f32 lineSpan) {
  if (!container || !node || !EditorHostActive()) return;
  if (PendingLeaf* p = AddPending(container, &EditorHostFlowPrepaint)) {
    p->key = node->leaf_key;
    p->node = node;
    p->lineSpan = lineSpan;
  }
}

void EditorHostFlowAdd(El* container, const editor_host::FlowPiece& piece) {
  if (!EditorHostActive() || !piece.el || !container || !container->ext) return;
  // A container that was not registered as a flow leaf drops the piece silently; the hook check
  // also proves that hookCtx is a PendingLeaf before the cast.
  if (container->ext->layoutHook != &EditorHostFlowPrepaint || !container->ext->hookCtx) return;
  static_cast<PendingLeaf*>(container->ext->hookCtx)->pieces.Append(container->arena, piece);
}

// --- The hooks ---

void EditorHostOnPrepaint(PaintCtx* pc, El* el, void* data) {
  auto* pending = static_cast<PendingLeaf*>(data);
  // A pass that only measures is followed by the real layout, which records and decorates once.
  if (!pending || !EditorHostActive() || LayoutInScratchPass()) return;
  base::Str text = el->text.s ? el->text : base::Str();
  f32 size = LeafFontSize(el);
  f32 factor = el->style.lineHeight;
  f32 line = 0;
  // The line height comes from the first source that gives a positive value: the caret, the text's
  // bounds, font size times factor, then the box. An empty text of size 16 with factor 1.5 skips
  // the first two and gets 24.
  if (text.len > 0) line = ElTextCaretPoint(pc, el, 0, false).h;
  if (line <= 0 && text.len > 0) line = ElTextRangeBounds(pc, el, 0, text.len).h;
  if (line <= 0 && size > 0) line = size * LeafFactor(factor);
  if (line <= 0) line = el->bounds.h;
  // Done before the record is made, so the decorations show even if the list cannot grow.
  EditorHostDecorate(el, pending->key, 0, text.len, false, false);
  LeafGeometry* leaf = RecordLeaf(pending->key);
  if (!leaf) return;
  leaf->x = el->bounds.x, leaf->y = el->bounds.y, leaf->width = el->bounds.w, leaf->height = el->bounds.h;
  leaf->text = CopyText(text);
  // Follows the copy rather than the source, so a failed allocation leaves a leaf of length 0
  // instead of a length without text.
  leaf->textLen = leaf->text ? std::max(text.len, 0) : 0;
  leaf->length = leaf->textLen;
  leaf->lineHeight = line;
  leaf->caretHeight = line * kCaretShare;
  leaf->fontSize = size;
  leaf->lineHeightFactor = factor;
  leaf->wrapWidth = LeafWrapWidth(el);
  leaf->weight = ElTextWeight(el);
  leaf->wrap = el->style.flags & StyleWrap;
  // Borrowed from the window; DropWindowLeaves finds a closed window's leaves by this pointer.
  leaf->paint = pc;
  // Indices are measured from where the text is painted, which is kept apart from the box's own
  // corner in x and y.
  Bounds origin = ElTextPaintBox(el);
  leaf->originX = origin.x, leaf->originY = origin.y;
}

void EditorHostFlowPrepaint(PaintCtx* pc, El* el, void* data) {
  auto* pending = static_cast<PendingLeaf*>(data);
  if (!pending || !pending->node || !EditorHostActive() || LayoutInScratchPass()) return;
  int len = 0;
  // Built first because the piece ranges below are checked against its length.
  char* text = LeafTextOf(pending->node, &len);
  if (!text) return;
  auto* pieces = new (std::nothrow) editor_host::LeafPiece[size_t(std::max(pending->pieces.Size(), 1))];
  if (!pieces) {
    std::free(text);
    return;
  }
  int n = 0;
  for (const editor_host::FlowPiece& f : pending->pieces) {
    // A text piece's end comes from the text its element really holds; only an object uses the end
    // it was registered with.
    int start = f.start, end = f.atom ? f.end : f.start + std::max(f.el->text.len, 0);
    // A piece that does not fit the node's text is skipped, so later slices of leaf.text stay
    // within the buffer. n counts only the accepted pieces.
    if (start < 0 || end > len || start > end) continue;
    if (end > start) EditorHostDecorate(f.el, pending->key, start, end, f.atom, f.highlightWord);
    editor_host::LeafPiece& p = pieces[n++];
    Bounds box = f.atom ? f.el->bounds : ElTextContentBounds(f.el);
    // Zero width together with an empty range is how PiecePosition and PieceIndex recognise an
    // empty piece.
    p.x = box.x, p.y = box.y, p.w = end > start ? box.w : 0, p.h = box.h;
    p.start = start, p.end = end;
    p.fontSize = LeafFontSize(f.el);
    p.lineHeightFactor = f.el->style.lineHeight;
    p.weight = ElTextWeight(f.el);
    p.atom = f.atom;
    p.wrap = f.el->style.flags & StyleWrap;
    p.wrapWidth = LeafWrapWidth(f.el);
    p.layout = f.atom ? nullptr : f.el->textLayout;
    // The leaf takes a reference of its own, so the layout outlives the element's hold on it;
    // FreeLeaf gives it back.
    if (p.layout) TextLayoutAddRef(p.layout);
  }
  LeafGeometry* leaf = RecordLeaf(pending->key);
  // Ownership passes to the leaf only further down, so this exit must release the layouts, the
  // array and the text itself.
  if (!leaf) {
    for (int i = 0; i < n; i++) TextLayoutRelease(pieces[i].layout);
    delete[] pieces;
    std::free(text);
    return;
  }
  leaf->x = el->bounds.x, leaf->y = el->bounds.y, leaf->width = el->bounds.w, leaf->height = el->bounds.h;
  leaf->text = text;
  leaf->textLen = len;
  leaf->length = len;
  leaf->lineHeight = pending->lineSpan;
  leaf->caretHeight = pending->lineSpan * kCaretShare;
  leaf->fontSize = LeafFontSize(el);
  leaf->lineHeightFactor = el->style.lineHeight;
  leaf->wrapWidth = LeafWrapWidth(el);
  leaf->weight = ElTextWeight(el);
  leaf->wrap = true;
  leaf->paint = pc;
  leaf->originX = el->bounds.x, leaf->originY = el->bounds.y;
  leaf->pieces = pieces;
  leaf->pieceCount = n;
  // Set even when no piece was accepted; positions then fall back to the origin and point lookups
  // to index 0, instead of measuring the text as a whole.
  leaf->hasPieces = true;
}

// `start` and `end` are the element's byte range within the leaf. Objects get colours over their
// box, text gets washes, and neither list is allocated until a decoration applies.
void EditorHostDecorate(El* el, u64 key, int start, int end, bool atom, bool highlightWord) {
  if (!el || gEditorHostScopes.len == 0 || start >= end) return;
  const EditorHostScope& scope = gEditorHostScopes.Last();
  if (!scope.decorations || scope.count <= 0) return;
  base::Arena* a = el->arena ? el->arena : base::GetTempArena();
  const TextSpan* existing = el->marks ? el->marks->washes : nullptr;
  int existingCount = el->marks && existing ? el->marks->washCount : 0;
  TextSpan* washes = nullptr;
  Rgba* tints = nullptr;
  int n = 0, tintCount = 0;
  for (int i = 0; i < scope.count; i++) {
    const editor_host::LeafDecoration& d = scope.decorations[i];
    // Ranges are half-open: a decoration 3..5 does not touch an element that starts at 5. Fully
    // transparent and empty decorations are skipped too.
    if (d.key != key || d.colour.a == 0 || d.end <= start || d.start >= end || d.start >= d.end) continue;
    if (atom) {
      if (!tints) {
        const AtomTints* had = AtomTintsOf(el);
        int have = had ? had->count : 0;
        // Room for the tints already set plus one for each decoration, so the loop needs no
        // further bounds check.
        tints = static_cast<Rgba*>(base::Alloc(a, int(sizeof(Rgba)) * (have + scope.count)));
        if (!tints) return;
        if (have > 0) std::memcpy(tints, had->colours, sizeof(Rgba) * size_t(have));
        tintCount = have;
      }
      tints[tintCount++] = d.colour;
      continue;
    }
    if (!washes) {
      // The extra slot is for the highlight's background, which may be added as a wash after the
      // loop.
      washes = static_cast<TextSpan*>(base::Alloc(a, int(sizeof(TextSpan)) * (existingCount + scope.count + 1)));
      if (!washes) return;
      if (existingCount > 0) std::memcpy(washes, existing, sizeof(TextSpan) * size_t(existingCount));
      n = existingCount;
    }
    TextSpan w;
    // Cut to the element and made relative to it: for an element 10..20, a decoration 5..13
    // becomes 0..3.
    w.start = std::max(d.start, start) - start, w.end = std::min(d.end, end) - start;
    w.color = w.background = d.colour;
    washes[n++] = w;
  }
  if (tints) SetAtomTints(el, tints, tintCount);
  if (!washes) return;
  if (highlightWord) {
    // The highlight's own wash stays last; a highlight still painted as a plain background
    // becomes that last wash over the whole word.
    if (existingCount > 0) {
      TextSpan own = washes[existingCount - 1];
      // The new washes slide down over the old last one, which is then put at the end: a, H, d1,
      // d2 becomes a, d1, d2, H.
      std::memmove(washes + existingCount - 1, washes + existingCount, sizeof(TextSpan) * size_t(n - existingCount));
      washes[n - 1] = own;
    } else if (el->style.flags & StyleHasBg) {
      TextSpan own;
      own.start = 0, own.end = el->text.len;
      own.color = own.background = el->style.bg.color;
      washes[n++] = own;
      // The background is now painted as a wash, so the plain one is switched off to keep it from
      // being drawn twice.
      el->style.flags &= ~u32(StyleHasBg);
    }
  }
  el->Washes(washes, n);
}

// --- Leaf geometry ---

base::PointF LeafGeometry::PositionForIndex(int index) const {
  index = std::clamp(index, 0, length);
  if (!hasPieces) return WholePosition(*this, index, true);
  for (int i = 0; i < pieceCount; i++) {
    const editor_host::LeafPiece& p = pieces[i];
    // Where two pieces meet, the index belongs to the one that starts there: with 0..5 and 5..9,
    // index 5 is the start of the second.
    if (p.start == index || (p.start < index && index < p.end)) return PiecePosition(*this, p, index, false);
  }
  // No piece holds the index, as at the very end of the text or in a gap left by a skipped piece,
  // so the end of the last listed piece before it is used.
  for (int i = pieceCount - 1; i >= 0; i--)
    if (pieces[i].end <= index) return PiecePosition(*this, pieces[i], pieces[i].end, true);
  return base::PointF{originX, originY};
}

// Affinity picks the side where an index has two places: 1 is the end of the piece or line before
// it, 0 the start of the one after it.
base::PointF LeafGeometry::PositionForCaret(editor_host::Caret caret) const {
  int index = std::clamp(caret.index, 0, length);
  if (!hasPieces) {
    // After a '\n' the index can only stand on the new line, so an upstream affinity is ignored
    // there.
    bool upstream = caret.affinity == 1 && !(index > 0 && text && text[index - 1] == '\n');
    return WholePosition(*this, index, upstream);
  }
  for (int i = 0; i < pieceCount; i++) {
    const editor_host::LeafPiece& p = pieces[i];
    // An empty piece has a single place, so it matches whichever affinity is asked for.
    bool empty = p.start == p.end && p.start == index;
    if (empty || (caret.affinity == 1 && p.end == index) || (caret.affinity == 0 && p.start == index))
      return PiecePosition(*this, p, index, caret.affinity == 1);
  }
  return PositionForIndex(index);
}

int LeafGeometry::IndexForPosition(base::PointF p) const {
  if (!text && !hasPieces) return 0;
  if (hasPieces) {
    const editor_host::LeafPiece* piece = NearestPiece(*this, p);
    return piece ? PieceIndex(*this, *piece, p) : 0;
  }
  // Only points beyond a corner are settled here, above and left or below and right; a point
  // outside on one axis goes on to the text measurement.
  if (p.y < y && p.x < x) return 0;
  if (p.y > y + height && p.x > x + width) return length;
  if (!paint) return 0;
  int index = TextIndexAt(paint, Text(), fontSize, wrapWidth, wrap, p.x - originX, p.y - originY, weight,
                          lineHeightFactor, TextAlign(0));
  return std::clamp(index, 0, length);
}

editor_host::Caret LeafGeometry::CaretForPosition(base::PointF p) const {
  editor_host::Caret caret;
  if (hasPieces) {
    const editor_host::LeafPiece* piece = NearestPiece(*this, p);
    if (!piece) return caret;
    caret.index = PieceIndex(*this, *piece, p);
    // Keeps the caret with the piece that was hit. At the right end of 0..5, followed by 5..9, the
    // answer is index 5 with affinity 1, so it does not jump to the next piece.
    caret.affinity = caret.index == piece->end && piece->end > piece->start ? 1 : 0;
    return caret;
  }
  caret.index = IndexForPosition(p);
  // The first and last index have only one place, and unwrapped text has no soft line ends to tell
  // apart.
  if (wrap && caret.index > 0 && caret.index < length) {
    // At a wrap, a point above the lower line's start that is level with the upper line's end
    // means the end of the upper line.
    base::PointF down = PositionForCaret(editor_host::Caret{caret.index, 0});
    base::PointF up = PositionForCaret(editor_host::Caret{caret.index, 1});
    // With the upper line at 0 and the lower at 20, a point at 12 gets affinity 1 and one at 25
    // keeps 0. If both positions are level there is no wrap at this index.
    if (p.y < down.y && up.y < down.y) caret.affinity = 1;
  }
  return caret;
}

const editor_host::LeafPiece* LeafGeometry::AtomAt(base::PointF p) const {
  for (int i = 0; i < pieceCount; i++) {
    const editor_host::LeafPiece& piece = pieces[i];
    // The right and bottom edges are excluded, so of two objects that share an edge only one
    // matches. Unlike NearestPiece, a point outside every object finds nothing.
    if (piece.atom && p.x >= piece.x && p.x < piece.x + piece.w && p.y >= piece.y && p.y < piece.y + piece.h)
      return &piece;
  }
  return nullptr;
}

}  // namespace vorn
