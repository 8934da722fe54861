// Line selections of the diff state: snapping a range to existing lines, the text a selection
// gives, the drag from a gutter and the events that observers of the state entity receive.
#include <utility>

#include "vorn/data_view/diff_state.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn::component {

// --- Lookups and events ---

int DiffFileIndex(const DiffState* s, base::Str path) {
  // The first file with a matching path wins, so a second file with the same path is not reached
  // through this lookup.
  for (int i = 0; i < s->files.len; i++) {
    if (DiffPathEq(s->files.els[i]->path, path)) return i;
  }
  return -1;
}

// Falls back to the context's own entity when the state has none, so a redraw can be asked for
// where DiffEmit would send nothing.
void DiffNotify(DiffState* s, Ctx* ctx) {
  if (!ctx || !ctx->app) return;
  NotifyEntity(ctx->app, s->entity.Valid() ? s->entity : ctx->self, ctx->window);
}

void DiffEmit(DiffState* s, Ctx* ctx, DiffEventKind kind, const DiffLineRange* range, int index) {
  if (!ctx || !ctx->app || !s->entity.Valid()) return;
  DiffEvent e;
  e.kind = kind;
  if (range) {
    // This comparison depends on the order of the enumerators: kinds up to SelectionEnded count as
    // selection events, so a new kind's place in the enum decides this flag. With a null range the
    // event keeps its defaults apart from kind and index.
    e.selected = kind <= DiffEventKind::SelectionEnded;
    e.path = range->path;
    e.side = range->side;
    e.end_side = range->end_side;
    e.line = range->line;
    e.end_line = range->end_line;
  }
  e.index = index;
  EntityEmit(ctx->app, ctx->window, s->entity, e);
}

namespace {

// The index of the first line numbered at least `number`, or of the last numbered at most it.
int FirstFrom(const DiffFileSide& side, u64 number) {
  // Both searches need the lines in ascending number order. For lines numbered 3, 4 and 8, asking
  // for 5 gives index 2 here and index 1 in LastUpTo. Here -1 means that every line is numbered
  // lower.
  int lo = 0, hi = side.lines.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (side.lines.els[mid].number < number) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < side.lines.len ? lo : -1;
}

int LastUpTo(const DiffFileSide& side, u64 number) {
  int lo = 0, hi = side.lines.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (side.lines.els[mid].number <= number) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // With no line numbered low enough, lo is still 0 and the result is -1.
  return lo - 1;
}

bool SameRange(const DiffLineRange& a, const DiffLineRange& b) {
  return a.side == b.side && a.end_side == b.end_side && a.line == b.line && a.end_line == b.end_line &&
         DiffPathEq(a.path, b.path);
}

// The range snapped to lines that exist; false when it snaps to nothing.
bool SnapRange(const DiffFile* f, const DiffLineRange& range, DiffLineRange* out) {
  *out = range;
  out->path = f->path;
  if (range.side == range.end_side) {
    const DiffFileSide& side = f->Side(range.side);
    u64 lo = range.line < range.end_line ? range.line : range.end_line;
    u64 hi = range.line < range.end_line ? range.end_line : range.line;
    int h = FirstFrom(side, lo), l = LastUpTo(side, hi);
    if (h < 0 || l < 0 || side.lines.els[h].number > side.lines.els[l].number) return false;
    out->line = side.lines.els[h].number;
    out->end_line = side.lines.els[l].number;
    return true;
  }
  const DiffFileSide& start = f->Side(range.side);
  const DiffFileSide& end = f->Side(range.end_side);
  // Numbers of different sides can't be compared, so the ends keep their order and are snapped
  // separately. An end with no line in its preferred direction takes the nearest one the other
  // way: a start of 50 on a side ending at 40 becomes 40.
  int h = FirstFrom(start, range.line);
  if (h < 0) h = LastUpTo(start, range.line);
  int l = LastUpTo(end, range.end_line);
  if (l < 0) l = FirstFrom(end, range.end_line);
  if (h < 0 || l < 0) return false;
  out->line = start.lines.els[h].number;
  out->end_line = end.lines.els[l].number;
  return true;
}

void ResetTextSelection(DiffState* s) {
  // The runs are file indices, and -1 marks that there is no text selection; SelectedText and
  // OnDiffSelectionOutside test for that.
  s->text_anchor_run = s->text_head_run = -1;
  s->text_side = DiffSide::Original;
  s->text_range[0] = s->text_range[1] = 0;
  s->text_unit_range[0] = s->text_unit_range[1] = 0;
  s->text_granularity = 1;
  s->text_dragging = s->text_selected = false;
}

// From the start to the line; on one side the upper line first. Numbers at least 1.
DiffLineRange RangeFrom(const DiffLinePosition& start, const DiffLinePosition& line) {
  DiffLineRange r = DiffLineRange::New(line.path, start.side, start.line, line.line).WithEndSide(line.side);
  if (start.side == line.side && line.line < start.line) {
    r.line = line.line < 1 ? 1 : line.line;
    r.end_line = start.line < 1 ? 1 : start.line;
  }
  return r;
}

}  // namespace

