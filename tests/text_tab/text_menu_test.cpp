// The text tab's menu bar on the headless platform, driven as a person would: clicks and hover on
// its buttons, Alt+letter and the arrow keys in the open menu, the key table's chords in the
// editor; and the menus as built for a tab (what is disabled, checked and shown), the actions
// that change how a tab is saved and shown, and the settings they leave for new tabs.
#include "text_tab/text_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/windows.h"
#include "file_list/file_list.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_prompts.h"
#include "text_tab_fixture.h"
#include "vorn/base/arena.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/tabs.h"

namespace {

using vorn::component::MenuItem;
using vorn::component::PopupMenu;
using vorn::component::PopupMenuItem;

class TextMenuTest : public TextTabFixture {
 protected:
  void SetUp() override {
    TextTabFixture::SetUp();
    SettingsSetTextPref(TextPrefWordWrap, false);
  }

  // Opens a file of that text in a text tab (for editing unless viewOnly) and draws it.
  TextEditorView* Open(const std::string& name, const std::string& text, bool viewOnly = false) {
    TextEditorView* editor = OpenPath(Write(name, text), viewOnly);
    vorn::TestRunUntilParked(app);
    return editor;
  }
  vorn::PopupMenuState* Popup() {
    vorn::Ctx c = Ctx();
    return vorn::PopupMenuOf(app, vorn::component::PopupMenuStateFor(&c, base::Str("text-menu")).id);
  }
  bool MenuOpen() {
    vorn::Ctx c = Ctx();
    return TextMenuIsOpen(&c);
  }
  base::PointF ButtonCentre(TextEditorView* editor, int index) {
    const vorn::Bounds& b = editor->menuButtonBounds[index];
    return base::PointF{b.x + b.w / 2, b.y + b.h / 2};
  }
  PopupMenu* Build(TextEditorView* editor, int index) {
    vorn::Ctx c = Ctx();
    return TextMenuBuild(view, &c, editor, index);
  }
  static const MenuItem* Find(PopupMenu* m, const std::string& label) {
    if (!m) return nullptr;
    for (const MenuItem& it : m->items) {
      if (Text(it.label) == label) return &it;
      if (const MenuItem* inner = Find(it.submenu, label)) return inner;
    }
    return nullptr;
  }
  static std::vector<std::string> Labels(PopupMenu* m) {
    std::vector<std::string> out;
    for (const MenuItem& it : m->items) {
      if (it.kind != PopupMenuItem::Separator) out.push_back(Text(it.label));
    }
    return out;
  }
};

// Modifiers must match exactly; Command is not compared; the punctuation, arrow, Enter and
// function keys go by the kit's key codes.
TEST(TextKeyChords, MatchKeyCodesAndExactModifiers) {
  struct Case {
    const char* chord;
    int key;
    bool ctrl, shift, alt, cmd;
    bool matches;
  };
  const Case cases[] = {
      {"Ctrl+Shift+U", 'U', true, true, false, false, true},
      {"Ctrl+U", 'U', true, true, false, false, false},  // Shift held: not Lowercase
      {"Ctrl+U", 'U', true, false, false, false, true},
      {"Ctrl+U", 'U', true, false, true, false, false},
      {"Ctrl+U", 'U', true, false, false, true, true},  // Command is not part of the chords
      {"Ctrl+,", 188, true, false, false, false, true},
      {"Ctrl+.", 190, true, false, false, false, true},
      {"Ctrl+]", 221, true, false, false, false, true},
      {"Ctrl+Shift+]", 221, true, true, false, false, true},
      {"Ctrl+Alt+=", 187, true, false, true, false, true},
      {"Ctrl+Alt+-", 189, true, false, true, false, true},
      {"Ctrl+Alt+0", '0', true, false, true, false, true},
      {"F6", 117, false, false, false, false, true},
      {"Ctrl+F6", 117, true, false, false, false, true},
      {"F6", 117, true, false, false, false, false},
      {"Shift+F2", 113, false, true, false, false, true},
      {"Alt+Up", 38, false, false, true, false, true},
      {"Alt+Down", 40, false, false, true, false, true},
      {"Ctrl+Shift+Enter", 13, true, true, false, false, true},
      {"Ctrl+Enter", 13, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    vorn::KeyEvent e;
    e.down = true;
    e.key = c.key;
    e.ctrl = c.ctrl;
    e.shift = c.shift;
    e.alt = c.alt;
    e.cmd = c.cmd;
    EXPECT_EQ(TextKeyMatches(c.chord, &e), c.matches) << c.chord << " key " << c.key;
  }
  // Every chord of the table names a key the matcher knows, and each appears once.
  for (int i = 0; i < kTextKeyCount; i++) {
    EXPECT_EQ(Std(TextKeyChord(kTextKeys[i].id)), kTextKeys[i].chord);
    for (int j = i + 1; j < kTextKeyCount; j++) EXPECT_STRNE(kTextKeys[i].chord, kTextKeys[j].chord);
  }
}

// A click opens a button's menu under it; a click on another switches; moving over a third
// switches without a click; a click on the open menu's button closes it and the editor has the
// keyboard again.
TEST_F(TextMenuTest, ClickAndHoverSwitchMenusAndClickingTheOpenOneCloses) {
  TextEditorView* editor = Open("notes.txt", "alpha\nbeta\n");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->state.focused);
  ASSERT_GT(editor->menuButtonBounds[0].w, 0) << "the bar records its buttons";
  vorn::TestSimulateClick(w, ButtonCentre(editor, 0), vorn::Modifiers{});
  ASSERT_TRUE(MenuOpen());
  EXPECT_EQ(view->textMenuIndex, 0);
  EXPECT_FALSE(editor->state.focused) << "the editor gives the keyboard up while a menu is open";
  vorn::PopupMenuState* popup = Popup();
  ASSERT_NE(popup, nullptr);
  vorn::TestRunUntilParked(app);
  EXPECT_NEAR(popup->bounds.x, editor->menuButtonBounds[0].x, 1) << "under its button";
  EXPECT_NEAR(popup->bounds.y, editor->menuButtonBounds[0].y + editor->menuButtonBounds[0].h, 1);

  vorn::TestSimulateClick(w, ButtonCentre(editor, 1), vorn::Modifiers{});
  EXPECT_TRUE(MenuOpen());
  EXPECT_EQ(view->textMenuIndex, 1);
  vorn::TestSimulateMouseMove(w, ButtonCentre(editor, 2), false, 0, vorn::Modifiers{});
  EXPECT_TRUE(MenuOpen());
  EXPECT_EQ(view->textMenuIndex, 2) << "hover switches while a menu is open";
  EXPECT_NEAR(popup->bounds.x, editor->menuButtonBounds[2].x, 1);

  vorn::TestSimulateClick(w, ButtonCentre(editor, 2), vorn::Modifiers{});
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(view->textMenuIndex, -1);
  vorn::TestRunUntilParked(app);
  EXPECT_TRUE(editor->state.focused) << "the saved input has the keyboard again";

  // With no menu open, hovering opens nothing.
  vorn::TestSimulateMouseMove(w, ButtonCentre(editor, 3), false, 0, vorn::Modifiers{});
  EXPECT_FALSE(MenuOpen());
}

// Alt+F opens File from the keyboard with its first enabled item highlighted; Left on File opens
// Settings and Right on Settings opens File; Right on an item with a submenu opens the submenu;
// Escape closes and gives the keyboard back to the editor.
TEST_F(TextMenuTest, KeyboardOpensMovesBetweenMenusAndEscapeCloses) {
  TextEditorView* editor = Open("notes.txt", "alpha\n", true);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->readOnly);
  vorn::TestSimulateKeystrokes(w, "alt-f");
  ASSERT_TRUE(MenuOpen());
  EXPECT_EQ(view->textMenuIndex, 0);
  vorn::PopupMenuState* popup = Popup();
  ASSERT_NE(popup, nullptr);
  // "Save" edits, so the read-only tab's first enabled item is "Save As...".
  PopupMenu* file = Build(editor, 0);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->items[0].disabled);
  EXPECT_EQ(popup->highlighted, 1);
  EXPECT_FALSE(view->textMenuByKeyboard) << "the flag is used once";

  vorn::TestSimulateKeystrokes(w, "left");
  EXPECT_EQ(view->textMenuIndex, 4) << "Left on File opens Settings";
  EXPECT_EQ(popup->highlighted, 0);
  // Settings starts with "Tab Width", whose submenu Right would open: from the item below it,
  // Right goes on to File.
  popup->highlighted = 1;
  vorn::TestSimulateKeystrokes(w, "right");
  EXPECT_EQ(view->textMenuIndex, 0) << "Right on Settings opens File";

  // Right on "Encoding" opens its submenu instead of the next menu.
  int encoding = -1;
  for (int i = 0; i < file->items.Size(); i++) {
    if (Text(file->items[i].label) == "Encoding") encoding = i;
  }
  ASSERT_GT(encoding, 0);
  popup->highlighted = encoding;
  vorn::TestSimulateKeystrokes(w, "right");
  EXPECT_EQ(view->textMenuIndex, 0);
  EXPECT_EQ(popup->openSubmenu, encoding);
  vorn::TestSimulateKeystrokes(w, "left");
  EXPECT_EQ(popup->openSubmenu, -1) << "Left leaves the submenu first";
  EXPECT_EQ(view->textMenuIndex, 0);

  vorn::TestSimulateKeystrokes(w, "escape");
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(view->textMenuIndex, -1);
  EXPECT_TRUE(editor->state.focused);
}

