// What the paint pass records for input handling while it walks: the hit rectangle of every
// pointer-sensitive element (parent before child, each naming its enclosing record), the
// scroll record of every scrolling element, occluders over native views and the inspector's
// pick. Records hold the visible (clipped) rectangle, so pointer input sees what is on screen.

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/paint_el_internal.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// True as soon as one reason is found. It must cover whatever the hit record carries for input
// handling, because an element that fails here and has no tip leaves no record at all.
bool PointerSensitive(const El* el) {
  const Listener* ls[] = {&el->Events().onClick,       &el->Events().onHover,        &el->Events().onMouseMove,
                          &el->Events().onMouseDown,   &el->Events().onMouseUp,      &el->Events().onLongPress,
                          &el->Events().onDragMove,    &el->Events().onMouseDownOut, &el->Events().onMouseUpOut,
                          &el->Events().onScrollWheel, &el->Events().onDrop};
  // A scroll mask alone is enough, since PaintScrollRecord then stores the current hit index as
  // the element's own record.
  if (el->clickId || el->OnClickFnGet().IsSet() || el->cursor || el->SliderGet() || el->scrollMask) return true;
  // An element focused by a press (a text view, for its copy and select-all keys) needs the record
  // that the press finds it by, also without a pointer listener of its own.
  if (el->style.focusOnPress && el->style.focusId != 0) return true;
  for (const Listener* l : ls)
    if (!l->Empty()) return true;
  if (el->Events().dragType.len > 0) return true;
  // These flags work only through a record, so they need one even without a listener.
  // ElCursorGiven also catches a given cursor whose value is 0, which the cursor test above
  // misses.
  const u32 flags = ElStopMouseDown | ElSuppressTextSelection | ElKeepTextSelection | ElCursorGiven;
  if (el->elFlags & flags) return true;
  const ElExt* x = el->ext;
  // Slots 1 to 3 are the pinch, gesture and touch listeners that FillListeners copies.
  return x && (x->customCursor || !x->listeners[1].Empty() || !x->listeners[2].Empty() || !x->listeners[3].Empty());
}

// An element with a tip and nothing else to answer the pointer with gets a record of its own,
// so that hovering it shows the tip; it stays out of the way of everything else.
bool TipOnly(const El* el) { return el->Cold().tip.len > 0 && !PointerSensitive(el); }

u16 HitFlagsOf(const El* el) {
  u16 f = 0;
  if (el->elFlags & ElStopClick) f |= HitStopClick;
  if (el->elFlags & ElStopMouseDown) f |= HitStopMouseDown;
  if (el->style.focusOnPress) f |= HitFocusOnPress;
  if (el->elFlags & ElSuppressTextSelection) f |= HitSuppressTextSelection;
  if (el->elFlags & ElKeepTextSelection) f |= HitKeepTextSelection;
  if (el->elFlags & ElEnabledTab) f |= HitTakeFocusWhenPressed;
  return f;
}

void FillListeners(HitRect* r, const El* el) {
  r->onMouseDown = el->Events().onMouseDown, r->mouseDownPhase = el->Events().mouseDownPhase;
  r->onMouseUp = el->Events().onMouseUp, r->mouseUpPhase = el->Events().mouseUpPhase;
  r->onClick = el->Events().onClick, r->onClickFn = el->OnClickFnGet();
  r->onMouseDownOut = el->Events().onMouseDownOut, r->onMouseUpOut = el->Events().onMouseUpOut;
  r->onMouseMove = el->Events().onMouseMove, r->onDragMove = el->Events().onDragMove,
  r->onScrollWheel = el->Events().onScrollWheel;
  r->onLongPress = el->Events().onLongPress, r->onHover = el->Events().onHover;
  // Without an extension the record keeps its initial values for these fields.
  if (const ElExt* x = el->ext) {
    r->onPinch = x->listeners[1], r->onGesture = x->listeners[2], r->onTouch = x->listeners[3];
    r->customCursor = x->customCursor;
    r->tip2 = x->tip2;
    // Two separate facts: a given value of 0 sets auxClick but leaves auxRightClick false.
    r->auxClick = x->auxClickGiven != 0;
    r->auxRightClick = x->auxClick != 0;
  }
}

}  // namespace

