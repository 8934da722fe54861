// The text tab's menu bar, its five popup menus, the key chords and the action dispatcher. The
// menus are built afresh every frame from the active tab, so every check mark and disabled item
// shows the tab as it is now; what outlives a frame is the kit's popup state "text-menu" and the
// menu fields of the window view. Closing the menu, by whatever path, hands the keyboard back to
// the input that had it, and only while that input still exists.

#include "text_tab/text_menu.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "commands/commands.h"
#include "commands/file_menu.h"
#include "file_list/path_names.h"
#include "settings/settings.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_editor_actions.h"
#include "text_tab/text_ops.h"
#include "text_tab/text_prompts.h"
#include "transfer/file_ops.h"
#include "vorn/base/fmt.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/open_external.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/input_folds.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"
#include "window/ui_style.h"

// Turns menu rows, key chords and bar buttons into numbered actions, all carried out by RunAct.
// The ids in this table are the ones the menu builders give their rows, so a chord written here is
// both shown beside the row and matched by TextMenuOnKey. A click on a row goes through OnMenuAct,
// which closes the menu before it runs the action; a key goes from TextMenuOnKey straight to
// RunAct. OpenMenuAt, TextMenuClose and TextMenuSync share the popup state, the open menu's index
// and the saved input, and these must change together or the keyboard stays with a closed menu.
const TextKey kTextKeys[kTextKeyCount] = {
    {2, "F6"},
    {3, "Ctrl+F6"},
    {4, "F5"},
    {34, "Ctrl+L"},
    {35, "Alt+Up"},
    {36, "Alt+Down"},
    {37, "Ctrl+D"},
    {38, "Ctrl+Shift+D"},
    {39, "Alt+D"},
    {43, "Ctrl+Enter"},
    {42, "Ctrl+Shift+Enter"},
    {53, "Ctrl+F5"},
    {54, "Ctrl+Shift+F5"},
    {58, "Ctrl+]"},
    {59, "Ctrl+Shift+]"},
    {60, "Ctrl+,"},
    {61, "Ctrl+."},
    {62, "Ctrl+Shift+L"},
    {67, "Ctrl+F2"},
    {68, "F2"},
    {69, "Shift+F2"},
    {70, "Alt+F2"},
    {77, "Ctrl+G"},
    {78, "Alt+Z"},
    {91, "Ctrl+Alt+="},
    {92, "Ctrl+Alt+-"},
    {93, "Ctrl+Alt+0"},
    {1000, "Ctrl+Shift+U"},
    {1001, "Ctrl+U"},
    {1002, "Ctrl+Alt+U"},
    {1038, "Ctrl+Q"},
    {1041, "Ctrl+Shift+Q"},
    {1025, "Ctrl+J"},
    {1017, "Alt+W"},
    {1013, "Alt+R"},
};

// A row's position is part of its action id: row i is kActSyntaxFirst + i, so JSON, at index 8, is
// kActSyntaxFirst + 8. The second string is what RunAct stores as the editor's language and what
// BuildView compares, ignoring case, to place the check mark.
const TextSyntax kTextSyntaxes[kTextSyntaxCount] = {
    {"Plain Text", "txt"}, {"C / C++", "cpp"}, {"C#", "cs"},          {"CSS", "css"},   {"Go", "go"},
    {"HTML", "html"},      {"Java", "java"},   {"JavaScript", "js"},  {"JSON", "json"}, {"Lua", "lua"},
    {"Markdown", "md"},    {"PHP", "php"},     {"PowerShell", "ps1"}, {"Python", "py"}, {"Ruby", "rb"},
    {"Rust", "rs"},        {"Shell", "sh"},    {"SQL", "sql"},        {"TOML", "toml"}, {"TypeScript", "ts"},
    {"XML", "xml"},        {"YAML", "yaml"},
};

// The order fixes the menu index used everywhere: the switch in TextMenuBuild, the letters in
// kMenuLetters, the button ids and menuButtonBounds. Moving a name means moving its counterpart in
// the first two as well.
const char* const kTextMenuNames[kTextMenuCount] = {"File", "Edit", "Search", "View", "Settings"};

namespace {

constexpr float kBarH = 26;
constexpr float kBarPadL = 4;
constexpr float kButtonH = 22;
constexpr float kButtonPadX = 8;
constexpr float kButtonRadius = 4;
// Button element ids: a block of five per tab, 800 tabs before the ids repeat.
constexpr int kButtonIdBase = 14000;
// Tabs whose uids differ by a multiple of 800 get the same button ids. The ids therefore serve for
// hover and clicks on what is drawn, while the handlers find the tab by the uid packed into their
// argument.
constexpr int kButtonIdTabs = 800;
// The tab widths offered.
constexpr int kTabWidths[4] = {2, 3, 4, 8};
// Key codes of the kit's key events (Windows virtual keys).
constexpr int kKeyEnter = 13;
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;
// One less than the code of F1, so that adding the number in the key's name gives its code: F5 is
// 111 + 5 = 116.
constexpr int kKeyF1Minus1 = 111;

// Names the popup state of whichever top-level menu is open. The five menus share it, so at most
// one of them is open in a window; which one is told by textMenuIndex.
const char* const kMenuPopupId = "text-menu";
// The letters pressed with Alt, in the order of kTextMenuNames. Settings takes T because S already
// opens Search. TextMenuOnKey tries these before the key table, so a chord of Alt and one of these
// letters in kTextKeys would not be reached.
const char kMenuLetters[kTextMenuCount] = {'F', 'E', 'S', 'V', 'T'};

// --- The popup state ---

// The window's state of the text menu; none without a window. Keyed outside any element scope,
// so the buttons, the key handler and the overlay find the same one.
vorn::PopupMenuState* MenuState(vorn::Ctx* ctx, vorn::Entity<vorn::PopupMenuState>* id = nullptr) {
  // With no window the function returns early and leaves *id as the caller set it, so a caller
  // that wants the id must start it with a value of its own.
  if (!ctx || !ctx->app || !ctx->window) return nullptr;
  vorn::Ctx top{ctx->app, ctx->window, ctx->arena, ctx->self, 0};
  vorn::Entity<vorn::PopupMenuState> e = vorn::component::PopupMenuStateFor(&top, base::Str(kMenuPopupId));
  if (id) *id = e;
  return vorn::PopupMenuOf(ctx->app, e.id);
}

vorn::Entity<AppView> MenuSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

// A context that belongs to the view itself can notify directly. Otherwise, with a null context or
// one of another entity, the window is looked up from the view and invalidated; a view without a
// window is left alone.
void MenuRedraw(AppView* view, vorn::Ctx* ctx) {
  if (ctx && ctx->self == view->entity) {
    vorn::Notify(ctx);
  } else if (vorn::Window* w = AppWindowForView(view)) {
    vorn::AppInvalidate(w);
  }
}

// The saved input may belong to a tab closed while the menu was open: only an editor that still
// lives or an input of the view itself gets the keyboard back.
bool MenuInputAlive(AppView* view, vorn::InputState* input) {
  // The pointer may dangle, so it is compared and not read until one of the two tests has accepted
  // it.
  if (!input) return false;
  for (TextEditorView* e : TextEditorsAll()) {
    if (&e->state == input) return true;
  }
  // Tests whether the input is a member of the view by its address: it must lie within the
  // sizeof(AppView) bytes that start at the view. The comparison is made on integers because C++
  // gives no dependable order to pointers into unrelated objects.
  uintptr_t at = reinterpret_cast<uintptr_t>(input);
  uintptr_t v = reinterpret_cast<uintptr_t>(view);
  return at >= v && at < v + sizeof(AppView);
}

// Clears the saved input before focusing it, so the keyboard is handed back once per menu: when
// TextMenuClose has run, a later TextMenuSync finds nothing to restore. The saved input is also
// forgotten when it is gone or when there is no window to focus it in.
void MenuRefocusSaved(AppView* view, vorn::Ctx* ctx) {
  vorn::InputState* saved = view->textMenuSavedInput;
  view->textMenuSavedInput = nullptr;
  if (ctx && ctx->window && MenuInputAlive(view, saved)) vorn::InputFocus(saved, ctx->app, ctx->window);
}

bool HasSelection(const TextEditorView* editor) { return editor->state.selection.start != editor->state.selection.end; }

// --- Building the menus ---

// A menu under construction for one tab: items chain, each with its chord and its listener.
struct MenuBuilder {
  vorn::Ctx* ctx = nullptr;
  AppView* view = nullptr;
  TextEditorView* tab = nullptr;
  // Null when NewMenu could not get memory for the context. The chaining methods test for this and
  // return the builder unchanged, so a chain of rows can be written without checks; code that uses
  // the pointer directly must test it itself.
  vorn::component::PopupMenu* menu = nullptr;

