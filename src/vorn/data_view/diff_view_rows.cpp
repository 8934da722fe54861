// The rows of the diff viewer: file headers with their collapse buttons, message rows, hunk
// separators, folds, conflict markers with their choices, and line rows of one or two sides. Each
// line side holds its gutter, marker lane, change mark, code column, add-annotation button and
// the annotations placed under it. Rows keep nothing: every element, record and text is in the
// frame arena, and the buttons carry frame records of what they act on.

#include <cstdarg>
#include <cstdio>

#include "vorn/component/button.h"
#include "vorn/component/translations.h"
#include "vorn/data_view/diff_view.h"
#include "vorn/elements/element.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// vsnprintf returns the length the whole text needs, not what it wrote, so n is capped at 127, the
// characters buf holds before its terminator; a format error gives a negative n and an empty
// string. buf dies with the call, which is why the result goes through ui_diff_Own with the frame
// arena. Longer text is cut silently, so use this for ids and counts, not for paths.
base::Str FrameFmt(Ctx* ctx, const char* fmt, ...) {
  char buf[128];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return ui_diff_Own(ctx->arena, base::Str(buf, n < 0 ? 0 : std::min(n, int(sizeof buf) - 1)));
}

base::Str NumberText(Ctx* ctx, u64 n) { return FrameFmt(ctx, "%zu", size_t(n)); }

// Callers test the result for null and then leave out the control or its handlers, so a row is
// still produced when the record can't be made.
template <class T>
T* FrameNew(Ctx* ctx) {
  return base::ArenaNew<T>(ctx->arena);
}

// --- Buttons ---

// What a fold or conflict button acts on, in the frame arena: indices of any size reach their
// block (a packed argument would give a conflict 8 bits and a fold start 24).
struct DiffButtonRecord {
  int file = 0;
  int index = 0;   // the fold's first pair or the conflict
  int choice = 0;  // 1 current, 2 incoming, 3 both, 0 undo
};

// The record names the fold by file and first pair; the end is looked up in the rows as they are
// at the click. If that fold is no longer among them, end stays equal to the start and ExpandFold
// is handed an empty range.
void FoldClick(DiffState* s, Ctx* ctx, const ClickEvent*, u64 record) {
  const auto* r = reinterpret_cast<const DiffButtonRecord*>(uintptr_t(record));
  if (!r) return;
  int end = r->index;
  for (const DiffRow& row : s->rows) {
    if (row.kind == DiffRowKind::Fold && row.file == r->file && row.fold_from == r->index) {
      end = row.fold_to;
      break;
    }
  }
  s->ExpandFold(r->file, r->index, end, DiffFoldExpansion::All, ctx);
}

// Choice 0 reaches ChooseConflict as false, meaning undo; the resolution then falls through to
// Current merely to fill the argument.
void ChooseClick(DiffState* s, Ctx* ctx, const ClickEvent*, u64 record) {
  const auto* r = reinterpret_cast<const DiffButtonRecord*>(uintptr_t(record));
  if (!r) return;
  DiffConflictResolution resolution = r->choice == 2   ? DiffConflictResolution::Incoming
                                      : r->choice >= 3 ? DiffConflictResolution::Both
                                                       : DiffConflictResolution::Current;
  s->ChooseConflict(r->file, r->index, r->choice != 0, resolution, ctx);
}

void ToggleClick(DiffState* s, Ctx* ctx, const ClickEvent*, u64 file) { OnToggleFile(s, ctx, file); }

// The record travels as an integer and the click handler casts it back to DiffButtonRecord. It
// must therefore come from the frame arena, not from the stack of the row that builds the button.
Listener RecordListener(Entity<DiffState> st, void (*fn)(DiffState*, Ctx*, const ClickEvent*, u64),
                        const DiffButtonRecord* r) {
  return ListenWithArg(st, fn, u64(reinterpret_cast<uintptr_t>(r)));
}

// --- Rows other than lines ---

struct RowBuild {
  Diff* b;
  Ctx* ctx;
  DiffState* s;
  int row_index;
  const DiffRow* row;
  const DiffFile* f;
};

El* Band(RowBuild& r, float height, int alpha) {
  return Div(r.ctx->arena)
      ->FlexRow()
      ->WFrac(1)
      ->H(height)
      ->ItemsCenter()
      ->Bg(BackgroundSolidOf(DiffAlpha(DiffToken(r.ctx, "muted.background"), alpha)));
}

