// The text editor tab. A tab holds one TextEditorView; the window view reaches it through the
// tab's pointer and calls in here to open, render, key and close it. Files are read and written
// through the text encodings; everything here runs on the main thread.

#include "text_tab/text_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "commands/command_args.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/path_names.h"
#include "fs/remote/remote_fetch.h"
#include "fs/remote_path.h"
#include "settings/settings.h"
#include "text_tab/elevate_posix.h"
#include "text_tab/hex_view.h"
#include "text_tab/text_loading.h"
#include "text_tab/text_menu.h"
#include "text_tab/text_prompts.h"
#include "text_tab/text_recovery.h"
#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/button.h"
#include "vorn/component/notification_type.h"
#include "vorn/component/search_panel.h"
#include "vorn/component/syntax.h"
#include "vorn/component/window_chrome.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/image/render_image_decode.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/text/input_folds.h"
#include "vorn/text/input_highlight.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_view.h"
#include "vorn/text/layout_mode.h"
#include "vorn/text/search_matcher.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/places.h"
#include "window/selection.h"
#include "window/tabs.h"
#include "window/window_hooks.h"

std::vector<TextEditorView*> gTextEditors;
int gQuitReason = 0;

namespace {

TextQuitUpdateHooks gQuitUpdateHooks;

constexpr int kTextMsgMs = 4000;
// Files larger than this open as hex when viewed; a name that is not a text file name already
// beyond kTextViewNonTextMax.
constexpr u64 kTextViewMax = 268435456;
constexpr u64 kTextViewNonTextMax = 67108864;
constexpr int kTextSniffBytes = 65536;
constexpr int kTextWidthScanBytes = 1048576;
constexpr int kTextHexWidth = 900;
constexpr int kTextMinWindowW = 640;
constexpr int kTextWindowH = 600;
constexpr float kTextFontSize = 13;
// Windows virtual-key codes the kit's key events carry.
constexpr int kTextKeyEscape = 27;
constexpr int kTextKeyPageUp = 33;
constexpr int kTextKeyPageDown = 34;
constexpr int kTextKeyS = 'S';

int gTextNextUid = 1;
TextTabsShouldCloseHook gTextTabsShouldCloseHook = nullptr;

void TextNotify(vorn::Ctx* ctx, base::Str message, vorn::component::NotificationType type) {
  if (ctx) AppNotify(ctx, message, type, kTextMsgMs);
}

void TextReplaceStr(base::Str* field, base::Str value) {
  base::StrFree(*field);
  *field = value.len > 0 ? base::StrDup(value) : base::Str();
}

bool TextPathEquals(base::Str a, base::Str b) {
  return a.len == b.len && (a.len == 0 || std::memcmp(a.s, b.s, (size_t)a.len) == 0);
}

base::Str TextBaseName(base::Str path) { return PathBaseName(path); }

void TextRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

void TextRedrawWindowOf(AppView* view) {
  if (vorn::Window* w = AppWindowForView(view)) vorn::AppInvalidate(w);
}

// The editor state's read-only switch follows the editor's.
void TextSetReadOnlyFlag(TextEditorView* editor, bool on) {
  editor->readOnly = on;
  editor->state.readOnly = on;
}

// Empties the editor for hex mode: no text, no lines, view mode.
void TextEmptyForHex(TextEditorView* editor) {
  TextLoadCancel(editor);
  vorn::InputSetValue(&editor->state, base::Str());
  editor->lineCount = 0;
  editor->syntaxStale = true;
  TextSetReadOnlyFlag(editor, true);
}

TextEditorView* TextActiveEditor(const AppView* view) { return view ? view->textEditor : nullptr; }

// --- Hex mode ---

// Opens the hex view of the editor's path; false when it cannot.
bool TextHexOpen(TextEditorView* editor) {
  HexView* hex = HexViewOpen(editor->path);
  if (!hex) return false;
  editor->hex = hex;
  return true;
}

void TextHexClose(TextEditorView* editor) {
  HexViewFree(editor->hex);
  editor->hex = nullptr;
}

// --- Opening ---

// The hex-or-text decision of View File: true for hex.
bool TextViewWantsHex(base::Str path) {
  std::FILE* f = std::fopen(base::StrDupTemp(path).s, "rb");
  if (!f) return false;
  bool hex = false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long long size = (long long)ftello(f);
    if (size > 0) {
      u64 limit = AppIsTextFilePath(path) ? kTextViewMax : kTextViewNonTextMax;
      if ((u64)size > limit) {
        hex = true;
      } else if (std::fseek(f, 0, SEEK_SET) == 0) {
        static u8 head[kTextSniffBytes];
        size_t n = std::fread(head, 1, sizeof head, f);
        bool utf16 = n >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF));
        hex = !utf16 && std::memchr(head, 0, n) != nullptr;
      }
    }
  }
  std::fclose(f);
  return hex;
}

// min(longest line, 120) x 8 + 80 points, the longest line in code points over the first MiB.
int TextWantedWidth(base::Str text) {
  int n = std::min(text.len, kTextWidthScanBytes);
  int longest = 0, line = 0;
  for (int i = 0; i < n; i++) {
    u8 c = (u8)text.s[i];
    if (c == '\n') {
      longest = std::max(longest, line);
      line = 0;
    } else if (!base::Utf8IsCont(c)) {
      line++;
    }
  }
  longest = std::max(longest, line);
  return std::min(longest, 120) * 8 + 80;
}

// The tab of an open file that is asked for again: mode changes as allowed, then brought forward.
bool TextBringForward(TextEditorView* editor, AppView* owner, int pane, int tab, bool viewOnly, bool asHex) {
  if (!viewOnly && !asHex && editor->hex) {
    if (!AppIsTextFilePath(editor->path) || !LoadEditorText(editor, -1)) return false;
    TextHexClose(editor);
  }
  if (asHex && !editor->modified && !editor->hex && TextHexOpen(editor)) TextEmptyForHex(editor);
  if (!editor->hex && !asHex && viewOnly != editor->readOnly) {
    if (!viewOnly && editor->path.len > 0 && !editor->lossy) TextSetReadOnlyFlag(editor, false);
    if (viewOnly && !editor->modified) TextSetReadOnlyFlag(editor, true);
  }
  vorn::Window* w = AppWindowForView(owner);
  vorn::Ctx ctx{owner->app, w, nullptr, owner->entity, 0};
  AppActivateTab(owner, &ctx, pane, tab);
  if (!editor->modified && owner->textEditor == editor) owner->closeOnEscape = viewOnly;
  if (w) {
    vorn::AppInvalidate(w);
    vorn::AppActivate(w);
  }
  return true;
}

}  // namespace

// --- The editor record ---

TextEditorView::~TextEditorView() {
  TextLoadCancel(this);
  base::StrFree(loadError);
  TextRecoveryDrop(this);
  TextHexClose(this);
  auto it = std::find(gTextEditors.begin(), gTextEditors.end(), this);
  if (it != gTextEditors.end()) gTextEditors.erase(it);
  base::StrFree(path);
  base::StrFree(sourceName);
  base::StrFree(language);
}

namespace {

// A new editor with the settings' switches; `fill` gives it its text.
template <class Fill>
TextEditorView* TextMakeEditor(bool readOnly, Fill fill) {
  TextEditorView* editor = new (std::nothrow) TextEditorView();
  if (!editor) return nullptr;
  editor->uid = gTextNextUid++;
  vorn::InputState* s = &editor->state;
  s->mode = vorn::InputCodeEditor;
  s->layoutMode.kind = vorn::LayoutModeCodeEditor;
  s->layoutMode.tabSize = SettingsTextTabSize();
  s->layoutMode.lineNumbers = SettingsTextPref(TextPrefLineNumbers);
  editor->folding = SettingsTextPref(TextPrefFolding);
  s->layoutMode.folding = editor->folding;
  s->softWrap = SettingsTextPref(TextPrefWordWrap) ? 1 : 0;
  s->smartIndent = SettingsTextPref(TextPrefAutoIndent) ? 1 : 0;
  s->autoClose = SettingsTextPref(TextPrefAutoClose) ? 1 : 0;
  s->searchEnabled = true;
  editor->indentGuides = SettingsTextPref(TextPrefIndentGuides);
  editor->highlightLine = SettingsTextPref(TextPrefHighlightLine);
  editor->braceMatch = SettingsTextPref(TextPrefBraceMatch);
  editor->markOccurrences = SettingsTextPref(TextPrefMarkOccurrences);
  editor->scrollPastEnd = SettingsTextPref(TextPrefScrollPastEnd);
  fill(s);
  s->selection = vorn::Selection{0, 0};
  TextSetReadOnlyFlag(editor, readOnly);
  editor->lineCount = vorn::InputLinesLen(&editor->state);
  editor->syntaxStale = true;
  return editor;
}

// NewTextEditor that takes the heap block of a file's text as the editor's own (freed on failure).
TextEditorView* NewTextEditorTaking(base::Str heapText, bool readOnly) {
  TextEditorView* editor = TextMakeEditor(readOnly, [&](vorn::InputState* s) { vorn::InputAdoptValue(s, heapText); });
  if (!editor) base::StrFree(heapText);
  return editor;
}

}  // namespace

TextEditorView* NewTextEditor(base::Str text, bool readOnly) {
  return TextMakeEditor(readOnly, [&](vorn::InputState* s) { vorn::InputSetValue(s, text); });
}

void TextTabFree(TextEditorView* editor) { delete editor; }

void AppTextEditorShutdown() {
  // The tabs own the editors and free them when the views go with the application, after this.
  gTextEditors.clear();
  gTextEditors.shrink_to_fit();
  TextRecoveryShutdown();
}

// --- Finding ---

TextEditorView* FindEditor(base::Str path) {
  if (path.len == 0) return nullptr;
  for (TextEditorView* e : gTextEditors) {
    if (TextPathEquals(e->path, path)) return e;
  }
  return nullptr;
}

