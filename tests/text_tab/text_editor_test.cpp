// Text tabs in file-manager windows on the headless platform: what View File, Edit File and View
// As Hex make of files of every kind and size (sparse files stand for the large ones), an open
// file brought forward instead of opened twice, the tab's keys and commands, saving, and the save
// question when a tab or window with unsaved text closes.
#include "text_tab/text_editor.h"
#include "text_tab/text_recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "app/windows.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "text_tab/text_loading.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_undo.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace {

constexpr long long kMB = 1000 * 1000;

class TextEditorTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    FavoritesInit();
    // Soft wrap would wrap every line of the large files at their first frame.
    SettingsSetTextPref(TextPrefWordWrap, false);
    app = vorn::TestAppNew();
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    window = OpenViewWindow(app, e.id, kFmWindowWidth, kFmWindowHeight);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(AppGoDir(view, S(dir.path)));
  }
  void TearDown() override {
    vorn::TestAppFree(app);
    AppTextEditorShutdown();
    EXPECT_TRUE(gTextEditors.empty());
    SettingsTest::TearDown();
  }

  vorn::Ctx Ctx(AppView* v) { return vorn::Ctx{app, AppWindowForView(v), nullptr, v->entity, 0}; }
  // Brings the editor's tab forward and runs until a frame has coloured its text.
  void FocusAndColour(TextEditorView* e) {
    AppView* tv = Owner(e);
    vorn::Ctx c = Ctx(tv);
    ASSERT_TRUE(TextTabFocus(tv, &c, e));
    vorn::TestRunUntilParked(app);
    ASSERT_FALSE(e->syntaxStale);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir / name;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    return path;
  }
  // A sparse file of the size that begins with the bytes.
  std::string Sparse(const std::string& name, const std::string& head, long long size) {
    std::string path = Write(name, head);
    EXPECT_EQ(truncate(path.c_str(), size), 0);
    return path;
  }
  // Shows the folder again and selects the one row of that name.
  void Select(const std::string& name) {
    ASSERT_TRUE(AppGoDir(view, S(dir.path)));
    for (int i = 0; i < view->list.count; i++) {
      FileRow* row = view->list.rows[i];
      bool match = Std(row->name) == name;
      FileRowSetSelected(row, match);
    }
  }
  // The key of a command (F3 View File, F4 Edit File, Shift+F3 View As Hex) on the selected row.
  void Run(CmdId id) {
    vorn::Ctx c = Ctx(view);
    CmdRun(view, &c, id);
  }
  std::string LastMessage(AppView* v) {
    const AppNotification* n = AppNewestNotification(v);
    return n ? Std(n->message) : std::string();
  }
  // The view whose tab shows the editor, its active editor checked.
  AppView* Owner(TextEditorView* editor) { return AppFindTextTab(editor, nullptr, nullptr); }

  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Window* window = nullptr;
  TestDir dir;
};

// A text made of n numbered lines.
std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += "line " + std::to_string(i) + "\n";
  return s;
}

