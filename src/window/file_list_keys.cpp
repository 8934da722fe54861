// The file list's keyboard and the selection primitives the keyboard and the mouse share.
//
// Every position here is a visible index: the place of a row among the rows that pass the tab's
// filter and the home view's collapsed groups (RowMatches), in list order. Group headers are
// visible but never selected; movement lands on the nearest item instead.
//
//   FileListOnKey: keypad character ── dialog ── launcher ── terminal ── clipboard entry ── palette
//     ── menus ── focused inputs ── text tab ── place panels ── Enter and typed characters
//     ── commands ── movement

#include "window/file_list_keys.h"

#include <stdint.h>

#include <algorithm>
#include <vector>

#include "base/time_util.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "vorn/base/str.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"
#include "window/help_pages.h"
#include "window/selection.h"
#include "window/status_area.h"
#include "window/tabs.h"
#include "window/ui_style.h"
#include "window/view_rows.h"
#include "window/window_hooks.h"

namespace {

constexpr int kKeysTab = 9;
constexpr int kKeysEnter = 13;
constexpr int kKeysEscape = 27;
constexpr int kKeysSpace = 32;
constexpr int kKeysPageUp = 33;
constexpr int kKeysPageDown = 34;
constexpr int kKeysEnd = 35;
constexpr int kKeysHome = 36;
constexpr int kKeysLeft = 37;
constexpr int kKeysUp = 38;
constexpr int kKeysDown = 40;
constexpr int kKeysF1 = 112;
constexpr int kKeysKeypadAdd = 273;
constexpr int kKeysKeypadDivide = 276;

// A type-select character counts as part of the same search within this many milliseconds.
constexpr uint64_t kKeysTypeSelectMs = 1000;
constexpr int kKeysTypeSelectCap = int(sizeof(AppTab::typeSelect)) - 1;  // bytes, NUL excluded

AppTickClock gKeysClock = &GetTickCount64;

void KeysHandled(const vorn::KeyEvent* event) { const_cast<vorn::KeyEvent*>(event)->propagate = false; }

bool KeysIsParentRow(const FileRow* row) { return row && str::Eq(row->name, base::Str("..")); }

void KeysRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// The list is sorted before positions are counted, so that they are the positions drawn.
void KeysEnsureSorted(AppView* view) {
  if (view->sortedRows != view->list.rows || view->sortedCount != view->list.count) ApplyFileSort(view);
}

// The visible index of a row; -1 when the row does not exist or is not visible.
int KeysVisOf(const std::vector<int>& vis, int row) {
  if (row < 0) return -1;
  auto it = std::lower_bound(vis.begin(), vis.end(), row);
  return it != vis.end() && *it == row ? int(it - vis.begin()) : -1;
}

bool KeysVisIsItem(AppView* view, const std::vector<int>& vis, int k) {
  return k >= 0 && k < int(vis.size()) && FileRowIsItem(view->list.rows[vis[k]]);
}

void KeysUnselectAll(AppView* view) {
  for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
}

// The visible-index form of SelectRange, over visible rows already collected.
void KeysSelectRange(AppView* view, const std::vector<int>& vis, int a, int b) {
  KeysUnselectAll(view);
  int hi = std::max(a, b);
  if (hi < 0) return;
  hi = std::min(hi, int(vis.size()) - 1);
  for (int k = std::max(0, std::min(a, b)); k <= hi; k++) {
    // A range through ".." marks the entries on either side of it, never the folder above.
    if (KeysVisIsItem(view, vis, k) && !KeysIsParentRow(view->list.rows[vis[k]])) {
      FileRowSetSelected(view->list.rows[vis[k]], true);
    }
  }
}

// The nearest item from visible index t in direction dir (then back the other way); -1 none.
int KeysNearestItem(AppView* view, const std::vector<int>& vis, int t, int dir) {
  int n = int(vis.size());
  for (int k = t; k >= 0 && k < n; k += dir) {
    if (KeysVisIsItem(view, vis, k)) return k;
  }
  for (int k = t - dir; k >= 0 && k < n; k -= dir) {
    if (KeysVisIsItem(view, vis, k)) return k;
  }
  return -1;
}

int KeysClamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// --- Type-to-select ---

int KeysEncodeUtf8(u32 cp, char* out) {
  if (cp < 0x80) {
    out[0] = char(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = char(0xC0 | (cp >> 6));
    out[1] = char(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = char(0xE0 | (cp >> 12));
    out[1] = char(0x80 | ((cp >> 6) & 0x3F));
    out[2] = char(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | (cp >> 18));
  out[1] = char(0x80 | ((cp >> 12) & 0x3F));
  out[2] = char(0x80 | ((cp >> 6) & 0x3F));
  out[3] = char(0x80 | (cp & 0x3F));
  return 4;
}

char KeysLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool KeysEqualFold(const char* a, const char* b, int len) {
  for (int i = 0; i < len; i++) {
    if (KeysLowerAscii(a[i]) != KeysLowerAscii(b[i])) return false;
  }
  return true;
}

// What type-select matches a row by: its display text, or its name when it has none.
base::Str KeysRowLabel(const FileRow* row) { return row->label.len > 0 ? row->label : row->name; }

bool KeysTypeSelectActive(const AppView* view, uint64_t now) {
  return view->typeSelectLen > 0 && now - view->typeSelectTime <= kKeysTypeSelectMs;
}

// Turns a typed UTF-16 unit into a code point; 0 while it waits for the other half or when it is
// nothing a name can hold.
u32 KeysTakeCodePoint(AppView* view, u32 character) {
  if (character >= 0xD800 && character <= 0xDBFF) {
    view->pendingHighSurrogate = character;
    return 0;
  }
  u32 high = view->pendingHighSurrogate;
  view->pendingHighSurrogate = 0;
  if (character >= 0xDC00 && character <= 0xDFFF) {
    if (high == 0) return 0;
    return 0x10000 + ((high - 0xD800) << 10) + (character - 0xDC00);
  }
  return character > 0x10FFFF ? 0 : character;
}

// --- Keys ---

bool KeysNoCtrlAlt(const vorn::KeyEvent* e) { return !e->ctrl && !e->alt; }

vorn::InputState* KeysFocusedInput(vorn::Ctx* ctx) { return ctx && ctx->window ? ctx->window->focusedInput : nullptr; }

// The cursor's visible index, 0 when there is no visible cursor row.
int KeysCursorVisOrZero(AppView* view, const std::vector<int>& vis) {
  return std::max(0, KeysVisOf(vis, view->cursor));
}

// Enter opens the cursor row unless one of the window's own fields has the keyboard.
bool KeysEnterBelongsToField(AppView* view, vorn::InputState* focused) {
  return focused &&
         (focused == &view->pathInput || focused == &view->filterInput || focused == &view->entryInput ||
          focused == &view->clipboardInput || focused == &view->previewInput || focused == &view->quickFilterInput);
}

// "/" moves the keyboard to the filter field; the field's change handler puts its text back.
void KeysSlashFocus(AppView* view, vorn::Ctx* ctx) {
  base::StrFree(view->slashFocusText);
  view->slashFocusText = base::StrDup(vorn::InputValue(&view->filterInput));
  view->slashFocusSelStart = view->filterInput.selection.start;
  view->slashFocusSelEnd = view->filterInput.selection.end;
  view->slashFocus = 1;
  vorn::InputFocus(&view->filterInput, ctx->app, ctx->window);
}

bool KeysIsPaletteChar(u32 c) { return c == '#' || c == '$' || c == '%' || c == '=' || c == '>' || c == '@'; }

// Step 12 of the handler: Enter and typed characters without Control and Alt. True when handled.
bool KeysEnterAndCharacters(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  vorn::InputState* focused = KeysFocusedInput(ctx);
  if (e->key == kKeysEnter && e->character == 0) {
    if (KeysEnterBelongsToField(view, focused)) return false;
    if (AppActivateOrRun(view, ctx, view->cursor)) KeysRedraw(ctx);
    return true;
  }
  if (focused) return false;
  u32 c = e->character;
  if (e->key == 0 && c != 0) {
    if (KeysIsPaletteChar(c) || (c == '!' && WindowCall(gWindowHooks.commands.canRun, view))) {
      // The character typed over the list opens the palette in its mode, with it as the query.
      char mode[2] = {char(c), 0};
      WindowCall(gWindowHooks.commands.openPalette, view, ctx, base::Str(mode));
      // The query holds the character already: the field that now has the keyboard must not
      // type it a second time.
      if (ctx->window) ctx->window->suppressNextChar = true;
      return true;
    }
    if (c == ' ' && !KeysTypeSelectActive(view, gKeysClock())) {
      vorn::KeyEvent space;
      space.key = kKeysSpace;
      space.down = true;
      if (CmdForKey(&space, kCmdScopeList) != 0) return true;  // its key event ran the command
    }
    if (c == '/') {
      KeysSlashFocus(view, ctx);
      KeysRedraw(ctx);
      return true;
    }
    if (c >= 32) TypeSelect(view, ctx, c);
    return true;
  }
  if (e->character == 0 && e->key == kKeysLeft && !e->shift && view->list.placeKind == kPlaceKindEnvironment) {
    AppShowContextMenu(view, ctx);
    return true;
  }
  return false;
}

// Step 17: cursor movement. True when handled.
bool KeysMovement(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  if (e->ctrl && !e->shift && (e->key == kKeysUp || e->key == kKeysDown)) {
    AppMoveCursorKeepMarks(view, e->key == kKeysUp ? -1 : 1);
    KeysRedraw(ctx);
    return true;
  }
  if (e->key == kKeysEscape && !e->ctrl && !e->alt && !e->shift && view->closeOnEscape) {
    WindowCall(gWindowHooks.commands.run, view, ctx, kCmdCloseTab);
    KeysRedraw(ctx);
    return true;
  }
  bool moves = e->key == kKeysPageUp || e->key == kKeysPageDown || e->key == kKeysEnd || e->key == kKeysHome ||
               e->key == kKeysUp || e->key == kKeysDown;
  if (!moves || e->character != 0) return false;
  if (e->key == kKeysHome && (e->ctrl || e->alt)) return false;
  KeysEnsureSorted(view);
  std::vector<int> vis = FileListVisibleRows(view);
  int n = int(vis.size());
  int c = KeysCursorVisOrZero(view, vis);
  int target = c;
  switch (e->key) {
    case kKeysPageUp:
    case kKeysPageDown: {
      int page = FileListPageRows(view, ctx);
      target = e->key == kKeysPageUp ? c - page : c + page;
      break;
    }
    case kKeysEnd:
      target = n - 1;
      break;
    case kKeysHome:
      target = 0;
      break;
    case kKeysUp:
      target = c - 1;
      break;
    default:
      target = c + 1;
      break;
  }
  MoveSelection(view, ctx, target, e->shift);
  KeysRedraw(ctx);
  return true;
}

// Steps 3 to 11: the parts of the window that take keys before the list. True when the key is
// settled (handled, or passed on without the list seeing it).
bool KeysBeforeList(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  bool escape = e->key == kKeysEscape && e->character == 0;
  if (view->compactMode) {
    CmdId global = CmdForKey(e, kCmdScopeGlobal);
    if (escape) {
      WindowCall(gWindowHooks.chrome.exitCompactMode, view, ctx);
      KeysHandled(e);
    } else if (global == kCmdNewTab || global == kCmdCloseTab || global == kCmdCloseWindow) {
      FileListRunCommand(view, ctx, global);
      KeysHandled(e);
    }
    return true;
  }
  if (view->terminal && !view->paletteOpen && !WindowCall(gWindowHooks.fileOps.menuIsOpen, ctx) &&
      !SplitMenuIsOpen(ctx)) {
    if (WindowCall(gWindowHooks.terminal.onKey, view, ctx, e)) {
      KeysHandled(e);
      return true;
    }
  }
  if (view->clipboardEntry >= 0 && escape) {
    view->clipboardEntry = -1;
    vorn::InputSetValue(&view->clipboardInput, base::Str());
    KeysRedraw(ctx);
    KeysHandled(e);
    return true;
  }
  if (CmdForKey(e, kCmdScopeGlobal) == kCmdCommandPalette) {
    FileListRunCommand(view, ctx, kCmdCommandPalette);
    KeysHandled(e);
    return true;
  }
  if (view->paletteOpen) {
    WindowCall(gWindowHooks.commands.paletteOnKey, view, ctx, e);
    KeysHandled(e);
    return true;
  }
  if (WindowCall(gWindowHooks.fileOps.menuIsOpen, ctx) || SplitMenuIsOpen(ctx) ||
      WindowCall(gWindowHooks.textTab.menuIsOpen, ctx))
    return true;
  if (HandleInputNavigation(view, ctx, e)) {
    KeysHandled(e);
    return true;
  }
  if (view->textEditor) {
    if (WindowCall(gWindowHooks.textTab.onKey, view, ctx, e)) {
      KeysHandled(e);
    } else if (escape && !e->ctrl && !e->alt && !e->shift && view->closeOnEscape) {
      FileListRunCommand(view, ctx, kCmdCloseTab);
      KeysHandled(e);
    }
    return true;
  }
  // The disk tree, then the panels of the tool places (their rows of the feature table).
  if (WindowCall(gWindowHooks.diskTree.onKey, view, ctx, e) || AppFeaturesPanelOnKey(view, ctx, e)) {
    KeysHandled(e);
    return true;
  }
  return false;
}

// Empties a field as an edit, so that its change listener hears of it.
void KeysEmptyField(vorn::InputState* input, vorn::Ctx* ctx) {
  vorn::Selection all{0, input->text.len};
  vorn::InputReplaceTextInRange(input, ctx->app, ctx->window, &all, base::Str());
}

bool KeysIsKeypadOperator(int key) { return key >= kKeysKeypadAdd && key <= kKeysKeypadDivide; }

}  // namespace

AppTickClock FileListKeysSetClockForTest(AppTickClock clock) {
  AppTickClock old = gKeysClock;
  gKeysClock = clock ? clock : &GetTickCount64;
  return old;
}

int FileListPageRows(AppView* view, vorn::Ctx* ctx) {
  if (!view) return 1;
  ListMetrics m = MeasureList(view, ctx);
  float rowH = float(UiRowH());
  if (rowH <= 0) return 1;
  return std::max(1, int(m.view_h / rowH));
}

// --- Selection primitives ---

void AppSelectAll(AppView* view) {
  if (!view) return;
  KeysEnsureSorted(view);
  KeysUnselectAll(view);
  view->cursor = -1;
  view->anchor = -1;
  for (int i = 0; i < view->list.count; i++) {
    FileRow* row = view->list.rows[i];
    // ".." is the folder above: no operation takes it, so marking it only miscounts the selection.
    if (!AppFileRowSelectable(view, row) || KeysIsParentRow(row)) continue;
    FileRowSetSelected(row, true);
    if (view->cursor < 0) view->cursor = view->anchor = i;
  }
}

void AppSelectionFixCursor(AppView* view) {
  if (!view || view->list.count == 0) return;
  int c = view->cursor;
  if (c >= 0 && c < view->list.count && view->list.rows[c]->selected) return;
  KeysEnsureSorted(view);
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    if (row->selected && RowMatches(view, row)) {
      view->cursor = view->anchor = i;
      return;
    }
  }
}

void AppMoveCursorKeepMarks(AppView* view, int delta) {
  if (!view) return;
  KeysEnsureSorted(view);
  std::vector<int> vis = FileListVisibleRows(view);
  int n = int(vis.size());
  if (n == 0) return;
  int from = KeysVisOf(vis, view->cursor);
  int t = KeysClamp((from >= 0 ? from : -1) + delta, 0, n - 1);
  int k = KeysNearestItem(view, vis, t, delta < 0 ? -1 : 1);
  if (k < 0) return;
  view->cursor = view->anchor = vis[k];
  view->scrollToCursor = 1;
}

void AppClearSelectedKeepCursor(AppView* view) {
  if (view) KeysUnselectAll(view);
}

void FocusRow(AppView* view, int row, bool clearOthers, bool scroll) {
  if (!view) return;
  if (clearOthers) {
    KeysUnselectAll(view);
    view->cursor = view->anchor = -1;
  }
  if (row < 0 || row >= view->list.count || !FileRowIsItem(view->list.rows[row])) return;
  FileRowSetSelected(view->list.rows[row], true);
  view->cursor = view->anchor = row;
  if (scroll) view->scrollToCursor = 1;
}

void SelectToRow(AppView* view, int row) {
  if (!view) return;
  KeysEnsureSorted(view);
  std::vector<int> vis = FileListVisibleRows(view);
  if (KeysVisOf(vis, view->anchor) < 0) view->anchor = row;
  KeysSelectRange(view, vis, KeysVisOf(vis, view->anchor), KeysVisOf(vis, row));
}

void SelectRange(AppView* view, int a, int b) {
  if (!view) return;
  KeysEnsureSorted(view);
  KeysSelectRange(view, FileListVisibleRows(view), a, b);
}

int NearestSelectableVis(AppView* view, int target, int dir) {
  if (!view) return -1;
  KeysEnsureSorted(view);
  return KeysNearestItem(view, FileListVisibleRows(view), target, dir < 0 ? -1 : 1);
}

void MoveSelection(AppView* view, vorn::Ctx* ctx, int target, bool extend) {
  if (!view) return;
  KeysEnsureSorted(view);
  std::vector<int> vis = FileListVisibleRows(view);
  int n = int(vis.size());
  if (n == 0) {
    KeysUnselectAll(view);
    view->cursor = view->anchor = -1;
    return;
  }
  int t = KeysClamp(target, 0, n - 1);
  int cursorVis = KeysVisOf(vis, view->cursor);
  int k = KeysNearestItem(view, vis, t, t < cursorVis ? -1 : 1);
  if (k < 0) return;
  if (extend) {
    int a = KeysVisOf(vis, view->anchor);
    if (a < 0) {
      a = cursorVis >= 0 ? cursorVis : t;
      view->anchor = vis[a];
    }
    KeysSelectRange(view, vis, a, k);
  } else {
    KeysUnselectAll(view);
    FileRowSetSelected(view->list.rows[vis[k]], true);
    view->anchor = vis[k];
  }
  view->cursor = vis[k];
  EnsureRowVisible(view, ctx, k);
}

void TypeSelect(AppView* view, vorn::Ctx* ctx, u32 character) {
  if (!view) return;
  u32 cp = KeysTakeCodePoint(view, character);
  if (cp == 0) return;
  char bytes[4];
  int len = KeysEncodeUtf8(cp, bytes);
  uint64_t now = gKeysClock();
  bool grew = false;
  if (!KeysTypeSelectActive(view, now)) {
    std::copy(bytes, bytes + len, view->typeSelect);
    view->typeSelectLen = len;
  } else if (view->typeSelectLen == len && KeysEqualFold(view->typeSelect, bytes, len)) {
    // The same character again: the search moves on to the next row that begins with it.
  } else {
    // Whole characters only: one that does not fit leaves the prefix as it is.
    if (view->typeSelectLen + len <= kKeysTypeSelectCap) {
      std::copy(bytes, bytes + len, view->typeSelect + view->typeSelectLen);
      view->typeSelectLen += len;
    }
    grew = true;
  }
  view->typeSelect[view->typeSelectLen] = 0;
  view->typeSelectTime = now;

  KeysEnsureSorted(view);
  std::vector<int> vis = FileListVisibleRows(view);
  int n = int(vis.size());
  if (n == 0) return;
  int c = KeysVisOf(vis, view->cursor);
  int start = c < 0 ? 0 : (grew ? c : c + 1);
  for (int i = 0; i < n; i++) {
    int k = (start + i) % n;
    const FileRow* row = view->list.rows[vis[k]];
    if (!FileRowIsItem(row)) continue;
    base::Str label = KeysRowLabel(row);
    if (label.len < view->typeSelectLen || !KeysEqualFold(label.s, view->typeSelect, view->typeSelectLen)) continue;
    MoveSelection(view, ctx, k, false);
    KeysRedraw(ctx);
    return;
  }
}

// --- Focus and commands ---

void AppFocusFileList(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->window) return;
  vorn::Window* w = ctx->window;
  if (w->focusedInput) vorn::InputBlur(w->focusedInput, ctx->app, w);
  if (view->pathInput.focused) vorn::InputBlur(&view->pathInput, ctx->app, w);
  if (view->filterInput.focused) vorn::InputBlur(&view->filterInput, ctx->app, w);
  w->focusedId = 0;
}

bool FileListRunCommand(AppView* view, vorn::Ctx* ctx, CmdId cmd) {
  if (!view || cmd == 0) return false;
  WindowCall(gWindowHooks.commands.run, view, ctx, cmd);
  KeysRedraw(ctx);
  return true;
}

void RunKeypadCmd(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view) return;
  CmdId cmd = view->pendingKeypadCmd;
  view->pendingKeypadCmd = 0;
  if (cmd != 0) WindowCall(gWindowHooks.commands.run, view, ctx, cmd);
  KeysRedraw(ctx);
}

