// What the file list's commands act on: the queries over the marked rows of the active list, the
// selection commands (invert, same extension, restore the saved selection, mark and move down)
// and the select-by-pattern prompt with its language of wildcards plus filter terms.
// Invariants: ".." and non-item rows are never marked by a command; the saved selection is a
// byte-wise sorted vector of heap strings, replaced whole by each save and freed with the view.

#include "window/selection.h"

#include <stdlib.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/filter.h"
#include "file_list/path_names.h"
#include "settings/settings.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_keys.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/view_rows.h"

namespace {

constexpr int kSelectionNoticeMs = 4000;
constexpr float kPromptWidth = 480;

// The length test comes first, so both characters can be read without passing the end of a shorter
// name. A name such as "..a" has length 3 and fails it. A null row answers false.
bool RowIsDotDot(const FileRow* row) {
  return row && row->name.len == 2 && row->name.s[0] == '.' && row->name.s[1] == '.';
}

// An item row: not a non-item row, and not "..".
bool RowIsItem(const FileRow* row) { return FileRowIsItem(row) && !RowIsDotDot(row); }

// The string a row is known by here: its name in a folder listing, its full path in a flat
// result (temp).
base::Str RowPathStringTemp(const FileList* list, int i) {
  // SelectionSave and SelectionRestore both take their keys from here, so a saved key is found
  // again only in the same form. Names saved in a folder listing, say "a.txt", mark rows of that
  // name in whichever folder is restored into, while full paths from a flat result do not equal
  // plain names.
  if (list->isSearch) return FileRowPathTemp(list, i);
  return list->rows[i]->name;
}

// qsort in SelectionSave and bsearch in SelectionRestore must share this order. If one of them
// compared differently, for instance ignoring case, the search could miss keys that are in the
// vector.
int SavedCmp(const void* a, const void* b) { return base::StrCmp(*(const base::Str*)a, *(const base::Str*)b); }

void SavedFree(AppView* view) { base::StrVecFree(&view->savedSelection); }

// Takes a null ctx, so the commands can change marks without a window context and simply skip the
// repaint.
void SelectionRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// The prompt's listeners are bound to this entity handle rather than to the raw view pointer, and
// their handlers check the view for null before using it.
vorn::Entity<AppView> SelectionSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

// Decides which half of the pattern language a token belongs to: with a '*' or '?' it is a name
// pattern, without one it is filter text.
bool HasWildcard(base::Str token) {
  for (int i = 0; i < token.len; i++) {
    if (token.s[i] == '*' || token.s[i] == '?') return true;
  }
  return false;
}

// --- Prompt handlers ---

void PatternClose(AppView* view, vorn::Ctx* ctx) {
  // Mode 0 is the closed state: RenderSelectPrompt then returns null and a late PatternOnOk
  // returns at once. The field is blurred before the file list takes the focus, so keys go back to
  // the list.
  view->patternMode = 0;
  if (ctx && ctx->window) vorn::InputBlur(&view->patternInput, ctx->app, ctx->window);
  if (ctx) AppFocusFileList(view, ctx);
  SelectionRepaint(ctx);
}

// Applies the parsed pattern to one row. Rows hidden by the view's filter, ".." and non-item rows
// keep their mark as it is, and so does a row that does not match: selecting adds marks and
// deselecting removes them, neither resets the others.
void PatternApplyRow(AppView* view, const SelectPattern& pattern, bool select, int i) {
  const FileRow* row = view->list.rows[i];
  if (!RowIsItem(row) || !RowMatches(view, row)) return;
  // One scope for each row releases its temp path before the next, so a long flat result does not
  // pile up a path for every row.
  TempArenaScope scope;
  base::Str path = RowPathStringTemp(&view->list, i);
  if (SelectPatternMatchesParsed(&pattern, path, row->isDir != 0, (i64)row->size, (i64)row->modTime)) {
    FileRowSetSelected(view->list.rows[i], select);
  }
}

void PatternOnOk(AppView* view, vorn::Ctx* ctx, const void*) {
  // OK can come from the dialog's button or from the call posted on Enter. Whichever runs first
  // closes the prompt, and a second one stops here instead of applying the pattern twice.
  if (!view || view->patternMode == 0) return;
  bool select = view->patternMode == 1;
  base::Str text = vorn::InputValue(&view->patternInput);
  // A heap copy the view owns. It outlives the field's text, backs the parse below and fills the
  // field when the prompt is opened again. SelectionFreeView releases the last one.
  base::Str copy = base::StrDup(text);
  base::StrFree(view->lastPattern);
  view->lastPattern = copy;
  // Must come before any mark changes, including the clearing below, so that SelectionRestore can
  // bring back what was marked before the prompt was applied.
  SelectionSave(view);
  // A row marked only because the cursor stood on it does not stay in the result.
  if (select && AppSelectedCount(view) == 1 && AppSelectedRow(view) == view->cursor) AppClearSelectedKeepCursor(view);
  // Parsed once for all rows, and freed after the loop.
  SelectPattern pattern;
  SelectPatternParse(view->lastPattern, &pattern);
  for (int i = 0; i < view->list.count; i++) PatternApplyRow(view, pattern, select, i);
  SelectPatternFree(&pattern);
  AppSelectionFixCursor(view);
  PatternClose(view, ctx);
}

void PatternOnCancel(AppView* view, vorn::Ctx* ctx, const void*) {
  if (view) PatternClose(view, ctx);
}

void PatternOnEscape(AppView* view, vorn::Ctx* ctx, const vorn::InputActionEvent* e) {
  // Other actions of the field pass through with the handled flag untouched. The flag is an
  // optional pointer, hence the check before it is set.
  if (!view || !e || e->action != u8(vorn::InputAction::Escape)) return;
  if (e->handled) *e->handled = true;
  PatternClose(view, ctx);
}

void PatternOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* e) {
  // OK runs after the key that submitted, so that the field has finished with it.
  if (!view || !ctx || !ctx->window || !e || e->kind != vorn::InputEventSubmit) return;
  // PatternOnOk blurs the field and closes the prompt, which must not happen while the field is
  // still inside its own event.
  vorn::WindowPost(ctx->window, vorn::Listen(SelectionSelf(view), &PatternOnOk), nullptr);
}

}  // namespace

