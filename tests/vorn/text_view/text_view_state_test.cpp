// The text view state: text changes and their counters, the selections a change clears, when a
// parse runs at once and when on the worker, one job at a time, stale results, states that die
// while their job runs or before their acknowledgement arrives, and a pool that refuses jobs.

#include "vorn/text_view/text_view_state.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/runtime_services.h"

namespace vorn {
namespace {

struct StateTestRoot {
  static El* Render(StateTestRoot*, Ctx* ctx) { return Div(ctx->arena); }
};

// Paragraphs of words, n bytes long, ending in a full paragraph break.
std::string Paragraphs(int n) {
  std::string s;
  while ((int)s.size() < n) s += "Some words of a paragraph here.\n\n";
  s.resize(n);
  return s;
}

class TextViewStateTest : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override { TestAppFree(app); }

  TextViewState* Get(Entity<TextViewState> e) { return EntityGet(app, e); }
  Window* OpenWindow() {
    Entity<StateTestRoot> view = EntityNew<StateTestRoot>(app);
    return TestWindowOpen(app, view.id, 100, 100, 1);
  }
  static void Select(Window* w, EntityId selectAll) {
    WindowSelection* sel = WindowSelectionEnsure(w);
    sel->present = true;
    sel->hasText = true;
    sel->anchor = 0;
    sel->focus = 3;
    sel->selectAllView = selectAll;
  }
  static bool Selected(Window* w) { return w->selection && w->selection->HasRange(); }
  // Lets every job land and every posted acknowledgement run.
  static void Settle() { ASSERT_TRUE(ExecWaitIdle(20000)); }

  App* app = nullptr;
};

TEST_F(TextViewStateTest, NewStatesParseTheirTextAndANullAppMakesNone) {
  Entity<TextViewState> md = TextViewState::Markdown(app, base::Str("# Title\n\nbody"));
  TextViewState* s = Get(md);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->self, md.id);
  EXPECT_EQ(Std(s->Source()), "# Title\n\nbody");
  EXPECT_EQ(s->ParsedBlockCount(), 2);
  EXPECT_EQ(Std(s->RenderedText().text), "Title\nbody\n");
  EXPECT_EQ(s->generation, 1u);
  EXPECT_EQ(s->required_generation, 1u);
  Entity<TextViewState> html = TextViewState::Html(app, base::Str("<p>a <b>b</b></p>"));
  EXPECT_EQ(Get(html)->format, TextViewHtml);
  EXPECT_EQ(Std(Get(html)->RenderedText().text), "a b\n");
  EXPECT_FALSE(TextViewState::Markdown(nullptr, base::Str("x")).id.Valid());
}

TEST_F(TextViewStateTest, IdenticalTextChangesNothing) {
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str("same"));
  TextViewState* s = Get(e);
  u64 rev = s->revision, layout = s->layout_revision, gen = s->generation, index = s->rendered_revision;
  s->SetText(base::Str("same"), app, nullptr);
  EXPECT_EQ(s->revision, rev);
  EXPECT_EQ(s->layout_revision, layout);
  EXPECT_EQ(s->generation, gen);
  EXPECT_EQ(s->rendered_revision, index);
}

TEST_F(TextViewStateTest, MarkdownExtendedByItsPrefixAppendsAndKeepsTheSelection) {
  Window* w = OpenWindow();
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str("Hello"));
  TextViewState* s = Get(e);
  Settle();  // the synchronous parse's acknowledgement
  Select(w, e.id);
  u64 layout = s->layout_revision, required = s->required_generation;
  s->SetText(base::Str("Hello world"), app, w);
  EXPECT_TRUE(Selected(w));
  EXPECT_EQ(s->layout_revision, layout);        // an append keeps offsets and heights
  EXPECT_EQ(s->required_generation, required);  // an older result may still be shown
  EXPECT_NE(s->job, nullptr);                   // appends parse on the worker
  Settle();
  EXPECT_EQ(Std(s->Source()), "Hello world");
  EXPECT_EQ(Std(s->RenderedText().text), "Hello world\n");
}

