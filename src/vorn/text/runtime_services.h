#pragma once
// What the runtime may use of the text layer: an application makes and frees its font cache and
// paint resources; the frame driver opens and closes each frame's text measurement cache and a
// closing window clears it; pointer, key, touch and focus dispatch drive text inputs (their
// record and calls are input_state.h, where the text editing model keeps them) and the
// window-wide text selection, whose record the window holds.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/elements/sel_source.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/touch.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_selection.h"

namespace vorn {

struct PaintApp;
struct PaintCtx;
struct TextHit;
struct Window;

// --- Paint resources (paint_app.cpp) ---

PaintApp* PaintAppNew();

void PaintAppFree(PaintApp* app);

// --- The text measurement cache of a frame (text_measure.cpp) ---

void TextMeasBeginFrame(PaintCtx* ctx);

void TextMeasEndFrame(PaintCtx* ctx);

void TextMeasClear(PaintCtx* ctx);

// --- The window-wide text selection (window_selection.cpp) ---

// Where the selection's anchor scrolls: the bounds of its content and the visible area it scrolls
// in, with the scroll offset; the content rectangle and offset tell whether an autoscroll step
// still moves anything. A participant that scrolls itself takes autoscroll as events.
struct SelectionScrollAnchor {
  base::RectF rect;
  base::PointF offset;
  base::RectF viewport;
  bool selfScroll = false;
};

// A view that keeps a touch selection of its own (outside the window's text) answers the touch
// side of the window selection while it is attached: whether it holds a selection and its handle
// snapshot (asked with a null snapshot for the first), drags of the selection or a handle, the
// clear, the selected text (allocated in the arena it is given, the calling thread's temp arena;
// the copy and the selection's text take it in place of the painted text) and the release.
// Clearing the window selection detaches the source and then tells it to drop its own selection,
// so that nothing stays selected out of the window's sight. Each callback gets the entity's state
// and the window; a dead entity answers nothing.
struct TouchSelectionSource {
  EntityId owner;
  bool (*snapshot)(void* state, Window* window, TouchSelectionSnapshot* out) = nullptr;
  // Handed the edge of a dragged handle (0 start, 1 end), else the byte it answered last, and the
  // pointer; answers the byte to keep (the end that moves now).
  u8 (*drag)(void* state, Window* window, u8 dragState, f32 x, f32 y) = nullptr;
  void (*clear)(void* state, Window* window) = nullptr;
  base::Str (*text)(void* state, Window* window, base::Arena* arena) = nullptr;
  void (*release)(void* state, Window* window) = nullptr;
};

// A selection end in terms that survive re-layout: the byte in the view's source text (-1 when it
// could not be placed there), and when it lies strictly inside a stretch of rendered text that
// is not a copy of its source (a replaced entity, a list marker) that stretch's source end and
// the rendered offset inside it; and the rendered block that holds it (the atom index of a
// painted source block) with the text offset from the block's start.
struct TextSelectionSourcePoint {
  int sourceOffset = -1;
  int segmentSourceEnd = -1;
  int offsetInSegment = 0;
  int block = -1;
  int offsetInBlock = 0;

