// The text tab's editor on big files (printed, not run by tests): a generated 100 MB log of 1.6
// million lines, a generated 5 MB file of one line (minified data) and an 8 MB line of words with
// accented letters (shaped in pieces, as a proportional font's line is: no count of columns
// gives its x, and it holds more text than the measurement cache keeps), each opened in a text tab
// of a headless 1280 x 800 file-manager window with soft wrap off and on, beside a GtkSourceView 4
// view of the same file in a 1280 x 800 window under X (its own Xvfb unless $DISPLAY is set).
// - first frame: from opening the file (reading it included) to the end of the first frame that
//   shows it, with the share of opening (reading, decoding and the text model; for the peer
//   reading and setting the buffer's text), and the main thread's CPU time for it (on a loaded
//   machine the wall time counts the waits for a core too);
// - whole text in: for the text tab, until the rest of a large file, read in the background
//   after the first frame, is all in the text (the keystrokes below wait for it);
// - keystrokes: one character typed with the frame that shows it, 100 in the middle of the text,
//   100 at the start of its line 10 and 100 at its end (median and slowest, and the main thread's
//   CPU time for the slowest by CPU: a slow key with little CPU waited for a core); and after
//   pauses: five times a key, a second without input (the recovery copy of the unsaved text is
//   due then), and 8 keys, the first as that copy's timer fires, timed from the timer's start;
// - undo: undoing every character typed, each undo step with its frame (the slowest);
// - peak memory: the resident peak of a process that did only this case (each case runs in a
//   child process of its own, stopped and shown as not finished after 300 s).
// Goals: first frame under 200 ms, every key under 16 ms, peak under 3 x the file + 150 MB.
// Then a 20 MB line of words with letters outside the characters proven additive (shaped
// throughout), soft-wrapped: its first frame, Ctrl+End with the frame that shows the end, and the
// peak (goals: under 200 ms, under 100 ms, under 3 x the file + 150 MB); then 100 keys typed at
// the end (median and slowest) and, for the text tab, the slowest of the frames after them that
// go on making the rows before the caret exact, and how many frames that takes. The peer is
// stopped after 60 s and then printed with what it reached by then.
//   build/release/bench_gtk_text_tab [--kit-only] [--mb N] [--file log|one|accented|nonascii] [--wrap on|off]
// (N: the log's size in MB, 100 by default; --file and --wrap run only those cases)

#include <fcntl.h>
#include <gtksourceview/gtksource.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../tests/xvfb_server.h"
#include "app/windows.h"
#include "bench_temp.h"
#include "gtk_source_window.h"
#include "settings/app_data.h"
#include "settings/secret_store.h"
#include "settings/settings.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_loading.h"
#include "vorn/base/exec.h"
#include "vorn/base/hash.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/platform/headless/test_platform_internal.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_undo.h"
#include "window/app_view.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 800;
constexpr int kTyped = 100;
// The --file choice of the long non-ASCII line, after the three files of the typing cases.
constexpr int kNonAsciiFile = 3;
// Keys near the top are typed at the start of this line.
constexpr int kTopLine = 10;
// Pauses of a second (and the recovery copy's timer after them), each followed by a few keys.
constexpr int kPauses = 5, kPauseMs = 1000, kAfterPause = 8;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// A log of `lines` lines of about bytes / lines characters each: time, level, thread, message.
std::string LogText(size_t bytes, int lines) {
  static const char* levels[] = {"INFO ", "DEBUG", "WARN ", "ERROR"};
  static const char* paths[] = {"/api/items", "/api/users", "/static/app.js", "/health", "/api/orders/search"};
  std::mt19937 rng(107);
  std::string out;
  out.reserve(bytes + 256);
  size_t per = bytes / size_t(lines);
  char head[160];
  for (int i = 0; i < lines; i++) {
    size_t start = out.size();
    snprintf(head, sizeof head, "2026-12-16 %02d:%02d:%02d.%03d %s [worker-%02u] request %u ", (i / 3600000) % 24,
             (i / 60000) % 60, (i / 1000) % 60, i % 1000, levels[rng() % 4], unsigned(rng() % 32), unsigned(rng()));
    out += head;
    while (out.size() - start + 1 < per) {
      out += paths[rng() % 5];
      out += ' ';
    }
    out.resize(start + per - 1);
    out += '\n';
  }
  return out;
}

