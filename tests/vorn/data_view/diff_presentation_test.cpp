// Presentation of a diff state: the spans a highlighter's styles or the built-in lexer give,
// and the jobs that prepare them file by file through the headless event loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "vorn/base/exec.h"
#include "vorn/data_view/diff_state.h"
#include "vorn/data_view/diff_state_test_util.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn::component {
namespace {

using namespace difftest;

// A highlighter that answers the same styles for every text it is given.
struct FixedStyles {
  std::vector<DiffSyntaxStyle> styles;
  std::atomic<int> calls{0};
  std::atomic<int> released{0};
  static void Highlight(void* data, base::Str, base::Str, base::Vec<DiffSyntaxStyle>* out) {
    auto* self = static_cast<FixedStyles*>(data);
    self->calls++;
    for (const DiffSyntaxStyle& s : self->styles) out->Append(s);
  }
  static void Release(void* data) { static_cast<FixedStyles*>(data)->released++; }
};

DiffSyntaxStyle Style(int start, int end) {
  DiffSyntaxStyle s;
  s.start = start;
  s.end = end;
  s.has_foreground = true;
  s.foreground = Rgba{10, 20, 30, 255};
  return s;
}

std::string Spans(const DiffState& s) {
  std::string out;
  for (const DiffSyntaxSpan& sp : s.syntax_spans) {
    out += (out.empty() ? "" : " ") + std::to_string(sp.file) + (sp.side == DiffSide::Original ? "o" : "m") +
           std::to_string(sp.line) + ":" + std::to_string(sp.start) + "-" + std::to_string(sp.end);
    if (sp.token) out += "#" + std::to_string(sp.token);
  }
  return out;
}

TEST(DiffPresentation, StylesBecomeSpansOfDisplayText) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<DiffSyntaxStyle> styles;
    int max_line_length;
    const char* spans;
  } cases[] = {
      {"inside one line", "int x;\n", {Style(4, 5)}, 1000, "0m0:4-5"},
      {"a tab before the word shifts it", "\tfoo\n", {Style(1, 4)}, 1000, "0m0:4-7"},
      {"a tab after the word does not", "foo\tbar\n", {Style(0, 3)}, 1000, "0m0:0-3"},
      {"across lines, line endings left out", "ab\ncd\n", {Style(1, 5)}, 1000, "0m0:1-2 0m1:0-2"},
      {"only a line ending styled", "ab\ncd\n", {Style(2, 3)}, 1000, ""},
      {"starting inside a character", "\xc3\xa9 x\n", {Style(1, 4)}, 1000, ""},
      {"ending inside a character", "x \xc3\xa9\n", {Style(0, 3)}, 1000, ""},
      {"whole characters", "x \xc3\xa9\n", {Style(2, 4)}, 1000, "0m0:2-4"},
      {"reaching past the text", "ab\n", {Style(0, 9)}, 1000, ""},
      {"empty and reversed ranges", "ab\n", {Style(1, 1), Style(2, 1), Style(-1, 1)}, 1000, ""},
      {"a long line is skipped", "abcdef\nab\n", {Style(0, 9)}, 5, "0m1:0-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedStyles h;
    h.styles = c.styles;
    DiffState s;
    s.WithBackgroundSyntaxHighlighter(&FixedStyles::Highlight, &h, &FixedStyles::Release);
    s.WithSyntaxMaxLineLength(c.max_line_length);
    DiffFile* f = DiffFile::Unchanged(S("a.cpp"), S(c.text));
    ASSERT_NE(f, nullptr);
    s.SetFiles(&f, 1, nullptr);
    // Not bound: asked for background work, it prepares everything at once.
    s.EnsureFilePresentation(true);
    EXPECT_EQ(s.job, nullptr);
    EXPECT_EQ(s.presentation_next, 1);
    EXPECT_EQ(Spans(s), c.spans);
    EXPECT_EQ(h.calls, 1);
  }
}