// --- Pattern language ---

void SelectPatternParse(base::Str text, SelectPattern* out) {
  *out = SelectPattern{};
  // Collects the tokens without wildcards, joined again by single spaces, to be parsed as one
  // filter text. With "*.txt -*.tmp :size > 1mb", patterns gets "*.txt", exclusions gets "*.tmp",
  // and rest becomes ":size > 1mb " because a clause may span several tokens.
  base::StrBuilder rest;
  for (int i = 0; i < text.len;) {
    while (i < text.len && (text.s[i] == ' ' || text.s[i] == '\t')) i++;
    int start = i;
    while (i < text.len && text.s[i] != ' ' && text.s[i] != '\t') i++;
    // A slice of text, not a copy made here. PatternOnOk therefore parses view->lastPattern, which
    // stays unchanged until the pattern has been freed.
    base::Str token(text.s + start, i - start);
    if (token.len == 0) continue;
    if (HasWildcard(token)) {
      // The dash is dropped only when the token has a wildcard. A token like "-draft" has none, so
      // it goes to the filter text with its dash.
      if (token.s[0] == '-') out->exclusions.Append(base::Str(token.s + 1, token.len - 1));
      else out->patterns.Append(token);
    } else {
      rest.Append(token);
      rest.AppendChar(' ');
    }
  }
  FileFilterParseText(rest.AsStr(), &out->filter);
  rest.Free();
}

void SelectPatternFree(SelectPattern* pattern) {
  pattern->patterns.Free();
  pattern->exclusions.Free();
}