  // One action: label, chord from the key table, disabled when the condition fails or when the
  // tab is read-only and the action edits.
  MenuBuilder& Item(const char* label, int id, bool enabled = true) {
    if (!menu) return *this;
    menu->Menu(base::Str(label));
    Finish(id, enabled);
    return *this;
  }
  // An action with a check mark.
  MenuBuilder& Check(const char* label, int id, bool checked, bool enabled = true) {
    if (!menu) return *this;
    menu->MenuWithCheck(base::Str(label), checked);
    Finish(id, enabled);
    return *this;
  }
  // An action whose keys belong to the editor or the window: the chord is only shown.
  MenuBuilder& Shown(const char* label, int id, const char* chord) {
    // The chord given here survives Finish because none of the ids passed to this method is in
    // kTextKeys. If such an id were added to the table, Finish would set the table's chord on the
    // same row.
    if (!menu) return *this;
    menu->MenuWithKbd(base::Str(label), base::Str(chord));
    Finish(id, true);
    return *this;
  }
  MenuBuilder& Sep() {
    if (!menu) return *this;
    menu->Separator();
    return *this;
  }
  MenuBuilder& Sub(const char* label, const MenuBuilder& child) {
    if (!menu) return *this;
    menu->Submenu(base::Str(label), child.menu);
    return *this;
  }

