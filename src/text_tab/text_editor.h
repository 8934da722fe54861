#pragma once
// The text editor tab: one text shown in a tab of a file-manager window (a file viewed or edited,
// a file shown as hex, the local copy of a remote file, or text without a file), opening and
// finding tabs, the tab's modes, keys and commands, saving and reloading, its frame, and the save
// question when a tab, a window or the application closes with unsaved text.
//
//   F3/F4/Shift+F3 ── AppViewOrEditSelectedFile ── AppOpenTextPath ── ReadFileText | HexViewOpen
//     └─ ShowTextEditor ── joins the last text tab's pane, else AppOpenTextWindow
//   AppView::Render ── TextTabBeforeRender ── RenderDock ── RenderTextTab ── editor, status bar
//   close ── TextTabsShouldClose / TextTabAskSave ── RenderTextTabConfirm ── ConfirmSave...
//
// Every living editor is in gTextEditors (most recently active last); the tabs own them.
// Everything here belongs to the main thread.

#include <vector>

#include "commands/commands.h"
#include "text_tab/text_encoding.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/syntax.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_state.h"

struct AppView;
struct HexView;
struct TextLoad;
namespace vorn {
struct App;
struct ClickEvent;
struct Ctx;
struct El;
struct InputEditorStyle;
struct KeyEvent;
struct Window;
struct TickEvent;
}  // namespace vorn

// The most spans of a text's colouring, the most fold candidates, and the brace depth whose
// lines are remembered for folding (deeper levels are counted, not stored).
constexpr int kTextMaxSpans = 4096;
constexpr int kTextMaxFolds = 512;
constexpr int kTextFoldDepth = 64;
// The most bytes from a text's start that colouring and fold candidates are looked for in.
constexpr int kTextRecolourBytes = 4 << 20;
// The least distance between two checkpoints of a colouring: what an edit re-lexes at the most
// before and after itself, when its changes do not run on.
constexpr int kTextCheckpointBytes = 16 << 10;

// The colouring's state at a line start of the text, from which a later colouring takes it up
// again after an edit further on.
struct TextColourCheckpoint {
  vorn::component::SyntaxLexer lexer;  // its text is the one it was taken in
  i32 depth = 0, line = 0;
  i32 stack[kTextFoldDepth];     // the lines of the open braces
  i32 stackPos[kTextFoldDepth];  // and their offsets
  i32 spans = 0, folds = 0;      // how many of each came before
};

// Off: every colouring of a text starts over from its start (a test compares the two ways).
extern bool gTextColourResumes;