TextEditorView* TextEditorForPath(base::Str path) { return FindEditor(path); }

TextEditorView* TextEditorFromArg(u64 arg) {
  for (TextEditorView* e : gTextEditors) {
    if ((u64)(uintptr_t)e == arg) return e;
  }
  return nullptr;
}

TextEditorView* TextEditorByUid(int uid) {
  if (uid == 0) return nullptr;
  for (TextEditorView* e : gTextEditors) {
    if (e->uid == uid) return e;
  }
  return nullptr;
}

const std::vector<TextEditorView*>& TextEditorsAll() { return gTextEditors; }

// --- Placing a tab ---

bool ShowTextEditor(vorn::App* app, vorn::Window* window, TextEditorView* editor, int wantedWidth, bool viewer) {
  if (!app || !editor) return false;
  gTextEditors.push_back(editor);
  if (editor->path.len > 0) TextDiskRemember(editor);
  AppTab* tab = new AppTab();
  tab->textEditor = editor;
  tab->closeOnEscape = viewer ? 1 : 0;
  // The pane of the most recently active text tab that lies in a file-manager window other than
  // the compact launcher.
  for (int i = (int)gTextEditors.size() - 2; i >= 0; i--) {
    int pane = -1, slot = -1;
    AppView* owner = AppFindTextTab(gTextEditors[i], &pane, &slot);
    if (!owner || owner->compactMode || !AppWindowForView(owner)) continue;
    AppInsertTabInDock(owner, pane, tab, -1);
    owner->textTabActive = owner->textEditor != nullptr;
    vorn::Window* w = AppWindowForView(owner);
    vorn::AppInvalidate(w);
    vorn::AppActivate(w);
    return true;
  }
  int width = std::max(wantedWidth, kTextMinWindowW);
  vorn::Window* w = AppOpenTextWindow(app, tab, width, kTextWindowH);
  if (!w) return false;  // the tab and its editor went with the failed window
  vorn::ScreenBounds caller = window ? vorn::WindowFrameBounds(window) : vorn::ScreenBounds{};
  if (caller.w > 0 && caller.h > 0) {
    vorn::ScreenBounds area = vorn::WindowDisplayVisibleBounds(window);
    vorn::ScreenBounds frame;
    frame.w = area.w > 0 ? std::min(width, area.w) : width;
    frame.h = area.h > 0 ? std::min(caller.h, area.h) : caller.h;
    frame.y = caller.y;
    int right = (area.x + area.w) - (caller.x + caller.w);
    int left = caller.x - area.x;
    frame.x = right >= left ? caller.x + caller.w : caller.x - frame.w;
    if (area.w > 0 && area.h > 0) {
      base::PointF at = vorn::ScreenBoundsShiftInto(frame, area, true);
      frame.x = (int)at.x;
      frame.y = (int)at.y;
    }
    vorn::WindowSetFrameBounds(w, frame);
  }
  vorn::AppActivate(w);
  return true;
}

bool AppOpenTextPath(vorn::App* app, vorn::Window* window, base::Str path, bool viewOnly, base::Str sourceName,
                     bool asHex) {
  if (!app || path.len == 0) return false;
  AppFreeClosedTextTabs();
  if (TextEditorView* open = FindEditor(path)) {
    int pane = -1, tab = -1;
    if (AppView* owner = AppFindTextTab(open, &pane, &tab)) {
      if (AppWindowForView(owner)) return TextBringForward(open, owner, pane, tab, viewOnly, asHex);
    }
  }
  bool hex = asHex || (viewOnly && TextViewWantsHex(path));
  base::Str text;
  TextEditorView* editor = nullptr;
  TextLoad* load = nullptr;
  int wanted = kTextHexWidth;
  if (!hex && TextLoadOpen(path, &text, &load)) {
    // A large plain file shows from its first part; the rest follows once the tab is placed.
    wanted = TextWantedWidth(text);
    editor = NewTextEditorTaking(text, viewOnly);
    if (!editor) {
      TextLoadStart(nullptr, load);
      return false;
    }
  } else if (!hex) {
    TextEncoding encoding = (TextEncoding)0;
    LineEnding ending = (LineEnding)0;
    bool roundTrip = false;
    if (!ReadFileText(path, &text, &encoding, &ending, -1, &roundTrip)) return false;
    wanted = TextWantedWidth(text);
    editor = NewTextEditorTaking(text, viewOnly || !roundTrip);
    if (!editor) return false;
    editor->encoding = encoding;
    editor->lineEnding = ending;
    editor->lossy = !roundTrip;
  } else {
    editor = NewTextEditor(base::Str(), true);
    if (!editor) return false;
    TextReplaceStr(&editor->path, path);
    if (!TextHexOpen(editor)) {
      delete editor;
      return false;
    }
    TextEmptyForHex(editor);
  }
  TextReplaceStr(&editor->path, path);
  TextReplaceStr(&editor->sourceName, sourceName);
  TextReplaceStr(&editor->language, LanguageForPath(path));
  int uid = editor->uid;
  bool shown = ShowTextEditor(app, window, editor, wanted, viewOnly);
  if (load) TextLoadStart(shown ? TextEditorByUid(uid) : nullptr, load);
  return shown;
}

int AppOpenTextContent(vorn::App* app, vorn::Window* window, base::Str name, base::Str text, int uid) {
  if (!app) return 0;
  AppFreeClosedTextTabs();
  if (TextEditorView* open = TextEditorByUid(uid)) {
    int pane = -1, tab = -1;
    AppView* owner = AppFindTextTab(open, &pane, &tab);
    if (open->path.len == 0 && owner && AppWindowForView(owner)) {
      TextBringForward(open, owner, pane, tab, true, false);
      return uid;
    }
  }
  TextEditorView* editor = NewTextEditor(text, true);
  if (!editor) return 0;
  TextReplaceStr(&editor->sourceName, name);
  int id = editor->uid;
  if (!ShowTextEditor(app, window, editor, TextWantedWidth(text), true)) return 0;
  return id;
}

// --- File-list commands ---

bool AppViewOrEditSelectedFile(AppView* view, vorn::Ctx* ctx, bool viewOnly) {
  if (!view || !ctx || !ctx->app || !ctx->window || view->list.isSpecial) return false;
  base::Str path = AppSingleSelectedFilePathTemp(view);
  if (path.len == 0) return false;
  base::Str name = TextBaseName(path);
  if (RemoteIsPath(path)) {
    if (!viewOnly) {
      TextNotify(ctx, base::Str("Can only view remote files, not edit them"), vorn::component::NotificationWarning);
      return false;
    }
    int row = AppSingleSelectedRow(view);
    const FileRow* r = row >= 0 ? view->list.rows[row] : nullptr;
    if (r && r->size > kTextViewMax) {
      TextNotify(ctx, base::fmt("%s is too large to view", name), vorn::component::NotificationWarning);
      return false;
    }
    return RemoteViewStart(path, r ? r->size : 0, r ? r->modTime : 0, ctx->window, false);
  }
  if (viewOnly && IsImageExt(PathExt(path)) && AppOpenSelectedImageWindow(view, ctx->window)) return true;
  if (!viewOnly && !AppIsTextFilePath(path)) {
    TextNotify(ctx, base::fmt("Can only edit text files, not %s", name), vorn::component::NotificationWarning);
    return false;
  }
  if (!AppOpenTextPath(ctx->app, ctx->window, path, viewOnly, base::Str(), false)) {
    TextNotify(ctx, base::fmt("Could not read %s", name), vorn::component::NotificationError);
    return false;
  }
  if (!viewOnly) {
    TextEditorView* editor = FindEditor(path);
    if (editor && !editor->hex) NotifyIfLossy(editor, ctx);
  }
  return true;
}

void AppViewSelectedAsHex(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->app || !ctx->window || view->list.isSpecial) return;
  base::Str path = AppSingleSelectedFilePathTemp(view);
  if (path.len == 0) return;
  base::Str name = TextBaseName(path);
  if (RemoteIsPath(path)) {
    int row = AppSingleSelectedRow(view);
    const FileRow* r = row >= 0 ? view->list.rows[row] : nullptr;
    if (r && r->size > kTextViewMax) {
      TextNotify(ctx, base::fmt("%s is too large to view", name), vorn::component::NotificationWarning);
      return;
    }
    RemoteViewStart(path, r ? r->size : 0, r ? r->modTime : 0, ctx->window, true);
    return;
  }
  if (!AppOpenTextPath(ctx->app, ctx->window, path, true, base::Str(), true)) {
    TextNotify(ctx, base::fmt("Could not read %s", name), vorn::component::NotificationError);
  }
}

namespace {

// View and edit from the file list. A place list holds no files (a place whose rows can be edited
// registers its own operation); in the clipboard history, viewing opens the entry under the
// cursor.
void TextRunViewOrEdit(AppView* view, vorn::Ctx* ctx, CmdId id) {
  if (view->list.placeKind != 0) return;
  if (id == kCmdViewFile && FileListIsSpecial(&view->list)) {
    AppActivateRow(view, view->cursor);
    return;
  }
  AppViewOrEditSelectedFile(view, ctx, id == kCmdViewFile);
}
void TextRunViewAsHex(AppView* view, vorn::Ctx* ctx, CmdId) { AppViewSelectedAsHex(view, ctx); }
bool TextTabFirst(AppView* view, vorn::Ctx* ctx, CmdId id) {
  return view->textEditor && TextTabConsumesCmd(view, ctx, id);
}
const bool kTextCommandsRegistered = CmdRegisterOperation(kCmdViewFile, 0, &TextRunViewOrEdit) &&
                                     CmdRegisterOperation(kCmdEditFile, 0, &TextRunViewOrEdit) &&
                                     CmdRegisterOperation(kCmdViewAsHex, 0, &TextRunViewAsHex) &&
                                     CmdRegisterTabFirst(&TextTabFirst);

}  // namespace

