// The multi-rename tool: its record, the recompute of names and problems, the handlers and the
// dialog. Invariants: the preview is recomputed from the inputs whenever they changed (never
// partly), renaming stays disabled while any item has a problem or nothing changes, and a pattern
// that spends the whole step budget disables renaming instead of showing half-replaced names.

#include "tools/rename/rename.h"

#include <stdlib.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "commands/command_palette_ctx.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "text_tab/text_ops.h"
#include "tools/rename/rename_masks.h"
#include "transfer/entry_dialog.h"
#include "transfer/file_transfer.h"
#include "vorn/base/fmt.h"
#include "vorn/component/check_box.h"
#include "vorn/component/text_area.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_selection.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_keys.h"

namespace {

// The preview shows this many rows; the rest is counted in one line.
constexpr int kPreviewMaxRows = 500;
constexpr float kDialogWidth = 860, kDialogHeight = 620;
// Shared by the preview rows and the closing "and N more" line, so they line up.
constexpr float kRenameRowH = 22;

// Indexed by caseMode. Entries 1 to 3 must stay in the order of kCaseOps in RuleNameTemp, or the
// button would name another change than the one made.
const char* const kCaseLabels[] = {"Case: as it is", "Case: lower", "Case: UPPER", "Case: Title"};

RenameTool* RenameToolOf(AppView* view) { return view ? view->renameTool : nullptr; }

vorn::Entity<AppView> RenameSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

void RenameRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// Lets the hooks and the blur loop treat the five fields alike. The index isn't checked: it must
// be from 0 to kRenameInputCount - 1.
vorn::InputState* RenameInputs(RenameTool* tool, int i) {
  vorn::InputState* all[] = {&tool->nameMask, &tool->extMask, &tool->findText, &tool->replaceText, &tool->namesText};
  return all[i];
}
// Must equal the number of fields in RenameInputs; a smaller count would leave a field without
// hooks and still focused when the tool is freed.
constexpr int kRenameInputCount = 5;

// Each item owns its three strings. Its problem is a pointer to a literal and must not be freed.
// Null is accepted, which RenameFreeView uses when no tool is open.
void RenameToolFree(RenameTool* tool) {
  if (!tool) return;
  for (RenameItem& item : tool->items) {
    base::StrFree(item.path);
    base::StrFree(item.oldName);
    base::StrFree(item.newName);
  }
  tool->items.Free();
  delete tool;
}

// --- Names ---

// The folder of an item: its own path's in a flat result, else the listed folder.
base::Str ItemFolder(const AppView* view, const RenameItem& item) {
  return view->list.isSearch ? PathDir(item.path) : view->list.dir;
}

// The folder part of a key: only flat results list items of several folders.
base::Str KeyFolder(const AppView* view, base::Str path) { return view->list.isSearch ? PathDir(path) : base::Str(); }

// The name from the rules: masks, then the find-and-replace, then the case. budget false (with the
// name before the replacement) when the pattern spent the recompute's steps.
base::Str RuleNameTemp(const AppView* view, const RenameTool* tool, const RenameItem& item, int index,
                       const RxProgram* rx, i64* budget, bool* budgetSpent) {
  RenameInput in;
  int dot = -1;
  // The last dot splits the name: "a.tar.gz" gives the base "a.tar" and the extension "gz". A
  // folder isn't split, so "v1.2" stays whole and its extension is empty.
  if (!item.isDir) {
    for (int i = 0; i < item.oldName.len; i++) {
      if (item.oldName.s[i] == '.') dot = i;
    }
  }
  // Both parts are views into the item's old name, which stays unchanged for the tool's life.
  in.base = dot >= 0 ? base::Str(item.oldName.s, dot) : item.oldName;
  in.ext = dot >= 0 ? base::Str(item.oldName.s + dot + 1, item.oldName.len - dot - 1) : base::Str();
  in.folder = ItemFolder(view, item);
  in.time = item.time;
  in.index = index;
  base::Str base = ApplyMask(vorn::InputValue(&tool->nameMask), in);
  base::Str ext = ApplyMask(vorn::InputValue(&tool->extMask), in);
  // The dot is added only with an extension, so "README" doesn't become "README.".
  base::Str name = ext.len > 0 ? base::fmt("%s.%s", base, ext) : base;
  base::Str find = vorn::InputValue(&tool->findText);
  base::Str with = vorn::InputValue(&tool->replaceText);
  // The replacement works on the joined name, so it can change the extension too. Once the budget
  // is spent it is skipped for every further item.
  if (find.len > 0 && !*budgetSpent) {
    if (!tool->regex) {
      name = RenameReplacePlainTemp(name, find, with, tool->matchCase);
    } else if (rx->valid) {
      // An invalid pattern never gets here. When the steps run out, the name keeps its form from
      // before the replacement and the flag tells ComputeNames to start over.
      base::Str replaced;
      if (RenameReplaceRxTemp(name, rx, with, budget, &replaced)) name = replaced;
      else *budgetSpent = true;
    }
  }
  // In the order of kCaseLabels without its first entry: mode 1 is lower case and uses index 0.
  // The range check below keeps mode 0 and stray values out of the array.
  static const TextOp kCaseOps[] = {TextOpLowerCase, TextOpUpperCase, TextOpTitleCase};
  if (tool->caseMode >= 1 && tool->caseMode <= 3) {
    base::Str cased;
    if (TextOpApply(kCaseOps[tool->caseMode - 1], name, TextOpArgs{}, &cased)) name = cased;
  }
  return name;
}

// The i-th line of the names text (a CR before its LF dropped); empty when there is none.
base::Str TextLine(base::Str text, int index) {
  int line = 0, start = 0;
  for (int i = 0; i <= text.len; i++) {
    if (i < text.len && text.s[i] != '\n') continue;
    if (line == index) {
      // The text ended with a line feed, and what follows it is no line of its own.
      if (i == text.len && start == text.len) return base::Str();
      int end = i;
      if (end > start && text.s[end - 1] == '\r') end--;
      return base::Str(text.s + start, end - start);
    }
    line++;
    start = i + 1;
  }
  return base::Str();
}

// One more than the LF count once trailing CR and LF are ignored; 1 for an empty text.
int TextLineCount(base::Str text) {
  while (text.len > 0 && (text.s[text.len - 1] == '\n' || text.s[text.len - 1] == '\r')) text.len--;
  // "a\nb\n" loses its last line feed and counts as 2. Blank lines at the end are therefore
  // ignored, while one in the middle counts.
  int n = 1;
  for (int i = 0; i < text.len; i++) n += text.s[i] == '\n';
  return n;
}

// The old string is freed before the new one is copied, so the name must not be a view into the
// item's current new name.
void SetNewName(RenameItem* item, base::Str name) {
  base::StrFree(item->newName);
  item->newName = base::StrDup(name);
}

// Fills every item's new name; false when the pattern spent the budget (the names are then the
// rules' without the replacement, for every item alike).
bool ComputeNames(AppView* view, RenameTool* tool, const RxProgram* rx) {
  base::Str text = vorn::InputValue(&tool->namesText);
  // One budget serves all items together, which bounds the cost of a recompute however many files
  // are selected.
  i64 budget = kRxRecomputeBudget;
  bool spent = false;
  // The second pass runs only when the first spent the budget. The flag is still set then, so
  // RuleNameTemp leaves out the replacement for each item, including the early ones that had
  // received it.
  for (int pass = 0; pass < 2; pass++) {
    for (int i = 0; i < tool->items.len; i++) {
      // Drops the temporary strings after each item, so memory doesn't grow with the selection.
      // SetNewName has copied the result to the heap by then.
      TempArenaScope scope;
      RenameItem& item = tool->items[i];
      SetNewName(&item, tool->textMode ? TextLine(text, i) : RuleNameTemp(view, tool, item, i, rx, &budget, &spent));
    }
    // A spent budget takes the replacement away from every item, never from only the later ones.
    if (!spent || pass == 1 || tool->textMode) break;
  }
  return !spent;
}

// --- Checks ---

bool NameHasBadByte(base::Str name) {
  for (int i = 0; i < name.len; i++) {
    // The cast matters where char is signed: bytes of UTF-8 letters above 127 would be negative,
    // fall below 32 and be refused.
    u8 c = (u8)name.s[i];
    if (c < 32 || c == '/' || c == '\\') return true;
  }
  return false;
}

// Sorted key lists for finding clashes without comparing each pair of names. The keys are views
// into the items and the temp arena, so both must outlive this object. Set caseSensitive before
// sorting or searching, since it picks the order as well as the equality.
struct KeyLists {
  // In turn: the names wanted, the names given up by items that change, and the names now in the
  // list.
  base::Vec<RenameKey> newNames, oldNames, rows;
  bool caseSensitive;
  ~KeyLists() {
    newNames.Free();
    oldNames.Free();
    rows.Free();
  }
  // Sorting and searching must use the same order, so both take their comparison from here.
  int (*Cmp() const)(const void*, const void*) { return caseSensitive ? &RenameKeyCmp : &RenameKeyCmpI; }
  bool Eq(const RenameKey& a, const RenameKey& b) const {
    return FsNameEq(a.folder, b.folder, caseSensitive) && FsNameEq(a.name, b.name, caseSensitive);
  }
  bool Has(const base::Vec<RenameKey>& keys, const RenameKey& key) const {
    // Real indices start at 0, so the -1 sorts this probe before each key with the same folder and
    // name. The search then lands on the first of them, if there is one.
    RenameKey probe{key.folder, key.name, -1};
    int lo = 0, hi = keys.len;
    while (lo < hi) {  // the first key not below (folder, name)
      int mid = (lo + hi) / 2;
      if (Cmp()(&keys[mid], &probe) < 0) lo = mid + 1;
      else hi = mid;
    }
    // The position found may be the end of the list or a larger key, so it is checked before it
    // counts as a hit.
    return lo < keys.len && Eq(keys[lo], key);
  }
};

// Fills the three lists and sorts them. Must run after ComputeNames and inside a temp arena scope
// that lasts as long as the keys, because the rows' paths are temporary.
void BuildKeys(AppView* view, RenameTool* tool, KeyLists* keys) {
  // Asked once, for the listed folder, and applied to all keys.
  keys->caseSensitive = FsNamesCaseSensitive(view->list.dir);
  for (int i = 0; i < tool->items.len; i++) {
    const RenameItem& item = tool->items[i];
    base::Str folder = KeyFolder(view, item.path);
    keys->newNames.Append(RenameKey{folder, item.newName, i});
    // Only items whose name changes free their old name.
    if (!str::Eq(item.newName, item.oldName)) keys->oldNames.Append(RenameKey{folder, item.oldName, i});
  }
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    if (!FileRowIsItem(row)) continue;
    base::Str path = FileRowPathTemp(&view->list, i);
    // Must match how RenameOpen takes the old name, or a row wouldn't be recognised as the item it
    // belongs to.
    base::Str name = view->list.isSearch ? PathBaseName(path) : row->name;
    keys->rows.Append(RenameKey{KeyFolder(view, path), name, i});
  }
  for (base::Vec<RenameKey>* v : {&keys->newNames, &keys->oldNames, &keys->rows}) {
    // The sort is what puts equal names side by side for MarkDuplicates and makes the binary
    // search in Has possible.
    if (v->len > 1) qsort(v->els, (size_t)v->len, sizeof(RenameKey), keys->Cmp());
  }
}

