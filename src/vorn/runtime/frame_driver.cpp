// One frame of one window: rebuild the element tree from the window's entities, lay it out,
// collect its focus list and dispatch chain, paint it, run the end-of-frame sweeps and record
// how long each phase took. The in-frame flag turns re-entry into exactly one redraw after the
// frame. The frame arena is rewound at the start of every drawn frame, so nothing of one
// frame's tree survives into the next; the frame counter numbers drawn frames and picks the
// timing ring's slot.

#include "vorn/runtime/frame_driver.h"

#include "vorn/base/arena.h"
#include "vorn/base/http.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/image/runtime_services.h"
#include "vorn/layout_pass/runtime_services.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/cursor.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

double gFrameBuildSecs = 0;
double gFrameLayoutSecs = 0;
double gFramePaintSecs = 0;

namespace {

constexpr u64 kFrameArenaReserve = 64ull << 20;
constexpr u64 kFrameArenaCommit = 64ull << 10;

// What one frame carries from step to step.
struct Frame {
  Window* w;
  void* platformContext;
  bool headless;
  bool animationWanted;  // the request taken at the start, kept for a skipped frame
  double start;
  El* root = nullptr;
  bool presented = false;
  bool replaySkipped = false;
  TextSelectionReflow reflow;  // the selection's ends, carried across this frame's reflow
};

// A list whose element records are plain data: forgetting them is enough to empty it, and works
// while the record type belongs to a layer that is not built yet.
template <class T>
void Forget(base::Vec<T>& v) {
  v.NT()->len = 0;
}

// The platform hands the frame a Cairo context of the view's pixel size. Without one (no view
// yet, a failed surface) the frame is skipped and its requested animation frame kept.
bool BindPaintTarget(PaintCtx* pc, void* platformContext, int pxWidth, int pxHeight) {
  return PaintTargetBegin(pc, static_cast<cairo_t*>(platformContext), pxWidth, pxHeight);
}

// --- Begin ---

void TakeImeInvalidations(Window* w) { WindowFlushImeCoordinates(w); }

void CancelHeldButtonOnResize(Window* w, float width, float height) {
  bool resized = width != w->paint.viewportW || height != w->paint.viewportH;
  if (w->frame != 0 && w->buttonsHeld && resized) WindowDispatchCancelledMouseUp(w);
}

base::Arena* NewFrameArena(u64 reserve) {
  base::ArenaParams params;
  params.reserveSize = reserve;
  params.commitStep = kFrameArenaCommit;
  return base::ArenaAlloc(params);
}

// The frame arena keeps its high-water mark. A frame that ran past the first block chained
// further ones, which a rewind gives back and the next frame of the same size would map and
// fault in again; such an arena is replaced by one whose single block holds twice that frame.
// (A rewind keeps the first block's pages, so from then on a frame of that size costs no
// fault at all.)
void RewindFrameArena(Window* w) {
  base::Arena* a = w->frameArena;
  if (a && a->current != a) {
    u64 reserve = base::ArenaUsed(a) * 2;
    reserve = (reserve + kFrameArenaReserve - 1) / kFrameArenaReserve * kFrameArenaReserve;
    base::Arena* bigger = NewFrameArena(reserve);
    if (bigger) {
      base::ArenaDelete(a);
      w->frameArena = a = bigger;
    }
  }
  if (!a) {
    w->frameArena = NewFrameArena(kFrameArenaReserve);
  } else {
    a->Reset();
  }
}

void RewindArenas(Window* w) {
  RewindFrameArena(w);
  base::ResetTempArena();
  ImageFrameAdvance();
  AccessibilityFrameBegin(w);  // its nodes pointed into the rewound arena
  w->paint.opacity = 1;
  ElementIdFrameBegin();
  w->coveredScrollbars.Clear();
}

// The scroll areas of the last frame whose bar lies under the pointer but is covered there by an
// element that keeps presses to itself: painting and dispatch leave such bars alone.
void CoverScrollbarsUnderPointer(Window* w) {
  PaintCtx& pc = w->paint;
  for (int i = 0; i < pc.scrollRects.len; i++) {
    const ScrollRect& a = pc.scrollRects[i];
    if (a.id == 0 || ScrollbarTrackAt(&a, w->pointerX, w->pointerY) < 0) continue;
    if (ScrollbarCovered(&pc, &a, w->pointerX, w->pointerY)) w->coveredScrollbars.Append(a.id);
  }
}

// While the focused input drag-selects past its edge, it scrolls by its autoscroll speed every
// frame and the selection follows the drag point into the newly shown text.
void AutoscrollFocusedInput(Window* w) {
  InputState* in = w->focusedInput;
  if (!in || !in->autoscrollRunning || !(w->buttonsHeld || w->ptr.inputHandle)) return;
  f64 old = in->scrollOffsetY;
  f64 limit = in->contentH - in->viewportH;
  f64 next = old + in->autoscrollSpeed;
  in->scrollOffsetY = next > limit ? limit : next;
  if (in->scrollOffsetY < 0) in->scrollOffsetY = 0;
  if (in->scrollOffsetY != old && in->dragPointTracked) {
    u8 affinity = 0;
    int column = 0;
    int at = InputIndexForPosition(in, &w->paint, in->dragPoint.x, in->dragPoint.y, &affinity, &column);
    InputSelectToWithAffinity(in, w->app, w, at, affinity);
    if (w->ptr.inputHandle) AppInvalidate(w);
  }
  WindowRequestAnimationFrame(w);
}

// What painting shows of the pointer and focus: hover, press (only while a button holds it),
// drop target, focus, the pointer (the inspector's pick point while a pick waits) and a dragged
// scroll bar (while a button or a touch holds its thumb).
void HandInteractionState(Window* w) {
  PaintCtx& pc = w->paint;
  const PointerState& p = w->ptr;
  bool held = w->buttonsHeld != 0;
  pc.hoveredId = p.hoveredId;
  pc.pressedId = held ? p.pressedId : 0;
  pc.pressPos = p.pressPos;
  pc.dragOverId = int(w->dragOverId);
  pc.dragType = p.drag.kind;
  pc.focusedId = w->focusedId;
  if (w->inspector.pickPending) {
    pc.pointer = w->inspector.pickPoint;
  } else {
    pc.pointer = p.inside ? base::PointF{w->pointerX, w->pointerY} : base::PointF{-1, -1};
  }
  bool thumbHeld = p.scrollbarDragging && (held || p.touchScrollbar);
  pc.draggedScrollId = thumbHeld ? p.scrollbarAreaId : 0;
  pc.dragAxis = p.scrollbarAxis;
}

void ResetPaintContext(Window* w) {
  PaintCtx& pc = w->paint;
  Forget(pc.hits);
  base::Vec<ScrollRect> last = static_cast<base::Vec<ScrollRect>&&>(pc.scrollRectsLast);
  pc.scrollRectsLast = static_cast<base::Vec<ScrollRect>&&>(pc.scrollRects);
  pc.scrollRects = static_cast<base::Vec<ScrollRect>&&>(last);
  Forget(pc.scrollRects);
  Forget(pc.textHits);
  Forget(pc.selSources);
  Forget(pc.tableCells);
  Forget(pc.deferred);
  Forget(pc.overlayCallbacks);
  Forget(pc.occluders);
  Forget(pc.pointerPainters);
  pc.paintedInputs.Clear();
  pc.hitIndex = -1;
  pc.textIndex = 0;
  pc.winSelStart = pc.winSelEnd = -1;
  pc.idChain = pc.deferredChain = nullptr;
  pc.hasLinkTips = false;
  pc.hasClip = false;
  pc.layer = 0;
  pc.paintDepth = 0;
  pc.wantsFrame = false;
  w->scrollbarFadeDue = 0;  // this frame's bars set it again
  pc.inspectorFound = false;
  pc.buttonDown = w->buttonsHeld != 0;
  pc.modifiers = w->heldModifiers;
  pc.inspectorPicking = w->inspector.picking || w->inspector.pickPending;
  pc.selectionStale = false;
  HandInteractionState(w);
  pc.generation++;
  if (pc.generation == 0) pc.generation = 1;
}

void MarkNoSelection(PaintCtx& pc) {
  pc.selection = PaintSelectionState{};
  pc.winSelStart = pc.winSelEnd = -1;
  pc.winSelScope = -1;
  pc.selectByPoints = false;
}

// What painting shows of the window text selection: its two ends as text indices (ordered) or,
// while it waits for its text, as atom positions, the scope they belong to, and a dragged
// rectangle whose corners select whole blocks. The reflow record rides along inactive: only a
// view that lays out a part of its blocks marks it active.
void HandSelection(Window* w, TextSelectionReflow* reflow) {
  PaintCtx& pc = w->paint;
  MarkNoSelection(pc);
  pc.reflow = reflow;
  pc.reflowActive = false;
  const WindowSelection* s = w->selection;
  if (!s || !s->present) return;
  const PaintSelectionState& e = s->ends;
  bool ranged = e.startIndex >= 0 && e.endIndex >= 0 && e.startIndex != e.endIndex;
  if (!ranged && !e.rectDrag && !e.byAtoms) return;
  pc.selection = e;
  pc.selection.shown = true;
  if (ranged) {
    pc.winSelStart = e.startIndex < e.endIndex ? e.startIndex : e.endIndex;
    pc.winSelEnd = e.startIndex < e.endIndex ? e.endIndex : e.startIndex;
    pc.winSelScope = e.scope;
  }
  pc.selectByPoints = e.rectDrag;
  pc.selPointA = e.dragStart, pc.selPointB = e.dragEnd;
}

// Steps up to the build; false when the frame is skipped.
bool BeginFrame(Frame& f, int pxWidth, int pxHeight, float width, float height) {
  Window* w = f.w;
  TakeImeInvalidations(w);
  f.start = TimeNow();
  w->frameStart = f.start;
  f.animationWanted = w->animationFrameWanted;
  w->animationFrameWanted = false;
  CancelHeldButtonOnResize(w, width, height);
  w->paint.viewportW = width;
  w->paint.viewportH = height;
  w->paint.offsetY = 0;
  w->paint.headless = f.headless;
  w->paint.paintApp = AppPaintApp(w->app);
  if (!f.headless && !BindPaintTarget(&w->paint, f.platformContext, pxWidth, pxHeight)) {
    if (f.animationWanted) WindowRequestAnimationFrame(w);
    return false;
  }
  TextMeasBeginFrame(&w->paint);
  f.reflow = WindowSelectionCaptureReflow(w);
  RewindArenas(w);
  CoverScrollbarsUnderPointer(w);
  ResetPaintContext(w);
  AutoscrollFocusedInput(w);
  HandSelection(w, &f.reflow);
  return true;
}

// --- Build, layout, paint ---

// Components arm focus traps again while they render; the last frame's arming is kept so that
// focus is pulled into a trap only on the first frame that arms it.
void RollFocusTrapArming(Window* w) {
  w->previousPendingTrap = w->pendingTrap;
  w->pendingTrap = 0;
  w->pendingTrapFocus = 0;
}

void Build(Frame& f) {
  Window* w = f.w;
  double start = TimeNow();
  w->rendered.Clear();
  RollFocusTrapArming(w);
  // The registered root plug-ins run around the root entity: they prepare before it renders,
  // then add their layers after its content, style the root and decorate it.
  RootFramePrepare(w);
  {
    // The frame arena was rewound before the build and is not rewound again until the next frame:
    // the tree's elements come from runs of it, a lock per run.
    ElRunScope run(w->frameArena);
    El* content = EntityRender(w->app, w, w->frameArena, w->root);
    if (content) content->elFlags |= ElKeyRoot;  // keys with nothing focused start here
    f.root = RootFrameFinish(w, content);
    // One overlay at most: a prompt wins over a tooltip.
    El* overlay = EntityRender(w->app, w, w->frameArena, w->fallbackPrompt);
    if (!overlay) overlay = EntityRender(w->app, w, w->frameArena, w->tooltip);
    if (overlay) f.root = f.root ? f.root->Child(overlay) : overlay;
  }
  gFrameBuildSecs = TimeNow() - start;
  if (f.root) {
    IdsCollect(f.root);
    TabsPrepareFocus(w, f.root);
  }
  w->paint.app = w->app;
  w->paint.window = w;
}

// Every frame starts from the window background (or from nothing for a transparent window), so
// pixels of the last frame never show through.
void ClearTarget(Frame& f) {
  PaintCtx& pc = f.w->paint;
  if (!pc.target) return;
  Rgba color = pc.transparent ? RgbaTransparent() : RuntimeStyleNow(f.w->app)->background;
  CanvasClear(&pc, color);  // recorded as the scene's first primitive while the scene records
}

void Layout(Frame& f) {
  Window* w = f.w;
  gFrameLayoutSecs = 0;
  gFramePaintSecs = 0;
  if (!f.root) {
    FocusCollect(w, nullptr);
    AccessibilityProject(w, nullptr);
    w->paint.reflow = nullptr;
    w->paint.reflowActive = false;
    WindowSelectionRestoreReflow(w, &f.reflow);
    return;
  }
  double start = TimeNow();
  if (!w->layoutCache) w->layoutCache = LayoutCacheNew();
  const RuntimeStyle* style = RuntimeStyleNow(w->app);
  LayoutElIn(w->layoutCache, &w->paint, f.root, 0, 0, w->paint.viewportW, w->paint.viewportH, false, WindowRemSize(w),
             style->foreground);
  FocusCollect(w, f.root);
  AccessibilityProject(w, f.root);
  FocusTrapApplyPending(w);
  gFrameLayoutSecs = TimeNow() - start;
}

void Paint(Frame& f) {
  if (!f.root) return;
  PaintCtx& pc = f.w->paint;
  double start = TimeNow();
  if (pc.selectionStale) MarkNoSelection(pc);
  PaintEl(&pc, f.root);
  pc.reflow = nullptr;
  pc.reflowActive = false;
  WindowSelectionRestoreReflow(f.w, &f.reflow);
  gFramePaintSecs = TimeNow() - start;
}

// While the inspector is open: the element under a pick is filled faintly and outlined, else the
// element picked last is outlined. Drawn above everything, in the top layer.
void PaintInspectorHighlight(Window* w) {
  const InspectorState& in = w->inspector;
  PaintCtx& pc = w->paint;
  if (!in.open) return;
  Rgba color = RuntimeStyleNow(w->app)->accent;
  Bounds b;
  bool fill = false;
  if ((in.picking || in.pickPending) && pc.inspectorFound) {
    b = pc.inspectorBounds;
    fill = true;
  } else if (in.selected) {
    b = in.selectedBounds;
  } else {
    return;
  }
  pc.layer = 3;
  if (fill) {
    Rgba faint = color;
    faint.a = (u8)(color.a / 5);
    CanvasFillRound(&pc, b.x, b.y, b.w, b.h, 0, faint);
  }
  CanvasStrokeRound(&pc, b.x, b.y, b.w, b.h, 0, 1, color, nullptr);
  pc.layer = 0;
}

// Ends the paint target; headless frames have none and count as presented.
void Present(Frame& f) {
  Window* w = f.w;
  double start = TimeNow();
  f.presented = f.headless || PaintTargetEnd(&w->paint);
  f.replaySkipped = !f.headless && scene::SkipPresent(&w->paint);
  gFramePaintSecs += TimeNow() - start;
  TextMeasEndFrame(&w->paint);
}

// Surfaces not painted in this frame are told so (null event) and forgotten.
void ReleaseUnpaintedSurfaces(Window* w) {
  for (int i = w->nativeSurfaces.len - 1; i >= 0; i--) {
    if (w->nativeSurfaces[i].frame == w->frame) continue;
    Listener gone = w->nativeSurfaces[i].surface;
    w->nativeSurfaces.RemoveAt(i);
    ListenerCall(w->app, w, gone, nullptr);
  }
}

// --- End ---

void Sweep(Window* w) {
  WindowMotionSweep(w);
  WindowScrollFadeSweep(w);
  WindowKeyedSweep(w);
  TooltipDismissRemoved(w);
  TooltipUpdateLinkAtPointer(w);
  if (w->ptr.inside) UpdateCursor(w, w->pointerX, w->pointerY);
}

void RecordTiming(Frame& f) {
  Window* w = f.w;
  double end = TimeNow();
  FrameTiming t;
  t.start = f.start;
  t.duration = (float)(end - f.start);
  t.invalidations = w->invalidations;
  w->invalidations = 0;
  // An unchanged frame the retained scene did not replay was not put on screen again.
  t.presented = f.headless || !f.presented || f.replaySkipped ? -1 : end;
  t.build = (float)gFrameBuildSecs;
  t.layout = (float)gFrameLayoutSecs;
  t.paint = (float)gFramePaintSecs;
  w->timings[w->frame % kFrameTimingSlots] = t;
  w->lastAnimationFrame = end;
  InteractionBenchFrame(w, t);
  w->frame++;
  FrameBenchTick(w, t);
  if (!f.presented) AppInvalidate(w);
}

// A pending pick selects what painting found under the pick point, then picking ends.
void FinishInspectorPick(Window* w) {
  InspectorState& in = w->inspector;
  if (!in.pickPending) return;
  if (w->paint.inspectorFound) {
    in.selected = true;
    in.selectedBounds = w->paint.inspectorBounds;
    WindowInspectorKeepPick(w);
  }
  in.pickPending = false;
  in.picking = false;
  AppInvalidate(w);
}

void EndFrame(Frame& f) {
  Window* w = f.w;
  if (f.root) LayoutDumpFrame(w, f.root);
  WindowSelectionFinishFrame(w);
  FinishInspectorPick(w);
  Sweep(w);
  // Images given by URLs are looked up again by the frames while their fetches run, and any
  // image while its decode runs on the pool.
  if (HttpFetchPending() > 0 || ImageDecodesRunning() > 0) WindowRequestAnimationFrame(w);
  RecordTiming(f);
  PlatSetTimer(w, WindowTimerMs(w));
}

}  // namespace