  bool operator==(const TextSelectionSourcePoint& o) const {
    return sourceOffset == o.sourceOffset && segmentSourceEnd == o.segmentSourceEnd &&
           offsetInSegment == o.offsetInSegment && block == o.block && offsetInBlock == o.offsetInBlock;
  }
  // Ordered by block, then by the offset in it.
  bool Before(const TextSelectionSourcePoint& o) const {
    return block != o.block ? block < o.block : offsetInBlock < o.offsetInBlock;
  }
};

// Input that arrived while the selection waited for its ends to be painted again: replayed at
// its point once they are (one at a time; a press wins over a drag, which only moves its point).
enum TextSelectionPendingInput : u8 { PendingNone = 0, PendingPress = 1, PendingDrag = 2 };

// Endpoints captured before a re-layout, waiting to be mapped onto the new text hits. The view is
// the selection owner of the anchor's text; the second view that of the focus's when it differs.
struct TextSelectionReflow {
  bool valid = false;
  int scopeKey = 0;
  int anchor = -1, focus = -1;
  EntityId view = kNoEntity;
  EntityId secondView = kNoEntity;
  TextSelectionSourcePoint anchorPoint, focusPoint;
  Bounds anchorHitBounds, focusHitBounds;
  // The bounds of the first unit of a unit-wise drag, in the anchor's view (fresh when they could
  // not be captured there).
  TextSelectionSourcePoint unitStartPoint, unitEndPoint;
  base::PointF pendingPoint;
  u8 pendingInput = PendingNone;
  // The required generations of the two views at capture, when their owners are text views.
  u64 viewGeneration = 0, secondViewGeneration = 0;
  bool viewIsTextView = false;
  u8 anchorCopied = 0;
};

// The selected text of a selection inside one text view, taken while both ends were painted and
// kept while they are not, so that a retained selection still copies (texts on the heap, freed
// by ClearCopyProjection). Keyed by the view, the two points and the view's parse and layout.
struct TextSelectionCopyProjection {
  EntityId view = kNoEntity;
  TextSelectionSourcePoint anchorPoint, focusPoint;
  u64 parsedGeneration = 0, layoutRevision = 0;
  base::Str plain, markdown;
  u8 assemble = 0;
  u8 crossesStyles = 0;
  int sourceStart = -1, sourceEnd = -1;
};

// Frees the projection's texts and makes it fresh.
void ClearCopyProjection(TextSelectionCopyProjection* p);

// The text of one end's block on either side of the end, taken while the block was painted, so
// that a selection whose other end is painted far away can still be copied whole (texts on the
// heap, freed by ClearAnchorCopy). Keyed by the view, its parse and layout, and the point.
struct TextSelectionAnchorCopy {
  EntityId view = kNoEntity;
  u64 parsedGeneration = 0, layoutRevision = 0;
  TextSelectionSourcePoint point;
  base::Str plainBefore, plainAfter, markdownBefore, markdownAfter;
  int sourceStart[2] = {-1, -1}, sourceEnd[2] = {-1, -1};  // of the before and the after range
};

// Anchor, two unit bounds and a spare for the moving end.
constexpr int kAnchorCopySlots = 4;
constexpr int kAnchorCopySpare = 3;

void ClearAnchorCopy(TextSelectionAnchorCopy* c);

// Both handles visible, as a selection starts before anything was painted.
inline TouchSelectionSnapshot FreshTouchGeometry() { return TouchSelectionSnapshot::New(Bounds{}, Bounds{}); }

// One per window, made on first use. Offsets into the frame's text hits are -1 for none.
struct WindowSelection {
  bool selecting = false;  // a pointer is held down and drags the selection
  bool hasText = false;    // the gesture touched selectable text
  int anchor = -1;
  int focus = -1;  // the moving end; anchor == focus is a caret
  TextSelectionReflow pendingReflow;
  EntityId selectAllView = kNoEntity;  // a text view whose whole text is selected
  int scopeKey = 0;                    // low 31 bits of the scope
  TextSelectionScopeId scope;          // 0 until a press adopts the key of the text it hit
  base::PointF anchorPoint, focusPoint;
  bool pointsValid = false;
  bool anchorOnText = false;
  EntityId anchorParticipant = kNoEntity;
  bool autoscrollRunning = false;
  float autoscrollSpeed = 0;  // points per tick, negative upwards
  base::PointF autoscrollTarget;
  bool autoscrollTargetValid = false;
  bool hasLastDragPoint = false;
  base::PointF lastDragPoint;              // the last pointer point of the drag
  SelectionScrollAnchor autoscrollAnchor;  // content bounds and scroll offset at the last tick
  bool anchorKnown = false;
  int unchangedTicks = 0;
  bool redragPending = false;
  bool clipToBounds = false;  // while set, only hits painted under exactly clipBounds count
  Bounds clipBounds;
  bool publishing = false;  // re-entrancy guards
  bool clearing = false;
  u64 participantFrame = 0;          // stamped into participants that register; advanced once per frame
  u64 layerFrame = 0;                // the frame the selection layer element was built for
  base::Vec<EntityId> participants;  // in order of first registration
  u8 defaultFormat = SelectionPlain;
  // Whether a selection is shown, and its touch presentation: handles, edit menu, handle drag.
  bool present = false;
  bool touchActive = false;
  bool painted = false;
  TouchSelectionSnapshot paintedTouchGeometry = FreshTouchGeometry();  // handles painted last frame
  int paintedRange[2] = {-1, -1};
  bool editMenuOpen = false;
  base::RectF editMenuRect;  // the touch edit menu: presses inside it keep the selection
  bool touchUiRegistered = false;
  bool touchUiRegisteredThisFrame = false;
  bool edgeDragActive = false;
  u8 dragEdge = 0;  // 0 start, 1 end
  base::PointF grabOffset;
  base::PointF startCaret, endCaret;  // caret points of both ends in the last paint
  TouchSelectionSource touchSource;   // an outside owner of the selection
  bool hasTouchSource = false;
  u64 touchSourceFrame = 0;     // the frame up to which the source counts as painted
  u8 touchSourceDragState = 1;  // what the source's drag callback answered last (the end at first)
  bool unitExtension = false;   // drags extend by whole units (a multi-click made the selection)
  int unit = 2;                 // 2 word, 3 and more line
  int unitStart = -1, unitEnd = -1;
  // The two ends (anchor and focus, as text indices or atom positions), the participant marker
  // (owner and scope) and a dragged rectangle: what the frame driver hands to the paint context.
  PaintSelectionState ends;
  TextSelectionCopyProjection projection;  // the text of a selection inside one text view
  TextSelectionAnchorCopy anchorCopies[kAnchorCopySlots];