// Minified data on one line: records of numbers, names and tags, no line break anywhere.
std::string OneLineText(size_t bytes) {
  std::mt19937 rng(5);
  std::string out;
  out.reserve(bytes + 128);
  char rec[128];
  out += '[';
  for (unsigned i = 0; out.size() < bytes; i++) {
    snprintf(rec, sizeof rec, "{\"id\":%u,\"name\":\"item %u\",\"tags\":[\"a%u\",\"b\"],\"value\":%u.%02u},", i,
             unsigned(rng() % 100000), unsigned(rng() % 50), unsigned(rng() % 1000), unsigned(rng() % 100));
    out += rec;
  }
  out.resize(bytes - 1);
  out += ']';
  return out;
}

// Words with accented letters on one line, about `bytes` long.
std::string AccentedLineText(size_t bytes) {
  const std::string unit = "Wide iii \xc3\xa9t\xc3\xa9 na\xc3\xafve WW mm ";
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() + unit.size() <= bytes) out += unit;
  out.back() = 'W';
  return out;
}

struct Timed {
  double ms = 0, cpu = 0;
};

// Keystrokes of one place: the median and the slowest, and the most CPU one of them took. A
// fixed array, as the figures travel from the case's child process through a pipe.
struct Keys {
  double ms[128] = {};
  int n = 0;
  double cpuMax = 0;
  void Add(Timed t) {
    cpuMax = std::max(cpuMax, t.cpu);
    // Past the array's room every key still counts for the slowest.
    if (n < 128) ms[n++] = t.ms;
    else ms[127] = std::max(ms[127], t.ms);
  }
  double Median() const {
    std::vector<double> v(ms, ms + n);
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  }
  double Max() const { return n ? *std::max_element(ms, ms + n) : 0; }
};

// Words with letters outside the characters whose widths are proven to add up (ƒ, œ, Å, ß among
// accents) on one line, about `bytes` long, in a random order: every piece of it is shaped, and no
// row's text comes back often enough for a cache of widths to stand in for shaping. (A hex escape
// takes every hex digit after it: a letter a to f after one starts a literal of its own.)
std::string NonAsciiLineText(size_t bytes) {
  static const char* words[] = {"\xc6\x92ord",
                                "\xc5\x93uvre",
                                "\xc3\x85se",
                                "gro\xc3\x9f",
                                "\xc3\xa9t\xc3\xa9",
                                "na\xc3\xafve",
                                "ma\xc3\xb1"
                                "ana",
                                "c\xc5\x93ur",
                                "\xc3\x85ngstr\xc3\xb6m",
                                "Stra\xc3\x9f"
                                "e",
                                "\xc6\x92\xc3\xa9"
                                "e",
                                "d\xc3\xa9j\xc3\xa0",
                                "wide",
                                "iii",
                                "WW",
                                "mm",
                                "r\xc3\xb4le",
                                "s\xc5\x93ur",
                                "Gr\xc3\xbc\xc3\x9f"
                                "e",
                                "\xc3\xa5r"};
  std::mt19937 rng(220);
  std::string out;
  out.reserve(bytes + 32);
  while (out.size() + 16 <= bytes) {
    out += words[rng() % (sizeof words / sizeof *words)];
    out += ' ';
  }
  while (out.size() < bytes) out += 'W';
  return out;
}

struct Figures {
  double open = 0, first = 0, firstCpu = 0, whole = 0, undoMax = 0, peak = 0;
  Keys mid, top, end, pause;
  int undos = 0;
  bool ok = false;
};

// --- The kit: a file-manager window with the file in a text tab ---

u64 TextHash(const vorn::InputState* s) { return base::Fnv1a64(base::kFnv64Offset, s->text.els, size_t(s->text.len)); }

double Frame(vorn::Window* w) {
  vorn::AppInvalidate(w);
  auto t0 = Clock::now();
  vorn::TestDraw(w);
  return MsSince(t0);
}

