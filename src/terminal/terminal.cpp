// The terminal tab. Invariants: every TerminalView lives in gTerminals from its opening until
// TerminalFree; only TerminalsWake runs off the main thread, and it touches nothing but the
// wake mutex, its flag and the main-thread queue, so at most one drain is queued for all
// terminals; nothing is written to a shell that has ended; a paste never carries ESC or another
// C0 control but tab and line breaks, so pasted text cannot end a bracketed paste early or type
// control keys.

#include "terminal/terminal.h"

#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "commands/file_menu.h"
#include "terminal/term_emu.h"
#include "terminal/term_pty_posix.h"
#include "text_tab/text_editor.h"
#include "transfer/file_ops.h"
#include "vorn/base/exec.h"
#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/tabs.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

std::vector<TerminalView*> gTerminals;
// Guards gTermWakePosted alone. The list of terminals has no lock, because just the main thread
// reads or changes it.
base::Mutex gTermWakeMu;
// True from the moment a drain is queued until that drain starts to run.
bool gTermWakePosted = false;

namespace {

// The size before the first layout. TermFitGrid replaces it once the grid's bounds are known.
constexpr int kTermCols = 80, kTermRows = 24, kTermScrollback = 5000;
constexpr float kTermPad = 4;  // the grid's padding on every side
constexpr int kTermMinCols = 10, kTermMinRows = 2;
constexpr int kTermNotifyMs = 4000;

// Gives each terminal an id that its mouse listeners carry instead of a pointer. A failed opening
// uses up its number too, which does no harm, since ids need to be distinct but not consecutive.
int nextUid = 1;

// Window virtual-key codes of the keys the tab translates.
enum : int {
  kTermKeyBackspace = 8,
  kTermKeyTab = 9,
  kTermKeyEnter = 13,
  kTermKeyEscape = 27,
  kTermKeySpace = 32,
  kTermKeyPageUp = 33,
  kTermKeyPageDown = 34,
  kTermKeyEnd = 35,
  kTermKeyHome = 36,
  kTermKeyLeft = 37,
  kTermKeyUp = 38,
  kTermKeyRight = 39,
  kTermKeyDown = 40,
  kTermKeyInsert = 45,
  kTermKeyDelete = 46,
  kTermKeyF1 = 112,
  kTermKeyF5 = 116,
  kTermKeyF12 = 123,
  kTermKeySlash = 191,
  kTermKeyOpenBracket = 219,
  kTermKeyBackslash = 220,
  kTermKeyCloseBracket = 221,
};

// The numbers of F5 to F12 in their "ESC [ n ~" sequences.
constexpr int kCodes[8] = {15, 17, 18, 19, 20, 21, 23, 24};

// Turns a listener's id back into a view. Null means the terminal was freed after the frame that
// made the listener, and the mouse handlers then do nothing.
TerminalView* TermFind(u64 id) {
  for (TerminalView* t : gTerminals) {
    if ((u64)t->id == id) return t;
  }
  return nullptr;
}

base::Str TermTemp(const std::string& s) { return base::StrDupTemp(s.data(), (int)s.size()); }

// The gate for what the user types, pastes or does with the mouse: it drops input once the shell's
// end has been seen. The emulator's own replies bypass it, as TerminalsDrain writes them while
// `exited` is known to be false.
void TermSend(TerminalView* tv, base::Str bytes) {
  if (!tv || tv->exited || bytes.len <= 0) return;
  PtyWrite(tv->pty, bytes);
}

// Input went to the program: the view follows the live screen and the selection goes.
void TermBackToLive(TerminalView* tv) {
  tv->scrollOffset = 0;
  tv->hasSelection = false;
  tv->selecting = false;
}

void TermAppendUtf8(std::string* out, u32 cp) {
  char bytes[4];
  // The encoder fills `bytes` and returns the length before append runs, so append sees finished
  // bytes. Four are enough for any code point in UTF-8.
  out->append(bytes, (size_t)base::Utf8Encode(bytes, cp));
}

// Appends cells [from, to) of a line as text: right halves skipped, code point 0 a space.
void TermAppendCells(std::string* out, const TermCell* cells, int len, int from, int to) {
  // Both ends are clamped, so a caller may ask past a line that stores fewer cells than the grid
  // has columns; the part that is not there adds nothing.
  for (int i = std::max(from, 0); i < std::min(to, len); i++) {
    if (cells[i].width == 0) continue;
    TermAppendUtf8(out, cells[i].cp == 0 ? 32 : cells[i].cp);
  }
}

// Empty cells come out of TermAppendCells as spaces, so without this every short row would carry
// blanks up to its stored length.
void TermTrimSpaces(std::string* s) {
  while (!s->empty() && s->back() == ' ') s->pop_back();
}

bool TermIsLocalDir(base::Str dir) {
  if (dir.len <= 0 || dir.s[0] != '/') return false;  // stores, archives, places and "pe://" paths
  // The copy supplies the terminating zero that stat needs, which a Str with a length does not
  // promise. stat follows symbolic links, so a link to a folder counts as a folder.
  std::string path(dir.s, (size_t)dir.len);
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// --- Opening and closing ---

bool AppOpenTerminal(AppView* view, vorn::Ctx* ctx, base::Str folder) {
  if (!view) return false;
  // Anything but an existing local folder becomes empty, and the shell then starts in the
  // program's own working folder instead of the opening failing.
  base::Str dir = TermIsLocalDir(folder) ? folder : base::Str();
  TerminalView* tv = new TerminalView();
  tv->id = nextUid++;
  tv->folder = dir.len > 0 ? base::StrDup(dir) : base::Str();
  tv->term = TermNew(kTermCols, kTermRows, kTermScrollback);
  base::Str err;
  // Emulator and pseudo terminal get the same size, so the program's first lines wrap where the
  // emulator wraps them. Without an emulator no shell is started, and the missing `pty` leads both
  // failures into the one branch below.
  if (tv->term) tv->pty = PtyStart(PtyDefaultShellTemp(), dir, kTermCols, kTermRows, &TerminalsWake, &err);
  if (!tv->pty) {
    // `err` is empty when it was the emulator that could not be made. `text` may share the bytes
    // of `err`, so `err` is freed only after the notification call.
    base::Str text = err.len > 0 ? err : base::Str("Could not start the terminal");
    if (ctx) AppNotify(ctx, text, vorn::component::NotificationError, kTermNotifyMs);
    base::StrFree(err);
    TermFree(tv->term);
    base::StrFree(tv->folder);
    delete tv;
    return false;
  }
  // The reader thread may already have woken us before this push. Nothing is lost: the drain it
  // queued runs on the main thread, so it cannot start until this function has returned and the
  // view is in the list.
  gTerminals.push_back(tv);
  AppNewTab(view, ctx);
  view->terminal = tv;
  // TerminalOnKey leaves keys alone while a text input has the focus, so an input that kept it
  // would stop the new shell from getting any typing.
  if (ctx && ctx->window && ctx->window->focusedInput)
    vorn::InputBlur(ctx->window->focusedInput, ctx->app, ctx->window);
  if (ctx) vorn::Notify(ctx);
  return true;
}

// Takes the view off the list first, so that neither a queued drain nor a mouse listener can find
// it while its parts are released. PtyClose gives up just the owner's reference; the reader thread
// may outlive this call and holds its own. Main thread only; null does nothing.
void TerminalFree(TerminalView* tv) {
  if (!tv) return;
  gTerminals.erase(std::remove(gTerminals.begin(), gTerminals.end(), tv), gTerminals.end());
  PtyClose(tv->pty);
  TermFree(tv->term);
  tv->pending.Free();
  base::StrFree(tv->folder);
  delete tv;
}

base::Str TerminalTitleTemp(TerminalView* tv) {
  if (tv && tv->term && tv->term->title.len > 0) return base::StrDupTemp(tv->term->title);
  return base::StrDupTemp(base::Str("Terminal"));
}

base::Str TerminalLocationTemp(TerminalView* tv) {
  if (!tv) return base::Str();
  // The folder the emulator has recorded wins over the one the tab was opened in. It is not
  // checked here; AppOpenTerminal tests it when it becomes the start of another terminal.
  if (tv->term && tv->term->cwd.len > 0) return base::StrDupTemp(tv->term->cwd);
  return tv->folder.len > 0 ? base::StrDupTemp(tv->folder) : base::Str();
}

// Finds the folder for a terminal opened from this view: a terminal tab gives its own location, a
// file list its folder if that is a real local one. An empty result does not stop the open
// command, which then starts in the program's folder.
base::Str TerminalDirTemp(AppView* view) {
  if (!view) return base::Str();
  if (view->terminal) return TerminalLocationTemp(view->terminal);
  const FileList& list = view->list;
  if (list.isInfo || list.isSearch || list.isSpecial || list.placeKind) return base::Str();
  return TermIsLocalDir(list.dir) ? base::StrDupTemp(list.dir) : base::Str();
}

// --- Output ---

void TerminalsWake() {
  gTermWakeMu.Lock();
  // With two shells waking in a row, the first finds false and posts, the second finds true and
  // leaves it to the drain already queued, which visits every terminal.
  bool post = !gTermWakePosted;
  gTermWakePosted = true;
  gTermWakeMu.Unlock();
  if (post) vorn::ExecPost(base::MakeFunc0(&TerminalsDrain));
}

void TerminalsDrain() {
  gTermWakeMu.Lock();
  // Cleared before any buffer is read. A wake that arrives during the loop then queues another
  // drain; cleared at the end instead, output for a terminal already visited would sit unseen
  // until something else woke us.
  gTermWakePosted = false;
  gTermWakeMu.Unlock();
  bool changed = false;
  bool more = false;
  for (TerminalView* tv : gTerminals) {
    if (!tv->pty || tv->exited) continue;
    bool exited = false, left = false;
    int code = 0;
    base::Vec<char>& pending = tv->pending;
    // New bytes are taken only when the last slice is used up, so `pending` never holds more than
    // one slice. If the emulator falls behind, the pseudo terminal's buffer fills, its reader
    // pauses and the program blocks in its own write.
    if (pending.len == 0) PtyTake(tv->pty, &pending, kTermDrainSlice, &exited, &code, &left);
    else left = true;  // the pseudo terminal is asked again once these are written
    if (pending.len > 0) {
      // The cell limit can stop the emulator partway through the slice. The return value is the
      // number of bytes it used, and the rest stays at the front of `pending` for the next turn.
      int taken = TermWriteSome(tv->term, base::Str(pending.els, pending.len), kTermDrainCells);
      pending.RemoveAt(0, taken);
      if (tv->term->reply.len > 0) {
        // Answers the emulator produced for the program, sent right after the bytes that caused
        // them and cleared so they go out once.
        PtyWrite(tv->pty, base::Str(tv->term->reply.els, tv->term->reply.len));
        tv->term->reply.Clear();
      }
      changed = true;
      left = left || pending.len > 0;
      // PtyTake can report the end together with the last slice, before all of it is on the
      // screen. Say 100 bytes came and 60 were used: the end is forgotten for now and `left` is
      // true. The next turn writes the other 40 and still sets `left`, and the turn after that
      // finds `pending` empty, calls PtyTake again and gets the end once more.
      exited = exited && pending.len == 0;
    }
    if (exited) {
      tv->exited = true;
      tv->exitCode = code;
      changed = true;
    }
    more = more || left;
  }
  // One repaint request after the loop covers all terminals that changed in this turn.
  if (changed) AppInvalidateFmWindows();
  // The rest waits for the next turn of the main loop, so frames and input come in between.
  if (more) TerminalsWake();
}

// --- Text out of the screen ---

void TerminalTypeText(TerminalView* tv, base::Str text) {
  if (!tv) return;
  // The text goes out as it is. Unlike a paste, its control bytes reach the program and its line
  // breaks are not converted.
  TermSend(tv, text);
  TermBackToLive(tv);
}

base::Str TerminalScreenTextTemp(TerminalView* tv) {
  if (!tv || !tv->term) return base::Str();
  std::string out;
  for (int y = 0; y < tv->term->rows; y++) {
    int len = 0;
    const TermCell* cells = TermLineAt(tv->term, y, &len, nullptr);
    std::string row;
    TermAppendCells(&row, cells, len, 0, len);
    TermTrimSpaces(&row);
    out += row + "\n";
  }
  return TermTemp(out);
}

base::Str TerminalModesJsonTemp(TerminalView* tv) {
  if (!tv || !tv->term) return base::Str();
  const Term* t = tv->term;
  char buf[128];
  // A fragment with a leading comma and no braces, made to follow another member inside a JSON
  // object. It fits the buffer: 41 fixed characters and five ints of at most 11 characters make
  // 96. The cursor is given as column, then row, both from 0.
  snprintf(buf, sizeof buf, ",\"mouse\":%d,\"sgrMouse\":%d,\"alt\":%d,\"cursor\":[%d,%d]", t->mouseMode,
           (int)t->sgrMouse, (int)t->altScreen, t->cursorCol, t->cursorRow);
  return base::StrDupTemp(base::Str(buf));
}

base::Str TerminalSelectionTextTemp(TerminalView* tv) {
  if (!tv || !tv->term || !tv->hasSelection) return base::Str();
  int aLine = tv->selAnchorLine, aCol = tv->selAnchorCol, bLine = tv->selEndLine, bCol = tv->selEndCol;
  if (bLine < aLine || (bLine == aLine && bCol < aCol)) {
    std::swap(aLine, bLine);
    std::swap(aCol, bCol);
  }
  std::string out;
  for (int y = aLine; y <= bLine; y++) {
    int len = 0;
    u8 wrapped = 0;
    const TermCell* cells = TermLineAt(tv->term, y, &len, &wrapped);
    std::string line;
    // Only the first and last rows are cut; rows between them are taken whole. The selection
    // includes its end cell while TermAppendCells stops before `to`, hence the + 1.
    TermAppendCells(&line, cells, len, y == aLine ? aCol : 0, y == bLine ? bCol + 1 : len);
    TermTrimSpaces(&line);
    out += line;
    // A row that wrapped continues on the next one: no line break between them.
    if (y < bLine && !wrapped) out += "\n";
  }
  return TermTemp(out);
}

namespace {

void CopySelection(TerminalView* tv, vorn::Ctx* ctx) {
  // With nothing selected the clipboard keeps what it had, rather than being overwritten with an
  // empty text.
  if (!tv->hasSelection || !ctx || !ctx->window) return;
  base::Str text = TerminalSelectionTextTemp(tv);
  vorn::ClipboardSetText(ctx->window, text);
}

void Paste(TerminalView* tv, vorn::Ctx* ctx) {
  if (!ctx || !ctx->window || tv->exited) return;
  base::Str text = vorn::ClipboardGetText(base::GetTempArena(), ctx->window);
  // The mode is read at the moment of pasting, since the program can switch bracketed paste on and
  // off while it runs.
  if (text.len > 0) TermSend(tv, TerminalPasteBytesTemp(text, tv->term->bracketedPaste));
  TermBackToLive(tv);
}

}  // namespace

base::Str TerminalPasteBytesTemp(base::Str text, bool bracketed) {
  std::string out;
  if (bracketed) out += "\33[200~";
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    // Line breaks become the byte the Enter key sends, and a CR LF pair counts as one: "a\r\nb\n"
    // is sent as "a\rb\r". Without the pair test, each such line would press Enter twice.
    if (c == '\r' && i + 1 < text.len && text.s[i + 1] == '\n') {
      out += '\r';
      i++;
    } else if (c == '\n' || c == '\r') {
      out += '\r';
    } else if ((u8)c < 0x20 && c != '\t') {
      // ESC and the other controls are dropped: pasted text is typed, never run as keys.
    } else {
      // Bytes from 0x80 up arrive here because the test above compares them as u8. Where char is
      // signed they would otherwise be negative, count as controls, and UTF-8 text would lose its
      // letters.
      out += c;
    }
  }
  if (bracketed) out += "\33[201~";
  return TermTemp(out);
}

// --- Keys ---

base::Str KeyBytesTemp(const vorn::KeyEvent* e, bool appCursorKeys) {
  // The modifier parameter of xterm sequences: 1 for none, plus 1 for Shift, 2 for Alt and 4 for
  // Ctrl, so Ctrl+Shift gives 6. A value of 1 selects the short forms below, which leave the
  // parameter out.
  int m = 1 + (e->shift ? 1 : 0) + (e->alt ? 2 : 0) + (e->ctrl ? 4 : 0);
  char buf[32];
  int k = e->key;
  // Builds the sequences that end in a tilde: Delete gives ESC [ 3 ~ and Ctrl+Delete gives ESC [ 3
  // ; 5 ~.
  auto tilde = [&](int code) {
    if (m == 1) {
      snprintf(buf, sizeof buf, "\033[%d~", code);
    } else {
      snprintf(buf, sizeof buf, "\033[%d;%d~", code, m);
    }
    return base::StrDupTemp(base::Str(buf));
  };
  // Passes an explicit length of 1, so the zero byte of Ctrl+Space survives as a text of length 1
  // instead of looking like an empty result.
  auto one = [](char c) { return base::StrDupTemp(&c, 1); };
  switch (k) {
    case kTermKeyBackspace:
      if (e->ctrl) return one(0x08);
      return e->alt ? base::StrDupTemp(base::Str("\033\x7f")) : one(0x7F);
    case kTermKeyTab:
      return base::StrDupTemp(base::Str(e->shift ? "\033[Z" : "\t"));
    case kTermKeyEnter:
      return base::StrDupTemp(base::Str(e->alt ? "\033\r" : "\r"));
    case kTermKeyEscape:
      return one(0x1B);
    case kTermKeyPageUp:
      return tilde(5);
    case kTermKeyPageDown:
      return tilde(6);
    case kTermKeyInsert:
      return tilde(2);
    case kTermKeyDelete:
      return tilde(3);
    default:
      break;
  }
  // The table is needed because the numbers skip 16 and 22: F5 (116) reads entry 0 and gives 15,
  // F11 (122) reads entry 6 and gives 23.
  if (k >= kTermKeyF5 && k <= kTermKeyF12) return tilde(kCodes[k - kTermKeyF5]);
  const char* arrows = "DACBH";  // Left, Up, Right, Down; Home and End below
  char final = 0;
  if (k >= kTermKeyLeft && k <= kTermKeyDown) final = arrows[k - kTermKeyLeft];
  if (k == kTermKeyHome) final = 'H';
  if (k == kTermKeyEnd) final = 'F';
  if (final) {
    // The application cursor mode changes the unmodified form alone. Right is ESC [ C, or ESC O C
    // in that mode, while Ctrl+Right is ESC [ 1 ; 5 C in both.
    if (m > 1) {
      snprintf(buf, sizeof buf, "\033[1;%d%c", m, final);
    } else {
      snprintf(buf, sizeof buf, appCursorKeys ? "\033O%c" : "\033[%c", final);
    }
    return base::StrDupTemp(base::Str(buf));
  }
  if (k >= kTermKeyF1 && k < kTermKeyF1 + 4) {
    // F1 to F4 end in P, Q, R and S. F3 is two past F1, so it sends ESC O R, and with Shift ESC [
    // 1 ; 2 R.
    char f = (char)('P' + (k - kTermKeyF1));
    if (m == 1) {
      snprintf(buf, sizeof buf, "\033O%c", f);
    } else {
      snprintf(buf, sizeof buf, "\033[1;%d%c", m, f);
    }
    return base::StrDupTemp(base::Str(buf));
  }
  // From here on only Ctrl without Alt makes a byte. Other keys return empty because their text
  // arrives as a separate character event; Ctrl with Alt is left to that event too, since keyboard
  // layouts use the pair to type characters.
  if (!e->ctrl || e->alt) return base::Str();
  // The classic control codes: C is 67, so Ctrl+C sends 67 - 65 + 1 = 3. Shift makes no difference
  // here.
  if (k >= 'A' && k <= 'Z') return one((char)(k - 'A' + 1));
  if (k == kTermKeySpace || k == '2') return one(0x00);
  if (k == '3' || k == kTermKeyOpenBracket) return one(0x1B);
  if (k == '4' || k == kTermKeyBackslash) return one(0x1C);
  if (k == '5' || k == kTermKeyCloseBracket) return one(0x1D);
  if (k == '6') return one(0x1E);
  if (k == '7' || k == kTermKeySlash) return one(0x1F);
  return base::Str();
}

namespace {

// The command may close the tab and free its terminal, so callers return straight afterwards
// without touching the view's terminal again.
void TermRunCmd(AppView* view, vorn::Ctx* ctx, CmdId id) {
  CmdRun(view, ctx, id);
  vorn::Notify(ctx);
}

// A typed character (the event carries a code point).
void TermTypedCharacter(TerminalView* tv, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  u32 cp = e->character;
  if (cp < 32 || cp == 127) return;  // the key-down event sent the control already
  // Ctrl alone was already sent as a control byte by KeyBytesTemp, and passing its character on as
  // well would type it twice.
  if (e->ctrl && !e->alt) return;
  std::string bytes;
  // Alt puts ESC before the character, so Alt+x sends ESC x. Ctrl with Alt gets no prefix, because
  // there the pair was used to produce the character itself.
  if (e->alt && !e->ctrl) bytes += '\033';
  TermAppendUtf8(&bytes, cp);
  TermSend(tv, base::Str(bytes.data(), (int)bytes.size()));
  TermBackToLive(tv);
  vorn::Notify(ctx);
}

// Control+Shift chords reach the window's own commands; Shift alone pages the scrollback.
bool TermWindowChord(AppView* view, TerminalView* tv, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  if (e->ctrl && e->shift && !e->alt) {
    // These chords count as handled even when they do nothing. If Ctrl+Shift+C with no selection
    // went on to KeyBytesTemp, it would send byte 3 and interrupt the running program.
    switch (e->key) {
      case 'C':
        CopySelection(tv, ctx);
        return true;
      case 'N':
        TermRunCmd(view, ctx, kCmdNewWindow);
        return true;
      case 'P':
        TermRunCmd(view, ctx, kCmdCommandPalette);
        return true;
      case 'T':
        TermRunCmd(view, ctx, kCmdNewTab);
        return true;
      case 'W':
        TermRunCmd(view, ctx, kCmdCloseTab);
        return true;
      case 'V':
        Paste(tv, ctx);
        vorn::Notify(ctx);
        return true;
      default:
        // Other letters go on to the shell as their plain Ctrl form: Ctrl+Shift+A sends byte 1.
        return false;
    }
  }
  if (e->shift && !e->ctrl && !e->alt) {
    if (e->key == kTermKeyInsert) {
      Paste(tv, ctx);
      vorn::Notify(ctx);
      return true;
    }
    if (e->key == kTermKeyPageUp || e->key == kTermKeyPageDown) {
      // A page is one line short of the screen, so a line stays in sight: 24 rows move by 23. The
      // max keeps the step at 1 or more on a one-row grid.
      int page = std::max(tv->term->rows, 2) - 1;
      int offset = tv->scrollOffset + (e->key == kTermKeyPageUp ? page : -page);
      // 0 is the live screen and the scrollback's length the oldest line, so paging stops at
      // either end.
      tv->scrollOffset = std::clamp(offset, 0, tv->term->scrollbackCount);
      vorn::Notify(ctx);
      return true;
    }
  }
  return false;
}

}  // namespace

bool TerminalOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  // True from this function means the key is used up, and TerminalOnKeyCapture then stops it from
  // travelling on. Key releases are never taken.
  if (!view || !ctx || !e || !e->down) return false;
  TerminalView* tv = view->terminal;
  if (!tv || (ctx->window && ctx->window->focusedInput)) return false;
  // After the shell's end every key is swallowed, so none sets off something else in the window;
  // Enter and Escape close the tab. This test comes before the others so that nothing below has to
  // deal with an ended shell.
  if (tv->exited) {
    if (e->key == kTermKeyEscape || e->key == kTermKeyEnter) TermRunCmd(view, ctx, kCmdCloseTab);
    return true;
  }
  // Typed text comes as an event without a key code, apart from the key-down event of the same
  // press. Each press therefore reaches the shell by one of the two routes.
  if (e->key == 0 && e->character != 0) {
    TermTypedCharacter(tv, ctx, e);
    return true;
  }
  // Must come before the translation: KeyBytesTemp has sequences for Shift+PageUp and Shift+Insert
  // as well and would send them to the program.
  if (TermWindowChord(view, tv, ctx, e)) return true;
  base::Str bytes = KeyBytesTemp(e, tv->term->appCursorKeys);
  if (bytes.len > 0) {
    TermSend(tv, bytes);
    TermBackToLive(tv);
    vorn::Notify(ctx);
    return true;
  }
  // Untranslated keys are swallowed, except those the window's shortcuts may want.
  return !(e->cmd || e->key == 0);
}