bool SelectPatternMatchesParsed(const SelectPattern* pattern, base::Str path, bool folder, i64 size, i64 modTime) {
  // An exclusion wins over everything else: with "*.* -*.tmp" the name "a.tmp" is refused here
  // before "*.*" is tried.
  for (base::Str e : pattern->exclusions) {
    if (WildcardMatch(e, path)) return false;
  }
  // Patterns are alternatives, so one match is enough. With none given, as in a prompt of filter
  // words only, this test is skipped and the filter alone decides.
  if (pattern->patterns.len > 0) {
    bool any = false;
    for (base::Str p : pattern->patterns) any = any || WildcardMatch(p, path);
    if (!any) return false;
  }
  // The filter terms narrow the result further: a row has to pass the patterns and the filter
  // both.
  return FileFilterTypeMatches(&pattern->filter, folder) &&
         FileFilterMatches(&pattern->filter, path, !folder, size, modTime);
}

// One-shot form that parses and frees on each call. For many rows, parse once and use
// SelectPatternMatchesParsed, as PatternOnOk does.
bool SelectPatternMatches(base::Str text, base::Str name, bool folder, i64 size, i64 modTime) {
  SelectPattern pattern;
  SelectPatternParse(text, &pattern);
  bool match = SelectPatternMatchesParsed(&pattern, name, folder, size, modTime);
  SelectPatternFree(&pattern);
  return match;
}

// --- Queries ---

int AppSelectedCount(AppView* view) {
  // Counts every marked row, whatever its kind. AppSelectedFileCount counts only those that
  // FileRowIsSelectedItem accepts, so the two can differ.
  if (!view) return 0;
  int n = 0;
  for (int i = 0; i < view->list.count; i++) n += view->list.rows[i]->selected != 0;
  return n;
}

int AppSelectedFileCount(AppView* view) {
  if (!view) return 0;
  int n = 0;
  for (int i = 0; i < view->list.count; i++) n += FileRowIsSelectedItem(view->list.rows[i]);
  return n;
}

int AppSelectedRow(AppView* view) {
  if (!view) return -1;
  for (int i = 0; i < view->list.count; i++) {
    if (view->list.rows[i]->selected) return i;
  }
  return -1;
}

int AppSingleSelectedRow(AppView* view) {
  if (!view) return -1;
  int only = -1;
  for (int i = 0; i < view->list.count; i++) {
    if (!view->list.rows[i]->selected) continue;
    // A second mark ends the search. With rows 2 and 5 marked, only is 2 when row 5 is reached and
    // the answer is -1, the same as for no mark at all.
    if (only >= 0) return -1;
    only = i;
  }
  return only;
}

base::Str AppSingleSelectedFilePathTemp(AppView* view) {
  // A null view also gives -1 here, so the list below is not touched without a view.
  int i = AppSingleSelectedRow(view);
  if (i < 0) return base::Str();
  const FileRow* row = view->list.rows[i];
  if (!RowIsItem(row) || row->isDir) return base::Str();
  return FileRowPathTemp(&view->list, i);
}

// --- Commands ---

void SelectionSave(AppView* view) {
  // With nothing marked the earlier save is kept, so a command run on an empty selection does not
  // wipe what SelectionRestore could bring back.
  if (!view || AppSelectedCount(view) == 0) return;
  SavedFree(view);
  for (int i = 0; i < view->list.count; i++) {
    if (!FileRowIsSelectedItem(view->list.rows[i])) continue;
    TempArenaScope scope;
    base::Str copy = base::StrDup(RowPathStringTemp(&view->list, i));
    // The vector owns a copy only once Append succeeds, so a copy it refused is freed here.
    if (copy.s && !view->savedSelection.Append(copy)) base::StrFree(copy);
  }
  // Rows come in the list's display order, but the bsearch in SelectionRestore needs them in
  // SavedCmp order.
  if (view->savedSelection.len > 1) {
    qsort(view->savedSelection.els, (size_t)view->savedSelection.len, sizeof(base::Str), &SavedCmp);
  }
}

void SelectionFreeView(AppView* view) {
  if (!view) return;
  SavedFree(view);
  base::StrFree(view->lastPattern);
  // Leaves no dangling pointer: SelectionOpenPattern tests lastPattern.s and would otherwise read
  // freed text.
  view->lastPattern = base::Str();
}