// One character typed with the frame that shows it.
Timed KitKey(vorn::InputState* s, vorn::App* app, vorn::Window* w, int i) {
  double c0 = 0, c1 = 0;
  vorn::ClockThreadCpuSeconds(&c0);
  auto k0 = Clock::now();
  vorn::InputTypeChar(s, app, w, u32('a' + i % 26));
  vorn::AppInvalidate(w);
  vorn::TestDraw(w);
  Timed t{MsSince(k0), 0};
  if (vorn::ClockThreadCpuSeconds(&c1)) t.cpu = (c1 - c0) * 1000;
  return t;
}

// Settings of the case's own, in a fresh folder, with soft wrap as the case has it: the tab opens
// with the user's switch, so its first frame is already wrapped or not.
bool KitSettings(const std::string& folder, bool wrap) {
  static std::string dataRoot;
  dataRoot = folder + (wrap ? "/settings-wrap" : "/settings-nowrap");
  if (mkdir(dataRoot.c_str(), 0700) != 0 && errno != EEXIST) return false;
  gTestDataDir = base::Str(dataRoot.c_str(), int(dataRoot.size()));
  gSecretBackend = SecretBackend::File;
  FavoritesInit();
  SettingsSetTextPref(TextPrefWordWrap, wrap);
  return SettingsTextPref(TextPrefWordWrap) == wrap;
}

// A file manager view in a headless window of the benchmark's size, its first frame drawn; null
// when the window cannot open.
vorn::Window* KitWindow(vorn::App* app) {
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  InitView(vorn::EntityGet(app, e));
  vorn::Window* home = OpenViewWindow(app, e.id, kWidth, kHeight);
  if (home) Frame(home);
  return home;
}

Figures KitCase(const std::string& folder, const std::string& path, bool wrap) {
  Figures f;
  if (!KitSettings(folder, wrap)) return f;
  vorn::App* app = vorn::TestAppNew();
  vorn::Window* home = KitWindow(app);
  if (!home) return f;
  double cpu0 = 0, cpu1 = 0;
  vorn::ClockThreadCpuSeconds(&cpu0);
  auto t0 = Clock::now();
  if (!AppOpenTextPath(app, home, base::Str(path.c_str(), int(path.size())), false, base::Str(), false)) return f;
  f.open = MsSince(t0);
  TextEditorView* editor = gTextEditors.empty() ? nullptr : gTextEditors.back();
  AppView* owner = editor ? AppFindTextTab(editor, nullptr, nullptr) : nullptr;
  vorn::Window* w = owner ? AppWindowForView(owner) : nullptr;
  if (!w) return f;
  vorn::InputState* s = &editor->state;
  if ((s->softWrap != 0) != wrap) return f;
  vorn::TestDraw(w);
  f.first = MsSince(t0);
  if (vorn::ClockThreadCpuSeconds(&cpu1)) f.firstCpu = (cpu1 - cpu0) * 1000;
  // The rest of the file comes in between frames, as the event loop would run it.
  for (auto waited = Clock::now(); TextLoadPending(editor) && MsSince(waited) < 120000;) {
    if (vorn::ExecDrain() == 0) base::PlatSleepMs(1);
    else Frame(w);
  }
  if (TextLoadPending(editor)) return f;
  f.whole = MsSince(t0);
  Frame(w);  // a soft-wrapped column settles at its laid-out width
  // What the open posted for the main thread (the theme's font resolution among it) runs now, as
  // the window's loop would run it before any key comes, not inside the first key timed here.
  // A task that posts another each time it runs would never let the queue empty: a second is
  // enough for what an open posts.
  for (auto drained = Clock::now(); vorn::ExecDrain() > 0 && MsSince(drained) < 1000;) {}
  // The text is compared by length and hash: a copy of it would count in the peak.
  const u64 before = TextHash(s);
  const int beforeLen = s->text.len;
  auto type = [&](int at, Keys* keys) {
    vorn::InputMoveTo(s, app, w, at);
    Frame(w);
    for (int i = 0; i < kTyped; i++) keys->Add(KitKey(s, app, w, i));
  };
  int middle = vorn::Utf8ClipLeft(base::Str(s->text.els, s->text.len), s->text.len / 2);
  type(middle, &f.mid);
  type(vorn::RopeLineStartOffset(base::Str(s->text.els, s->text.len), kTopLine), &f.top);
  type(s->text.len, &f.end);
  // After a pause: the first key comes as the recovery copy's timer finds the text quiet, the
  // rest while that copy is being written. The pause itself is slept too, so that the copy of
  // the pause before has had its time.
  vorn::InputMoveTo(s, app, w, middle);
  for (int p = 0; p < kPauses; p++) {
    KitKey(s, app, w, p);
    base::PlatSleepMs(kPauseMs);
    for (int i = 0; i < kAfterPause; i++) {
      auto t0 = Clock::now();
      // The clock moves on and the window's due timers run, the copy's among them; the pool is not
      // waited for, as a window's loop would not wait for it.
      if (i == 0) {
        vorn::TestClockSet(vorn::TestClockNow() + (kPauseMs + 250) / 1000.0);
        vorn::WindowTimerTick(w);
      }
      vorn::ExecDrain();
      Timed k = KitKey(s, app, w, i);
      f.pause.Add(Timed{MsSince(t0), k.cpu});
    }
  }
  const int typed = 3 * kTyped + kPauses * (1 + kAfterPause);
  for (int i = 0; i < typed && !(s->text.len == beforeLen && TextHash(s) == before); i++) {
    auto u0 = Clock::now();
    if (!vorn::DoUndo(s, app, w)) break;
    vorn::AppInvalidate(w);
    vorn::TestDraw(w);
    f.undoMax = std::max(f.undoMax, MsSince(u0));
    f.undos++;
  }
  f.ok = s->text.len == beforeLen && TextHash(s) == before;
  f.peak = PeakMb();
  return f;
}

