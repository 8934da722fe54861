// Range highlights, reveal and stream fade of a text view state: resolving and refusing
// highlights, carrying them over appends and replacements, locating reveal targets, the reveal's
// per-frame and paint steps, fade units and their start times, and reduced motion.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_str.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {
namespace {

struct HighlightsTestRoot {
  static El* Render(HighlightsTestRoot*, Ctx* ctx) { return Div(ctx->arena); }
};

const Rgba kYellow = RgbaHex(0xffee00);
const Rgba kBlue = RgbaHex(0x0000ff);

class TextViewHighlightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  TextViewState* Markdown(const char* text) {
    Entity<TextViewState> e = TextViewState::Markdown(app, base::Str(text));
    Settle();
    return EntityGet(app, e);
  }
  static void Settle() { ASSERT_TRUE(ExecWaitIdle(20000)); }
  static TextLeafKey LeafAt(TextViewState* s, int i) {
    const RenderedLeaf& l = s->rendered->leaves[i];
    return TextLeafKey{l.src_start, l.src_ordinal};
  }
  // The pieces of a leaf as "start-end" pairs.
  static std::string Pieces(TextViewState* s, TextLeafKey leaf) {
    if (!s->highlights) return "";
    int n = 0;
    const RangeHighlightPiece* p = s->highlights->Backgrounds(leaf, &n);
    std::string out;
    for (int i = 0; i < n; i++) out += std::to_string(p[i].start) + "-" + std::to_string(p[i].end) + " ";
    return out;
  }
  static TextViewMotion Fade() {
    TextViewMotion m;
    m.fadeMs = 280;
    m.staggerMs = 10;
    return m;
  }

  App* app = nullptr;
  base::Arena* arena = nullptr;
};

TEST_F(TextViewHighlightsTest, AnInvalidHighlightIsReportedAndKeepsTheOldOnes) {
  TextViewState* s = Markdown("héllo world");  // é is two bytes: [1, 3)
  RangeHighlight good[] = {{Span{0, 3}, kYellow}};
  EXPECT_EQ(s->SetRangeHighlights(good, 1, app, nullptr).kind, 0);
  RangeHighlight bad[] = {{Span{6, 9}, kBlue}, {Span{0, 2}, kBlue}};
  RangeHighlightError e = s->SetRangeHighlights(bad, 2, app, nullptr);
  EXPECT_EQ(e.kind, 2);
  EXPECT_EQ(e.index, 1);
  EXPECT_EQ(Pieces(s, LeafAt(s, 0)), "0-3 ");
  EXPECT_EQ(Std(e.Display(arena)), "highlight 1 is not a range of the text");
  base::Str heap = RangeHighlightError{2, 3}.Display(nullptr);  // on the heap without an arena
  EXPECT_EQ(Std(heap), "highlight 3 is not a range of the text");
  base::StrFree(heap);
  EXPECT_EQ(Std(RangeHighlightError{1, 0}.Display(arena)), "HTML views do not support range highlights");
  EXPECT_EQ(RangeHighlightError{}.Display(arena).len, 0);
  // A count of 0 clears; clearing again is nothing.
  EXPECT_EQ(s->SetRangeHighlights(nullptr, 0, app, nullptr).kind, 0);
  EXPECT_EQ(s->highlights, nullptr);
  s->ClearRangeHighlights(app, nullptr);
  Entity<TextViewState> html = TextViewState::Html(app, base::Str("<p>x</p>"));
  EXPECT_EQ(EntityGet(app, html)->SetRangeHighlights(good, 1, app, nullptr).kind, 1);
  EXPECT_EQ(EntityGet(app, html)->RevealRange(Span{0, 1}, app, nullptr), 1);
}

TEST_F(TextViewHighlightsTest, PiecesAreGroupedPerLeafAndSplitAcrossLeaves) {
  TextViewState* s = Markdown("alpha beta\n\ngamma delta");  // rendered "alpha beta\ngamma delta\n"
  RangeHighlight list[] = {{Span{11, 16}, kBlue}, {Span{6, 14}, kYellow}, {Span{0, 2}, kYellow}};
  ASSERT_EQ(s->SetRangeHighlights(list, 3, app, nullptr).kind, 0);
  // Pieces of one leaf keep the order they were given in.
  EXPECT_EQ(Pieces(s, LeafAt(s, 0)), "6-10 0-2 ");
  EXPECT_EQ(Pieces(s, LeafAt(s, 1)), "0-5 0-3 ");
  int n = 7;
  EXPECT_EQ(s->highlights->Backgrounds(TextLeafKey{999, 0}, &n), nullptr);
  EXPECT_EQ(n, 0);
}