// A header callback replaces the path, the counts and the three smaller slots; prefix, title
// suffix and suffix are consulted just when it is absent. The collapse button and the file's
// annotations are added in both cases.
El* FileHeaderRow(RowBuild& r) {
  Ctx* ctx = r.ctx;
  Diff* b = r.b;
  El* el = Band(r, 28, 40)->Gap(8)->PadX(8);
  bool collapsed = r.s->IsFileCollapsed(r.f->path);
  // The file index in the id keeps the toggles of different files apart.
  Button* toggle = Button::New(ctx, FrameFmt(ctx, "diff-file-%d", r.row->file))->Ghost()->WithSize(UiSize::XSmall());
  toggle->Icon(collapsed ? IconChevronRight : IconChevronDown)
      ->OnClick(ListenWithArg(b->state, &ToggleClick, u64(r.row->file)));
  el->Child(toggle->IntoEl());
  void* data = b->header_data;
  if (b->header) {
    // A callback may return null to add nothing, and the same holds for the slots and annotations
    // below.
    if (El* h = b->header(ctx, r.f, data)) el->Child(h);
  } else {
    if (b->header_prefix) {
      if (El* h = b->header_prefix(ctx, r.f, data)) el->Child(h);
    }
    el->Child(TextEl(ctx->arena, r.f->path));
    if (b->header_title_suffix) {
      if (El* h = b->header_title_suffix(ctx, r.f, data)) el->Child(h);
    }
    el->Child(
        TextEl(ctx->arena, FrameFmt(ctx, "+%d -%d", r.f->added, r.f->removed))->Fg(DiffToken(ctx, "muted.foreground")));
    if (b->header_suffix) {
      if (El* h = b->header_suffix(ctx, r.f, data)) el->Child(h);
    }
  }
  if (b->AnnotationsShown()) {
    for (int i = 0; i < b->annotation_count; i++) {
      const DiffAnnotation& a = b->annotations[i];
      // Annotations bound to a line are skipped here because LineSide places them; this loop takes
      // those that belong to the file as a whole.
      if (a.on_line || !DiffPathEq(a.path, r.f->path)) continue;
      if (El* e = b->render_annotation(ctx, &a, b->render_annotation_data)) el->Child(e);
    }
  }
  return el;
}

// The order of the tests decides the message: binary wins over the kind of file, and the kind wins
// over HasChanges. An added binary file thus reads as binary, and a file with changes but none of
// these kinds says that it has no text changes.
El* MessageRow(RowBuild& r) {
  const DiffFile* f = r.f;
  const char* key = "Diff.NoChanges";
  if (f->binary) {
    key = "Diff.BinaryChanges";
  } else if (f->kind == DiffFileKind::Added) {
    key = "Diff.AddedFile";
  } else if (f->kind == DiffFileKind::Deleted) {
    key = "Diff.DeletedFile";
  } else if (f->kind == DiffFileKind::Renamed) {
    key = "Diff.RenamedFile";
  } else if (f->kind == DiffFileKind::Copied) {
    key = "Diff.CopiedFile";
  } else if (f->HasChanges()) {
    key = "Diff.NoTextChanges";
  }
  return Div(r.ctx->arena)->FlexRow()->H(24)->ItemsCenter()->PadX(12)->Child(TextEl(r.ctx->arena, Tr(key)));
}

// Indexes hunks directly, so the caller must have checked row->hunk. Simple returns a thin bar
// without text, Metadata shows the hunk's own header, and LineInfo swaps the header for a count of
// hidden lines.
El* SeparatorRow(RowBuild& r) {
  Ctx* ctx = r.ctx;
  const DiffHunk& h = r.f->hunks.els[r.row->hunk];
  base::Str text = h.header;
  switch (r.b->hunk_separator) {
    case DiffHunkSeparator::Simple:
      return Div(ctx->arena)->WFrac(1)->H(4)->Bg(BackgroundSolidOf(DiffAlpha(DiffToken(ctx, "muted.background"), 80)));
    case DiffHunkSeparator::LineInfo: {
      const DiffHunk* previous = r.row->hunk > 0 ? &r.f->hunks.els[r.row->hunk - 1] : nullptr;
      u64 hidden = h.HiddenLinesBefore(previous);
      // The unsigned count is read as signed, so a difference that wrapped below zero, such as 3 -
      // 5, shows up as -2 and yields an empty row instead of a huge number.
      if (i64(hidden) <= 0) return Div(ctx->arena);
      text = ui_diff_Own(ctx->arena, TrCountTemp("Diff.HiddenLines", hidden));
      break;
    }
    case DiffHunkSeparator::Metadata:
      break;
  }
  return Band(r, 24, 60)->PadX(12)->Child(TextEl(ctx->arena, text)->Fg(DiffToken(ctx, "muted.foreground")));
}