// Enter in a keyboard-opened menu runs the highlighted item: View > "Word Wrap" switches the
// tab and the setting that new tabs take.
TEST_F(TextMenuTest, EnterRunsTheHighlightedItem) {
  TextEditorView* editor = Open("notes.txt", "alpha\n");
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->state.softWrap, 0);
  vorn::TestSimulateKeystrokes(w, "alt-v");
  ASSERT_EQ(view->textMenuIndex, 3);
  vorn::TestSimulateKeystrokes(w, "enter");
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(editor->state.softWrap, 1);
  EXPECT_TRUE(SettingsTextPref(TextPrefWordWrap));
  EXPECT_TRUE(editor->state.focused);
}

// A read-only tab shows the editing items disabled and ignores them; reading, copying,
// bookmarks and going to a line stay.
TEST_F(TextMenuTest, AReadOnlyTabDisablesTheEditingItems) {
  TextEditorView* editor = Open("ro.txt", "x 1\n", true);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->readOnly);
  struct Case {
    int menu;
    const char* label;
    bool enabled;
  };
  const Case cases[] = {
      {1, "Paste", false},         {1, "Delete Line", false},   {0, "UTF-8 with Signature", false},
      {0, "Unix (LF)", false},     {1, "Uppercase", false},     {1, "Sentence Case", false},
      {1, "Base64 Encode", false}, {1, "Swap / and \\", false}, {1, "Undo", false},
      {0, "Save As...", true},     {1, "Copy", true},           {1, "Toggle", true},
      {2, "Go to Line...", true},  {0, "Read Only", true},      {3, "Word Wrap", true},
  };
  for (const Case& c : cases) {
    const MenuItem* item = Find(Build(editor, c.menu), c.label);
    ASSERT_NE(item, nullptr) << c.label;
    EXPECT_EQ(!item->disabled, c.enabled) << c.label;
  }
  const MenuItem* file = Find(Build(editor, 0), "Read Only");
  EXPECT_TRUE(file->checked);
  vorn::Ctx c = Ctx();
  RunAct(view, &c, editor, 8);
  EXPECT_EQ((int)editor->encoding, 0) << "ignored in a read-only tab";
  EXPECT_FALSE(editor->modified);
}