void DrawFrameOnce(Window* w, void* platformContext, int pxWidth, int pxHeight, float width, float height,
                   bool headless) {
  if (!w) return;
  if (w->inFrame) {
    w->redrawAgain = true;
    return;
  }
  w->inFrame = true;
  w->drawnFrames++;
  w->liveRegionInFrame = false;
  Frame f{w, platformContext, headless};
  if (BeginFrame(f, pxWidth, pxHeight, width, height)) {
    Build(f);
    ClearTarget(f);
    Layout(f);
    Paint(f);
    ReleaseUnpaintedSurfaces(w);
    if (w->paint.wantsFrame) WindowRequestAnimationFrame(w);
    PaintInspectorHighlight(w);
    Present(f);
    EndFrame(f);
  }
  w->inFrame = false;
  if (w->redrawAgain) {
    w->redrawAgain = false;
    AppInvalidate(w);
  }
}

void WindowDrawFrame(Window* w, void* platformContext, int pxWidth, int pxHeight, float width, float height) {
  DrawFrameOnce(w, platformContext, pxWidth, pxHeight, width, height, false);
}

void WindowDrawFrameHeadless(Window* w, float width, float height) {
  DrawFrameOnce(w, nullptr, 0, 0, width, height, true);
}

const FrameTiming* WindowFrameTiming(const Window* w, u64 frame) {
  return w ? &w->timings[frame % kFrameTimingSlots] : nullptr;
}

}  // namespace vorn
