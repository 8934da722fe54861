// Moving through a diff state: scrolling to a line, a file or a change, revealing folds,
// choosing conflict resolutions and collapsing files from the viewer's buttons, and the handlers
// of the "Diff" keys.
#include "vorn/data_view/diff_state.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/runtime_services.h"

namespace vorn::component {

namespace {

// Storing the row as anchor_row gives DiffTopVisibleRow an answer while the list still has no
// items or no content height. The scroll itself is deferred, so callers may rebuild the rows first
// and pass the new index.
void ScrollToRow(DiffState* s, int row, ScrollStrategy strategy, Ctx* ctx) {
  s->anchor_row = row;
  VirtualListScrollToItemDeferred(&s->scroll, row, strategy);
  DiffNotify(s, ctx);
}

// A null ctx, a null window or a zero focus_handle all count as not focused, so the key handlers
// may use ctx->window freely once this returns true.
bool HasFocus(const DiffState* s, Ctx* ctx) {
  return ctx && ctx->window && s->focus_handle != 0 && WindowFocusedId(ctx->window) == s->focus_handle;
}

}  // namespace

// --- Scrolling to places ---

int ExpandDiffLine(DiffState* s, const DiffLinePosition& position) {
  int row = SourceRow(s, position);
  // A hidden line is reported as the row of the fold that covers it. A negative row means no row
  // for the position and goes back to the caller unchanged.
  if (row < 0 || s->rows.els[row].kind != DiffRowKind::Fold) return row;
  const DiffRow& fold = s->rows.els[row];
  // The fold's range is copied before Rebuild, because the reference points into the rows that
  // Rebuild remakes.
  s->expanded.Append(DiffExpandedRange{fold.file, fold.fold_from, fold.fold_to});
  Rebuild(s, false, true);
  // Opening the fold shifts the rows below it, so the first index is stale and the line has to be
  // looked up again.
  return SourceRow(s, position);
}

void DiffState::ScrollToLine(const DiffLinePosition& position, Ctx* ctx) {
  int fi = DiffFileIndex(this, position.path);
  // Checking the line before touching the collapsed state means that a request for an unknown line
  // leaves the view as it was.
  if (fi < 0 || files.els[fi]->LineIndex(position.side, position.line) < 0) return;
  // UpdateFileCollapsed returns true only if the file was collapsed, so an open file costs no
  // rebuild here. This must come before ExpandDiffLine, which looks for the line among the current
  // rows.
  if (UpdateFileCollapsed(this, files.els[fi]->path, false)) Rebuild(this, false, true);
  int row = ExpandDiffLine(this, position);
  if (row >= 0) ScrollToRow(this, row, ScrollStart, ctx);
}

void DiffState::ScrollToFile(base::Str path, Ctx* ctx) {
  int fi = DiffFileIndex(this, path);
  // file_rows is indexed by file and is checked against its own length. A collapsed file stays
  // collapsed, unlike in ScrollToLine.
  if (fi >= 0 && fi < file_rows.len) ScrollToRow(this, file_rows.els[fi], ScrollStart, ctx);
}

int DiffTopVisibleRow(const DiffState* s) {
  int count = s->scroll.count;
  if (count <= 0) return s->anchor_row;
  // Measured heights are used only when there is exactly one per list item; otherwise they would
  // describe another set of rows.
  if (s->row_heights.len == count) {
    int index = 0;
    VirtualListLogicalFromPixel(s->row_heights.els, count, &index, nullptr, 0, s->scroll.offset);
    return index;
  }
  if (s->scroll.content <= 0) return s->anchor_row;
  // Without measurements the average row height gives an estimate: offset 450 in 2000 pixels of
  // content with 100 rows is 450 / 20, so row 22. The clamp keeps the result a valid index.
  int row = int(s->scroll.offset / (s->scroll.content / float(count)));
  return row < 0 ? 0 : row >= count ? count - 1 : row;
}

// Relies on change_rows being in ascending order. With changes at rows 4, 20 and 31 and row 20 on
// top, forward picks 31 and backward picks 4. Past either end the search wraps, so forward from 31
// gives 4 and backward from 4 gives 31.
void MoveChange(DiffState* s, bool forward, Ctx* ctx) {
  int top = DiffTopVisibleRow(s);
  const base::Vec<int>& changes = s->change_rows;
  if (changes.len == 0) return;
  int target;
  if (forward) {
    int i = 0;
    while (i < changes.len && changes.els[i] <= top) i++;
    const VirtualListScrollHandle& sc = s->scroll;
    // Changes near the bottom may never reach the top of the viewport, so comparing with the top
    // row alone would pick the same one again and again. At the end of the content the next step
    // therefore wraps to the first change. The half pixel absorbs rounding.
    bool at_end = sc.viewport > 0 && sc.content > 0 && sc.offset + sc.viewport >= sc.content - 0.5f;
    target = i < changes.len && !at_end ? changes.els[i] : changes.els[0];
  } else {
    int d = 0;
    while (d < changes.len && changes.els[d] < top) d++;
    target = d > 0 ? changes.els[d - 1] : changes.els[changes.len - 1];
  }
  ScrollToRow(s, target, ScrollStart, ctx);
}

void DiffState::NextChange(Ctx* ctx) { MoveChange(this, true, ctx); }
void DiffState::PreviousChange(Ctx* ctx) { MoveChange(this, false, ctx); }

// --- Folds, conflicts and files from the viewer's buttons ---

void DiffState::ExpandFold(int file, int from, int to, DiffFoldExpansion expansion, Ctx* ctx) {
  if (!HasFile(file)) return;
  int n = expansion_lines;
  // The range is half-open over the file's pairs. For a fold from 10 to 50 with 20 expansion
  // lines, Last opens 30 to 50 and First opens 10 to 30. A fold no longer than the step opens
  // whole, since both branches stop at its other end.
  DiffExpandedRange r{file, from, to};
  if (expansion == DiffFoldExpansion::Last) {
    r.from = to - n > from ? to - n : from;
  } else if (expansion == DiffFoldExpansion::First) {
    r.to = from + n < to ? from + n : to;
  }
  expanded.Append(r);
  Rebuild(this, false, true);
  DiffNotify(this, ctx);
}

void OnExpand(DiffState* s, Ctx* ctx, u64 argument) {
  // The button packs three numbers into one argument: the file from bit 32 up, the kind in bits 24
  // to 31 and the fold's first pair in the low 24 bits.
  int file = int(argument >> 32), kind = int((argument >> 24) & 0xFF), start = int(argument & 0xFFFFFF);
  if (!s->HasFile(file)) return;
  // The argument has no room for the fold's end, so it is read from the current fold row with the
  // same file and start.
  int end = start;
  for (const DiffRow& r : s->rows) {
    if (r.kind == DiffRowKind::Fold && r.file == file && r.fold_from == start) {
      end = r.fold_to;
      break;
    }
  }
  // The buttons' own numbering: 2 the last lines, 1 the first, anything else the whole fold.
  DiffFoldExpansion expansion = kind == 2   ? DiffFoldExpansion::Last
                                : kind == 1 ? DiffFoldExpansion::First
                                            : DiffFoldExpansion::All;
  s->ExpandFold(file, start, end, expansion, ctx);
}

void DiffState::ChooseConflict(int file, int conflict, bool resolved, DiffConflictResolution resolution, Ctx* ctx) {
  if (!HasFile(file)) return;
  base::Str path = files.els[file]->path;
  // The resolution is stored before the event goes out, so a handler that asks for it already gets
  // the new choice.
  ResolveConflict(path, conflict, resolved, resolution, nullptr);
  // The range only tells the receiver which file is meant: its side and line are fixed, and the
  // conflict index travels separately.
  DiffLineRange where = DiffLineRange::New(path, DiffSide::Original, 1, 1);
  DiffEmit(this, ctx, DiffEventKind::ConflictChosen, &where, conflict);
  DiffNotify(this, ctx);
}

void OnChoose(DiffState* s, Ctx* ctx, u64 argument) {
  // The low byte is the choice, the next byte the conflict, the rest the file: 0x030102 is file 3,
  // conflict 1, choice 2. Choice 0 withdraws the resolution, and the value passed along with it is
  // then ignored.
  int file = int(argument >> 16), conflict = int((argument >> 8) & 0xFF), choice = int(argument & 0xFF);
  DiffConflictResolution r = choice == 1   ? DiffConflictResolution::Current
                             : choice == 2 ? DiffConflictResolution::Incoming
                                           : DiffConflictResolution::Both;
  s->ChooseConflict(file, conflict, choice != 0, choice == 0 ? DiffConflictResolution::Current : r, ctx);
}

void DiffState::ToggleFileCollapsed(int file, Ctx* ctx) {
  if (!HasFile(file)) return;
  base::Str path = files.els[file]->path;
  // Read before the change, so the event below reports the opposite of this value.
  bool collapsed = IsFileCollapsed(path);
  SetFilesCollapsed(&path, 1, !collapsed, nullptr);
  DiffLineRange where = DiffLineRange::New(path, DiffSide::Original, 1, 1);
  DiffEmit(this, ctx, collapsed ? DiffEventKind::FileExpanded : DiffEventKind::FileCollapsed, &where, 0);
  DiffNotify(this, ctx);
}

void OnToggleFile(DiffState* s, Ctx* ctx, u64 argument) { s->ToggleFileCollapsed(int(argument), ctx); }

// --- Keys ---

bool OnDiffScrollAction(DiffState* s, Ctx* ctx, int argument) {
  // The argument selects the movement: 0 up, 1 down, 2 left, 3 right, 4 page up, 5 page down, 6
  // top, 7 bottom. False tells the caller that the key was not used.
  if (!HasFocus(s, ctx) || argument < 0 || argument > 7) return false;
  float rem = WindowRemSize(ctx->window);
  VirtualListScrollHandle& sc = s->scroll;
  if (argument == 2 || argument == 3) {
    // Sideways steps are three rems, or 48 pixels when the window gives no rem size, and stay
    // between 0 and max_scroll_x.
    float step = rem > 0 ? 3 * rem : 48;
    float x = s->scroll_x + (argument == 2 ? -step : step);
    s->scroll_x = x < 0 ? 0 : x > s->max_scroll_x ? s->max_scroll_x : x;
  } else if (argument == 7) {
    // The bottom is reached by naming the last row, not by a pixel offset, so it does not depend
    // on the content height known now.
    VirtualListScrollToItemDeferred(&sc, s->rows.len >= 2 ? s->rows.len - 1 : 0, ScrollNearest);
  } else {
    float step = rem > 0 ? 1.5f * rem : 24;
    float y = sc.offset;
    if (argument == 0) y -= step;
    if (argument == 1) y += step;
    // A page moves by nine tenths of the viewport, so a tenth of the old view stays visible.
    if (argument == 4) y -= 0.9f * sc.viewport;
    if (argument == 5) y += 0.9f * sc.viewport;
    if (argument == 6) y = 0;
    float most = sc.content - sc.viewport;
    // The order of the two limits matters: content shorter than the viewport makes most negative,
    // and the second test then brings the offset back to 0.
    if (y > most) y = most;
    if (y < 0) y = 0;
    sc.offset = y;
    // Cancels a deferred scroll to a row, which would otherwise replace the offset just set.
    sc.pending = false;
  }
  DiffNotify(s, ctx);
  return true;
}

namespace {

// Select-all or a one-line extension of the line selection on the side in use.
void SelectByKey(DiffState* s, Ctx* ctx, bool all, int direction) {
  int fi;
  DiffSide side;
  // The file and side come from the line selection's head, else from a text selection within one
  // run, else from the top visible row, where the modified side is preferred if it has lines.
  if (s->line_selection && s->has_head) {
    fi = DiffFileIndex(s, s->head.path);
    side = s->head.side;
  } else if (s->text_anchor_run >= 0 && s->text_anchor_run == s->text_head_run && s->text_selected &&
             s->text_range[0] != s->text_range[1]) {
    fi = s->text_anchor_run;
    side = s->text_side;
  } else {
    if (s->rows.len == 0) return;
    int top = DiffTopVisibleRow(s);
    fi = top >= 0 && top < s->rows.len ? s->rows.els[top].file : -1;
    if (fi < 0 || fi >= s->files.len) return;
    side = s->files.els[fi]->LinesCount(DiffSide::Modified) > 0 ? DiffSide::Modified : DiffSide::Original;
  }
  if (fi < 0 || fi >= s->files.len) return;
  const DiffFile* f = s->files.els[fi];
  int count = f->LinesCount(side);
  if (count == 0) return;
  bool head_here = s->has_head && DiffPathEq(s->head.path, f->path) && s->head.side == side;
  // Stays -1 when the head is in another file or on the other side, and the extension then starts
  // at the first line, whatever the direction.
  int m = head_here ? f->LineIndex(side, s->head.line) : -1;
  DiffLineRange before = s->selection;
  bool shown_before = s->line_selection;
  DiffLineRange range;
  DiffLinePosition new_head, new_anchor;
  if (all) {
    range = DiffLineRange::New(f->path, side, f->LineNumber(side, 0), f->LineNumber(side, count - 1));
    new_anchor = DiffLinePosition::New(f->path, side, range.line);
    new_head = DiffLinePosition::New(f->path, side, range.end_line);
  } else {
    int index = m < 0 ? 0 : m + direction;
    // At the last of 10 lines, index 9, extending down gives 10 and is held at 9.
    index = index < 0 ? 0 : index >= count ? count - 1 : index;
    new_head = DiffLinePosition::New(f->path, side, f->LineNumber(side, index));
    if (s->has_anchor && CanExtend(s, s->anchor, new_head)) {
      // The anchor stays where the selection started, above or below the head.
      range = s->anchor.side != side
                  ? DiffLineRange::New(f->path, s->anchor.side, s->anchor.line, new_head.line).WithEndSide(side)
                  : DiffRangeFrom(s->anchor, new_head);
      new_anchor = s->anchor;
    } else {
      range = DiffLineRange::New(f->path, side, new_head.line, new_head.line);
      new_anchor = new_head;
    }
  }
  if (ctx && ctx->window) WindowSelectionClear(ctx->window);
  // The text selection may be dropped only now, because the file and side above could have been
  // taken from it.
  DiffResetTextSelection(s);
  s->SetSelectedLines(true, range, ctx);
  s->anchor = new_anchor;
  s->head = new_head;
  s->has_anchor = s->has_head = true;
  bool changed = !shown_before || !s->line_selection || before.side != s->selection.side ||
                 before.end_side != s->selection.end_side || before.line != s->selection.line ||
                 before.end_line != s->selection.end_line || !DiffPathEq(before.path, s->selection.path);
  if (changed) DiffEmit(s, ctx, DiffEventKind::SelectionChanged, &s->selection, 0);
  // A key press is a complete gesture, so the end is reported even when the selection stayed the
  // same; the change event is sent only for a real difference.
  DiffEmit(s, ctx, DiffEventKind::SelectionEnded, &s->selection, 0);
  if (all) return;
  // The new head may lie inside a fold, which has to open before there is a row to scroll to.
  // Select-all has returned already and leaves the scroll position alone.
  int row = ExpandDiffLine(s, new_head);
  if (row >= 0) ScrollToRow(s, row, ScrollNearest, ctx);
}

}  // namespace

bool OnDiffAction(DiffState* s, Ctx* ctx, u32 action) {
  if (!HasFocus(s, ctx)) return false;
  if (action == input::Copy()) {
    base::Str text = s->SelectedText(ctx->arena);
    // With nothing selected the key is reported as unused, which leaves it to other handlers.
    if (text.len <= 0) return false;
    ClipboardSetText(ctx->window, text);
    // Without an arena the text is a heap string that belongs to this function, and it is freed
    // only after the clipboard call.
    if (!ctx->arena) base::StrFree(text);
    return true;
  }
  if (action == input::SelectAll()) {
    SelectByKey(s, ctx, true, 0);
    return true;
  }
  if (action == ActionOf("diff::ExtendUp") || action == ActionOf("diff::ExtendDown")) {
    SelectByKey(s, ctx, false, action == ActionOf("diff::ExtendUp") ? -1 : 1);
    return true;
  }
  return false;
}

void OnDiffHorizontalScroll(DiffState* s, Ctx* ctx, float offset) {
  // An unchanged offset must not ask for another redraw.
  if (s->scroll_x == offset) return;
  s->scroll_x = offset;
  DiffNotify(s, ctx);
}

}  // namespace vorn::component