// One text tab. Heap-allocated by NewTextEditor, freed by TextTabFree; the tab's AppTab owns it.
struct TextEditorView {
  // The editor state comes first: text (UTF-8, LF only), selection, undo, search, folds and the
  // display switches.
  vorn::InputState state;
  HexView* hex = nullptr;  // owned; set while the tab is in hex mode
  base::Str path;          // heap: the local file read from and saved to; empty without a file
  base::Str sourceName;    // heap: shown instead of the path (remote path, content name); may be empty
  base::Str language;      // heap: LanguageForPath of the path
  TextEncoding encoding = (TextEncoding)0;
  LineEnding lineEnding = (LineEnding)0;
  i32 uid = 0;
  bool readOnly = false;  // view mode; the state's read-only switch is kept equal
  bool lossy = false;     // the file does not come back byte for byte: edit mode is refused
  bool modified = false;
  bool syntaxStale = true;
  // The theme the colouring was computed for, its mode and its text colour; the initial values
  // match no theme.
  u8 syntaxThemeId = 0xFF;
  u32 syntaxThemeStamp = 0xFFFFFFFF;
  std::vector<vorn::TextSpan> syntaxSpans;      // at most kTextMaxSpans
  std::vector<vorn::FoldRange> foldCandidates;  // (first line, last line), at most kTextMaxFolds
  i32 syntaxScanEnd = 0;                        // where the last colouring's lexing stopped
  // A text without a language: the offsets of the braces the last colouring looked at, and the
  // line count then, so that an edit that moves no brace and no line keeps the fold candidates
  // without a new pass (kept up through such edits).
  std::vector<i32> syntaxBraces;
  i32 syntaxLines = 0;
  // Bytes lexed by every colouring of this editor: what edits cost the colouring.
  i64 syntaxBytesLexed = 0;
  // A coloured text: checkpoints of the last colouring (about every kTextCheckpointBytes, at line
  // starts), the "{" offset of each fold candidate, the language row, the start of the bound's
  // last line and the text's version it was made for; and the edits made since, as one edit,
  // while they are all it missed (syntaxEditOk, up to the version syntaxEditVersion).
  std::vector<TextColourCheckpoint> syntaxCheckpoints;
  std::vector<i32> foldOpens;
  signed char syntaxLangRow = -2;
  i32 syntaxLastLineStart = -1;
  u64 syntaxVersion = ~u64(0);
  bool syntaxEditOk = false;
  u64 syntaxEditVersion = 0;
  vorn::InputEdit syntaxEdit;
  vorn::Bounds editorBounds;  // last frame; its height is the page size
  vorn::Bounds menuButtonBounds[5];
  // Decoration switches, from the settings at creation.
  bool indentGuides = false;
  bool highlightLine = false;
  bool braceMatch = false;
  bool markOccurrences = false;
  bool folding = false;
  // Shows spaces and tabs; flipped per tab by the Whitespace button.
  bool showWhitespace = false;
  // Lets the text scroll up past its last line (the View menu's switch, kept with the tab).
  bool scrollPastEnd = false;
  std::vector<i32> bookmarks;  // line numbers
  i32 lineCount = 0;           // lines when the bookmarks were last adjusted
  std::vector<vorn::Selection> occurrenceMarks;
  u64 occurrenceTag = ~0ull;  // what the marks were computed for: text tag and selection
  i32 occurrenceStart = -1;
  i32 occurrenceEnd = -1;
  // The extra cursor that Next Match Too added last (the kit keeps them ordered by position).
  vorn::Selection lastMatchCursor{-1, -1};
  // Disk-change check.
  u64 diskModTime = 0;  // file time when text and file last agreed
  u64 diskSize = 0;
  double lastDiskCheck = 0;
  bool changedOnDisk = false;
  bool deletedOnDisk = false;
  bool deletionAcknowledged = false;
  // Recovery copies.
  u64 editCount = 0;
  u64 snapshotCount = 0;
  double lastEditTime = 0;
  bool recoveryWritten = false;
  // The reading of the rest of a large file while the tab shows its first part (text_loading.h),
  // and the error it ended with, shown once by the next frame (heap; empty when none).
  TextLoad* load = nullptr;
  base::Str loadError;
  bool partial = false;  // the load failed: the text is not all of the file, never written over it

  TextEditorView() = default;
  ~TextEditorView();
  TextEditorView(const TextEditorView&) = delete;
  TextEditorView& operator=(const TextEditorView&) = delete;
};

// Every living editor, most recently active last. The tabs own the editors.
extern std::vector<TextEditorView*> gTextEditors;

// --- Opening and finding ---

// Opens a file in a text tab (view only, under a source name when one is given, as hex), or
// brings the tab that already shows it forward; false when it cannot.
bool AppOpenTextPath(vorn::App* app, vorn::Window* window, base::Str path, bool viewOnly, base::Str sourceName,
                     bool asHex);
// Shows text without a file, read-only, under a name; an editor with the uid that still exists and
// has no path is brought forward instead. The uid of the tab, or 0.
int AppOpenTextContent(vorn::App* app, vorn::Window* window, base::Str name, base::Str text, int uid);
// A new editor holding a copy of the text, with the next uid and the settings' switches.
TextEditorView* NewTextEditor(base::Str text, bool readOnly);
// Puts an editor into a tab: the pane of the most recent text tab, else a window of its own.
bool ShowTextEditor(vorn::App* app, vorn::Window* window, TextEditorView* editor, int wantedWidth, bool viewer);
// The first editor whose path is exactly the given one.
TextEditorView* FindEditor(base::Str path);
TextEditorView* TextEditorForPath(base::Str path);
// The editor behind a listener argument, once it is found among the living ones.
TextEditorView* TextEditorFromArg(u64 arg);
TextEditorView* TextEditorByUid(int uid);
const std::vector<TextEditorView*>& TextEditorsAll();