// A tab without a file offers only Save, Save As, Save a Copy and Close Tab in its File menu.
TEST_F(TextMenuTest, ATabWithoutAFileHasAShortFileMenu) {
  int uid = AppOpenTextContent(app, nullptr, S("ls output"), S("a\nb\n"), 0);
  ASSERT_GT(uid, 0);
  TextEditorView* editor = TextEditorByUid(uid);
  ASSERT_NE(editor, nullptr);
  view = AppFindTextTab(editor, nullptr, nullptr);
  w = AppWindowForView(view);
  std::vector<std::string> want = {"Save", "Save As...", "Save a Copy...", "Close Tab"};
  EXPECT_EQ(Labels(Build(editor, 0)), want);
}

// The chords of the items: from the key table, or shown for keys the editor and window own.
TEST_F(TextMenuTest, ItemsShowTheirChordsAndChecks) {
  TextEditorView* editor = Open("main.PY", "print(1)\n");
  ASSERT_NE(editor, nullptr);
  struct Case {
    int menu;
    const char* label;
    const char* chord;
  };
  const Case cases[] = {
      {0, "Save", "Ctrl+S"},
      {0, "Save As...", "F6"},
      {0, "Save a Copy...", "Ctrl+F6"},
      {0, "Read Only", "F3 / F4"},
      {1, "Uppercase", "Ctrl+Shift+U"},
      {1, "Indent", "Tab"},
      {1, "Toggle Line Comment", "Ctrl+Q"},
      {2, "Go to Line...", "Ctrl+G"},
      {2, "Find Next", "Enter"},
      {3, "Zoom Out", "Ctrl+Alt+-"},
      {1, "Copy All", ""},
  };
  for (const Case& c : cases) {
    const MenuItem* item = Find(Build(editor, c.menu), c.label);
    ASSERT_NE(item, nullptr) << c.label;
    EXPECT_EQ(Text(item->shortcut), c.chord) << c.label;
  }
  EXPECT_TRUE(Find(Build(editor, 0), "UTF-8")->checked);
  EXPECT_TRUE(Find(Build(editor, 0), "Unix (LF)")->checked);
  EXPECT_FALSE(Find(Build(editor, 0), "Windows (CR+LF)")->checked);
  EXPECT_TRUE(Find(Build(editor, 3), "Python")->checked) << "the language matches ignoring case";
  EXPECT_TRUE(Find(Build(editor, 4), "4")->checked == (editor->state.layoutMode.tabSize == 4));
  EXPECT_TRUE(Find(Build(editor, 1), "Next")->disabled) << "no bookmark yet";
  EXPECT_TRUE(Find(Build(editor, 1), "Go to Selection Start")->disabled) << "no selection";
}

