// The touch selection of a text field: handles at both ends of a selection made by a long press,
// dragged one at a time (a drag never empties the selection, and one near the view's top or
// bottom edge scrolls it), the edit menu's state (kept, closed, reopened by a tap strictly inside
// the selection, select all), and the long press itself, which selects the word under the finger
// (the whole text of a password field) and extends by words as the press moves.

#include <algorithm>
#include <cmath>

#include "vorn/headless_components/text_services.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_word.h"

namespace vorn {

namespace {

// Keeps a touch selection in the state's touch fields, beside the ordinary selection.
// InputOnLongPress starts it, and ShowHandles copies the selection into `touchRange`;
// InputTouchSelection reports handles only while the two still agree, so a selection changed
// elsewhere drops them. A handle drag runs through InputBeginEdgeDrag, InputUpdateEdgeDrag and
// InputEndEdgeDrag, and the last two do nothing unless the first has set `touchDragging`. Both a
// finished press and a finished drag open the edit menu.
constexpr f32 kAutoscrollEdge = 16;   // band at the top and bottom of an input that autoscrolls
constexpr f32 kAutoscrollBase = 12;   // points per frame at the edge
constexpr f32 kAutoscrollExtra = 52;  // added in full 96 points past the edge
constexpr f32 kAutoscrollRamp = 96;

bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

// An empty range counts as whitespace. Bytes of multi-byte characters never match, so a non-ASCII
// space counts as text.
bool OnlyWhitespace(base::Str t, int a, int b) {
  for (int i = a; i < b; i++) {
    if (!IsSpace(t.s[i])) return false;
  }
  return true;
}

// Stored in ascending order whichever end the caret is on, as InputTouchSelection orders the
// selection the same way before comparing.
void ShowHandles(InputState* s) {
  s->touchHandlesShown = true;
  s->touchRange =
      Selection{std::min(s->selection.start, s->selection.end), std::max(s->selection.start, s->selection.end)};
}

void ResetHandles(InputState* s) {
  s->touchHandlesShown = false;
  s->touchRange = Selection{};
  s->touchMenuOpen = false;
  s->touchDragging = false;
  s->touchEdge = SelectionStart;
  s->touchDragOffset = base::PointF{};
}

int HitTest(InputState* s, Window* window, base::PointF p, u8* affinity) {
  return InputIndexForPosition(s, &window->paint, p.x, p.y, affinity, nullptr);
}

// An end that was not painted sits just above (start) or below (end) the view.
Bounds HandleRect(const InputState* s, Window* window, int offset, u8 edge, f32 lineHeight) {
  // The rectangle has no width. For a view from y 100 to 300 and a line height of 20, an unpainted
  // start gives 80..100 and an unpainted end 300..320, both just outside.
  base::PointF p;
  const Bounds& v = s->screenBounds;
  if (!InputLastCaretPoint(s, window, offset, &p)) {
    p = edge == SelectionStart ? base::PointF{v.x, v.y - lineHeight} : base::PointF{v.x, v.y + v.h};
  }
  return Bounds{p.x, p.y, 0, lineHeight};
}

void TrackAutoscroll(InputState* s, Window* window, base::PointF at) {
  if (s->mode == InputSingleLine) return;
  s->dragPoint = at;
  s->dragPointTracked = true;
  // The timer is set only when scrolling starts; later moves in the same scroll just change the
  // speed and the tracked point.
  bool was = s->autoscrollRunning;
  s->autoscrollSpeed = InputAutoscrollSpeed(s, at.y);
  s->autoscrollRunning = s->autoscrollSpeed != 0;
  if (s->autoscrollRunning && !was) PlatSetTimer(window, WindowTimerMs(window));  // the frame driver scrolls
}

}  // namespace

// Negative scrolls up, positive down, 0 not at all. With the bottom at 200 the band starts at 184:
// y 184 gives 0, y 200 gives 12 + 52 * 16 / 96, about 20.7, and from y 280 on the speed stays at
// 64. The bottom band is tested first, so it wins where a low view makes the two overlap.
f32 InputAutoscrollSpeed(const InputState* s, f32 y) {
  if (!s || s->mode == InputSingleLine) return 0;
  f32 top = s->visibleTop, bottom = s->visibleTop + s->visibleHeight;
  if (y > bottom - kAutoscrollEdge) {
    return kAutoscrollBase + kAutoscrollExtra * std::fmin((y - (bottom - kAutoscrollEdge)) / kAutoscrollRamp, 1);
  }
  if (y < top + kAutoscrollEdge) {
    return -(kAutoscrollBase + kAutoscrollExtra * std::fmin(((top + kAutoscrollEdge) - y) / kAutoscrollRamp, 1));
  }
  return 0;
}

// With a null `out` this only tests whether handles show.
bool InputTouchSelection(const InputState* s, Window* window, TouchSelectionSnapshot* out) {
  if (!s || !s->touchHandlesShown || !window || s->lineHeight <= 0) return false;
  Selection r{std::min(s->selection.start, s->selection.end), std::max(s->selection.start, s->selection.end)};
  // The selection has moved since the handles were placed. `touchHandlesShown` stays set, but the
  // handles count as gone until ShowHandles records the new range.
  if (r.start != s->touchRange.start || r.end != s->touchRange.end) return false;
  if (!out) return true;
  Bounds start = HandleRect(s, window, r.start, SelectionStart, s->lineHeight);
  Bounds end = HandleRect(s, window, r.end, SelectionEnd, s->lineHeight);
  TouchSelectionSnapshot snap = TouchSelectionSnapshot::New(start, end)
                                    .WithEdgeVisible(SelectionStart, TouchCaretInView(start, s->screenBounds))
                                    .WithEdgeVisible(SelectionEnd, TouchCaretInView(end, s->screenBounds))
                                    .WithMenuOpen(s->touchMenuOpen);
  *out = s->touchDragging ? snap.WithDragging(SelectionEdge(s->touchEdge)) : snap;
  return true;
}

void InputBeginEdgeDrag(InputState* s, App*, Window* window, u8 edge, base::PointF point) {
  TouchSelectionSnapshot snap;
  if (!s || !InputTouchSelection(s, window, &snap)) return;
  UndoBreakCoalescing(&s->undo);
  s->wordAnchorActive = 0;
  s->selectionReversed = edge == SelectionStart;  // the dragged end becomes the caret
  // The offset between finger and handle is fixed here and added to each later point, so the
  // handle does not jump to the finger when the drag starts.
  TouchEdgeDrag drag = TouchEdgeDrag::Begin(SelectionEdge(edge), snap.Edge(edge), point);
  s->touchEdge = drag.edge;
  s->touchDragOffset = base::PointF{drag.offset_x, drag.offset_y};
  s->touchMenuOpen = false;
  s->touchDragging = true;
  AppInvalidate(window);
}

// Takes the handle's target point, with the drag offset already added; InputUpdateEdgeDrag does
// that for a raw finger position.
void InputExtendEdgeDragTo(InputState* s, App* app, Window* window, base::PointF point) {
  if (!s || !window || !s->touchDragging) return;
  // Kept so that both the range and its direction can be put back when the ends meet.
  Selection before = s->selection;
  u8 reversed = s->selectionReversed, affinity = 0;
  InputSelectToWithAffinity(s, app, window, HitTest(s, window, point, &affinity), affinity);
  if (s->selection.start == s->selection.end) {  // a handle never collapses the selection
    s->selection = before;
    s->selectionReversed = reversed;
    return;
  }
  // Dragging one end past the other swaps their roles: with 4..10 and the start dragged to 14, the
  // selection is 10..14 and the finger now holds the end.
  s->touchEdge = s->selectionReversed ? SelectionStart : SelectionEnd;
  // Without this the new selection would differ from `touchRange` and the handles would vanish in
  // the middle of the drag.
  ShowHandles(s);
  AppInvalidate(window);
}

void InputUpdateEdgeDrag(InputState* s, App* app, Window* window, base::PointF point) {
  if (!s || !s->touchDragging || !window) return;
  base::PointF target{point.x + s->touchDragOffset.x, point.y + s->touchDragOffset.y};
  InputExtendEdgeDragTo(s, app, window, target);
  // Scrolling follows the handle's target and not the finger, so it starts when the handle itself
  // nears an edge.
  TrackAutoscroll(s, window, target);
}

// --- The edit menu ---

bool InputKeepTouchSelection(InputState* s, App*, Window* window) {
  if (!s) return false;
  ResetHandles(s);
  ShowHandles(s);
  s->touchMenuOpen = true;
  AppInvalidate(window);
  return true;
}

// False when the menu was not open, which tells the caller that nothing changed.
bool InputCloseEditMenu(InputState* s, App*, Window* window) {
  if (!s || !s->touchMenuOpen) return false;
  s->touchMenuOpen = false;
  AppInvalidate(window);
  return true;
}

bool InputIsEditMenuOpen(const InputState* s) { return s && s->touchMenuOpen; }

// Gives the recorded range without comparing it with the current selection, as InputTouchSelection
// does.
bool InputTouchSelectionRange(const InputState* s, Selection* out) {
  if (!s || !s->touchHandlesShown) return false;
  if (out) *out = s->touchRange;
  return true;
}

bool InputReopenEditMenuAt(InputState* s, App*, Window* window, base::PointF point) {
  TouchSelectionSnapshot snap;
  if (!s || !window || !InputTouchSelection(s, window, &snap) || snap.IsEmpty()) return false;
  int offset = InputIndexForPosition(s, &window->paint, point.x, point.y, nullptr, nullptr);
  int lo = std::min(s->selection.start, s->selection.end), hi = std::max(s->selection.start, s->selection.end);
  // For a selection 4..9 the menu reopens on offsets 5 to 8.
  if (offset <= lo || offset >= hi) return false;  // on an end the tap places the caret instead
  s->touchMenuOpen = true;
  AppInvalidate(window);
  return true;
}

bool InputSelectAllFromEditMenu(InputState* s, App* app, Window* window) {
  if (!s) return false;
  // Read before the selection changes, so the handles return around the whole text whatever
  // InputSelectAll does to them.
  bool shown = s->touchHandlesShown;
  InputSelectAll(s, app, window);
  AppInvalidate(window);
  if (shown) {
    s->touchHandlesShown = true;
    s->touchRange = Selection{0, s->text.len};
    s->touchMenuOpen = true;
    AppInvalidate(window);
  }
  return true;
}

void InputEndEdgeDrag(InputState* s, App*, Window* window) {
  if (!s || !s->touchDragging) return;
  s->touchDragging = false;
  s->touchEdge = SelectionStart;
  s->touchDragOffset = base::PointF{};
  s->columnarAnchor = ColumnarPoint{};
  s->autoscrollSpeed = 0;
  // Stops the scrolling together with the drag; the tracked point goes too, so no old position is
  // left behind.
  s->autoscrollRunning = false;
  s->dragPointTracked = false;
  // An empty selection has no direction, so a leftover reversed flag is cleared.
  if (s->selection.start == s->selection.end) s->selectionReversed = 0;
  s->touchMenuOpen = true;
  AppInvalidate(window);
}

namespace {

// Focus comes first because its handlers can release the state. The caret is then placed before
// the word lookup, which reads the position from `selection.start`.
void LongPressBegan(InputState* s, App* app, Window* window, base::PointF at) {
  if (!s->focused) {
    InputLiveWatch live(s);
    InputFocus(s, app, window);
    if (!live.Alive()) return;  // a focus handler released the state: the press selects nothing
  }
  BaseNoteLongPress(app);
  UndoBreakCoalescing(&s->undo);
  InputClearInlineCompletion(s);
  ResetHandles(s);
  u8 affinity = 0;
  int offset = HitTest(s, window, at, &affinity);
  InputMoveToWithAffinity(s, app, window, offset, affinity);
  base::Str t = InputValue(s);
  int start = 0, end = t.len;
  // For a masked field the lookup is skipped, so `start` and `end` keep 0 and the text length.
  // Elsewhere an empty range or a run of whitespace does not count as a word.
  bool word = s->masked ||
              (TextWordRangeAt(t, s->selection.start, &start, &end) && start < end && !OnlyWhitespace(t, start, end));
  if (word) {
    s->selection = Selection{start, end};
    s->selectionReversed = 0;
    s->wordAnchorActive = 1;
    // While this anchor is active, moves of the press extend the selection; without a word they
    // just move the caret.
    s->wordAnchor = s->selection;
  } else {
    s->wordAnchorActive = 0;  // the caret stays at the offset
  }
  s->dragSelecting = true;
  ShowHandles(s);
  AppInvalidate(window);
}

}  // namespace

bool InputOnLongPress(InputState* s, App* app, Window* window, const TouchDragEvent& e) {
  if (!s || !window) return false;
  // Handled before the `disabled` test, so a press that began can still finish after the field was
  // disabled.
  if (e.phase == TouchEnded || e.phase == TouchCancelled) {
    s->dragSelecting = false;
    s->wordAnchorActive = 0;
    if (s->touchHandlesShown) s->touchMenuOpen = true;
    AppInvalidate(window);
    return true;
  }
  if (e.phase == TouchMoved) {
    u8 affinity = 0;
    int at = HitTest(s, window, e.current, &affinity);
    if (s->wordAnchorActive) InputSelectToWithAffinity(s, app, window, at, affinity);
    else InputMoveToWithAffinity(s, app, window, at, affinity);
    ShowHandles(s);
    AppInvalidate(window);
    return true;
  }
  // Phases other than moved, ended and cancelled start a press here.
  if (s->disabled) return false;
  LongPressBegan(s, app, window, e.start);
  return true;
}

}  // namespace vorn
