// The text tab's prompt on the headless platform with its pinned clock: which part of a path
// Save As selects, the overwrite question and the Enter that only repeats it, names that differ
// in case being two files, "Go to line" with its warnings, the prompt of a closed tab, Escape,
// and the hex view's go-to-offset and find prompts opened from its buttons.
#include "text_tab/text_prompts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/windows.h"
#include "el_tree.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "text_tab/hex_view.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_menu.h"
#include "text_tab/text_recovery.h"
#include "text_tab_fixture.h"
#include "vorn/base/arena.h"
#include "vorn/base/kit_clock.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace {

class TextPromptTest : public TextTabFixture {
 protected:
  void SetUp() override {
    TextTabFixture::SetUp();
    SettingsSetTextPref(TextPrefWordWrap, false);
  }

  TextEditorView* Open(const std::string& name, const std::string& text, bool asHex = false) {
    TextEditorView* editor = OpenPath(Write(name, text), asHex, asHex);
    vorn::TestRunUntilParked(app);
    return editor;
  }
  // Puts a text into the open prompt's input as typing would.
  void Type(const std::string& text) {
    vorn::InputSetValue(&view->textPromptInput, S(text));
    vorn::TestRunUntilParked(app);
  }
  void Enter() { vorn::TestSimulateKeystrokes(w, "enter"); }
  std::vector<std::string> PromptTexts() {
    vorn::Ctx c = Ctx();
    std::vector<std::string> out;
    vorn::ElTreeTexts(RenderTextPrompt(view, &c), &out);
    return out;
  }
  std::string LastMessage() {
    const AppNotification* n = AppNewestNotification(view);
    return n ? Std(n->message) : std::string();
  }
};