// Setting the encoding or line ending a tab already has leaves it unmodified; another one marks
// it modified; Reopen of an unmodified tab reads the file again at once in the encoding given.
TEST_F(TextMenuTest, EncodingAndLineEndingsMarkModifiedOnlyWhenTheyChange) {
  TextEditorView* editor = Open("enc.txt", "caf\xC3\xA9\n");
  ASSERT_NE(editor, nullptr);
  vorn::Ctx c = Ctx();
  RunAct(view, &c, editor, 6);
  RunAct(view, &c, editor, 16);
  EXPECT_FALSE(editor->modified) << "UTF-8 and LF again";
  RunAct(view, &c, editor, 8);
  EXPECT_EQ((int)editor->encoding, 2);
  EXPECT_TRUE(editor->modified);
  editor->modified = false;
  RunAct(view, &c, editor, 15);
  EXPECT_EQ((int)editor->lineEnding, 1);
  EXPECT_TRUE(editor->modified);

  editor->modified = false;
  RunAct(view, &c, editor, 14);  // Reopen as ANSI
  EXPECT_EQ((int)editor->encoding, 4);
  EXPECT_EQ(view->textPromptKind, 0) << "nothing to lose: no question";
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "caf\xC3\x83\xC2\xA9\n") << "the two bytes read as two characters";
}