// --- The peer: GtkSourceView 4 ---

Timed SourceKey(SourceWindow* sw, int i) {
  char c = char('a' + i % 26);
  double c0 = 0, c1 = 0;
  vorn::ClockThreadCpuSeconds(&c0);
  auto k0 = Clock::now();
  gtk_text_buffer_insert_at_cursor(sw->buffer, &c, 1);
  SourceWindowUntilDrawn(sw);
  Timed t{MsSince(k0), 0};
  if (vorn::ClockThreadCpuSeconds(&c1)) t.cpu = (c1 - c0) * 1000;
  return t;
}

Figures SourceCase(const std::string& path, bool wrap) {
  Figures f;
  SourceWindow sw;
  SourceWindowOpen(&sw, kWidth, kHeight, wrap);
  double cpu0 = 0, cpu1 = 0;
  vorn::ClockThreadCpuSeconds(&cpu0);
  auto t0 = Clock::now();
  gchar* bytes = nullptr;
  gsize len = 0;
  if (!g_file_get_contents(path.c_str(), &bytes, &len, nullptr)) return f;
  gtk_source_buffer_begin_not_undoable_action(GTK_SOURCE_BUFFER(sw.buffer));
  gtk_text_buffer_set_text(sw.buffer, bytes, gint(len));
  gtk_source_buffer_end_not_undoable_action(GTK_SOURCE_BUFFER(sw.buffer));
  g_free(bytes);
  f.open = MsSince(t0);
  gtk_widget_show_all(sw.window);
  SourceWindowUntilDrawn(&sw);
  f.first = f.whole = MsSince(t0);
  if (vorn::ClockThreadCpuSeconds(&cpu1)) f.firstCpu = (cpu1 - cpu0) * 1000;
  auto type = [&](GtkTextIter* at, Keys* keys) {
    gtk_text_buffer_place_cursor(sw.buffer, at);
    gtk_text_view_scroll_to_iter(GTK_TEXT_VIEW(sw.view), at, 0, TRUE, 0, 0.5);
    SourceWindowUntilDrawn(&sw);
    for (int i = 0; i < kTyped; i++) keys->Add(SourceKey(&sw, i));
  };
  GtkTextIter at;
  const int middle = gtk_text_buffer_get_char_count(sw.buffer) / 2;
  gtk_text_buffer_get_iter_at_offset(sw.buffer, &at, middle);
  type(&at, &f.mid);
  gtk_text_buffer_get_iter_at_line(sw.buffer, &at, kTopLine);
  type(&at, &f.top);
  gtk_text_buffer_get_end_iter(sw.buffer, &at);
  type(&at, &f.end);
  gtk_text_buffer_get_iter_at_offset(sw.buffer, &at, middle);
  gtk_text_buffer_place_cursor(sw.buffer, &at);
  for (int p = 0; p < kPauses; p++) {
    SourceKey(&sw, p);
    // The pause runs the loop, as an idle window would.
    for (auto p0 = Clock::now(); MsSince(p0) < kPauseMs;) {
      while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
      g_usleep(1000);
    }
    for (int i = 0; i < kAfterPause; i++) f.pause.Add(SourceKey(&sw, i));
  }
  GtkSourceBuffer* source = GTK_SOURCE_BUFFER(sw.buffer);
  const int typed = 3 * kTyped + kPauses * (1 + kAfterPause);
  while (gtk_source_buffer_can_undo(source) && f.undos < typed) {
    auto u0 = Clock::now();
    gtk_source_buffer_undo(source);
    SourceWindowUntilDrawn(&sw);
    f.undoMax = std::max(f.undoMax, MsSince(u0));
    f.undos++;
  }
  f.ok = gtk_text_buffer_get_char_count(sw.buffer) > 0;
  f.peak = PeakMb();
  gtk_widget_destroy(sw.window);
  return f;
}

