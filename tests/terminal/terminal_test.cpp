// The terminal tab in a headless window: the bytes keys, pastes and the mouse send (the tab
// writes into a pipe that stands in for the pseudo terminal), selections copied across wrapped
// rows, the closing key after the shell ended, the smallest grid, and a real shell opened by
// the "open-terminal" command whose output reaches the screen.

#include "terminal/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/windows.h"
#include "commands/commands.h"
#include "settings_test_util.h"
#include "terminal/term_emu.h"
#include "terminal/term_pty_posix.h"
#include "transfer/clipboard_history.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"

namespace {

// Most tests here start with OpenPipeTerminal, which fills tv and readFd; Sent, Feed, Key and
// CellPoint rely on it and have nothing to work on before it. The two tests that run a real shell
// leave both unset and reach their terminal through view->terminal instead.
struct TerminalTabTest : SettingsTest {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Window* w = nullptr;
  TerminalView* tv = nullptr;
  // Read end of the pipe, or -1 while no pipe is open, which is how TearDown knows whether there
  // is something to close.
  int readFd = -1;
  std::string savedShell;
  bool hadShell = false;

  void SetUp() override {
    SettingsTest::SetUp();
    // The value is copied into a string because a later setenv may invalidate the pointer from
    // getenv. hadShell is kept apart so that a variable that was not set is restored as unset
    // rather than as empty.
    const char* shell = getenv("SHELL");
    hadShell = shell != nullptr;
    if (shell) savedShell = shell;
    app = vorn::TestAppNew();
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    w = OpenViewWindow(app, e.id, 800, 600);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    // The app goes first, while the read end of the pipe is still open: a write to a pipe with no
    // reader raises SIGPIPE, which by default ends the whole test program.
    vorn::TestAppFree(app);
    if (readFd >= 0) close(readFd);
    // The environment is shared by the whole process, so a script path left in SHELL would carry
    // over into the tests that run after this one.
    if (hadShell) {
      setenv("SHELL", savedShell.c_str(), 1);
    } else {
      unsetenv("SHELL");
    }
    ClipboardHistoryFree();
    SettingsTest::TearDown();
  }
  // Returned by value, so a caller stores it in a local before passing its address on.
  vorn::Ctx Ctx() { return vorn::Ctx{app, w, nullptr, view->entity, 0}; }