// A modified tab asks before Reopen; Discard reads the file with the encoding chosen.
TEST_F(TextMenuTest, ReopenOfAModifiedTabAsksFirst) {
  TextEditorView* editor = Open("re.txt", "one\n");
  ASSERT_NE(editor, nullptr);
  vorn::Ctx c = Ctx();
  vorn::Selection at{0, 0};
  ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &at, S("x")));
  ASSERT_TRUE(editor->modified);
  RunAct(view, &c, editor, 12);  // Reopen as UTF-16 LE
  EXPECT_EQ(view->textPromptKind, kPromptDiscardReload);
  EXPECT_EQ(view->textPromptEncoding, 2);
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "xone\n") << "nothing read yet";
  RunAct(view, &c, editor, 4);  // the prompt's own keys aside, Revert asks the same way
  EXPECT_EQ(view->textPromptEncoding, -1);
  PromptOk(view, &c, false);
  EXPECT_EQ(view->textPromptKind, 0);
  EXPECT_FALSE(editor->modified);
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "one\n");
}

// The View and Settings switches act on the tab and are remembered for new tabs; a syntax
// replaces the tab's language.
TEST_F(TextMenuTest, ViewSwitchesFollowTheTabAndTheSettings) {
  TextEditorView* editor = Open("v.txt", "{\n}\n");
  ASSERT_NE(editor, nullptr);
  vorn::Ctx c = Ctx();
  struct Case {
    int id;
    int pref;
    bool* flag;
  };
  const Case cases[] = {
      {79, TextPrefShowWhitespace, &editor->showWhitespace},
      {81, TextPrefIndentGuides, &editor->indentGuides},
      {82, TextPrefHighlightLine, &editor->highlightLine},
      {83, TextPrefBraceMatch, &editor->braceMatch},
      {84, TextPrefMarkOccurrences, &editor->markOccurrences},
      {85, TextPrefScrollPastEnd, &editor->scrollPastEnd},
      {90, TextPrefFolding, &editor->folding},
  };
  for (const Case& k : cases) {
    bool before = *k.flag;
    RunAct(view, &c, editor, k.id);
    EXPECT_EQ(*k.flag, !before) << k.id;
    EXPECT_EQ(SettingsTextPref(k.pref), !before) << k.id;
  }
  bool numbers = editor->state.layoutMode.lineNumbers;
  RunAct(view, &c, editor, 80);
  EXPECT_EQ(editor->state.layoutMode.lineNumbers, !numbers);
  EXPECT_EQ(SettingsTextPref(TextPrefLineNumbers), !numbers);
  RunAct(view, &c, editor, 97);
  EXPECT_EQ(editor->state.layoutMode.tabSize, 8);
  EXPECT_EQ(SettingsTextTabSize(), 8);
  int zoom = SettingsEditorZoom();
  RunAct(view, &c, editor, 91);
  EXPECT_EQ(SettingsEditorZoom(), zoom + 1);
  RunAct(view, &c, editor, 93);
  EXPECT_EQ(SettingsEditorZoom(), 0);
  RunAct(view, &c, editor, 2000 + 13);
  EXPECT_EQ(Std(editor->language), "py");
  EXPECT_TRUE(editor->syntaxStale);
  RunAct(view, &c, editor, 2000 + kTextSyntaxCount);
  EXPECT_EQ(Std(editor->language), "py") << "past the table: nothing";
  bool shown = view->statusBarShown;
  RunAct(view, &c, editor, 86);
  EXPECT_EQ(view->statusBarShown, !shown);
}