void SelectionInvert(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  // Saved before the flip, so SelectionRestore undoes an invert.
  SelectionSave(view);
  for (int i = 0; i < view->list.count; i++) {
    FileRow* row = view->list.rows[i];
    if (!RowMatches(view, row)) continue;
    // ".." is cleared rather than flipped. With "..", a, b and c listed and only a marked, the
    // result is b and c. Rows hidden by the filter keep their marks.
    if (RowIsDotDot(row)) FileRowSetSelected(row, false);
    else if (RowIsItem(row)) FileRowSetSelected(row, !row->selected);
  }
  AppSelectionFixCursor(view);
  SelectionRepaint(ctx);
}

void SelectionSameExtension(AppView* view, vorn::Ctx* ctx) {
  if (!view || view->cursor < 0 || view->cursor >= view->list.count) return;
  const FileRow* cursorRow = view->list.rows[view->cursor];
  if (cursorRow->isDir) return;
  // Comes after the checks, so a call that does nothing, such as with the cursor on a folder,
  // leaves the saved selection alone.
  SelectionSave(view);
  base::Str ext = PathExt(cursorRow->name);
  for (int i = 0; i < view->list.count; i++) {
    FileRow* row = view->list.rows[i];
    if (row->isDir || !RowIsItem(row) || !RowMatches(view, row)) continue;
    base::Str other = PathExt(row->name);
    // Only adds marks, and ignores case: from "a.TXT" the row "b.txt" is marked too, while marked
    // rows with other extensions stay marked.
    if (other.len == ext.len && str::EqI(other, ext)) FileRowSetSelected(row, true);
  }
  AppSelectionFixCursor(view);
  SelectionRepaint(ctx);
}

void SelectionRestore(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  if (view->savedSelection.len == 0) {
    if (ctx) AppNotify(ctx, base::Str("No earlier selection"), vorn::component::NotificationInfo, kSelectionNoticeMs);
    return;
  }
  // The saved set replaces the current marks instead of joining them. Nothing is saved here, so
  // the set stays as it was and can be restored again.
  AppClearSelection(view);
  for (int i = 0; i < view->list.count; i++) {
    FileRow* row = view->list.rows[i];
    if (!RowIsItem(row) || !RowMatches(view, row)) continue;
    TempArenaScope scope;
    base::Str key = RowPathStringTemp(&view->list, i);
    // The key is passed by address because SavedCmp reads both arguments as pointers to base::Str.
    // Saved strings with no row in the list are simply not found.
    if (bsearch(&key, view->savedSelection.els, (size_t)view->savedSelection.len, sizeof(base::Str), &SavedCmp)) {
      FileRowSetSelected(row, true);
    }
  }
  AppSelectionFixCursor(view);
  SelectionRepaint(ctx);
}

void SelectionMarkAndAdvance(AppView* view, vorn::Ctx* ctx) {
  if (!view || view->cursor < 0 || view->cursor >= view->list.count) return;
  FileRow* row = view->list.rows[view->cursor];
  // The count includes the cursor's row, so more than 1 means another mark remains after this one
  // is removed. With two rows marked the cursor's mark goes; with one it stays. The cursor moves
  // down in each case.
  if (!RowIsItem(row)) FileRowSetSelected(row, false);
  else if (!row->selected) FileRowSetSelected(row, true);
  else if (AppSelectedCount(view) > 1) FileRowSetSelected(row, false);  // the last mark stays
  AppMoveCursorKeepMarks(view, 1);
  SelectionRepaint(ctx);
}

void SelectionOpenPattern(AppView* view, vorn::Ctx* ctx, bool select) {
  if (!view) return;
  // 1 selects and 2 deselects; PatternOnOk and RenderSelectPrompt read the mode from here.
  view->patternMode = select ? 1 : 2;
  vorn::InputSetValue(&view->patternInput, view->lastPattern.s ? view->lastPattern : base::Str("*.*"));
  if (ctx && ctx->window) {
    vorn::InputFocus(&view->patternInput, ctx->app, ctx->window);
    // Selects the whole text, so typing replaces the previous pattern and Enter alone repeats it.
    vorn::InputSelectAll(&view->patternInput, ctx->app, ctx->window);
  }
  SelectionRepaint(ctx);
}