bool HandleInputNavigation(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!view || !ctx || !ctx->window || !event) return false;
  vorn::InputState* focused = ctx->window->focusedInput;
  bool escape = event->key == kKeysEscape && event->character == 0;
  if (!focused) return false;
  if (focused == &view->pathInput && escape) {
    AppSyncPathInput(view);
    vorn::InputBlur(&view->pathInput, ctx->app, ctx->window);
  } else if (focused == &view->quickFilterInput) {
    if (!WindowCall(gWindowHooks.chrome.quickAccessOnKey, view, ctx, event)) {
      if (!escape) return false;
      KeysEmptyField(&view->quickFilterInput, ctx);
      AppFocusFileList(view, ctx);
    }
  } else if (focused == &view->previewInput && escape) {
    AppFocusFileList(view, ctx);
  } else if (focused == &view->filterInput && escape) {
    // The change this causes is told apart from typing, so that the cursor stays where it is.
    view->filterEscapeClearing = 1;
    KeysEmptyField(&view->filterInput, ctx);
    view->filterEscapeClearing = 0;
    AppFocusFileList(view, ctx);
  } else {
    return false;
  }
  KeysRedraw(ctx);
  return true;
}

void FilterOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!view || !event || !event->down || event->character != 0) return;
  int key = event->key;
  if (KeysNoCtrlAlt(event) && (key == kKeysUp || key == kKeysDown)) {
    KeysEnsureSorted(view);
    int c = KeysCursorVisOrZero(view, FileListVisibleRows(view));
    MoveSelection(view, ctx, key == kKeysUp ? c - 1 : c + 1, event->shift);
    KeysRedraw(ctx);
    KeysHandled(event);
    return;
  }
  if (KeysNoCtrlAlt(event) && key == kKeysEnter) {
    base::Str text = vorn::InputValue(&view->filterInput);
    if (text.len > 0 && text.s[0] == '?') {
      view->filterHelpHidden = !view->filterHelpHidden;
      KeysRedraw(ctx);
    } else if (AppActivateRow(view, view->cursor)) {
      KeysRedraw(ctx);
    }
    KeysHandled(event);
    return;
  }
  if (key == kKeysTab) {
    AppFocusFileList(view, ctx);
    KeysEnsureSorted(view);
    if (view->cursor < 0 && !FileListVisibleRows(view).empty()) MoveSelection(view, ctx, 0, false);
    KeysRedraw(ctx);
    KeysHandled(event);
  }
}