void TerminalOnKeyCapture(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  // While the palette or one of the menus is open, keys belong to it even though the terminal tab
  // is still the one shown.
  if (!view || !view->terminal || view->paletteOpen || FileMenuIsOpen(ctx) || SplitMenuIsOpen(ctx)) return;
  // The key goes to the shell before the window's key bindings and Tab's focus walk see it.
  if (TerminalOnKey(view, ctx, e)) const_cast<vorn::KeyEvent*>(e)->propagate = false;
}

// --- Mouse ---

base::Str TermMouseBytesTemp(int code, int col, int row, bool release, bool sgr) {
  char buf[64];
  // The SGR form counts from 1, has no upper limit on coordinates and keeps the button in a
  // release. Button 0 at column 4, row 2 is ESC [ < 0 ; 5 ; 3 M, and its release ends in m.
  if (sgr) {
    snprintf(buf, sizeof buf, "\033[<%d;%d;%d%c", code, col + 1, row + 1, release ? 'm' : 'M');
    return base::StrDupTemp(base::Str(buf));
  }
  // A release is button 3 with the modifier bits; coordinates past the byte's range are 255.
  int c = release ? 3 | (code & (8 | 16)) : code;
  auto coord = [](int v) { return v + 33 >= 255 ? (char)255 : (char)(v + 33); };
  // The older form is six raw bytes, each value offset by 32 and coordinates also counted from 1,
  // so column 0 is byte 33. There is no terminating zero; the length is passed instead.
  char out[6] = {'\033', '[', 'M', (char)(32 + c), coord(col), coord(row)};
  return base::StrDupTemp(out, 6);
}