TEST_F(TextViewStateTest, HtmlReplacementClearsEverySelectionThatHoldsTheView) {
  Window* w1 = OpenWindow();
  Window* w2 = OpenWindow();
  Window* w3 = OpenWindow();
  Entity<TextViewState> e = TextViewState::Html(app, base::Str("<p>Hello</p>"));
  Entity<TextViewState> other = TextViewState::Html(app, base::Str("<p>Other</p>"));
  Select(w1, kNoEntity);  // the window the change comes from: cleared whatever it holds
  Select(w2, e.id);       // holds this view
  Select(w3, other.id);   // holds another view
  Get(e)->SetText(base::Str("<p>Hello</p><p>more</p>"), app, w1);
  EXPECT_FALSE(Selected(w1));
  EXPECT_FALSE(Selected(w2));
  EXPECT_TRUE(Selected(w3));
  EXPECT_EQ(Std(Get(e)->RenderedText().text), "Hello\nmore\n");
}

// An append to an HTML text re-parses all of it: an element opened before the append closes in it.
TEST_F(TextViewStateTest, HtmlAppendParsesTheWholeText) {
  Entity<TextViewState> e = TextViewState::Html(app, base::Str("<p><b>a"));
  TextViewState* s = Get(e);
  Settle();
  s->PushStr(base::Str("b</b> c</p>"), app, nullptr);
  Settle();
  EXPECT_EQ(Std(s->RenderedText().text), "ab c\n");
  const MdNode* p = s->ParsedDocument()->first_child;
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->first_run, nullptr);
  EXPECT_EQ(Std(p->first_run->text), "ab");
  EXPECT_EQ(p->first_run->marks & kMarkBold, kMarkBold);
}

TEST_F(TextViewStateTest, SizesUpTo4096ParseAtOnceLargerOnTheWorker) {
  struct Case {
    int size;
    bool worker;
  } cases[] = {{100, false}, {4096, false}, {4097, true}};
  for (const Case& c : cases) {
    Entity<TextViewState> e = TextViewState::Markdown(app, base::Str(""));
    TextViewState* s = Get(e);
    std::string text = Paragraphs(c.size);
    s->SetText(base::Str(text.c_str(), (int)text.size()), app, nullptr);
    EXPECT_EQ(s->job != nullptr, c.worker) << c.size;
    EXPECT_EQ(s->Source().len == c.size, !c.worker) << c.size;
    Settle();
    EXPECT_EQ(s->Source().len, c.size);
  }
  // A one-byte append to a 100-byte text goes to the worker and continues the parse.
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str(Paragraphs(100).c_str()));
  TextViewState* s = Get(e);
  Settle();
  s->PushStr(base::Str("x"), app, nullptr);
  ASSERT_NE(s->job, nullptr);
  EXPECT_TRUE(s->job->incremental);
  EXPECT_GT(s->job->offset, 0);
  Settle();
  EXPECT_EQ(s->Source().len, 101);
  EXPECT_EQ(s->ParsedBlockCount(), 4);
}

// Right after a synchronous full parse, before the main loop turns, an append parses in full
// (at once, being small); once the loop has turned, appends continue the parse on the worker.
TEST_F(TextViewStateTest, AppendBeforeTheLoopTurnsParsesInFull) {
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str("one\n\ntwo"));
  TextViewState* s = Get(e);
  EXPECT_TRUE(s->baseline_pending);
  const MdNode* before = s->ParsedDocument();
  s->PushStr(base::Str(" more"), app, nullptr);
  EXPECT_EQ(s->job, nullptr);
  EXPECT_NE(s->ParsedDocument(), before);  // a new document, not a continued one
  EXPECT_EQ(Std(s->RenderedText().text), "one\ntwo more\n");
  Settle();
  EXPECT_FALSE(s->baseline_pending);
  s->PushStr(base::Str("!"), app, nullptr);
  ASSERT_NE(s->job, nullptr);
  EXPECT_TRUE(s->job->incremental);
  Settle();
  EXPECT_EQ(Std(s->RenderedText().text), "one\ntwo more!\n");
  EXPECT_EQ(s->ParsedBlockCount(), 2);
}