// --- The context menu from the keyboard ---

bool AppContextMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y) {
  if (!view || !x || !y) return false;
  if (AppFeaturesMenuPoint(view, ctx, x, y)) return true;  // a tool place's panel
  vorn::Window* w = ctx ? ctx->window : nullptr;
  const vorn::Bounds* pane = nullptr;
  if (view->dockFocused >= 0 && view->dockFocused < int(view->dock.size())) {
    const vorn::Bounds& b = view->dock[view->dockFocused].paneBounds;
    if (b.w > 0 && b.h > 0) pane = &b;
  }
  if (w && view->pointerInside && !view->list.isSpecial && AppSelectedFileCount(view) == 0 && pane &&
      w->pointerX >= pane->x && w->pointerX < pane->x + pane->w && w->pointerY >= pane->y &&
      w->pointerY < pane->y + pane->h) {
    *x = w->pointerX;
    *y = w->pointerY;
    return true;
  }
  KeysEnsureSorted(view);
  std::vector<int> vis = FileListVisibleRows(view);
  int c = KeysVisOf(vis, view->cursor);
  const FileRow* row = c >= 0 ? view->list.rows[vis[c]] : nullptr;
  bool icons = (view->list.placeKind == 0 && !view->list.isSpecial) || view->list.placeKind == kPlaceKindRegistry;
  // The label's length in UTF-16 units: every code point one unit, those beyond 16 bits two.
  int units = 0;
  base::Str label = row ? KeysRowLabel(row) : base::Str();
  for (int i = 0; i < label.len; i++) {
    u8 b = u8(label.s[i]);
    if (!base::Utf8IsCont(b)) units += b >= 0xF0 ? 2 : 1;
  }
  float zeroW = w ? UiMeasureText(&w->paint, base::Str("0"), float(UiFont()), false).w : 7.0f;
  float rowH = float(UiRowH());
  *x = (pane ? pane->x : 0) + 12 + (icons ? 24 : 0) + float(std::max(16, units)) * zeroW;
  float top = (pane ? pane->y : 100) + FileListHeaderH(view) + rowH / 2;
  if (c >= 0) top += float(c) * rowH - view->scroll;
  if (w) top = std::min(top, vorn::WindowSize(w).height - AppStatusAreaH(view));
  *y = top;
  return true;
}