// --- The long non-ASCII line: first frame, Ctrl+End and peak ---

// Also the keys typed at the end after Ctrl+End, and (ours) the frames that go on refining the
// rows before the caret with no input: the slowest of the idleFrames drawn, and how many there
// were until every row was exact (0: not within the frames drawn).
struct LongLineFigures {
  double first = 0, end = 0, peak = 0, idleMax = 0;
  Keys keys;
  int idleFrames = 0, settledAfter = 0;
  bool ok = false;
};

// A typing case (either side) that takes longer than this is stopped and shown as not finished.
constexpr int kTypingCap = 300;

// Frames without input after the keys are drawn until every row is exact, or this many have
// passed (or the case's time cap came first).
constexpr int kSettleCap = 20000;

// report hands the figures so far to the parent, in case the run is stopped at its cap.
template <class Report>
LongLineFigures KitLongLine(const std::string& folder, const std::string& path, Report report) {
  LongLineFigures f;
  if (!KitSettings(folder, true)) return f;
  vorn::App* app = vorn::TestAppNew();
  vorn::Window* home = KitWindow(app);
  if (!home) return f;
  auto t0 = Clock::now();
  if (!AppOpenTextPath(app, home, base::Str(path.c_str(), int(path.size())), false, base::Str(), false)) return f;
  TextEditorView* editor = gTextEditors.empty() ? nullptr : gTextEditors.back();
  AppView* owner = editor ? AppFindTextTab(editor, nullptr, nullptr) : nullptr;
  vorn::Window* w = owner ? AppWindowForView(owner) : nullptr;
  if (!w) return f;
  vorn::InputState* s = &editor->state;
  vorn::TestDraw(w);
  f.first = MsSince(t0);
  for (auto waited = Clock::now(); TextLoadPending(editor) && MsSince(waited) < 120000;) {
    if (vorn::ExecDrain() == 0) base::PlatSleepMs(1);
    else Frame(w);
  }
  if (TextLoadPending(editor)) return f;
  Frame(w);
  // Ctrl+End through the window's keys, and the frame that shows the end.
  auto k0 = Clock::now();
  if (!vorn::PressKeystroke(w, base::Str("ctrl-end"))) vorn::InputMoveTo(s, app, w, s->text.len);
  vorn::AppInvalidate(w);
  vorn::TestDraw(w);
  f.end = MsSince(k0);
  f.ok = vorn::InputCursor(s) == s->text.len;
  f.peak = PeakMb();
  report(f);
  for (int i = 0; i < kTyped; i++) f.keys.Add(KitKey(s, app, w, i));
  f.ok = f.ok && vorn::InputCursor(s) == s->text.len;
  f.peak = PeakMb();
  report(f);
  for (int i = 0; i < kSettleCap && s->wrapMap.pending_line >= 0; i++) {
    double ms = Frame(w);
    f.idleMax = std::max(f.idleMax, ms);
    f.idleFrames = i + 1;
    if (s->wrapMap.pending_line < 0) f.settledAfter = i + 1;
    if (f.idleFrames % 100 == 0) {
      f.peak = PeakMb();
      report(f);
    }
  }
  f.peak = PeakMb();
  return f;
}