namespace {

// The cell under a window point, clamped to the grid.
void TermCellAt(const TerminalView* tv, float x, float y, int* col, int* row) {
  float cw = tv->cellW > 0 ? tv->cellW : 8, ch = tv->cellH > 0 ? tv->cellH : 17;
  // The bounds include the padding, so it is taken off first: with cells 8 wide and the grid at 0,
  // x = 100 gives (100 - 4) / 8 = column 12. Points outside land on the nearest edge cell, so a
  // drag beyond the grid still selects up to its border.
  int c = (int)((x - tv->gridBounds.x - kTermPad) / cw);
  int r = (int)((y - tv->gridBounds.y - kTermPad) / ch);
  *col = std::clamp(c, 0, tv->term->cols - 1);
  *row = std::clamp(r, 0, tv->term->rows - 1);
}

// Alt and Ctrl as xterm mouse codes carry them. Shift is left out because TermReporting keeps
// shifted presses, moves and wheel turns for the view.
int TermModifierBits(const vorn::Modifiers& m) { return (m.alt ? 8 : 0) + (m.ctrl ? 16 : 0); }

// Left 0, middle 1, right 2, as programs number them.
int TermButtonCode(u8 button) {
  if (button == vorn::MouseMiddle) return 1;
  if (button == vorn::MouseRight) return 2;
  return 0;
}

// Decides whether the mouse belongs to the program or to the view. Shift always gives it to the
// view, so text can be selected while a program has asked for the mouse.
bool TermReporting(const TerminalView* tv, const vorn::Modifiers& m) {
  return tv->term->mouseMode != 0 && !m.shift && !tv->exited;
}

void TermReport(TerminalView* tv, int code, int col, int row, bool release) {
  TermSend(tv, TermMouseBytesTemp(code, col, row, release, tv->term->sgrMouse));
}

void TermOnMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* e, u64 id) {
  TerminalView* tv = TermFind(id);
  if (!tv || !e) return;
  int col, row;
  TermCellAt(tv, e->x, e->y, &col, &row);
  int button = TermButtonCode(e->button);
  if (TermReporting(tv, e->modifiers)) {
    TermReport(tv, button + TermModifierBits(e->modifiers), col, row, false);
    // Remembers that this press was reported, so that drags name the right button and only the
    // matching release is sent. The cell is kept to avoid reporting motion within it.
    tv->pressedButton = button;
    tv->lastReportCol = col;
    tv->lastReportRow = row;
    TermBackToLive(tv);
  } else if (button == 0) {
    tv->selAnchorCol = tv->selEndCol = col;
    // Stored as a line, not as a screen row: row 3 with the view 10 lines back is line -7. The
    // selection therefore stays on its text when the view scrolls.
    tv->selAnchorLine = tv->selEndLine = row - tv->scrollOffset;
    tv->selecting = true;
    // A press drops the old selection and does not yet make a new one, so a plain click just
    // clears; TermOnMouseMove sets the flag once another cell is reached.
    tv->hasSelection = false;
  } else if (button == 2) {
    // A right click copies and clears when there is a selection, and pastes when there is none, so
    // a second right click pastes what the first one copied.
    if (tv->hasSelection) {
      CopySelection(tv, ctx);
      tv->hasSelection = false;
    } else {
      Paste(tv, ctx);
    }
  }
  vorn::Notify(ctx);
}