// Marks every member of a group of equal new names but the one with the lowest index.
void MarkDuplicates(const KeyLists& keys, base::Vec<bool>* duplicate) {
  // Equal names are neighbours and the index breaks ties, so the first of a group has the lowest
  // index. If items 0, 3 and 5 all become "a.txt", 3 and 5 are marked and 0 isn't.
  for (int i = 1; i < keys.newNames.len; i++) {
    if (keys.Eq(keys.newNames[i - 1], keys.newNames[i])) (*duplicate)[keys.newNames[i].index] = true;
  }
}

// Returns the first problem found as a literal, or null. The form of the name is checked before
// clashes, so an empty name is reported as empty and not as a duplicate.
const char* ItemProblem(const AppView* view, const RenameItem& item, bool duplicate, const KeyLists& keys) {
  base::Str name = item.newName;
  if (name.len <= 0) return "The name is empty";
  if (str::Eq(name, base::Str(".")) || str::Eq(name, base::Str(".."))) return "That name is reserved";
  if (NameHasBadByte(name)) return "The name has a character that isn't allowed";
  if (duplicate) return "Two files would get this name";
  RenameKey key{KeyFolder(view, item.path), name, -1};
  // Compared by the file system's rule. Where case doesn't matter, "a.txt" to "A.txt" isn't a
  // change here, so the file doesn't clash with its own row.
  bool changed = !FsNameEq(name, item.oldName, keys.caseSensitive);
  // A listed name is no obstacle when another item gives it up. Swapping "a" and "b" passes, as
  // both are among the old names; taking the name of an unselected "c" doesn't.
  if (changed && !keys.Has(keys.oldNames, key) && keys.Has(keys.rows, key)) return "A file with this name exists";
  return nullptr;
}