bool RemoteViewOwnerGone(void* owner) {
  if (!owner) return true;
  for (AppView* v : gFmViews) {
    if ((void*)AppWindowForView(v) == owner) return false;
  }
  return true;
}

bool RemoteViewAsImage(base::Str remotePath, const u8* head, int n) {
  if (AppIsTextFilePath(remotePath)) return false;
  if (IsImageExt(PathExt(remotePath))) return true;
  if (!head || n < 2) return false;
  if (vorn::ImageDecoderTypeOf(head, n)) return true;
  auto at = [&](int offset, const char* bytes, int len) {
    return n >= offset + len && std::memcmp(head + offset, bytes, (size_t)len) == 0;
  };
  // HEIF and AVIF by their brand, and JPEG XL, which the decoders' table does not name.
  if (n >= 12 && at(4, "ftyp", 4) && (at(8, "heic", 4) || at(8, "heix", 4) || at(8, "mif1", 4) || at(8, "avif", 4))) {
    return true;
  }
  return at(0, "\xFF\x0A", 2) || at(0, "\0\0\0\x0CJXL ", 8);
}

namespace {

// A fetched file whose name or first bytes say image opens in the viewer, under its remote path.
bool RemoteViewShowsImage(vorn::Ctx* ctx, base::Str remote, base::Str local) {
  u8 head[16] = {};
  int n = 0;
  std::string p(local.s, size_t(local.len));
  if (FILE* f = fopen(p.c_str(), "rbe")) {
    n = int(fread(head, 1, sizeof head, f));
    fclose(f);
  }
  return RemoteViewAsImage(remote, head, n) && AppOpenImageWindow(ctx->app, ctx->window, local, remote, true);
}

}  // namespace

bool AppRemoteViewOnTick(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->window) return false;
  bool redraw = false;
  base::Str remote, local, error;
  bool hex = false;
  RemoteStageAction action;
  while (RemoteViewTake(ctx->window, &RemoteViewOwnerGone, &remote, &local, &error, &hex, &action)) {
    redraw = true;
    base::Str name = TextBaseName(remote);
    if (error.len > 0) {
      TextNotify(ctx, base::fmt("%s: %s", name, error), vorn::component::NotificationError);
      if (action.fn) action.fn(action.context, base::Str(), error);
      continue;
    }
    if (action.fn) {
      action.fn(action.context, local, base::Str());
      continue;
    }
    if (!hex && RemoteViewShowsImage(ctx, remote, local)) continue;
    if (!AppOpenTextPath(ctx->app, ctx->window, local, true, remote, hex)) {
      TextNotify(ctx, base::fmt("Could not read %s", name), vorn::component::NotificationError);
    }
  }
  int pending = RemoteViewPending(ctx->window);
  if (pending != view->textRemotePending) {
    view->textRemotePending = pending;
    redraw = true;
  }
  return redraw;
}

void NotifyIfLossy(TextEditorView* editor, vorn::Ctx* ctx) {
  if (!editor || !editor->lossy) return;
  TextNotify(ctx,
             base::fmt("Can only view %s: saving it would change bytes you didn't edit (binary content, mixed line "
                       "endings or characters the encoding can't hold)",
                       TextBaseName(editor->path)),
             vorn::component::NotificationWarning);
}

// --- Modes ---

void EditorEdit(TextEditorView* editor, vorn::Ctx* ctx) {
  if (!editor) return;
  if (editor->lossy) {
    NotifyIfLossy(editor, ctx);
    return;
  }
  if (editor->readOnly && editor->path.len > 0 && !editor->hex) TextSetReadOnlyFlag(editor, false);
}

void TextEditorSetReadOnly(TextEditorView* editor, vorn::Ctx* ctx, bool on) {
  if (!editor) return;
  if (!on) {
    EditorEdit(editor, ctx);
    return;
  }
  if (!editor->modified && !editor->readOnly) TextSetReadOnlyFlag(editor, true);
}

void TextTabBlur(TextEditorView* editor) {
  if (!editor || !editor->state.focused) return;
  vorn::Window* w = editor->state.window;
  vorn::InputBlur(&editor->state, w ? w->app : nullptr, w);
}

bool TextTabFocus(AppView* view, vorn::Ctx* ctx, TextEditorView* editor) {
  if (!view || !editor) return false;
  if (view->textEditor == editor) return true;
  int pane = -1, tab = -1;
  if (AppFindTextTab(editor, &pane, &tab) != view) return false;
  AppActivateTab(view, ctx, pane, tab);
  return view->textEditor == editor;
}

HexView* TextActiveHex(const AppView* view) {
  return view && view->textTabActive && view->textEditor ? view->textEditor->hex : nullptr;
}

void TextTabToggleHex(AppView* view, vorn::Ctx* ctx) {
  TextEditorView* editor = TextActiveEditor(view);
  if (!editor || editor->path.len == 0) return;
  base::Str name = TextBaseName(editor->path);
  if (editor->hex) {
    if (!LoadEditorText(editor, -1)) {
      TextNotify(ctx, base::fmt("%s is too large to show as text", name), vorn::component::NotificationWarning);
      return;
    }
    TextHexClose(editor);
    view->textFocusRequest = true;
    return;
  }
  if (editor->modified) {
    TextNotify(ctx, base::Str("Save the changes first"), vorn::component::NotificationWarning);
    return;
  }
  TextTabBlur(editor);
  if (!TextHexOpen(editor)) {
    TextNotify(ctx, base::fmt("Could not read %s", name), vorn::component::NotificationError);
    return;
  }
  TextEmptyForHex(editor);
}

// --- Saving and reloading ---

namespace {

// Writes the editor's text to the path, unless its encoding cannot hold every character: then the
// tab asks whether to write UTF-8 instead, and nothing is written now.
bool TextWriteOrAsk(TextEditorView* editor, vorn::Ctx* ctx, base::Str path, bool copyOnly) {
  // Only a whole text is written: the rest of a file still being read comes in first.
  TextLoadFinish(editor);
  if (editor->partial && TextPathEquals(path, editor->path)) {
    TextNotify(ctx, base::fmt("%s was not read whole: save the text under another name", TextBaseName(path)),
               vorn::component::NotificationError);
    return false;
  }
  if (!TextEncodingHolds(base::Str(editor->state.text.els, editor->state.text.len), editor->encoding)) {
    PromptAskSaveUtf8(editor, ctx, path, copyOnly);
    return false;
  }
  // Another program's change since the text was read is never overwritten unasked, whatever the
  // disk bar shows: it looks once a second, and only at the shown tab.
  if (!copyOnly && TextPathEquals(path, editor->path) && !TextDiskUnchanged(editor)) {
    TextDiskSawChange(editor);
    PromptAskSaveChanged(editor, ctx);
    return false;
  }
  return WriteEditorFile(editor, ctx, path);
}

// What every successful write to the editor's own file leaves behind.
void TextAfterSave(TextEditorView* editor) {
  editor->modified = false;
  TextDiskRemember(editor);
  TextRecoveryDrop(editor);
}

}  // namespace

bool TextEditorSave(TextEditorView* editor, vorn::Ctx* ctx) {
  if (!editor || editor->readOnly || editor->path.len == 0) return false;
  if (!TextWriteOrAsk(editor, ctx, editor->path, false)) return false;
  TextAfterSave(editor);
  return true;
}

bool SaveEditor(TextEditorView* editor, vorn::Ctx* ctx) { return TextEditorSave(editor, ctx); }

bool TextEditorWriteTo(TextEditorView* editor, vorn::Ctx* ctx, base::Str path, bool copyOnly) {
  if (!editor || path.len == 0) return false;
  if (!TextWriteOrAsk(editor, ctx, path, copyOnly)) return false;
  if (copyOnly) return true;
  base::Str copy = base::StrDupTemp(path);
  TextReplaceStr(&editor->path, copy);
  TextReplaceStr(&editor->sourceName, base::Str());
  TextReplaceStr(&editor->language, LanguageForPath(editor->path));
  editor->syntaxStale = true;
  TextAfterSave(editor);
  return true;
}

bool LoadEditorText(TextEditorView* editor, int forcedEncoding) {
  if (!editor || editor->path.len == 0) return false;
  TextLoadCancel(editor);
  base::StrFree(editor->loadError);
  editor->loadError = base::Str();
  editor->partial = false;
  base::Str text;
  TextEncoding encoding = (TextEncoding)0;
  LineEnding ending = (LineEnding)0;
  bool roundTrip = false;
  if (!ReadFileText(editor->path, &text, &encoding, &ending, forcedEncoding, &roundTrip)) return false;
  int keep = std::min(editor->state.selection.end, text.len);
  vorn::InputAdoptValue(&editor->state, text);
  editor->state.selection = vorn::Selection{keep, keep};
  editor->encoding = encoding;
  editor->lineEnding = ending;
  editor->modified = false;
  editor->syntaxStale = true;
  editor->lineCount = vorn::InputLinesLen(&editor->state);
  editor->lossy = !roundTrip;
  if (editor->lossy) TextSetReadOnlyFlag(editor, true);
  TextDiskRemember(editor);
  TextRecoveryDrop(editor);
  return true;
}

void TextEditorReload(TextEditorView* editor, vorn::Ctx* ctx, int forcedEncoding) {
  if (!editor || editor->path.len == 0) return;
  if (!LoadEditorText(editor, forcedEncoding)) {
    TextNotify(ctx, base::fmt("Could not read %s", TextBaseName(editor->path)), vorn::component::NotificationError);
  }
}

// --- Keys and commands ---