TEST(DiffPresentation, SpansAndStyleLookup) {
  FixedStyles h;
  DiffSyntaxStyle bold = Style(0, 2);
  bold.weight = 700;
  h.styles = {bold, Style(3, 5)};
  DiffState s;
  s.WithSyntaxHighlighter(&FixedStyles::Highlight, &h);
  DiffFile* f = DiffFile::Unchanged(S("a.cpp"), S("ab cd\n"));
  s.SetFiles(&f, 1, nullptr);
  EXPECT_EQ(s.syntax_spans.len, 0);  // a synchronous highlighter waits for EnsureSyntax
  s.EnsurePresentation();
  s.EnsurePresentation();
  EXPECT_EQ(h.calls, 1);
  ASSERT_EQ(s.SyntaxStyleCount(0, DiffSide::Modified, 0), 2);
  EXPECT_EQ(s.SyntaxStyleAt(0, DiffSide::Modified, 0, 0).weight, 700);
  EXPECT_EQ(s.SyntaxStyleAt(0, DiffSide::Modified, 0, 1).start, 3);
  DiffSyntaxStyle none = s.SyntaxStyleAt(0, DiffSide::Modified, 0, 2);
  EXPECT_EQ(none.end, 0);
  EXPECT_FALSE(none.has_foreground);
  EXPECT_EQ(none.foreground.a, 255);
  EXPECT_EQ(s.SyntaxStyleCount(0, DiffSide::Original, 0), 0);
}

TEST(DiffPresentation, BuiltInLexerAndPlainText) {
  DiffState s;
  base::Vec<DiffFile*> files;
  ASSERT_TRUE(DiffFile::Parse(S(FileHead("x.cpp") + Hunk({"-int a = 1;", "+int b = 2; // two"}) +
                                FileHead("notes.txt") + Hunk({"-one red apple", "+one green apple"})),
                              &files, nullptr));
  s.SetFiles(files.els, files.len, nullptr);
  s.EnsurePresentation();
  // The C++ file's keywords, numbers and comment are coloured by token kind, the text file not.
  std::string spans = Spans(s);
  EXPECT_NE(spans.find("0o0:0-3#"), std::string::npos) << spans;
  EXPECT_NE(spans.find("0m0:11-17#"), std::string::npos) << spans;
  EXPECT_EQ(spans.find(" 1"), std::string::npos) << spans;
  for (const DiffSyntaxSpan& sp : s.syntax_spans) EXPECT_NE(sp.token, 0);
  // Both files still get their intra-line runs.
  for (int fi = 0; fi < 2; fi++) {
    EXPECT_GT(s.files.els[fi]->InlineCount(DiffSide::Modified, 0), 0) << fi;
  }
  s.SetSyntaxMaxLineLength(0, nullptr);
  s.EnsurePresentation();
  EXPECT_EQ(s.syntax_spans.len, 0);
  EXPECT_GT(s.files.els[1]->InlineCount(DiffSide::Modified, 0), 0);
}

// --- Jobs through the headless loop ---

constexpr int kDeadlineMs = 30000;  // a loaded two-core machine

struct Loop {
  App* app = TestAppNew();
  Entity<DiffState> entity = EntityNewState<DiffState>(app);
  DiffState* s = EntityGet(app, entity);
  int notified = 0;

  static void Hit(void*, Ctx*, const void*, u64 arg) { reinterpret_cast<Loop*>(arg)->notified++; }
  Loop() {
    s->Bind(app, entity.id);
    Listener l;
    l.fn = u64(reinterpret_cast<uintptr_t>(&Hit)) | kListenerPassArg;
    l.target = entity.id;
    l.arg = u64(reinterpret_cast<uintptr_t>(this));
    EntityObserveRaw(app, entity.id, l);
  }
  ~Loop() { TestAppFree(app); }
  // Runs the main queue until the job in flight has landed or was dropped.
  bool WaitLanded() {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (s->job && std::chrono::steady_clock::now() < end) {
      if (!ExecDrain()) base::PlatSleepMs(1);
    }
    return s->job == nullptr;
  }
};