TEST_F(TextViewStateTest, OneJobAtATimeAndOneReparseAfterItLands) {
  std::string big = Paragraphs(50000);
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str(big.c_str(), (int)big.size()));
  TextViewState* s = Get(e);
  TextViewParseJob* first = s->job;
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 5; i++) s->PushStr(base::Str("word "), app, nullptr);
  EXPECT_EQ(s->job, first);
  EXPECT_TRUE(s->reparse_requested);
  EXPECT_LE(ExecPending(), 1);
  // Land the first job alone: its result shows and exactly one new job starts.
  while (ExecQueued() == 0) base::PlatSleepMs(1);
  EXPECT_EQ(ExecDrain(), 1);
  EXPECT_EQ((int)s->Source().len, (int)big.size());
  ASSERT_NE(s->job, nullptr);
  EXPECT_FALSE(s->reparse_requested);
  EXPECT_EQ(s->job->generation, s->generation);
  Settle();
  EXPECT_EQ(s->job, nullptr);
  EXPECT_EQ((int)s->Source().len, (int)big.size() + 25);
  EXPECT_EQ(s->parsed_generation, s->generation);
}

TEST_F(TextViewStateTest, AJobOfAReplacedTextIsDiscarded) {
  std::string a = Paragraphs(20000), b = "# Other\n\n" + Paragraphs(20000);
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str(a.c_str(), (int)a.size()));
  TextViewState* s = Get(e);
  ASSERT_NE(s->job, nullptr);
  s->SetText(base::Str(b.c_str(), (int)b.size()), app, nullptr);
  while (ExecQueued() == 0) base::PlatSleepMs(1);
  ExecDrain();  // the first job lands below the required generation
  EXPECT_EQ(s->Source().len, 0);
  EXPECT_EQ(s->ParsedDocument(), nullptr);
  Settle();
  EXPECT_EQ(Std(s->Source()), b);
}

// Under AddressSanitizer and LeakSanitizer: a state dropped while its job runs (or before its
// acknowledgement arrives) is never touched by them, and they free themselves.
TEST_F(TextViewStateTest, StatesDroppedMidParseAreFreedOnLanding) {
  std::string big = Paragraphs(30000);
  for (int i = 0; i < 10; i++) {
    Entity<TextViewState> e = TextViewState::Markdown(app, base::Str(big.c_str(), (int)big.size()));
    ASSERT_NE(Get(e)->job, nullptr);
    if (i % 2) Get(e)->PushStr(base::Str("tail"), app, nullptr);
    EntityDrop(app, e.id);
  }
  Entity<TextViewState> small = TextViewState::Markdown(app, base::Str("short"));
  ASSERT_TRUE(Get(small)->baseline_pending);
  EntityDrop(app, small.id);
  Settle();
  EXPECT_EQ(ExecPending(), 0);
  EXPECT_EQ(ExecQueued(), 0);
}

TEST_F(TextViewStateTest, ARefusedSpawnRunsInline) {
  ExecShutdown();  // the pool refuses from now on; the main thread stays recorded
  std::string big = Paragraphs(6000);
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str(big.c_str(), (int)big.size()));
  TextViewState* s = Get(e);
  EXPECT_EQ(s->job, nullptr);
  EXPECT_EQ((int)s->Source().len, (int)big.size());
  s->PushStr(base::Str("end"), app, nullptr);
  EXPECT_EQ(s->job, nullptr);
  EXPECT_EQ((int)s->Source().len, (int)big.size() + 3);
  ExecInit();
}