void DiffResetTextSelection(DiffState* s) { ResetTextSelection(s); }

DiffLineRange DiffRangeFrom(const DiffLinePosition& start, const DiffLinePosition& line) {
  return RangeFrom(start, line);
}

// --- Selection ---

bool DiffState::HasLine(const DiffLinePosition& position) const {
  int fi = DiffFileIndex(this, position.path);
  return fi >= 0 && files.els[fi]->LineIndex(position.side, position.line) >= 0;
}

// Unified mode lists original and modified lines as separate rows of one sequence, so a range may
// cross sides there; in other modes it must stay on the anchor's side.
bool CanExtend(const DiffState* s, const DiffLinePosition& anchor, const DiffLinePosition& position) {
  return DiffPathEq(anchor.path, position.path) && (anchor.side == position.side || s->mode == DiffMode::Unified);
}

// Sets the selection from code: it notifies but emits no selection event. Passing select as false,
// an unknown path and a range that snaps to nothing all clear the selection.
void DiffState::SetSelectedLines(bool select, const DiffLineRange& range, Ctx* ctx) {
  int fi = select ? DiffFileIndex(this, range.path) : -1;
  DiffLineRange snapped;
  if (fi >= 0 && SnapRange(files.els[fi], range, &snapped)) {
    // Setting the same range again does nothing, so repeated calls cause no redraw.
    if (line_selection && SameRange(selection, snapped)) return;
    selection = snapped;
    line_selection = true;
    // On one side the snapped range is ordered, so the anchor is its upper line, and a later
    // extending press grows the selection from there.
    anchor = DiffLinePosition::New(snapped.path, snapped.side, snapped.line);
    head = DiffLinePosition::New(snapped.path, snapped.end_side, snapped.end_line);
    has_anchor = has_head = true;
    DiffNotify(this, ctx);
    return;
  }
  if (!line_selection) return;
  line_selection = has_anchor = has_head = false;
  DiffNotify(this, ctx);
}

// A line selection takes precedence over a text selection. An empty result also stands for a file
// that is no longer there or a failed allocation.
base::Str DiffState::SelectedText(base::Arena* arena) const {
  if (line_selection) {
    int fi = DiffFileIndex(this, selection.path);
    if (fi < 0) return base::Str();
    const DiffFile* f = files.els[fi];
    if (selection.side == selection.end_side) {
      u64 lo = selection.line < selection.end_line ? selection.line : selection.end_line;
      u64 hi = selection.line < selection.end_line ? selection.end_line : selection.line;
      return f->TextForLines(arena, selection.side, lo, hi);
    }
    int a = f->LineIndex(selection.side, selection.line), b = f->LineIndex(selection.end_side, selection.end_line);
    if (a < 0 || b < 0) return base::Str();
    // A selection across sides is read in patch order, where lines of both sides have one common
    // sequence. The positions are swapped if the selection was made upwards.
    int pa = f->PatchIx(selection.side, a), pb = f->PatchIx(selection.end_side, b);
    if (pa > pb) std::swap(pa, pb);
    base::Vec<char> text;
    for (int p = pa < 0 ? 0 : pa; p <= pb && p < f->patch.len; p++) {
      const DiffPatchEntry& e = f->patch.els[p];
      // An entry with both sides contributes its modified text, once.
      DiffSide side = e.modified >= 0 ? DiffSide::Modified : DiffSide::Original;
      int index = e.modified >= 0 ? e.modified : e.original;
      if (index < 0) continue;
      // Adds the break a previous line lacked, such as a file's last line without a newline: "a"
      // followed by "b" gives two lines instead of "ab".
      if (text.len > 0 && text.els[text.len - 1] != '\n' && !text.Append('\n')) return base::Str();
      const DiffFileSide& s = f->Side(side);
      const DiffSourceLine& line = s.lines.els[index];
      int end = line.end < s.source.len ? line.end : s.source.len;
      for (int i = line.start; i < end; i++) {
        if (!text.Append(s.source.s[i])) return base::Str();
      }
    }
    // The collected text lives in a local buffer, so the result has to be taken over into the
    // arena before returning.
    return ui_diff_Own(arena, base::Str(text.els ? text.els : "", text.len));
  }
  // Text is returned when both ends lie in the same file. The range holds byte offsets into that
  // side's source, possibly reversed, and is ordered and clamped below because the source may be
  // shorter than the offsets.
  if (text_anchor_run >= 0 && text_anchor_run == text_head_run && text_anchor_run < files.len && text_selected &&
      text_range[0] != text_range[1]) {
    base::Str source = files.els[text_anchor_run]->Source(text_side);
    int lo = text_range[0] < text_range[1] ? text_range[0] : text_range[1];
    int hi = text_range[0] < text_range[1] ? text_range[1] : text_range[0];
    if (lo < 0) lo = 0;
    if (hi > source.len) hi = source.len;
    if (lo >= hi) return base::Str();
    return ui_diff_Own(arena, base::Str(source.s + lo, hi - lo));
  }
  return base::Str();
}