// The base name without its last extension, from the start of the last path component.
TEST(PromptNameRange, SelectsTheNameWithoutItsLastExtension) {
  struct Case {
    const char* path;
    const char* selected;
  };
  const Case cases[] = {
      {"/docs/report.final.txt", "report.final"},
      {"/docs/report", "report"},
      {"notes.md", "notes"},
      {"/a.b/c", "c"},
      {"/home/u/.bashrc", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    base::Str path(c.path);
    int start = -1, end = -1;
    PromptNameRange(path, &start, &end);
    ASSERT_LE(start, end) << c.path;
    EXPECT_EQ(std::string(c.path + start, size_t(end - start)), c.selected) << c.path;
  }
}

// Save As opens filled with the tab's path and "report.final" selected; F6 does the same.
TEST_F(TextPromptTest, SaveAsSelectsTheNameWithoutItsExtension) {
  TextEditorView* editor = Open("report.final.txt", "text\n");
  ASSERT_NE(editor, nullptr);
  vorn::TestSimulateKeystrokes(w, "f6");
  ASSERT_EQ(view->textPromptKind, kPromptSaveAs);
  vorn::InputState* input = &view->textPromptInput;
  std::string path = Std(vorn::InputValue(input));
  EXPECT_EQ(path, Std(editor->path));
  std::string selected =
      path.substr(size_t(input->selection.start), size_t(input->selection.end - input->selection.start));
  EXPECT_EQ(selected, "report.final");
  EXPECT_TRUE(input->focused) << "the input has the keyboard";
  std::vector<std::string> texts = PromptTexts();
  for (const char* s : {"Save as", "Save", "Cancel", "Enter", "Esc"}) EXPECT_TRUE(Has(texts, s)) << s;
}

// Enter on an existing file asks; a second Enter within 0.5 s is the same key repeating and
// does nothing; an Enter after 0.5 s writes. The tab then shows the new file.
TEST_F(TextPromptTest, OverwriteNeedsASecondEnterThatIsNotARepeat) {
  TextEditorView* editor = Open("a.txt", "new text\n");
  ASSERT_NE(editor, nullptr);
  std::string other = Write("b.txt", "old\n");
  vorn::Ctx c = Ctx();
  RunAct(view, &c, editor, 2);
  ASSERT_EQ(view->textPromptKind, kPromptSaveAs);
  Type(other);
  double t0 = vorn::TimeNow();
  Enter();
  EXPECT_EQ(view->textPromptKind, kPromptSaveAs) << "asks instead of writing";
  EXPECT_EQ(view->textPromptOverwrite, other);
  EXPECT_EQ(ReadAll(other), "old\n");
  std::vector<std::string> texts = PromptTexts();
  EXPECT_TRUE(Has(texts, "This file exists already. Overwrite it?"));
  EXPECT_TRUE(Has(texts, "Overwrite"));

  Enter();
  ASSERT_LT(vorn::TimeNow() - t0, kPromptQuickRepeatSeconds) << "the clock stands still between the keys";
  EXPECT_EQ(view->textPromptKind, kPromptSaveAs);
  EXPECT_EQ(ReadAll(other), "old\n") << "a repeated Enter writes nothing";

  vorn::TestAdvanceClock(app, 600);
  Enter();
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_EQ(ReadAll(other), "new text\n");
  EXPECT_EQ(Std(editor->path), other) << "Save As: the tab takes the new path";
  EXPECT_TRUE(editor->state.focused) << "the editor has the keyboard again";

  // Typing another name after the question drops the "Overwrite" label.
  RunAct(view, &c, editor, 3);
  Type(dir / "a.txt");
  Enter();
  ASSERT_FALSE(view->textPromptOverwrite.empty());
  Type(dir / "c.txt");
  EXPECT_FALSE(Has(PromptTexts(), "Overwrite"));
  vorn::TestAdvanceClock(app, 600);
  Enter();
  EXPECT_EQ(ReadAll(dir / "c.txt"), "new text\n") << "a new file is written at once";
  EXPECT_EQ(Std(editor->path), other) << "a copy leaves the tab on its file";
  EXPECT_EQ(ReadAll(dir / "a.txt"), "new text\n");
}

// Names that differ only in case are two files here: the other one is asked about; the tab's
// own path, typed exactly, is written at once; the OK button confirms like a slow Enter.
TEST_F(TextPromptTest, ANameInAnotherCaseIsAnotherFile) {
  TextEditorView* editor = Open("Report.txt", "mine\n");
  ASSERT_NE(editor, nullptr);
  std::string own = Std(editor->path);
  std::string lower = Write("report.txt", "theirs\n");
  vorn::Ctx c = Ctx();
  vorn::Selection at{0, 0};
  ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &at, S("+")));

  // Its own path, typed exactly: written without a question.
  RunAct(view, &c, editor, 2);
  Type(own);
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_EQ(ReadAll(own), "+mine\n");
  EXPECT_FALSE(editor->modified);

  // The same name in lower case is the other file: asked about, then written by the button,
  // which is never a repeated key.
  RunAct(view, &c, editor, 2);
  Type(lower);
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptSaveAs);
  EXPECT_EQ(ReadAll(lower), "theirs\n");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_EQ(ReadAll(lower), "+mine\n");
  EXPECT_EQ(ReadAll(own), "+mine\n");
  EXPECT_EQ(Std(editor->path), lower);

  // An empty name does nothing.
  RunAct(view, &c, editor, 2);
  Type("");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptSaveAs);
}