// A fetched file goes to the image viewer by its name or, under a name that says nothing, by its
// first bytes; a text file's name keeps it in a text tab whatever its bytes.
TEST(TextRemoteViewImage, NameThenFirstBytes) {
  const struct {
    const char* name;
    std::string head;
    bool image;
  } cases[] = {
      {"/r/photo.JPG", "", true},
      {"/r/photo.jpe", "", true},
      {"/r/scan.heic", "", true},
      {"/r/blob", "\x89PNG\r\n\x1a\n", true},
      {"/r/blob", "GIF89a", true},
      {"/r/blob", std::string("RIFF\0\0\0\0WEBP", 12), true},
      {"/r/blob",
       std::string("\0\0\0\x18"
                   "ftypavif",
                   12),
       true},
      {"/r/blob", std::string("\0\0\0\x0CJXL ", 8), true},
      {"/r/blob", "GIF8x", false},
      {"/r/blob", "plain words", false},
      {"/r/notes.txt", "\x89PNG\r\n\x1a\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RemoteViewAsImage(S(c.name), (const u8*)c.head.data(), int(c.head.size())), c.image)
        << c.name << " " << c.head;
  }
}

// The decision between text and hex, and what opens at all, for the three commands. The 70 MB
// log is written whole, as a log is (a sparse one would be one line of 70 MB of NULs, which the
// editor measures whole); the other large files are sparse.
TEST_F(TextEditorTest, ViewEditAndHexDecideByNameSizeAndContent) {
  std::string big = Lines(20000);  // more than 64 KiB of text before the sparse rest
  std::string logText;
  while ((long long)logText.size() < 70 * kMB) logText += "2026-12-15 09:00:00 INFO request served in 12 ms\n";
  logText.resize(70 * kMB - 1);
  logText += "\n";
  struct Case {
    const char* name;
    std::string head;
    long long size;  // 0: the head is the whole file
    CmdId cmd;
    bool opens;
    bool hex;
    bool readOnly;
    const char* message;  // the newest notification afterwards; null for none
  };
  const Case cases[] = {
      {"big.log", logText, 0, kCmdViewFile, true, false, true, nullptr},
      {"big.bin", big, 70 * kMB, kCmdViewFile, true, true, true, nullptr},
      {"huge.log", big, 300 * kMB, kCmdViewFile, true, true, true, nullptr},
      {"nul-view.txt", std::string("abc\0def\n", 8), 0, kCmdViewFile, true, true, true, nullptr},
      {"small.txt", "plain text\n", 0, kCmdViewAsHex, true, true, true, nullptr},
      {"huge.txt", big, 300 * kMB, kCmdEditFile, false, false, false, "Could not read huge.txt"},
      {"nul.txt", std::string("abc\0def\n", 8), 0, kCmdEditFile, true, false, true,
       "Can only view nul.txt: saving it would change bytes you didn't edit (binary content, mixed line endings or "
       "characters the encoding can't hold)"},
      {"wide.dat", std::string("\xFF\xFEh\0i\0\n\0", 8), 0, kCmdViewFile, true, false, true, nullptr},
      {"notes.txt", "hello\n", 0, kCmdEditFile, true, false, false, nullptr},
      {"image.bin", "hello\n", 0, kCmdEditFile, false, false, false, "Can only edit text files, not image.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = c.size > 0 ? Sparse(c.name, c.head, c.size) : Write(c.name, c.head);
    Select(c.name);
    size_t before = gTextEditors.size();
    Run(c.cmd);
    TextEditorView* editor = FindEditor(S(path));
    EXPECT_EQ(editor != nullptr, c.opens);
    EXPECT_EQ(gTextEditors.size(), before + (c.opens ? 1 : 0)) << "a failed open leaves no editor";
    if (editor) {
      EXPECT_EQ(editor->hex != nullptr, c.hex);
      EXPECT_EQ(editor->readOnly, c.readOnly);
      EXPECT_EQ(editor->state.readOnly, c.readOnly) << "the state's switch follows the editor's";
      EXPECT_NE(Owner(editor), nullptr);
    }
    EXPECT_EQ(LastMessage(view), c.message ? std::string(c.message) : std::string());
    while (!view->notifications.empty()) NotificationRemoveAt(view, 0);
  }
  TextEditorView* wide = FindEditor(S(dir / "wide.dat"));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(Std(vorn::InputValue(&wide->state)), "hi\n");
  EXPECT_EQ((int)wide->encoding, 2) << "UTF-16 LE";
  TextEditorView* log = FindEditor(S(dir / "big.log"));
  ASSERT_NE(log, nullptr);
  // A log this large shows from its first part; the rest comes between frames.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       TextLoadPending(log) && std::chrono::steady_clock::now() < end;) {
    if (vorn::ExecDrain() == 0) base::PlatSleepMs(1);
  }
  EXPECT_FALSE(TextLoadPending(log));
  EXPECT_EQ(vorn::InputValue(&log->state).len, 70 * kMB);
  TextEditorView* nul = FindEditor(S(dir / "nul.txt"));
  ASSERT_NE(nul, nullptr);
  EXPECT_TRUE(nul->lossy);
  TextEditorView* hexed = FindEditor(S(dir / "big.bin"));
  ASSERT_NE(hexed, nullptr);
  EXPECT_EQ(vorn::InputValue(&hexed->state).len, 0) << "hex mode holds no text";
}

// Shift+F3 toggles between text and hex; back in text mode the file is read again.
TEST_F(TextEditorTest, HexAndBackRereadsTheFile) {
  std::string path = Write("t.txt", "first\n");
  ASSERT_TRUE(AppOpenTextPath(app, window, S(path), true, base::Str(), false));
  TextEditorView* editor = FindEditor(S(path));
  AppView* tv = Owner(editor);
  vorn::Ctx c = Ctx(tv);
  EXPECT_TRUE(TextTabConsumesCmd(tv, &c, kCmdViewAsHex));
  ASSERT_NE(editor->hex, nullptr);
  EXPECT_EQ(vorn::InputValue(&editor->state).len, 0);
  vorn::TestRunUntilParked(app);  // the hex view draws
  Write("t.txt", "second\n");
  EXPECT_TRUE(TextTabConsumesCmd(tv, &c, kCmdViewAsHex));
  EXPECT_EQ(editor->hex, nullptr);
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "second\n");
  // F4 on a hex tab of a text file goes to text and edit mode.
  EXPECT_TRUE(TextTabConsumesCmd(tv, &c, kCmdViewAsHex));
  EXPECT_TRUE(TextTabConsumesCmd(tv, &c, kCmdEditFile));
  EXPECT_EQ(editor->hex, nullptr);
  EXPECT_FALSE(editor->readOnly);
}

// A file's text is held once: the editor's text is the block it was read into (a large file's in a
// mapping of its own, which owns it), with room to type into without moving it. A reload takes the file's new text and
// line break; a reload that cannot read the file keeps the text and says so.
TEST_F(TextEditorTest, TheTextIsTheReadBlockAndAFailedReloadKeepsIt) {
  std::string big = Lines(200000);  // over a megabyte: read with room for typing
  std::string path = Write("big.txt", big);
  ASSERT_TRUE(AppOpenTextPath(app, window, S(path), false, base::Str(), false));
  TextEditorView* editor = FindEditor(S(path));
  ASSERT_NE(editor, nullptr);
  vorn::InputState* s = &editor->state;
  EXPECT_EQ(Std(vorn::InputValue(s)), big);
  EXPECT_GT(std::abs(s->text.cap), s->text.len);  // negative: a capacity the vector does not own
  AppView* tv = Owner(editor);
  vorn::Window* w = AppWindowForView(tv);
  vorn::InputMoveTo(s, app, w, s->text.len);
  const char* block = s->text.els;
  vorn::InputTypeChar(s, app, w, 'x');
  EXPECT_EQ(s->text.els, block);  // grown in place
  EXPECT_EQ(Std(vorn::InputValue(s)), big + "x");
  EXPECT_TRUE(editor->modified);

  Write("big.txt", "a\r\nb\r\n");
  vorn::Ctx c = Ctx(tv);
  TextEditorReload(editor, &c, -1);
  EXPECT_EQ(Std(vorn::InputValue(s)), "a\nb\n");
  EXPECT_EQ(editor->lineEnding, kEndingCrlf);
  EXPECT_FALSE(editor->modified);
  EXPECT_LE(s->selection.end, 4);
  EXPECT_FALSE(vorn::DoUndo(s, app, w));  // the reload is no step to undo
  EXPECT_EQ(Std(vorn::InputValue(s)), "a\nb\n");

  ASSERT_EQ(unlink(path.c_str()), 0);
  TextEditorReload(editor, &c, -1);
  EXPECT_EQ(Std(vorn::InputValue(s)), "a\nb\n");
  EXPECT_EQ(editor->lineEnding, kEndingCrlf);
  EXPECT_EQ(LastMessage(tv), "Could not read big.txt");
}