bool TextTabAllowsCmd(CmdId id) {
  if (AppIsPlaceCmd(id)) return true;
  // The S3 provider presets open the account dialog, as "add-s3" does.
  if (id >= kCmdS3PresetFirst && id <= kCmdS3PresetLast) return true;
  switch (id) {
    case kCmdViewAsHex:
    case kCmdOpenTerminal:
    case kCmdToggleQuickAccess:
    case kCmdUiFontSizeIncrease:
    case kCmdUiFontSizeDecrease:
    case kCmdUiFontSizeReset:
    case kCmdNewWindow:
    case kCmdNewTab:
    case kCmdCloseTab:
    case kCmdFocusNextPane:
    case kCmdFocusPreviousPane:
    case kCmdSplitPaneDown:
    case kCmdSplitPaneUp:
    case kCmdSplitPaneRight:
    case kCmdSplitPaneLeft:
    case kCmdScreenshot:
    case kCmdLastScreenshot:
    case kCmdChangeTheme:
    case kCmdSystemMenu:
    case kCmdCloseWindow:
    case kCmdCommandPalette:
    case kCmdCheckForUpdates:
    case kCmdAbout:
    case kCmdAddS3:
    case kCmdAddPutio:
    case kCmdAddPixeldrain:
    case kCmdAddSftp:
    case kCmdAddOnlineStorage:
    case kCmdAuthenticator:
    case kCmdToggleActivitySpy:
    case kCmdToggleActivityLog:
    case kCmdRelaunchElevated:
    case kCmdToggleShowStockQuotes:
    case kCmdToggleStatusBar:
      return true;
    default:
      return false;
  }
}

bool TextTabKeyRunsCmd(CmdId id) {
  if (id == 0) return false;
  CmdId orig = CmdOrigId(id);
  if (orig == kCmdViewFile || orig == kCmdEditFile) return true;
  return TextTabAllowsCmd(orig);
}

bool TextTabConsumesCmd(AppView* view, vorn::Ctx* ctx, CmdId id) {
  TextEditorView* editor = TextActiveEditor(view);
  if (!editor) return false;
  switch (id) {
    case kCmdViewAsHex:
      TextTabToggleHex(view, ctx);
      TextRedraw(ctx);
      return true;
    case kCmdViewFile:
      if (!editor->hex) TextEditorSetReadOnly(editor, ctx, true);
      TextRedraw(ctx);
      return true;
    case kCmdEditFile:
      if (!editor->hex) {
        EditorEdit(editor, ctx);
      } else if (AppIsTextFilePath(editor->path)) {
        TextTabToggleHex(view, ctx);
        if (!editor->hex) EditorEdit(editor, ctx);
      } else {
        TextNotify(ctx, base::fmt("Can only edit text files, not %s", TextBaseName(editor->path)),
                   vorn::component::NotificationWarning);
      }
      TextRedraw(ctx);
      return true;
    default:
      return !TextTabAllowsCmd(id);
  }
}

bool TextTabOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  TextEditorView* editor = TextActiveEditor(view);
  if (!editor || !ctx || !e || !e->down) return false;
  if (view->quickFilterInput.focused) return false;
  if (editor->hex ? HexViewKey(view, ctx, editor->hex, e) : TextMenuOnKey(view, ctx, e)) return true;
  if (!editor->hex) {
    bool plain = !e->shift && !e->alt;
    if (e->ctrl && plain && e->key == kTextKeyS) {
      SaveEditor(editor, ctx);
      TextRedraw(ctx);
      return true;
    }
    if (!e->ctrl && plain && e->key == kTextKeyEscape && editor->state.search.open) {
      vorn::InputCloseSearch(&editor->state, ctx->app, ctx->window);
      TextRedraw(ctx);
      return true;
    }
    if (!e->ctrl && plain && (e->key == kTextKeyPageUp || e->key == kTextKeyPageDown)) {
      vorn::InputState* s = &editor->state;
      double page = editor->editorBounds.h;
      double maxScroll = std::max(0.0, s->contentH - page);
      double target = s->scrollOffsetY + (e->key == kTextKeyPageUp ? -page : page);
      s->scrollOffsetY = std::clamp(target, 0.0, maxScroll);
      TextRedraw(ctx);
      return true;
    }
  }
  CmdId cmd = CmdForKey(e, kCmdScopeGlobal);
  if (!TextTabKeyRunsCmd(cmd)) return false;
  CmdRun(view, ctx, cmd);
  TextRedraw(ctx);
  return true;
}

void TextTabOnKeyCapture(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  TextEditorView* editor = TextActiveEditor(view);
  if (!editor || editor->hex || !e || !editor->state.focused) return;
  if (TextMenuOnKey(view, ctx, e)) const_cast<vorn::KeyEvent*>(e)->propagate = false;
}

bool TextTabReadOnly(const AppView* view) {
  const TextEditorView* editor = TextActiveEditor(view);
  return editor && editor->readOnly;
}

// --- Identity ---

base::Str TextTabPath(const TextEditorView* editor) {
  if (!editor) return base::Str();
  return editor->sourceName.len > 0 ? editor->sourceName : editor->path;
}

base::Str TextTabTitleTemp(const TextEditorView* editor) {
  if (!editor) return base::Str();
  return base::fmt("%s%s", editor->modified ? "*" : "", TextBaseName(TextTabPath(editor)));
}

base::Str TextTabLocationTemp(const TextEditorView* editor) {
  if (!editor) return base::Str();
  if (editor->sourceName.len > 0) return base::StrDupTemp(base::Str("::home"));
  return base::StrDupTemp(PathDir(editor->path));
}

// --- Before each frame ---

void TextTabBeforeRender(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return;
  TextEditorView* editor = TextActiveEditor(view);
  base::Str title = base::Str(kFmWindowTitle);
  if (editor) {
    const char* mode = editor->hex ? "Hex" : editor->readOnly ? "View" : "Edit";
    title = base::fmt("%s%s \xE2\x80\x94 %s", editor->modified ? "*" : "", TextTabPath(editor), mode);
  }
  if (ctx->window && (view->textTitle.size() != (size_t)title.len ||
                      std::memcmp(view->textTitle.data(), title.s, (size_t)title.len) != 0)) {
    view->textTitle.assign(title.s, (size_t)title.len);
    vorn::AppSetTitle(ctx->window, title);
  }
  TextMenuSync(view, ctx);
  bool focusRequest = view->textFocusRequest;
  view->textFocusRequest = false;
  if (!editor) return;
  auto it = std::find(gTextEditors.begin(), gTextEditors.end(), editor);
  if (it != gTextEditors.end() && it + 1 != gTextEditors.end()) {
    gTextEditors.erase(it);
    gTextEditors.push_back(editor);
  }
  if (!ctx->window) return;
  if (editor->loadError.len > 0 && !editor->load) {
    TextNotify(ctx, editor->loadError, vorn::component::NotificationError);
    base::StrFree(editor->loadError);
    editor->loadError = base::Str();
  }
  if (editor->hex) {
    TextTabBlur(editor);
    return;
  }
  bool idle = !ctx->window->focusedInput && !editor->state.search.open && !view->paletteOpen &&
              !AppOverlayOpen(view, true) && !TextMenuIsOpen(ctx);
  if ((focusRequest || idle) && !editor->state.focused) vorn::InputFocus(&editor->state, ctx->app, ctx->window);
}

// --- Rendering ---

namespace {

// The start of the last line that begins inside the first kTextRecolourBytes; -1 when the
// line-start table cannot be built.
int TextLastLineStartInBound(TextEditorView* editor) {
  vorn::InputLineStartsTable table = vorn::InputLineStarts(&editor->state);
  if (table.count <= 0) return -1;
  int bound = std::min(editor->state.text.len, kTextRecolourBytes);
  return table.starts[vorn::InputLineStartsLineOf(table, std::max(bound - 1, 0))];
}

}  // namespace

bool gTextColourResumes = true;