// --- Handlers ---

void RenameMarkDirty(AppView* view, vorn::Ctx* ctx) {
  // Only sets the flag. The work waits for the next render or for OK, so several edits before a
  // redraw cost one recompute.
  if (RenameTool* tool = RenameToolOf(view)) tool->dirty = true;
  RenameRepaint(ctx);
}

void RenameOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* e) {
  RenameTool* tool = RenameToolOf(view);
  if (!tool || !e) return;
  // Enter in a single-line field of the rules confirms, after the key is done with the field;
  // in the names text it is an ordinary edit, which arrives as a change.
  if (e->kind == vorn::InputEventSubmit) {
    if (!tool->textMode && ctx && ctx->window) {
      // Posted instead of called, because RenameOnOk ends by freeing the tool and with it the
      // field that is still sending this event.
      vorn::WindowPost(ctx->window, vorn::Listen(RenameSelf(view), &RenameOnOk), nullptr);
    }
    return;
  }
  // Other events, which don't change the text, cause no recompute.
  if (e->kind == vorn::InputEventChange) RenameMarkDirty(view, ctx);
}

void RenameOnEscape(AppView* view, vorn::Ctx* ctx, const vorn::InputActionEvent* e) {
  // This hook sits on all five fields, so any other action returns here with its handled mark
  // untouched.
  if (!view || !e || e->action != u8(vorn::InputAction::Escape)) return;
  if (e->handled) *e->handled = true;
  RenameClose(view, ctx);
}