// The first text tab gets a window of its own beside the file window, at least 640 points wide;
// the next file joins that window's pane; opening the first again brings its tab forward.
TEST_F(TextEditorTest, TabsJoinTheLastTextWindowAndAnOpenFileIsBroughtForward) {
  std::string a = Write("a.txt", "alpha\n"), b = Write("b.txt", "beta\n");
  ASSERT_TRUE(AppOpenTextPath(app, window, S(a), true, base::Str(), false));
  TextEditorView* ea = FindEditor(S(a));
  ASSERT_NE(ea, nullptr);
  AppView* textView = Owner(ea);
  ASSERT_NE(textView, nullptr);
  EXPECT_NE(textView, view) << "a window of its own";
  EXPECT_TRUE(textView->textWindow);
  EXPECT_GE(vorn::WindowSize(AppWindowForView(textView)).width, 640);
  // Beside the window it came from, at the same height: right of it when there is more room
  // there, then moved into the screen's visible area.
  vorn::ScreenBounds from = vorn::WindowFrameBounds(window);
  vorn::ScreenBounds beside = vorn::WindowFrameBounds(AppWindowForView(textView));
  vorn::ScreenBounds area = vorn::WindowDisplayVisibleBounds(window);
  ASSERT_GT(area.w, 0);
  bool right = area.x + area.w - (from.x + from.w) >= from.x - area.x;
  int x = right ? from.x + from.w : from.x - beside.w;
  x = std::max(area.x, std::min(x, area.x + area.w - beside.w));
  EXPECT_EQ(beside.x, x) << from.x << "+" << from.w << " in " << area.x << "+" << area.w;
  EXPECT_EQ(beside.y, from.y);
  EXPECT_TRUE(textView->closeOnEscape) << "opened for viewing";

  ASSERT_TRUE(AppOpenTextPath(app, window, S(b), false, base::Str(), false));
  TextEditorView* eb = FindEditor(S(b));
  ASSERT_NE(eb, nullptr);
  EXPECT_EQ(Owner(eb), textView) << "the second joins the window that shows a text tab";
  EXPECT_EQ(textView->textEditor, eb);
  EXPECT_FALSE(eb->readOnly);

  vorn::TestRunUntilParked(app);
  EXPECT_TRUE(eb->state.focused) << "the shown editor takes the keyboard";

  // Again, for editing: the same editor, now in front and editable; no second tab.
  ASSERT_TRUE(AppOpenTextPath(app, window, S(a), false, base::Str(), false));
  EXPECT_EQ(gTextEditors.size(), 2u);
  EXPECT_EQ(textView->textEditor, ea);
  EXPECT_FALSE(ea->readOnly) << "F4 on a tab opened with F3 switches it to edit mode";
  vorn::TestRunUntilParked(app);
  EXPECT_FALSE(eb->state.focused) << "a parked tab's editor gives the keyboard up";
  EXPECT_TRUE(ea->state.focused);
  EXPECT_EQ(gTextEditors.back(), ea) << "the shown editor is the most recent";

  // A modified tab stays in edit mode when viewed again.
  vorn::Ctx c = Ctx(textView);
  vorn::Selection at{0, 0};
  ASSERT_TRUE(vorn::InputReplaceTextInRange(&ea->state, app, AppWindowForView(textView), &at, S("x")));
  EXPECT_TRUE(ea->modified);
  ASSERT_TRUE(AppOpenTextPath(app, window, S(a), true, base::Str(), false));
  EXPECT_FALSE(ea->readOnly);
  EXPECT_EQ(Std(TextTabTitleTemp(ea)), "*a.txt");
  (void)c;
}

// Ctrl+S writes the text back; Page Up at the top stays at 0; a command the tab does not allow
// is kept from running, while the allowed ones run.
TEST_F(TextEditorTest, KeysSaveScrollAndKeepCommandsFromTheTab) {
  std::string path = Write("crlf.txt", "one\r\ntwo\r\n");
  ASSERT_TRUE(AppOpenTextPath(app, window, S(path), false, base::Str(), false));
  TextEditorView* editor = FindEditor(S(path));
  ASSERT_NE(editor, nullptr);
  AppView* tv = Owner(editor);
  vorn::Ctx c = Ctx(tv);
  vorn::Selection end{3, 3};
  ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, c.window, &end, S("!")));
  ASSERT_TRUE(editor->modified);

  vorn::KeyEvent save;
  save.down = true;
  save.ctrl = true;
  save.key = 'S';
  EXPECT_TRUE(TextTabOnKey(tv, &c, &save));
  EXPECT_FALSE(editor->modified);
  EXPECT_EQ(ReadAll(path), "one!\r\ntwo\r\n") << "saved in the file's own line break";

  vorn::KeyEvent pageUp;
  pageUp.down = true;
  pageUp.key = 33;
  editor->state.scrollOffsetY = 0;
  EXPECT_TRUE(TextTabOnKey(tv, &c, &pageUp));
  EXPECT_EQ(editor->state.scrollOffsetY, 0);

  EXPECT_TRUE(TextTabConsumesCmd(tv, &c, kCmdCreateArchive)) << "kept from a text tab";
  EXPECT_TRUE(TextTabConsumesCmd(tv, &c, kCmdDelete));
  EXPECT_FALSE(TextTabConsumesCmd(tv, &c, kCmdOpenTerminal)) << "runs";
  EXPECT_FALSE(TextTabConsumesCmd(tv, &c, kCmdNewTab));
  EXPECT_FALSE(TextTabConsumesCmd(tv, &c, kCmdAddS3));
  EXPECT_FALSE(TextTabConsumesCmd(tv, &c, CmdId(kCmdS3PresetFirst + 2))) << "a provider preset runs as add-s3 does";
  EXPECT_FALSE(TextTabConsumesCmd(tv, &c, kCmdS3PresetLast));
  EXPECT_TRUE(TextTabKeyRunsCmd(kCmdEditFile));
  EXPECT_FALSE(TextTabKeyRunsCmd(kCmdCopyFiles));
  EXPECT_FALSE(TextTabKeyRunsCmd(0));

  // F3 on the unmodified tab: view mode; F4 back to edit.
  EXPECT_TRUE(TextTabConsumesCmd(tv, &c, kCmdViewFile));
  EXPECT_TRUE(editor->readOnly);
  EXPECT_TRUE(TextTabConsumesCmd(tv, &c, kCmdEditFile));
  EXPECT_FALSE(editor->readOnly);
}