TEST_F(TextViewHighlightsTest, HighlightsFollowAnAppendAndAReplacement) {
  TextViewState* s = Markdown("first para\n\nsecond");
  Settle();
  RangeHighlight list[] = {{Span{0, 5}, kYellow}, {Span{11, 17}, kBlue}};
  ASSERT_EQ(s->SetRangeHighlights(list, 2, app, nullptr).kind, 0);
  // Appending re-parses the last paragraph: earlier leaves keep everything, the continued one
  // keeps what lies before the first changed byte (here all of it).
  s->PushStr(base::Str(" grows\n\nthird"), app, nullptr);
  Settle();
  EXPECT_EQ(Std(s->RenderedText().text), "first para\nsecond grows\nthird\n");
  EXPECT_EQ(Pieces(s, LeafAt(s, 0)), "0-5 ");
  EXPECT_EQ(Pieces(s, LeafAt(s, 1)), "0-6 ");
  // A replacement keeps only the parts of each leaf before its first changed byte.
  s->SetText(base::Str("firXt para\n\nsecond grows\n\nthird"), app, nullptr);
  Settle();
  EXPECT_EQ(Pieces(s, LeafAt(s, 0)), "0-3 ");
  EXPECT_EQ(Pieces(s, LeafAt(s, 1)), "0-6 ");
}

TEST_F(TextViewHighlightsTest, FadeUnitsSplitWordsAndWideCharacters) {
  struct Case {
    const char* text;
    int from;
    const char* units;
  } cases[] = {
      {"hello world", 0, "[hello ][world]"},
      {"  lead in", 0, "[  lead ][in]"},
      {"ab 日本語cd", 0, "[ab ][日][本][語][cd]"},
      {"x  y", 1, "[  y]"},
      {"a\xff b", 0, "[a\xff ][b]"},  // an invalid byte is one character
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    base::Vec<Span> out;
    int n = (int)std::strlen(c.text);
    StreamFadeUnits(base::Str(c.text, n), n, c.from, n, &out);
    std::string got;
    for (const Span& u : out) got += "[" + std::string(c.text + u.start, size_t(u.end - u.start)) + "]";
    EXPECT_EQ(got, c.units) << c.text;
  }
}

TEST_F(TextViewHighlightsTest, AppendedTextFadesInUnitsWithStaggeredStarts) {
  TextViewState* s = Markdown("Hi");
  s->SetMotion(Fade(), app, nullptr);
  s->PushStr(base::Str(" hello world"), app, nullptr);
  Settle();
  ASSERT_EQ(s->fades.len, 2);
  EXPECT_EQ(s->fades[0].start, 2);
  EXPECT_EQ(s->fades[1].end, 14);
  // Times relative to the next frame are kept beside -1e12, to about 0.1 ms.
  EXPECT_NEAR(s->fades[1].start_time - s->fades[0].start_time, 0.010, 1e-4);
  EXPECT_LT(s->fades[0].start_time, kStreamFadeDeferred);  // relative to the next frame
  // The frame resolves the deferred times: the first unit starts now, the second 10 ms later.
  StreamFadeRange* ranges = nullptr;
  ASSERT_EQ(s->StreamFadeFrame(arena, 5.0, &ranges, app), 2);
  EXPECT_FLOAT_EQ(ranges[0].fade, 1);
  EXPECT_NEAR(s->fades[1].start_time, 5.010, 1e-4);
  EXPECT_EQ(s->StreamFadeFrame(arena, 5.2, &ranges, app), 2);
  EXPECT_LT(ranges[0].fade, 1);
  EXPECT_GT(ranges[0].fade, 0);
  EXPECT_EQ(s->StreamFadeFrame(arena, 5.3, &ranges, app), 0);  // both finished and dropped
  EXPECT_EQ(s->fades.len, 0);

  // Forty units: 10 ms × 39 exceeds 280 ms, so they all start together.
  std::string words;
  for (int i = 0; i < 40; i++) words += " w";
  s->PushStr(base::Str(words.c_str(), (int)words.size()), app, nullptr);
  Settle();
  ASSERT_EQ(s->fades.len, 40);
  EXPECT_EQ(s->fades[39].start_time, s->fades[0].start_time);

  // One unit per ideograph.
  TextViewState* cjk = Markdown("x");
  cjk->SetMotion(Fade(), app, nullptr);
  cjk->PushStr(base::Str("日本語"), app, nullptr);
  Settle();
  EXPECT_EQ(cjk->fades.len, 3);
}