void RenameToggleRegex(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64) {
  if (RenameTool* tool = RenameToolOf(view)) tool->regex = !tool->regex;
  RenameMarkDirty(view, ctx);
}

void RenameToggleCase(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64) {
  if (RenameTool* tool = RenameToolOf(view)) tool->matchCase = !tool->matchCase;
  RenameMarkDirty(view, ctx);
}

void RenameNextCaseMode(AppView* view, vorn::Ctx* ctx, const void*) {
  // Steps through 0, 1, 2, 3 and back to 0, the four entries of kCaseLabels.
  if (RenameTool* tool = RenameToolOf(view)) tool->caseMode = (tool->caseMode + 1) % 4;
  RenameMarkDirty(view, ctx);
}

void RenameOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  RenameTool* tool = RenameToolOf(view);
  if (!tool || !e) return;
  // Kept in the tool because the list element is rebuilt for each render and needs the offset
  // handed back.
  tool->scroll = e->offsetY;
  RenameRepaint(ctx);
}

void RenameOnCancel(AppView* view, vorn::Ctx* ctx, const void*) { RenameClose(view, ctx); }

// --- Rendering ---

vorn::El* RenameInputEl(vorn::Ctx* ctx, const char* id, vorn::InputState* state, const char* label) {
  return AppInputEl(ctx, base::Str(id), state, base::Str(label), false);
}