// Page Down moves by the editor's visible height and stops at the last page; Page Up stops at
// the top.
TEST_F(TextEditorTest, PageKeysScrollByThePageWithinTheText) {
  std::string path = Write("long.txt", Lines(500));
  ASSERT_TRUE(AppOpenTextPath(app, window, S(path), true, base::Str(), false));
  TextEditorView* editor = FindEditor(S(path));
  ASSERT_NE(editor, nullptr);
  AppView* tv = Owner(editor);
  vorn::TestRunUntilParked(app);
  vorn::Ctx c = Ctx(tv);
  double page = editor->editorBounds.h;
  double last = editor->state.contentH - page;
  ASSERT_GT(page, 100);
  ASSERT_GT(last, 2 * page) << "500 lines are many pages";
  vorn::KeyEvent down;
  down.down = true;
  down.key = 34;
  EXPECT_TRUE(TextTabOnKey(tv, &c, &down));
  EXPECT_DOUBLE_EQ(editor->state.scrollOffsetY, page);
  editor->state.scrollOffsetY = last - 1;
  EXPECT_TRUE(TextTabOnKey(tv, &c, &down));
  EXPECT_DOUBLE_EQ(editor->state.scrollOffsetY, last) << "the last page";
  vorn::KeyEvent up = down;
  up.key = 33;
  editor->state.scrollOffsetY = 10;
  EXPECT_TRUE(TextTabOnKey(tv, &c, &up));
  EXPECT_DOUBLE_EQ(editor->state.scrollOffsetY, 0);
}

// A soft-wrapped tab over a long text of wrapped lines, edited at its top, middle and end and
// then left alone, stops asking for frames within a few: the column drawn far down the text
// (past where the rows are placed relative to a scroll origin) is as tall as the layout made it.
TEST_F(TextEditorTest, AnIdleSoftWrappedTabAsksForNoMoreFrames) {
  SettingsSetTextPref(TextPrefWordWrap, true);
  std::string text;
  for (int i = 0; text.size() < (600u << 10); i++)
    text += "line " + std::to_string(i) + " is a long line of words that wraps in the tab," +
            " and a little more of it so that it takes a second row or even a third one\n";
  std::string path = Write("wrapped.txt", text);
  ASSERT_TRUE(AppOpenTextPath(app, window, S(path), false, base::Str(), false));
  TextEditorView* editor = FindEditor(S(path));
  ASSERT_NE(editor, nullptr);
  ASSERT_NO_FATAL_FAILURE(FocusAndColour(editor));
  vorn::InputState* s = &editor->state;
  ASSERT_EQ(s->softWrap, 1);
  vorn::Window* w = AppWindowForView(Owner(editor));
  vorn::InputMoveTo(s, app, w, 0);
  vorn::InputTypeChar(s, app, w, 'b');
  int len = s->text.len;
  for (vorn::Selection range : {vorn::Selection{len / 2, len / 2}, vorn::Selection{len / 4, len / 4 + 5000},
                                vorn::Selection{len - 5000, len - 5000}}) {
    ASSERT_TRUE(vorn::InputReplaceTextInRange(s, app, w, &range, S("typed\n")));
  }
  vorn::TestRunUntilParked(app);
  ASSERT_GT(s->scrollOffsetY, 100000) << "the view followed the caret far down the text";
  ASSERT_GT(s->wrapMap.rows_total, vorn::InputLinesLen(s)) << "the lines wrap";
  const u64 before = w->frame;
  vorn::InputTypeChar(s, app, w, 'x');
  vorn::TestRunUntilParked(app);
  EXPECT_LE(w->frame - before, 4u) << "frames drawn after one key";
  EXPECT_FALSE(w->redraw) << "an idle tab asks for no frame";
}

// Shift+F3 on modified text asks to save first and stays in text mode.
TEST_F(TextEditorTest, HexOnModifiedTextAsksToSaveFirst) {
  std::string path = Write("m.txt", "text\n");
  ASSERT_TRUE(AppOpenTextPath(app, window, S(path), false, base::Str(), false));
  TextEditorView* editor = FindEditor(S(path));
  AppView* tv = Owner(editor);
  vorn::Ctx c = Ctx(tv);
  vorn::Selection at{0, 0};
  ASSERT_TRUE(vorn::InputReplaceTextInRange(&editor->state, app, c.window, &at, S("x")));
  EXPECT_TRUE(TextTabConsumesCmd(tv, &c, kCmdViewAsHex));
  EXPECT_EQ(editor->hex, nullptr);
  EXPECT_EQ(LastMessage(tv), "Save the changes first");
}

// Content without a file stays read-only, Edit does nothing for it, and its saved location is
// the home view.
TEST_F(TextEditorTest, ContentWithoutAFileStaysReadOnly) {
  int uid = AppOpenTextContent(app, window, S("ls output"), S("a\nb\n"), 0);
  ASSERT_GT(uid, 0);
  TextEditorView* editor = TextEditorByUid(uid);
  ASSERT_NE(editor, nullptr);
  vorn::Ctx c = Ctx(Owner(editor));
  EditorEdit(editor, &c);
  EXPECT_TRUE(editor->readOnly);
  EXPECT_EQ(Std(TextTabLocationTemp(editor)), "::home");
  EXPECT_EQ(Std(TextTabPath(editor)), "ls output");
  EXPECT_EQ(AppOpenTextContent(app, window, S("ls output"), S("other"), uid), uid) << "brought forward";
  EXPECT_EQ(Std(vorn::InputValue(&editor->state)), "a\nb\n") << "the text is not replaced";
}