namespace {

namespace syn = vorn::component;

// One colouring pass: the lexer with the fold search's state beside it. It writes the editor's
// spans, fold candidates (with their "{" offsets), brace offsets and checkpoints.
struct ColourRun {
  TextEditorView* editor = nullptr;
  vorn::ThemeMode mode{};
  base::Str text;
  int lastLineStart = -1;
  syn::SyntaxLexer lexer;
  int depth = 0, line = 0;
  int stack[kTextFoldDepth];
  int stackPos[kTextFoldDepth];
  int lastCheckpoint = 0;
  bool keepBraces = false;  // a text without a language: its brace offsets are kept (syntaxBraces)
};

// The braces of n bytes of code at offset `at`: "{" pushes its line, "}" pops and pairs. The
// bytes between braces are not looked at one by one: memchr finds the next of each brace and
// the line feeds before it are counted a block at a time, so a long text with few braces is
// walked at the speed of memory.
void ScanBraces(ColourRun* r, const char* p, int n, int at) {
  const char* end = p + n;
  const char* open = static_cast<const char*>(std::memchr(p, '{', size_t(n)));
  const char* close = static_cast<const char*>(std::memchr(p, '}', size_t(n)));
  const char* from = p;
  TextEditorView* e = r->editor;
  while (open || close) {
    const char* brace = !close || (open && open < close) ? open : close;
    r->line += vorn::RopeCountLineFeeds(from, int(brace - from));
    if (r->keepBraces) e->syntaxBraces.push_back(at + int(brace - p));
    if (brace == open) {
      if (r->depth < kTextFoldDepth) {
        r->stack[r->depth] = r->line;
        r->stackPos[r->depth] = at + int(brace - p);
      }
      r->depth++;
      open = static_cast<const char*>(std::memchr(brace + 1, '{', size_t(end - brace - 1)));
    } else {
      if (r->depth > 0) {
        int d = --r->depth;
        if (d < kTextFoldDepth && r->stack[d] < r->line && (int)e->foldCandidates.size() < kTextMaxFolds) {
          e->foldCandidates.push_back(vorn::FoldRange{r->stack[d], r->line});
          e->foldOpens.push_back(r->stackPos[d]);
        }
      }
      close = static_cast<const char*>(std::memchr(brace + 1, '}', size_t(end - brace - 1)));
    }
    from = brace + 1;
  }
  r->line += vorn::RopeCountLineFeeds(from, int(end - from));
}

// Whether the pass goes on: until both the colouring and the fold candidates have their most. The
// fold search also ends once no candidate can come: on the bound's last line with no open brace
// left from an earlier line (a brace block must span lines), so a long line of minified code is
// lexed only until its colouring is full.
bool ColourGoesOn(const ColourRun* r) {
  const TextEditorView* e = r->editor;
  if ((int)e->syntaxSpans.size() < kTextMaxSpans) return true;
  if ((int)e->foldCandidates.size() >= kTextMaxFolds) return false;
  // The stack's lines rise from its bottom: an open brace of an earlier line is at stack[0].
  return r->lastLineStart < 0 || r->lexer.pos < r->lastLineStart || (r->depth > 0 && r->stack[0] < r->line);
}

// The last token's share: its braces (outside strings and comments) and its span.
void ColourToken(ColourRun* r) {
  TextEditorView* e = r->editor;
  const syn::SyntaxLexer& lx = r->lexer;
  const int start = lx.pos - lx.tok.len;
  if ((int)e->foldCandidates.size() < kTextMaxFolds) {
    bool code = lx.kind != syn::SyntaxTokString && lx.kind != syn::SyntaxTokComment;
    // A text without a language is one token: its braces are looked for in the bound too.
    int scan = std::min(lx.tok.len, kTextRecolourBytes - start);
    if (code) {
      ScanBraces(r, lx.tok.s, scan, start);
    } else {
      r->line += vorn::RopeCountLineFeeds(lx.tok.s, scan);
    }
  }
  if ((int)e->syntaxSpans.size() >= kTextMaxSpans || lx.kind == syn::SyntaxTokPlain || lx.tok.len <= 0) return;
  vorn::Rgba colour = syn::SyntaxTokColor(lx.kind, r->mode, vorn::Rgba{});
  if (!e->syntaxSpans.empty()) {
    vorn::TextSpan& last = e->syntaxSpans.back();
    if (last.end == start && std::memcmp(&last.color, &colour, sizeof colour) == 0) {
      last.end = lx.pos;
      return;
    }
  }
  vorn::TextSpan span;
  span.start = start;
  span.end = lx.pos;
  span.color = colour;
  e->syntaxSpans.push_back(span);
}

// A checkpoint may stand right after a plain token that ends a line: no span runs on across it.
bool AtCheckpointPlace(const ColourRun* r) {
  return r->lexer.lang && r->lexer.pos > 0 && r->text.s[r->lexer.pos - 1] == '\n' &&
         r->lexer.kind == syn::SyntaxTokPlain;
}

TextColourCheckpoint CheckpointOf(const ColourRun* r) {
  TextColourCheckpoint c;
  c.lexer = r->lexer;
  c.depth = r->depth;
  c.line = r->line;
  std::memcpy(c.stack, r->stack, sizeof c.stack);
  std::memcpy(c.stackPos, r->stackPos, sizeof c.stackPos);
  c.spans = (int)r->editor->syntaxSpans.size();
  c.folds = (int)r->editor->foldCandidates.size();
  return c;
}

// The run goes on from a checkpoint of this text: what came after it is dropped.
void RunFrom(ColourRun* r, const TextColourCheckpoint& c) {
  r->lexer = c.lexer;
  r->lexer.text = r->text;
  r->depth = c.depth;
  r->line = c.line;
  std::memcpy(r->stack, c.stack, sizeof r->stack);
  std::memcpy(r->stackPos, c.stackPos, sizeof r->stackPos);
  r->lastCheckpoint = c.lexer.pos;
  TextEditorView* e = r->editor;
  e->syntaxSpans.resize(size_t(c.spans));
  e->foldCandidates.resize(size_t(c.folds));
  e->foldOpens.resize(size_t(c.folds));
}

// --- Taking a colouring up again after an edit ---

// The last colouring, moved aside, and the edit made since: old offsets at or after the edit's
// old end are new offsets less delta; offsets inside the replaced bytes have no new place.
struct OldColouring {
  std::vector<vorn::TextSpan> spans;
  std::vector<vorn::FoldRange> folds;
  std::vector<i32> foldOpens;
  std::vector<TextColourCheckpoint> checkpoints;
  int start = 0, oldEnd = 0, delta = 0, lineDelta = 0;
  int lastLineStart = -1;
  int resyncFrom = 0;  // new offset past the edit's last line: where the two passes may meet
};

constexpr int kNoPlace = std::numeric_limits<int>::min();

int MapOld(const OldColouring& o, int at) { return at < o.start ? at : at >= o.oldEnd ? at + o.delta : kNoPlace; }

// The lexer's answers about a line that it kept (Markdown's closers not found), as new offsets,
// or none once the line is behind it.
void KeptSearch(int from, int lineEnd, int pos, const OldColouring* o, int* outFrom, int* outEnd) {
  if (lineEnd <= pos) {
    *outFrom = *outEnd = 0;
    return;
  }
  *outFrom = o ? MapOld(*o, from) : from;
  *outEnd = o ? MapOld(*o, lineEnd) : lineEnd;
}

// Whether the new pass, at the place of old checkpoint c, is in the state the old pass was in
// there: from here on both lex the same bytes the same way.
bool SameState(const ColourRun* r, const TextColourCheckpoint& c, const OldColouring& o) {
  const syn::SyntaxLexer &a = r->lexer, &b = c.lexer;
  if (a.kind != b.kind || a.inTag != b.inTag || a.tagNameNext != b.tagNameNext || a.inFence != b.inFence ||
      a.afterLinkText != b.afterLinkText || a.afterFn != b.afterFn) {
    return false;
  }
  int f1, e1, f2, e2;
  KeptSearch(a.noBracketFrom, a.noBracketLineEnd, a.pos, nullptr, &f1, &e1);
  KeptSearch(b.noBracketFrom, b.noBracketLineEnd, b.pos, &o, &f2, &e2);
  if (f1 != f2 || e1 != e2) return false;
  KeptSearch(a.noAngleFrom, a.noAngleLineEnd, a.pos, nullptr, &f1, &e1);
  KeptSearch(b.noAngleFrom, b.noAngleLineEnd, b.pos, &o, &f2, &e2);
  if (f1 != f2 || e1 != e2) return false;
  if (r->depth != c.depth || r->line != c.line + o.lineDelta) return false;
  for (int i = 0; i < std::min(c.depth, kTextFoldDepth); i++) {
    int at = MapOld(o, c.stackPos[i]);
    if (at == kNoPlace || at != r->stackPos[i]) return false;
  }
  return true;
}

// The last old checkpoint up to which the old pass's results hold for the new one as they are,
// moved: the pass ran on to it in both (within the bound and short of its last line), and the
// caps were not reached in one and not the other. -1 when not even the first does.
int LastSharedCheckpoint(const ColourRun* r, const OldColouring& o, int first) {
  const int ds = (int)r->editor->syntaxSpans.size() - o.checkpoints[size_t(first)].spans;
  const int df = (int)r->editor->foldCandidates.size() - o.checkpoints[size_t(first)].folds;
  if (o.lastLineStart < 0 || r->lastLineStart < 0) return -1;
  for (int i = (int)o.checkpoints.size() - 1; i >= first; i--) {
    const TextColourCheckpoint& c = o.checkpoints[size_t(i)];
    int pos = c.lexer.pos;
    bool ok = pos + o.delta < kTextRecolourBytes && pos < o.lastLineStart && pos + o.delta < r->lastLineStart &&
              (ds == 0 || (c.spans < kTextMaxSpans && c.spans + ds < kTextMaxSpans)) &&
              (df == 0 || (c.folds < kTextMaxFolds && c.folds + df < kTextMaxFolds));
    if (ok) return i;
  }
  return -1;
}

// Where the passes meet: takes the old pass's spans, folds and checkpoints over, moved, up to the
// last checkpoint that holds, and goes on from there. False when they do not meet here.
bool TryMeet(ColourRun* r, OldColouring* o) {
  const int oldPos = r->lexer.pos - o->delta;
  auto it = std::lower_bound(o->checkpoints.begin(), o->checkpoints.end(), oldPos,
                             [](const TextColourCheckpoint& c, int at) { return c.lexer.pos < at; });
  if (it == o->checkpoints.end() || it->lexer.pos != oldPos || !SameState(r, *it, *o)) return false;
  const int first = int(it - o->checkpoints.begin());
  const int last = LastSharedCheckpoint(r, *o, first);
  if (last < 0) return false;
  TextEditorView* e = r->editor;
  const TextColourCheckpoint& a = o->checkpoints[size_t(first)];
  const TextColourCheckpoint& b = o->checkpoints[size_t(last)];
  const int ds = (int)e->syntaxSpans.size() - a.spans, df = (int)e->foldCandidates.size() - a.folds;
  for (int i = a.spans; i < b.spans; i++) {
    vorn::TextSpan span = o->spans[size_t(i)];
    span.start += o->delta;
    span.end += o->delta;
    e->syntaxSpans.push_back(span);
  }
  for (int i = a.folds; i < b.folds; i++) {
    vorn::FoldRange fold = o->folds[size_t(i)];
    int open = o->foldOpens[size_t(i)];
    if (open >= o->oldEnd) fold.start += o->lineDelta;
    fold.end += o->lineDelta;
    e->foldCandidates.push_back(fold);
    e->foldOpens.push_back(MapOld(*o, open));
  }
  for (int i = first; i <= last; i++) {
    TextColourCheckpoint c = o->checkpoints[size_t(i)];
    c.lexer.text = r->text;
    c.lexer.pos += o->delta;
    c.lexer.noBracketFrom = MapOld(*o, c.lexer.noBracketFrom);
    c.lexer.noBracketLineEnd = MapOld(*o, c.lexer.noBracketLineEnd);
    c.lexer.noAngleFrom = MapOld(*o, c.lexer.noAngleFrom);
    c.lexer.noAngleLineEnd = MapOld(*o, c.lexer.noAngleLineEnd);
    // A search answer about a line inside the edit has no place any more: none is kept.
    if (c.lexer.noBracketFrom == kNoPlace || c.lexer.noBracketLineEnd == kNoPlace) {
      c.lexer.noBracketFrom = c.lexer.noBracketLineEnd = 0;
    }
    if (c.lexer.noAngleFrom == kNoPlace || c.lexer.noAngleLineEnd == kNoPlace) {
      c.lexer.noAngleFrom = c.lexer.noAngleLineEnd = 0;
    }
    for (int k = 0; k < std::min(c.depth, kTextFoldDepth); k++) {
      if (c.stackPos[k] >= o->oldEnd) c.stack[k] += o->lineDelta;
      c.stackPos[k] = MapOld(*o, c.stackPos[k]);
    }
    c.line += o->lineDelta;
    c.spans += ds;
    c.folds += df;
    if (i > first || e->syntaxCheckpoints.empty() || e->syntaxCheckpoints.back().lexer.pos < c.lexer.pos) {
      e->syntaxCheckpoints.push_back(c);
    }
  }
  TextColourCheckpoint resume = e->syntaxCheckpoints.back();
  RunFrom(r, resume);
  return true;
}

// Lexes on to the end (the caps, the bound or the text's end), taking checkpoints; with an old
// colouring, meets it where it can past the edit.
void ColourOn(ColourRun* r, OldColouring* old) {
  TextEditorView* e = r->editor;
  int from = r->lexer.pos;
  while (ColourGoesOn(r) && r->lexer.pos < kTextRecolourBytes && syn::SyntaxLexNext(&r->lexer)) {
    ColourToken(r);
    if (!AtCheckpointPlace(r)) continue;
    // The passes may meet again further on: where one colouring has reached its cap of spans and
    // the other not yet, they meet once both have.
    if (old && r->lexer.pos > old->resyncFrom) {
      int before = r->lexer.pos;
      if (TryMeet(r, old)) {
        e->syntaxBytesLexed += before - from;
        from = r->lexer.pos;
        continue;
      }
    }
    if (r->lexer.pos - r->lastCheckpoint >= kTextCheckpointBytes) {
      e->syntaxCheckpoints.push_back(CheckpointOf(r));
      r->lastCheckpoint = r->lexer.pos;
    }
  }
  e->syntaxBytesLexed += r->lexer.pos - from;
}

// The old checkpoint to take the pass up from before an edit at `start`: one at a line start
// before the edit's line with something other than white space between them, since a token may
// look ahead over white space (and back along its own line). -1: from the text's start.
int ResumeCheckpoint(const TextEditorView* e, base::Str text, int start) {
  const void* lf = start > 0 ? memrchr(text.s, '\n', size_t(start)) : nullptr;
  const int lineStart = lf ? int(static_cast<const char*>(lf) - text.s) + 1 : 0;
  for (int i = (int)e->syntaxCheckpoints.size() - 1; i >= 0; i--) {
    int at = e->syntaxCheckpoints[size_t(i)].lexer.pos;
    if (at > lineStart) continue;
    for (int k = at; k < lineStart; k++) {
      char c = text.s[k];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return i;
    }
  }
  return -1;
}

// Whether the last colouring can be taken up again for the edits made since.
bool ColouringResumes(const TextEditorView* e, signed char row) {
  return gTextColourResumes && e->syntaxEditOk && e->syntaxEditVersion == e->state.version && row >= 0 &&
         row == e->syntaxLangRow && !e->syntaxCheckpoints.empty();
}

void ColourStart(ColourRun* r, TextEditorView* editor, vorn::ThemeMode mode, signed char row) {
  r->editor = editor;
  r->mode = mode;
  r->text = vorn::InputValue(&editor->state);
  r->lastLineStart = TextLastLineStartInBound(editor);
  r->keepBraces = row < 0;
  syn::SyntaxLexStart(&r->lexer, row, r->text);
}

// Colouring and fold candidates of the text's start (see ColourGoesOn), never past
// kTextRecolourBytes, since every edit colours again. After edits of a coloured text the pass is
// taken up from a checkpoint before them and meets the last pass's results again after them.
void TextRecolour(TextEditorView* editor, vorn::ThemeMode mode, u8 themeId, u32 themeStamp) {
  signed char row = syn::SyntaxLangFor(editor->language);
  ColourRun run;
  ColourStart(&run, editor, mode, row);
  OldColouring old;
  bool resume = ColouringResumes(editor, row);
  int from = -1;
  if (resume) {
    const vorn::InputEdit& edit = editor->syntaxEdit;
    from = ResumeCheckpoint(editor, run.text, edit.startByte);
    old.start = edit.startByte;
    old.oldEnd = edit.oldEndByte;
    old.delta = edit.newEndByte - edit.oldEndByte;
    old.lineDelta = vorn::InputLinesLen(&editor->state) - editor->syntaxLines;
    old.lastLineStart = editor->syntaxLastLineStart;
    const char* lf = edit.newEndByte < run.text.len
                         ? static_cast<const char*>(
                               std::memchr(run.text.s + edit.newEndByte, '\n', size_t(run.text.len - edit.newEndByte)))
                         : nullptr;
    old.resyncFrom = lf ? int(lf - run.text.s) : run.text.len;
    old.spans = editor->syntaxSpans;
    old.folds = editor->foldCandidates;
    old.foldOpens = editor->foldOpens;
    old.checkpoints = editor->syntaxCheckpoints;
  }
  editor->syntaxBraces.clear();
  if (from >= 0) {
    editor->syntaxCheckpoints.resize(size_t(from) + 1);
    RunFrom(&run, editor->syntaxCheckpoints.back());
  } else {
    editor->syntaxSpans.clear();
    editor->foldCandidates.clear();
    editor->foldOpens.clear();
    editor->syntaxCheckpoints.clear();
  }
  ColourOn(&run, resume ? &old : nullptr);
  vorn::InputSetFoldCandidates(&editor->state, editor->foldCandidates.data(), (int)editor->foldCandidates.size());
  editor->syntaxScanEnd = run.lexer.pos;
  editor->syntaxLines = vorn::InputLinesLen(&editor->state);
  editor->syntaxLangRow = row;
  editor->syntaxLastLineStart = run.lastLineStart;
  editor->syntaxVersion = editor->state.version;
  editor->syntaxEditOk = false;
  editor->syntaxThemeId = themeId;
  editor->syntaxThemeStamp = themeStamp;
  editor->syntaxStale = false;
}

vorn::El* TextStatusButton(vorn::Ctx* ctx, const char* id, const char* label, const char* tooltip, bool selected,
                           vorn::Listener onClick) {
  vorn::component::Button* b = vorn::component::Button::New(ctx, base::Str(id));
  b->Label(base::Str(label))->Ghost()->Compact()->Selected(selected)->OnClick(onClick);
  if (tooltip) b->Tooltip(base::Str(tooltip));
  return b->IntoEl();
}

vorn::El* TextStatusBar(vorn::Ctx* ctx, TextEditorView* editor) {
  vorn::Entity<AppView> self{ctx->self};
  u64 arg = (u64)(uintptr_t)editor;
  vorn::component::StatusBar* bar = vorn::component::StatusBar::New(ctx);
  if (editor->readOnly) {
    bar->Left(TextStatusButton(ctx, "edit", "Edit", "Edit\tF4", false, vorn::ListenWithArg(self, &EditorOnEdit, arg)));
  } else {
    bar->Left(
        TextStatusButton(ctx, "save", "Save", "Save\tCtrl+S", false, vorn::ListenWithArg(self, &EditorOnSave, arg)));
  }
  bar->Left(TextStatusButton(ctx, "view-hex", "Hex", "View As Hex\tShift+F3", false,
                             vorn::ListenWithArg(self, &EditorOnHex, arg)));
  bar->Left(TextStatusButton(ctx, "soft-wrap", "Soft Wrap", nullptr, editor->state.softWrap != 0,
                             vorn::ListenWithArg(self, &EditorOnWrap, arg)));
  bar->Left(TextStatusButton(ctx, "whitespace", "Whitespace", nullptr, editor->showWhitespace,
                             vorn::ListenWithArg(self, &EditorOnWhitespace, arg)));
  vorn::InputCaretPosition caret = vorn::InputCursorPosition(&editor->state);
  vorn::Selection sel = editor->state.selection;
  int selLen = std::abs(sel.end - sel.start);
  base::Str selPart = selLen > 0 ? base::fmt("  Sel %s", FormatCountTemp(selLen)) : base::Str("");
  int enc = std::clamp((int)editor->encoding, 0, 4);
  int end = std::clamp((int)editor->lineEnding, 0, 2);
  bar->Right(base::fmt("Ln %s, Col %s%s  |  %s  |  %s", FormatCountTemp(caret.line + 1),
                       FormatCountTemp(caret.column + 1), selPart, kEncodingNames[enc], kEndingNames[end]));
  return bar->IntoEl();
}

}  // namespace