TEST_F(TextViewHighlightsTest, ReducedMotionAndReplacementsDropTheFade) {
  TextViewState* s = Markdown("Hi");
  s->SetMotion(Fade(), app, nullptr);
  s->PushStr(base::Str(" there"), app, nullptr);
  Settle();
  ASSERT_GT(s->fades.len, 0);
  MotionSetReduced(true, app);
  StreamFadeRange* ranges = nullptr;
  EXPECT_EQ(s->StreamFadeFrame(arena, 1.0, &ranges, app), 0);
  EXPECT_EQ(ranges, nullptr);
  EXPECT_EQ(s->fades.len, 0);
  MotionSetReduced(false, app);
  // A replaced text does not fade.
  s->SetText(base::Str("Other"), app, nullptr);
  Settle();
  EXPECT_EQ(s->fades.len, 0);
}

TEST_F(TextViewHighlightsTest, RevealTargetsLeavesBlocksAndRefusals) {
  TextViewState* s = Markdown("first\n\nsecond é\n\n---");
  // rendered "first\nsecond é\n": a span in the second paragraph.
  ASSERT_EQ(s->RevealRange(Span{8, 10}, app, nullptr), 0);
  EXPECT_TRUE(s->reveal.pending);
  EXPECT_FALSE(s->reveal.block_level);
  EXPECT_EQ(s->reveal.leaf.src_start, 7);
  EXPECT_EQ(s->reveal.offset, 2);
  EXPECT_EQ(s->reveal.block, 1);
  // An empty span at the end of a leaf uses that leaf's last character.
  ASSERT_EQ(s->RevealRange(Span{15, 15}, app, nullptr), 0);
  EXPECT_EQ(s->reveal.leaf.src_start, 7);
  EXPECT_EQ(s->reveal.offset, 7);  // é starts there
  // A span ending inside é is refused and leaves the request as it was.
  EXPECT_EQ(s->RevealRange(Span{8, 14}, app, nullptr), 2);
  EXPECT_EQ(s->reveal.offset, 7);
  // Nothing to reveal in an empty view: the request is dropped.
  TextViewState* empty = Markdown("");
  empty->reveal.pending = true;
  EXPECT_EQ(empty->RevealRange(Span{0, 0}, app, nullptr), 0);
  EXPECT_FALSE(empty->reveal.pending);
}

// Reveal targets around inline objects and plugin blocks, on hand-made indexes of one block.
TEST_F(TextViewHighlightsTest, EmptySpansMoveOutOfInlineObjectsOrBecomeBlockLevel) {
  struct Case {
    const char* text;  // the block's rendered text without its line feed
    bool leaf;         // the text is one leaf (else a plugin block in a surface)
    Span atomics[2];   // leaf-relative, {0, 0} for none
    int at;            // the empty span
    int offset;        // the target's offset; -1 for a block-level target
    bool plugin;       // the target is the plugin block
  } cases[] = {
      {"aXXb", true, {{1, 3}, {0, 0}}, 1, 3, false},   // past the object
      {"abXXX", true, {{2, 5}, {0, 0}}, 3, 1, false},  // the object ends the leaf: before it
      {"XXYY", true, {{0, 2}, {2, 4}}, 1, -1, false},  // objects only: no place in the leaf
      {"plug", false, {{0, 0}, {0, 0}}, 2, 0, true},   // no leaf: the plugin block's source
  };
  for (const Case& c : cases) {
    RenderedIndex x;
    int n = (int)std::strlen(c.text);
    std::string text = std::string(c.text) + "\n";
    x.text = const_cast<char*>(text.c_str());
    x.text_len = n + 1;
    int atomics = 0;
    for (const Span& a : c.atomics) {
      if (a.end > a.start) {
        x.atomics.Append(a);
        atomics++;
      }
    }
    if (c.leaf) x.leaves.Append(RenderedLeaf{0, n, 10, 0, 0, atomics, -1});
    if (!c.leaf) x.plugin_blocks.Append(RenderedPluginBlock{0, n, 40});
    x.block_text.Append(Span{0, n + 1});
    TextViewReveal r;
    ASSERT_TRUE(RenderedIndexLocate(&x, Span{c.at, c.at}, &r)) << c.text;
    EXPECT_EQ(r.block, 0) << c.text;
    EXPECT_EQ(r.block_level, c.offset < 0) << c.text;
    if (c.offset >= 0) {
      EXPECT_EQ(r.offset, c.offset) << c.text;
      EXPECT_EQ(r.leaf.src_start, c.plugin ? 40 : 10) << c.text;
    }
    x.text = nullptr;  // borrowed
  }
}