// Colouring stops at 4,096 spans; folding remembers the lines of the outer 64 brace levels and
// still pairs them right when the nesting goes deeper.
TEST_F(TextEditorTest, ColouringAndFoldingKeepTheirCaps) {
  std::string numbers;
  for (int i = 0; i < 5000; i++) numbers += std::to_string(i) + " ";
  std::string spans = Write("numbers.c", numbers + "\n");
  const int kDeep = 70;
  std::string braces;
  for (int i = 0; i < kDeep; i++) braces += "{\n";
  for (int i = 0; i < kDeep; i++) braces += "}\n";
  std::string deep = Write("deep.c", braces);
  for (const std::string& p : {spans, deep}) ASSERT_TRUE(AppOpenTextPath(app, window, S(p), true, base::Str(), false));
  TextEditorView* many = FindEditor(S(spans));
  TextEditorView* nested = FindEditor(S(deep));
  ASSERT_TRUE(many && nested);
  AppView* tv = Owner(many);
  for (TextEditorView* e : {many, nested}) {
    vorn::Ctx c = Ctx(tv);
    ASSERT_TRUE(TextTabFocus(tv, &c, e));
    vorn::TestRunUntilParked(app);  // a frame colours the text
    EXPECT_FALSE(e->syntaxStale);
  }
  ASSERT_EQ((int)many->syntaxSpans.size(), kTextMaxSpans);
  // Span k is the number k: "k " after the numbers before it.
  int start = 0;
  for (int i = 0; i < kTextMaxSpans - 1; i++) start += (int)std::to_string(i).size() + 1;
  EXPECT_EQ(many->syntaxSpans.back().start, start);
  EXPECT_EQ(many->syntaxSpans.back().end, start + (int)std::to_string(kTextMaxSpans - 1).size());

  // The brace on line i closes on line 2 * kDeep - 1 - i; levels below 64 are paired, innermost
  // first.
  ASSERT_EQ((int)nested->foldCandidates.size(), kTextFoldDepth);
  for (int k = 0; k < kTextFoldDepth; k++) {
    int line = kTextFoldDepth - 1 - k;
    EXPECT_EQ(nested->foldCandidates[k].start, line) << k;
    EXPECT_EQ(nested->foldCandidates[k].end, 2 * kDeep - 1 - line) << k;
  }
}

// Once the colouring is full, the fold search stops on the last line when no brace of an earlier
// line is still open there (a long line of minified code is not lexed to its end per keystroke),
// and goes on to the end while one is, or while a later line may still hold a block.
TEST_F(TextEditorTest, TheFoldSearchEndsWhereNoBlockCanCloseAnyMore) {
  std::string numbers;
  for (int i = 0; numbers.size() < 1000000; i++) numbers += std::to_string(i % 1000) + " ";
  struct Case {
    const char* name;
    std::string text;
    std::vector<vorn::FoldRange> folds;
    bool lexedToTheEnd;
  } cases[] = {
      {"one-line.c", numbers, {}, false},
      {"closes-late.c", "{\n" + numbers + "}", {{0, 1}}, true},
      {"block-after.c", numbers + "\n{\n}", {{1, 2}}, true},
      {"same-line-block.c", "{\n}\n{ " + numbers + "}", {{0, 1}}, false},
  };
  for (const Case& k : cases) {
    std::string path = Write(k.name, k.text);
    ASSERT_TRUE(AppOpenTextPath(app, window, S(path), true, base::Str(), false)) << k.name;
    TextEditorView* e = FindEditor(S(path));
    ASSERT_NE(e, nullptr);
    ASSERT_NO_FATAL_FAILURE(FocusAndColour(e)) << k.name;
    EXPECT_EQ((int)e->syntaxSpans.size(), kTextMaxSpans) << k.name;
    ASSERT_EQ(e->foldCandidates.size(), k.folds.size()) << k.name;
    for (size_t i = 0; i < k.folds.size(); i++) {
      EXPECT_EQ(e->foldCandidates[i].start, k.folds[i].start) << k.name;
      EXPECT_EQ(e->foldCandidates[i].end, k.folds[i].end) << k.name;
    }
    // 4,096 numbers take about 16 KB: a stop there is far from the end.
    if (k.lexedToTheEnd) {
      EXPECT_EQ(e->syntaxScanEnd, (int)k.text.size()) << k.name;
    } else {
      EXPECT_LT(e->syntaxScanEnd, 100000) << k.name;
    }
  }
}

// A text without a language is coloured and folded from its first kTextRecolourBytes only, so
// typing past them leaves the colouring alone (no scan of those bytes per keystroke), while
// typing inside them, or anywhere in a coloured text, colours again.
TEST_F(TextEditorTest, TypingPastTheColouredStartOfAPlainTextLeavesItsColouring) {
  std::string head = "{\n\n}\n";
  std::string filler(size_t(kTextRecolourBytes) + 4096 - head.size(), 'a');
  for (size_t i = 63; i < filler.size(); i += 64) filler[i] = '\n';
  std::string plain = Write("plain.txt", head + filler), code = Write("code.c", head + filler);
  for (const std::string& p : {plain, code}) ASSERT_TRUE(AppOpenTextPath(app, window, S(p), false, base::Str(), false));
  struct Case {
    std::string path;
    int at;
    bool colours;
  } cases[] = {
      {plain, kTextRecolourBytes + 100, false},
      {plain, 1, true},
      {code, kTextRecolourBytes + 100, true},
  };
  for (const Case& k : cases) {
    TextEditorView* e = FindEditor(S(k.path));
    ASSERT_NE(e, nullptr);
    ASSERT_NO_FATAL_FAILURE(FocusAndColour(e)) << k.path;
    AppView* tv = Owner(e);
    vorn::InputState* s = &e->state;
    vorn::Window* w = AppWindowForView(tv);
    vorn::InputMoveTo(s, app, w, k.at);
    int folds = (int)e->foldCandidates.size();
    ASSERT_GE(folds, 1) << k.path;
    int foldEnd = e->foldCandidates[0].end;
    vorn::InputTypeChar(s, app, w, '\n');
    ASSERT_TRUE(e->modified) << k.path << " " << k.at;  // the change was heard
    EXPECT_EQ(e->syntaxStale, k.colours) << k.path << " " << k.at;
    vorn::TestRunUntilParked(app);  // a frame colours a stale text
    EXPECT_FALSE(e->syntaxStale);
    // The brace block starting on line 0 grows by the line typed inside it only.
    ASSERT_EQ((int)e->foldCandidates.size(), folds) << k.path << " " << k.at;
    EXPECT_EQ(e->foldCandidates[0].end, foldEnd + (k.at < (int)head.size() ? 1 : 0)) << k.path << " " << k.at;
  }
}