void TermOnMouseMove(AppView* view, vorn::Ctx* ctx, const vorn::MouseMoveEvent* e, u64 id) {
  TerminalView* tv = TermFind(id);
  if (!tv || !e) return;
  int col, row;
  TermCellAt(tv, e->x, e->y, &col, &row);
  if (TermReporting(tv, e->modifiers)) {
    int mode = tv->term->mouseMode;
    int code = -1;
    // Mode 1002 asks for motion with a button held, 1003 for all motion. Adding 32 marks a report
    // as motion: a left drag is 32, and a move with no button is 3 + 32 = 35.
    if (e->buttonHeld && tv->pressedButton >= 0 && (mode == 1002 || mode == 1003)) code = tv->pressedButton + 32;
    if (!e->buttonHeld && mode == 1003) code = 3 + 32;
    // The mouse moves by pixels but programs see cells, so a report goes out only when the cell
    // changes.
    if (code >= 0 && (col != tv->lastReportCol || row != tv->lastReportRow)) {
      TermReport(tv, code + TermModifierBits(e->modifiers), col, row, false);
      tv->lastReportCol = col;
      tv->lastReportRow = row;
    }
    return;
  }
  if (tv->selecting && e->buttonHeld) {
    tv->selEndCol = col;
    tv->selEndLine = row - tv->scrollOffset;
    // Dragging back onto the anchor cell undoes the selection, which leaves the press as a plain
    // click.
    tv->hasSelection = tv->selEndCol != tv->selAnchorCol || tv->selEndLine != tv->selAnchorLine;
    vorn::Notify(ctx);
  }
}