template <class Report>
LongLineFigures SourceLongLine(const std::string& path, Report report) {
  LongLineFigures f;
  SourceWindow sw;
  SourceWindowOpen(&sw, kWidth, kHeight, true);
  auto t0 = Clock::now();
  gchar* bytes = nullptr;
  gsize len = 0;
  if (!g_file_get_contents(path.c_str(), &bytes, &len, nullptr)) return f;
  gtk_source_buffer_begin_not_undoable_action(GTK_SOURCE_BUFFER(sw.buffer));
  gtk_text_buffer_set_text(sw.buffer, bytes, gint(len));
  gtk_source_buffer_end_not_undoable_action(GTK_SOURCE_BUFFER(sw.buffer));
  g_free(bytes);
  gtk_widget_show_all(sw.window);
  SourceWindowUntilDrawn(&sw);
  f.first = MsSince(t0);
  auto k0 = Clock::now();
  g_signal_emit_by_name(sw.view, "move-cursor", GTK_MOVEMENT_BUFFER_ENDS, 1, FALSE);
  SourceWindowUntilDrawn(&sw);
  f.end = MsSince(k0);
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_mark(sw.buffer, &at, gtk_text_buffer_get_insert(sw.buffer));
  f.ok = gtk_text_iter_is_end(&at);
  f.peak = PeakMb();
  report(f);
  for (int i = 0; i < kTyped; i++) {
    f.keys.Add(SourceKey(&sw, i));
    f.peak = PeakMb();
    report(f);
  }
  gtk_widget_destroy(sw.window);
  return f;
}

// Runs one case in a child process, killed after cap seconds (*timedOut then set); run is given
// a report function that sends the figures so far, and the last whole report is the result.
// Its resident peak is its own.
template <class F, class Run>
F InChildCapped(Run run, int cap, bool* timedOut) {
  *timedOut = false;
  int fds[2];
  if (pipe(fds) != 0) return F{};
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    auto report = [&](const F& f) {
      if (write(fds[1], &f, sizeof f) != ssize_t(sizeof f)) _exit(1);
    };
    report(run(report));
    _exit(0);
  }
  close(fds[1]);
  F f, got;
  size_t have = 0;
  auto readSome = [&] {
    for (ssize_t n; (n = read(fds[0], reinterpret_cast<char*>(&got) + have, sizeof got - have)) > 0;) {
      have += size_t(n);
      if (have == sizeof got) {
        f = got;
        have = 0;
      }
    }
  };
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  for (auto t0 = Clock::now(); waitpid(pid, &status, WNOHANG) == 0;) {
    readSome();
    if (MsSince(t0) > cap * 1000.0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      *timedOut = true;
      break;
    }
    base::PlatSleepMs(20);
  }
  readSome();
  close(fds[0]);
  return f;
}

void LongLineRow(const char* who, const LongLineFigures& f, bool timedOut, int cap, double goalMb) {
  if (f.first == 0) {
    printf("%-14s %s\n", who, timedOut ? "did not show the file in time" : "did not run");
    return;
  }
  char end[16] = "   -", keys[48] = "", idle[96] = "";
  if (f.end > 0) snprintf(end, sizeof end, "%9.1f", f.end);
  if (f.keys.n > 0)
    snprintf(keys, sizeof keys, "%6.2f %7.2f%s", f.keys.Median(), f.keys.Max(), f.keys.n < kTyped ? "*" : "");
  if (f.idleFrames > 0) {
    char settled[48] = "not all exact yet";
    if (f.settledAfter > 0) snprintf(settled, sizeof settled, "all exact after %d", f.settledAfter);
    snprintf(idle, sizeof idle, "%.2f of %d frames, %s", f.idleMax, f.idleFrames, settled);
  }
  printf("%-14s %9.1f %9s %9.0f %7.0f   %-16s   %s%s%s\n", who, f.first, end, f.peak, goalMb, keys, idle,
         f.ok ? "" : " (caret not at the end)", timedOut ? " (stopped at the cap)" : "");
  (void)cap;
}