// Keys near the top of a long text without a language cost what they change: a key, a deletion or
// a paste that moves no brace and no line leaves the fold candidates as they were without lexing
// the text again, while a brace or a line break typed there colours it again, with the folds it
// makes. Each block of the text is "{", a line, "}" on lines 4k+1 to 4k+3.
TEST_F(TextEditorTest, KeysAtTheTopOfALongPlainTextLexOnlyWhatTheyChange) {
  std::string text;
  std::vector<vorn::FoldRange> blocks;
  for (int line = 0; text.size() < (1u << 20); line += 4) {
    text += "2026-12-31 10:00:00 INFO request " + std::to_string(line) + " served\n{\n  detail\n}\n";
    blocks.push_back(vorn::FoldRange{line + 1, line + 3});
  }
  std::string path = Write("long.log", text);
  ASSERT_TRUE(AppOpenTextPath(app, window, S(path), false, base::Str(), false));
  TextEditorView* e = FindEditor(S(path));
  ASSERT_NE(e, nullptr);
  ASSERT_NO_FATAL_FAILURE(FocusAndColour(e));
  // The first kTextMaxFolds blocks are the candidates.
  auto foldsAre = [&](int shift, const char* what) {
    const size_t n = std::min<size_t>(blocks.size(), kTextMaxFolds);
    ASSERT_EQ(e->foldCandidates.size(), n) << what;
    for (size_t i = 0; i < n; i++) {
      ASSERT_EQ(e->foldCandidates[i].start, blocks[i].start + shift) << what << " " << i;
      ASSERT_EQ(e->foldCandidates[i].end, blocks[i].end + shift) << what << " " << i;
    }
  };
  foldsAre(0, "opened");
  ASSERT_GE(e->syntaxBytesLexed, (i64)text.size());
  AppView* tv = Owner(e);
  vorn::InputState* s = &e->state;
  vorn::Window* w = AppWindowForView(tv);
  auto edit = [&](int start, int end, const char* bytes) {
    vorn::Selection range{start, end};
    ASSERT_TRUE(vorn::InputReplaceTextInRange(s, app, w, &range, S(bytes)));
    vorn::TestRunUntilParked(app);
  };
  const i64 lexed = e->syntaxBytesLexed;
  vorn::InputMoveTo(s, app, w, 5);
  for (u32 c : {u32('x'), u32('y'), u32('z')}) {
    vorn::InputTypeChar(s, app, w, c);
    vorn::TestRunUntilParked(app);
  }
  edit(6, 8, "");                 // a deletion
  edit(20, 20, "pasted words ");  // a paste
  edit(text.size() / 2, text.size() / 2 + 2, "ab");
  EXPECT_EQ(e->syntaxBytesLexed, lexed) << "nothing lexed again";
  foldsAre(0, "after keys that move no brace");

  // A deletion that takes a brace lexes the text again.
  int firstBrace = (int)vorn::InputValue(s).len;
  for (int i = 0; i < vorn::InputValue(s).len; i++) {
    if (vorn::InputValue(s).s[i] == '{') {
      firstBrace = i;
      break;
    }
  }
  edit(firstBrace, firstBrace + 1, "");
  EXPECT_GT(e->syntaxBytesLexed, lexed) << "a brace gone";
  blocks.erase(blocks.begin());  // its "}" now closes nothing
  foldsAre(0, "after the first brace went");
  const i64 lexed2 = e->syntaxBytesLexed;
  vorn::InputMoveTo(s, app, w, 0);
  vorn::InputTypeChar(s, app, w, '\n');
  vorn::TestRunUntilParked(app);
  EXPECT_GT(e->syntaxBytesLexed, lexed2) << "a line break typed";
  foldsAre(1, "after a line break at the top");
}