// Makes the new record the parent for what is painted next. With 5 hits and hitIndex 2, the record
// lands at 5 with parent 2, and hitIndex becomes 5. The old index is not restored here, so the
// caller has to put it back after the subtree.
void PaintHitRecord(PaintCtx* pc, El* el, Bounds visible) {
  bool tipOnly = TipOnly(el);
  if (!tipOnly && !PointerSensitive(el)) return;
  HitRect r{};
  r.bounds = visible;
  r.id = el->clickId;
  r.focusId = el->style.focusId;
  // Stopping mouse down cuts the parent link, so a walk up the parents ends at this record.
  r.parent = (el->elFlags & ElStopMouseDown) ? -1 : pc->hitIndex;
  FillListeners(&r, el);
  // The names shift between the two structs: the record's dragKind is the element's dragType, and
  // its dragValue is the element's dragKind.
  r.dragKind = el->Events().dragType, r.dragValue = el->Events().dragKind, r.dragPayload = el->Events().dragData;
  r.dropKind = el->Events().dropType, r.onDrop = el->Events().onDrop;
  r.action = el->clickAction, r.actionFocus = el->Cold().clickActionFocus, r.actionArg = el->Cold().clickActionArg;
  r.tooltip = el->Cold().tip;
  r.tooltipPlacement = el->Cold().tipPlacement;
  r.tipDelay = el->Cold().tipShowDelay;
  r.plainTip = (el->elFlags & ElPlainTip) != 0;
  r.cursor = el->cursor;
  r.slider = el->SliderGet(), r.sliderAxis = el->Cold().sliderAxis;
  r.flags = HitFlagsOf(el) | (tipOnly ? u16(HitTipOnly) : u16(0));
  r.sceneContext = PaintSceneCurrentContext(pc);
  r.layer = pc->layer;
  // This is the chain a deferred element was declared under, not idChain, which PaintPushIdLink
  // extends during the walk.
  r.chain = pc->deferredChain;
  if (el->ext && el->ext->linkTips) {
    r.linkTips = el->ext->linkTips;
    pc->hasLinkTips = true;
  }
  int before = pc->hits.len;
  pc->hits.Append(r);
  // A failed append leaves the enclosing record in place.
  if (pc->hits.len > before) pc->hitIndex = before;
}

// --- Scroll records ---

namespace {

// Uses the same layout as a resolved look's metrics; FillScrollMetrics reads only entries 0, 4 to
// 6 and 10 to 12.
constexpr f32 kDefaultScrollMetrics[13] = {16, 6, 8, 8, 4, 4, 4, 0, 0, 0, 48, 48, 48};

void FillScrollMetrics(ScrollRect* r, const El* el) {
  const f32* m = (el->elFlags & ElScrollbarLookResolved) ? el->Bars().scrollbarLook.metrics : kDefaultScrollMetrics;
  r->barThickness = m[0] > 0 ? m[0] : 0;
  r->idleThumbInset = m[4], r->idleThumbMin = m[10];
  r->pressThumbInset = m[5], r->pressThumbMin = m[11];
  r->dragThumbInset = m[6], r->dragThumbMin = m[12];
}

f32 CapTo(f32 v, f32 cap) { return v < cap ? v : cap; }

// Overrides the element's own values with those of its text input, so it must run after they are
// stored. Until the input has both a content and a viewport height, the element's vertical values
// stay.
void FillFromInput(ScrollRect* r, const El* el) {
  const InputState* in = el->input;
  if (!in) return;
  if (el->style.overflowY == 2 && in->contentH > 0 && in->viewportH > 0) {
    r->contentHeight = f32(in->contentH);
    r->offsetY = f32(in->scrollOffsetY);
  }
  r->placement = in->placement;
  // Keeps the horizontal track clear of the gutter. A left gutter of 40 with padding 8 starts the
  // track at 48, or at 30 in an element 30 wide. With the vertical bar on the left, no start inset
  // is set.
  if (in->gutterOnRight) {
    r->hTrackEndInset = CapTo(in->gutterWidth + el->style.padR, el->bounds.w);
  } else if (!(in->placement & ScrollVerticalBarLeft)) {
    r->hTrackStartInset = CapTo(in->gutterWidth + el->style.padL, el->bounds.w);
  }
}

}  // namespace