  // A terminal tab whose pseudo terminal is a pipe: what the tab sends is read back here.
  void OpenPipeTerminal() {
    int fds[2];
    // O_CLOEXEC keeps both ends out of programs started by exec. Only the read end is made
    // non-blocking, so that Sent on an empty pipe returns at once instead of waiting for bytes
    // that never come.
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    readFd = fds[0];
    Pty* pty = new Pty();
    pty->master = fds[1];
    pty->exited = true;  // no process behind it: closing signals nothing
    pty->refs = 1;
    tv = new TerminalView();
    tv->id = 900;
    tv->term = TermNew(80, 24, 5000);
    tv->pty = pty;
    // The tab is entered in the global list by hand, since no open call made it; the closing test
    // later checks that this list is empty again.
    gTerminals.push_back(tv);
    vorn::Ctx ctx = Ctx();
    AppNewTab(view, &ctx);
    // The terminal is attached once the new tab exists, and the frame drawn right after gives
    // gridBounds, cellW and cellH the values that CellPoint computes with.
    view->terminal = tv;
    Frame();
  }
  void Frame() {
    w->redraw = true;
    vorn::TestDraw(w);
  }
  // Reads until the pipe is empty, when the non-blocking read returns -1. The bytes are consumed,
  // so each call gives only what was sent since the one before, and a bare call discards it.
  // Appending with a length keeps zero bytes, which Ctrl+Space sends.
  std::string Sent() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(readFd, buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
    return out;
  }
  // Writes straight into the emulator, past pty->out and the drain, so the effect is there as soon
  // as the call returns.
  void Feed(const std::string& s) { TermWrite(tv->term, base::Str(s.data(), (int)s.size())); }
  // A key-down, or with key 0 a typed character; true when the tab took it.
  bool Key(int key, u32 character, bool shift, bool ctrl, bool alt, bool cmd = false) {
    vorn::KeyEvent e;
    e.key = key;
    e.character = character;
    e.down = true;
    e.shift = shift;
    e.ctrl = ctrl;
    e.alt = alt;
    e.cmd = cmd;
    vorn::Ctx ctx = Ctx();
    // Calls the tab's handler directly, not through the window, so the result shows what the tab
    // itself decided.
    return TerminalOnKey(view, &ctx, &e);
  }
  // Centre of a zero-based cell in window coordinates; the grid starts 4 pixels inside its bounds.
  // Column 3 gives x + 4 + 3.5 cell widths, half a cell away from either neighbour, so rounding
  // can't move the hit to another cell.
  base::PointF CellPoint(int col, int row) {
    return base::PointF{tv->gridBounds.x + 4 + tv->cellW * ((float)col + 0.5f),
                        tv->gridBounds.y + 4 + tv->cellH * ((float)row + 0.5f)};
  }
};

TEST_F(TerminalTabTest, KeysSendTheirBytes) {
  OpenPipeTerminal();
  struct Case {
    const char* what;
    int key;
    u32 character;
    bool shift, ctrl, alt;
    bool appCursor;
    // A std::string rather than a C string, because Ctrl+Space and Ctrl+2 expect a single zero
    // byte, which a C string would show as empty.
    std::string bytes;
  };
  // A letter arrives as a key-down and as a typed character, and just one of them may send: plain
  // letters go out on the character, Ctrl letters on the key-down, and the other half expects "".
  // With a modifier, cursor and function keys carry 1 plus shift 1, alt 2 and ctrl 4, so ctrl alt
  // Left has 1 + 4 + 2 = 7. Ctrl and Alt together with a typed character send the plain character,
  // as AltGr layouts need.
  const Case cases[] = {
      {"typed l", 0, 'l', false, false, false, false, "l"},
      {"key-down L", 'L', 0, false, false, false, false, ""},
      {"Enter", 13, 0, false, false, false, false, "\r"},
      {"alt Enter", 13, 0, false, false, true, false, "\033\r"},
      {"ctrl C", 'C', 0, false, true, false, false, "\x03"},
      {"typed ctrl c", 0, 3, false, true, false, false, ""},
      {"typed c with ctrl", 0, 'c', false, true, false, false, ""},
      {"typed b with alt", 0, 'b', false, false, true, false, "\033b"},
      {"typed e-acute with ctrl alt", 0, 0xE9, false, true, true, false, "\xC3\xA9"},
      {"typed euro", 0, 0x20AC, false, false, false, false, "\xE2\x82\xAC"},
      {"Up", 38, 0, false, false, false, false, "\033[A"},
      {"Up, application keys", 38, 0, false, false, false, true, "\033OA"},
      {"shift Up", 38, 0, true, false, false, false, "\033[1;2A"},
      {"shift Up, application keys", 38, 0, true, false, false, true, "\033[1;2A"},
      {"ctrl alt Left", 37, 0, false, true, true, false, "\033[1;7D"},
      {"Home, application keys", 36, 0, false, false, false, true, "\033OH"},
      {"End", 35, 0, false, false, false, false, "\033[F"},
      {"ctrl F5", 116, 0, false, true, false, false, "\033[15;5~"},
      {"F12", 123, 0, false, false, false, false, "\033[24~"},
      {"F1", 112, 0, false, false, false, false, "\033OP"},
      {"shift F2", 113, 0, true, false, false, false, "\033[1;2Q"},
      {"Delete", 46, 0, false, false, false, false, "\033[3~"},
      {"Page Up", 33, 0, false, false, false, false, "\033[5~"},
      {"shift Tab", 9, 0, true, false, false, false, "\033[Z"},
      {"Tab", 9, 0, false, false, false, false, "\t"},
      {"ctrl Backspace", 8, 0, false, true, false, false, "\x08"},
      {"alt Backspace", 8, 0, false, false, true, false, "\033\x7f"},
      {"Backspace", 8, 0, false, false, false, false, "\x7f"},
      {"Escape", 27, 0, false, false, false, false, "\033"},
      {"ctrl Space", 32, 0, false, true, false, false, std::string(1, '\0')},
      {"ctrl 2", '2', 0, false, true, false, false, std::string(1, '\0')},
      {"ctrl [", 219, 0, false, true, false, false, "\033"},
      {"ctrl \\", 220, 0, false, true, false, false, "\x1c"},
      {"ctrl ]", 221, 0, false, true, false, false, "\x1d"},
      {"ctrl 6", '6', 0, false, true, false, false, "\x1e"},
      {"ctrl /", 191, 0, false, true, false, false, "\x1f"},
      {"ctrl alt A", 'A', 0, false, true, true, false, ""},
      {"F13", 124, 0, false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    tv->term->appCursorKeys = c.appCursor;
    // The key counts as taken even where no bytes are expected; a false result would let the
    // window act on it as well.
    EXPECT_TRUE(Key(c.key, c.character, c.shift, c.ctrl, c.alt)) << c.what;
    EXPECT_EQ(Sent(), c.bytes) << c.what;
  }
}

// The same key without a character is given twice, and only cmd differs: with it the handler
// returns false and leaves the key to the window, without it the key is swallowed. Neither sends a
// byte.
TEST_F(TerminalTabTest, UntranslatedKeyWithCommandReachesTheWindow) {
  OpenPipeTerminal();
  EXPECT_FALSE(Key('K', 0, false, false, false, true));
  EXPECT_TRUE(Key('K', 0, false, false, false, false)) << "swallowed without the platform modifier";
  EXPECT_EQ(Sent(), "");
}

TEST_F(TerminalTabTest, KeysThroughTheWindowReachTheShellFirst) {
  // Unlike the Key helper, this passes through the window's own dispatch, so a focus or shortcut
  // handler that took Tab or Ctrl+C first would show up as missing bytes.
  OpenPipeTerminal();
  // Typed characters, then Enter; Tab goes to the shell, not to the window's focus walk.
  vorn::TestSimulateKeystrokes(w, "l s tab enter ctrl-c");
  EXPECT_EQ(Sent(), "ls\t\r\x03");
}

TEST_F(TerminalTabTest, ShiftPageKeysScrollTheViewBackAndForth) {
  OpenPipeTerminal();
  for (int i = 0; i < 100; i++) Feed("line " + std::to_string(i) + "\r\n");
  // A hundred lines, each ending in a line break, plus the row the cursor then stands on make 101
  // rows; 24 stay on the screen and 77 go to the scrollback.
  ASSERT_EQ(tv->term->scrollbackCount, 100 - 23);
  EXPECT_TRUE(Key(33, 0, true, false, false));
  // A page is one row less than the screen, 24 - 1 = 23, so one row stays in sight between pages.
  EXPECT_EQ(tv->scrollOffset, 23);
  // Five more pages would reach 23 + 5 * 23 = 138, which is past the 77 rows kept.
  for (int i = 0; i < 5; i++) Key(33, 0, true, false, false);
  EXPECT_EQ(tv->scrollOffset, 77) << "clamped to the scrollback";
  Key(34, 0, true, false, false);
  EXPECT_EQ(tv->scrollOffset, 77 - 23);
  EXPECT_EQ(Sent(), "");
  Key(0, 'x', false, false, false);
  EXPECT_EQ(tv->scrollOffset, 0) << "input returns to the live screen";
}

TEST_F(TerminalTabTest, PastesTurnLineBreaksIntoReturnsAndDropControls) {
  OpenPipeTerminal();
  struct Case {
    const char* clip;
    bool bracketed;
    const char* bytes;
  };
  // CR LF becomes one return, a lone LF becomes a return, and a tab and a lone CR stay. Other
  // control characters, ESC among them, are dropped: the end marker inside the fourth clip is left
  // as the plain text "[201~", so the only real end marker is the one the tab adds itself.
  const Case cases[] = {
      {"a\r\nb\nc", false, "a\rb\rc"},
      {"a\r\nb\nc", true, "\33[200~a\rb\rc\33[201~"},
      {"x\ty\rz", false, "x\ty\rz"},
      {"evil\33[201~rm -rf /\x03\n", true, "\33[200~evil[201~rm -rf /\r\33[201~"},
      {"\x07\x1b[31mred", false, "[31mred"},
  };
  for (const Case& c : cases) {
    tv->term->bracketedPaste = c.bracketed;
    vorn::TestWriteToClipboard(base::Str(c.clip));
    EXPECT_TRUE(Key('V', 0, true, true, false)) << c.clip;
    EXPECT_EQ(Sent(), c.bytes) << c.clip;
  }
  vorn::TestWriteToClipboard(base::Str("ins"));
  EXPECT_TRUE(Key(45, 0, true, false, false));
  EXPECT_EQ(Sent(), "ins") << "shift Insert pastes";
}

TEST_F(TerminalTabTest, MouseReportsToAProgramThatAskedForThem) {
  OpenPipeTerminal();
  struct Case {
    const char* modes;
    std::string press, release;
  };
  // The cases run in order and build on each other: the second only switches 1006 off and relies
  // on mode 1000 still being on from the first. The older form adds 32 to the button and 33 to the
  // zero-based column and row, and gives button 3 for a release (32 + 3 = 35), while the 1006 form
  // keeps the button and marks the release with a small m.
  const Case cases[] = {
      {"\033[?1000h\033[?1006h", "\033[<0;1;1M", "\033[<0;1;1m"},
      {"\033[?1006l", std::string("\033[M") + (char)32 + (char)33 + (char)33,
       std::string("\033[M") + (char)35 + (char)33 + (char)33},
  };
  for (const Case& c : cases) {
    Feed(c.modes);
    vorn::TestSimulateMouseDown(w, CellPoint(0, 0), vorn::MouseLeft, vorn::Modifiers{}, 1);
    // The + 1 skips the escape character, so that it isn't printed in the failure message.
    EXPECT_EQ(Sent(), c.press) << c.modes + 1;
    vorn::TestSimulateMouseUp(w, CellPoint(0, 0), vorn::MouseLeft, vorn::Modifiers{}, 1);
    EXPECT_EQ(Sent(), c.release) << c.modes + 1;
  }
  // Ctrl adds 16 and the right button is 2; a cell far out is clamped to the grid.
  Feed("\033[?1006h");
  vorn::Modifiers ctrl;
  ctrl.ctrl = true;
  vorn::TestSimulateMouseDown(w, CellPoint(3, 2), vorn::MouseRight, ctrl, 1);
  // 18 is the right button 2 plus 16 for Ctrl; the zero-based cell (3, 2) is reported one-based as
  // 4;3. The release below is made without Ctrl and so carries a plain 2.
  EXPECT_EQ(Sent(), "\033[<18;4;3M");
  vorn::TestSimulateMouseUp(w, CellPoint(3, 2), vorn::MouseRight, vorn::Modifiers{}, 1);
  EXPECT_EQ(Sent(), "\033[<2;4;3m");
  // Motion: mode 1002 reports a held button once per new cell; mode 1000 never.
  Feed("\033[?1002h");
  vorn::TestSimulateMouseDown(w, CellPoint(1, 1), vorn::MouseLeft, vorn::Modifiers{}, 1);
  // Discards the report of the press, so that the next check sees motion alone.
  Sent();
  vorn::TestSimulateMouseMove(w, CellPoint(2, 1), true, vorn::MouseLeft, vorn::Modifiers{});
  vorn::TestSimulateMouseMove(w, CellPoint(2, 1), true, vorn::MouseLeft, vorn::Modifiers{});
  // Two moves within one cell give one report. Its code is 32 for motion plus 0 for the left
  // button.
  EXPECT_EQ(Sent(), "\033[<32;3;2M");
  vorn::TestSimulateMouseUp(w, CellPoint(2, 1), vorn::MouseLeft, vorn::Modifiers{}, 1);
  Sent();
  Feed("\033[?1000h");
  vorn::TestSimulateMouseMove(w, CellPoint(5, 1), false, vorn::MouseLeft, vorn::Modifiers{});
  EXPECT_EQ(Sent(), "");
}

TEST_F(TerminalTabTest, WheelInAFullScreenProgramSendsOneReport) {
  OpenPipeTerminal();
  Feed("\033[?1049h\033[?1000h\033[?1006h");
  // Three rows of wheel travel still make one report, with code 65 for wheel down, and not one
  // report per row as the arrow keys below do.
  vorn::TestSimulateScrollWheel(w, CellPoint(4, 5), base::PointF{0, -3 * tv->cellH}, vorn::Modifiers{});
  EXPECT_EQ(Sent(), "\033[<65;5;6M");
  // Without reports the alternate screen turns lines into arrow keys.
  Feed("\033[?1000l");
  vorn::TestSimulateScrollWheel(w, CellPoint(4, 5), base::PointF{0, 2 * tv->cellH}, vorn::Modifiers{});
  EXPECT_EQ(Sent(), "\033[A\033[A");
}

TEST_F(TerminalTabTest, WheelScrollsTheScrollbackOnThePrimaryScreen) {
  OpenPipeTerminal();
  // Forty lines and the cursor's row make 41 rows, so with 24 on the screen 17 can be scrolled
  // back to; the 100 rows asked for later must stop there.
  for (int i = 0; i < 40; i++) Feed("l" + std::to_string(i) + "\r\n");
  vorn::TestSimulateScrollWheel(w, CellPoint(1, 1), base::PointF{0, 5 * tv->cellH}, vorn::Modifiers{});
  EXPECT_EQ(tv->scrollOffset, 5);
  vorn::TestSimulateScrollWheel(w, CellPoint(1, 1), base::PointF{0, 100 * tv->cellH}, vorn::Modifiers{});
  EXPECT_EQ(tv->scrollOffset, tv->term->scrollbackCount);
  EXPECT_EQ(Sent(), "");
}

TEST_F(TerminalTabTest, SelectionAcrossAWrappedRowCopiesWithoutANewline) {
  OpenPipeTerminal();
  // Five characters wider than the grid, whatever its width, so the line fills row 1 and goes on
  // in row 2. That puts "next" on row 3, where the drag ends.
  std::string longLine(tv->term->cols + 5, 'w');
  Feed("first line\r\n" + longLine + "\r\nnext");
  // The mark is on the row that is continued, not on the continuation; copying must join rows 1
  // and 2 and still break the line after rows 0 and 2.
  ASSERT_EQ(tv->term->wrapped[1], 1);
  // A drag from the start of "first" to the end of "next".
  vorn::TestSimulateMouseDown(w, CellPoint(0, 0), vorn::MouseLeft, vorn::Modifiers{}, 1);
  vorn::TestSimulateMouseMove(w, CellPoint(3, 3), true, vorn::MouseLeft, vorn::Modifiers{});
  vorn::TestSimulateMouseUp(w, CellPoint(3, 3), vorn::MouseLeft, vorn::Modifiers{}, 1);
  ASSERT_TRUE(tv->hasSelection);
  EXPECT_TRUE(Key('C', 0, true, true, false));
  base::Str copied = vorn::TestReadFromClipboard(nullptr);
  EXPECT_EQ(std::string(copied.s ? copied.s : "", (size_t)copied.len), "first line\n" + longLine + "\nnext");
  // The string read from the clipboard belongs to the caller, and is freed once the comparison has
  // made its own copy.
  base::StrFree(copied);
  // A right press with a selection copies and clears it; without one it pastes.
  vorn::TestSimulateMouseDown(w, CellPoint(5, 5), vorn::MouseRight, vorn::Modifiers{}, 1);
  EXPECT_FALSE(tv->hasSelection);
  EXPECT_EQ(Sent(), "");
  vorn::TestSimulateMouseDown(w, CellPoint(5, 5), vorn::MouseRight, vorn::Modifiers{}, 1);
  // The pasted text is what the first right press copied; its line breaks go out as returns, by
  // the same rule as a paste from the keyboard.
  EXPECT_EQ(Sent(), "first line\r" + longLine + "\rnext");
}

TEST_F(TerminalTabTest, AfterTheShellEndedEnterClosesTheTabAndOtherKeysDoNothing) {
  OpenPipeTerminal();
  // Only the tab's own flag is set, as the drain would do at the end of a shell.
  tv->exited = true;
  EXPECT_TRUE(Key(0, 'x', false, false, false));
  EXPECT_TRUE(Key('C', 0, false, true, false));
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(view->terminal, tv);
  EXPECT_TRUE(Key(13, 0, false, false, false));
  // tv points to freed memory from here on, so the checks look only at the view and the global
  // list.
  EXPECT_EQ(view->terminal, nullptr) << "the tab closed";
  EXPECT_TRUE(gTerminals.empty()) << "and its terminal was freed";
}

TEST_F(TerminalTabTest, ANarrowWindowStillGivesTenColumns) {
  OpenPipeTerminal();
  Frame();
  EXPECT_GT(tv->term->cols, 10);
  EXPECT_GT(tv->term->rows, 2);
  // Far too small for the normal grid. Two frames follow before the size is read, so a size taken
  // from one frame's layout has a second frame to settle in.
  vorn::TestSimulateResize(w, 60, 90);
  Frame();
  Frame();
  EXPECT_EQ(tv->term->cols, 10);
  EXPECT_EQ(tv->term->rows, 2);
}

TEST_F(TerminalTabTest, ScreenTextAndModes) {
  OpenPipeTerminal();
  Feed(
      "one  \r\n\xE4\xB8\xAD"
      "x\033[?1002h\033[?1006h\033[?1049h\033[3;5H");
  // Leaving the alternate screen brings back the primary one with its text, while the mouse modes
  // set in between stay on, as the modes checked below show.
  Feed("\033[?1049l");
  std::string text(TerminalScreenTextTemp(tv).s);
  // Ten bytes: the blanks after "one" are trimmed, the wide character gives its three UTF-8 bytes
  // once though it fills two cells, and an empty row gives a bare line break.
  EXPECT_EQ(text.substr(0, 10),
            "one\n\xE4\xB8\xAD"
            "x\n\n");
  EXPECT_EQ(std::string(TerminalModesJsonTemp(tv).s), ",\"mouse\":1002,\"sgrMouse\":1,\"alt\":0,\"cursor\":[" +
                                                          std::to_string(tv->term->cursorCol) + "," +
                                                          std::to_string(tv->term->cursorRow) + "]");
  EXPECT_EQ(std::string(TerminalTitleTemp(tv).s), "Terminal");
  // Sequence 0 sets the title. Sequence 7 gives the folder as a file URL, from which the host is
  // dropped and the path kept.
  Feed("\033]0;my title\007\033]7;file://h/tmp\007");
  EXPECT_EQ(std::string(TerminalTitleTemp(tv).s), "my title");
  EXPECT_EQ(std::string(TerminalLocationTemp(tv).s), "/tmp");
  EXPECT_EQ(std::string(TerminalDirTemp(view).s), "/tmp");
}

TEST_F(TerminalTabTest, OpenTerminalRunsTheShellInTheListedFolder) {
  // The shell is a script that prints where it runs, what terminal it is and its size.
  std::string script = root + "/shell.sh";
  // The temporary stream is closed at the end of this statement, so the script is complete and no
  // longer open for writing when it is run; the system may refuse to execute a file that is.
  std::ofstream(script) << "#!/bin/sh\necho \"in $(pwd) as $TERM/$COLORTERM\"\nstty size\nexit 0\n";
  chmod(script.c_str(), 0755);
  setenv("SHELL", script.c_str(), 1);
  vorn::Ctx ctx = Ctx();
  ASSERT_TRUE(AppGoPath(view, base::Str(real.c_str())));
  CmdRun(view, &ctx, kCmdOpenTerminal);
  ASSERT_NE(view->terminal, nullptr);
  TerminalView* t = view->terminal;
  EXPECT_EQ(std::string(t->folder.s, (size_t)t->folder.len), real);
  // The shell's output and its end arrive through ExecDrain on this thread, so the loop has to
  // keep calling it. The deadline turns a shell that hangs into a failed check instead of a test
  // that never ends.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!t->exited && std::chrono::steady_clock::now() < end) {
    vorn::ExecDrain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(t->exited);
  EXPECT_EQ(t->exitCode, 0);
  std::string screen(TerminalScreenTextTemp(t).s);
  // Keeps the text up to the first empty row, with the line break of the last printed one. Should
  // no empty row be found, npos + 1 wraps to 0 and the comparison fails on an empty string. stty
  // prints rows before columns, hence 24 80.
  EXPECT_EQ(screen.substr(0, screen.find("\n\n") + 1), "in " + real + " as xterm-256color/truecolor\n24 80\n");
}

TEST_F(TerminalTabTest, AShellThatCannotRunEndsWith127AndAMissingFolderIsNotUsed) {
  setenv("SHELL", "/nonexistent/shell", 1);
  vorn::Ctx ctx = Ctx();
  // Opening succeeds even though the shell can't be executed; that failure shows only later, as
  // the exit code.
  ASSERT_TRUE(AppOpenTerminal(view, &ctx, base::Str("/no/such/folder")));
  TerminalView* t = view->terminal;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->folder.len, 0) << "a folder that is not there is not used";
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!t->exited && std::chrono::steady_clock::now() < end) {
    vorn::ExecDrain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(t->exitCode, 127) << "a shell that fails to execute ends at once with 127";
}

TEST(TerminalBytes, MouseReportEncoding) {
  struct Case {
    int code, col, row;
    bool release, sgr;
    std::string bytes;
  };
  // Columns and rows are zero-based here. A release in the older form replaces the button with 3
  // but keeps the modifiers: 32 + 3 + 24 = 59. That form has one byte per coordinate, so column
  // 222 is the last exact one (222 + 33 = 255) and row 300 is held at 255.
  const Case cases[] = {
      {0, 0, 0, false, true, "\033[<0;1;1M"},
      {64, 9, 4, false, true, "\033[<64;10;5M"},
      {16, 0, 0, true, true, "\033[<16;1;1m"},
      {0, 0, 0, false, false, std::string("\033[M") + (char)32 + (char)33 + (char)33},
      {24, 0, 0, true, false, std::string("\033[M") + (char)(32 + 3 + 24) + (char)33 + (char)33},
      {0, 221, 300, false, false, std::string("\033[M") + (char)32 + (char)254 + (char)255},
      {0, 222, 0, false, false, std::string("\033[M") + (char)32 + (char)255 + (char)33},
  };
  for (const Case& c : cases) {
    base::Str b = TermMouseBytesTemp(c.code, c.col, c.row, c.release, c.sgr);
    EXPECT_EQ(std::string(b.s, (size_t)b.len), c.bytes) << c.code << " " << c.col;
  }
}

TEST(TerminalBytes, Palette) {
  struct Case {
    int index;
    u8 r, g, b;
  };
  // From 16 on the colours form a 6 x 6 x 6 cube with the levels 0, 95, 135, 175, 215 and 255: 110
  // - 16 = 94 = 2 * 36 + 3 * 6 + 4, which gives 135, 175, 215. From 232 on they are greys in steps
  // of 10 from 8, so 255 is 8 + 23 * 10 = 238.
  const Case cases[] = {{0, 0x1E, 0x1E, 0x1E}, {7, 0xCC, 0xCC, 0xCC}, {8, 0x76, 0x76, 0x76}, {15, 0xF2, 0xF2, 0xF2},
                        {16, 0, 0, 0},         {196, 255, 0, 0},      {231, 255, 255, 255},  {21, 0, 0, 255},
                        {232, 8, 8, 8},        {255, 238, 238, 238},  {110, 135, 175, 215}};
  for (const Case& c : cases) {
    vorn::Rgba got = PaletteColor(nullptr, c.index);
    EXPECT_EQ(got.r, c.r) << c.index;
    EXPECT_EQ(got.g, c.g) << c.index;
    EXPECT_EQ(got.b, c.b) << c.index;
    EXPECT_EQ(got.a, 255) << c.index;
  }
}

// A flood of output reaches the screen model one slice per drain; each drain posts the next one
// while output waits, and the end of the shell is seen only after its last byte.
TEST_F(TerminalTabTest, OutputReachesTheScreenASlicePerDrain) {
  OpenPipeTerminal();
  std::string flood;
  for (int i = 0; flood.size() < 3 * (size_t)kTermDrainSlice; i++) flood += "row " + std::to_string(i) + "\r\n";
  Pty* pty = tv->pty;
  // pty->out is guarded by this mutex, so the test fills it under the lock.
  pty->mu.Lock();
  char* at = pty->out.AppendBlanks((int)flood.size());
  ASSERT_NE(at, nullptr);
  memcpy(at, flood.data(), flood.size());
  pty->mu.Unlock();
  // The pty has been marked as ended since OpenPipeTerminal, so with the tab's own flag cleared
  // the drain has an end to discover, and the checks can tell when it does.
  tv->exited = false;

  TerminalsDrain();
  EXPECT_EQ(pty->out.len, (int)flood.size() - kTermDrainSlice) << "one slice taken";
  EXPECT_FALSE(tv->exited) << "the end waits behind the rest of the output";
  gTermWakeMu.Lock();
  bool posted = gTermWakePosted;
  gTermWakeMu.Unlock();
  EXPECT_TRUE(posted) << "the next slice is queued";

  // Runs the posted drain and those it posts in turn until nothing is queued, so the rest of the
  // flood arrives without further calls from here.
  vorn::TestRunUntilParked(app);
  EXPECT_EQ(pty->out.len, 0);
  EXPECT_TRUE(tv->exited);
  // The flood ends in CR LF, so searching back from three before its end finds the start of the
  // last row; cutting two characters then leaves, for example, "row 42" from "row 42\r\n".
  std::string last = flood.substr(flood.rfind("row ", flood.size() - 3));
  last.resize(last.size() - 2);
  EXPECT_NE(std::string(TerminalScreenTextTemp(tv).s).find(last), std::string::npos) << last;
}

// Output that a few bytes amplify (a repeat of the last character 10,000 times in 9 bytes) is
// drained by the cells it writes, not by its bytes: a drain stops past its budget, by at most one
// repeat and the rows it scrolls, and the next drain goes on where it stopped.
TEST_F(TerminalTabTest, AmplifiedOutputIsDrainedByTheCellsItWrites) {
  OpenPipeTerminal();
  // One repeat writes 10,000 cells, and blanks and keeps a row for each of its 125 lines; three
  // and a half budgets' worth of them come in some 1,100 bytes, far inside one slice.
  const u64 oneRepeat = 10000 + 125 * 2 * 80;
  // The budget is multiplied by 7 before it is halved, so the half isn't lost to integer division.
  // One repeat counts as 10000 + 125 * 2 * 80 = 30000 cells.
  const int repeats = (int)(kTermDrainCells * 7 / 2 / oneRepeat);
  // The sequence repeats the last character printed, so there has to be one before the first
  // repeat.
  std::string flood = "x";
  for (int i = 0; i < repeats; i++) flood += "\033[10000b";
  Pty* pty = tv->pty;
  pty->mu.Lock();
  char* at = pty->out.AppendBlanks((int)flood.size());
  ASSERT_NE(at, nullptr);
  memcpy(at, flood.data(), flood.size());
  pty->mu.Unlock();
  tv->exited = false;

  // The counter runs on over the terminal's life, so each drain is measured as a difference.
  u64 before = tv->term->cellsWritten;
  TerminalsDrain();
  u64 first = tv->term->cellsWritten - before;
  EXPECT_GE(first, (u64)kTermDrainCells);
  EXPECT_LE(first, (u64)kTermDrainCells + oneRepeat);
  // pending holds bytes already taken out of pty->out but not yet handed to the emulator; the end
  // of the shell may not be reported while it has any.
  EXPECT_GT(tv->pending.len, 0) << "the rest of the slice waits";
  EXPECT_FALSE(tv->exited);
  gTermWakeMu.Lock();
  bool posted = gTermWakePosted;
  gTermWakeMu.Unlock();
  EXPECT_TRUE(posted) << "the next drain is queued";

  // Starts at 1 for the drain already made above. The limit of 10000 ends the loop if a drain
  // makes no progress.
  int drains = 1;
  for (; drains < 10000 && (tv->pending.len > 0 || pty->out.len > 0); drains++) {
    u64 at = tv->term->cellsWritten;
    TerminalsDrain();
    EXPECT_LE(tv->term->cellsWritten - at, (u64)kTermDrainCells + oneRepeat) << drains;
  }
  EXPECT_EQ(tv->pending.len, 0);
  EXPECT_GE(tv->term->cellsWritten - before, (u64)repeats * 10000) << "every repeat was written";
  // Three drains can cover three budgets and three repeats at most, which is short of the three
  // and a half budgets queued.
  EXPECT_GE(drains, 4);
  // Lets the drains still posted run, so that the end of the shell has been seen by the next
  // check.
  vorn::TestRunUntilParked(app);
  EXPECT_TRUE(tv->exited);
  std::string screen = TerminalScreenTextTemp(tv).s;
  EXPECT_EQ(screen.substr(0, 80), std::string(80, 'x'));
}

}  // namespace