void TermOnMouseUp(AppView* view, vorn::Ctx* ctx, const vorn::MouseUpEvent* e, u64 id) {
  TerminalView* tv = TermFind(id);
  if (!tv || !e) return;
  int button = TermButtonCode(e->button);
  // Shift is deliberately not asked about, unlike in TermReporting: if it goes down during a drag,
  // the program must still get the release or it would believe the button is held.
  if (tv->term->mouseMode != 0 && !tv->exited && tv->pressedButton >= 0 && button == tv->pressedButton) {
    int col, row;
    TermCellAt(tv, e->x, e->y, &col, &row);
    TermReport(tv, button + TermModifierBits(e->modifiers), col, row, true);
    tv->pressedButton = -1;
  }
  tv->selecting = false;
}

void TermArrowLines(TerminalView* tv, int lines) {
  const char* up = tv->term->appCursorKeys ? "\033OA" : "\033[A";
  const char* down = tv->term->appCursorKeys ? "\033OB" : "\033[B";
  for (int i = 0; i < std::abs(lines); i++) TermSend(tv, base::Str(lines > 0 ? up : down));
}

void TermOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* e, u64 id) {
  TerminalView* tv = TermFind(id);
  if (!tv || !e) return;
  float ch = tv->cellH > 0 ? tv->cellH : 17;
  // Small wheel steps add up until they make a line. With cells 17 high, a step of 10 gives 0.59
  // and no line; the next makes 1.18, which moves one line and keeps 0.18. The cast rounds towards
  // zero, so both directions behave alike.
  tv->wheelRemainder += e->dy / ch;
  int lines = (int)tv->wheelRemainder;
  tv->wheelRemainder -= (float)lines;
  if (lines == 0) return;
  if (TermReporting(tv, e->modifiers)) {
    int col, row;
    TermCellAt(tv, e->x, e->y, &col, &row);
    tv->wheelReportTotal += lines;
    // One report stands for three lines: a total of 7 sends two and keeps 1 for the next turn.
    // Code 64 is the wheel turning back, 65 forward.
    while (tv->wheelReportTotal > 2 || tv->wheelReportTotal < -2) {
      bool back = tv->wheelReportTotal > 0;
      TermReport(tv, (back ? 64 : 65) + TermModifierBits(e->modifiers), col, row, false);
      tv->wheelReportTotal += back ? -3 : 3;
    }
    // The program now has the input, so a view that was scrolled back returns to the live screen.
    TermBackToLive(tv);
  } else if (tv->term->altScreen && !tv->exited && !e->modifiers.shift) {
    // A full-screen program that did not ask for the mouse gets arrow keys instead, which lets the
    // wheel scroll pagers and editors. Shift skips this and scrolls the view.
    TermArrowLines(tv, lines);
  } else {
    tv->scrollOffset = std::clamp(tv->scrollOffset + lines, 0, tv->term->scrollbackCount);
  }
  vorn::Notify(ctx);
}