vorn::El* RenderRulesBody(AppView* view, vorn::Ctx* ctx, RenameTool* tool, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  vorn::Entity<AppView> self = RenameSelf(view);
  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Gap(10);
  vorn::El* masks = vorn::Div(arena)->FlexRow()->WFrac(1)->Gap(10);
  // MinW(0) lets the name field shrink below the width of its content, so a long mask doesn't push
  // the extension field out of the dialog.
  masks->Child(vorn::Div(arena)->Grow(1)->MinW(0)->Child(RenameInputEl(ctx, "rename-mask", &tool->nameMask, "Name")));
  masks->Child(
      vorn::Div(arena)->W(150)->Shrink(0)->Child(RenameInputEl(ctx, "rename-ext", &tool->extMask, "Extension")));
  body->Child(masks);
  body->Child(
      vorn::TextEl(arena, base::Str("[N] name, [N2-5] part of it, [E] extension, [C] counter, [C10+5:3] from "
                                    "10 by 5 with 3 digits, [P] folder, [Y] [M] [D] [h] [m] [s] the file's time"))
          ->Font(11)
          ->Fg(t.muted_foreground));
  vorn::El* replace = vorn::Div(arena)->FlexRow()->WFrac(1)->Gap(10);
  replace->Child(
      vorn::Div(arena)->Grow(1)->MinW(0)->Child(RenameInputEl(ctx, "rename-search", &tool->findText, "Find")));
  replace->Child(vorn::Div(arena)->Grow(1)->MinW(0)->Child(
      RenameInputEl(ctx, "rename-replace", &tool->replaceText, "Replace with")));
  body->Child(replace);
  vorn::El* options = vorn::Div(arena)->FlexRow()->WFrac(1)->Gap(16)->ItemsCenter();
  options->Child(vorn::component::Checkbox::New(ctx, base::Str("rename-regex"))
                     ->Label(base::Str("Regular expression"))
                     ->Checked(tool->regex)
                     ->OnChange(vorn::ListenWithArg(self, &RenameToggleRegex, 0))
                     ->IntoEl());
  options->Child(vorn::component::Checkbox::New(ctx, base::Str("rename-case"))
                     ->Label(base::Str("Match case"))
                     ->Checked(tool->matchCase)
                     ->OnChange(vorn::ListenWithArg(self, &RenameToggleCase, 0))
                     ->IntoEl());
  // An empty stretch that takes the free width and moves the case button to the right end.
  options->Child(vorn::Div(arena)->Grow(1));
  // The mask of 3 keeps the index within the four labels.
  options->Child(AppButtonEl(ctx, base::Str("rename-case-mode"), base::Str(kCaseLabels[tool->caseMode & 3]),
                             AppButtonDefault, vorn::Listen(self, &RenameNextCaseMode), base::Str(), false));
  body->Child(options);
  return body;
}

vorn::El* RenderTextBody(vorn::Ctx* ctx, RenameTool* tool, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Gap(6);
  body->Child(
      vorn::TextEl(arena, base::Str("One name per line, in the order below"))->Font(12)->Fg(t.muted_foreground));
  // Without soft wrapping, one visible line is one name; a wrapped long name would look like two
  // files.
  body->Child(vorn::component::Textarea::New(ctx, base::Str("rename-text"), &tool->namesText)
                  ->H(170)
                  ->SoftWrap(false)
                  ->IntoEl());
  return body;
}

vorn::El* RenderPreviewRow(vorn::Ctx* ctx, const RenameItem& item, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  // A problem outranks the other two states: red for a problem, muted for an unchanged name, the
  // normal colour for a name that will change. This relies on RenderRenameTool having recomputed
  // first.
  vorn::Rgba fg = item.problem                          ? t.danger_background
                  : str::Eq(item.newName, item.oldName) ? t.muted_foreground
                                                        : t.foreground;
  vorn::El* row = vorn::Div(arena)->FlexRow()->WFrac(1)->H(kRenameRowH)->Shrink(0)->Gap(8)->ItemsCenter()->PadX(6);
  // The name is copied to the frame's arena, so the element doesn't point at the item's own heap
  // string. Basis 0 with equal growth gives both names the same width and keeps the arrows in one
  // column.
  row->Child(vorn::TextEl(arena, base::StrDup(arena, item.oldName))
                 ->Font(12)
                 ->Fg(t.muted_foreground)
                 ->Truncate()
                 ->Grow(1)
                 ->Basis(0)
                 ->MinW(0));
  row->Child(vorn::TextEl(arena, base::Str("\xE2\x86\x92"))->Font(12)->Fg(t.muted_foreground)->Shrink(0));
  row->Child(
      vorn::TextEl(arena, base::StrDup(arena, item.newName))->Font(12)->Fg(fg)->Truncate()->Grow(1)->Basis(0)->MinW(0));
  return row;
}