TEST_F(TextViewHighlightsTest, ARevealFollowsAnAppendAndIsDroppedByAReplacement) {
  TextViewState* s = Markdown("one\n\ntwo");
  Settle();
  ASSERT_EQ(s->RevealRange(Span{4, 6}, app, nullptr), 0);
  s->reveal.attempts = 3;
  s->PushStr(base::Str(" more"), app, nullptr);
  Settle();
  EXPECT_TRUE(s->reveal.pending);
  EXPECT_EQ(s->reveal.attempts, 0);
  EXPECT_EQ(s->reveal.block, 1);
  s->SetText(base::Str("changed"), app, nullptr);
  EXPECT_FALSE(s->reveal.pending);
}

// A select-all made before the text was painted takes in what the view painted since, at the
// view's paint step; a view that is not the select-all view leaves the selection alone.
TEST_F(TextViewHighlightsTest, ThePaintStepWidensASelectAllToTextPaintedSince) {
  Entity<HighlightsTestRoot> root = EntityNew<HighlightsTestRoot>(app);
  Window* w = TestWindowOpen(app, root.id, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str("line one\n\nline two"));
  Entity<TextViewState> other = TextViewState::Markdown(app, base::Str("other"));
  Ctx ctx{app, w, arena, kNoEntity, 0};
  TextView* view = TextView::New(&ctx, e);
  TextView* otherView = TextView::New(&ctx, other);
  El* container = Div(arena);
  container->bounds = Bounds{0, 0, 200, 100};
  PaintCtx* pc = &w->paint;

  WindowSelectionSelectAll(w, e.id);
  ASSERT_NE(w->selection, nullptr);
  ASSERT_EQ(w->selection->selectAllView, e.id);
  EXPECT_EQ(w->selection->focus, -1);  // nothing painted yet

  auto hit = [](EntityId owner, int start, const char* text, f32 y) {
    TextHit h;
    h.owner = owner;
    h.textStart = start;
    h.text = base::Str(text);
    h.scope = 3;
    h.box = Bounds{0, y, 60, 12};
    return h;
  };
  pc->textHits.Append(hit(e.id, 0, "line one", 0));
  pc->textHits.Append(hit(e.id, 9, "line two", 20));
  TextView::RevealPainted(pc, container, otherView);
  EXPECT_EQ(w->selection->focus, -1);
  TextView::RevealPainted(pc, container, view);
  EXPECT_EQ(w->selection->selectAllView, e.id);
  EXPECT_EQ(w->selection->anchor, 0);
  EXPECT_EQ(w->selection->focus, 17);
  EXPECT_TRUE(WindowSelectionHas(w));
}

