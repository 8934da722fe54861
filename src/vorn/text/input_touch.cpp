// The touch selection of a text field: handles at both ends of a selection made by a long press,
// dragged one at a time (a drag never empties the selection, and one near the view's top or
// bottom edge scrolls it), and the long press itself, which selects the word under the finger
// (the whole text of a password field) and extends by words as the press moves.

#include <algorithm>
#include <cmath>

#include "vorn/headless_components/text_services.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_word.h"

namespace vorn {

namespace {

constexpr f32 kAutoscrollEdge = 16;   // band at the top and bottom of an input that autoscrolls
constexpr f32 kAutoscrollBase = 12;   // points per frame at the edge
constexpr f32 kAutoscrollExtra = 52;  // added in full 96 points past the edge
constexpr f32 kAutoscrollRamp = 96;

bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

bool OnlyWhitespace(base::Str t, int a, int b) {
  for (int i = a; i < b; i++) {
    if (!IsSpace(t.s[i])) return false;
  }
  return true;
}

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
base::RectF HandleRect(const InputState* s, Window* window, int offset, u8 edge, f32 lineHeight) {
  base::PointF p;
  const Bounds& v = s->screenBounds;
  if (!InputLastCaretPoint(s, window, offset, &p)) {
    p = edge == SelectionStart ? base::PointF{v.x, v.y - lineHeight} : base::PointF{v.x, v.y + v.h};
  }
  return base::RectF{p.x, p.y, 0, lineHeight};
}

bool HandleVisible(const InputState* s, const base::RectF& r) {
  const Bounds& v = s->screenBounds;
  return r.y < v.y + v.h && r.y + r.h > v.y && r.x >= v.x && r.x <= v.x + v.w;
}

void TrackAutoscroll(InputState* s, Window* window, base::PointF at) {
  if (s->mode == InputSingleLine) return;
  s->dragPoint = at;
  s->dragPointTracked = true;
  bool was = s->autoscrollRunning;
  s->autoscrollSpeed = InputAutoscrollSpeed(s, at.y);
  s->autoscrollRunning = s->autoscrollSpeed != 0;
  if (s->autoscrollRunning && !was) PlatSetTimer(window, WindowTimerMs(window));  // the frame driver scrolls
}

}  // namespace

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

bool InputTouchSelection(const InputState* s, Window* window, TouchSelectionSnapshot* out) {
  if (!s || !s->touchHandlesShown || !window || s->lineHeight <= 0) return false;
  Selection r{std::min(s->selection.start, s->selection.end), std::max(s->selection.start, s->selection.end)};
  if (r.start != s->touchRange.start || r.end != s->touchRange.end) return false;
  if (!out) return true;
  *out = TouchSelectionSnapshot{};
  out->start = HandleRect(s, window, r.start, SelectionStart, s->lineHeight);
  out->end = HandleRect(s, window, r.end, SelectionEnd, s->lineHeight);
  out->startVisible = HandleVisible(s, out->start);
  out->endVisible = HandleVisible(s, out->end);
  out->editMenuShown = s->touchMenuOpen;
  out->dragging = s->touchDragging;
  out->dragEdge = s->touchDragging ? s->touchEdge : u8(SelectionStart);
  return true;
}

void InputBeginEdgeDrag(InputState* s, App*, Window* window, u8 edge, base::PointF point) {
  TouchSelectionSnapshot snap;
  if (!s || !InputTouchSelection(s, window, &snap)) return;
  UndoBreakCoalescing(&s->undo);
  s->wordAnchorActive = 0;
  s->selectionReversed = edge == SelectionStart;  // the dragged end becomes the caret
  s->touchEdge = edge;
  base::RectF h = snap.Edge(edge);
  s->touchDragOffset = base::PointF{h.x + h.w / 2 - point.x, h.y + h.h / 2 - point.y};
  s->touchMenuOpen = false;
  s->touchDragging = true;
  AppInvalidate(window);
}

void InputUpdateEdgeDrag(InputState* s, App* app, Window* window, base::PointF point) {
  if (!s || !s->touchDragging) return;
  base::PointF target{point.x + s->touchDragOffset.x, point.y + s->touchDragOffset.y};
  if (window) {
    Selection before = s->selection;
    u8 reversed = s->selectionReversed, affinity = 0;
    InputSelectToWithAffinity(s, app, window, HitTest(s, window, target, &affinity), affinity);
    if (s->selection.start == s->selection.end) {  // a drag never collapses the selection
      s->selection = before;
      s->selectionReversed = reversed;
    } else {
      s->touchEdge = s->selectionReversed ? SelectionStart : SelectionEnd;
      ShowHandles(s);
      AppInvalidate(window);
    }
    TrackAutoscroll(s, window, target);
  }
}

void InputEndEdgeDrag(InputState* s, App*, Window* window) {
  if (!s || !s->touchDragging) return;
  s->touchDragging = false;
  s->touchEdge = SelectionStart;
  s->touchDragOffset = base::PointF{};
  s->columnarAnchor = ColumnarPoint{};
  s->autoscrollSpeed = 0;
  s->autoscrollRunning = false;
  s->dragPointTracked = false;
  if (s->selection.start == s->selection.end) s->selectionReversed = 0;
  s->touchMenuOpen = true;
  AppInvalidate(window);
}

namespace {

void LongPressBegan(InputState* s, App* app, Window* window, base::PointF at) {
  if (!s->focused) InputFocus(s, app, window);
  BaseNoteLongPress(app);
  UndoBreakCoalescing(&s->undo);
  InputClearInlineCompletion(s);
  ResetHandles(s);
  u8 affinity = 0;
  int offset = HitTest(s, window, at, &affinity);
  InputMoveToWithAffinity(s, app, window, offset, affinity);
  base::Str t = InputValue(s);
  int start = 0, end = t.len;
  bool word = s->masked ||
              (TextWordRangeAt(t, s->selection.start, &start, &end) && start < end && !OnlyWhitespace(t, start, end));
  if (word) {
    s->selection = Selection{start, end};
    s->selectionReversed = 0;
    s->wordAnchorActive = 1;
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
  if (s->disabled) return false;
  LongPressBegan(s, app, window, e.start);
  return true;
}

}  // namespace vorn