vorn::El* RenderPreview(AppView* view, vorn::Ctx* ctx, RenameTool* tool, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  vorn::El* list = vorn::Div(arena)->Id(base::Str("rename-preview"))->FlexCol()->WFrac(1)->Grow(1)->Shrink(1)->MinH(0);
  list->Border(1, t.border)->Radius(t.radius)->Pad(4)->ScrollY(tool->scroll)->ScrollFromPath();
  list->OnScroll(vorn::Listen(RenameSelf(view), &RenameOnScroll));
  // Limits the elements built, not the checks: 1200 items show 500 rows and "and 700 more", while
  // a problem in a hidden row still disables renaming.
  int shown = tool->items.len < kPreviewMaxRows ? tool->items.len : kPreviewMaxRows;
  for (int i = 0; i < shown; i++) list->Child(RenderPreviewRow(ctx, tool->items[i], t));
  if (tool->items.len > shown) {
    list->Child(
        vorn::TextEl(arena, base::StrDup(arena, base::fmt("and %s more", FormatCountTemp(tool->items.len - shown))))
            ->Font(12)
            ->Fg(t.muted_foreground)
            ->H(kRenameRowH)
            ->Shrink(0)
            ->PadX(6));
  }
  return list;
}

}  // namespace

// --- Keys ---

int RenameKeyCmp(const void* a, const void* b) {
  const RenameKey* x = (const RenameKey*)a;
  const RenameKey* y = (const RenameKey*)b;
  // Folder first, then name, so that equal names in different folders of a flat result don't
  // become neighbours.
  int c = base::StrCmp(x->folder, y->folder);
  if (c == 0) c = base::StrCmp(x->name, y->name);
  // The index makes the order complete, which qsort needs here because it doesn't keep equal
  // elements in place. MarkDuplicates depends on it to find the lowest index first. The two
  // comparisons give -1, 0 or 1 without a subtraction that could overflow.
  return c != 0 ? c : (x->index > y->index) - (x->index < y->index);
}

int RenameKeyCmpI(const void* a, const void* b) {
  const RenameKey* x = (const RenameKey*)a;
  const RenameKey* y = (const RenameKey*)b;
  // The same order with letter case ignored, for file systems where "A" and "a" are one name.
  int c = StrCmpIOrder(x->folder, y->folder);
  if (c == 0) c = StrCmpIOrder(x->name, y->name);
  return c != 0 ? c : (x->index > y->index) - (x->index < y->index);
}

// --- The tool ---

bool RenameAllowed(const AppView* view) {
  if (!view || !AppCanRenameSelection(const_cast<AppView*>(view))) return false;
  // A plain folder list may rename folders, as its items all lie side by side.
  if (!view->list.isSearch) return true;
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    // In a flat list a folder and files below it can be selected together, and renaming the folder
    // would change the paths held for those files.
    if (FileRowIsSelectedItem(row) && row->isDir) return false;
  }
  return true;
}

void RenameOpen(AppView* view, vorn::Ctx* ctx) {
  // An open tool is left as it is, so repeating the command doesn't discard what was typed.
  if (!view || view->renameTool || !RenameAllowed(view)) return;
  RenameTool* tool = new RenameTool();
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    if (!FileRowIsSelectedItem(row)) continue;
    // The path is temporary and ends with this step of the loop, so the item takes heap copies.
    TempArenaScope scope;
    base::Str path = FileRowPathTemp(&view->list, i);
    if (path.len <= 0) continue;
    RenameItem item;
    item.path = base::StrDup(path);
    item.oldName = base::StrDup(view->list.isSearch ? PathBaseName(path) : row->name);
    // Starts equal to the old name, so the item is unchanged until the first recompute.
    item.newName = base::StrDup(item.oldName);
    item.time = row->modTime;
    item.isDir = row->isDir != 0;
    tool->items.Append(item);
  }
  // Nothing usable was selected. The tool isn't attached to the view yet, so freeing it is enough.
  if (tool->items.len == 0) {
    RenameToolFree(tool);
    return;
  }
  view->renameTool = tool;
  tool->namesText.mode = vorn::InputMultiLine;
  // The two starting masks rebuild the name from its parts: "photo.jpg" gives "photo" and "jpg",
  // joined again as "photo.jpg".
  vorn::InputSetValue(&tool->nameMask, base::Str("[N]"));
  vorn::InputSetValue(&tool->extMask, base::Str("[E]"));
  if (ctx && ctx->window) {
    vorn::InputFocus(&tool->nameMask, ctx->app, ctx->window);
    // With the whole mask selected, the first key typed replaces it.
    vorn::InputSelectAll(&tool->nameMask, ctx->app, ctx->window);
  }
  RenameRepaint(ctx);
}