std::string KeysText(const Keys& k) {
  char out[64];
  snprintf(out, sizeof out, "%6.2f %7.2f %7.2f", k.Median(), k.Max(), k.cpuMax);
  return out;
}

void Row(const char* who, const char* file, bool wrap, const Figures& f, double goalMb, bool timedOut) {
  if (timedOut || (!f.ok && f.first == 0)) {
    printf("%-14s %-9s %-9s %s\n", who, file, wrap ? "soft wrap" : "no wrap",
           timedOut ? "did not finish in its time cap" : "did not run");
    return;
  }
  printf("%-14s %-9s %-9s %9.1f %9.1f %9.1f %9.1f %9.2f %5d %9.0f %7.0f %s\n", who, file,
         wrap ? "soft wrap" : "no wrap", f.first, f.firstCpu, f.open, f.whole, f.undoMax, f.undos, f.peak, goalMb,
         f.ok ? "" : "(text not restored)");
  printf("%-14s   keys   middle %s   top %s   end %s   after pause %s\n", "", KeysText(f.mid).c_str(),
         KeysText(f.top).c_str(), KeysText(f.end).c_str(), KeysText(f.pause).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool kitOnly = false;
  int mb = 100, onlyFile = -1, onlyWrap = -1;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--kit-only") kitOnly = true;
    if (a == "--mb" && i + 1 < argc) mb = std::max(atoi(argv[++i]), 1);
    if (a == "--file" && i + 1 < argc) {
      std::string which = argv[++i];
      onlyFile = which == "log" ? 0 : which == "one" ? 1 : which == "accented" ? 2 : kNonAsciiFile;
    }
    if (a == "--wrap" && i + 1 < argc) onlyWrap = std::string(argv[++i]) == "on" ? 1 : 0;
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // The file-manager window's update check and stock quotes reach no site outside this machine.
  setenv("MVX_UPDATE_SITE", "https://127.0.0.1:9/", 1);
  setenv("MVX_STOCKS_CHART_SITE", "https://127.0.0.1:9", 1);
  setenv("MVX_STOCKS_SYMBOLS_SITE", "https://127.0.0.1:9", 1);
  BenchTempDir scratch("text-tab");
  if (!scratch.ok()) return 1;
  const char* folder = scratch.path.c_str();
  struct File {
    const char* label;
    std::string path;
    size_t size;
  } files[3] = {{"log", std::string(folder) + "/big.log", 0},
                {"one line", std::string(folder) + "/one-line.json", 0},
                {"accented", std::string(folder) + "/accented-line.txt", 0}};
  {
    int lines = int(1600000LL * mb / 100);
    std::string log = LogText(size_t(mb) << 20, lines), one = OneLineText(5u << 20),
                accented = AccentedLineText(8u << 20);
    for (auto [file, text] :
         {std::pair{&files[0], &log}, std::pair{&files[1], &one}, std::pair{&files[2], &accented}}) {
      FILE* out = fopen(file->path.c_str(), "wb");
      if (!out || fwrite(text->data(), 1, text->size(), out) != text->size()) return 1;
      // Written back now: the first case would otherwise read while the system writes it out.
      if (fflush(out) != 0 || fsync(fileno(out)) != 0) return 1;
      fclose(out);
      file->size = text->size();
    }
    printf("files: %s %.1f MB in %d lines; %s %.1f MB in one line; %s %.1f MB in one line; window 1280 x 800\n",
           files[0].label, files[0].size / 1048576.0, lines, files[1].label, files[1].size / 1048576.0, files[2].label,
           files[2].size / 1048576.0);
  }
  XvfbServer server;
  if (!kitOnly && !getenv("DISPLAY")) {
    if (!server.Start(1600, 1000)) {
      fprintf(stderr, "no DISPLAY and Xvfb did not start: the peer is left out\n");
      kitOnly = true;
    } else {
      setenv("DISPLAY", server.Display().c_str(), 1);
    }
  }
  printf("%-14s %-9s %-9s %9s %9s %9s %9s %9s %5s %9s %7s\n", "", "file", "", "first ms", "(cpu)", "(opening)",
         "whole ms", "undo max", "undos", "peak MB", "goal MB");
  printf("%-14s   keys ms: median, max and the most CPU of one (ms) at each place\n", "");
  for (const File& file : files) {
    if (onlyFile >= 0 && (onlyFile == kNonAsciiFile || &file != &files[onlyFile])) continue;
    double goal = 3.0 * file.size / 1048576.0 + 150;
    for (bool wrap : {false, true}) {
      if (onlyWrap >= 0 && wrap != (onlyWrap == 1)) continue;
      bool timedOut = false;
      Figures kit =
          InChildCapped<Figures>([&](auto) { return KitCase(folder, file.path, wrap); }, kTypingCap, &timedOut);
      Row("text tab", file.label, wrap, kit, goal, timedOut);
      if (kitOnly) continue;
      Figures peer = InChildCapped<Figures>(
          [&](auto) {
            int argc1 = 1;
            char* argv1[] = {argv[0], nullptr};
            char** args = argv1;
            if (!gtk_init_check(&argc1, &args)) return Figures{};
            return SourceCase(file.path, wrap);
          },
          kTypingCap, &timedOut);
      Row("GtkSourceView", file.label, wrap, peer, goal, timedOut);
    }
  }
  if (onlyFile < 0 || onlyFile == kNonAsciiFile) {
    // 20 MB of one line that is shaped throughout, soft-wrapped: the frame that shows it, and
    // Ctrl+End with the frame after. The peer is given a time cap: it may take minutes.
    std::string path = std::string(folder) + "/non-ascii-line.txt";
    std::string text = NonAsciiLineText(20u << 20);
    FILE* out = fopen(path.c_str(), "wb");
    if (!out || fwrite(text.data(), 1, text.size(), out) != text.size() || fflush(out) != 0 || fsync(fileno(out)) != 0)
      return 1;
    fclose(out);
    double goal = 3.0 * text.size() / 1048576.0 + 150;
    text = std::string();
    constexpr int kCap = 60;
    printf(
        "\nnon-ASCII: %.1f MB in one line (\xc6\x92 \xc5\x93 \xc3\x85 \xc3\x9f among accents), soft wrap; goals: first "
        "frame under 200 ms, Ctrl+End under 100 ms, peak under %.0f MB\n",
        double(std::filesystem::file_size(path)) / 1048576.0, goal);
    printf("%-14s %9s %9s %9s %7s   %-16s   %s\n", "", "first ms", "end ms", "peak MB", "goal MB", "keys at the end",
           "slowest idle frame after them, frames until every row is exact");
    printf("%-14s %47s   %s\n", "", "median, max ms", "(* stopped at the cap before all keys)");
    bool timedOut = false;
    // Ours gets longer: its idle frames follow the rows before the caret until they are exact.
    LongLineFigures kit = InChildCapped<LongLineFigures>([&](auto report) { return KitLongLine(folder, path, report); },
                                                         3 * kCap, &timedOut);
    LongLineRow("text tab", kit, timedOut, 3 * kCap, goal);
    if (!kitOnly) {
      LongLineFigures peer = InChildCapped<LongLineFigures>(
          [&](auto report) {
            int argc1 = 1;
            char* argv1[] = {argv[0], nullptr};
            char** args = argv1;
            if (!gtk_init_check(&argc1, &args)) return LongLineFigures{};
            return SourceLongLine(path, report);
          },
          kCap, &timedOut);
      LongLineRow("GtkSourceView", peer, timedOut, kCap, goal);
    }
  }
  return 0;
}