  // Completes the row added last, so it has to follow directly after the call that added it. The
  // id travels as the listener's 64-bit argument and comes back in OnMenuAct. Disabling a row here
  // covers the menu alone; RunAct repeats the read-only test because keys reach it without a menu.
  void Finish(int id, bool enabled) {
    if (!menu) return;
    base::Str chord = TextKeyChord(id);
    if (chord.len > 0) menu->Kbd(chord);
    menu->Disabled(!enabled || (tab->readOnly && ActEdits(id)));
    menu->OnClick(vorn::ListenWithArg(MenuSelf(view), &OnMenuAct, (u64)id));
  }
};

// The menus keep their context for the frame, so it lives in the frame arena; it is keyed
// outside any element scope, so the overlay, the buttons and the keys find the same states.
MenuBuilder NewMenu(vorn::Ctx* ctx, AppView* view, TextEditorView* tab, const char* id) {
  MenuBuilder b;
  b.ctx = ctx;
  b.view = view;
  b.tab = tab;
  // The arena's memory is not destroyed object by object, so the context is built in place and
  // nobody deletes it. Without an arena the builder is returned with a null menu and its rows go
  // nowhere.
  void* at = ctx->arena ? ctx->arena->Push(sizeof(vorn::Ctx), alignof(vorn::Ctx), true) : nullptr;
  if (!at) return b;
  vorn::Ctx* top = new (at) vorn::Ctx{ctx->app, ctx->window, ctx->arena, ctx->self, 0};
  b.menu = vorn::component::PopupMenu::New(top, base::Str(id));
  return b;
}

void BuildFile(MenuBuilder& m) {
  TextEditorView* t = m.tab;
  m.Shown("Save", 1, "Ctrl+S").Item("Save As...", 2).Item("Save a Copy...", 3);
  // Text without a path has nothing to revert to, copy or open, so it gets the save rows and Close
  // Tab alone.
  if (t->path.len > 0) {
    m.Item("Revert from File", 4).Sep();
    m.Check("Read Only", 5, t->readOnly);
    // The key table has no chord for id 5, so these keys are put on the row by hand. That must
    // happen before the separator, while Read Only is still the row added last.
    if (m.menu) m.menu->Kbd(base::Str("F3 / F4"));
    m.Sep();
    MenuBuilder enc = NewMenu(m.ctx, m.view, t, "text-menu-enc");
    const char* encodings[5] = {"UTF-8", "UTF-8 with Signature", "UTF-16 LE", "UTF-16 BE", "ANSI"};
    // The labels stand in the order of TextEncoding's values, so i is at once the label, the value
    // compared for the check mark and the offset from id 6. SetEncoding receives the same number
    // back as id - 6.
    for (int i = 0; i < 5; i++) enc.Check(encodings[i], 6 + i, (int)t->encoding == i);
    MenuBuilder reopen = NewMenu(m.ctx, m.view, t, "text-menu-reopen");
    reopen.Item("UTF-8", 11).Item("UTF-16 LE", 12).Item("UTF-16 BE", 13).Item("ANSI", 14);
    MenuBuilder eol = NewMenu(m.ctx, m.view, t, "text-menu-eol");
    // The rows do not follow the enum: CR+LF is value 1, LF is 0 and CR is 2. The table kEndings
    // in RunFileAct makes the same mapping and has to agree with these check marks.
    eol.Check("Windows (CR+LF)", 15, (int)t->lineEnding == 1)
        .Check("Unix (LF)", 16, (int)t->lineEnding == 0)
        .Check("Mac (CR)", 17, (int)t->lineEnding == 2);
    m.Sub("Encoding", enc).Sub("Reopen as", reopen).Sub("Line Endings", eol).Sep();
    MenuBuilder paths = NewMenu(m.ctx, m.view, t, "text-menu-paths");
    paths.Item("File Name", 18).Item("Directory", 19).Item("Full Path", 20);
    m.Sub("Copy Path", paths).Item("Open Containing Folder", 21, t->sourceName.len == 0);
    m.Item("Open with Default Program", 22);
  }
  m.Sep().Shown("Close Tab", 23, "Ctrl+W");
}

void BuildEdit(MenuBuilder& m) {
  TextEditorView* t = m.tab;
  // Read once per build. Since the menu is built again each frame, rows that need a selection
  // become enabled or disabled as soon as the selection changes.
  bool sel = HasSelection(t);
  // The submenus are filled first and attached at the end of the function, so the order of the Sub
  // calls there, not the order of building, decides where they appear in the Edit menu.
  auto sub = [&](const char* id) { return NewMenu(m.ctx, m.view, t, id); };
  m.Shown("Undo", 24, "Ctrl+Z").Shown("Redo", 25, "Ctrl+Y").Sep();
  m.Shown("Cut", 26, "Ctrl+X").Shown("Copy", 27, "Ctrl+C").Item("Copy All", 28);
  m.Item("Copy and Add to Clipboard", 29, sel).Shown("Paste", 30, "Ctrl+V").Shown("Delete", 31, "Del");
  m.Shown("Select All", 32, "Ctrl+A").Sep();

  MenuBuilder select = sub("text-menu-select");
  select.Item("Word", 33).Item("Line", 34).Item("Next Match Too", 62).Item("All Matches", 63).Sep();
  select.Item("Go to Matching Brace", 58).Item("Select to Matching Brace", 59).Sep();
  select.Item("Go to Selection Start", 60, sel).Item("Go to Selection End", 61, sel);

  MenuBuilder lines = sub("text-menu-lines");
  lines.Item("Move Up", 35).Item("Move Down", 36).Sep();
  lines.Item("Duplicate Line / Selection", 37).Item("Transpose Lines", 39).Item("Delete Line", 38);
  lines.Item("Delete to Line Start", 40).Item("Delete to Line End", 41).Sep();
  lines.Item("Join Lines", 1025).Item("Wrap at Column...", 66).Sep();
  lines.Item("Unite Adjacent Duplicates", 1011).Item("Remove Duplicates", 1012).Item("Merge Empty Lines", 1015);
  lines.Item("Merge Blank Lines", 1016).Item("Remove Empty Lines", 1013).Item("Remove Blank Lines", 1014);

  MenuBuilder sort = sub("text-menu-sort");
  sort.Item("Ascending", 1005).Item("Descending", 1006).Item("Ascending, Ignore Case", 1007);
  sort.Item("Descending, Ignore Case", 1008).Item("By Length", 1009).Item("Reverse", 1010);

  MenuBuilder blanks = sub("text-menu-blanks");
  blanks.Shown("Indent", 44, "Tab").Shown("Unindent", 45, "Shift+Tab").Sep();
  blanks.Item("Strip Trailing Blanks", 1017).Item("Strip Leading Blanks", 1018).Item("Compress Blanks", 1019);
  blanks.Item("Pad With Blanks", 1022).Item("Strip First Character", 1020).Item("Strip Last Character", 1021).Sep();
  blanks.Item("Add to Line Start...", 64).Item("Add to Line End...", 65).Sep();
  blanks.Item("Tabify Indent", 1028).Item("Untabify Indent", 1030);
  blanks.Item("Tabify Selection", 1027, sel).Item("Untabify Selection", 1029, sel);

  MenuBuilder comment = sub("text-menu-comment");
  comment.Item("Toggle Line Comment", 1038).Item("Add Line Comment", 1039).Item("Remove Line Comment", 1040);
  comment.Item("Block Comment", 1041);

  MenuBuilder enclose = sub("text-menu-enclose");
  // The rows are grouped by look, so the backtick pair, id 51, stands before the brackets, ids 48
  // to 50. The pairs in RunEditAct stay in id order.
  enclose.Item("' '", 46).Item("\" \"", 47).Item("` `", 51).Sep();
  enclose.Item("( )", 48).Item("[ ]", 49).Item("{ }", 50).Item("< >", 52);

  MenuBuilder convert = sub("text-menu-convert");
  convert.Item("Uppercase", 1000).Item("Lowercase", 1001).Item("Invert Case", 1002).Item("Title Case", 1003);
  convert.Item("Sentence Case", 1004).Sep();
  convert.Item("Base64 Encode", 1031, sel).Item("Base64 Decode", 1032, sel).Item("URL Encode", 1033, sel);
  convert.Item("URL Decode", 1034, sel).Item("Escape C Characters", 1035, sel);
  convert.Item("Unescape C Characters", 1036, sel).Item("Swap / and \\", 1037, sel);

  MenuBuilder insert = sub("text-menu-insert");
  insert.Item("New Line Above", 42).Item("New Line Below", 43).Sep();
  insert.Item("Date and Time", 53).Item("Date and Time, Long", 54).Item("GUID", 55).Sep();
  insert.Item("Increase Number", 56).Item("Decrease Number", 57);

  // Clearing the bookmarks needs no other notice to the menu: with the list empty the rows for
  // moving between them and clearing them are disabled on the next build, while Toggle stays
  // available.
  bool marks = !t->bookmarks.empty();
  MenuBuilder bookmarks = sub("text-menu-marks");
  bookmarks.Item("Toggle", 67).Sep().Item("Next", 68, marks).Item("Previous", 69, marks).Sep();
  bookmarks.Item("Clear All", 70, marks);

  m.Sub("Select", select).Sub("Lines", lines).Sub("Sort Lines", sort).Sub("Indent and Blanks", blanks);
  m.Sub("Comment", comment).Sub("Enclose Selection", enclose).Sub("Convert", convert).Sub("Insert", insert);
  m.Sep().Sub("Bookmarks", bookmarks);
}

void BuildSearch(MenuBuilder& m) {
  // Find keeps its rows in a read-only tab, but Replace, id 76, is listed in ActEdits and is
  // disabled there.
  m.Shown("Find...", 71, "Ctrl+F").Shown("Find Next", 72, "Enter").Shown("Find Previous", 73, "Shift+Enter");
  m.Item("Find Next Selected", 74).Item("Find Previous Selected", 75).Sep();
  m.Shown("Replace...", 76, "Ctrl+H").Sep().Item("Go to Line...", 77);
}

void BuildView(MenuBuilder& m) {
  TextEditorView* t = m.tab;
  const vorn::InputState& s = t->state;
  m.Check("Word Wrap", 78, s.softWrap != 0).Check("Show Blanks", 79, t->showWhitespace);
  m.Check("Line Numbers", 80, s.layoutMode.lineNumbers).Check("Indentation Guides", 81, t->indentGuides);
  m.Check("Highlight Current Line", 82, t->highlightLine).Check("Visual Brace Matching", 83, t->braceMatch);
  m.Check("Mark Occurrences", 84, t->markOccurrences).Check("Scroll Past End of File", 85, t->scrollPastEnd);

  MenuBuilder syntax = NewMenu(m.ctx, m.view, t, "text-menu-syntax");
  for (int i = 0; i < kTextSyntaxCount; i++) {
    // A language that matches no key in the table leaves the submenu without a check mark.
    bool on = base::StrEqI(t->language, kTextSyntaxes[i].key);
    syntax.Check(kTextSyntaxes[i].name, kActSyntaxFirst + i, on);
  }
  MenuBuilder fold = NewMenu(m.ctx, m.view, t, "text-menu-fold");
  fold.Check("Code Folding", 90, t->folding).Sep();
  // These rows follow the folding switch above them, and RunViewAct tests the switch again before
  // acting.
  fold.Item("Toggle Fold", 87, t->folding).Item("Collapse All", 88, t->folding).Item("Expand All", 89, t->folding);
  m.Sub("Syntax", syntax).Sub("Folding", fold).Sep();
  m.Item("Zoom In", 91).Item("Zoom Out", 92).Item("Reset Zoom", 93).Sep();
  m.Check("Status Bar", 86, m.view->statusBarShown);
}

void BuildSettings(MenuBuilder& m) {
  TextEditorView* t = m.tab;
  MenuBuilder tabs = NewMenu(m.ctx, m.view, t, "text-menu-tabs");
  int width = t->state.layoutMode.tabSize;
  // The offset i is both the index into kTabWidths and the distance from id 94, so a tab size of 4
  // puts the mark on id 96. A size that is not offered leaves all four rows unmarked.
  for (int i = 0; i < 4; i++) tabs.Check(base::fmt("%d", kTabWidths[i]).s, 94 + i, width == kTabWidths[i]);
  m.Sub("Tab Width", tabs);
  m.Check("Auto Indent Text", 98, t->state.smartIndent != 0).Check("Auto Close Brackets", 99, t->state.autoClose != 0);
}

// The first row the keyboard may land on: not a separator or label, not disabled.
int FirstSelectable(vorn::component::PopupMenu* menu) {
  // Separators and disabled rows are skipped but still counted, because the result is a position
  // in the whole list. With a disabled row, a separator and then an enabled row the answer is 2.
  // An empty menu, or one with nothing to choose, gives -1, which means no highlight.
  int i = 0;
  for (const vorn::component::MenuItem& it : menu->items) {
    bool row = it.kind != vorn::component::PopupMenuItem::Separator && it.kind != vorn::component::PopupMenuItem::Label;
    if (row && !it.disabled) return i;
    i++;
  }
  return -1;
}

// --- Key chords ---

// The key code a chord's key name stands for; 0 for none.
int ChordKeyCode(const char* name) {
  size_t n = std::strlen(name);
  if (n == 1) {
    // Punctuation needs its own codes because the event carries the Windows virtual key, not the
    // character: the comma key is 188, while the character ',' is 44. Letters and digits have
    // codes equal to their uppercase ASCII, so "l" and "L" both give 76.
    switch (name[0]) {
      case ',':
        return 188;
      case '-':
        return 189;
      case '.':
        return 190;
      case '=':
        return 187;
      case ']':
        return 221;
      default:
        return name[0] >= 'a' && name[0] <= 'z' ? name[0] - 'a' + 'A' : (u8)name[0];
    }
  }
  if (std::strcmp(name, "Enter") == 0) return kKeyEnter;
  if (std::strcmp(name, "Up") == 0) return kKeyUp;
  if (std::strcmp(name, "Down") == 0) return kKeyDown;
  // A lone F was already taken as a letter above, so at least one character follows here. "F12"
  // gives 111 + 12 = 123; "F0" and a name with a non-digit after the F give 0, which
  // TextKeyMatches treats as no key.
  if (name[0] == 'F' && n <= 3) {
    int f = 0;
    for (size_t i = 1; i < n; i++) {
      if (name[i] < '0' || name[i] > '9') return 0;
      f = f * 10 + (name[i] - '0');
    }
    return f > 0 ? kKeyF1Minus1 + f : 0;
  }
  return 0;
}

// --- Actions ---

void SetPref(int pref, bool on) { SettingsSetTextPref(pref, on); }

// Folds or unfolds the innermost fold range that holds the cursor's line: of the ranges that
// start at or above it and end at or below it, the one that starts last.
void ToggleFoldAtCursor(TextEditorView* editor, vorn::Ctx* ctx) {
  int count = 0;
  const vorn::FoldRange* ranges = vorn::InputFoldCandidates(&editor->state, &count);
  int line = vorn::InputCursorPosition(&editor->state).line;
  int best = -1;
  for (int i = 0; i < count; i++) {
    if (ranges[i].start <= line && ranges[i].end >= line && (best < 0 || ranges[i].start > ranges[best].start)) {
      best = i;
    }
  }
  if (best >= 0) vorn::InputToggleFold(&editor->state, ctx->app, ctx->window, ranges[best].start);
}

void SetEncoding(TextEditorView* editor, int encoding) {
  // Choosing the encoding that is already set must not mark the tab as modified. A different one
  // does mark it, although no character changed, because the encoding is part of what a save
  // writes.
  if ((int)editor->encoding == encoding) return;
  editor->encoding = (TextEncoding)encoding;
  if (!editor->readOnly) editor->modified = true;
}

void SetLineEnding(TextEditorView* editor, int ending) {
  if ((int)editor->lineEnding == ending) return;
  editor->lineEnding = (LineEnding)ending;
  if (!editor->readOnly) editor->modified = true;
}

void Perform(TextEditorView* editor, vorn::Ctx* ctx, vorn::InputAction action) {
  vorn::InputPerform(&editor->state, ctx->app, ctx->window, action, false, false);
}

void CopyToClipboard(vorn::Ctx* ctx, base::Str text) {
  if (ctx->window) vorn::ClipboardSetText(ctx->window, text);
}

// Open Containing Folder: a new file-list tab, so the text tab stays, on the file's folder with
// the file selected.
void OpenContainingFolder(AppView* view, vorn::Ctx* ctx, TextEditorView* editor) {
  // The path is copied before the view leaves the text tab, so the navigation below does not
  // depend on the editor's own string.
  base::Str path = base::StrDupTemp(editor->path);
  if (path.len == 0) return;
  AppLeaveTextTab(view);
  // The selection is scrolled into view only when the view could go to the path.
  if (AppGoPath(view, path)) FileListEnsureSelectionVisible(view, ctx);
}

// Ids 1 to 33: the File menu and the first half of the Edit menu.
void RunFileAct(AppView* view, vorn::Ctx* ctx, TextEditorView* e, int id) {
  vorn::InputState* s = &e->state;
  switch (id) {
    case 1:
      SaveEditor(e, ctx);
      break;
    case 2:
    case 3:
      OpenPrompt(view, ctx, id == 2 ? kPromptSaveAs : kPromptSaveCopy, TextTabPath(e), true);
      break;
    case 4:
      // The -1 stands for no chosen encoding, in contrast to the values passed by the Reopen as
      // rows. It travels unchanged through Reopen to the reload or to the prompt.
      Reopen(view, ctx, e, -1);
      break;
    case 5:
      TextEditorSetReadOnly(e, ctx, !e->readOnly);
      break;
    // Case ranges are an extension of GCC and Clang. The spaces around the dots are needed, since
    // without them the compiler would read the digits and dots as one malformed number.
    case 6 ... 10:
      SetEncoding(e, id - 6);
      break;
    case 11 ... 14: {
      // Value 1, UTF-8 with Signature, is not offered for reopening, so the ids cannot be turned
      // into encodings by subtraction alone: 12 gives index 1 and so encoding 2, UTF-16 LE.
      static const int kReopen[4] = {0, 2, 3, 4};
      Reopen(view, ctx, e, kReopen[id - 11]);
      break;
    }
    case 15 ... 17: {
      static const int kEndings[3] = {1, 0, 2};
      SetLineEnding(e, kEndings[id - 15]);
      break;
    }
    case 18:
      CopyToClipboard(ctx, PathBaseName(TextTabPath(e)));
      break;
    case 19:
      CopyToClipboard(ctx, PathDir(TextTabPath(e)));
      break;
    case 20:
      CopyToClipboard(ctx, TextTabPath(e));
      break;
    case 21:
      // The menu row is disabled under the same condition; the test is repeated because an action
      // can arrive without passing through a row.
      if (e->sourceName.len == 0) OpenContainingFolder(view, ctx, e);
      break;
    case 22:
      vorn::OpenPath(e->path);
      break;
    case 23:
      // The editor may no longer exist after this call. RunAct, OnMenuAct and TextMenuOnKey use
      // just the view and the context once the action has returned, and code added after the
      // action must keep to that.
      AppCloseTab(view, ctx);
      break;
    case 24:
      Perform(e, ctx, vorn::InputAction::Undo);
      break;
    case 25:
      Perform(e, ctx, vorn::InputAction::Redo);
      break;
    case 26:
      Perform(e, ctx, vorn::InputAction::Cut);
      break;
    case 27:
      Perform(e, ctx, vorn::InputAction::Copy);
      break;
    case 28:
      CopyToClipboard(ctx, vorn::InputValue(s));
      break;
    case 29:
      CopyAdd(e, ctx);
      break;
    case 30:
      Perform(e, ctx, vorn::InputAction::Paste);
      break;
    case 31:
      Perform(e, ctx, vorn::InputAction::Delete);
      break;
    case 32:
      vorn::InputSelectAll(s, ctx->app, ctx->window);
      break;
    case 33:
      vorn::InputSelectWord(s, ctx->app, ctx->window, vorn::InputCursor(s));
      break;
    default:
      break;
  }
}

// Select "Line": the whole lines of the selection and the line break after the last one.
void SelectLine(TextEditorView* e, vorn::Ctx* ctx) {
  vorn::Selection lines = SelectedLines(e);
  // Takes in the line break when there is one. In "ab\ncd" the first line runs from 0 to 2 and is
  // selected up to 3, so that a cut removes the line entirely; the last line ends at 5, the length
  // of the text, and its end stays there.
  int end = lines.end < e->state.text.len ? lines.end + 1 : lines.end;
  // Extra cursors are dropped first, so that one selection remains to be set.
  vorn::InputRemoveExtraCursors(&e->state);
  vorn::InputSetSelectedRange(&e->state, ctx->app, ctx->window, lines.start, end);
}

// Ids 34 to 77: lines, selections, insertions, bookmarks and the search.
void RunEditAct(AppView* view, vorn::Ctx* ctx, TextEditorView* e, int id) {
  // Indexed by id - 46, so the order must stay that of the ids: 46 is the single quote and 51
  // gives index 5, the backtick. The menu shows the same pairs in another order.
  static const char* const kEnclose[7][2] = {{"'", "'"}, {"\"", "\""}, {"(", ")"}, {"[", "]"},
                                             {"{", "}"}, {"`", "`"},   {"<", ">"}};
  switch (id) {
    case 34:
      SelectLine(e, ctx);
      break;
    case 35:
    case 36:
      MoveLines(e, ctx, id == 35);
      break;
    case 37:
      DuplicateSelection(e, ctx);
      break;
    case 38:
      DeleteLines(e, ctx);
      break;
    case 39:
      TransposeLines(e, ctx);
      break;
    case 40:
      Perform(e, ctx, vorn::InputAction::DeleteToBeginningOfLine);
      break;
    case 41:
      Perform(e, ctx, vorn::InputAction::DeleteToEndOfLine);
      break;
    case 42:
    case 43:
      NewLine(e, ctx, id == 42);
      break;
    case 44:
      Perform(e, ctx, vorn::InputAction::Indent);
      break;
    case 45:
      Perform(e, ctx, vorn::InputAction::Outdent);
      break;
    case 46 ... 52:
      Enclose(e, ctx, base::Str(kEnclose[id - 46][0]), base::Str(kEnclose[id - 46][1]));
      break;
    case 53:
    case 54:
      InsertText(e, ctx, TextDateTemp(id == 54));
      break;
    case 55:
      InsertText(e, ctx, TextGuidTemp());
      break;
    case 56:
    case 57:
      ChangeNumber(e, ctx, id == 56 ? 1 : -1);
      break;
    case 58:
    case 59:
      GoToMatchingBrace(e, ctx, id == 59);
      break;
    case 60:
      MoveCaret(e, ctx, e->state.selection.start);
      break;
    case 61:
      MoveCaret(e, ctx, e->state.selection.end);
      break;
    case 62:
      SelectNextMatch(e, ctx);
      break;
    case 63:
      SelectAllMatches(e, ctx);
      break;
    case 64:
    case 65:
    case 66:
      // Nothing is changed yet: the prompt collects the text or the column. The wrap prompt starts
      // with 80 filled in, the other two start empty.
      OpenPrompt(view, ctx,
                 id == 64   ? kPromptAddLineStart
                 : id == 65 ? kPromptAddLineEnd
                            : kPromptWrapColumn,
                 base::Str(id == 66 ? "80" : ""), false);
      break;
    case 67:
      BookmarkToggle(e, ctx);
      break;
    case 68:
    case 69:
      BookmarkGo(e, ctx, id == 68);
      break;
    case 70:
      e->bookmarks.clear();
      break;
    case 71:
      Perform(e, ctx, vorn::InputAction::Search);
      break;
    case 72:
    case 73:
      SearchStep(e, ctx, id == 72);
      break;
    case 74:
    case 75:
      SearchWithSelection(e, ctx, id == 74);
      break;
    case 76:
      Perform(e, ctx, vorn::InputAction::Replace);
      break;
    case 77: {
      // The cursor's line counts from 0 and the user's from 1, so a cursor on the first line
      // offers 1.
      int line = vorn::InputCursorPosition(&e->state).line + 1;
      OpenPrompt(view, ctx, kPromptGoToLine, base::fmt("%d", line), false);
      break;
    }
    default:
      break;
  }
}

// Ids 78 to 99: the View and Settings menus; every switch is remembered for new tabs.
void RunViewAct(AppView* view, vorn::Ctx* ctx, TextEditorView* e, int id) {
  vorn::InputState* s = &e->state;
  switch (id) {
    case 78:
      s->softWrap = s->softWrap ? 0 : 1;
      SetPref(TextPrefWordWrap, s->softWrap != 0);
      break;
    case 79:
      e->showWhitespace = !e->showWhitespace;
      SetPref(TextPrefShowWhitespace, e->showWhitespace);
      break;
    case 80: {
      bool on = !s->layoutMode.lineNumbers;
      vorn::InputSetLineNumber(s, on, ctx->app, ctx->window);
      // The check mark in BuildView and the next toggle both read this field, so it is set here to
      // the same value that was passed to the input and to the settings.
      s->layoutMode.lineNumbers = on;
      SetPref(TextPrefLineNumbers, on);
      break;
    }
    case 81:
      // The assignment flips the field and yields its new value, so the tab and the stored setting
      // receive the same state.
      SetPref(TextPrefIndentGuides, e->indentGuides = !e->indentGuides);
      break;
    case 82:
      SetPref(TextPrefHighlightLine, e->highlightLine = !e->highlightLine);
      break;
    case 83:
      SetPref(TextPrefBraceMatch, e->braceMatch = !e->braceMatch);
      break;
    case 84:
      SetPref(TextPrefMarkOccurrences, e->markOccurrences = !e->markOccurrences);
      break;
    case 85:
      SetPref(TextPrefScrollPastEnd, e->scrollPastEnd = !e->scrollPastEnd);
      break;
    case 86:
      // The status bar belongs to the view and not to this tab, so the switch goes through the
      // command; the check mark reads the view's statusBarShown.
      CmdRun(view, ctx, kCmdToggleStatusBar);
      break;
    case 87:
      if (e->folding) ToggleFoldAtCursor(e, ctx);
      break;
    case 88:
      if (e->folding) vorn::InputFoldAll(s, ctx->app, ctx->window);
      break;
    case 89:
      if (e->folding) vorn::InputUnfoldAll(s, ctx->app, ctx->window);
      break;
    case 90:
      e->folding = !e->folding;
      // Everything is unfolded while the input still has folding turned on. If the mode were
      // cleared first, lines hidden by a fold could be left with no fold row enabled to bring them
      // back.
      if (!e->folding) vorn::InputUnfoldAll(s, ctx->app, ctx->window);
      s->layoutMode.folding = e->folding;
      SetPref(TextPrefFolding, e->folding);
      break;
    case 91:
    case 92:
      // The zoom is a setting rather than a field of the editor, so it is read and written through
      // the settings, one step at a time, and 0 is the normal size.
      SettingsSetEditorZoom(SettingsEditorZoom() + (id == 91 ? 1 : -1));
      break;
    case 93:
      SettingsSetEditorZoom(0);
      break;
    case 94 ... 97:
      // Changes this tab at once and stores the width for others. Id 97 gives index 3, a width of
      // 8, by the same pairing of id and table that BuildSettings uses.
      s->layoutMode.tabSize = kTabWidths[id - 94];
      SettingsSetTextTabSize(kTabWidths[id - 94]);
      break;
    case 98: {
      bool on = s->smartIndent == 0;
      vorn::InputSetSmartIndent(s, on, ctx->app, ctx->window);
      SetPref(TextPrefAutoIndent, on);
      break;
    }
    case 99: {
      bool on = s->autoClose == 0;
      vorn::InputSetAutoClose(s, on, ctx->app, ctx->window);
      SetPref(TextPrefAutoClose, on);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// --- Tables ---

bool ActEdits(int id) {
  if (id >= 1000 && id <= 1999) return true;
  return id == 1 || (id >= 6 && id <= 10) || (id >= 15 && id <= 17) || (id >= 24 && id <= 26) || id == 30 || id == 31 ||
         (id >= 35 && id <= 57) || (id >= 64 && id <= 66) || id == 76;
}

base::Str TextKeyChord(int id) {
  for (const TextKey& k : kTextKeys) {
    if (k.id == id) return base::Str(k.chord);
  }
  // An empty string tells MenuBuilder::Finish to show no chord, so an action without a key needs
  // no row in the table.
  return base::Str();
}

bool TextKeyMatches(const char* chord, const vorn::KeyEvent* e) {
  if (!chord || !e) return false;
  bool ctrl = false, shift = false, alt = false;
  const char* rest = chord;
  // Strips modifiers from the front until none is left, in whatever order they are written.
  // "Ctrl+Shift+]" sets ctrl and shift and leaves "]", key code 221.
  for (;;) {
    // A modifier's name counts only when something follows its "+".
    if (std::strncmp(rest, "Ctrl+", 5) == 0 && rest[5]) {
      ctrl = true;
      rest += 5;
    } else if (std::strncmp(rest, "Shift+", 6) == 0 && rest[6]) {
      shift = true;
      rest += 6;
    } else if (std::strncmp(rest, "Alt+", 4) == 0 && rest[4]) {
      alt = true;
      rest += 4;
    } else {
      break;
    }
  }
  int key = ChordKeyCode(rest);
  // Modifiers must match exactly, in both directions. That is what keeps Ctrl+Q and Ctrl+Shift+Q
  // apart: with Shift held, the first does not match, so the order of the table does not matter
  // for such pairs.
  return key != 0 && e->key == key && e->ctrl == ctrl && e->shift == shift && e->alt == alt;
}

// --- The bar ---

vorn::El* RenderTextMenuBar(AppView* view, vorn::Ctx* ctx, TextEditorView* editor) {
  if (!view || !ctx || !editor) return nullptr;
  const vorn::Theme* theme = vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::Entity<AppView> self = MenuSelf(view);
  vorn::El* bar = vorn::Div(arena)->Id(base::fmt("text-menu-bar-%d", editor->uid));
  bar->FlexRow()->WFrac(1)->H(kBarH)->Shrink0()->PadL(kBarPadL)->ItemsCenter();
  if (theme) bar->Bg(vorn::ThemeTokenByKey(*theme, "background"))->BorderB(1, theme->border);
  // The popup state belongs to the window, so the tab has to be compared too; otherwise the bar of
  // another tab would show a pressed button.
  bool openHere = TextMenuIsOpen(ctx) && view->textEditor == editor;
  int font = UiFont() - 1;
  for (int i = 0; i < kTextMenuCount; i++) {
    // For uid 803 and the third button, i = 2, this is 14000 + 3 * 5 + 2 = 14017.
    int id = kButtonIdBase + (editor->uid % kButtonIdTabs) * kTextMenuCount + i;
    // Packs tab and button into one number: uid 12 and button 3 give 99, and the handlers get them
    // back as 99 / 8 = 12 and 99 % 8 = 3. The factor 8 must stay above the largest menu index.
    u64 arg = (u64)editor->uid * 8 + (u64)i;
    vorn::El* label = vorn::TextEl(arena, base::Str(kTextMenuNames[i]))->Font((float)font);
    // The number is also the click id, by which the pointer's hover finds the button.
    vorn::El* button = vorn::Div(arena)->Id(base::fmt("%d", id))->Click(id)->Flex()->ItemsCenter()->H(kButtonH);
    button->PadX(kButtonPadX)->Radius(kButtonRadius)->Shrink0()->Child(label);
    if (theme) {
      label->Fg(theme->foreground);
      const vorn::Background& hover = vorn::ThemeTokenByKey(*theme, "secondary.hover.background");
      button->HoverBg(hover);
      if (openHere && view->textMenuIndex == i) button->Bg(hover);
    }
    // The address is kept for the layout to fill in, so it points into the editor, which outlives
    // the frame. RenderTextMenu reads the bounds to place the menu under its button.
    button->BoundsOut(&editor->menuButtonBounds[i]);
    // The press carries the bare index, unlike the click and the hover, because OnMenuButtonDown
    // only compares it with the menu open in this view.
    button->OnMouseDown(vorn::ListenWithArg(self, &OnMenuButtonDown, (u64)i));
    button->OnClick(vorn::ListenWithArg(self, &OnMenuButton, arg));
    button->OnHover(vorn::ListenWithArg(self, &OnMenuButtonHover, arg));
    bar->Child(button);
  }
  return bar;
}

// --- The menus ---

vorn::component::PopupMenu* TextMenuBuild(AppView* view, vorn::Ctx* ctx, TextEditorView* editor, int index) {
  if (!view || !ctx || !ctx->window || !editor || index < 0 || index >= kTextMenuCount) return nullptr;
  // The open menu is tied to the window's one state "text-menu"; its submenus have their own.
  MenuBuilder m = NewMenu(ctx, view, editor, kMenuPopupId);
  if (!m.menu) return nullptr;
  switch (index) {
    case 0:
      BuildFile(m);
      break;
    case 1:
      BuildEdit(m);
      break;
    case 2:
      BuildSearch(m);
      break;
    case 3:
      BuildView(m);
      break;
    // The index was checked against kTextMenuCount above, so what arrives here is 4, Settings. A
    // sixth menu would need a case of its own.
    default:
      BuildSettings(m);
      break;
  }
  return m.menu;
}

vorn::El* RenderTextMenu(AppView* view, vorn::Ctx* ctx) {
  vorn::Entity<vorn::PopupMenuState> id{vorn::kNoEntity};
  vorn::PopupMenuState* state = view ? MenuState(ctx, &id) : nullptr;
  if (!state || !state->open) return nullptr;
  TextEditorView* editor = view->textEditor;
  // The menu acts on the active text tab, so it closes when the tab has gone, shows hex, or no
  // menu is chosen. Closing also gives the keyboard back.
  if (!editor || editor->hex || view->textMenuIndex < 0) {
    TextMenuClose(view, ctx);
    return nullptr;
  }
  int index = view->textMenuIndex;
  vorn::component::PopupMenu* menu = TextMenuBuild(view, ctx, editor, index);
  if (!menu) return nullptr;
  AppMenuColumns(menu, ctx);
  // The flag works once. Since the menu is rebuilt each frame, leaving it set would pull the
  // highlight back to the first row every time and the arrow keys could not move it.
  if (view->textMenuByKeyboard) {
    view->textMenuByKeyboard = false;
    state->highlighted = FirstSelectable(menu);
  }
  // Under its button, moved left as far as it takes to end inside the window, never past 0.
  const vorn::Bounds& button = editor->menuButtonBounds[index];
  float width = vorn::component::PopupMenuWidth(ctx, menu);
  float windowW = vorn::WindowSize(ctx->window).width;
  float x = button.x;
  // In a window 800 wide, a menu 260 wide under a button at 620 would end at 880, so it moves to
  // 540. In a window narrower than the menu the result is negative and becomes 0, which keeps the
  // start of the rows visible.
  if (x + width > windowW) x = windowW - width;
  if (x < 0) x = 0;
  float y = button.y + button.h;
  vorn::El* el = menu->IntoEl();
  if (!el) return nullptr;
  // The focus is taken when the menu does not already hold it, so the frames after the first leave
  // it alone. While a submenu is open the parent does not take the focus back.
  if (state->openSubmenu < 0 && state->menuFocus != 0 &&
      !vorn::FocusHandleContainsFocused(ctx->window, state->menuFocus)) {
    vorn::FocusHandleFocus(ctx->window, state->menuFocus);
  }
  vorn::Entity<AppView> self = MenuSelf(view);
  vorn::El* layer = vorn::Div(ctx->arena)->Absolute()->Left(x)->Top(y)->Deferred()->Child(el);
  // The layer encloses the menu, so Left and Right that the menu lets through arrive here and can
  // move to the neighbouring menu.
  layer->OnAction(vorn::action::SelectLeft(), vorn::Listen(self, &OnMenuLeft));
  layer->OnAction(vorn::action::SelectRight(), vorn::Listen(self, &OnMenuRight));
  return layer;
}

void TextMenuSync(AppView* view, vorn::Ctx* ctx) {
  if (!view || view->textMenuIndex < 0) return;
  vorn::PopupMenuState* state = MenuState(ctx);
  // An index still set while the popup is closed means that the popup was closed by some path
  // other than TextMenuClose, which resets the index itself. The rest of that function's work is
  // then done here: the fields are cleared and the keyboard goes back.
  if (state && state->open) return;
  view->textMenuIndex = -1;
  view->textMenuPressed = -1;
  MenuRefocusSaved(view, ctx);
}

bool TextMenuIsOpen(vorn::Ctx* ctx) {
  vorn::PopupMenuState* state = MenuState(ctx);
  return state && state->open;
}

void OpenMenuAt(AppView* view, vorn::Ctx* ctx, int index, bool byKeyboard) {
  if (!view || !ctx || !ctx->window || index < 0 || index >= kTextMenuCount || !view->textEditor) return;
  vorn::PopupMenuState* state = MenuState(ctx);
  if (!state) return;
  // Closing the old menu and opening the new one within one call leaves no frame in which
  // TextMenuSync could see a closed popup and give the keyboard back in between.
  if (state->open) vorn::PopupMenuDismissAll(state, ctx);
  view->textMenuIndex = index;
  view->textMenuByKeyboard = byKeyboard;
  vorn::PopupMenuOpen(state, ctx);
  // A menu opened from another one keeps the input saved by the first.
  if (vorn::InputState* focused = ctx->window->focusedInput) {
    view->textMenuSavedInput = focused;
    // The input loses the focus after its pointer is saved, so when another menu is opened from
    // this one no input is focused and the saved pointer is not overwritten.
    vorn::InputBlur(focused, ctx->app, ctx->window);
  }
  MenuRedraw(view, ctx);
}

void TextMenuClose(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  view->textMenuPressed = -1;
  if (vorn::PopupMenuState* state = MenuState(ctx)) {
    // The popup is dismissed before the input is focused, so the input is the last to receive the
    // keyboard. With no menu open the call does no harm: it resets fields that are already reset.
    if (state->open) vorn::PopupMenuDismissAll(state, ctx);
  }
  view->textMenuIndex = -1;
  MenuRefocusSaved(view, ctx);
  MenuRedraw(view, ctx);
}

// --- Pointer and keys ---

void OnMenuButtonDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent*, u64 index) {
  if (!view) return;
  // Records on the press whether this button's own menu was open, so that the click can close it
  // instead of opening it again. A press on another button records -1, and its click opens that
  // menu.
  bool open = TextMenuIsOpen(ctx) && view->textMenuIndex == (int)index;
  view->textMenuPressed = open ? (int)index : -1;
}

void OnMenuButton(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  if (!view || !ctx) return;
  TextEditorView* editor = TextEditorByUid((int)(arg / 8));
  int index = (int)(arg % 8);
  if (!editor || index >= kTextMenuCount) return;
  // The bar clicked may belong to a tab that is not the active one. Its tab is activated first,
  // because OpenMenuAt always uses the view's current editor; a tab that lives in another view, or
  // that could not be activated, ends the click here.
  if (view->textEditor != editor) {
    int pane = -1, tab = -1;
    if (AppFindTextTab(editor, &pane, &tab) != view) return;
    AppActivateTab(view, ctx, pane, tab);
    if (view->textEditor != editor) return;
  }
  bool close = view->textMenuPressed == index;
  // The record is good for one click, so it is cleared whichever branch follows.
  view->textMenuPressed = -1;
  if (close) {
    TextMenuClose(view, ctx);
  } else {
    OpenMenuAt(view, ctx, index, false);
  }
}

void OnMenuButtonHover(AppView* view, vorn::Ctx* ctx, const vorn::HoverEvent* hover, u64 arg) {
  // Hovering switches between menus but does not open the first one, and the event for leaving a
  // button is ignored.
  if (!view || !ctx || !hover || !hover->hovered || !TextMenuIsOpen(ctx)) return;
  TextEditorView* editor = TextEditorByUid((int)(arg / 8));
  int index = (int)(arg % 8);
  // Hovering over the button of the menu already shown does nothing; opening it again would
  // dismiss it together with an open submenu.
  if (!editor || editor != view->textEditor || index >= kTextMenuCount || index == view->textMenuIndex) return;
  OpenMenuAt(view, ctx, index, false);
}

namespace {

// Left and Right move between menus only while no submenu is open and the highlighted row does
// not open one; the action stops here either way.
void MenuStep(AppView* view, vorn::Ctx* ctx, const vorn::ActionEvent* event, int step) {
  if (event) const_cast<vorn::ActionEvent*>(event)->propagate = false;
  vorn::PopupMenuState* state = view ? MenuState(ctx) : nullptr;
  if (!state || !state->open || state->openSubmenu >= 0 || view->textMenuIndex < 0) return;
  int h = state->highlighted;
  // Right on a row with a submenu is left to that row. The index is tested against the row count
  // because the highlight can be -1 when nothing is chosen.
  if (step > 0 && h >= 0 && h < state->rows.len && state->rows[h].hasSubmenu) return;
  // Adding the count keeps the sum from going negative: Left from File is (0 - 1 + 5) % 5 = 4,
  // Settings, and Right from Settings is (4 + 1 + 5) % 5 = 0, File.
  OpenMenuAt(view, ctx, (view->textMenuIndex + step + kTextMenuCount) % kTextMenuCount, true);
}

}  // namespace

void OnMenuLeft(AppView* view, vorn::Ctx* ctx, const vorn::ActionEvent* event) { MenuStep(view, ctx, event, -1); }

void OnMenuRight(AppView* view, vorn::Ctx* ctx, const vorn::ActionEvent* event) { MenuStep(view, ctx, event, 1); }

void OnMenuAct(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 id) {
  if (!view || !ctx) return;
  // Closing comes first so that the action runs with the keyboard back in the editor. It also lets
  // an action that opens a prompt move the focus afterwards without having it taken away again.
  TextMenuClose(view, ctx);
  if (view->textEditor) RunAct(view, ctx, view->textEditor, (int)id);
  MenuRedraw(view, ctx);
}

bool TextMenuOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  // Key releases and events that carry a character are left alone, so typed text passes on to the
  // input. True means that the key was used up.
  if (!view || !ctx || !e || !e->down || e->character != 0 || e->key == 0) return false;
  TextEditorView* editor = view->textEditor;
  if (!editor || editor->hex || view->textPromptKind != 0 || TextMenuIsOpen(ctx)) return false;
  // Alt and a menu letter work without the focus in the text, unlike the chords below.
  if (e->alt && !e->ctrl && !e->shift) {
    for (int i = 0; i < kTextMenuCount; i++) {
      if (e->key != kMenuLetters[i]) continue;
      OpenMenuAt(view, ctx, i, true);
      return true;
    }
  }
  // The chords belong to the text itself, so they are ignored while some other input, such as a
  // search field, has the keyboard.
  if (!editor->state.focused) return false;
  for (const TextKey& k : kTextKeys) {
    if (!TextKeyMatches(k.chord, e)) continue;
    // The key counts as used even when RunAct refuses the action, as it does for an editing chord
    // in a read-only tab, so it does not go on to mean something else.
    RunAct(view, ctx, editor, k.id);
    MenuRedraw(view, ctx);
    return true;
  }
  return false;
}

// --- Actions ---

void RunAct(AppView* view, vorn::Ctx* ctx, TextEditorView* editor, int id) {
  if (!view || !ctx || !editor) return;
  // The one test that covers both keys and menu rows; the action functions below largely rely on
  // it and do not ask again.
  if (editor->readOnly && ActEdits(id)) return;
  if (id >= kActTextOpFirst && id < kActTextOpFirst + 1000) {
    // Ids past the last operation name nothing.
    if (id - kActTextOpFirst < kTextOpCount) RunTextOp(editor, ctx, (TextOp)(id - kActTextOpFirst), base::Str(), 0);
  } else if (id >= kActSyntaxFirst) {
    if (id >= kActSyntaxFirst + kTextSyntaxCount) return;
    // The editor owns its language string on the heap, so the old one is freed and the new one is
    // a copy, not a pointer into the constant table. Setting syntaxStale marks the highlighting as
    // out of date with the new language.
    base::StrFree(editor->language);
    editor->language = base::StrDup(base::Str(kTextSyntaxes[id - kActSyntaxFirst].key));
    editor->syntaxStale = true;
  } else if (id >= 1 && id <= 33) {
    RunFileAct(view, ctx, editor, id);
  } else if (id >= 34 && id <= 77) {
    RunEditAct(view, ctx, editor, id);
  } else if (id >= 78 && id <= 99) {
    RunViewAct(view, ctx, editor, id);
  }
  MenuRedraw(view, ctx);
}

void Reopen(AppView* view, vorn::Ctx* ctx, TextEditorView* editor, int encoding) {
  if (!view || !editor) return;
  // An unmodified tab loses nothing by reloading and does so at once. With unsaved changes the
  // prompt asks first.
  if (!editor->modified) {
    TextEditorReload(editor, ctx, encoding);
    MenuRedraw(view, ctx);
    return;
  }
  OpenPrompt(view, ctx, kPromptDiscardReload, base::Str(), false);
  // Stored after the prompt is opened, so that the encoding is there when the user confirms; -1 is
  // kept as it is for a plain revert.
  view->textPromptEncoding = encoding;
}

void TextMenuOpenPrompt(AppView* view, vorn::Ctx* ctx, int kind, base::Str text, bool selectName) {
  OpenPrompt(view, ctx, kind, text, selectName);
}