// A fold covers the pairs from fold_from up to but not including fold_to: 12 to 40 is labelled
// with 28 lines. The button's record carries just the start, and FoldClick finds the end again.
El* FoldRow(RowBuild& r) {
  Ctx* ctx = r.ctx;
  auto* rec = FrameNew<DiffButtonRecord>(ctx);
  El* el = Band(r, 24, 60)->Gap(4)->PadX(8);
  if (!rec) return el;
  rec->file = r.row->file;
  rec->index = r.row->fold_from;
  char count[32];
  int n = std::snprintf(count, sizeof count, "%zu", size_t(r.row->fold_to - r.row->fold_from));
  // arg points at the local count buffer, so the formatted label is handed to ui_diff_Own before
  // this function returns.
  TrArg arg{"count", base::Str(count, n)};
  base::Str label = ui_diff_Own(ctx->arena, TrFmtTemp("Diff.UnchangedLines", &arg, 1));
  Button* button = Button::New(ctx, FrameFmt(ctx, "diff-fold-%d-%d", r.row->file, r.row->fold_from));
  button->Ghost()->WithSize(UiSize::XSmall())->Icon(IconChevronsUpDown)->Label(label);
  button->OnClick(RecordListener(r.b->state, &FoldClick, rec));
  return el->Child(button->IntoEl());
}

// Each conflict can have several marker rows, one per part, but the buttons sit on the Current row
// alone. The caller must have checked row->conflict against the file's conflicts.
El* ConflictRow(RowBuild& r) {
  Ctx* ctx = r.ctx;
  const DiffConflict& c = r.f->conflicts.els[r.row->conflict];
  DiffConflictPart part = r.row->part;
  const char* token = part == DiffConflictPart::Current ? "success.background"
                      : part == DiffConflictPart::Base  ? "muted.foreground"
                                                        : "danger.background";
  El* el = Div(ctx->arena)->FlexRow()->WFrac(1)->H(28)->ItemsCenter()->Gap(8)->PadX(8);
  el->Bg(BackgroundSolidOf(DiffAlpha(DiffToken(ctx, token), 40)));
  base::Str label = part == DiffConflictPart::Current ? c.current_label
                    : part == DiffConflictPart::Base  ? c.base_label
                                                      : c.incoming_label;
  // A marker without a label of its own gets a translated name for its part.
  if (label.len <= 0) {
    label = Tr(part == DiffConflictPart::Current ? "Diff.CurrentChange"
               : part == DiffConflictPart::Base  ? "Diff.BaseChange"
                                                 : "Diff.IncomingChange");
  }
  el->Child(TextEl(ctx->arena, label));
  if (part != DiffConflictPart::Current) return el;
  DiffConflictResolution chosen;
  // A resolved conflict offers a single undo button, an open one its three choices.
  bool resolved = r.s->ConflictResolution(r.f->path, r.row->conflict, &chosen);
  struct Choice {
    const char* id;
    const char* key;
    int choice;
  };
  // The ids are used as format strings by FrameFmt below, so each must hold exactly one %d for the
  // conflict index. The numbers are those that ChooseClick interprets.
  static const Choice kOpen[] = {{"diff-cur-%d", "Diff.AcceptCurrent", 1},
                                 {"diff-in-%d", "Diff.AcceptIncoming", 2},
                                 {"diff-both-%d", "Diff.AcceptBoth", 3}};
  static const Choice kUndo[] = {{"diff-undo-%d", "Diff.UndoResolution", 0}};
  const Choice* list = resolved ? kUndo : kOpen;
  int count = resolved ? 1 : 3;
  for (int i = 0; i < count; i++) {
    auto* rec = FrameNew<DiffButtonRecord>(ctx);
    if (!rec) break;
    rec->file = r.row->file;
    rec->index = r.row->conflict;
    rec->choice = list[i].choice;
    Button* button = Button::New(ctx, FrameFmt(ctx, list[i].id, r.row->conflict));
    button->Ghost()->WithSize(UiSize::XSmall())->Label(Tr(list[i].key));
    el->Child(button->OnClick(RecordListener(r.b->state, &ChooseClick, rec))->IntoEl());
  }
  return el;
}