std::string ThreeFiles() {
  return FileHead("a.cpp") + Hunk({"-int a;", "+long a;"}) + FileHead("b.txt") + Hunk({"-x y", "+x z"}) +
         FileHead("c.py") + Hunk({"-def f(): pass", "+def g(): return 1"});
}

std::string InlineRuns(const DiffFile* f) {
  std::string out;
  for (int side = 0; side < 2; side++) {
    for (const DiffRun& r : f->inline_runs[side]) out += std::to_string(r.start) + "-" + std::to_string(r.end) + " ";
    out += "|";
  }
  return out;
}

TEST(DiffPresentation, JobsLandOneFileAtATime) {
  Loop loop;
  DiffState* s = loop.s;
  ASSERT_TRUE(SetPatch(s, ThreeFiles()));
  for (int k = 0; k < 3; k++) {
    SCOPED_TRACE(k);
    s->EnsureFilePresentation(true);
    ASSERT_NE(s->job, nullptr);
    EXPECT_EQ(s->job->file, k);
    DiffPresentationJob* running = s->job;
    s->EnsureFilePresentation(true);  // one job at a time
    EXPECT_EQ(s->job, running);
    EXPECT_EQ(s->presentation_next, k);
    int before = loop.notified;
    ASSERT_TRUE(loop.WaitLanded());
    EXPECT_EQ(s->presentation_next, k + 1);
    EXPECT_EQ(loop.notified, before + 1);
  }
  s->EnsureFilePresentation(true);
  EXPECT_EQ(s->job, nullptr);

  // The same as preparing everything at once.
  DiffState reference;
  ASSERT_TRUE(SetPatch(&reference, ThreeFiles()));
  reference.EnsurePresentation();
  EXPECT_EQ(Spans(*s), Spans(reference));
  for (int fi = 0; fi < 3; fi++) EXPECT_EQ(InlineRuns(s->files.els[fi]), InlineRuns(reference.files.els[fi])) << fi;
}

TEST(DiffPresentation, NothingWantedStartsNoJob) {
  Loop loop;
  DiffState* s = loop.s;
  s->WithInlineUnit(false, DiffInlineUnit::Word)->WithSyntaxMaxLineLength(0);
  ASSERT_TRUE(SetPatch(s, ThreeFiles()));
  s->EnsureFilePresentation(true);
  EXPECT_EQ(s->job, nullptr);
  EXPECT_EQ(s->presentation_next, 0);
  EXPECT_EQ(ExecPending(), 0);
}

// A background highlighter that holds its worker until the test lets it go.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool entered = false, open = false;
  int released = 0;  // main thread only: the release runs where the last reference goes
  static void Highlight(void* data, base::Str, base::Str text, base::Vec<DiffSyntaxStyle>* out) {
    auto* g = static_cast<Gate*>(data);
    std::unique_lock<std::mutex> lock(g->m);
    g->entered = true;
    g->cv.notify_all();
    g->cv.wait_for(lock, std::chrono::milliseconds(kDeadlineMs), [g] { return g->open; });
    DiffSyntaxStyle s;
    s.end = text.len > 0 ? 1 : 0;
    out->Append(s);
  }
  static void Release(void* data) { static_cast<Gate*>(data)->released++; }
  bool WaitEntered() {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, std::chrono::milliseconds(kDeadlineMs), [this] { return entered; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m);
    open = true;
    cv.notify_all();
  }
};