int PaintScrollRecord(PaintCtx* pc, El* el) {
  if (el->style.overflowY != 2 && el->style.overflowX != 2) return -1;
  ScrollRect r{};
  r.id = el->scrollId;
  r.x = el->bounds.x, r.y = el->bounds.y, r.width = el->bounds.w, r.height = el->bounds.h;
  r.contentHeight = el->contentH, r.offsetY = el->scrollY;
  r.contentWidth = el->contentW, r.offsetX = el->scrollX;
  r.placement = u8((el->scrollbarBits >> 2) & 3);
  FillFromInput(&r, el);
  r.horizontalBar = !(el->elFlags & (ElHideScrollbar | ElHideScrollbarX));
  r.verticalBar = !(el->elFlags & (ElHideScrollbar | ElHideScrollbarY));
  r.barsShown = true;
  FillScrollMetrics(&r, el);
  r.wheelFlags = el->scrollMask;
  // Correct only if PaintHitRecord has already run for this element; otherwise hitIndex still
  // names an enclosing record.
  r.ownHitIndex = el->scrollMask ? pc->hitIndex : -1;
  // Both stay -1 until PaintScrollRecordDone knows which hits the subtree added.
  r.contentHitIndex = -1;
  r.hitEnd = -1;
  r.onScroll = el->Events().onScroll;
  r.scrollState = el->input;
  int before = pc->scrollRects.len;
  pc->scrollRects.Append(r);
  return pc->scrollRects.len > before ? before : -1;
}

// Hits painted inside the area form the range from firstInsideHit up to hitEnd, exclusive. Going
// from 7 to 10 hits stores 7 and 10; if none were added, contentHitIndex is -1 and hitEnd is 7.
void PaintScrollRecordDone(PaintCtx* pc, El* el, int record, int firstInsideHit, bool barVisible) {
  // Searches by scroll id from the newest record, so with duplicate ids only the latest changes.
  // This happens even when record is -1.
  for (int i = pc->scrollRects.len - 1; i >= 0; i--) {
    if (pc->scrollRects[i].id != el->scrollId) continue;
    pc->scrollRects[i].barsShown = barVisible;
    break;
  }
  if (record < 0 || record >= pc->scrollRects.len) return;
  pc->scrollRects[record].contentHitIndex = pc->hits.len > firstInsideHit ? firstInsideHit : -1;
  pc->scrollRects[record].hitEnd = pc->hits.len;
}

// --- Occluders and the inspector's pick ---

namespace {

bool VisibleBackground(const ElStyle& st) {
  if (!(st.flags & StyleHasBg)) return false;
  // A gradient counts as visible when either end has some alpha.
  if (st.bg.kind & BackgroundLinearGradient) return st.bg.from.color.a > 0 || st.bg.to.color.a > 0;
  return st.bg.color.a > 0;
}

bool Positive(Bounds b) { return b.w > 0 && b.h > 0; }

}  // namespace

// Only layers above 0 occlude, and only while overlay callbacks exist. An element that stops mouse
// down occludes even at zero opacity; a plain div without a visible background or paint hook does
// not.
void PaintOccluder(PaintCtx* pc, const El* el, Bounds visible) {
  if (pc->layer < 1 || pc->overlayCallbacks.len == 0 || !Positive(visible)) return;
  bool covers = pc->opacity > 0 && (VisibleBackground(el->style) || el->kind != ElDiv || el->PaintHookGet());
  if ((el->elFlags & ElStopMouseDown) || covers) pc->occluders.Append(visible);
}

void PaintInspectorPick(PaintCtx* pc, const El* el, Bounds visible) {
  if (!pc->inspectorPicking || !Positive(visible)) return;
  // Clickable elements rank 2, anything else that draws ranks 1, and a bare div is never picked.
  int rank = el->clickId ? 2 : ((el->style.flags & StyleHasBg) || el->style.border > 0 || el->kind != ElDiv) ? 1 : 0;
  if (rank == 0) return;
  f32 px = pc->pointer.x, py = pc->pointer.y;
  // Right and bottom edges are exclusive, so the pointer on a shared edge hits just one of two
  // adjacent elements.
  if (!(visible.x <= px && px < visible.x + visible.w && visible.y <= py && py < visible.y + visible.h)) return;
  // Rank beats depth: a button at depth 4 keeps the pick over its label at depth 5. On equal rank
  // and depth, the later painted element wins.
  bool wins = !pc->inspectorFound || rank > pc->inspectorPickRank ||
              (rank == pc->inspectorPickRank && pc->paintDepth >= pc->inspectorPickDepth);
  if (!wins) return;
  pc->inspectorFound = true;
  pc->inspectorPickRank = rank;
  pc->inspectorPickDepth = pc->paintDepth;
  pc->inspectorBounds = visible;
  pc->inspectorClickId = el->clickId;
  pc->inspectorId = el->id;
  pc->inspectorText = el->text;
  pc->inspectorKind = el->kind;
  pc->inspectorStyle = el->style;
  pc->inspectorHasBg = (el->style.flags & StyleHasBg) != 0;
  pc->inspectorRow = el->style.direction == 0;
}

}  // namespace vorn
