// Block layout, the flow: children top to bottom with margin collapsing (between siblings, with
// the parent, through empty boxes), clearance past floats, floats placed in the shared float
// context, formatting-context roots placed beside or below floats, horizontal alignment, and
// static positions of absolutely positioned children. Invariants: the committed position never
// includes uncommitted (pending) margins; a box with clearance never collapses through.
#include "vorn/layout/block_internal.h"

namespace taffy {
namespace block {

namespace {

constexpr float kFitTolerance = 0.001f;

struct Flow {
  Node* n = nullptr;
  float position = 0;
  CollapsibleMarginSet pending, firstMargins;
  bool atTop = true;
  bool floatHint = false;
  float staticY = 0;
  FlowResult result;
  OofCandidates* candidates = nullptr;
};

bool ClearsLeft(Clear c) { return c == Clear::Left || c == Clear::Both; }
bool ClearsRight(Clear c) { return c == Clear::Right || c == Clear::Both; }

// Relative offset of an item, insets resolved against the node's inner size.
base::PointF RelativeOffset(const Node* n, const Item& it) {
  if (it.style->position != Position::Relative) return {0, 0};
  RectEdges inset = it.style->inset.MaybeResolveZip({n->innerW, n->innerH}, n->tree->calc);
  float x = n->rtl ? (IsSet(inset.right) ? -inset.right : UnsetToZero(inset.left))
                   : (IsSet(inset.left)    ? inset.left
                      : IsSet(inset.right) ? -inset.right
                                           : 0);
  float y = IsSet(inset.top) ? inset.top : IsSet(inset.bottom) ? -inset.bottom : 0;
  return {x, y};
}

// Horizontal position of an item's border box of width w in a band [left, left + bandWidth]
// that already excludes its resolved margins (auto margins count 0 there).
struct Placement {
  float x = 0;
  float marginLeft = 0, marginRight = 0;  // margins as used (auto shares filled in)
};

Placement PlaceX(const Node* n, const Item& it, bool hasWidth, float w, float left, float bandWidth) {
  Placement p;
  bool autoLeft = IsUnset(it.margin.left), autoRight = IsUnset(it.margin.right);
  p.marginLeft = it.MarginOr0(it.margin.left);
  p.marginRight = it.MarginOr0(it.margin.right);
  float free = bandWidth - w;
  float endX = left + bandWidth - w;  // end-aligned position
  if (autoLeft || autoRight) {
    float f = free > 0 ? free : 0;
    float leftShare = autoLeft ? (autoRight ? f * 0.5f : f) : 0;
    float rightShare = autoRight ? (autoLeft ? f * 0.5f : f) : 0;
    p.marginLeft += leftShare;
    p.marginRight += rightShare;
    p.x = n->rtl ? endX - rightShare : left + leftShare;
    return p;
  }
  const Style& s = *it.style;
  bool explicitJustify = s.justifySelf.set || n->style->justifyItems.keyword != 0;
  if (hasWidth && explicitJustify) {
    AlignItems a = s.justifySelf.set ? s.justifySelf.value : n->style->justifyItems;
    uint8_t k = ResolveSelfKeyword(a.keyword, s.direction == n->style->direction);
    float shift = 0;
    if (!(free < 0 && a.overflow == 2)) {
      if (k == 2 || k == 4) shift = free;
      else if (k == 7) shift = free * 0.5f;
    }
    p.x = n->rtl ? endX - shift : left + shift;
    return p;
  }
  p.x = n->rtl ? endX : left;
  if (free > 0) {
    uint8_t align = n->style->textAlign;
    if (align == 3) p.x += n->rtl ? -free * 0.5f : free * 0.5f;
    else if (align == 2 && !n->rtl) p.x += free;
    else if (align == 1 && n->rtl) p.x -= free;
  }
  return p;
}

void WriteItemLayout(const Node* n, Item* it, const LayoutOutput& out, base::PointF location, const Placement& p) {
  Layout& l = it->layout;
  l.order = it->order;
  l.location = location;
  l.size = out.size;
  l.scrollableOverflow = out.scrollableOverflow;
  float gutter = StyleScrollbarWidth(*it->style);
  l.scrollbarSize = {it->style->overflow.y == Overflow::Scroll ? gutter : 0,
                     it->style->overflow.x == Overflow::Scroll ? gutter : 0};
  l.border = it->border;
  l.padding = it->padding;
  l.margin = {p.marginLeft, p.marginRight, it->MarginOr0(it->margin.top), it->MarginOr0(it->margin.bottom)};
  it->layoutWritten = true;
  (void)n;
}

void KeepCandidates(Flow* f, Item* it, LayoutOutput* out) {
  it->candidateStart = f->candidates->len;
  bool kept = base::VecAppendVec(*f->candidates, out->oofCandidates);
  it->candidateCount = kept ? out->oofCandidates.len : 0;
}

void TakeBaseline(Flow* f, const Item& it, const LayoutOutput& out, float y) {
  if (IsSet(f->result.baseline)) return;
  float b = out.firstBaselines[0];
  if (IsScrollOverflow(it.style->overflow.y)) {
    float h = out.size.h;
    b = IsSet(b) ? b : h;
    b = b < 0 ? 0 : (b > h ? h : b);
  }
  if (IsSet(b)) f->result.baseline = b + y;
}

LayoutInput ChildInput(const Node* n, base::SizeF known, float availableWidth, bool collapsible) {
  LayoutInput in;
  in.runMode = n->input.runMode;
  in.sizingMode = SizingMode::InherentSize;
  in.axis = RequestedAxis::Both;
  in.knownDimensions = known;
  in.definite = {true, true};
  in.parentSize = {n->innerW, n->innerH};
  in.availableSpace = {AvailableSpace::Definite(availableWidth), AvailableSpace::MaxContent()};
  in.verticalMarginsAreCollapsible = {collapsible, collapsible};
  return in;
}

// What committing an item needs beyond the flow state.
struct Commit {
  CollapsibleMarginSet topSet, bottomSet;
  bool clearance = false;
  bool pushedDown = false;
  bool collapsesThrough = false;
  bool outputCollapses = false;
  float advance = 0;
  float y = 0;  // without the relative offset
  float height = 0;
};

void SavePendingFloats(BlockContext* ctx) {
  if (!ctx->hasSavedPendingFloat) {
    ctx->savedPendingFloat[0] = ctx->pendingFloat[0];
    ctx->savedPendingFloat[1] = ctx->pendingFloat[1];
    ctx->hasSavedPendingFloat = true;
  }
  ctx->pendingFloat[0] = ctx->pendingFloat[1] = false;
}

void CommitItem(Flow* f, const Commit& c) {
  if (f->atTop && !c.clearance && !c.pushedDown) {
    f->firstMargins = Combine(f->firstMargins, c.topSet);
    if (c.collapsesThrough) f->firstMargins = Combine(f->firstMargins, c.bottomSet);
    else f->atTop = false;
  } else {
    f->atTop = false;
  }
  if (c.collapsesThrough) {
    f->pending = Combine(f->pending, Combine(c.topSet, c.bottomSet));
    f->staticY = f->position + c.advance + c.height;
    return;
  }
  f->result.allCollapsedThrough = false;
  if (c.clearance && c.outputCollapses) {
    f->position = c.y + c.height - Resolved(c.topSet);
    f->pending = Combine(c.topSet, c.bottomSet);
    f->result.lastAdvanceHadClearanceCollapse = true;
  } else {
    f->position = c.y + c.height;
    f->pending = c.bottomSet;
    f->result.lastAdvanceHadClearanceCollapse = false;
  }
  SavePendingFloats(f->n->ctx);
  f->staticY = f->position + Resolved(f->pending);
}

// --- Children that share the node's formatting context ---

// A cached result of a child that shares the formatting context is only valid while no float
// takes part: the cache key does not see the float context, and a cache hit would skip placing
// the child's own floats for the siblings that follow. So the child is laid out afresh when the
// context already has floats or when floats sit in its part of the context (found by walking
// its descendants that share the context).
bool DependsOnFloats(TaffyTree* tree, NodeId child, const FloatContext& floats) {
  NodeData* rec = tree->Get(child);
  if (!rec || rec->children.len == 0) return false;
  if (floats.hasFloats) return true;
  base::Vec<NodeId> stack;
  stack.Append(child);
  bool found = false;
  int32_t budget = tree->nodes.len;  // ends the walk on a child list made cyclic by mistake
  while (stack.len > 0 && !found && budget-- > 0) {
    NodeData* node = tree->Get(stack[stack.len - 1]);
    stack.RemoveAt(stack.len - 1);
    if (!node) continue;
    for (int32_t i = 0; i < node->children.len && !found; i++) {
      NodeData* c = tree->Get(node->children[i]);
      if (!c || c->style->display == Display::None) continue;
      bool outOfFlow = c->style->position == Position::Absolute || c->style->position == Position::Fixed;
      if (!outOfFlow &&
          (c->style->floatDirection == FloatDirection::Left || c->style->floatDirection == FloatDirection::Right)) {
        found = true;
      } else if (IsSameContext(*c->style) && c->children.len > 0) {
        stack.Append(node->children[i]);
      }
    }
  }
  stack.Free();
  return found;
}

// The context a child sharing the node's formatting context sees: its estimated top (its own
// top margin or its clearance included) and its border-box distances from the context's edges.
BlockContext DeriveContext(const Flow* f, const Item& it, float w, float bandLeft, float bandWidth, float clearAt) {
  const Node* n = f->n;
  const BlockContext* ctx = n->ctx;
  BlockContext child;
  child.floats = ctx->floats;
  float mt = it.MarginOr0(it.margin.top);
  child.y = ctx->y + MaxF(f->position + Resolved(Absorb(f->pending, mt)), clearAt);
  if (IsSet(w)) {
    float x = PlaceX(n, it, true, w, bandLeft, bandWidth).x;
    child.left = ctx->left + x;
    child.right = ctx->right + (n->width - x - w);
  } else {
    child.left = ctx->contentLeft + it.MarginOr0(it.margin.left);
    child.right = ctx->contentRight + it.MarginOr0(it.margin.right);
  }
  child.pendingFloat[0] = ctx->pendingFloat[0];
  child.pendingFloat[1] = ctx->pendingFloat[1];
  return child;
}

void LayOutSameContext(Flow* f, Item* it) {
  Node* n = f->n;
  BlockContext* ctx = n->ctx;
  float ml = it->MarginOr0(it->margin.left), mr = it->MarginOr0(it->margin.right);
  float mt = it->MarginOr0(it->margin.top), mb = it->MarginOr0(it->margin.bottom);
  bool atTopT = f->atTop && n->topCollapses;
  float bandLeft = n->ContentLeft() + ml;
  float bandWidth = MaxF(0, n->innerW - ml - mr);
  float w = ItemWidth(n, *it, bandWidth);
  float h = ItemHeight(n, *it, atTopT, false);
  float clearAt = Unset();
  if (it->clear != Clear::None) {
    float cy = ctx->floats->ClearPosition(it->clear);
    if (IsSet(cy)) clearAt = cy - ctx->y;
  }
  BlockContext child = DeriveContext(f, *it, w, bandLeft, bandWidth, clearAt);
  // Only floats placed before this item are pending for its own clearance; floats inside it are
  // handed on to the siblings that follow.
  bool pendingSide =
      (ClearsLeft(it->clear) && ctx->pendingFloat[0]) || (ClearsRight(it->clear) && ctx->pendingFloat[1]);
  // A result kept from a layout beside floats is not this one's when the floats changed, or are
  // gone: the floats of the context to come are not those the result saw.
  NodeData* rec = n->tree->Get(it->node);
  if (DependsOnFloats(n->tree, it->node, *ctx->floats) || (rec && rec->cold->besideFloats)) {
    n->tree->CacheClear(it->node);
  }
  LayoutOutput out = n->tree->ComputeBlockChildLayout(it->node, ChildInput(n, {w, h}, bandWidth, true), &child);
  rec = n->tree->Get(it->node);  // a measure callback may have removed it
  if (rec) rec->cold->besideFloats = ctx->floats->hasFloats;
  for (int k = 0; k < 2; k++) {
    ctx->pendingFloat[k] |= child.hasSavedPendingFloat ? child.savedPendingFloat[k] : child.pendingFloat[k];
  }
  Commit c;
  c.topSet = Absorb(out.topMargin, mt);
  c.bottomSet = Absorb(out.bottomMargin, mb);
  if (IsSet(clearAt)) {
    c.clearance = pendingSide || f->position + Resolved(Combine(f->pending, c.topSet)) < clearAt;
  }
  if (c.clearance) c.advance = clearAt - f->position - (atTopT ? Resolved(f->pending) : 0);
  else c.advance = atTopT ? 0 : Resolved(Combine(f->pending, c.topSet));
  c.outputCollapses = out.marginsCanCollapseThrough;
  c.collapsesThrough = out.marginsCanCollapseThrough && !c.clearance;
  c.y = f->position + c.advance;
  c.height = out.size.h;
  base::PointF rel = RelativeOffset(n, *it);
  Placement p = PlaceX(n, *it, IsSet(w), out.size.w, bandLeft, bandWidth);
  WriteItemLayout(n, it, out, {p.x + rel.x, c.y + rel.y}, p);
  KeepCandidates(f, it, &out);
  TakeBaseline(f, *it, out, c.y + rel.y);
  CommitItem(f, c);
  ctx->floatBottom = MaxF(ctx->floatBottom, child.floatBottom + c.y);
}

// --- Children that start their own formatting context ---

float SlotStretch(const BfcSlot& slot, const Item& it) {
  float w = slot.widthWithMargins;
  float negativeMargins = -(it.MarginOr0(it.margin.left) + it.MarginOr0(it.margin.right));
  return MaxF(0, MaxF(w, negativeMargins));
}

struct Band {
  float top = 0, left = 0, width = 0;
  bool pushedDown = false;
};

// Beside the floats: the first band (from the candidate top down) wide enough for the item.
Band FindBand(Flow* f, const Item& it, float candidateTop, float* width) {
  Node* n = f->n;
  BlockContext* ctx = n->ctx;
  float insets[2] = {ctx->contentLeft, ctx->contentRight};
  float margins[2] = {it.MarginOr0(it.margin.left), it.MarginOr0(it.margin.right)};
  Direction dir = n->style->direction;
  float y = ctx->y + candidateTop;
  BfcSlot slot = ctx->floats->FindBfcSlot(y, insets, margins, dir, it.clear, -1);
  *width = ItemWidth(n, it, SlotStretch(slot, it));
  while (IsSet(*width) && *width > slot.width + kFitTolerance && slot.index != -1) {
    slot = ctx->floats->FindBfcSlot(y, insets, margins, dir, it.clear, slot.index);
    *width = ItemWidth(n, it, SlotStretch(slot, it));
  }
  Band b;
  b.top = slot.top - ctx->y;
  b.width = SlotStretch(slot, it);
  // The slot's start already includes the start margin (or the float occupancy absorbing it).
  b.left = n->rtl ? slot.start + slot.width - b.width - ctx->left : slot.start - ctx->left;
  b.pushedDown = b.top > candidateTop;
  f->floatHint = slot.index != -1;
  return b;
}

void LayOutOwnContext(Flow* f, Item* it) {
  Node* n = f->n;
  BlockContext* ctx = n->ctx;
  float ml = it->MarginOr0(it->margin.left), mr = it->MarginOr0(it->margin.right);
  float mt = it->MarginOr0(it->margin.top), mb = it->MarginOr0(it->margin.bottom);
  bool atTopT = f->atTop && n->topCollapses;
  float advance = atTopT ? 0 : Resolved(Absorb(f->pending, mt));
  float candidateTop = f->position + advance;
  const FloatContext* fc = ctx->floats;
  bool search = f->floatHint || (fc->hasFloats && fc->slots.len > 0 && fc->LastBottom() > ctx->y + candidateTop);
  Band band;
  float w;
  if (search) {
    band = FindBand(f, *it, candidateTop, &w);
  } else {
    band.top = candidateTop;
    band.left = n->ContentLeft() + ml;
    band.width = MaxF(0, n->innerW - ml - mr);
    w = ItemWidth(n, *it, band.width);
    f->floatHint = false;
  }
  float h = ItemHeight(n, *it, atTopT, false);
  LayoutOutput out = n->tree->ComputeBlockChildLayout(it->node, ChildInput(n, {w, h}, band.width, false), nullptr);
  Commit c;
  c.topSet = Absorb(out.topMargin, mt);
  c.bottomSet = Absorb(out.bottomMargin, mb);
  c.pushedDown = band.pushedDown;
  c.outputCollapses = out.marginsCanCollapseThrough;
  c.collapsesThrough = out.marginsCanCollapseThrough;
  c.y = band.top;
  c.advance = band.top - f->position;
  c.height = out.size.h;
  base::PointF rel = RelativeOffset(n, *it);
  Placement p = PlaceX(n, *it, IsSet(w), out.size.w, band.left, band.width);
  WriteItemLayout(n, it, out, {p.x + rel.x, c.y + rel.y}, p);
  KeepCandidates(f, it, &out);
  TakeBaseline(f, *it, out, c.y + rel.y);
  CommitItem(f, c);
}

// --- Floats ---

void LayOutFloat(Flow* f, Item* it) {
  Node* n = f->n;
  BlockContext* ctx = n->ctx;
  float ml = it->MarginOr0(it->margin.left), mr = it->MarginOr0(it->margin.right);
  float mt = it->MarginOr0(it->margin.top), mb = it->MarginOr0(it->margin.bottom);
  float stretch = MaxF(0, n->innerW - ml - mr);
  float w = ItemWidth(n, *it, stretch);
  float h = ItemHeight(n, *it, false, false);
  LayoutOutput out = n->tree->PerformChildLayout(it->node, {w, h}, {n->innerW, n->innerH},
                                                 {AvailableSpace::Definite(stretch), AvailableSpace::MaxContent()},
                                                 SizingMode::InherentSize, LineBool{false, false});
  base::SizeF box{ml + out.size.w + mr, mt + out.size.h + mb};
  bool atTopT = f->atTop && n->topCollapses;
  float minTop = ctx->y + f->position + (atTopT ? 0 : Resolved(f->pending));
  int side = it->floatDirection == FloatDirection::Right ? 1 : 0;
  if (atTopT) ctx->pendingFloat[side] = true;
  float insets[2] = {ctx->contentLeft, ctx->contentRight};
  base::PointF at = ctx->floats->PlaceFloatedBox(box, minTop, insets, it->floatDirection, it->clear);
  Placement p;
  p.marginLeft = ml;
  p.marginRight = mr;
  base::PointF rel = RelativeOffset(n, *it);
  base::PointF location{at.x - ctx->left + ml + rel.x, at.y - ctx->y + mt + rel.y};
  WriteItemLayout(n, it, out, location, p);
  KeepCandidates(f, it, &out);
  ctx->floatBottom = MaxF(ctx->floatBottom, at.y - ctx->y + box.h);
  f->floatHint = true;
}

}  // namespace

FlowResult LayOutChildren(Node* n, base::Vec<Item>& items, OofCandidates* candidates) {
  Flow f;
  f.n = n;
  f.candidates = candidates;
  f.position = n->padding.top + n->border.top;
  f.staticY = f.position;
  const FloatContext* fc = n->ctx->floats;
  f.floatHint = fc->hasFloats && fc->slots.len > 0 && fc->LastBottom() > n->ctx->y + f.position;
  for (Item& it : items) {
    if (it.absolute) {
      it.staticPosition = {n->rtl ? n->width - n->ContentRight() : n->ContentLeft(), f.staticY};
    } else if (it.IsFloat()) {
      LayOutFloat(&f, &it);
    } else if (it.sameContext) {
      LayOutSameContext(&f, &it);
    } else {
      LayOutOwnContext(&f, &it);
    }
  }
  bool dropPending = n->bottomCollapses && !f.result.lastAdvanceHadClearanceCollapse;
  float below = n->padding.bottom + n->border.bottom + n->gutterBottom;
  float content = f.position + (dropPending ? 0 : Resolved(f.pending)) + below;
  // Floats belong to the content box: padding and border come below the lowest one.
  if (n->independent || n->ctx->isRoot) content = MaxF(content, n->ctx->floatBottom + below);
  f.result.contentHeight = content > 0 ? content : 0;
  f.result.firstMargins = f.firstMargins;
  f.result.pending = f.pending;
  return f.result;
}

}  // namespace block
}  // namespace taffy
