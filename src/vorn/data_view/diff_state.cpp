// The diff state's life: binding to its entity, replacing and handing back the files, and the
// release of everything it owns.
#include "vorn/data_view/diff_state.h"

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn::component {

namespace {

// The strings are heap copies and Clear alone does not free them, so each one is freed first.
void FreePaths(base::Vec<base::Str>* paths) {
  for (base::Str p : *paths) base::StrFree(p);
  paths->Clear();
}

void FreeResolutions(DiffState* s) {
  for (DiffResolution& r : s->resolutions) base::StrFree(r.path);
  s->resolutions.Clear();
}

void DeleteFiles(DiffState* s) {
  for (DiffFile* f : s->files) delete f;
  s->files.Clear();
}

// The window selections this state's text selection owns end with its files.
void ClearWindowSelections(DiffState* s) {
  // A state that was never bound has no entity to match against the selections' owners.
  if (!s->app || !s->entity.Valid()) return;
  for (Window* w : s->app->windows) {
    if (w && w->selection && w->selection->hasTouchSource && w->selection->touchSource.owner == s->entity) {
      WindowSelectionClear(w);
    }
  }
}

void ReplaceFiles(DiffState* s, DiffFile* const* list, int count) {
  // Window selections and prepared presentation data are dropped while the old files still exist,
  // because the next step deletes them.
  ClearWindowSelections(s);
  InvalidateDiffPresentation(s);
  DeleteFiles(s);
  for (int i = 0; i < count; i++) {
    // Null entries are skipped, so the file count can end up below `count` and later files move
    // down an index.
    if (list[i]) s->files.Append(list[i]);
  }
  // A zero code font size never equals the viewer's, so its next build measures the widest code
  // lines again.
  s->scroll_x = s->max_scroll_x = s->code_font_size = 0;
  s->hover_reported = s->hover_on_text = false;
  s->hover_position = DiffTextPosition{};
  // A collapsed path survives only while a shown file has it.
  for (int i = s->collapsed_paths.len - 1; i >= 0; i--) {
    bool shown = false;
    for (const DiffFile* f : s->files) shown = shown || DiffPathEq(f->path, s->collapsed_paths.els[i]);
    if (!shown) {
      base::StrFree(s->collapsed_paths.els[i]);
      // The loop runs from the end so that a removal leaves the indices still to visit unchanged.
      s->collapsed_paths.RemoveAt(i);
    }
  }
  FreeResolutions(s);
  // Expanded ranges name files by index, so kept ones would open unrelated lines of the new files.
  s->expanded.Clear();
  s->line_selection = s->has_anchor = s->has_head = s->dragging_lines = false;
  s->text_anchor_run = s->text_head_run = -1;
  s->text_range[0] = s->text_range[1] = 0;
  s->text_unit_range[0] = s->text_unit_range[1] = 0;
  s->text_granularity = 1;
  s->text_dragging = s->text_selected = false;
  s->syntax_ready = false;
  InvalidateDiffPresentation(s);
  Rebuild(s, true, true);
}

}  // namespace

void DiffState::Bind(App* a, EntityId self) {
  app = a;
  entity = self;
  focus_handle = FocusHandleNew(a);
}

El* DiffState::Render(DiffState*, Ctx* ctx) { return Div(ctx ? ctx->arena : nullptr); }

void DiffState::SetFiles(DiffFile* const* list, int count, Ctx* ctx) {
  ReplaceFiles(this, list, count);
  if (!ctx) return;
  // With a window, Diff::IntoEl starts this work when the viewer is built; without one it is done
  // here.
  if (!ctx->window) EnsurePresentation();
  Notify(ctx);
}

base::Vec<DiffFile*> DiffState::TakeFiles() {
  base::Vec<DiffFile*> out = static_cast<base::Vec<DiffFile*>&&>(files);
  // The member must be empty before ReplaceFiles runs, or DeleteFiles would delete the files just
  // handed to the caller, who owns them from here on.
  files = base::Vec<DiffFile*>();
  ReplaceFiles(this, nullptr, 0);
  return out;
}

DiffFile* const* DiffState::Files(int* count) const {
  if (count) *count = files.len;
  // The array is the state's own, so the pointer holds only until the files are replaced, taken or
  // destroyed.
  return files.els;
}

DiffState::~DiffState() {
  DiffReleaseCodeRuns(this);
  DiffStateReleasePresentation(this);
  DeleteFiles(this);
  FreePaths(&collapsed_paths);
  FreeResolutions(this);
}

}  // namespace vorn::component