// The frame and paint steps of a reveal, on a window's paint context.
TEST_F(TextViewHighlightsTest, AVisibleRevealIsDoneWithoutScrollingAndAClampedViewNeverReveals) {
  Entity<HighlightsTestRoot> root = EntityNew<HighlightsTestRoot>(app);
  Window* w = TestWindowOpen(app, root.id, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str("line one\n\nline two"));
  TextViewState* s = EntityGet(app, e);
  Ctx ctx{app, w, arena, kNoEntity, 0};
  TextView* view = TextView::New(&ctx, e);
  view->Scrollable(true);
  ASSERT_EQ(s->RevealRange(Span{9, 13}, app, w), 0);
  view->RevealFrame(s);
  ASSERT_EQ(view->reveal, &s->reveal);
  ASSERT_EQ(view->revealBounds, &s->reveal.target);

  El* container = Div(arena);
  container->bounds = Bounds{0, 0, 200, 100};
  container->contentH = 400;
  PaintCtx* pc = &w->paint;
  pc->hasClip = false;
  // Not measured yet: another frame is asked for, the request stays.
  pc->wantsFrame = false;
  TextView::RevealPainted(pc, container, view);
  EXPECT_TRUE(s->reveal.pending);
  EXPECT_TRUE(pc->wantsFrame);
  // Measured inside the viewport: done, no scrolling, no attempt used.
  s->reveal.target = Bounds{0, 40, 50, 16};
  TextView::RevealPainted(pc, container, view);
  EXPECT_FALSE(s->reveal.pending);
  EXPECT_EQ(s->scroll_y, 0);
  EXPECT_EQ(s->reveal.attempts, 0);
  // Below the viewport: the scroll offset moves the target's bottom to the viewport's bottom.
  s->reveal.pending = true;
  s->reveal.target = Bounds{0, 150, 50, 16};
  TextView::RevealPainted(pc, container, view);
  EXPECT_TRUE(s->reveal.pending);
  EXPECT_EQ(s->reveal.attempts, 1);
  EXPECT_FLOAT_EQ(s->scroll_y, 66);

  // A clamped view drops the request in its frame step.
  TextView* clamped = TextView::New(&ctx, e)->MaxLines(1);
  clamped->RevealFrame(s);
  EXPECT_FALSE(s->reveal.pending);
  EXPECT_EQ(clamped->reveal, nullptr);
  // So does one older than a second, or one that used its attempts.
  ASSERT_EQ(s->RevealRange(Span{9, 13}, app, w), 0);
  s->reveal.attempts = 8;
  view->RevealFrame(s);
  EXPECT_FALSE(s->reveal.pending);

  // The frame step also hands over this frame's fade ranges and arms the one-shot fade timer once.
  s->SetMotion(Fade(), app, w);
  s->PushStr(base::Str(" and more"), app, w);
  Settle();
  view->RevealFrame(s);
  EXPECT_GT(view->fadeCount, 0);
  EXPECT_NE(view->fades, nullptr);
  int timer = s->fade_timer;
  EXPECT_NE(timer, 0);
  view->RevealFrame(s);
  EXPECT_EQ(s->fade_timer, timer);
  Ctx tick{app, w, arena, e.id, 0};
  TextViewState::OnFadeTick(s, &tick, nullptr);
  EXPECT_EQ(s->fade_timer, 0);
}

// After layout: a target outside the viewport scrolls a scrolling view just far enough, or asks
// the window's scrollers for a view that does not scroll; a visible one changes nothing.
TEST_F(TextViewHighlightsTest, AfterLayoutAHiddenTargetScrollsIntoView) {
  Entity<HighlightsTestRoot> root = EntityNew<HighlightsTestRoot>(app);
  Window* w = TestWindowOpen(app, root.id, 200, 100, 1);
  Entity<TextViewState> e = TextViewState::Markdown(app, base::Str("line one\n\nline two"));
  TextViewState* s = EntityGet(app, e);
  Ctx ctx{app, w, arena, kNoEntity, 0};
  TextView* view = TextView::New(&ctx, e)->Scrollable(true);
  ASSERT_EQ(s->RevealRange(Span{9, 13}, app, w), 0);
  El* container = Div(arena);
  container->bounds = Bounds{0, 0, 200, 100};
  container->contentH = 400;
  El* target = Div(arena)->BoundsOut(&s->reveal.target);
  target->bounds = Bounds{0, 40, 50, 16};
  container->Child(target);
  PaintCtx* pc = &w->paint;
  pc->hasClip = false;
  TextView::RevealArranged(pc, container, view);
  EXPECT_EQ(container->scrollY, 0);
  target->bounds.y = 150;
  TextView::RevealArranged(pc, container, view);
  EXPECT_FLOAT_EQ(container->scrollY, 66);
  EXPECT_FLOAT_EQ(s->scroll_y, 66);
  EXPECT_FLOAT_EQ(target->bounds.y, 84);  // now ends at the viewport's bottom
  // A view that does not scroll hands the rectangle to the window.
  view->Scrollable(false);
  pc->hasClip = true;
  pc->clip = Bounds{0, 0, 200, 60};
  Bounds asked;
  TextView::RevealArranged(pc, container, view);
  ASSERT_TRUE(WindowTakeAutoscroll(w, &asked));
  EXPECT_FLOAT_EQ(asked.y, 84);
  pc->hasClip = false;
}

TEST_F(TextViewHighlightsTest, FindArrangedRevealSkipsHiddenSubtrees) {
  Bounds record;
  El* root = Div(arena);
  El* hidden = Div(arena);
  hidden->style.display = 3;
  El* inner = Div(arena);
  inner->BoundsOut(&record);
  hidden->Child(inner);
  root->Child(hidden);
  EXPECT_EQ(FindArrangedReveal(root, &record), nullptr);
  El* shown = Div(arena);
  shown->RangeOut(0, 2, &record);
  root->Child(shown);
  EXPECT_EQ(FindArrangedReveal(root, &record), shown);
}

}  // namespace
}  // namespace vorn