TEST_F(TextViewStateTest, SettingsNotifyOnlyOnChangeAndNoFadeClearsRanges) {
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str("x"));
  TextViewState* s = Get(e);
  u64 rev = s->revision;
  s->SetScrollable(false, app, nullptr);
  s->SetSelectable(true, app, nullptr);
  s->SetSelectionFormat(SelectionPlain, app, nullptr);
  EXPECT_EQ(s->revision, rev);
  s->SetScrollable(true, app, nullptr);
  s->SetSelectionFormat(SelectionSource, app, nullptr);
  EXPECT_EQ(s->revision, rev + 2);
  Window* w = OpenWindow();
  Select(w, e.id);
  s->SetSelectable(false, app, w);
  EXPECT_FALSE(Selected(w));
  TextViewMotion fade;
  fade.fadeMs = 280;
  s->SetMotion(fade, app, nullptr);
  s->fades.Append(StreamFadeRecord{TextLeafKey{0, 0}, 0, 1, 0});
  s->fade_pending = true;
  s->SetMotion(TextViewMotion{}, app, nullptr);
  EXPECT_EQ(s->fades.len, 0);
  EXPECT_FALSE(s->fade_pending);
}

TEST_F(TextViewStateTest, AccessibilityLinesAndHandlers) {
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str("one\n\ntwo\n\n    code"));
  TextViewState* s = Get(e);
  TextViewAccessibilityPair pair{s, nullptr};
  TextViewAccessibilityText a = TextViewAccessibility(&pair);
  ASSERT_EQ(a.line_count, 3);
  EXPECT_EQ(Std(a.lines[0]), "one");
  EXPECT_EQ(Std(a.lines[2]), "code");
  EXPECT_FALSE(a.selected);
  Ctx ctx{app, nullptr, nullptr, e.id, 0};
  ScrollEvent scroll{0, 42, 0};
  TextViewState::OnScroll(s, &ctx, &scroll);
  EXPECT_EQ(s->scroll_y, 42);
  LineClampEvent clamp{1};
  TextViewState::OnLineClamp(s, &ctx, &clamp);
  EXPECT_TRUE(s->clamped);
}

// A reply streamed in small pieces, each parsed from the start of the last block and spliced in,
// ends as the whole text parsed at once would show it.
TEST_F(TextViewStateTest, AStreamedTextEndsAsItsWholeParse) {
  const std::string reply =
      "# Answer\n\nFirst paragraph with **bold** and `code`.\n\n- one\n- two\n  - nested\n\n"
      "```cpp\nint main() {\n  return 0;\n}\n```\n\n> quoted\n> lines\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n"
      "1. first\n2. second\n\nClosing words [link](http://127.0.0.1/) end.";
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str(""));
  TextViewState* s = Get(e);
  for (size_t at = 0; at < reply.size(); at += 7) {
    std::string piece = reply.substr(at, 7);
    s->PushStr(base::Str(piece.c_str(), (int)piece.size()), app, nullptr);
    ExecDrain();
  }
  Settle();
  EXPECT_EQ(Std(s->Source()), reply);
  Entity<TextViewState> whole = TextViewState::Markdown(app, base::Str(reply.c_str(), (int)reply.size()));
  EXPECT_EQ(Std(s->RenderedText().text), Std(Get(whole)->RenderedText().text));
  EXPECT_EQ(s->ParsedBlockCount(), Get(whole)->ParsedBlockCount());
}

// The test helper builds the job the worker would and leaves it uncommitted.
TEST_F(TextViewStateTest, ParseNowForTestBuildsTheWorkerJob) {
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str("a\n\nb"));
  TextViewState* s = Get(e);
  Settle();
  s->source = static_cast<char*>(std::realloc(s->source, 8));
  std::memcpy(s->source, "a\n\nb\n\nc", 8);
  s->source_len = 7;
  s->generation++;
  TextViewParseJob* job = TextViewParseNowForTest(s, app);
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(job->incremental);
  EXPECT_EQ(job->offset, 3);  // the last block of the parsed text starts there
  ASSERT_NE(job->document, nullptr);
  EXPECT_EQ(job->extensions_arena, nullptr);  // released after parsing
  EXPECT_EQ(Std(s->Source()), "a\n\nb");
  CommitParsedUpdate(job);
  TextViewParseJobDiscard(job);
  EXPECT_EQ(Std(s->RenderedText().text), "a\nb\nc\n");
}

}  // namespace
}  // namespace vorn