// The key table's chords reach the tab while its editor has the keyboard, before the editor's
// own keys: Ctrl+G opens "Go to line" with the caret's line, Alt+Z switches word wrap; with the
// keyboard elsewhere the chords are not the tab's.
TEST_F(TextMenuTest, ChordsReachTheTabWhileItsEditorHasTheKeyboard) {
  TextEditorView* editor = Open("k.txt", "a\nb\nc\n");
  ASSERT_NE(editor, nullptr);
  vorn::Ctx c = Ctx();
  vorn::InputMoveTo(&editor->state, app, w, 4);
  vorn::TestSimulateKeystrokes(w, "ctrl-g");
  EXPECT_EQ(view->textPromptKind, kPromptGoToLine);
  EXPECT_EQ(Std(vorn::InputValue(&view->textPromptInput)), "3");
  vorn::KeyEvent altZ;
  altZ.down = true;
  altZ.alt = true;
  altZ.key = 'Z';
  EXPECT_FALSE(TextMenuOnKey(view, &c, &altZ)) << "no chords while a prompt is open";
  PromptClose(view, &c);
  vorn::TestRunUntilParked(app);
  ASSERT_TRUE(editor->state.focused);
  int wrap = editor->state.softWrap;
  vorn::TestSimulateKeystrokes(w, "alt-z");
  EXPECT_NE(editor->state.softWrap, wrap);
  vorn::InputBlur(&editor->state, app, w);
  EXPECT_FALSE(TextMenuOnKey(view, &c, &altZ)) << "the editor does not have the keyboard";
}

// The chords run the operations with exact modifiers: Ctrl+Shift+U upper-cases and Ctrl+U with
// Shift held is not Lowercase; Ctrl+Q in the editor comments the line instead of quitting.
TEST_F(TextMenuTest, ChordsRunTheOperationsWithExactModifiers) {
  TextEditorView* editor = Open("case.c", "MiXed\nint x;\n");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->state.focused);
  vorn::InputSetSelectedRange(&editor->state, app, w, 0, 5);
  vorn::TestSimulateKeystrokes(w, "ctrl-shift-u");
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "MIXED\nint x;\n");
  vorn::InputSetSelectedRange(&editor->state, app, w, 0, 5);
  vorn::TestSimulateKeystrokes(w, "ctrl-u");
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "mixed\nint x;\n");
  EXPECT_TRUE(editor->modified);

  vorn::InputMoveTo(&editor->state, app, w, 8);
  vorn::TestSimulateKeystrokes(w, "ctrl-q");
  ASSERT_EQ(AppFmViewAlive(view), view) << "the window did not quit";
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)).find("//"), 6u) << Std(vorn::InputValue(&editor->state));
  vorn::TestSimulateKeystrokes(w, "ctrl-z");
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "mixed\nint x;\n") << "one undo step";
}

// The Edit menu's items reach the line actions: select "Line" takes the line break after it;
// in a read-only tab the chords that edit do nothing.
TEST_F(TextMenuTest, EditItemsRunTheLineActions) {
  TextEditorView* editor = Open("lines.txt", "one\ntwo\nthree");
  ASSERT_NE(editor, nullptr);
  vorn::Ctx c = Ctx();
  vorn::InputMoveTo(&editor->state, app, w, 5);
  RunAct(view, &c, editor, 34);
  EXPECT_EQ(editor->state.selection.start, 4);
  EXPECT_EQ(editor->state.selection.end, 8) << "two and its line break";
  RunAct(view, &c, editor, 36);  // Move Down
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "one\nthree\ntwo");
  vorn::InputMoveTo(&editor->state, app, w, 11);
  RunAct(view, &c, editor, 34);
  EXPECT_EQ(editor->state.selection.start, 10);
  EXPECT_EQ(editor->state.selection.end, 13) << "the last line has no break to take";
  RunAct(view, &c, editor, 67);  // bookmark
  EXPECT_FALSE(Find(Build(editor, 1), "Next")->disabled);

  TextEditorView* ro = Open("ro.txt", "abc\n", true);
  ASSERT_NE(ro, nullptr);
  vorn::InputSetSelectedRange(&ro->state, app, w, 0, 3);
  vorn::TestSimulateKeystrokes(w, "ctrl-shift-u");
  EXPECT_EQ(Std(vorn::InputValue(&ro->state)), "abc\n") << "read-only";
}

