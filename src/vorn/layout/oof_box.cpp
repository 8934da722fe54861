// Placing one absolutely or fixed positioned box against its containing block: insets, the
// inset-modified containing block, sizing keywords, stretch, measured sizes, auto margins,
// self-alignment with its overflow rules, the static position when both insets of an axis are
// auto, and the box's share of the container's scrollable overflow. Invariant: the size handed
// to the box's own layout is never below its padding plus border.
#include "vorn/layout/grid.h"
#include "vorn/layout/layout.h"
#include "vorn/layout/oof.h"
#include "vorn/layout/sizing_keyword.h"

namespace taffy {

namespace {

float FloorZero(float v) { return v > 0 ? v : 0; }  // NaN becomes 0 as well

// Self-alignment keyword -> axis code (0 normal, 1 stretch, 2 start, 3 center, 4 end).
uint8_t SelfCode(uint8_t keyword) {
  // Keywords 5 and 6 depend on direction and have been rewritten to 1 or 2 by SetupAxes before
  // they get here, so the default case does not see them.
  switch (keyword) {
    case 0:
      return 0;
    case 2:
    case 4:
      return 4;
    case 7:
      return 3;
    case 9:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

// --- One axis ---

void OofAxis::Imcb(float* a, float* b) const {
  // An auto inset opens the range to the containing block's edge on that side. With both auto, the
  // range grows from the static rectangle according to staticAlignment, whose values are read as 1
  // center, 2 end and anything else start, unlike the codes in selfAlignment.
  bool s = IsSet(startInset), e = IsSet(endInset);
  bool startOnly = s && !e;
  if (s && e) {
    *a = startInset;
    *b = cbSize - endInset;
  } else if (s) {
    *a = startInset;
    *b = cbSize;
  } else if (e) {
    *b = cbSize - endInset;
    *a = *b < 0 ? *b : 0;
  } else if (staticAlignment == 2) {
    *a = 0;
    *b = staticEnd;
  } else if (staticAlignment == 1) {
    // The centered range is the widest one around the static center that stays within the nearer
    // edge. In a block of 100, a static rectangle 20 to 40 has center 30 and gives [0, 60]; center
    // 80 gives [60, 100].
    float c = (staticStart + staticEnd) * 0.5f;
    float toStart = c < 0 ? -c : c, toEnd = cbSize - c < 0 ? c - cbSize : cbSize - c;
    if (toStart <= toEnd) {
      *a = 0;
      *b = 2 * c;
    } else {
      *a = 2 * c - cbSize;
      *b = cbSize;
    }
  } else {
    *a = staticStart;
    *b = cbSize;
  }
  // Insets that cross leave an empty range, never a negative one. Insets 80 and 50 in a block of
  // 100 give [80, 80], or [50, 50] when reversed. A lone start inset keeps its own edge in both
  // directions.
  if (*b < *a) {
    if (reversed && !startOnly) *a = *b;
    else *b = *a;
  }
}

float OofAxis::Available(bool isTable) const {
  float a, b;
  Imcb(&a, &b);
  float margins = UnsetToZero(startMargin) + UnsetToZero(endMargin);
  // Auto margins count as zero here; they get their share later, in ResolveAutoMargins.
  float v = FloorZero((b - a) - margins);
  // Negative insets can make the range wider than the containing block, and a table may not use
  // that excess. Insets of -20 on both sides of a block of 100 offer 140 to other boxes but 100 to
  // a table.
  if (isTable) {
    float t = FloorZero(cbSize - margins);
    if (t < v) v = t;
  }
  return v;
}

float OofAxis::Position(float size, float m, float n) const {
  float outer = size + m + n;
  bool s = IsSet(startInset), e = IsSet(endInset);
  // One set inset fixes the box by itself, without alignment or clamping. With cbSize 100, end
  // inset 10, size 30 and end margin 5, the next line gives 55.
  if (s && !e) return startInset + m;
  if (!s && e) return cbSize - endInset - size - n;
  float a, b;
  Imcb(&a, &b);
  if (!s && !e) {
    // Safe static alignment falls back to the range's start edge, or its end edge when reversed,
    // once the outer size no longer fits.
    if (staticOverflow == 2 && outer > b - a) return reversed ? m + b - outer : m + a;
    if (staticAlignment == 1) return m + (staticStart + staticEnd - outer) * 0.5f;
    if (staticAlignment == 2) return m + staticEnd - outer;
    return m + staticStart;
  }
  // The fields hold the styled margins, while m and n are the used ones. An auto margin has
  // already absorbed the free space, so aligning again would shift the box twice.
  if (IsUnset(startMargin) || IsUnset(endMargin)) return m + a;
  enum { kStart, kCenter, kEnd } where;
  // Here kStart and kEnd mean the low and high edge of the range, so a reversed axis swaps them.
  // Normal, stretch and start all go to the start side.
  if (selfAlignment == 3) where = kCenter;
  else if (reversed) where = selfAlignment == 4 ? kStart : kEnd;
  else where = selfAlignment == 4 ? kEnd : kStart;
  bool overflows = outer > b - a;
  if (selfOverflow == 2 && overflows) where = reversed ? kEnd : kStart;
  float pos = where == kCenter ? m + (a + b - outer) * 0.5f : where == kEnd ? m + b - outer : m + a;
  // Clamping applies to default overflow only: an explicit safe or unsafe mode, normal alignment
  // and a box that fits all keep the position found above.
  if (selfOverflow != 0 || selfAlignment == 0 || !overflows) return pos;
  // Default overflow: keep the box inside the containing block (and its own range), except
  // towards the side a scrolling container can scroll to.
  float lower = a < 0 ? a : 0, upper = b > cbSize ? b : cbSize;
  // The scrollable side gets an infinite limit, which also makes the oversize test below fail, so
  // the box may run on in that direction.
  if (scrolls) {
    if (reversed) lower = -__builtin_inff();
    else upper = __builtin_inff();
  }
  // Too large even for the widened limits, the box is pinned to its start side and overflows at
  // the other.
  if (outer > upper - lower) return reversed ? m + upper - outer : m + lower;
  // With range [20, 70] in a block of 100, an end-aligned box of 80 without margins would start at
  // -10; the limits 0 and 100 move it to 0.
  if (pos > m + upper - outer) pos = m + upper - outer;
  if (pos < m + lower) pos = m + lower;
  return pos;
}

float ResolveStaticOffsetAxis(float start, float end, AxisStaticPosition code, float size, float m0, float m1) {
  float outer = size + m0 + m1;
  // The fit is tested against the static rectangle itself, not the inset-modified range, and the
  // fallback alignment comes from the candidate. Centering a box of 20 without margins between 10
  // and 50 gives 20.
  uint8_t c = (outer > end - start && code.overflow == 2) ? code.safeAlignment : code.alignment;
  if (c == 1) return m0 + (start + end - outer) * 0.5f;
  if (c == 2) return m0 + end - outer;
  return m0 + start;
}

// --- Sizing keywords ---

namespace {

struct KeywordSize {
  bool active = false;  // the axis is unset and styled with a keyword that resolves here
  bool direct = false;  // stretch: the available space itself
  AvailableSpace space;
};

// A keyword whose number is missing measures the box in no space.
KeywordSize KeywordFor(CompactLength l, float cb, float available, CalcResolver calc) {
  KeywordSize k;
  if (l.Class() == kTagStretch) {
    k.active = k.direct = true;
    return k;
  }
  k.active = SizingKeywordSpace(l, cb, available, calc, AvailableSpace::Definite(0), &k.space);
  return k;
}

}  // namespace

void ResolveAbsoluteSizingKeywords(TaffyTree* tree, NodeId node, base::SizeF* size, SizeDim styled, base::SizeF cb,
                                   RectEdges inset, RectEdges margin, SizingMode sizing) {
  // Unset insets and margins count as zero, and the floor keeps large insets from yielding a
  // negative space.
  float aw = FloorZero(cb.w - UnsetToZero(inset.left) - UnsetToZero(inset.right) - UnsetToZero(margin.left) -
                       UnsetToZero(margin.right));
  float ah = FloorZero(cb.h - UnsetToZero(inset.top) - UnsetToZero(inset.bottom) - UnsetToZero(margin.top) -
                       UnsetToZero(margin.bottom));
  KeywordSize kw, kh;
  // A component that is already set is left alone, since its KeywordSize stays inactive.
  if (IsUnset(size->w)) kw = KeywordFor(styled.width, cb.w, aw, tree->calc);
  if (IsUnset(size->h)) kh = KeywordFor(styled.height, cb.h, ah, tree->calc);
  LineBool noMargins{false, false};
  // When both axes need measuring, one call settles them together, so neither is measured against
  // a guess for the other.
  if (kw.active && kh.active && !kw.direct && !kh.direct) {
    *size = tree->MeasureChildSizeBoth(node, {Unset(), Unset()}, cb, {kw.space, kh.space}, sizing, noMargins);
    return;
  }
  if (kw.active) {
    size->w = kw.direct ? aw
                        : tree->MeasureChildSize(node, {Unset(), size->h}, cb, {kw.space, AvailableSpace::Definite(ah)},
                                                 sizing, AbsoluteAxis::Horizontal, noMargins);
  }
  if (kh.active) {
    // Width is settled first so that the height is measured at the final width. A stretched width
    // of 300 with a keyword height measures the height at 300.
    AvailableSpace width = AvailableSpace::Definite(IsSet(size->w) ? size->w : aw);
    size->h = kh.direct ? ah
                        : tree->MeasureChildSize(node, {size->w, Unset()}, cb, {width, kh.space}, sizing,
                                                 AbsoluteAxis::Vertical, noMargins);
  }
}

// --- Placing one box ---

namespace {

struct BoxStyle {
  RectEdges margin, padding, border, inset;
  base::SizeF pbSum, size, minSize, maxSize;
  float ratio;
};

BoxStyle ResolveBoxStyle(const Style& style, base::SizeF cb, CalcResolver calc) {
  BoxStyle b;
  // Margin, padding and border percentages all refer to the containing block's width, vertical
  // sides included: a 10% top margin in a 200 by 400 block is 20. Insets use the size of their own
  // axis. Auto margins and insets stay unset, which later steps test for.
  b.margin = style.margin.MaybeResolve(cb.w, calc);
  b.padding = style.padding.ResolveOrZero(cb.w, calc);
  b.border = style.border.ResolveOrZero(cb.w, calc);
  b.inset = style.inset.MaybeResolveZip(cb, calc);
  b.pbSum = {b.padding.left + b.padding.right + b.border.left + b.border.right,
             b.padding.top + b.padding.bottom + b.border.top + b.border.bottom};
  StyledSizes st = ResolveNodeStyledSizes(style, cb, calc, b.pbSum, true);
  // Raising the minimum to padding plus border carries that floor into each later Clamp.
  b.minSize = {MaxF(st.minSize.w, b.pbSum.w), MaxF(st.minSize.h, b.pbSum.h)};
  b.maxSize = st.maxSize;
  b.size = {ClampF(st.size.w, b.minSize.w, b.maxSize.w), ClampF(st.size.h, b.minSize.h, b.maxSize.h)};
  b.ratio = StyleAspectRatio(style);
  return b;
}

void TransferRatio(base::SizeF* s, float ratio) {
  // The ratio is width over height: ratio 2 turns height 50 into width 100. Nothing changes unless
  // exactly one side is set, and a result that is not finite stays unset.
  if (IsUnset(ratio)) return;
  if (IsUnset(s->w) && IsSet(s->h)) s->w = FiniteOrUnset(s->h * ratio);
  else if (IsUnset(s->h) && IsSet(s->w)) s->h = FiniteOrUnset(s->w / ratio);
}

void Clamp(base::SizeF* s, const BoxStyle& b) {
  s->w = ClampF(s->w, b.minSize.w, b.maxSize.w);
  s->h = ClampF(s->h, b.minSize.h, b.maxSize.h);
}

void SetupAxes(const OofCandidate& c, const Style& style, const BoxStyle& b, base::SizeF cb, base::PointF origin,
               Direction direction, OverflowXY containerOverflow, OofAxis* ax, OofAxis* ay) {
  ax->cbSize = cb.w;
  ax->startInset = b.inset.left;
  ax->endInset = b.inset.right;
  ax->startMargin = b.margin.left;
  ax->endMargin = b.margin.right;
  // Static positions arrive in the container's coordinates; subtracting the origin makes them
  // relative to the containing block, as the insets are. LayoutOofBox adds the origin back.
  ax->staticStart = c.xStaticStart - origin.x;
  ax->staticEnd = c.xStaticEnd - origin.x;
  ax->staticAlignment = c.xStatic.alignment;
  ax->staticOverflow = c.xStatic.overflow;
  ax->staticSafe = c.xStatic.safeAlignment;
  ax->inlineAxis = 1;
  // Only the horizontal axis can be reversed; ay keeps the zero defaults for reversed and
  // inlineAxis.
  ax->reversed = direction == Direction::Rtl;
  ax->scrolls = IsScrollOverflow(containerOverflow.x);
  ay->cbSize = cb.h;
  ay->startInset = b.inset.top;
  ay->endInset = b.inset.bottom;
  ay->startMargin = b.margin.top;
  ay->endMargin = b.margin.bottom;
  ay->staticStart = c.yStaticStart - origin.y;
  ay->staticEnd = c.yStaticEnd - origin.y;
  ay->staticAlignment = c.yStatic.alignment;
  ay->staticOverflow = c.yStatic.overflow;
  ay->staticSafe = c.yStatic.safeAlignment;
  ay->scrolls = IsScrollOverflow(containerOverflow.y);

  AlignItems h = style.justifySelf.set ? style.justifySelf.value : AlignItems{0, 0};
  // Keywords 5 and 6 follow the box's own direction, while the axis runs in the container's. If
  // the two differ, 5 becomes 2 and 6 becomes 1.
  bool sameDirection = style.direction == direction;
  if (h.keyword == 5) h.keyword = sameDirection ? 1 : 2;
  else if (h.keyword == 6) h.keyword = sameDirection ? 2 : 1;
  AlignItems v = style.alignSelf.set ? style.alignSelf.value : AlignItems{0, 0};
  if (v.keyword == 5) v.keyword = 1;
  else if (v.keyword == 6) v.keyword = 2;
  ax->selfAlignment = SelfCode(h.keyword);
  ax->selfOverflow = h.overflow;
  ay->selfAlignment = SelfCode(v.keyword);
  ay->selfOverflow = v.overflow;
}

bool Stretches(const OofAxis& axis, float size, const Style& style) {
  // Stretching needs an auto size between two set insets. Explicit stretch then applies to every
  // box, normal alignment only to boxes that are neither tables nor replaced.
  if (IsSet(size) || IsUnset(axis.startInset) || IsUnset(axis.endInset)) return false;
  if (axis.selfAlignment == 1) return true;
  return axis.selfAlignment == 0 && !style.itemIsTable && !style.itemIsReplaced;
}

// Sizes of steps 6 to 8: keywords, stretch, then measurement for what is still unset.
base::SizeF ResolveSize(TaffyTree* tree, NodeId node, const Style& style, BoxStyle* b, base::SizeF cb,
                        const OofAxis& ax, const OofAxis& ay, base::SizeF available) {
  base::SizeF size = b->size;
  if (style.size.width.IsSizingKeyword() || style.size.height.IsSizingKeyword()) {
    ResolveAbsoluteSizingKeywords(tree, node, &size, style.size, cb, b->inset, b->margin, SizingMode::InherentSize);
    TransferRatio(&size, b->ratio);
    Clamp(&size, *b);
  }
  bool stretchX = Stretches(ax, size.w, style);
  bool stretchY = Stretches(ay, size.h, style);
  // If both axes stretch explicitly, the ratio is dropped; otherwise the stretched width would set
  // the height through TransferRatio and the vertical stretch would be skipped.
  bool ignoreRatio = stretchX && stretchY && ax.selfAlignment == 1 && ay.selfAlignment == 1;
  float ratio = ignoreRatio ? Unset() : b->ratio;
  if (stretchX) {
    // A table takes the space as a minimum instead of a size, so its content can still make it
    // larger. The change goes through b and so reaches the Clamp calls that follow.
    if (style.itemIsTable) b->minSize.w = MaxF(UnsetToZero(b->minSize.w), available.w);
    else size.w = available.w;
    TransferRatio(&size, ratio);
    Clamp(&size, *b);
  }
  // Checked again because the ratio may have filled the height: a width stretched to 200 with
  // ratio 2 gives height 100, which stands.
  if (stretchY && IsUnset(size.h)) {
    if (style.itemIsTable) b->minSize.h = MaxF(UnsetToZero(b->minSize.h), available.h);
    else size.h = available.h;
    TransferRatio(&size, ratio);
    Clamp(&size, *b);
  }
  if (IsUnset(size.w) || IsUnset(size.h)) {
    // Sizes already known are passed in and kept; only the unset components are taken from the
    // measurement.
    base::SizeF m = tree->MeasureChildSizeBoth(
        node, size, cb, {AvailableSpace::Definite(available.w), AvailableSpace::Definite(available.h)},
        SizingMode::InherentSize, LineBool{false, false});
    if (IsUnset(size.w)) size.w = m.w;
    if (IsUnset(size.h)) size.h = m.h;
    Clamp(&size, *b);
  }
  return size;
}

// Auto margins of one axis once the size is known.
void ResolveAutoMargins(const OofAxis& axis, float size, float* start, float* end) {
  bool autoStart = IsUnset(axis.startMargin), autoEnd = IsUnset(axis.endMargin);
  *start = UnsetToZero(axis.startMargin);
  *end = UnsetToZero(axis.endMargin);
  // With an inset left auto there is no fixed range to share out, so auto margins are used as
  // zero.
  if (IsUnset(axis.startInset) || IsUnset(axis.endInset)) return;
  float a, b;
  axis.Imcb(&a, &b);
  float free = (b - a) - size;
  if (autoStart && autoEnd) {
    // A box too wide for its range keeps a zero start margin and the end margin turns negative.
    // For a range of 100 and a size of 140 that is 0 and -40, swapped when reversed; the vertical
    // axis splits it into -20 and -20.
    if (axis.inlineAxis && free < 0) {
      *start = axis.reversed ? free : 0;
      *end = axis.reversed ? 0 : free;
    } else {
      *start = *end = free * 0.5f;
    }
  } else if (autoStart) {
    *start = free - *end;
  } else if (autoEnd) {
    *end = free - *start;
  }
}

// A box whose containing block is a grid container is placed in the grid area its own grid lines
// name (else the containing block's edges) instead of the container's padding box, whether the
// grid is its parent or an ancestor further out: the grid keeps its summary for every
// out-of-flow descendant it claims.
void UseGridArea(TaffyTree* tree, NodeId node, NodeId container, base::SizeF* cb, base::PointF* origin) {
  // The style is that of the claiming container, not of the box's parent.
  if (tree->GetStyle(container).display != Display::Grid) return;
  RectEdges fallback{origin->x, origin->x + cb->w, origin->y, origin->y + cb->h};
  RectEdges area;
  // When no area is returned, cb and origin keep the container's values.
  if (!GridOofArea(tree, container, node, fallback, &area)) return;
  *origin = {area.left, area.top};
  *cb = {Floor0(area.right - area.left), Floor0(area.bottom - area.top)};
}

}  // namespace

OofBoxResult LayoutOofBox(TaffyTree* tree, const OofCandidate& c, base::SizeF cb, base::PointF origin,
                          Direction direction, bool useGridArea, NodeId container, OverflowXY containerOverflow,
                          bool* cached) {
  OofBoxResult r;
  // Cleared before the early return so that the caller gets a defined value for a node without a
  // record.
  if (cached) *cached = false;
  NodeData* rec = tree->Get(c.node);
  if (!rec) return r;
  // This must come first: percentages, insets and static offsets below are all resolved against
  // the cb and origin it may replace.
  if (useGridArea) UseGridArea(tree, c.node, container, &cb, &origin);
  const Style& style = *rec->style;
  BoxStyle b = ResolveBoxStyle(style, cb, tree->calc);
  OofAxis ax, ay;
  SetupAxes(c, style, b, cb, origin, direction, containerOverflow, &ax, &ay);
  base::SizeF available{ax.Available(style.itemIsTable), ay.Available(style.itemIsTable)};
  // b is passed by pointer because stretching a table raises its minimum size.
  base::SizeF size = ResolveSize(tree, c.node, style, &b, cb, ax, ay, available);

  LayoutInput input;
  input.runMode = RunMode::PerformLayout;
  input.axis = RequestedAxis::Both;
  input.knownDimensions = size;
  input.parentSize = cb;
  input.availableSpace = {AvailableSpace::Definite(available.w), AvailableSpace::Definite(available.h)};
  input.definite = {true, true};
  input.verticalMarginsAreCollapsible = {false, false};
  // The cache is asked before the layout runs, since computing may store an entry for this same
  // input and hide whether one existed. The root uses the answer to decide whether to add hoisted
  // children.
  if (cached) {
    LayoutOutput probe;
    *cached = tree->CacheGet(c.node, input, &probe);
  }
  LayoutOutput out = tree->ComputeChildLayout(c.node, input);

  Layout& l = r.layout;
  // Margins come before the location because Position takes the used values. Both work from the
  // size the layout returned, not the one requested.
  ResolveAutoMargins(ax, out.size.w, &l.margin.left, &l.margin.right);
  ResolveAutoMargins(ay, out.size.h, &l.margin.top, &l.margin.bottom);
  l.order = c.order;
  l.size = out.size;
  l.location = {origin.x + ax.Position(out.size.w, l.margin.left, l.margin.right),
                origin.y + ay.Position(out.size.h, l.margin.top, l.margin.bottom)};
  l.scrollableOverflow = out.scrollableOverflow;
  float gutter = StyleScrollbarWidth(style);
  // The axes cross over: a vertical scrollbar takes width and a horizontal one takes height.
  l.scrollbarSize = {style.overflow.y == Overflow::Scroll ? gutter : 0,
                     style.overflow.x == Overflow::Scroll ? gutter : 0};
  l.border = b.border;
  l.padding = b.padding;
  // Stored only once all fields are filled in; for an out-of-flow root, PlaceRootCandidates reads
  // this layout back.
  tree->SetUnroundedLayout(c.node, l);

  bool scrolls = IsScrollOverflow(containerOverflow.x) || IsScrollOverflow(containerOverflow.y);
  base::PointF rel{l.location.x - origin.x, l.location.y - origin.y};
  // In right-to-left containers the offset is measured from the right edge, so overflow to the
  // left counts as positive. In a block of 300, a box 40 wide at 250 is mirrored to 10.
  if (direction == Direction::Rtl) rel.x = cb.w - rel.x - l.size.w;
  r.contribution =
      ComputeScrollableOverflowContribution(rel, l.size, l.scrollableOverflow, style.overflow, style.contain, scrolls);
  // These are still in the box's own coordinates; PerformOofLayout moves them by the box's
  // location.
  r.candidates = static_cast<OofCandidates&&>(out.oofCandidates);
  return r;
}

}  // namespace taffy