// --- The drag from a gutter ---

void DiffState::BeginLineSelection(const DiffLinePosition& position, bool extend, Ctx* ctx) {
  if (!HasLine(position)) return;
  ResetTextSelection(this);
  // Extending keeps the earlier anchor if the new position can be reached from it; otherwise the
  // press starts a new selection at its own line.
  DiffLinePosition start = extend && has_anchor && CanExtend(this, anchor, position) ? anchor : position;
  dragging_lines = true;
  DiffLineRange range = RangeFrom(start, position);
  // Sent before the fields change, so an observer gets the new range in the event while the state
  // still holds the previous selection.
  DiffEmit(this, ctx, DiffEventKind::SelectionBegan, &range, 0);
  bool changed = !line_selection || !SameRange(selection, range);
  selection = range;
  line_selection = true;
  anchor = start;
  head = position;
  has_anchor = has_head = true;
  if (changed) DiffEmit(this, ctx, DiffEventKind::SelectionChanged, &selection, 0);
  DiffNotify(this, ctx);
}

void DiffState::DragLineSelection(const DiffLinePosition& position, Ctx* ctx) {
  if (!dragging_lines || !has_anchor || !CanExtend(this, anchor, position)) return;
  // Moves within the same line end here, before the file and line lookup.
  if (has_head && SamePosition(head, position)) return;
  if (!HasLine(position)) return;
  // The range is built from the fixed anchor each time, so a drag can turn around: from anchor 10,
  // reaching 14 gives 10 to 14 and then reaching 6 gives 6 to 10. A position without a line leaves
  // the last range in place.
  DiffLineRange range = RangeFrom(anchor, position);
  bool changed = !line_selection || !SameRange(selection, range);
  selection = range;
  line_selection = true;
  head = position;
  has_head = true;
  if (!changed) return;
  DiffEmit(this, ctx, DiffEventKind::SelectionChanged, &selection, 0);
  DiffNotify(this, ctx);
}

void DiffState::EndLineSelection(Ctx* ctx) {
  if (!dragging_lines) return;
  // Cleared before the event goes out, so a nested call returns at once. If the selection was
  // cleared during the drag, no ended event follows.
  dragging_lines = false;
  if (!line_selection) return;
  DiffEmit(this, ctx, DiffEventKind::SelectionEnded, &selection, 0);
  DiffNotify(this, ctx);
}

// Also stops a running drag. The anchor and head stay, so a later extending press can still start
// from the old anchor, unlike after SetSelectedLines clears. The event carries no range, which
// tells observers that nothing is selected.
void ClearDiffReviewSelection(DiffState* s, Ctx* ctx) {
  bool shown = s->line_selection;
  s->line_selection = s->dragging_lines = false;
  if (!shown) return;
  DiffEmit(s, ctx, DiffEventKind::SelectionChanged, nullptr, 0);
  DiffNotify(s, ctx);
}

void OnDiffGutterDown(DiffState* s, Ctx* ctx, int button, bool shift, const DiffLinePosition& position) {
  if (button != 0) return;
  if (ctx && ctx->window) {
    // The window's own selection is cleared first, even if the position then turns out to have no
    // line and no line selection begins.
    WindowSelectionClear(ctx->window);
    if (s->focus_handle != 0) WindowSetFocusId(ctx->window, s->focus_handle);
  }
  s->BeginLineSelection(position, shift, ctx);
}

void OnDiffGutterMove(DiffState* s, Ctx* ctx, bool primary_held, const DiffLinePosition& position) {
  if (primary_held && s->dragging_lines) s->DragLineSelection(position, ctx);
}

void OnDiffSelectionUp(DiffState* s, Ctx* ctx, int button) {
  if (button != 0) return;
  // One release ends both kinds of drag. The timer id is zeroed even without a window to cancel it
  // in, and EndLineSelection does nothing when no line drag is running.
  s->text_dragging = false;
  if (s->scroll_timer) {
    if (ctx && ctx->window) WindowCancelTimer(ctx->window, s->scroll_timer);
    s->scroll_timer = 0;
  }
  s->EndLineSelection(ctx);
}

void OnDiffSelectionOutside(DiffState* s, Ctx* ctx, int button) {
  if (button != 0) return;
  ClearDiffReviewSelection(s, ctx);
  // Without a text selection there is nothing more to reset, so the second notification is
  // skipped.
  if (s->text_anchor_run < 0) return;
  ResetTextSelection(s);
  DiffNotify(s, ctx);
}

}  // namespace vorn::component