// A coloured text is coloured again after an edit from a checkpoint before it, and the pass meets
// the last one's results after it: every edit gives the spans and fold candidates a whole pass
// gives (a second tab of the same text coloured from its start each time), while an edit far from
// the end of what is coloured lexes a few checkpoints' worth of the text, not all of it. Edits of
// every kind: keys, line breaks, braces, a string or a comment opened and closed again, deletions
// across lines, in C, Python and Markdown texts that are lexed to their ends (their spans or their
// folds never reach their caps).
TEST_F(TextEditorTest, AnEditIsColouredFromACheckpointAsAWholePassColoursIt) {
  std::string c, py, md;
  const size_t kLength = 300u << 10;
  for (int i = 0; c.size() < kLength; i++) {
    // Blocks far apart: the fold candidates reach their cap only near the text's end.
    c += "f" + std::to_string(i) + "(x) {\n  {\n    z = y;\n  }\n";
    for (int k = 0; k < 60; k++) c += "  y = x;\n";
    c += "}\n";
  }
  for (int i = 0; py.size() < kLength; i++) py += "def f" + std::to_string(i) + "(x):\n    return x  # note\n\n";
  for (int i = 0; md.size() < kLength; i++) {
    md += "# Title " + std::to_string(i) + "\n\nSome *text* with [a link](http://x/) and `code`.\n\n";
  }
  struct Edit {
    double at;  // where, as a share of the text's length
    int remove;
    const char* insert;
  };
  const Edit edits[] = {
      {0.001, 0, "x"}, {0.001, 0, "yz "}, {0.002, 0, "\n"},  {0.003, 0, "{"},    {0.004, 0, "}"},
      {0.001, 3, ""},  {0.002, 0, "\""},  {0.01, 0, "\""},   {0.005, 0, "/*"},   {0.02, 0, "*/"},
      {0.003, 40, ""}, {0.5, 0, "word"},  {0.5, 12, "\n\n"}, {0.999, 0, "tail"}, {0.0, 0, "# "},
      {0.0, 2, ""},    {0.3, 0, "`"},     {0.31, 0, "`"},    {0.1, 0, "[x]("},   {0.1, 4, ""},
      {0.2, 0, "'''"}, {0.25, 0, "'''"},  {0.002, 1, "7"},   {0.6, 100, "{\n"},  {0.05, 0, "99 "},
  };
  for (const auto& [name, text] :
       {std::pair{"resumed.c", c}, std::pair{"resumed.py", py}, std::pair{"resumed.md", md}}) {
    std::string resumedPath = Write(name, text), wholePath = Write(std::string("whole-") + name, text);
    for (const std::string& p : {resumedPath, wholePath}) {
      ASSERT_TRUE(AppOpenTextPath(app, window, S(p), false, base::Str(), false));
    }
    TextEditorView* resumed = FindEditor(S(resumedPath));
    TextEditorView* whole = FindEditor(S(wholePath));
    ASSERT_TRUE(resumed && whole);
    ASSERT_NO_FATAL_FAILURE(FocusAndColour(resumed));
    ASSERT_NO_FATAL_FAILURE(FocusAndColour(whole));
    i64 resumedLexed = 0, wholeLexed = 0;
    for (const Edit& ed : edits) {
      for (TextEditorView* e : {resumed, whole}) {
        vorn::InputState* s = &e->state;
        int at = vorn::Utf8ClipLeft(vorn::InputValue(s), int(ed.at * s->text.len));
        vorn::Selection range{at, std::min(at + ed.remove, s->text.len)};
        ASSERT_TRUE(vorn::InputReplaceTextInRange(s, app, AppWindowForView(Owner(e)), &range, S(ed.insert)));
        gTextColourResumes = e == resumed;
        i64 before = e->syntaxBytesLexed;
        ASSERT_NO_FATAL_FAILURE(FocusAndColour(e));
        (e == resumed ? resumedLexed : wholeLexed) += e->syntaxBytesLexed - before;
        // A plain word or a line break changes nothing past its line: a checkpoint before it
        // and one or two after are lexed.
        bool local = ed.remove == 0 && (std::string(ed.insert) == "word" || std::string(ed.insert) == "tail" ||
                                        std::string(ed.insert) == "\n" || std::string(ed.insert) == "x");
        if (e == resumed && local) {
          EXPECT_LE(e->syntaxBytesLexed - before, 4 * kTextCheckpointBytes)
              << name << " " << ed.insert << " at " << ed.at;
        }
      }
      gTextColourResumes = true;
      const std::string what = std::string(name) + " after \"" + ed.insert + "\" at " + std::to_string(ed.at);
      ASSERT_EQ(Std(vorn::InputValue(&resumed->state)), Std(vorn::InputValue(&whole->state)));
      ASSERT_EQ(resumed->syntaxSpans.size(), whole->syntaxSpans.size()) << what;
      for (size_t i = 0; i < whole->syntaxSpans.size(); i++) {
        const vorn::TextSpan &a = resumed->syntaxSpans[i], &b = whole->syntaxSpans[i];
        ASSERT_TRUE(a.start == b.start && a.end == b.end && std::memcmp(&a.color, &b.color, sizeof a.color) == 0)
            << what << ": span " << i << " " << a.start << "-" << a.end << " against " << b.start << "-" << b.end;
      }
      ASSERT_EQ(resumed->foldCandidates.size(), whole->foldCandidates.size()) << what;
      for (size_t i = 0; i < whole->foldCandidates.size(); i++) {
        ASSERT_EQ(resumed->foldCandidates[i].start, whole->foldCandidates[i].start) << what << ": fold " << i;
        ASSERT_EQ(resumed->foldCandidates[i].end, whole->foldCandidates[i].end) << what << ": fold " << i;
      }
    }
    EXPECT_LT(resumedLexed * 2, wholeLexed)
        << name << ": the edits lexed " << resumedLexed << " bytes, whole passes " << wholeLexed;
  }
}

// Shut-down forgets the editors before the application drops the views, whose tabs then free
// each editor once.
TEST_F(TextEditorTest, ShutDownBeforeTheViewsGoFreesEachEditorOnce) {
  std::string path = Write("last.txt", "bye\n");
  ASSERT_TRUE(AppOpenTextPath(app, window, S(path), false, base::Str(), false));
  AppTextEditorShutdown();
  EXPECT_TRUE(gTextEditors.empty());
  vorn::TestAppFree(app);  // the views and their tabs go now
  app = vorn::TestAppNew();
}

// --- Closing with unsaved text ---

class TextCloseTest : public TextEditorTest {
 protected:
  // Two modified tabs in one text window.
  void OpenTwoModified() {
    pa = Write("one.txt", "1\n");
    pb = Write("two.txt", "2\n");
    ASSERT_TRUE(AppOpenTextPath(app, window, S(pa), false, base::Str(), false));
    ASSERT_TRUE(AppOpenTextPath(app, window, S(pb), false, base::Str(), false));
    a = FindEditor(S(pa));
    b = FindEditor(S(pb));
    ASSERT_TRUE(a && b);
    tv = Owner(a);
    ASSERT_EQ(Owner(b), tv);
    for (TextEditorView* e : {a, b}) {
      vorn::Ctx c = Ctx(tv);
      ASSERT_TRUE(TextTabFocus(tv, &c, e));
      vorn::TestRunUntilParked(app);  // a frame gives the editor its change listener
      vorn::Selection at{0, 0};
      ASSERT_TRUE(vorn::InputReplaceTextInRange(&e->state, app, AppWindowForView(tv), &at, S("+")));
      ASSERT_TRUE(e->modified);
    }
  }
  std::string pa, pb;
  TextEditorView* a = nullptr;
  TextEditorView* b = nullptr;
  AppView* tv = nullptr;
};