TEST(DiffPresentation, NewFilesDuringARunningJobDropItsResult) {
  Gate gate;  // outlives the state that holds it
  Loop loop;
  DiffState* s = loop.s;
  s->WithBackgroundSyntaxHighlighter(&Gate::Highlight, &gate, &Gate::Release);
  ASSERT_TRUE(SetPatch(s, ThreeFiles()));
  s->EnsureFilePresentation(true);
  ASSERT_NE(s->job, nullptr);
  DiffPresentationJob* old = s->job;
  ASSERT_TRUE(gate.WaitEntered());  // the job is running now

  ASSERT_TRUE(SetPatch(s, FileHead("n.cpp") + Hunk({"-int q;", "+long q;"})));
  EXPECT_EQ(s->job, nullptr);
  EXPECT_EQ(s->presentation_next, 0);
  EXPECT_NE(old->state, s);
  gate.Open();
  ASSERT_TRUE(ExecWaitIdle(kDeadlineMs));
  ExecDrain();
  EXPECT_EQ(s->syntax_spans.len, 0);
  EXPECT_EQ(s->files.els[0]->InlineCount(DiffSide::Modified, 0), 0);
  EXPECT_EQ(gate.released, 0);

  s->EnsureFilePresentation(true);
  ASSERT_NE(s->job, nullptr);
  EXPECT_EQ(s->job->file, 0);
  ASSERT_TRUE(loop.WaitLanded());
  EXPECT_EQ(s->presentation_next, 1);
  EXPECT_EQ(Spans(*s), "0o0:0-1 0m0:0-1");
  EXPECT_GT(s->files.els[0]->InlineCount(DiffSide::Modified, 0), 0);
}

TEST(DiffPresentation, AReplacedHighlighterIsReleasedOnceAfterItsLastJob) {
  Gate gate;  // outlives the state that holds it
  Loop loop;
  DiffState* s = loop.s;
  s->WithBackgroundSyntaxHighlighter(&Gate::Highlight, &gate, &Gate::Release);
  ASSERT_TRUE(SetPatch(s, ThreeFiles()));
  s->EnsureFilePresentation(true);
  ASSERT_TRUE(gate.WaitEntered());

  FixedStyles next;
  s->SetBackgroundSyntaxHighlighter(&FixedStyles::Highlight, &next, &FixedStyles::Release, nullptr);
  EXPECT_EQ(gate.released, 0);  // the running job still holds it
  gate.Open();
  ASSERT_TRUE(ExecWaitIdle(kDeadlineMs));
  ExecDrain();
  EXPECT_EQ(gate.released, 1);
  EXPECT_EQ(s->syntax_spans.len, 0);  // the old job's spans never land

  // Without a function the release is called at once; the replaced one exactly once.
  FixedStyles gone;
  s->SetBackgroundSyntaxHighlighter(nullptr, &gone, &FixedStyles::Release, nullptr);
  EXPECT_EQ(gone.released, 1);
  EXPECT_EQ(next.released, 1);
  EXPECT_EQ(gate.released, 1);
}

// --- Looking up a line's spans ---

// A style or a span in words: its range and the style fields the two share.
template <typename StyleOrSpan>
std::string StyleWords(const StyleOrSpan& st) {
  return std::to_string(st.start) + "-" + std::to_string(st.end) + " w" + std::to_string(st.weight) +
         (st.italic ? " i" : "") + (st.underline ? " u" : "") +
         (st.has_foreground ? " fg" + std::to_string(st.foreground.r) : "") +
         (st.has_background ? " bg" + std::to_string(st.background.r) : "");
}

// What a line's lookup must answer: the line's spans in the order they stand in `syntax_spans`.
std::vector<std::string> ScannedLine(const DiffState& s, int file, DiffSide side, int line) {
  std::vector<std::string> out;
  for (const DiffSyntaxSpan& sp : s.syntax_spans) {
    if (sp.file == file && sp.side == side && sp.line == line) out.push_back(StyleWords(sp));
  }
  return out;
}

// Every line of every file and side (and the indices just outside them) answers as the scan
// does; the most spans any line has.
int ExpectLookupsMatchScan(const DiffState& s) {
  int most = 0;
  const std::string empty = StyleWords(DiffSyntaxStyle());
  for (int fi = -1; fi <= s.files.len; fi++) {
    for (DiffSide side : {DiffSide::Original, DiffSide::Modified}) {
      int lines = fi >= 0 && fi < s.files.len ? s.files.els[fi]->LinesCount(side) : 1;
      for (int line = -1; line <= lines; line++) {
        SCOPED_TRACE(std::to_string(fi) + (side == DiffSide::Original ? "o" : "m") + std::to_string(line));
        std::vector<std::string> want = ScannedLine(s, fi, side, line);
        EXPECT_EQ(s.SyntaxStyleCount(fi, side, line), int(want.size()));
        for (int n = -1; n <= int(want.size()); n++) {
          std::string got = StyleWords(s.SyntaxStyleAt(fi, side, line, n));
          EXPECT_EQ(got, n >= 0 && n < int(want.size()) ? want[size_t(n)] : empty) << n;
        }
        if (int(want.size()) > most) most = int(want.size());
      }
    }
  }
  return most;
}