vorn::El* RenderSelectPrompt(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || view->patternMode == 0) return nullptr;
  vorn::Entity<AppView> self = SelectionSelf(view);
  base::Str label(view->patternMode == 1 ? "Select" : "Deselect");
  vorn::El* body = vorn::Div(ctx->arena)->FlexCol()->WFrac(1);
  body->Child(AppInputEl(ctx, base::Str("select-pattern-input"), &view->patternInput, base::Str(), false));
  // Set after the field is built, which resets its hooks.
  view->patternInput.onEvent = vorn::Listen(self, &PatternOnInput);
  view->patternInput.onAction = vorn::Listen(self, &PatternOnEscape);
  AppDialogSpec spec;
  spec.id = base::Str("select-pattern");
  spec.open = true;
  spec.title = label;
  spec.message =
      base::Str("*.txt *.md, -*.tmp to leave out, or words and clauses as in the filter, such as :size > 1mb");
  spec.body = body;
  spec.okLabel = label;
  spec.okKind = AppButtonPrimary;
  spec.onOk = vorn::Listen(self, &PatternOnOk);
  spec.onCancel = vorn::Listen(self, &PatternOnCancel);
  spec.enterOk = true;
  spec.width = kPromptWidth;
  return AppDialogEl(view, ctx, spec);
}

// --- Favourites ---

// The registry place lists nothing on this platform, so no key is ever selected: the current key.
base::Str AppRegistryFavoritePathTemp(AppView* view) {
  if (!view || view->list.placeKind != kPlaceKindRegistry) return base::Str();
  return base::StrDupTemp(view->list.dir);
}

void AppChangeFavorites(AppView* view, bool add) {
  if (!view) return;
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    // Favourites are kept by full path, unlike the saved selection, so the path is built with
    // FileRowPathTemp even in a folder listing.
    if (!row->selected || !FileRowIsItem(row)) continue;
    base::Str path = FileRowPathTemp(&view->list, i);
    if (path.len <= 0 || !PathCanBeFavorite(path, row->isDir != 0)) continue;
    if (add) {
      // Skips a path that is already a favourite, so adding the same selection twice does not add
      // it twice.
      if (!FavoriteContains(path)) FavoriteAdd(path);
    } else {
      FavoriteRemove(path);
    }
  }
}

// --- Registration ---

namespace {

// The one entry point for the commands registered below. A new command needs both a case here and
// a registration, since an id without a case does nothing.
void SelectionRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  switch (id) {
    case kCmdSelectByPattern:
    case kCmdDeselectByPattern:
      SelectionOpenPattern(view, ctx, id == kCmdSelectByPattern);
      break;
    case kCmdInvertSelection:
      SelectionInvert(view, ctx);
      break;
    case kCmdSelectSameExtension:
      SelectionSameExtension(view, ctx);
      break;
    case kCmdRestoreSelection:
      SelectionRestore(view, ctx);
      break;
    case kCmdToggleMark:
      SelectionMarkAndAdvance(view, ctx);
      break;
    default:
      break;
  }
}

// Registration happens as this constant is initialised. The && chain stops at the first call that
// returns false, and the commands after it are then not registered.
const bool kSelectionCommandsRegistered = CmdRegisterOperation(kCmdSelectByPattern, 0, &SelectionRunCommand) &&
                                          CmdRegisterOperation(kCmdDeselectByPattern, 0, &SelectionRunCommand) &&
                                          CmdRegisterOperation(kCmdInvertSelection, 0, &SelectionRunCommand) &&
                                          CmdRegisterOperation(kCmdSelectSameExtension, 0, &SelectionRunCommand) &&
                                          CmdRegisterOperation(kCmdRestoreSelection, 0, &SelectionRunCommand) &&
                                          CmdRegisterOperation(kCmdToggleMark, 0, &SelectionRunCommand);

// The feature's row of the window views' feature table.
const bool kSelectionRegistered = AppFeatureRegister(AppFeature{-1, 0, nullptr, nullptr, &SelectionFreeView});

}  // namespace