TEST_F(TextCloseTest, ClosingAWindowAsksAboutEachModifiedTabInTurn) {
  OpenTwoModified();
  vorn::Window* w = AppWindowForView(tv);
  vorn::AppClose(w);
  ASSERT_EQ(AppFmViewAlive(tv), tv) << "the window stays open";
  EXPECT_EQ(tv->textConfirmState, 2);
  EXPECT_EQ((int)tv->textConfirmEditor, a->uid) << "the first in dock order";
  EXPECT_EQ(tv->textEditor, a) << "its tab is made active";

  vorn::Ctx c = Ctx(tv);
  ConfirmDiscard(tv, &c, nullptr);
  ASSERT_EQ(AppFmViewAlive(tv), tv) << "closing again asks about the second";
  EXPECT_EQ(tv->textConfirmState, 2);
  EXPECT_EQ((int)tv->textConfirmEditor, b->uid);
  EXPECT_EQ(ReadAll(pa), "1\n") << "Don't save writes nothing";

  ConfirmSave(tv, &c, nullptr);
  EXPECT_EQ(ReadAll(pb), "+2\n");
  EXPECT_EQ(AppFmViewAlive(tv), nullptr) << "nothing is left to ask: the window closed";
}

TEST_F(TextCloseTest, CancelKeepsTheWindowAndAFailedSaveKeepsTheTabModified) {
  OpenTwoModified();
  vorn::Window* w = AppWindowForView(tv);
  vorn::AppClose(w);
  vorn::Ctx c = Ctx(tv);
  ConfirmStay(tv, &c, nullptr);
  EXPECT_EQ(tv->textConfirmState, 0);
  EXPECT_EQ(AppFmViewAlive(tv), tv);
  EXPECT_TRUE(a->modified && b->modified);

  // The folder of the first file is gone: its save fails and nothing closes.
  ASSERT_EQ(unlink(pa.c_str()), 0);
  std::string gone = dir / "gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
  std::string lost = gone + "/one.txt";
  base::StrFree(a->path);
  a->path = base::StrDup(S(lost));
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  TextDiskRemember(a);  // read from that path: no change on disk since to ask about
  vorn::AppClose(w);
  ASSERT_EQ(tv->textConfirmState, 2);
  ConfirmSave(tv, &c, nullptr);
  EXPECT_EQ(tv->textConfirmState, 0) << "the question is abandoned";
  EXPECT_TRUE(a->modified);
  EXPECT_EQ(AppFmViewAlive(tv), tv);
  EXPECT_EQ(LastMessage(tv), "Could not save the file.");
}

// Closing a tab: unmodified closes at once; modified asks, and Don't save closes it unwritten.
TEST_F(TextCloseTest, ClosingAModifiedTabAsksFirst) {
  OpenTwoModified();
  vorn::Ctx c = Ctx(tv);
  ASSERT_EQ(tv->textEditor, b);
  AppCloseTab(tv, &c);
  EXPECT_EQ(tv->textConfirmState, 1);
  EXPECT_EQ(FindEditor(S(pb)), b) << "not closed yet";
  ConfirmDiscard(tv, &c, nullptr);
  EXPECT_EQ(FindEditor(S(pb)), nullptr) << "closed without writing";
  EXPECT_EQ(ReadAll(pb), "2\n");
  EXPECT_EQ(tv->textEditor, a);
  a->modified = false;
  EXPECT_FALSE(TextTabAskSave(tv)) << "unmodified: nothing to ask";
}

// Quitting the whole program (the quit chord, a signal) closes nothing while a text window has
// unsaved text, though the file list's window comes first: each modified tab is asked about in
// turn, and the last answer quits.
TEST_F(TextCloseTest, AQuitAsksAboutEveryModifiedTabBeforeAnyWindowCloses) {
  OpenTwoModified();
  ASSERT_NE(tv, view) << "the text tabs have a window of their own";
  EXPECT_FALSE(vorn::AppCloseAll(app));
  EXPECT_EQ(AppFmViewAlive(view), view) << "the file list's window closed before the text was answered";
  ASSERT_EQ(AppFmViewAlive(tv), tv);
  EXPECT_EQ(tv->textConfirmState, 3);
  EXPECT_EQ((int)tv->textConfirmEditor, a->uid);

  vorn::Ctx c = Ctx(tv);
  ConfirmDiscard(tv, &c, nullptr);
  EXPECT_EQ(AppFmViewAlive(view), view);
  ASSERT_EQ(AppFmViewAlive(tv), tv);
  EXPECT_EQ(tv->textConfirmState, 3) << "then the second";
  EXPECT_EQ((int)tv->textConfirmEditor, b->uid);
  ConfirmSave(tv, &c, nullptr);
  EXPECT_EQ(ReadAll(pb), "+2\n");
  EXPECT_EQ(ReadAll(pa), "1\n");
  EXPECT_EQ(gQuitReason, 0);
  EXPECT_EQ(AppFmViewAlive(view), nullptr) << "every answer given: the quit closed every window";
  EXPECT_EQ(AppFmViewAlive(tv), nullptr);
}

// Cancel stops the quit; a quit without unsaved text closes every window at once.
TEST_F(TextCloseTest, CancelStopsAQuit) {
  OpenTwoModified();
  EXPECT_FALSE(vorn::AppCloseAll(app));
  vorn::Ctx c = Ctx(tv);
  ConfirmStay(tv, &c, nullptr);
  EXPECT_EQ(gQuitReason, 0);
  EXPECT_EQ(tv->textConfirmState, 0);
  EXPECT_EQ(AppFmViewAlive(view), view);
  EXPECT_EQ(AppFmViewAlive(tv), tv);
  a->modified = b->modified = false;
  EXPECT_TRUE(vorn::AppCloseAll(app));
  EXPECT_EQ(AppFmViewAlive(view), nullptr);
  EXPECT_EQ(AppFmViewAlive(tv), nullptr);
}

// A restart waits for every modified tab; Cancel drops it.
TEST_F(TextCloseTest, ARestartAsksAndCancelDropsIt) {
  OpenTwoModified();
  AppQuitWhenSaved(app, 2);
  EXPECT_EQ(gQuitReason, 2);
  EXPECT_EQ(tv->textConfirmState, 3);
  vorn::Ctx c = Ctx(tv);
  ConfirmStay(tv, &c, nullptr);
  EXPECT_EQ(gQuitReason, 0);
  EXPECT_EQ(tv->textConfirmState, 0);
  EXPECT_EQ(AppFmViewAlive(tv), tv);
}

}  // namespace