// --- Rendering ---

vorn::Rgba TermThemeColor(const vorn::Theme* theme, const char* key, vorn::Rgba fallback) {
  if (!theme) return fallback;
  const vorn::Rgba* c = vorn::ThemeColorAt(theme, vorn::ThemeColorIndex(base::Str(key)));
  return c ? *c : fallback;
}

vorn::Rgba TermWithAlpha(vorn::Rgba c, float opacity) {
  // The half rounds to the nearest step: 255 at 0.6 becomes 153. The opacity has to lie between 0
  // and 1, or the result does not fit the byte.
  c.a = (u8)((float)c.a * opacity + 0.5f);
  return c;
}

// The theme's colours for the grid, looked up by name once a frame rather than for every run.
struct TermColors {
  const vorn::Theme* theme;
  vorn::Rgba fg, bg, selection;
  vorn::Rgba palette[16];
};

TermColors TermColorsOf(const vorn::Theme* theme) {
  TermColors k;
  k.theme = theme;
  k.fg = TermThemeColor(theme, "foreground", vorn::RgbaHex(0x171717));
  k.bg = TermThemeColor(theme, "background", vorn::RgbaHex(0xfafafa));
  k.selection = TermWithAlpha(TermThemeColor(theme, "selection.background", vorn::RgbaHex(0xb4d5fe)), 0.6f);
  for (int i = 0; i < 16; i++) k.palette[i] = PaletteColor(theme, i);
  return k;
}

vorn::Rgba TermResolve(const TermColors& k, u32 color, vorn::Rgba def) {
  // A cell's colour is 0 for the default, a flagged 24-bit RGB value, or a palette index plus one.
  // So 2 means palette entry 1, red, and entry 0 stays distinct from "no colour set".
  if (color == 0) return def;
  if (color & kTermColorTrue) return vorn::RgbaHex(color & 0xFFFFFF);
  int i = (int)(color - 1) & 0xFF;
  return i < 16 ? k.palette[i] : PaletteColor(k.theme, i);
}

// A run of cells [from, to) of one row that share their looks.
struct TermRun {
  const TermCell* cells;
  // How many cells the line really stores. It can be less than `to`, so cells are read through
  // TermCellOf rather than directly.
  int len;
  int from, to;
  bool selected;
};

bool TermCellSelected(const TerminalView* tv, int line, int col) {
  if (!tv->hasSelection) return false;
  long a = (long)tv->selAnchorLine * 100000 + tv->selAnchorCol;
  long b = (long)tv->selEndLine * 100000 + tv->selEndCol;
  long p = (long)line * 100000 + col;
  return p >= std::min(a, b) && p <= std::max(a, b);
}

TermCell TermCellOf(const TermCell* cells, int len, int col) {
  // Past the stored cells the row reads as plain one-cell blanks, so callers can walk the whole
  // grid width without checking the length.
  return col < len ? cells[col] : TermCell{32, 0, 0, 0, 1};
}

std::string TermRunText(const TermRun& run) {
  std::string text;
  for (int c = run.from; c < run.to; c++) {
    TermCell cell = TermCellOf(run.cells, run.len, c);
    if (cell.width == 0) continue;
    TermAppendUtf8(&text, cell.cp == 0 ? 32 : cell.cp);
  }
  return text;
}

vorn::El* TermRunEl(const TerminalView* tv, vorn::Ctx* ctx, const TermColors& k, u8 family, const TermRun& run) {
  std::string text = TermRunText(run);
  // All cells of a run look alike, so the first one decides colours and styles for the whole
  // element.
  TermCell first = TermCellOf(run.cells, run.len, run.from);
  vorn::Rgba fg = TermResolve(k, first.fg, k.fg);
  vorn::Rgba bg = TermResolve(k, first.bg, k.bg);
  bool inverse = first.attrs & kTermInverse;
  vorn::Rgba shownBg = inverse ? fg : bg;
  vorn::Rgba textColor = inverse ? bg : fg;
  // Bold turns a foreground of the first eight palette colours into its bright twin, under
  // inverse too.
  if ((first.attrs & kTermBold) && first.fg >= 1 && first.fg <= 8) textColor = k.palette[first.fg - 1 + 8];
  // The order matters: dimming works on the colour that inverse and bold have settled, and hidden
  // comes last so that it overrides them and paints the text in its own background.
  if (first.attrs & kTermDim) textColor = TermWithAlpha(textColor, 0.6f);
  if (first.attrs & kTermHidden) textColor = shownBg;
  // The text is copied into the frame's arena because the element is used after this local string
  // is gone.
  vorn::El* el = vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, base::Str(text.data(), (int)text.size())));
  // The width comes from the number of cells, not from the glyphs, so the next run starts on its
  // own column whatever this text measures.
  el->W(tv->cellW * (float)(run.to - run.from))
      ->H(tv->cellH)
      ->Shrink(0)
      ->ClipX()
      ->Font(tv->fontSize)
      ->FontFamilyId(family);
  el->Fg(textColor);
  // The selection replaces the cell's background. Default cells paint none and let the grid's show
  // through; an inverse cell must paint even with a default background, since its colours are
  // swapped.
  if (run.selected) {
    el->Bg(vorn::BackgroundSolidOf(k.selection));
  } else if (first.bg != 0 || inverse) {
    el->Bg(vorn::BackgroundSolidOf(shownBg));
  }
  if (first.attrs & kTermBold) el->Bold();
  if (first.attrs & kTermItalic) el->Italic();
  if (first.attrs & kTermUnderline) el->Underline();
  if (first.attrs & kTermStrike) el->Strikethrough();
  return el;
}

// --- Glyphs in their cells ---
// A text element lays its glyphs out at the font's advances, so a run keeps to the grid only
// while its glyphs are one cell wide each. Glyphs from a fallback font (a wide character, a
// letter the grid's font lacks, the box drawn for a character no font has) are not, and would
// push everything after them off their cells: such cells get elements of their own, the glyph
// centred in its one or two cells.