vorn::El* RenderTextTab(AppView* view, vorn::Ctx* ctx, TextEditorView* editor) {
  if (!view || !ctx || !editor) return nullptr;
  if (editor->hex) return RenderHexView(view, ctx, editor->hex, editor->uid);
  const vorn::Theme* theme = vorn::ThemeNow(ctx->app);
  vorn::Ctx* c = ctx;
  // The state kept under element ids (the find bar's fields above all) belongs to this tab: two
  // text tabs shown side by side must not share one bar.
  base::Str scopeName = base::fmt("text-tab-%d", editor->uid);
  vorn::IdScope scope(c, scopeName);
  vorn::InputState* s = &editor->state;
  vorn::Entity<AppView> self{ctx->self};
  s->onEvent = vorn::ListenWithArg(self, &EditorOnChange, (u64)(uintptr_t)editor);
  s->mode = vorn::InputCodeEditor;
  s->layoutMode.kind = vorn::LayoutModeCodeEditor;
  s->layoutMode.folding = editor->folding;
  s->viewportH = editor->editorBounds.h;
  vorn::ThemeMode mode = theme ? theme->mode : vorn::ThemeModeLight;
  vorn::Rgba fg = theme ? theme->foreground : vorn::Rgba{};
  u8 themeId = (u8)mode;
  u32 stamp = (u32)fg.r << 24 | (u32)fg.g << 16 | (u32)fg.b << 8 | fg.a;
  if (editor->syntaxStale || editor->syntaxThemeId != themeId || editor->syntaxThemeStamp != stamp) {
    TextRecolour(editor, mode, themeId, stamp);
  }
  vorn::InputEditorStyle style;
  if (theme) {
    style.text_color = theme->foreground;
    style.background_color = theme->background;
  }
  style.font_size = kTextFontSize;
  style.mono = 1;
  style.spans = editor->syntaxSpans.data();
  style.span_count = (int)editor->syntaxSpans.size();
  if (s->search.open && theme) {
    vorn::Rgba warning = theme->warning_background;
    style.matches = s->search.matcher.matches.els;
    style.match_count = s->search.matcher.matches.len;
    style.current_match = s->search.matcher.matches.len > 0 ? s->search.matcher.index : -1;
    style.match_color = vorn::RgbaOpacity(warning, 0.35f);
    style.current_match_color = vorn::RgbaOpacity(warning, 0.75f);
  }
  TextTabApplyStyle(editor, c, &style);

  vorn::El* frame = vorn::InputBase::New(c, base::Str("file-editor"), true, vorn::RoleNone);
  frame->BindInput(s)->BindInputText(s)->ScrollY(vorn::InputLayoutScrollY(s))->ScrollFromPath();
  frame->WFrac(1)->Grow(1)->MinH(0)->ClipX()->ClipY()->BoundsOut(&editor->editorBounds);
  frame->Child(vorn::Editor::New(c, s, style));
  vorn::El* column = vorn::Div(c->arena)->FlexCol()->WFrac(1)->Grow(1)->MinH(0);
  // The find bar over the editor's search; its replace actions are bound on the column, so that
  // they reach it from the editor as well as from the bar.
  vorn::component::SearchPanel* search = vorn::component::SearchPanel::New(c, base::Str("file-editor-search"), s);
  if (search) column->Child(search->IntoEl(column));
  column->Child(frame);

  vorn::El* tab = vorn::Div(c->arena)->Id(scopeName);
  tab->FlexCol()->WFrac(1)->Grow(1)->MinH(0);
  tab->CaptureKeyDown(vorn::Listen(self, &TextTabOnKeyCapture));
  if (theme) tab->Bg(vorn::BackgroundSolidOf(theme->background));
  if (vorn::El* menu = RenderTextMenuBar(view, c, editor)) tab->Child(menu);
  if (vorn::El* disk = RenderTextDiskBar(view, c, editor)) tab->Child(disk);
  tab->Child(column);
  tab->Child(TextStatusBar(c, editor));
  return tab;
}