// --- File-list commands ---

// View File (F3) and Edit File (F4) of the single selected row.
bool AppViewOrEditSelectedFile(AppView* view, vorn::Ctx* ctx, bool viewOnly);
// View As Hex (Shift+F3) of the single selected row.
void AppViewSelectedAsHex(AppView* view, vorn::Ctx* ctx);
// Takes the window's finished remote fetches and opens them; true when the window must redraw.
bool AppRemoteViewOnTick(AppView* view, vorn::Ctx* ctx);
// Whether a fetched file opens in the image viewer rather than as text (its first n bytes).
bool RemoteViewAsImage(base::Str remotePath, const u8* head, int n);
// True when the owner window is null or no longer open.
bool RemoteViewOwnerGone(void* owner);
// The lossy warning, when the editor is lossy.
void NotifyIfLossy(TextEditorView* editor, vorn::Ctx* ctx);

// --- Modes, keys and commands ---

void EditorEdit(TextEditorView* editor, vorn::Ctx* ctx);
void TextEditorSetReadOnly(TextEditorView* editor, vorn::Ctx* ctx, bool on);
void TextTabToggleHex(AppView* view, vorn::Ctx* ctx);
// The hex view of the window's active tab when that is a text tab in hex mode; null otherwise.
HexView* TextActiveHex(const AppView* view);
// The active text tab's editor takes a key; true when it did.
bool TextTabOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// Capture listener of the text tab: while its editor has the keyboard, the tab's chords win over
// the editor's own keys and the window's (Ctrl+Q comments a line here and quits elsewhere).
void TextTabOnKeyCapture(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// Asked before a command runs while a text tab is active: true when the tab handled the command
// or keeps it from running.
bool TextTabConsumesCmd(AppView* view, vorn::Ctx* ctx, CmdId id);
bool TextTabAllowsCmd(CmdId id);
bool TextTabKeyRunsCmd(CmdId id);
// True when the current tab is a read-only text tab.
bool TextTabReadOnly(const AppView* view);
void TextTabBlur(TextEditorView* editor);
// Makes the editor's tab active when it lies in this window; true when it then is.
bool TextTabFocus(AppView* view, vorn::Ctx* ctx, TextEditorView* editor);

// --- Saving and reloading ---

// A piece of the rest of a file read in the background came in at the text's end, after oldLen
// bytes: the next colouring takes it in from its last checkpoint on.
void TextColouringAppended(TextEditorView* editor, int oldLen);
bool TextEditorSave(TextEditorView* editor, vorn::Ctx* ctx);
bool SaveEditor(TextEditorView* editor, vorn::Ctx* ctx);
// Save As (the editor takes the path) and Save A Copy (copyOnly).
bool TextEditorWriteTo(TextEditorView* editor, vorn::Ctx* ctx, base::Str path, bool copyOnly);
void TextEditorReload(TextEditorView* editor, vorn::Ctx* ctx, int forcedEncoding);
bool LoadEditorText(TextEditorView* editor, int forcedEncoding);

// --- Rendering and identity ---

// Per-frame preparation: window title, text menu, focus, disk-change check.
void TextTabBeforeRender(AppView* view, vorn::Ctx* ctx);
vorn::El* RenderTextTab(AppView* view, vorn::Ctx* ctx, TextEditorView* editor);
// The tab title ("*" first when modified); temp arena.
base::Str TextTabTitleTemp(const TextEditorView* editor);
// The source name when there is one, else the path.
base::Str TextTabPath(const TextEditorView* editor);
// "::home" for a tab with a source name, else the folder of the path; temp arena.
base::Str TextTabLocationTemp(const TextEditorView* editor);

// Listeners; the argument is the editor.
void EditorOnChange(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event, u64 arg);
void EditorOnSave(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event, u64 arg);
void EditorOnEdit(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event, u64 arg);
void EditorOnHex(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event, u64 arg);
void EditorOnWrap(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event, u64 arg);
void EditorOnWhitespace(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event, u64 arg);

// --- Lifetime ---

// Destroys an editor (null is allowed).
void TextTabFree(TextEditorView* editor);
// At shut-down, before the application and its views go: forgets the list of editors (their tabs
// free them with the views) and stops text recovery.
void AppTextEditorShutdown();

// --- Decorations of the tab (text_editor_actions.cpp, with the editing actions) ---

// Adds the decorations to the editor's style: the zoomed font size, the guide and current-line
// switches, and washes over bookmarked lines, occurrences of the selection and the bracket pair.
void TextTabApplyStyle(TextEditorView* editor, vorn::Ctx* ctx, vorn::InputEditorStyle* style);
// The bookmarks follow an edit.
void TextTabEdited(TextEditorView* editor);

// --- Closing and quitting with unsaved text ---

// The pending restart: 0 none, 1 install a downloaded update, 2 relaunch with administrator rights,
// 3 quit the application (the quit chord or a signal found unsaved text).
extern int gQuitReason;
constexpr int kQuitReasonQuit = 3;
// How a pending update install ends: launched once every modified text tab has been confirmed,
// or given up when the quit is. The update tool, above the text tab, registers both when the
// program starts; it is the only one that asks for reason 1.
struct TextQuitUpdateHooks {
  void (*launch)(vorn::App* app) = nullptr;
  void (*cancel)() = nullptr;
};
void TextRegisterQuitUpdateHooks(const TextQuitUpdateHooks& hooks);
// When the current tab is a modified text tab, opens the save question and returns true.
bool TextTabAskSave(AppView* view);
// The window's should-close question: false (the first modified tab activated and asked about)
// when a text tab of the view has unsaved changes, else true.
bool TextTabsShouldClose(AppView* view, vorn::Window* window);
// Restarts for a reason once every modified text tab has been confirmed.
void AppQuitWhenSaved(vorn::App* app, int reason);
// A quit of the whole application (vorn::AppCloseAll) that meets a modified text tab in any window:
// asks about them one at a time, in window order, and quits once every one is answered; true when
// a question was opened (the caller's window then refuses, so that nothing closes meanwhile).
bool TextQuitAsksFirst(vorn::App* app);
void QuitContinue(vorn::App* app);
// The first open window that shows a file-manager view, or null.
vorn::Window* AppAnyFmWindow(vorn::App* app);
// The save question while it is asked; null otherwise.
vorn::El* RenderTextTabConfirm(AppView* view, vorn::Ctx* ctx);
void ConfirmSave(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event);
void ConfirmDiscard(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event);
void ConfirmStay(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event);

// Test seam: while a hook is set, TextTabsShouldClose returns its answer, so that tests of the
// window's close can have a text tab refuse. Returns the previous hook; null removes it.
using TextTabsShouldCloseHook = bool (*)(AppView* view, vorn::Window* window);
TextTabsShouldCloseHook TextTabsSetShouldCloseHookForTest(TextTabsShouldCloseHook hook);

// Pointer input of the active text tab's hex view: a move (true when the view took it), a
// release, and a wheel step (true when taken).
bool HexViewOnMouseMove(AppView* view, vorn::Ctx* ctx, const vorn::MouseMoveEvent* move);
void HexViewOnMouseUp(AppView* view, vorn::Ctx* ctx, const vorn::MouseUpEvent* up);
bool HexViewOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);

// --- Feature timer ---

// The active text tab's hex search: a finished search is taken.
void HexViewOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the active text tab's hex view runs a search.
bool HexTickWanted(AppView* view);