// The one place that refreshes names, problems, counts and status, and that clears the dirty flag.
// The order matters: names first, then the keys built from them, then the check of each item, then
// the problems of the inputs as a whole.
void RenameRecompute(AppView* view) {
  RenameTool* tool = RenameToolOf(view);
  if (!tool) return;
  RxProgram rx;
  base::Str find = vorn::InputValue(&tool->findText);
  // Compiled once for all items, and only in regex mode with something to find. The second
  // argument asks to ignore case, hence the negated option.
  bool rxInvalid = tool->regex && find.len > 0 && !RxCompile(find, !tool->matchCase, &rx);
  bool budgetKept = ComputeNames(view, tool, &rx);
  // The new names are heap copies by now, so the program is no longer needed.
  RxProgramFree(&rx);
  tool->changed = 0;
  tool->errors = 0;
  tool->status = nullptr;
  // Declared before the keys, so it is destroyed after them. The keys point at paths in this
  // arena, and a scope inside BuildKeys would leave them dangling.
  TempArenaScope scope;
  KeyLists keys;
  BuildKeys(view, tool, &keys);
  base::Vec<bool> duplicate;
  duplicate.Resize(tool->items.len);
  MarkDuplicates(keys, &duplicate);
  for (int i = 0; i < tool->items.len; i++) {
    RenameItem& item = tool->items[i];
    item.problem = ItemProblem(view, item, duplicate[i], keys);
    if (item.problem) {
      tool->errors++;
      // Keeps the message of the first item with a problem, while errors counts them all.
      if (!tool->status) tool->status = item.problem;
    } else if (!str::Eq(item.newName, item.oldName)) {
      tool->changed++;  // byte for byte: a change of letter case alone counts
    }
  }
  duplicate.Free();
  // From here on a later message replaces an earlier one, so the cause that affects all names is
  // shown instead of a single item's problem.
  if (rxInvalid) {
    tool->errors++;
    tool->status = "The regular expression isn't valid";
  }
  if (!budgetKept) {
    tool->errors++;
    tool->status = "The pattern is too slow for these names";
  }
  // Too few lines already show up as empty names, but a surplus line belongs to no item. For 3
  // files and 4 lines this count is the only check that objects.
  if (tool->textMode && TextLineCount(vorn::InputValue(&tool->namesText)) != tool->items.len) {
    tool->errors++;
    tool->status = "Each file needs one line";
  }
  tool->dirty = false;
}

void RenameOnOk(AppView* view, vorn::Ctx* ctx, const void*) {
  RenameTool* tool = RenameToolOf(view);
  // The call may have been posted by Enter, and the tool can be closed before it arrives.
  if (!tool) return;
  // Enter can come before the redraw that would have recomputed, and the counts tested next would
  // belong to the older text.
  if (tool->dirty) RenameRecompute(view);
  // Repeats the test behind the disabled button, because Enter in a field reaches this function
  // without the button.
  if (tool->errors > 0 || tool->changed == 0) return;
  base::Vec<base::Str> paths, names;
  for (const RenameItem& item : tool->items) {
    if (str::Eq(item.newName, item.oldName)) continue;
    // Both lists hold views of the tool's strings, so the renames must be started before
    // RenameClose frees the tool. Freeing the lists below releases the arrays, not the strings.
    paths.Append(item.path);
    names.Append(item.newName);
  }
  if (AppStartRenames(view, paths.els, names.els, paths.len, view->list.dir)) AppSyncFeatureTimers(view);
  paths.Free();
  names.Free();
  RenameClose(view, ctx);
}

void RenameToggleTextMode(AppView* view, vorn::Ctx* ctx, const void*) {
  RenameTool* tool = RenameToolOf(view);
  if (!tool) return;
  // The names text is filled from the items, so they must match the latest rules first.
  if (tool->dirty) RenameRecompute(view);
  tool->textMode = !tool->textMode;
  // Rules to text carries the computed names over as a starting point. The way back leaves the
  // masks as they were, and the names follow the rules again.
  if (tool->textMode) {
    base::StrBuilder text;
    for (const RenameItem& item : tool->items) {
      text.Append(item.newName);
      // Each name ends with a line feed, the last one too. TextLineCount ignores that last one, so
      // 3 names count as 3 lines.
      text.AppendChar('\n');
    }
    vorn::InputSetValue(&tool->namesText, text.AsStr());
    text.Free();
  }
  if (ctx && ctx->window) vorn::InputFocus(tool->textMode ? &tool->namesText : &tool->nameMask, ctx->app, ctx->window);
  RenameMarkDirty(view, ctx);
}