// "Go to line" reads the number as atoi does; numbers outside the text warn and keep the prompt.
TEST_F(TextPromptTest, GoToLineWarnsOutsideTheTextAndReadsLeadingDigits) {
  std::string text;
  for (int i = 0; i < 20; i++) text += "line " + std::to_string(i + 1) + "\n";
  TextEditorView* editor = Open("lines.txt", text);
  ASSERT_NE(editor, nullptr);
  vorn::Ctx c = Ctx();
  struct Case {
    const char* typed;
    const char* warning;  // null: goes to the line
    int line;
  };
  const Case cases[] = {
      {"0", "Line 0 is not in the file", 0},
      {"abc", "Line 0 is not in the file", 0},
      {"22", "Line 22 is not in the file", 0},
      {"1234567", "Line 1,234,567 is not in the file", 0},
      {"-3", "Line -3 is not in the file", 0},
      {"12abc", nullptr, 12},
      {"  21", nullptr, 21},  // the empty line after the last line break
      {"1", nullptr, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    while (!view->notifications.empty()) NotificationRemoveAt(view, 0);
    RunAct(view, &c, editor, 77);
    ASSERT_EQ(view->textPromptKind, kPromptGoToLine);
    Type(k.typed);
    PromptOnOk(view, &c, nullptr);
    if (k.warning) {
      EXPECT_EQ(view->textPromptKind, kPromptGoToLine) << "stays open";
      EXPECT_EQ(LastMessage(), k.warning);
      PromptClose(view, &c);
    } else {
      EXPECT_EQ(view->textPromptKind, kPromptNone);
      EXPECT_EQ(LastMessage(), "");
      EXPECT_EQ(vorn::InputCursorPosition(&editor->state).line, k.line - 1);
      EXPECT_EQ(vorn::InputCursorPosition(&editor->state).column, 0);
    }
  }
  // The prompt opens filled with the caret's line, counted from 1.
  RunAct(view, &c, editor, 77);
  EXPECT_EQ(Std(vorn::InputValue(&view->textPromptInput)), "1");
}

// A prompt whose tab has closed only closes when confirmed; Escape closes and gives the keyboard
// back to the editor.
TEST_F(TextPromptTest, AClosedTabsPromptOnlyClosesAndEscapeCloses) {
  TextEditorView* first = Open("one.txt", "1\n2\n3\n");
  TextEditorView* second = Open("two.txt", "a\nb\nc\n");
  ASSERT_TRUE(first && second);
  ASSERT_EQ(view->textEditor, second);
  vorn::Ctx c = Ctx();
  RunAct(view, &c, second, 77);
  Type("3");
  int uid = second->uid;
  AppCloseTab(view, &c);
  ASSERT_EQ(TextEditorByUid(uid), nullptr) << "the tab is gone";
  ASSERT_EQ(view->textEditor, first);
  int caret = vorn::InputCursor(&first->state);
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_EQ(vorn::InputCursor(&first->state), caret) << "the other tab is left alone";

  RunAct(view, &c, first, 77);
  vorn::TestRunUntilParked(app);
  ASSERT_TRUE(view->textPromptInput.focused);
  vorn::TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_FALSE(view->textPromptInput.focused);
  EXPECT_TRUE(first->state.focused);
}

// The hex view's buttons open their prompts: go to offset filled with the first visible offset,
// which accepts offsets in the file and warns about others; find ignores an empty text.
TEST_F(TextPromptTest, TheHexViewsGoToOffsetAndFindPrompts) {
  std::string bytes(4096, 'x');
  bytes.replace(3000, 6, "needle");
  TextEditorView* editor = Open("data.bin", bytes, true);
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->hex, nullptr);
  vorn::Ctx c = Ctx();
  HexOnGoTo(view, &c, nullptr, (u64)editor->uid);
  ASSERT_EQ(view->textPromptKind, kPromptGoToOffset);
  EXPECT_EQ(Std(vorn::InputValue(&view->textPromptInput)), "0x000");
  std::vector<std::string> texts = PromptTexts();
  EXPECT_TRUE(Has(texts, "0x1F or 1Fh or 1f is hexadecimal, 31 is decimal"));
  Type("zz");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptGoToOffset);
  EXPECT_EQ(LastMessage(), "zz is not an offset in the file");
  Type("0x10000");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(LastMessage(), "0x10000 is not an offset in the file") << "beyond the end";
  Type("0xBB8");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_TRUE(editor->hex->hasSelection);
  EXPECT_EQ(editor->hex->selStart, 3000u);

  HexOnFind(view, &c, nullptr, (u64)editor->uid);
  ASSERT_EQ(view->textPromptKind, kPromptHexFind);
  Type("");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptHexFind) << "nothing to find";
  Type("NEEDLE");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_EQ(Std(editor->hex->searchText), "NEEDLE");
}

// "Wrap at column" keeps asking for a column of 1 or more; "Add to line start" with nothing
// typed closes and leaves the text as it was; with a text it prefixes the selected lines.
TEST_F(TextPromptTest, WrapColumnAndAddToLineStart) {
  TextEditorView* editor = Open("w.txt", "aaa bbb ccc\nddd\n");
  ASSERT_NE(editor, nullptr);
  vorn::Ctx c = Ctx();
  RunAct(view, &c, editor, 66);
  ASSERT_EQ(view->textPromptKind, kPromptWrapColumn);
  EXPECT_EQ(Std(vorn::InputValue(&view->textPromptInput)), "80");
  for (const char* typed : {"0", "-3", "x"}) {
    Type(typed);
    PromptOnOk(view, &c, nullptr);
    EXPECT_EQ(view->textPromptKind, kPromptWrapColumn) << typed;
  }
  EXPECT_FALSE(editor->modified);
  vorn::InputSelectAll(&editor->state, app, w);
  Type("7");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "aaa bbb\nccc\nddd\n");

  std::string before = Std(vorn::InputValue(&editor->state));
  RunAct(view, &c, editor, 64);
  ASSERT_EQ(view->textPromptKind, kPromptAddLineStart);
  EXPECT_EQ(Std(vorn::InputValue(&view->textPromptInput)), "");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), before);

  vorn::InputSetSelectedRange(&editor->state, app, w, 0, 11);
  RunAct(view, &c, editor, 64);
  Type("> ");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "> aaa bbb\n> ccc\nddd\n");
  vorn::InputSetSelectedRange(&editor->state, app, w, 0, 3);
  RunAct(view, &c, editor, 65);
  Type(";");
  PromptOnOk(view, &c, nullptr);
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "> aaa bbb;\n> ccc\nddd\n");
}

}  // namespace