// Whether the run's glyphs advance exactly one cell each in the font its element uses.
bool TermRunOnGrid(const TerminalView* tv, vorn::Ctx* ctx, const vorn::El* el, int cells) {
  if (!ctx->window) return true;
  float w = vorn::MeasureText(&ctx->window->paint, el->text, tv->fontSize, 0, false, vorn::ElTextWeight(el), 0).w;
  // Under half a pixel over a whole row keeps every glyph on its own pixel column.
  return std::fabs(w - tv->cellW * (float)cells) < 0.5f;
}

vorn::El* TermCellEl(const TerminalView* tv, vorn::Ctx* ctx, const TermColors& k, u8 family, TermRun run) {
  return TermRunEl(tv, ctx, k, family, run)->TextAlignment(vorn::kTextAlignCenter);
}

// The narrow cells [from, to) of a run (no wide character among them): one element when they
// keep to the grid, else one per cell.
void TermNarrowEls(vorn::El* rowEl, const TerminalView* tv, vorn::Ctx* ctx, const TermColors& k, u8 family,
                   TermRun run) {
  // Built before it is known to fit, because the measurement needs the element's text and weight.
  // If it does not fit it is never added to the row, and the single cells take its place.
  vorn::El* whole = TermRunEl(tv, ctx, k, family, run);
  // A lone cell skips the measurement, as it is centred in its cell either way.
  if (run.to - run.from == 1 || TermRunOnGrid(tv, ctx, whole, run.to - run.from)) {
    rowEl->Child(run.to - run.from == 1 ? whole->TextAlignment(vorn::kTextAlignCenter) : whole);
    return;
  }
  for (int c = run.from; c < run.to; c++) {
    rowEl->Child(TermCellEl(tv, ctx, k, family, TermRun{run.cells, run.len, c, c + 1, run.selected}));
  }
}

// A run's elements: each wide character in its two cells, the narrow stretches between them.
void TermRunEls(vorn::El* rowEl, const TerminalView* tv, vorn::Ctx* ctx, const TermColors& k, u8 family,
                const TermRun& run) {
  int from = run.from;
  while (from < run.to) {
    if (TermCellOf(run.cells, run.len, from).width == 2) {
      // A wide character at column 4 takes cells 4 and 5 as [4, 6). The min keeps the element
      // inside the run when its second cell is not part of it.
      int to = std::min(from + 2, run.to);
      rowEl->Child(TermCellEl(tv, ctx, k, family, TermRun{run.cells, run.len, from, to, run.selected}));
      from = to;
      continue;
    }
    int to = from + 1;
    while (to < run.to && TermCellOf(run.cells, run.len, to).width != 2) to++;
    TermNarrowEls(rowEl, tv, ctx, k, family, TermRun{run.cells, run.len, from, to, run.selected});
    from = to;
  }
}

bool TermSameLooks(const TermCell& a, const TermCell& b) { return a.fg == b.fg && a.bg == b.bg && a.attrs == b.attrs; }

vorn::El* TermRowEl(const TerminalView* tv, vorn::Ctx* ctx, const TermColors& k, u8 family, int line) {
  vorn::El* rowEl = vorn::Div(ctx->arena)->FlexRow()->H(tv->cellH)->Shrink(0)->ClipX();
  int len = 0;
  const TermCell* cells = TermLineAt(tv->term, line, &len, nullptr);
  int cols = tv->term->cols;
  int from = 0;
  while (from < cols) {
    TermCell head = TermCellOf(cells, len, from);
    // Selection splits runs just like colour does, since a highlight is painted for a whole
    // element.
    bool selected = TermCellSelected(tv, line, from);
    int to = from + 1;
    while (to < cols && TermSameLooks(TermCellOf(cells, len, to), head) && TermCellSelected(tv, line, to) == selected)
      to++;
    // A wide character's right half always joins its left half's run.
    if (to < cols && TermCellOf(cells, len, to).width == 0) to++;
    TermRunEls(rowEl, tv, ctx, k, family, TermRun{cells, len, from, to, selected});
    from = to;
  }
  return rowEl;
}

// Cell size from the font, then the grid size from the last layout.
void TermFitGrid(TerminalView* tv, vorn::Ctx* ctx, u8 family) {
  if (ctx->window) {
    int style = (int)family << vorn::kTextFamilyShift;
    // Measures twenty letters and divides, so that rounding in a single measurement is spread over
    // many cells; an error per cell would add up across a row.
    float w20 =
        vorn::MeasureText(&ctx->window->paint, base::Str("MMMMMMMMMMMMMMMMMMMM"), tv->fontSize, 0, false, style, 0).w;
    if (w20 > 0) tv->cellW = w20 / 20;
    tv->cellH = std::round(tv->fontSize * 1.35f);
  }
  // The bounds are filled in by layout, so the first frame keeps the opening size, and a window
  // resize reaches the grid one frame after it was laid out.
  if (tv->gridBounds.w <= 0 || tv->cellW <= 0) return;
  // A grid 808 wide with 4 of padding on each side and cells 8 wide gives 800 / 8 = 100 columns.
  // The minimum keeps a very narrow tab from shrinking the emulator to nothing.
  int cols = std::max(kTermMinCols, (int)((tv->gridBounds.w - 2 * kTermPad) / tv->cellW));
  int rows = std::max(kTermMinRows, (int)((tv->gridBounds.h - 2 * kTermPad) / tv->cellH));
  // Runs only on a change, and always resizes both sides together: the program must wrap its lines
  // at the same column as the emulator.
  if (cols != tv->term->cols || rows != tv->term->rows) {
    TermResize(tv->term, cols, rows);
    PtyResize(tv->pty, cols, rows);
  }
}

}  // namespace

vorn::Rgba PaletteColor(const vorn::Theme* theme, int i) {
  static const char* kNamed[16] = {nullptr,           "base.red",           "base.green",       "base.yellow",
                                   "base.blue",       "base.magenta",       "base.cyan",        nullptr,
                                   nullptr,           "base.red.light",     "base.green.light", "base.yellow.light",
                                   "base.blue.light", "base.magenta.light", "base.cyan.light",  nullptr};
  static const u32 kFallback[16] = {0x1E1E1E, 0xCD3131, 0x0DBC79, 0xE5E510, 0x2472C8, 0xBC3FBC, 0x11A8CD, 0xCCCCCC,
                                    0x767676, 0xF14C4C, 0x23D18B, 0xF5F543, 0x3B8EEA, 0xD670D6, 0x29B8DB, 0xF2F2F2};
  i &= 0xFF;
  if (i < 16) {
    vorn::Rgba c =
        kNamed[i] ? TermThemeColor(theme, kNamed[i], vorn::RgbaHex(kFallback[i])) : vorn::RgbaHex(kFallback[i]);
    // Theme colours may be translucent, but a palette colour has to cover what is under it.
    c.a = 255;
    return c;
  }
  if (i < 232) {
    static const u8 kLevels[6] = {0, 95, 135, 175, 215, 255};
    // A 6 x 6 x 6 colour cube. Entry 196 gives n = 180, hence red 180 / 36 = 5, green 30 % 6 = 0
    // and blue 0, which is pure red (255, 0, 0).
    int n = i - 16;
    return vorn::Rgba{kLevels[n / 36], kLevels[(n / 6) % 6], kLevels[n % 6], 255};
  }
  // The last 24 entries are greys in steps of 10, from 8 at 232 to 238 at 255.
  u8 grey = (u8)(8 + 10 * (i - 232));
  return vorn::Rgba{grey, grey, grey, 255};
}