void AppShowContextMenu(AppView* view, vorn::Ctx* ctx) {
  float x = 0, y = 0;
  if (!AppContextMenuPoint(view, ctx, &x, &y)) return;
  WindowCall(gWindowHooks.fileOps.showMenu, view, ctx, x, y, true);
}

// --- The window's key handler ---

void FileListOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!view || !ctx || !event || !event->down) return;
  const vorn::KeyEvent* e = event;
  // A key the focused field already acted on (Backspace deleting in the filter field) is not also
  // a command of the window (going up a folder).
  if (e->key != 0 && ctx->window && ctx->window->keyTakenByFocused) return;
  bool characterEvent = e->key == 0 && e->character != 0;
  if (characterEvent && view->pendingKeypadCmd != 0) {
    // The keypad key's own character: its command runs once this event is done.
    if (ctx->window)
      vorn::WindowPost(ctx->window, vorn::Listen(vorn::Entity<AppView>{view->entity}, &RunKeypadCmd), nullptr);
    KeysHandled(e);
    return;
  }
  if (AppOverlayOpen(view, false)) {
    // While a dialog is open only Escape belongs to the window: it runs the dialog's cancel after
    // this event, and nothing else sees the key.
    if (e->key == kKeysEscape && ctx->window) {
      vorn::WindowPost(ctx->window, view->dialogCancel, nullptr);
      KeysHandled(e);
    }
    return;
  }
  if (KeysBeforeList(view, ctx, e)) return;
  if (KeysNoCtrlAlt(e) && KeysEnterAndCharacters(view, ctx, e)) {
    KeysHandled(e);
    return;
  }
  vorn::InputState* focused = KeysFocusedInput(ctx);
  CmdId listCmd = focused ? 0 : CmdForKey(e, kCmdScopeList);
  if (listCmd == kCmdCopyToOtherPane || listCmd == kCmdMoveToOtherPane) {
    FileListRunCommand(view, ctx, listCmd);
    KeysHandled(e);
    return;
  }
  if (FileListRunCommand(view, ctx, CmdForKey(e, kCmdScopeGlobal))) {
    KeysHandled(e);
    return;
  }
  // F1 is the help key wherever the desktop runs: while no command has it, it opens the help pages
  // rather than doing nothing.
  if (e->key == kKeysF1 && e->character == 0 && !e->shift && KeysNoCtrlAlt(e) && CmdForKey(e, kCmdScopeList) == 0 &&
      CmdForKey(e, kCmdScopeGlobal) == 0) {
    AppOpenHelpPage(ctx, base::Str());
    KeysHandled(e);
    return;
  }
  if (focused) return;
  if (KeysIsKeypadOperator(e->key) && e->character == 0 && KeysNoCtrlAlt(e) && listCmd != 0) {
    view->pendingKeypadCmd = listCmd;
    KeysHandled(e);
    return;
  }
  bool spaceTyping = e->key == kKeysSpace && KeysNoCtrlAlt(e) && KeysTypeSelectActive(view, gKeysClock());
  if (!spaceTyping && FileListRunCommand(view, ctx, listCmd)) {
    KeysHandled(e);
    return;
  }
  if (KeysMovement(view, ctx, e)) KeysHandled(e);
}