// --- Listeners ---

namespace {

// Whether a byte of the text's [from, to) is a brace; the range is clipped to the text.
bool HasBrace(base::Str text, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, text.len);
  for (int i = from; i < to; i++) {
    if (text.s[i] == '{' || text.s[i] == '}') return true;
  }
  return false;
}

// For a text without a language, whose colouring is only its fold candidates: whether one edit
// leaves them as they were, and if so the brace offsets follow it. It does when it removes no
// brace and no line break, inserts neither, and moves no brace across the end of the bytes
// looked at (kTextRecolourBytes): then every brace keeps its line and its partner. The cost is
// that of the edit's bytes, not of the text.
bool PlainEditKeepsFolds(TextEditorView* editor, const vorn::InputEdit& edit) {
  if (editor->syntaxStale || edit.oldEndByte > kTextRecolourBytes || edit.newEndByte > kTextRecolourBytes) {
    return false;
  }
  base::Str text = vorn::InputValue(&editor->state);
  if (edit.startByte < 0 || edit.newEndByte > text.len) return false;
  for (int i = edit.startByte; i < edit.newEndByte; i++) {
    char c = text.s[i];
    if (c == '{' || c == '}' || c == '\n') return false;
  }
  if (vorn::InputLinesLen(&editor->state) != editor->syntaxLines) return false;  // a line break went
  std::vector<i32>& braces = editor->syntaxBraces;
  auto after = std::lower_bound(braces.begin(), braces.end(), edit.startByte);
  if (after != braces.end() && *after < edit.oldEndByte) return false;
  const int delta = edit.newEndByte - edit.oldEndByte;
  if (HasBrace(text, std::min(kTextRecolourBytes, kTextRecolourBytes + delta),
               std::max(kTextRecolourBytes, kTextRecolourBytes + delta))) {
    return false;
  }
  for (auto it = after; it != braces.end(); ++it) *it += delta;
  editor->syntaxScanEnd = text.len;
  return true;
}

// Whether the edits just made can change the colouring or the fold candidates. A text without a
// language is looked at only in its first kTextRecolourBytes, so edits that all start past them
// change nothing there (each leaves those bytes as they were), and a single edit that moves no
// brace and no line keeps its folds; a lexer may look ahead, so any edit of a coloured text
// counts.
bool TextEditRecolours(TextEditorView* editor) {
  if (vorn::component::SyntaxLangFor(editor->language) >= 0) return true;
  int n = vorn::InputLastEditCount(&editor->state);
  if (n <= 0) return true;
  if (n == 1) {
    const vorn::InputBatchEdit* e = vorn::InputLastEditAt(&editor->state, 0);
    return e && e->edit.startByte < kTextRecolourBytes && !PlainEditKeepsFolds(editor, e->edit);
  }
  for (int i = 0; i < n; i++) {
    const vorn::InputBatchEdit* e = vorn::InputLastEditAt(&editor->state, i);
    if (!e || e->edit.startByte < kTextRecolourBytes) return true;
  }
  return false;
}

}  // namespace

namespace {

// The edits since the last colouring, as one edit, while they are all it missed (each the one
// change of the text's bytes since the one before): the colouring then takes its last pass up
// again around them.
void NoteColouringEdit(TextEditorView* e, const vorn::InputEdit* edit) {
  const vorn::InputState* s = &e->state;
  bool first = !e->syntaxStale;
  u64 base = first ? e->syntaxVersion : e->syntaxEditVersion;
  bool ok = edit && base + 1 == s->version && (first || e->syntaxEditOk);
  if (ok) e->syntaxEdit = first ? *edit : vorn::InputEditCompose(e->syntaxEdit, *edit);
  e->syntaxEditOk = ok;
  e->syntaxEditVersion = s->version;
  e->syntaxStale = true;
}

}  // namespace

void TextColouringAppended(TextEditorView* editor, int oldLen) {
  if (!editor) return;
  // A text without a language is looked at only in its first kTextRecolourBytes; a coloured one
  // hears of every change, so that its colouring keeps being taken up where it was.
  if (oldLen >= kTextRecolourBytes && vorn::component::SyntaxLangFor(editor->language) < 0) return;
  vorn::InputEdit edit;
  edit.startByte = edit.oldEndByte = oldLen;
  edit.newEndByte = editor->state.text.len;
  NoteColouringEdit(editor, &edit);
}

void EditorOnChange(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event, u64 arg) {
  TextEditorView* editor = TextEditorFromArg(arg);
  if (!editor || !event || event->kind != vorn::InputEventChange || editor->readOnly) return;
  editor->modified = true;
  if (TextEditRecolours(editor)) {
    const vorn::InputState* s = &editor->state;
    const vorn::InputBatchEdit* edit = vorn::InputLastEditCount(s) == 1 ? vorn::InputLastEditAt(s, 0) : nullptr;
    NoteColouringEdit(editor, edit ? &edit->edit : nullptr);
  }
  if (view && view->textEditor == editor) view->closeOnEscape = 0;
  TextTabEdited(editor);
  TextRecoveryEdited(editor);
  TextRedraw(ctx);
}

void EditorOnSave(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  TextEditorView* editor = TextEditorFromArg(arg);
  if (!editor) return;
  TextEditorSave(editor, ctx);
  TextRedraw(ctx);
}

void EditorOnEdit(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  TextEditorView* editor = TextEditorFromArg(arg);
  if (!editor) return;
  EditorEdit(editor, ctx);
  TextRedraw(ctx);
}

void EditorOnHex(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  TextEditorView* editor = TextEditorFromArg(arg);
  if (!editor || !view || view->textEditor != editor) return;
  TextTabToggleHex(view, ctx);
  TextRedraw(ctx);
}

void EditorOnWrap(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  TextEditorView* editor = TextEditorFromArg(arg);
  if (!editor) return;
  editor->state.softWrap = editor->state.softWrap ? 0 : 1;
  TextRedraw(ctx);
}

void EditorOnWhitespace(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  TextEditorView* editor = TextEditorFromArg(arg);
  if (!editor) return;
  editor->showWhitespace = !editor->showWhitespace;
  TextRedraw(ctx);
}

// --- Closing and quitting ---

void TextRegisterQuitUpdateHooks(const TextQuitUpdateHooks& hooks) { gQuitUpdateHooks = hooks; }

