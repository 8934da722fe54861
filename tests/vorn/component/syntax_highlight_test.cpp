// The highlighting adapter and the Python fold scanner: the scanner's cases as one table of texts
// and the folds they give in the order they are found; bracket folds of C, SQL statement folds,
// merged runs, the style query with and without a resolver; and the adapter over an editor in a
// headless window on the pinned clock: small texts re-lexed on every key, large ones kept until a
// quiet period and lexed once on the pool, and a closed editor's queued job cancelled and its
// running job left to free itself (held at a seam).

#include "vorn/component/syntax_highlight.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "build_view.h"
#include "component_test.h"
#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/syntax_python_folds.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/el_records.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"

namespace vorn::component {
namespace {

using Folds = std::vector<std::pair<int, int>>;

Folds FoldsOf(const base::Vec<FoldRange>& v) {
  Folds out;
  for (const FoldRange& f : v) out.push_back({f.start, f.end});
  return out;
}

// Folds are compared as text such as (1,3)(0,3), so a failed check prints both lists in readable
// form.
std::string FoldsText(const Folds& f) {
  std::string s;
  for (auto [a, b] : f) s += "(" + std::to_string(a) + "," + std::to_string(b) + ")";
  return s;
}

// With sorted set, the text goes through SynHlLexInto, the adapter's full path; without it,
// through SynHlLexPass, which leaves the folds in the order they were found. The runs are lexed as
// well but dropped.
Folds PassFolds(const char* lang, const std::string& text, bool sorted) {
  base::Vec<HlRun> runs;
  base::Vec<FoldRange> folds;
  base::Str t(text.data(), i32(text.size()));
  if (sorted) {
    SynHlLexInto(SyntaxLangFor(base::Str(lang)), t, &runs, &folds);
  } else {
    SynHlLexPass(SyntaxLangFor(base::Str(lang)), t, &runs, &folds);
  }
  return FoldsOf(folds);
}

TEST(PythonFolds, CasesInTheOrderTheyAreFound) {
  struct Case {
    const char* name;
    const char* text;
    Folds folds;  // as found, before the adapter sorts them
  };
  const Case cases[] = {
      {"a function body, closed by a line at the header's indentation",
       "def f():\n    a\n    b\nc\n",
       {{1, 3}, {0, 3}}},
      {"if, elif, else: each clause and its body, the whole statement from the if",
       "if a:\n    x\n    y\nelif b:\n    z\n    w\nelse:\n    v\n    u\nend\n",
       {{1, 3}, {3, 6}, {4, 6}, {6, 9}, {7, 9}, {0, 9}}},
      {"a one-line if still opens a suite its else joins", "if x: y\nelse:\n    z\n", {{1, 3}, {0, 3}}},
      {"a one-line def opens none", "def f(): pass\nx\n", {}},
      {"a decorated one-line def folds from its decorator", "@d\ndef f(): pass\n", {{0, 2}}},
      {"decorators across a blank and a comment line fold with their class",
       "@a\n\n# c\n@b\nclass C:\n    x\ny\n",
       {{4, 6}, {0, 6}}},
      {"another statement between decorators breaks the group",
       "@a\nz = 1\n@b\nclass C:\n    x\ny\n",
       {{3, 5}, {2, 5}}},
      {"an indented comment extends the body", "def f():\n    x\n    # note\ny\n", {{1, 3}, {0, 3}}},
      {"a comment at column 0 does not", "def f():\n    x\n# note\ny\n", {{0, 2}}},
      {"the bracket pair, the addition and the statement", "x = (a +\n b)", {{0, 2}, {0, 2}, {0, 2}}},
      {"** binds to the right", "x = (a **\n b **\n c)", {{1, 3}, {0, 3}, {0, 3}, {0, 3}}},
      {"+ binds to the left", "x = (a +\n b +\n c)", {{0, 2}, {0, 3}, {0, 3}, {0, 3}}},
      {"a backslash joins the condition into one logical line", "if a and \\\n b:\n    c\nd\n", {{0, 2}, {0, 3}}},
      {"a conditional expression continued on the next line", "x = (a if c else\n b)", {{0, 2}, {0, 2}, {0, 2}}},
      {"an if without else is no conditional fold", "x = (a if c\n b)", {{0, 2}, {0, 2}}},
      {"adjacent strings fold as one region", "x = ('a'\n 'b')", {{0, 2}, {0, 2}, {0, 2}}},
      {"strings split by a comma do not", "x = ('a',\n 'b')", {{0, 2}, {0, 2}}},
      {"a triple-quoted string over five lines", "s = \"\"\"a\nb\nc\nd\ne\"\"\"\n", {{0, 5}, {0, 5}}},
      {"try, except, finally",
       "try:\n    a\n    b\nexcept E:\n    c\n    d\nfinally:\n    e\n    f\n",
       {{1, 3}, {3, 6}, {4, 6}, {6, 9}, {7, 9}, {0, 9}}},
      {"an async def is a header, an async call is not",
       "async def f():\n    a\n    b\nasync g(\n x)\n",
       {{3, 5}, {3, 5}, {1, 3}, {0, 3}}},
      {"a stray else opens its own suite", "else:\n    a\n    b\nc\n", {{1, 3}, {0, 3}}},
      {"an unclosed bracket keeps the logical line open to the end", "x = (\n1,\n2\n", {{0, 3}}},
  };
  for (const Case& c : cases) {
    // The raw order is asked for, because sorting would hide the order in which constructs close.
    Folds got = PassFolds("python", c.text, false);
    EXPECT_EQ(FoldsText(got), FoldsText(c.folds)) << c.name;
    // Every fold the adapter keeps hides at least one line.
    for (auto [a, b] : got) EXPECT_GT(b, a + 1) << c.name;
  }
}

TEST(PythonFolds, TheAdapterSortsByStartLongerFirst) {
  EXPECT_EQ(FoldsText(PassFolds("python", "x = (a **\n b **\n c)", true)), "(0,3)(0,3)(0,3)(1,3)");
  EXPECT_EQ(FoldsText(PassFolds("python", "if a:\n    x\n    y\nelif b:\n    z\n    w\n", true)),
            "(0,6)(1,3)(3,6)(4,6)");
}

TEST(PythonFolds, HostileNestingStaysBoundedAndReportsNothingInside) {
  // A million open brackets on one line and a long run of unary operators: the scanner keeps 64
  // levels and 4096 operators, and the text still ends in one pass.
  std::string deep = "x = " + std::string(1000000, '(') + "\n1\n" + std::string(1000000, ')') + "\n";
  // Which folds survive past the depth limit is left open; the check is only that the pass ends
  // and that each fold still hides a line.
  Folds folds = PassFolds("python", deep, true);
  for (auto [a, b] : folds) EXPECT_GT(b, a + 1);
  std::string unary = "x = (" + std::string(200000, '-') + "\n1)\n";
  folds = PassFolds("python", unary, true);
  // Operators beyond the limit may be dropped, but the text around them must still fold.
  EXPECT_FALSE(folds.empty());
  std::string longLine = "y = (" + std::string(2000000, 'a') + " +\n b)\n";
  // The name of two million letters changes nothing: bracket, addition and statement give the same
  // three folds as the short text in the table.
  EXPECT_EQ(FoldsText(PassFolds("python", longLine, true)), "(0,2)(0,2)(0,2)");
}

TEST(SyntaxAdapterPass, BracketFoldsOfC) {
  struct Case {
    const char* name;
    const char* text;
    Folds folds;
  };
  const Case cases[] = {
      {"a brace ending line 0 closed alone on line 3 keeps line 3 visible", "int f() {\n  a;\n  b;\n}\n", {{0, 3}}},
      {"a call closed at the end of line 2", "f(a,\n  b,\n  c)\n", {{0, 3}}},
      {"the same call with code after the closer", "f(a,\n  b,\n  c) + d;\n", {{0, 2}}},
      {"brackets of one line", "f(a, (b), [c]);\n", {}},
      {"a stray closer neither folds nor pops the bracket", "x = [\n  a)\n  b\n]\n", {{0, 3}}},
      {"brackets in strings and comments are skipped", "s = \"(\";\n/* { */\nt = ')';\n", {}},
      {"a comment line inside a block", "int main() {\n  return 0;\n  // done\n}\n", {{0, 3}}},
      {"nested blocks close inner first", "a {\n b {\n  c\n }\n}\n", {{1, 3}, {0, 4}}},
  };
  // The nested case expects (1,3) before (0,4) although it takes the sorted path: bracket folds of
  // C arrive in the order their brackets close.
  for (const Case& c : cases) EXPECT_EQ(FoldsText(PassFolds("cpp", c.text, true)), FoldsText(c.folds)) << c.name;
}

TEST(SyntaxAdapterPass, SqlStatementFolds) {
  EXPECT_EQ(FoldsText(PassFolds("sql", "-- q\n\nSELECT a,\nFROM t\nWHERE x = 1\nORDER BY a;\nSELECT 1;\n", true)),
            "(2,6)(3,6)");
  EXPECT_EQ(FoldsText(PassFolds("sql", "select 1;\n", true)), "");
  EXPECT_EQ(FoldsText(PassFolds("sql", "select a\nfrom t\nwhere b\n\n", true)), "(0,3)(1,3)")
      << "an unterminated statement folds to its last code line";
  EXPECT_EQ(FoldsText(PassFolds("sql", "select (1;\n2);\nfrom\n", true)), "(0,2)(0,2)")
      << "a ';' inside brackets does not end the statement";
}

TEST(SyntaxAdapterPass, RunsAreSortedDisjointAndMerged) {
  std::string md = "# T\n```c\nint a;\nint b;\n```\ntext\n";
  base::Vec<HlRun> runs;
  base::Vec<FoldRange> folds;
  SynHlLexInto(SyntaxLangFor(base::Str("md")), base::Str(md.data(), i32(md.size())), &runs, &folds);
  int literal = 0;
  for (const HlRun& r : runs) {
    if (r.kind != SyntaxTokTextLiteral) continue;
    literal++;
    // The heading and its newline take 4 bytes, so the run starts at the opening fence; it ends
    // where the word text begins, which includes the newline after the closing fence.
    EXPECT_EQ(r.start, 4);
    EXPECT_EQ(r.end, i32(md.find("text")));
  }
  EXPECT_EQ(literal, 1) << "the fenced block's lines are one run";
  std::string c = "int x = 1; // one\nreturn \"s\";";
  // The vectors still hold the Markdown result; each call replaces their contents, so no clearing
  // is needed in between.
  SynHlLexInto(SyntaxLangFor(base::Str("c")), base::Str(c.data(), i32(c.size())), &runs, &folds);
  ASSERT_GT(runs.len, 0);
  for (int i = 0; i < runs.len; i++) {
    EXPECT_GT(runs[i].end, runs[i].start);
    // Kind 0 is not allowed in a run: text without a colour has no run at all.
    EXPECT_GE(runs[i].kind, 1);
    // Runs that touch must differ in kind, otherwise they should have been merged into one. Runs
    // with a gap between them may share a kind.
    if (i > 0) EXPECT_TRUE(runs[i - 1].end < runs[i].start || runs[i - 1].kind != runs[i].kind);
    if (i > 0) EXPECT_LE(runs[i - 1].end, runs[i].start);
  }
  // -1 stands for no language: the call empties the runs of the previous text instead of leaving
  // them.
  SynHlLexInto(-1, base::Str(c.data(), i32(c.size())), &runs, &folds);
  EXPECT_EQ(runs.len, 0);
}

TEST(SyntaxAdapterPass, HasCodeAfterFoldSkipsSpaceAndSeparatorsAndStopsAtComments) {
  struct Case {
    const char* text;
    bool code;
  };
  // The search ends at the line break, so the x on the next line does not count. Separators are
  // passed over, and a comment start means no code. A closing bracket does count as code. The last
  // two rows check that blank characters of several UTF-8 bytes are skipped as a whole.
  const Case cases[] = {{"", false},
                        {"  \n x", false},
                        {" ;, \t", false},
                        {" // c", false},
                        {" -- c", false},
                        {" # c", false},
                        {" ;x", true},
                        {"\xC2\xA0\xE3\x80\x80)", true},
                        {"\xE2\x80\xA8", false}};
  for (const Case& c : cases) EXPECT_EQ(HasCodeAfterFold(base::Str(c.text), 0), c.code) << c.text;
}

// Returning false leaves the choice to the theme's colours, whatever the resolver did with the
// span.
bool DeclineAll(void*, base::Str, TextSpan*) { return false; }
bool AllRed(void*, base::Str, TextSpan* span) {
  span->color = Rgba{255, 0, 0, 255};
  return true;
}

TEST(SyntaxAdapterSlots, StylesClipRunsAndTakeTheResolversColour) {
  // The adapter is filled by hand, since the style query needs only its language, fallback colour
  // and runs, with no editor or window.
  SynHlAdapter a;
  a.language = SyntaxLangFor(base::Str("cpp"));
  a.fallback = Rgba{1, 2, 3, 255};
  std::string text = "int x; return 1;";
  SynHlLexInto(a.language, base::Str(text.data(), i32(text.size())), &a.runs, &a.folds);
  base::Arena* arena = base::ArenaNew();
  TextSpan* spans = nullptr;
  HighlightStyleResolver decline{nullptr, DeclineAll};
  int n = SynHlStyles(&a, Selection{1, 12}, &decline, arena, &spans);
  // The word int covers bytes 0 to 3 and return covers 7 to 13. The range 1 to 12 cuts the front
  // of the first and the end of the second, and the uncoloured text between them gives no span.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(spans[0].start, 1) << "clipped to the range";
  EXPECT_EQ(spans[0].end, 3);
  EXPECT_EQ(spans[0].color, SyntaxTokColor(SyntaxTokType, ThemeModeLight, a.fallback)) << "a declining resolver";
  EXPECT_EQ(spans[1].start, 7);
  EXPECT_EQ(spans[1].end, 12);
  // A selection made backwards covers the same text.
  TextSpan* backwards = nullptr;
  ASSERT_EQ(SynHlStyles(&a, Selection{12, 1}, &decline, arena, &backwards), 2);
  EXPECT_EQ(backwards[0].start, 1);
  EXPECT_EQ(backwards[1].end, 12);
  HighlightStyleResolver red{nullptr, AllRed};
  n = SynHlStyles(&a, Selection{0, i32(text.size())}, &red, arena, &spans);
  ASSERT_GE(n, 1);
  for (int i = 0; i < n; i++) EXPECT_EQ(spans[i].color, (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(SynHlStyles(&a, Selection{3, 3}, nullptr, arena, &spans), 0);
  // An empty selection also clears the output pointer, which still held the spans of the query
  // before.
  EXPECT_EQ(spans, nullptr);
  // The range begins exactly where int ends and stops exactly where return begins; since ends are
  // exclusive, neither run is touched.
  EXPECT_EQ(SynHlStyles(&a, Selection{3, 7}, nullptr, arena, &spans), 0) << "nothing coloured in \" x; \"";
  base::ArenaDelete(arena);
}

// --- The adapter over an editor ---

class SyntaxAdapterTest : public ComponentAppTest {
 protected:
  // The build function runs SynHlRefresh on every frame, before the editor element is made, so the
  // colours follow the text and the language of that frame. It reads the language member anew each
  // time, which lets a test switch languages by changing the member and asking for a frame.
  void Open(const std::string& text, const char* lang) {
    input.mode = InputCodeEditor;
    input.layoutMode.kind = LayoutModeCodeEditor;
    InputSetValue(&input, base::Str(text.data(), i32(text.size())));
    language = SyntaxLangFor(base::Str(lang));
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* c) {
      SynHlRefresh(c, &input, language, 0, Rgba{0, 0, 0, 255});
      return Div(c->arena)->W(-2)->H(-2)->Child(vorn::Editor::New(c, &input));
    };
    w = TestWindowOpen(app, view.id, 400, 300, 1);
    TestRunUntilParked(app);
  }
  SynHlAdapter* Adapter() { return SynHlAdapterOf(&input); }
  // Running the loop until it is parked lets the frame caused by the insertion happen, and with it
  // the refresh that reacts to the new text.
  void Type(const char* s) {
    InputInsert(&input, app, w, base::Str(s));
    TestRunUntilParked(app);
  }
  // The kind of the run covering the byte, 0 when none does.
  int KindAt(int offset) {
    // Runs do not overlap, so the first match is the only one.
    for (const HlRun& r : Adapter()->runs)
      if (r.start <= offset && offset < r.end) return r.kind;
    return 0;
  }

  InputState input;
  signed char language = -1;
  Entity<BuildView> view;
  Window* w = nullptr;
};

// The text is rounded up to whole lines of 31 bytes: 100 KiB becomes 3304 lines, 102424 bytes.
std::string CFile(size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += "int value = 42; // a line of C\n";
  return s;
}

TEST_F(SyntaxAdapterTest, A100KiBTextIsLexedOnEveryKey) {
  Open(CFile(100 * 1024), "c");
  ASSERT_NE(Adapter(), nullptr);
  // Opening the editor lexes too, so the keys are counted from here.
  u32 before = Adapter()->syncLexes;
  input.selection = Selection{0, 0};
  Type("x");
  Type("y");
  Type("z");
  EXPECT_EQ(Adapter()->syncLexes, before + 3);
  EXPECT_TRUE(Adapter()->upToDate);
  // Matching versions show that the runs belong to the text after the last key, not to an earlier
  // one.
  EXPECT_EQ(Adapter()->lexedVersion, i64(input.version));
  EXPECT_EQ(Adapter()->poolLexes, 0u);
}

TEST_F(SyntaxAdapterTest, A300KiBTextKeepsItsColoursUntil150msAfterTheLastKey) {
  Open(CFile(300 * 1024), "c");
  // A result from the pool takes four steps: the clock passes the quiet period, the loop queues
  // the job, the pool finishes it, and the loop runs once more to hand the runs over. Without the
  // last step the adapter would still show the old state.
  TestAdvanceClock(app, 200);
  TestRunUntilParked(app);
  ASSERT_TRUE(ExecWaitIdle(20000));
  TestRunUntilParked(app);
  ASSERT_NE(Adapter(), nullptr);
  EXPECT_EQ(Adapter()->poolLexes, 1u) << "the first colours come from the pool";
  EXPECT_EQ(KindAt(0), SyntaxTokType);
  input.selection = Selection{0, 0};
  Type("// ");  // the first line becomes a comment
  EXPECT_EQ(KindAt(0), SyntaxTokType) << "old colours while typing";
  TestAdvanceClock(app, 100);
  // This key comes 100 ms after the previous one and starts the wait again. After the next 100 ms,
  // 200 have passed since the first key but only 100 since the last, so nothing may be lexed yet.
  // The further 60 make it 160, past the limit of 150.
  Type("x");
  TestAdvanceClock(app, 100);
  TestRunUntilParked(app);
  ASSERT_TRUE(ExecWaitIdle(20000));
  TestRunUntilParked(app);
  EXPECT_EQ(Adapter()->poolLexes, 1u) << "100 ms after the last key: still waiting";
  EXPECT_EQ(KindAt(0), SyntaxTokType);
  TestAdvanceClock(app, 60);
  TestRunUntilParked(app);
  ASSERT_TRUE(ExecWaitIdle(20000));
  TestRunUntilParked(app);
  EXPECT_EQ(Adapter()->poolLexes, 2u) << "lexed once on the pool after the quiet period";
  // A text of this size is never lexed on the calling thread, not even for its first colours.
  EXPECT_EQ(Adapter()->syncLexes, 0u);
  EXPECT_TRUE(Adapter()->upToDate);
  EXPECT_EQ(KindAt(0), SyntaxTokComment);
}

TEST_F(SyntaxAdapterTest, ANewLanguageKeepsTheAdapterAndNoLanguageDropsIt) {
  Open("def f():\n    return 1\n", "python");
  SynHlAdapter* first = Adapter();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(KindAt(0), SyntaxTokKeyword);
  language = SyntaxLangFor(base::Str("sql"));
  // Changing the member alone draws nothing; the new frame is what passes the language on to
  // SynHlRefresh.
  AppInvalidate(w);
  TestRunUntilParked(app);
  // The same pointer shows that the adapter was kept and lexed again, not replaced.
  EXPECT_EQ(Adapter(), first);
  EXPECT_EQ(KindAt(0), 0) << "def is no SQL word";
  language = -1;
  AppInvalidate(w);
  TestRunUntilParked(app);
  EXPECT_EQ(Adapter(), nullptr);
  // The editor's hook must go together with the adapter, or the next edit would call into
  // something that no longer exists.
  EXPECT_EQ(input.highlighter.update, nullptr);
}

// These two are shared between the test's thread and the pool's workers, so they are atomic.
// gBlocked counts the workers that have arrived, and gRelease lets them all go.
std::atomic<int> gBlocked{0};
std::atomic<bool> gRelease{false};
void BlockUntilReleased() {
  gBlocked++;
  // The wait gives up after 20000 sleeps of 1 ms, about 20 seconds or more, so a test that stops
  // before setting gRelease does not hold the workers for good.
  for (int i = 0; i < 20000 && !gRelease.load(); i++) base::PlatSleepMs(1);
}
void BlockerWork(void*) { BlockUntilReleased(); }
void NothingDone(void*) {}

// Returns true once at least count workers are held, and false when the same limit of 20000 sleeps
// runs out.
bool WaitFor(int count) {
  for (int i = 0; i < 20000; i++) {
    if (gBlocked.load() >= count) return true;
    base::PlatSleepMs(1);
  }
  return false;
}

TEST_F(SyntaxAdapterTest, ClosingAnEditorCancelsItsQueuedJob) {
  // Both tests with held workers use these globals, so each one resets them before it starts any
  // work.
  gBlocked = 0;
  gRelease = false;
  // Every worker held, so that the editor's job stays queued.
  for (int i = 0; i < kExecMaxWorkers; i++)
    ASSERT_NE(ExecSpawn(base::MakeFunc0Word(BlockerWork, 0), base::MakeFunc0Word(NothingDone, 0)), 0);
  // Queued is not enough: only when every blocker is running is there no worker left to take the
  // editor's job.
  ASSERT_TRUE(WaitFor(kExecMaxWorkers));
  // The editor lives on the heap so that the test can choose the moment of its end.
  auto* editor = new InputState();
  std::string text = CFile(300 * 1024);
  InputSetValue(editor, base::Str(text.data(), i32(text.size())));
  Ctx ctx;
  ctx.app = app;
  // The first refresh creates the adapter and starts the quiet period. The second one, with the
  // due time moved to now, finds the period over and queues the job.
  SynHlRefresh(&ctx, editor, SyntaxLangFor(base::Str("c")), 0, Rgba{});
  SynHlAdapterOf(editor)->dueTime = TimeNow();  // the quiet period over, without running the loop
  SynHlRefresh(&ctx, editor, SyntaxLangFor(base::Str("c")), 0, Rgba{});
  ASSERT_NE(SynHlAdapterOf(editor)->pendingJob, nullptr);
  int pending = ExecPending();
  // All blockers are still unfinished and count as pending, and the extra one is the editor's job.
  EXPECT_EQ(pending, kExecMaxWorkers + 1);
  delete editor;  // its drop cancels the job, whose discard frees it
  // The count drops at once, while the workers are still held, so the job was taken out of the
  // queue and never ran.
  EXPECT_EQ(ExecPending(), kExecMaxWorkers);
  // The blockers must be let go before the wait, which would otherwise last until they give up.
  gRelease = true;
  EXPECT_TRUE(ExecWaitIdle(20000));
}

TEST_F(SyntaxAdapterTest, ClosingAnEditorWhileItsJobRunsLetsTheJobFreeItself) {
  gBlocked = 0;
  gRelease = false;
  // The hook holds the job at the start of its work, so the editor can be deleted while the job is
  // certain to be running and too late to be taken from the queue.
  gSynHlWorkBeginHook = BlockUntilReleased;
  auto* editor = new InputState();
  std::string text = CFile(300 * 1024);
  InputSetValue(editor, base::Str(text.data(), i32(text.size())));
  Ctx ctx;
  ctx.app = app;
  SynHlRefresh(&ctx, editor, SyntaxLangFor(base::Str("c")), 0, Rgba{});
  SynHlAdapterOf(editor)->dueTime = TimeNow();  // the quiet period over, without running the loop
  SynHlRefresh(&ctx, editor, SyntaxLangFor(base::Str("c")), 0, Rgba{});
  ASSERT_NE(SynHlAdapterOf(editor)->pendingJob, nullptr);
  // Without this wait the job might still be queued, and the deletion would take the cancelling
  // path of the test above.
  ASSERT_TRUE(WaitFor(1)) << "the job is running";
  delete editor;  // the job keeps running; it must not touch the closed editor
  gRelease = true;
  // The pool going idle shows that the job ran to its end after its editor was gone.
  EXPECT_TRUE(ExecWaitIdle(20000));
  // The hook is global and would hold the pool jobs of later tests too.
  gSynHlWorkBeginHook = nullptr;
}

}  // namespace
}  // namespace vorn::component