void RenameClose(AppView* view, vorn::Ctx* ctx) {
  RenameTool* tool = RenameToolOf(view);
  if (!tool) return;
  if (ctx && ctx->window) {
    // The fields live inside the tool, so focus is taken from them before it is freed; the window
    // must not keep a field that no longer exists.
    for (int i = 0; i < kRenameInputCount; i++) vorn::InputBlur(RenameInputs(tool, i), ctx->app, ctx->window);
  }
  // Cleared before the memory goes, so a handler that still fires finds no tool and returns.
  view->renameTool = nullptr;
  RenameToolFree(tool);
  if (ctx) AppFocusFileList(view, ctx);
  RenameRepaint(ctx);
}

vorn::El* RenderRenameTool(AppView* view, vorn::Ctx* ctx) {
  RenameTool* tool = RenameToolOf(view);
  if (!tool || !ctx) return nullptr;
  // Rows, status and button are all drawn from the result of this call, so it must come first.
  if (tool->dirty) RenameRecompute(view);
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::Entity<AppView> self = RenameSelf(view);
  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Grow(1)->MinH(0)->Gap(10);
  body->Child(tool->textMode ? RenderTextBody(ctx, tool, t) : RenderRulesBody(view, ctx, tool, t));
  // Set after the fields are built, which reset their hooks.
  for (int i = 0; i < kRenameInputCount; i++) {
    // All five fields get the hooks, whichever of the two bodies is shown.
    RenameInputs(tool, i)->onEvent = vorn::Listen(self, &RenameOnInput);
    RenameInputs(tool, i)->onAction = vorn::Listen(self, &RenameOnEscape);
  }
  body->Child(RenderPreview(view, ctx, tool, t));
  if (tool->status) {
    body->Child(vorn::TextEl(arena, base::Str(tool->status))->Font(12)->Fg(t.danger_background));
  }
  int n = tool->items.len;
  AppDialogSpec spec;
  spec.id = base::Str("multi-rename");
  spec.open = true;
  // Counts all items, while the button counts those that change: 5 selected files with 2 new names
  // read "Rename 5 items" and "Rename 2".
  spec.title = base::StrDup(arena, base::fmt("Rename %s item%s", FormatCountTemp(n), n == 1 ? "" : "s"));
  spec.body = body;
  spec.okLabel = tool->changed > 0 ? base::StrDup(arena, base::fmt("Rename %s", FormatCountTemp(tool->changed)))
                                   : base::Str("Rename");
  spec.okKind = AppButtonPrimary;
  spec.okDisabled = tool->errors > 0 || tool->changed == 0;
  spec.onOk = vorn::Listen(self, &RenameOnOk);
  spec.onCancel = vorn::Listen(self, &RenameOnCancel);
  // In the names text Enter has to start a new line, so it confirms only while the rules are
  // shown.
  spec.enterOk = !tool->textMode;
  spec.extraLabel = base::Str(tool->textMode ? "Use Rules" : "Edit As Text");
  spec.onExtra = vorn::Listen(self, &RenameToggleTextMode);
  spec.width = kDialogWidth;
  spec.height = kDialogHeight;
  return AppDialogEl(view, ctx, spec);
}

void RenameFreeView(AppView* view) {
  if (!view) return;
  // Called without a context, so unlike RenameClose it neither blurs fields nor moves the focus.
  // The pointer is cleared next, and a second call frees nothing.
  RenameToolFree(view->renameTool);
  view->renameTool = nullptr;
  AppRenameUndoClear(view);
}

// --- Registration ---

namespace {

// Adapts RenameOpen to the signature of a command. RenameOpen makes its own checks, so the command
// does nothing when the selection can't be renamed.
void RenameRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) { RenameOpen(view, ctx); }
const bool kRenameCommandRegistered = CmdRegisterOperation(kCmdMultiRename, 0, &RenameRunCommand);

// The feature's row of the window views' feature table.
const bool kRenameRegistered = AppFeatureRegister(AppFeature{-1, 0, nullptr, nullptr, &RenameFreeView});

// The palette offers Multi-Rename by this answer.
const bool kRenamePaletteProbes = [] {
  gPaletteProbes.renameAllowed = &RenameAllowed;
  return true;
}();

}  // namespace