// --- Line sides ---

void GutterDown(DiffState* s, Ctx* ctx, const MouseDownEvent* e, u64 record) {
  const auto* p = reinterpret_cast<const DiffLinePosition*>(uintptr_t(record));
  if (p) OnDiffGutterDown(s, ctx, e->button, e->modifiers.shift, *p);
}

void GutterMove(DiffState* s, Ctx* ctx, const MouseMoveEvent* e, u64 record) {
  const auto* p = reinterpret_cast<const DiffLinePosition*>(uintptr_t(record));
  // Moves are passed on whether or not the button is down; the flag tells OnDiffGutterMove if the
  // left button is held.
  if (p) OnDiffGutterMove(s, ctx, e->buttonHeld && e->button == MouseLeft, *p);
}

struct AddAnnotationRecord {
  Diff* b;
  DiffLineRange range;
};

void AddAnnotationClick(DiffState*, Ctx* ctx, const ClickEvent*, u64 record) {
  const auto* r = reinterpret_cast<const AddAnnotationRecord*>(uintptr_t(record));
  // The range was fixed when the row was built, so the callback gets the selection as it stood in
  // that frame.
  if (r && r->b->on_add_annotation) r->b->on_add_annotation(ctx, &r->range, r->b->on_add_annotation_data);
}

base::Str SideWord(DiffSide side) { return Tr(side == DiffSide::Original ? "Diff.Original" : "Diff.Modified"); }

// The last line of the selection: on one side the larger number, across sides the end later in
// the patch order.
bool LastSelectedLine(const DiffState* s, const DiffFile* f, DiffSide side, u64 number) {
  // This tests the line number and side but not the file when both ends share a side, so call it
  // just for a line already known to be selected. A selection dragged from 9 up to 4 has 9 as its
  // last line.
  const DiffLineRange& r = s->selection;
  if (r.side == r.end_side) return side == r.side && number == std::max(r.line, r.end_line);
  // Line numbers of different sides can't be compared, so both ends are turned into patch
  // positions first. An end that isn't in the file gives no last line, and on a tie the
  // selection's end wins over its start.
  int a = f->LineIndex(r.side, r.line), e = f->LineIndex(r.end_side, r.end_line);
  if (a < 0 || e < 0) return false;
  bool end_later = f->PatchIx(r.end_side, e) >= f->PatchIx(r.side, a);
  return end_later ? side == r.end_side && number == r.end_line : side == r.side && number == r.line;
}

struct SideInput {
  DiffSide side;
  int line;  // -1 for none
  bool changed;
  bool chosen;  // the caller chose the decoration and marker
  const DiffDecoration* decoration;
  const DiffGutterMarker* marker;
};