vorn::El* RenderTerminalTab(AppView* view, vorn::Ctx* ctx, TerminalView* tv) {
  if (!view || !ctx || !tv || !tv->term) return vorn::Div(ctx ? ctx->arena : nullptr);
  const vorn::Theme* theme = vorn::ThemeNow(ctx->app);
  u8 family = theme && theme->mono_font_family.len > 0 ? vorn::FontFamilyIntern(theme->mono_font_family) : 0;
  TermFitGrid(tv, ctx, family);
  // Follows TermFitGrid, because a resize can change how much scrollback there is; an offset past
  // its end would ask for lines that do not exist.
  tv->scrollOffset = std::clamp(tv->scrollOffset, 0, tv->term->scrollbackCount);
  const TermColors k = TermColorsOf(theme);
  vorn::Rgba background = k.bg;
  char scope[32];
  snprintf(scope, sizeof scope, "terminal-%d", tv->id);
  vorn::Entity<AppView> self{ctx->self};
  u64 id = (u64)tv->id;
  vorn::El* grid = vorn::Div(ctx->arena)->Id(base::StrDup(ctx->arena, base::Str(scope)))->FlexCol()->WFrac(1)->Grow(1);
  grid->MinH(0)->ClipX()->ClipY()->Pad(kTermPad)->Bg(vorn::BackgroundSolidOf(background))->Cursor(vorn::CursorIBeam);
  // Layout writes the grid's rectangle here. The next frame's TermFitGrid and the mouse handlers'
  // TermCellAt both read it.
  grid->BoundsOut(&tv->gridBounds);
  grid->OnMouseDown(vorn::ListenWithArg(self, &TermOnMouseDown, id));
  grid->OnMouseMove(vorn::ListenWithArg(self, &TermOnMouseMove, id));
  grid->OnMouseUp(vorn::ListenWithArg(self, &TermOnMouseUp, id));
  grid->OnScrollWheel(vorn::ListenWithArg(self, &TermOnWheel, id));
  // With the view 3 lines back, the top row shows line -3 and the live screen starts at row 3.
  for (int r = 0; r < tv->term->rows; r++) grid->Child(TermRowEl(tv, ctx, k, family, r - tv->scrollOffset));
  const Term* t = tv->term;
  // The cursor belongs to the live screen, so it is not drawn while the view is scrolled back or
  // after the shell's end.
  if (tv->scrollOffset == 0 && t->cursorVisible && !tv->exited && t->cursorRow < t->rows) {
    vorn::El* cursor = vorn::Div(ctx->arena)->Absolute()->Left(kTermPad + (float)t->cursorCol * tv->cellW);
    // On a wide character the block covers both of its cells, as its glyph does.
    int len = 0;
    const TermCell* cells = TermLineAt(tv->term, t->cursorRow, &len, nullptr);
    float cursorCells = TermCellOf(cells, len, t->cursorCol).width == 2 ? 2 : 1;
    cursor->Top(kTermPad + (float)t->cursorRow * tv->cellH)->W(cursorCells * tv->cellW)->H(tv->cellH);
    // Added after the rows so that it lies over them; the partial opacity keeps the character
    // underneath readable.
    grid->Child(cursor->Bg(vorn::BackgroundSolidOf(TermWithAlpha(k.fg, 0.45f))));
  }
  vorn::El* tab = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->Grow(1)->MinH(0)->Bg(vorn::BackgroundSolidOf(background));
  tab->Child(grid);
  if (tv->exited) {
    char line[96];
    snprintf(line, sizeof line, "The shell ended (exit code %d). Press Enter to close the tab.", tv->exitCode);
    vorn::El* closing = vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, base::Str(line)))->Font((float)UiFont());
    closing->Fg(TermThemeColor(theme, "muted.foreground", vorn::RgbaHex(0x737373)))->PadX(10)->PadY(6)->Shrink(0);
    tab->Child(closing);
  }
  return tab;
}

// True keeps a command's key for the shell. Opening another terminal always gets through, viewing
// and editing a file never do, and the text tab's rule settles the rest.
bool TerminalConsumesCmd(CmdId id) {
  if (id == kCmdOpenTerminal) return false;
  if (id == kCmdViewFile || id == kCmdEditFile) return true;
  return !TextTabKeyRunsCmd(id);
}

namespace {

void TerminalRunOpen(AppView* view, vorn::Ctx* ctx, CmdId) { AppOpenTerminal(view, ctx, TerminalDirTemp(view)); }
bool TerminalTabFirst(AppView* view, vorn::Ctx*, CmdId id) { return view->terminal && TerminalConsumesCmd(id); }
// Registration happens as a side effect of initialising this constant, before main. The && makes
// the second call depend on the first one succeeding.
const bool kTerminalCommandsRegistered =
    CmdRegisterOperation(kCmdOpenTerminal, 0, &TerminalRunOpen) && CmdRegisterTabFirst(&TerminalTabFirst);

}  // namespace

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kTerminalRegistered = AppFeatureRegister(AppFeature{-1, 0, nullptr, nullptr, nullptr, [](AppTab* tab) {
                                                                 TerminalFree(tab->terminal);
                                                                 // Cleared after freeing so the tab keeps no dangling
                                                                 // pointer; a second call would pass null, which
                                                                 // TerminalFree ignores.
                                                                 tab->terminal = nullptr;
                                                               }});

}  // namespace

namespace {

// The window reaches the terminal tab through its hooks.
const bool kTerminalWindowHooks = [] {
  // The lambda is called on the spot during static initialisation; the constant exists only to
  // make these assignments happen.
  gWindowHooks.terminal.onKey = &TerminalOnKey;
  gWindowHooks.terminal.render = &RenderTerminalTab;
  gWindowHooks.terminal.titleTemp = &TerminalTitleTemp;
  return true;
}();

}  // namespace

namespace {

// The file menu offers "Open terminal here" where this names a folder.
const bool kTerminalFileMenuProbe = (gFileMenuProbes.terminalDirTemp = &TerminalDirTemp, true);

}  // namespace