// A tab closed while its menu is open leaves no input behind to refocus: the menu goes on over
// the tab that is active now and closes cleanly.
TEST_F(TextMenuTest, ClosingTheTabUnderAnOpenMenuForgetsItsInput) {
  TextEditorView* first = Open("one.txt", "1\n");
  TextEditorView* second = Open("two.txt", "2\n");
  ASSERT_TRUE(first && second);
  ASSERT_EQ(view->textEditor, second);
  ASSERT_TRUE(second->state.focused);
  vorn::Ctx c = Ctx();
  OpenMenuAt(view, &c, 1, true);
  ASSERT_EQ(view->textMenuSavedInput, &second->state);
  AppCloseTab(view, &c);
  ASSERT_EQ(view->textEditor, first);
  vorn::TestRunUntilParked(app);
  TextMenuClose(view, &c);
  vorn::TestRunUntilParked(app);
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(view->textMenuSavedInput, nullptr);
  EXPECT_TRUE(first->state.focused) << "the tab shown now takes the keyboard";
}

// Open Containing Folder leaves the text tab where it is and shows its folder in a new file-list
// tab with the file selected; Copy Path puts the name, the folder or the whole path on the
// clipboard.
TEST_F(TextMenuTest, OpenContainingFolderAndCopyPath) {
  TextEditorView* editor = Open("found.txt", "x\n");
  ASSERT_NE(editor, nullptr);
  vorn::Ctx c = Ctx();
  struct Case {
    int id;
    std::string clip;
  };
  const Case cases[] = {{18, "found.txt"}, {19, dir.path}, {20, dir / "found.txt"}};
  for (const Case& k : cases) {
    RunAct(view, &c, editor, k.id);
    EXPECT_EQ(Text(vorn::TestReadFromClipboard(arena)), k.clip) << k.id;
  }
  RunAct(view, &c, editor, 21);
  EXPECT_EQ(view->textEditor, nullptr) << "a file-list tab in front";
  EXPECT_EQ(Std(view->list.dir), dir.path);
  int selected = 0;
  std::string name;
  for (int i = 0; i < view->list.count; i++) {
    if (view->list.rows[i]->selected) {
      selected++;
      name = Std(view->list.rows[i]->name);
    }
  }
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(name, "found.txt");
  EXPECT_EQ(AppFindTextTab(editor, nullptr, nullptr), view) << "the text tab stays in the window";
}

// Insert > Increase and Decrease Number and the matching-brace items, with their chords.
TEST_F(TextMenuTest, NumberAndBraceItems) {
  TextEditorView* editor = Open("n.c", "x9 -1 f(a[1])\n");
  ASSERT_NE(editor, nullptr);
  vorn::Ctx c = Ctx();
  vorn::InputMoveTo(&editor->state, app, w, 2);
  RunAct(view, &c, editor, 56);
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "x10 -1 f(a[1])\n");
  vorn::InputMoveTo(&editor->state, app, w, 6);
  RunAct(view, &c, editor, 56);
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "x10 0 f(a[1])\n") << "-1 and one more is 0";
  RunAct(view, &c, editor, 57);
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "x10 -1 f(a[1])\n");
  vorn::InputMoveTo(&editor->state, app, w, 8);
  vorn::TestSimulateKeystrokes(w, "ctrl-shift-]");
  EXPECT_EQ(editor->state.selection.start, 8);
  EXPECT_EQ(editor->state.selection.end, 14) << "from ( to ) both included";
  vorn::InputMoveTo(&editor->state, app, w, 8);
  RunAct(view, &c, editor, 58);
  EXPECT_EQ(vorn::InputCursor(&editor->state), 13);
}

}  // namespace