// Clicking on a selected line annotates the whole selection, and on another line just that line.
// Returns null when the record can't be made, and LineSide then adds no button.
El* AddAnnotationButton(RowBuild& r, const SideInput& in, bool selected, u64 number) {
  Ctx* ctx = r.ctx;
  Diff* b = r.b;
  // The button is placed absolutely, so left has to repeat the widths LineSide uses: 8 of padding,
  // the gutter, then the marker lane. With four digits and markers shown that is 8 + 44 + 24 = 76.
  // Change these numbers together with LineSide's.
  float left = 8;
  if (b->line_numbers) left += float(r.f->number_digits) * 8 + 12;
  if (b->MarkersShown()) left += 24;
  auto* rec = FrameNew<AddAnnotationRecord>(ctx);
  if (!rec) return nullptr;
  rec->b = b;
  bool last = selected && LastSelectedLine(r.s, r.f, in.side, number);
  if (selected) {
    rec->range = r.s->selection;
  } else {
    // Positions count lines from 1, so a line number of 0 is raised to 1.
    rec->range = DiffLineRange::New(r.f->path, in.side, std::max<u64>(number, 1), std::max<u64>(number, 1));
  }
  char line[32];
  int n = std::snprintf(line, sizeof line, "%zu", size_t(number));
  TrArg arg{"line", base::Str(line, n)};
  El* el = Div(ctx->arena)->Absolute()->Top(0)->Left(left)->W(24)->H(24)->FlexRow()->ItemsCenter()->JustifyCenter();
  el->Bg(BackgroundSolidOf(DiffToken(ctx, "primary.background")));
  const Theme* t = ThemeNow(ctx->app);
  el->Radius(t ? t->radius : 4);
  el->PathClick(base::Str(in.side == DiffSide::Original ? "add-original-annotation" : "add-modified-annotation"));
  el->SuppressTextSelection()->StopMouseDown()->Role(RoleButton);
  el->AriaLabel(ui_diff_Own(ctx->arena, TrFmtTemp("Diff.AddAnnotation", &arg, 1)));
  el->Child(IconEl(ctx->arena, IconPlus, 12)->Fg(DiffToken(ctx, "primary.foreground")));
  el->OnClick(ListenWithArg(b->state, &AddAnnotationClick, u64(reinterpret_cast<uintptr_t>(rec))));
  // On the last selected line the button stays visible; elsewhere it appears while the group set
  // up by LineSide is hovered.
  if (!last) el->GroupHoverVisible();
  return el;
}