  // Shown with two different ends set: a caret or a half-made selection names no text.
  bool HasRange() const { return present && anchor >= 0 && focus >= 0 && anchor != focus; }

  WindowSelection() = default;
  WindowSelection(const WindowSelection&) = delete;
  WindowSelection& operator=(const WindowSelection&) = delete;
};

// The selection record of a window, created on first use (null for a null window).
WindowSelection* WindowSelectionEnsure(Window* w);

// The attached source's state, or null without a source or when its entity is dead.
void* WindowSelectionTouchSourceState(Window* w, const TouchSelectionSource** source);

// Clears the selection and frees its record.
void WindowSelectionFree(Window* w);

// The scroll anchor of the dragged selection; false when no participant reports one.
bool SelectionScrollAnchorOf(Window* w, SelectionScrollAnchor* out);

// Before a frame's tree is rebuilt: both ends as source points over the last painted frame
// (invalid without a selection, or when an end lies outside every block of a live owner); the
// pending record while the selection waits (selection_reflow.cpp, in the runtime, which reads
// the painted text).
TextSelectionReflow WindowSelectionCaptureReflow(Window* w);
// After the frame was painted: the ends move to the new offsets of the same text, or the
// selection waits (held by blocks) while an end is not painted, or is cleared when its text is gone.
void WindowSelectionRestoreReflow(Window* w, const TextSelectionReflow* reflow);
// Clears the window text selection (its range and gesture) and publishes the change.
void WindowSelectionClear(Window* w);
// End-of-frame upkeep: a shown selection has now been painted.
void WindowSelectionFinishFrame(Window* w);

// Copies the selected text to the clipboard in the selection's format, trimmed of white space at
// both ends when asked; false when nothing (or only white space, trimmed) was copied.
bool WindowSelectionCopy(Window* w, bool trim);

// A press: a caret at the nearest text, a word (2 clicks) or line (3 and more), or with extend the
// focus moved from the kept anchor; presses in areas that keep the selection change nothing.
void WindowSelectionPress(Window* w, float x, float y, int clickCount, bool extend);

// Moves the focus of a selection being dragged (whole units after a multi-click).
void WindowSelectionDragAt(Window* w, float x, float y);
// The unit-wise drag after a multi-click: the first unit stays selected, whole units are added.
void SelectionUnitExtend(Window* w, float x, float y);
// Hands the selection to painting: its two ends and scope, or nothing without text.
void WindowSelectionApply(Window* w);
// Whether a press at the point would land exactly on selectable text of the selection's scope.
bool TextSelectionIsSelectableAt(Window* w, float x, float y);

// Selects all text hits of one owner in the selection's scope; a text view owner is selected
// whole, with its text painted or not, and becomes the select-all view.
void WindowSelectionSelectAll(Window* w, EntityId owner);

// Paints the handles of a touch selection of one owner's text in the given colour (drawn opaque),
// each visible handle clipped to the scroll area its end was painted in (selection_touch_handles.cpp).
void WindowSelectionPaintTouchHandles(PaintCtx* pc, EntityId owner, Rgba colour);
// The handle boxes of the selection's two ends in the frame being painted and whether each lies in
// the scroll area its text was painted in (clips receives those areas when given); only ends in
// the owner's text unless the owner is invalid. Mapped through the reflow record while the ends
// are held as source points. Dragged edge, menu and dragging are left clear.
TouchSelectionSnapshot PaintedTouchGeometry(PaintCtx* pc, const WindowSelection& s, EntityId owner, Bounds clips[2]);
// Of the text views (text_view): whether the owner is a text view, with its required generation
// and whether its shown parse is up to date; the capture of the selection's text into the
// projection (cleared when the selected range leaves the view).
bool TextViewOwnerGeneration(App* app, EntityId owner, u64* requiredGeneration, bool* upToDate);
void CaptureSelectionCopy(Window* w, EntityId view, const TextSelectionReflow& record);
// Whether the clip is the area a text view's virtual rows were last painted in.
bool TextViewVirtualArea(App* app, EntityId view, Bounds clip);
// The text of the point's painted block before and after `offset` into the copy, unless it holds
// that already; false when the block is not painted.
bool CaptureAnchorCopy(Window* w, EntityId view, const TextSelectionReflow& record,
                       const TextSelectionSourcePoint& point, int offset, TextSelectionAnchorCopy* copy);
// The point captured from the painted hit that holds the offset (of a live owner, the offset's
// scope and, with a clip, painted under exactly that clip); null when no block holds it. An upper
// end at the boundary of two hits is taken by the earlier one, a lower end by the later one
// (selection_source_points.cpp).
const TextHit* CaptureSourcePoint(const PaintCtx& pc, int offset, int scopeKey, bool upperEnd,
                                  TextSelectionSourcePoint* out, const Bounds* clip);
// A drag while the selection waits with an end that is not painted: the point becomes the focus,
// held by block; false when the point names no text of the waiting view (text_view).
bool DragPendingVirtualSelection(Window* w, base::PointF point);
// A touch handle dragged while the selection waits: the end moves to the nearest text at the
// point, held by block, and the selection keeps waiting (text_view).
void DragPendingTouchEdge(Window* w, base::PointF point);
// The focus of a waiting selection moved to the nearest text at the point: the record's focus
// point and bounds, and the offset; false unless the point lies in the record's view. A unit-wise
// drag moves by whole units from its first unit.
bool ResolveUnpaintedEndpoint(Window* w, base::PointF point, TextSelectionReflow* record, int* outOffset);
// The highlighted part of one painted block of a view whose rows are built from the frame's reflow
// record (the paint context's reflow slot is active): from the block's base offset, the lower
// end's offset in its block to the upper end's (the largest int past the upper block's start when
// the upper end lies further on); false for a block outside the selection (given -1 for both, so
// that it shows none), or when the slot does not hold a record of this view and scope in one view
// (the outputs untouched) (selection_reflow.cpp).
bool WindowSelectionBlockRange(const PaintCtx* pc, EntityId view, int block, int scopeKey, int* start, int* end);

// The offset of a captured point in the current frame (in the record's view, or in `view` when it
// is valid) and the hit holding it; null when it is not painted (selection_source_points.cpp).
const TextHit* RestoreSourcePoint(const PaintCtx& pc, const TextSelectionReflow& record,
                                  const TextSelectionSourcePoint& point, bool upperEnd, int* outOffset, EntityId view);

void WindowSelectionUpdateAutoScroll(Window* w, base::PointF point);

void WindowSelectionPublish(Window* w);

// Asks the participant under the point to autoscroll, or to stop.
void ParticipantAutoScroll(Window* w, base::PointF point, bool stop);

}  // namespace vorn