namespace {

// A text its file's encoding cannot hold is never written with "?" for the characters: the save
// asks first. Cancel writes nothing; "Save as UTF-8" writes UTF-8 and the tab keeps that
// encoding. Save a Copy asks too and leaves the tab on its own encoding. Text that ANSI holds is
// saved as ANSI at once.
TEST_F(TextPromptTest, SavingCharactersTheEncodingLacksAsksForUtf8) {
  TextEditorView* editor = Open("latin.txt", "caf\xE9\n");
  ASSERT_NE(editor, nullptr);
  std::string path = Std(editor->path);
  ASSERT_EQ(editor->encoding, kTextAnsi);
  vorn::Ctx c = Ctx();
  auto insert = [&](const char* text) {
    vorn::Selection at{0, 0};
    ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &at, S(text)));
    editor->modified = true;
  };
  insert("\xC3\xBC");  // U+00FC has an ANSI byte
  EXPECT_TRUE(TextEditorSave(editor, &c));
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_EQ(ReadAll(path),
            "\xFC"
            "caf\xE9\n");

  insert("\xE2\x82\xAC");  // U+20AC has none
  EXPECT_FALSE(TextEditorSave(editor, &c));
  EXPECT_EQ(ReadAll(path),
            "\xFC"
            "caf\xE9\n")
      << "nothing written before the answer";
  ASSERT_EQ(view->textPromptKind, kPromptSaveUtf8);
  std::vector<std::string> texts = PromptTexts();
  EXPECT_TRUE(Has(texts, "Some characters of this text have no form in ANSI. Save it as UTF-8?"));
  EXPECT_TRUE(Has(texts, "Save as UTF-8"));
  EXPECT_TRUE(Has(texts, "Cancel"));
  PromptClose(view, &c);
  EXPECT_EQ(ReadAll(path),
            "\xFC"
            "caf\xE9\n");
  EXPECT_TRUE(editor->modified);
  EXPECT_EQ(editor->encoding, kTextAnsi);

  std::string utf8 =
      "\xE2\x82\xAC\xC3\xBC"
      "caf\xC3\xA9\n";
  std::string copy = dir / "copy.txt";
  EXPECT_FALSE(TextEditorWriteTo(editor, &c, S(copy), true));
  ASSERT_EQ(view->textPromptKind, kPromptSaveUtf8);
  PromptOk(view, &c, false);
  EXPECT_EQ(ReadAll(copy), utf8);
  EXPECT_EQ(editor->encoding, kTextAnsi) << "a copy leaves the tab's encoding";
  EXPECT_EQ(Std(editor->path), path);
  EXPECT_TRUE(editor->modified);

  EXPECT_FALSE(TextEditorSave(editor, &c));
  ASSERT_EQ(view->textPromptKind, kPromptSaveUtf8);
  PromptOk(view, &c, false);
  EXPECT_EQ(view->textPromptKind, kPromptNone);
  EXPECT_EQ(ReadAll(path), utf8);
  EXPECT_EQ(editor->encoding, kTextUtf8);
  EXPECT_FALSE(editor->modified);
}