// Builds one side of a line row from left to right, then stacks the line's annotations below it.
// The result is either the line itself or a column that wraps it, so callers must set widths on
// what is returned, as LineRow does.
El* LineSide(RowBuild& r, const SideInput& in) {
  Ctx* ctx = r.ctx;
  Diff* b = r.b;
  const DiffFile* f = r.f;
  El* el = Div(ctx->arena)->FlexRow()->MinH(24)->Grow(1);
  // A wrapped line may grow past 24 and keeps its gutter at the top; without wrapping the height
  // is fixed.
  if (b->soft_wrap) {
    el->ItemsStart();
  } else {
    el->H(24)->ItemsCenter();
  }
  // A side without a line is a plain filler opposite an added or removed line. Returning here
  // keeps the index -1 away from LineNumber and the lookups below.
  if (in.line < 0) return el->Bg(BackgroundSolidOf(DiffAlpha(DiffToken(ctx, "muted.background"), 30)));
  el->PadX(8);
  // AddAnnotationButton's hover visibility depends on this group.
  if (b->on_add_annotation) el->Group();
  u64 number = f->LineNumber(in.side, in.line);
  DiffLinePosition position = DiffLinePosition::New(f->path, in.side, std::max<u64>(number, 1));
  bool selected = DiffLineSelected(r.s, f, in.side, number);
  // Selection colour takes precedence over the change colour, and the decoration wash below is
  // left out on selected lines too.
  if (selected) {
    el->Bg(BackgroundSolidOf(DiffToken(ctx, "selection.background")));
  } else if (in.changed && b->change_background) {
    el->Bg(BackgroundSolidOf(
        DiffAlpha(DiffToken(ctx, in.side == DiffSide::Original ? "danger.background" : "success.background"), 30)));
  }
  const DiffDecoration* deco =
      in.chosen ? in.decoration : DiffDecorationAt(b->decorations, b->decoration_count, position);
  if (deco && !selected) {
    Rgba wash = deco->has_background ? deco->background : DiffAlphaTimes(DiffToken(ctx, "warning.background"), 0.2f);
    // The wash is an absolute child that takes no room in the row. It is added first, ahead of the
    // gutter and code.
    el->Child(Div(ctx->arena)->Absolute()->Inset0()->Bg(BackgroundSolidOf(wash)));
  }
  if (b->line_numbers) {
    auto* rec = FrameNew<DiffLinePosition>(ctx);
    if (rec) *rec = position;
    base::Str digits = NumberText(ctx, number);
    El* gutter = Div(ctx->arena)->FlexCol()->JustifyCenter()->W(float(f->number_digits) * 8 + 12)->H(24)->Shrink0();
    gutter->PathClick(base::Str(in.side == DiffSide::Original ? "original-line-number" : "modified-line-number"));
    gutter->SuppressTextSelection();
    gutter->Child(TextEl(ctx->arena, digits)->Fg(DiffToken(ctx, "muted.foreground")));
    if (rec) {
      gutter->OnMouseDown(ListenWithArg(b->state, &GutterDown, u64(reinterpret_cast<uintptr_t>(rec))), PhaseBubble);
      gutter->OnMouseMove(ListenWithArg(b->state, &GutterMove, u64(reinterpret_cast<uintptr_t>(rec))));
    }
    // The translated label is built just when accessibility is active, which spares a format and
    // an arena string per line otherwise.
    if (WindowAccessibilityActive(ctx->window)) {
      TrArg args[2] = {{"side", SideWord(in.side)}, {"line", digits}};
      gutter->Role(RoleButton)->AriaLabel(ui_diff_Own(ctx->arena, TrFmtTemp("Diff.SelectLine", args, 2)));
    }
    el->Child(gutter);
  }
  if (b->MarkersShown()) {
    const DiffGutterMarker* marker =
        in.chosen ? in.marker : DiffGutterMarkerAt(b->gutter_markers, b->gutter_marker_count, position);
    El* lane = Div(ctx->arena)->FlexRow()->W(24)->H(24)->Shrink0()->ItemsCenter()->JustifyCenter()->StopMouseDown();
    lane->PathClick(base::Str("marker-lane"));
    // The lane is added even without a marker, so that code doesn't shift between marked and
    // unmarked lines.
    if (marker) {
      if (El* m = b->render_gutter_marker(ctx, marker, b->render_gutter_marker_data)) lane->Child(m);
    }
    el->Child(lane);
  }
  if (in.changed) {
    Rgba tint = DiffToken(ctx, in.side == DiffSide::Original ? "danger.background" : "success.background");
    if (b->change_indicator == DiffChangeIndicator::Signs) {
      el->Child(TextEl(ctx->arena, base::Str(in.side == DiffSide::Original ? "-" : "+"))->Fg(tint)->Shrink0());
    } else if (b->change_indicator == DiffChangeIndicator::Bars) {
      el->Child(Div(ctx->arena)->W(3)->H(24)->Shrink0()->Bg(BackgroundSolidOf(tint)));
    }
  }
  el->Child(DiffCodeColumn(ctx, b, r.s, r.row->file, in.side, in.line, in.changed, selected));
  if (b->on_add_annotation) {
    if (El* add = AddAnnotationButton(r, in, selected, number)) el->Child(add);
  }
  // Without annotations to show, the bare line is enough and no column is needed.
  if (!b->AnnotationsShown()) return el;
  El* column = nullptr;
  for (int i = 0; i < b->annotation_count; i++) {
    const DiffAnnotation& a = b->annotations[i];
    if (!a.on_line || !DiffPathEq(a.path, f->path)) continue;
    bool mine = false;
    // With two columns, an annotation goes under the side and line it names. In one column a row
    // can stand for lines of both sides, so SourceRow resolves the position to a row index and the
    // annotation lands on the row that matches.
    if (r.s->mode == DiffMode::Split && !f->IsSingleColumn()) {
      mine = a.position.side == in.side && std::max<u64>(a.position.line, 1) == std::max<u64>(number, 1);
    } else {
      DiffLinePosition p = a.position;
      // The path is already known to match; the lookup uses the file's own copy of it.
      p.path = f->path;
      mine = SourceRow(r.s, p) == r.row_index;
    }
    if (!mine) continue;
    El* note = b->render_annotation(ctx, &a, b->render_annotation_data);
    if (!note) continue;
    if (!column) {
      // The column is created at the first note that renders. The line is set to FlexNone because
      // its Grow(1) would otherwise stretch it vertically inside the column.
      column = Div(ctx->arena)->FlexCol()->Grow(1)->MinW(0);
      column->Child(el->FlexNone());
    }
    column->Child(note);
  }
  return column ? column : el;
}