// Two files of two hunks each; styles reaching past a short hunk's text are dropped there.
std::string TwoFilesTwoHunks() {
  return FileHead("a.cpp") + Hunk({" aa bb", "-cc dd", "+cc de", " ee ff"}) +
         Hunk({" gg hh", "-ii jj", "+ii jk", " kk ll"}, 20) + FileHead("b.cpp") +
         Hunk({"-mm nn", "-oo pp", "+mm no", " qq rr"}) + Hunk({" ss tt", "+uu vv", " ww xx"}, 30);
}

TEST(DiffPresentation, ALineLooksUpItsOwnSpansInOrder) {
  // Styles out of start order, two of them across a line end: over a hunk text of three
  // six-byte lines, the second line gets parts of `wide`, `over` and `inner`, in that order.
  DiffSyntaxStyle wide = Style(8, 17), bold = Style(0, 2), over = Style(3, 10), inner = Style(7, 9);
  wide.underline = true;
  wide.has_background = true;
  wide.background.r = 7;
  bold.weight = 700;
  over.italic = true;
  over.foreground.r = 99;
  enum Path { Synchronous, BackgroundAtOnce, BackgroundJobs };
  for (Path path : {Synchronous, BackgroundAtOnce, BackgroundJobs}) {
    SCOPED_TRACE(path);
    FixedStyles h;
    h.styles = {wide, bold, over, inner};
    Loop loop;  // bound: its state prepares through jobs
    DiffState unbound;
    DiffState* s = path == BackgroundJobs ? loop.s : &unbound;
    if (path == Synchronous) {
      s->WithSyntaxHighlighter(&FixedStyles::Highlight, &h);
    } else {
      s->WithBackgroundSyntaxHighlighter(&FixedStyles::Highlight, &h, nullptr);
    }
    auto prepare = [&] {
      s->EnsureSyntax();
      for (int k = 0; k <= s->files.len; k++) {
        s->EnsureFilePresentation(true);
        if (!loop.WaitLanded()) return false;
      }
      return s->presentation_next == s->files.len;
    };
    ASSERT_TRUE(SetPatch(s, TwoFilesTwoHunks()));
    EXPECT_EQ(ExpectLookupsMatchScan(*s), 0);
    ASSERT_TRUE(prepare());
    EXPECT_EQ(h.calls, 8);  // both sides of both hunks of both files
    EXPECT_EQ(ExpectLookupsMatchScan(*s), 3);
    ASSERT_EQ(s->SyntaxStyleCount(0, DiffSide::Modified, 1), 3);
    EXPECT_EQ(StyleWords(s->SyntaxStyleAt(0, DiffSide::Modified, 1, 0)), "2-5 w0 u fg10 bg7");
    EXPECT_EQ(StyleWords(s->SyntaxStyleAt(0, DiffSide::Modified, 1, 1)), "0-4 w0 i fg99");
    EXPECT_EQ(StyleWords(s->SyntaxStyleAt(0, DiffSide::Modified, 1, 2)), "1-3 w0 fg10");

    // New files drop the old spans with their index: the second file's lines answer nothing.
    ASSERT_TRUE(SetPatch(s, FileHead("c.cpp") + Hunk({"-only", "+once"})));
    ASSERT_TRUE(prepare());
    EXPECT_EQ(ExpectLookupsMatchScan(*s), 1);  // only `bold` fits in "only"
    EXPECT_EQ(s->SyntaxStyleCount(1, DiffSide::Modified, 1), 0);
  }
}

}  // namespace
}  // namespace vorn::component