namespace {

// Clears a pending restart; a pending update install is given up.
void TextClearQuitReason() {
  if (gQuitReason == 1 && gQuitUpdateHooks.cancel) gQuitUpdateHooks.cancel();
  gQuitReason = 0;
}

// The first modified text tab of a view in dock order; false when none.
bool TextFirstModifiedTab(AppView* view, AppTabRef* out) {
  AppTabRef refs[kAppTabsPerView];
  int n = AppCollectTabs(view, refs, kAppTabsPerView);
  for (int i = 0; i < n; i++) {
    TextEditorView* editor = refs[i].state ? refs[i].state->textEditor : nullptr;
    if (editor && editor->modified) {
      *out = refs[i];
      return true;
    }
  }
  return false;
}

void TextAskAbout(AppView* view, vorn::Ctx* ctx, const AppTabRef& ref, int kind) {
  TextEditorView* editor = ref.state->textEditor;
  if (!ref.active) AppActivateTab(view, ctx, ref.pane, ref.tab);
  view->textConfirmState = kind;
  view->textConfirmEditor = (u64)editor->uid;
}

// Makes the editor's tab active when it lies in this window; the editor, or null.
TextEditorView* TextConfirmTarget(AppView* view, vorn::Ctx* ctx) {
  TextEditorView* editor = TextEditorByUid((int)view->textConfirmEditor);
  if (!editor) return nullptr;
  return TextTabFocus(view, ctx, editor) ? editor : nullptr;
}

// Goes on after an answer: the kind decides what closes or continues.
void TextConfirmContinue(AppView* view, vorn::Ctx* ctx, int kind, bool done) {
  view->textConfirmState = 0;
  view->textConfirmEditor = 0;
  if (kind == 3) {
    QuitContinue(ctx->app);
  } else if (kind == 2) {
    if (ctx->window) vorn::AppClose(ctx->window);
  } else if (kind == 1 && done) {
    AppCloseTab(view, ctx);
  }
}

void TextConfirmAnswer(AppView* view, vorn::Ctx* ctx, bool save) {
  if (!view || !ctx || view->textConfirmState == 0) return;
  int kind = view->textConfirmState;
  TextEditorView* editor = TextConfirmTarget(view, ctx);
  bool done = false;
  if (editor) {
    if (save) {
      if (editor->readOnly || !TextWriteOrAsk(editor, ctx, editor->path, false)) {
        if (kind == 3) TextClearQuitReason();
        view->textConfirmState = 0;
        view->textConfirmEditor = 0;
        TextRedraw(ctx);
        return;
      }
      TextAfterSave(editor);
    } else {
      editor->modified = false;
    }
    done = true;
  }
  TextConfirmContinue(view, ctx, kind, done);
  TextRedraw(ctx);
}

}  // namespace

bool TextTabAskSave(AppView* view) {
  TextEditorView* editor = TextActiveEditor(view);
  if (!editor || !editor->modified) return false;
  view->textConfirmState = 1;
  view->textConfirmEditor = (u64)editor->uid;
  TextRedrawWindowOf(view);
  return true;
}

bool TextTabsShouldClose(AppView* view, vorn::Window* window) {
  if (gTextTabsShouldCloseHook) return gTextTabsShouldCloseHook(view, window);
  if (!view) return true;
  AppTabRef ref;
  if (!TextFirstModifiedTab(view, &ref)) return true;
  if (view->textConfirmState == 3) TextClearQuitReason();
  vorn::Ctx ctx{view->app, window, nullptr, view->entity, 0};
  TextAskAbout(view, &ctx, ref, 2);
  if (window) vorn::AppInvalidate(window);
  return false;
}

TextTabsShouldCloseHook TextTabsSetShouldCloseHookForTest(TextTabsShouldCloseHook hook) {
  TextTabsShouldCloseHook previous = gTextTabsShouldCloseHook;
  gTextTabsShouldCloseHook = hook;
  return previous;
}

vorn::Window* AppAnyFmWindow(vorn::App* app) {
  if (!app) return nullptr;
  for (vorn::Window* w : app->windows) {
    if (w && w->plat && AppViewFromWindow(w)) return w;
  }
  return nullptr;
}

bool TextQuitAsksFirst(vorn::App* app) {
  if (!app) return false;
  bool modified = false;
  for (vorn::Window* w : app->windows) {
    AppView* view = w && w->plat ? AppViewFromWindow(w) : nullptr;
    AppTabRef ref;
    modified = modified || (view && TextFirstModifiedTab(view, &ref));
  }
  if (!modified) return false;
  AppQuitWhenSaved(app, kQuitReasonQuit);
  return true;
}

void AppQuitWhenSaved(vorn::App* app, int reason) {
  if (gQuitReason != 0) TextClearQuitReason();
  gQuitReason = reason;
  QuitContinue(app);
}

void QuitContinue(vorn::App* app) {
  if (!app || gQuitReason == 0) return;
  for (vorn::Window* w : app->windows) {
    AppView* view = w && w->plat ? AppViewFromWindow(w) : nullptr;
    AppTabRef ref;
    if (!view || !TextFirstModifiedTab(view, &ref)) continue;
    vorn::Ctx ctx{app, w, nullptr, view->entity, 0};
    TextAskAbout(view, &ctx, ref, 3);
    vorn::AppActivate(w);
    vorn::AppInvalidate(w);
    return;
  }
  int reason = gQuitReason;
  gQuitReason = 0;
  if (reason == 1) {
    if (gQuitUpdateHooks.launch) gQuitUpdateHooks.launch(app);
  } else if (reason == 2) {
    vorn::Window* w = AppAnyFmWindow(app);
    if (AppRelaunchElevated(w)) vorn::AppQuitAll(app);
  } else if (reason == kQuitReasonQuit) {
    vorn::AppCloseAll(app);
  }
}

vorn::El* RenderTextTabConfirm(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || view->textConfirmState == 0) return nullptr;
  vorn::Entity<AppView> self{ctx->self};
  TextEditorView* editor = TextEditorByUid((int)view->textConfirmEditor);
  AppDialogSpec spec;
  spec.id = base::Str("confirm-close");
  spec.open = true;
  spec.title = base::Str("Unsaved changes");
  spec.onCancel = vorn::Listen(self, &ConfirmStay);
  spec.onOk = vorn::Listen(self, &ConfirmSave);
  if (editor) {
    base::Str name = TextBaseName(TextTabPath(editor));
    base::Str ending = gQuitReason == kQuitReasonQuit ? base::Str("quits") : base::Str("restarts");
    spec.message = view->textConfirmState == 3 ? base::fmt("Save changes to %s before the app %s?", name, ending)
                                               : base::fmt("Save changes to %s?", name);
    spec.okLabel = base::Str("Save");
    spec.extraLabel = base::Str("Don't save");
    spec.onExtra = vorn::Listen(self, &ConfirmDiscard);
  } else {
    spec.message = base::Str("The file was closed. Go on?");
    spec.okLabel = base::Str("OK");
  }
  return AppDialogEl(view, ctx, spec);
}

void ConfirmSave(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) { TextConfirmAnswer(view, ctx, true); }

void ConfirmDiscard(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) { TextConfirmAnswer(view, ctx, false); }

void ConfirmStay(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  if (view->textConfirmState == 3) TextClearQuitReason();
  view->textConfirmState = 0;
  view->textConfirmEditor = 0;
  TextRedraw(ctx);
}

// --- The hex view's pointer input and search tick, routed to the active tab's view ---

bool HexViewOnMouseMove(AppView* view, vorn::Ctx* ctx, const vorn::MouseMoveEvent* move) {
  HexView* hex = TextActiveHex(view);
  return hex && HexViewPointerMove(hex, ctx, move);
}

void HexViewOnMouseUp(AppView* view, vorn::Ctx*, const vorn::MouseUpEvent*) {
  if (HexView* hex = TextActiveHex(view)) HexViewPointerUp(hex);
}

bool HexViewOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) {
  HexView* hex = TextActiveHex(view);
  return hex && HexViewWheel(hex, ctx, wheel);
}

void HexViewOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  HexView* hex = TextActiveHex(view);
  if (hex && HexViewTakeSearch(ctx, hex) && ctx) vorn::Notify(ctx);
}

bool HexTickWanted(AppView* view) {
  HexView* hex = TextActiveHex(view);
  return hex && hex->search;
}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kTextTabRegistered = AppFeatureRegister(
    AppFeature{kFeatHexSearch, 100, &ScopedTick<HexViewOnTick>, &HexTickWanted, nullptr, [](AppTab* tab) {
                 TextTabFree(tab->textEditor);
                 tab->textEditor = nullptr;
               }});

// Files of remote stores fetched for viewing open in the window that asked for them once fetched.
void RemoteViewOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (AppRemoteViewOnTick(view, ctx) && ctx) vorn::Notify(ctx);
}

bool RemoteViewTickWanted(AppView* view) {
  return view->textRemotePending > 0 || RemoteViewPending(AppWindowForView(view)) > 0;
}

const bool kRemoteViewRegistered =
    AppFeatureRegister(AppFeature{kFeatRemoteView, 200, &ScopedTick<RemoteViewOnTick>, &RemoteViewTickWanted});

}  // namespace

namespace {

// The window reaches the text tab, its menu and its hex view through its hooks.
const bool kTextTabWindowHooks = [] {
  gWindowHooks.textTab.onKey = &TextTabOnKey;
  gWindowHooks.textTab.openContent = &AppOpenTextContent;
  gWindowHooks.textTab.menuIsOpen = &TextMenuIsOpen;
  gWindowHooks.textTab.render = &RenderTextTab;
  gWindowHooks.textTab.titleTemp = &TextTabTitleTemp;
  gWindowHooks.textTab.path = &TextTabPath;
  gWindowHooks.textTab.locationTemp = &TextTabLocationTemp;
  gWindowHooks.textTab.askSave = &TextTabAskSave;
  gWindowHooks.textTab.blur = &TextTabBlur;
  gWindowHooks.textTab.free = &TextTabFree;
  gWindowHooks.textTab.hexMouseMove = &HexViewOnMouseMove;
  gWindowHooks.textTab.hexMouseUp = &HexViewOnMouseUp;
  gWindowHooks.textTab.hexWheel = &HexViewOnWheel;
  return true;
}();

}  // namespace