// Split mode builds both sides separately, each looking up its own decoration and marker. Unified
// mode, and single-column files in either mode, builds one side and settles the lookups here,
// since the row may hold a line of each side.
El* LineRow(RowBuild& r) {
  Ctx* ctx = r.ctx;
  Diff* b = r.b;
  const DiffRow& row = *r.row;
  const DiffFile* f = r.f;
  bool changed = row.changed != 0;
  if (r.s->mode == DiffMode::Split && !f->IsSingleColumn()) {
    El* el = Div(ctx->arena)->FlexRow()->WFrac(1);
    SideInput left{DiffSide::Original, row.original, changed, false, nullptr, nullptr};
    SideInput right{DiffSide::Modified, row.modified, changed, false, nullptr, nullptr};
    El* a = LineSide(r, left);
    El* m = LineSide(r, right);
    // The two shares add up to the full width, for example 0.6 and 0.4. MinW(0) and ClipX keep
    // long code from pushing the divider aside.
    a->FlexNone()->MinW(0)->ClipX()->WFrac(b->split_ratio);
    m->FlexNone()->MinW(0)->ClipX()->WFrac(1 - b->split_ratio);
    return el->Child(a)->Child(m);
  }
  // A row with both lines, such as unchanged context, shows the modified text and number; the
  // original side is used for removed lines.
  DiffSide side = row.modified >= 0 ? DiffSide::Modified : DiffSide::Original;
  int line = side == DiffSide::Modified ? row.modified : row.original;
  const DiffDecoration* deco = nullptr;
  const DiffGutterMarker* marker = nullptr;
  bool selected = DiffLineSelected(r.s, f, side, f->LineNumber(side, line));
  auto pos = [&](DiffSide sd, int index) {
    return DiffLinePosition::New(f->path, sd, std::max<u64>(f->LineNumber(sd, index), 1));
  };
  // LineSide paints no decoration on a selected line, so the search is skipped.
  if (!selected) {
    if (row.original >= 0)
      deco = DiffDecorationAt(b->decorations, b->decoration_count, pos(DiffSide::Original, row.original));
    // The original side is asked first, so its decoration wins when both sides have one; markers
    // follow the same order below.
    if (!deco && row.modified >= 0) {
      deco = DiffDecorationAt(b->decorations, b->decoration_count, pos(DiffSide::Modified, row.modified));
    }
  }
  if (b->MarkersShown()) {
    if (row.original >= 0) {
      marker = DiffGutterMarkerAt(b->gutter_markers, b->gutter_marker_count, pos(DiffSide::Original, row.original));
    }
    if (!marker && row.modified >= 0) {
      marker = DiffGutterMarkerAt(b->gutter_markers, b->gutter_marker_count, pos(DiffSide::Modified, row.modified));
    }
  }
  // The true marks the two lookups as settled: a null then means none, and LineSide doesn't search
  // again by the displayed side alone.
  SideInput in{side, line, changed, true, deco, marker};
  return LineSide(r, in)->WFrac(1);
}

}  // namespace

// Maps a row index to its element. An index, file, hunk or conflict out of range produces an empty
// Div rather than null, so that the list gets an element for it.
El* ui_diff_RenderRow(void* builder, Ctx* ctx, int index) {
  auto* b = static_cast<Diff*>(builder);
  DiffState* s = b && ctx && ctx->app ? EntityGet(ctx->app, b->state) : nullptr;
  if (!s || index < 0 || index >= s->rows.len) return Div(ctx ? ctx->arena : nullptr);
  const DiffRow& row = s->rows.els[index];
  if (row.file < 0 || row.file >= s->files.len) return Div(ctx->arena);
  // RowBuild holds pointers into the state's rows and files, so a callback that runs while the row
  // is built must not rebuild either of them.
  RowBuild r{b, ctx, s, index, &row, s->files.els[row.file]};
  switch (row.kind) {
    case DiffRowKind::FileHeader:
      // A hidden header still takes up its index but has no height, which leaves the numbering of
      // the other rows unchanged.
      return b->header_visible ? FileHeaderRow(r) : Div(ctx->arena)->H(0);
    case DiffRowKind::FileMessage:
      return MessageRow(r);
    case DiffRowKind::HunkSeparator:
      return row.hunk >= 0 && row.hunk < r.f->hunks.len ? SeparatorRow(r) : Div(ctx->arena);
    case DiffRowKind::Fold:
      return FoldRow(r);
    case DiffRowKind::ConflictMarker:
      return row.conflict >= 0 && row.conflict < r.f->conflicts.len ? ConflictRow(r) : Div(ctx->arena);
    case DiffRowKind::Line:
      return LineRow(r);
  }
  return Div(ctx->arena);
}

}  // namespace vorn::component