// Another program changes the file after the text was read: within the second before the disk
// bar looks, while the bar shows, in a tab that is not shown, or by deleting it. The save never
// writes over that change unasked: it brings the tab forward and asks, and Overwrite, Reload
// and Cancel each do what they say. A file unchanged since it was read is saved at once.
TEST_F(TextPromptTest, ASaveAsksWhenTheFileChangedSinceItWasRead) {
  enum When { kUnchanged, kWithinTheSecond, kBarShown, kTabNotShown, kDeleted };
  enum Answer { kNone, kOverwrite, kReload, kCancel };
  struct Case {
    const char* what;
    When when;
    Answer answer;
    const char* file;  // afterwards
    const char* text;
    bool modified;
  };
  const Case cases[] = {
      {"unchanged", kUnchanged, kNone, "mine disk\n", "mine disk\n", false},
      {"same size within the second, Overwrite", kWithinTheSecond, kOverwrite, "mine disk\n", "mine disk\n", false},
      {"bar shown, Reload", kBarShown, kReload, "theirs, longer\n", "theirs, longer\n", false},
      {"tab not shown, Cancel", kTabNotShown, kCancel, "theirs, longer\n", "mine disk\n", true},
      {"tab not shown, Overwrite", kTabNotShown, kOverwrite, "mine disk\n", "mine disk\n", false},
      {"deleted, Save", kDeleted, kOverwrite, "mine disk\n", "mine disk\n", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "changed-" + std::to_string(n++) + ".txt";
    TextEditorView* editor = Open(name, "disk\n");
    ASSERT_NE(editor, nullptr);
    std::string path = Std(editor->path);
    vorn::Selection at{0, 0};
    ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, w, &at, S("mine ")));
    editor->modified = true;
    if (c.when == kTabNotShown) ASSERT_NE(Open("other-" + name, "other\n"), nullptr);
    if (c.when == kDeleted) {
      ASSERT_EQ(unlink(path.c_str()), 0);
    } else if (c.when != kUnchanged) {
      Write(name, c.when == kWithinTheSecond ? "DISK\n" : "theirs, longer\n");
      struct timespec times[2] = {{1000000, 7}, {1000000, 7}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    vorn::Ctx c0 = Ctx();
    if (c.when == kBarShown) {
      vorn::TestAdvanceClock(app, 1000);
      TextDiskCheck(editor, &c0);
      ASSERT_TRUE(editor->changedOnDisk);
    }
    bool saved = TextEditorSave(editor, &c0);
    EXPECT_EQ(saved, c.when == kUnchanged);
    if (c.answer != kNone) {
      EXPECT_EQ(view->textEditor, editor) << "the tab that asks is shown";
      ASSERT_EQ(view->textPromptKind, kPromptSaveChanged);
      std::vector<std::string> texts = PromptTexts();
      std::string said = c.when == kDeleted
                             ? name + " was deleted since it was read. Save writes it again."
                             : name + " was changed by another program since it was read. Overwrite it with this text?";
      EXPECT_TRUE(Has(texts, said));
      EXPECT_TRUE(Has(texts, c.when == kDeleted ? "Save" : "Overwrite"));
      EXPECT_EQ(Has(texts, "Reload"), c.when != kDeleted);
      EXPECT_TRUE(Has(texts, "Cancel"));
      vorn::Ctx c1 = Ctx();
      if (c.answer == kOverwrite) PromptOk(view, &c1, false);
      if (c.answer == kReload) PromptOnReload(view, &c1, nullptr);
      if (c.answer == kCancel) PromptOnCancel(view, &c1, nullptr);
    }
    EXPECT_EQ(view->textPromptKind, kPromptNone);
    EXPECT_EQ(ReadAll(path), c.file);
    EXPECT_EQ(Std(vorn::InputValue(&editor->state)), c.text);
    EXPECT_EQ(editor->modified, c.modified);
    EXPECT_EQ(editor->changedOnDisk, c.answer == kCancel) << "the bar goes once the change is dealt with";
  }
}

// The encodings that hold every character, and ANSI with and without characters beyond U+00FF.
TEST(TextEncodingHolds, OnlyAnsiLacksCharacters) {
  struct Case {
    TextEncoding encoding;
    const char* text;
    bool holds;
  };
  const Case cases[] = {
      {kTextAnsi, "plain", true},
      {kTextAnsi, "caf\xC3\xA9 \xC3\xBF", true},
      {kTextAnsi, "\xE2\x82\xAC", false},
      {kTextAnsi, "a\xF0\x9F\x98\x80", false},
      {kTextAnsi, "bad \xFF byte", true},  // a stray byte stands for its own value
      {kTextUtf8, "\xE2\x82\xAC", true},
      {kTextUtf8Bom, "\xE2\x82\xAC", true},
      {kTextUtf16Le, "\xF0\x9F\x98\x80", true},
      {kTextUtf16Be, "\xE2\x82\xAC", true},
  };
  for (const Case& c : cases) EXPECT_EQ(TextEncodingHolds(S(c.text), c.encoding), c.holds) << c.text;
}

}  // namespace
