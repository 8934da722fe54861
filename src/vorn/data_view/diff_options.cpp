// What a caller or the viewer changes on a diff state: display options, folded and collapsed
// files, and the resolution of conflict blocks with the text the chosen resolutions give.
#include <cstring>

#include "vorn/data_view/diff_state.h"

namespace vorn::component {

namespace {

// Used by the setters whose change alters the rows but not the kind of layout, so the place is
// kept. SetMode passes false for the last argument instead.
void RebuildPlace(DiffState* s, Ctx* ctx) {
  Rebuild(s, false, true);
  Notify(ctx);
}

int AtLeastOne(int value) { return value < 1 ? 1 : value; }

// Returns the file itself so that callers can work with its own path string and not depend on how
// long the argument lives.
const DiffFile* FileByPath(const DiffState* s, base::Str path) {
  for (const DiffFile* f : s->files) {
    if (DiffPathEq(f->path, path)) return f;
  }
  return nullptr;
}

bool AppendLines(base::Vec<char>* out, const DiffFile* f, int from, int to) {
  const DiffFileSide& side = f->modified;
  // An empty range must return before the indexing below: from may equal the number of lines, and
  // to - 1 could be -1.
  if (from >= to) return true;
  // The lines lie one after another in the source, so a single copy from the start of the first to
  // the end of the last takes the line breaks between them too.
  int start = side.lines.els[from].start, end = side.lines.els[to - 1].end;
  int at = out->len;
  if (!out->Resize(at + (end - start))) return false;
  std::memcpy(out->els + at, side.source.s + start, (size_t)(end - start));
  return true;
}

}  // namespace

// A linear search that returns the first match. ResolveConflict removes the old entry before
// adding a new one, so a path and conflict have at most one.
int DiffResolutionIndex(const DiffState* s, base::Str path, int conflict) {
  for (int i = 0; i < s->resolutions.len; i++) {
    const DiffResolution& r = s->resolutions.els[i];
    if (r.conflict == conflict && DiffPathEq(r.path, path)) return i;
  }
  return -1;
}

// --- Options ---

DiffState* DiffState::WithMode(DiffMode value) {
  // The With forms are for setting up a state: they send no notification, return the state for
  // chaining, and here rebuild even if the value is the same.
  mode = value;
  Rebuild(this, true, true);
  return this;
}

void DiffState::SetMode(DiffMode value, Ctx* ctx) {
  if (mode == value) return;
  mode = value;
  // Rows of the other mode have other heights: nothing measured carries over.
  Rebuild(this, false, false);
  // The sideways offset belonged to the old layout's width.
  scroll_x = 0;
  Notify(ctx);
}

DiffState* DiffState::WithContextLines(bool enabled, int lines) {
  collapse_unchanged = enabled;
  context_lines = lines;
  Rebuild(this, true, true);
  return this;
}

void DiffState::SetContextLines(bool enabled, int lines, Ctx* ctx) {
  if (collapse_unchanged == enabled && context_lines == lines) return;
  collapse_unchanged = enabled;
  context_lines = lines;
  // Ranges opened under the old setting are dropped, so the folds of the new setting start closed.
  expanded.Clear();
  RebuildPlace(this, ctx);
}

DiffState* DiffState::WithExpansionLines(int lines) {
  // At least one line, so that a press on a fold's button always reveals something. No rebuild is
  // needed, because ExpandFold reads the value only when a button is pressed.
  expansion_lines = AtLeastOne(lines);
  return this;
}

void DiffState::SetExpansionLines(int lines, Ctx* ctx) {
  lines = AtLeastOne(lines);
  if (expansion_lines == lines) return;
  expansion_lines = lines;
  Notify(ctx);
}

DiffState* DiffState::WithMinCollapsedLines(int lines) {
  min_collapsed_lines = AtLeastOne(lines);
  Rebuild(this, true, true);
  return this;
}

void DiffState::SetMinCollapsedLines(int lines, Ctx* ctx) {
  // The value is clamped before the comparison, so setting 0 when the state already holds 1
  // changes nothing.
  lines = AtLeastOne(lines);
  if (min_collapsed_lines == lines) return;
  min_collapsed_lines = lines;
  RebuildPlace(this, ctx);
}

namespace {

// The intra-line and syntax options change what is prepared, not the rows; a caller without a
// window has no frame that would prepare it later.
void PrepareWithoutWindow(DiffState* s, Ctx* ctx) {
  // With a window the work waits for a frame, and with a null ctx nothing is prepared here.
  if (ctx && !ctx->window) s->EnsureFilePresentation(false);
}

}  // namespace

DiffState* DiffState::WithInlineUnit(bool enabled, DiffInlineUnit unit) {
  if (enabled) {
    if (inline_enabled && inline_unit == unit) return this;
    inline_enabled = true;
    inline_unit = unit;
    InvalidateDiffPresentation(this);
    return this;
  }
  // When switching off, the unit is still stored for later, while the prepared presentation is
  // discarded only if the option was on. SetInlineUnit differs: switching off there keeps the
  // previous unit.
  inline_unit = unit;
  if (inline_enabled) {
    inline_enabled = false;
    InvalidateDiffPresentation(this);
  }
  return this;
}

void DiffState::SetInlineUnit(bool enabled, DiffInlineUnit unit, Ctx* ctx) {
  // While the option stays off, a different unit is no change.
  if (inline_enabled == enabled && (!enabled || inline_unit == unit)) return;
  inline_enabled = enabled;
  if (enabled) inline_unit = unit;
  InvalidateDiffPresentation(this);
  PrepareWithoutWindow(this, ctx);
  Notify(ctx);
}

DiffState* DiffState::WithInlineMaxLineLength(int length) {
  // Negative lengths become 0 before the comparison, so -1 and -5 are the same setting.
  length = length < 0 ? 0 : length;
  if (inline_max_line_length == length) return this;
  inline_max_line_length = length;
  InvalidateDiffPresentation(this);
  return this;
}

void DiffState::SetInlineMaxLineLength(int length, Ctx* ctx) {
  length = length < 0 ? 0 : length;
  if (inline_max_line_length == length) return;
  inline_max_line_length = length;
  InvalidateDiffPresentation(this);
  PrepareWithoutWindow(this, ctx);
  Notify(ctx);
}

DiffState* DiffState::WithSyntaxMaxLineLength(int length) {
  length = length < 0 ? 0 : length;
  if (syntax_max_line_length == length) return this;
  syntax_max_line_length = length;
  // Syntax results depend on this limit, so they are marked as not ready in addition to the
  // invalidated presentation.
  syntax_ready = false;
  InvalidateDiffPresentation(this);
  return this;
}

void DiffState::SetSyntaxMaxLineLength(int length, Ctx* ctx) {
  length = length < 0 ? 0 : length;
  if (syntax_max_line_length == length) return;
  WithSyntaxMaxLineLength(length);
  Notify(ctx);
}

// --- Folding ---

void DiffState::ExpandUnchanged(Ctx* ctx) {
  expanded.Clear();
  // One range over all pairs of a file covers every fold in it, which makes the earlier partial
  // ranges redundant.
  for (int i = 0; i < files.len; i++) expanded.Append(DiffExpandedRange{i, 0, files.els[i]->pairs.len});
  RebuildPlace(this, ctx);
}

void DiffState::CollapseUnchanged(Ctx* ctx) {
  expanded.Clear();
  RebuildPlace(this, ctx);
}

bool DiffState::IsFileCollapsed(base::Str path) const {
  for (base::Str p : collapsed_paths) {
    if (DiffPathEq(p, path)) return true;
  }
  return false;
}

// Returns whether the set of collapsed paths changed and leaves the rebuild to the caller. The set
// owns its strings: an entry is a duplicate of the path, freed when it is removed, and a path is
// added only if no equal one is present.
bool UpdateFileCollapsed(DiffState* s, base::Str path, bool collapsed) {
  for (int i = 0; i < s->collapsed_paths.len; i++) {
    if (!DiffPathEq(s->collapsed_paths.els[i], path)) continue;
    if (collapsed) return false;
    base::StrFree(s->collapsed_paths.els[i]);
    s->collapsed_paths.RemoveAt(i);
    return true;
  }
  if (!collapsed) return false;
  base::Str copy = base::StrDup(path);
  // If the list cannot grow, the copy still belongs to this function and the file stays expanded.
  if (!s->collapsed_paths.Append(copy)) {
    base::StrFree(copy);
    return false;
  }
  return true;
}

void DiffState::SetFilesCollapsed(const base::Str* paths, int count, bool collapsed, Ctx* ctx) {
  if (!paths || count < 1) return;
  bool changed = false;
  for (int i = 0; i < count; i++) {
    // Paths that match no file are skipped. The whole batch costs at most one rebuild, after the
    // loop.
    const DiffFile* f = FileByPath(this, paths[i]);
    if (f && UpdateFileCollapsed(this, f->path, collapsed)) changed = true;
  }
  if (changed) RebuildPlace(this, ctx);
}

void DiffState::SetFileCollapsed(base::Str path, bool collapsed, Ctx* ctx) {
  SetFilesCollapsed(&path, 1, collapsed, ctx);
}

void DiffState::SetAllFilesCollapsed(bool collapsed, Ctx* ctx) {
  bool changed = false;
  if (collapsed) {
    // The call stands before the ||; the other way round, the first change would short-circuit the
    // rest and leave the remaining files open.
    for (const DiffFile* f : files) changed = UpdateFileCollapsed(this, f->path, true) || changed;
  } else {
    changed = collapsed_paths.len > 0;
    // The list holds plain string values, so each one is freed before Clear forgets it.
    for (base::Str p : collapsed_paths) base::StrFree(p);
    collapsed_paths.Clear();
  }
  if (changed) RebuildPlace(this, ctx);
}

// --- Conflict resolution ---

bool DiffState::ConflictResolution(base::Str path, int conflict, DiffConflictResolution* out) const {
  int at = DiffResolutionIndex(this, path, conflict);
  if (at < 0) return false;
  // A null out only asks whether the conflict is resolved. When it is not, *out keeps its old
  // value.
  if (out) *out = resolutions.els[at].resolution;
  return true;
}

void DiffState::ResolveConflict(base::Str path, int conflict, bool resolved, DiffConflictResolution resolution,
                                Ctx* ctx) {
  const DiffFile* f = FileByPath(this, path);
  if (!f || conflict < 0 || conflict >= f->conflicts.len) return;
  int at = DiffResolutionIndex(this, path, conflict);
  // Repeating the current choice, or withdrawing one that was never made, ends here without a
  // rebuild.
  if (resolved && at >= 0 && resolutions.els[at].resolution == resolution) return;
  if (!resolved && at < 0) return;
  if (at >= 0) {
    // A changed choice is a removal followed by an append. If the append fails, the conflict is
    // left unresolved.
    base::StrFree(resolutions.els[at].path);
    resolutions.RemoveAt(at);
  }
  if (resolved) {
    // The file's own path is duplicated, which holds even if the caller passed the entry's string
    // that was just freed.
    DiffResolution r{base::StrDup(f->path), conflict, resolution};
    if (!resolutions.Append(r)) base::StrFree(r.path);
  }
  RebuildPlace(this, ctx);
}

bool DiffState::ResolvedText(base::Arena* arena, base::Str path, base::Str* out) const {
  const DiffFile* f = FileByPath(this, path);
  if (!f || f->kind != DiffFileKind::Conflicts) return false;
  // The choices are collected first, so one unresolved conflict refuses the whole text before
  // anything is copied.
  base::Vec<DiffConflictResolution> chosen;
  if (!chosen.Resize(f->conflicts.len)) return false;
  for (int c = 0; c < f->conflicts.len; c++) {
    int at = DiffResolutionIndex(this, f->path, c);
    if (at < 0) return false;
    chosen.els[c] = resolutions.els[at].resolution;
  }
  base::Vec<char> text;
  int next = 0;  // the first content line not yet copied
  bool ok = true;
  for (int c = 0; c < f->conflicts.len && ok; c++) {
    const DiffConflict& b = f->conflicts.els[c];
    ok = AppendLines(&text, f, next, b.current_start);
    if (ok && chosen.els[c] != DiffConflictResolution::Incoming)
      ok = AppendLines(&text, f, b.current_start, b.current_end);
    if (ok && chosen.els[c] != DiffConflictResolution::Current) {
      ok = AppendLines(&text, f, b.incoming_start, b.incoming_end);
    }
    next = b.incoming_end;
  }
  // Copies what follows the last conflict; for a file without conflicts that is the whole text.
  if (ok) ok = AppendLines(&text, f, next, f->modified.lines.len);
  if (!ok) return false;
  base::Str result = ui_diff_Own(arena, base::Str(text.els ? text.els : "", text.len));
  if (!result.s) return false;
  *out = result;
  return true;
}

}  // namespace vorn::component
