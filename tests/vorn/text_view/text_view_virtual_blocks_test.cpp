// A scrolling text view of many top-level blocks builds only the rows of the virtual list near its
// viewport: a root-font change makes the measured heights stale once, a reveal far below scrolls
// to its block in the same frame, and a dragged selection, a reflow record whose ends lie outside
// the built rows, or a view without a window render every block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/paint/scene.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/rich_text/rendered_index.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_blocks.h"
#include "vorn/text_view/text_view_state.h"
#include "vorn/text_view/window_selection_text.h"

namespace vorn {
namespace {

constexpr int kVbWindowW = 640, kVbWindowH = 480;
constexpr int kVbSections = 150;

// 150 sections of a heading and a paragraph (300 top-level blocks, about 20 KB).
std::string VbDocument() {
  std::string md;
  for (int i = 0; i < kVbSections; i++) {
    std::string n = std::to_string(i);
    md += "## Part " + n + "\n\n";
    md += "Paragraph " + n + " holds a few **marked** words and enough text to fill a line or two.\n\n";
  }
  return md;
}

struct VbHost {
  Entity<TextViewState> state;
  El* shown = nullptr;
  static El* Render(VbHost* h, Ctx* ctx) {
    h->shown = TextView::New(ctx, h->state)->Scrollable(true)->IntoEl();
    return Div(ctx->arena)->SizeFull()->FlexCol()->Child(h->shown);
  }
};

// The rows the frame built ("text-block-N" ids) and the paragraphs it laid out.
struct VbCount {
  std::vector<int> rows;
  int paragraphs = 0;
};

class VirtualBlocksTest : public ::testing::Test {
 protected:
  App* app = nullptr;
  Entity<VbHost> host;
  Window* w = nullptr;

  void SetUp() override {
    app = TestAppNew();
    host = EntityNew<VbHost>(app);
    EntityGet(app, host)->state = TextViewState::Markdown(app, base::Str(VbDocument().c_str()));
    ASSERT_TRUE(ExecWaitIdle(20000));
    TestRunUntilParked(app);
    ASSERT_EQ(State()->ParsedBlockCount(), 2 * kVbSections);
    w = TestWindowOpen(app, host.id, kVbWindowW, kVbWindowH, 1);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override { TestAppFree(app); }
  TextViewState* State() { return EntityGet(app, EntityGet(app, host)->state); }
  void Draw() {
    w->redraw = true;
    HeadlessFrame f(w, kVbWindowW, kVbWindowH);
  }
  VbCount Count() {
    VbCount c;
    std::vector<El*> all;
    ElTreeAll(EntityGet(app, host)->shown, &all);
    for (El* e : all) {
      std::string id = e->id.s ? std::string(e->id.s, size_t(e->id.len)) : std::string();
      if (id.rfind("text-block-", 0) == 0) c.rows.push_back(std::stoi(id.substr(11)));
      if (e->kind == ElText && ElTreeText(e).rfind("Paragraph ", 0) == 0) c.paragraphs++;
    }
    return c;
  }
  TextViewBlockMeasurements* Measurements() {
    Ctx ctx{app, w, nullptr, kNoEntity, 0};
    u32 k = u32(State()->self.index) * 1000003u + u32(State()->self.gen) + 1000004u;
    u32 h = k * 0x9E3779B1u;
    u32 scroll = ((h << 6) + (h >> 2) + 0x9E5CA63Cu) ^ h;
    u32 m = scroll * 0x9E3779B1u;
    u32 key = (0xF0DD0EA5u + (m << 6) + (m >> 2) + 0x9E3779B9u) ^ m;
    return static_cast<TextViewBlockMeasurements*>(WindowKeyedStateFind(ctx.window, key ? key : 1));
  }
  // Drags to the first paragraph after paragraph *number whose row lies below the top, 30 points
  // into its text; its number and its text.
  std::string DragToParagraphAfter(int* number) {
    base::PointF at;
    std::string text = ParagraphAfter(number, &at);
    if (!text.empty()) WindowSelectionDragAt(w, at.x, at.y);
    return text;
  }
  // That paragraph's number, its text and the point 30 points into it.
  std::string ParagraphAfter(int* number, base::PointF* at) {
    std::vector<El*> all;
    ElTreeAll(EntityGet(app, host)->shown, &all);
    for (El* row : all) {
      std::string id = row->id.s ? std::string(row->id.s, size_t(row->id.len)) : std::string();
      if (id.rfind("text-block-", 0) != 0) continue;
      int block = std::stoi(id.substr(11));
      if (block % 2 == 0 || (block - 1) / 2 <= *number || row->bounds.y < 40) continue;
      El* text = ElTreeTextStarting(row, "Paragraph ");
      if (!text) continue;
      *number = (block - 1) / 2;
      *at = base::PointF{text->bounds.x + 30, text->bounds.y + 8};
      return ElTreeText(text);
    }
    return std::string();
  }
  // The built rows (block numbers) that the last frame painted selection fills in.
  std::vector<int> HighlightedRows() {
    std::vector<int> out;
    El* para = ElTreeTextStarting(EntityGet(app, host)->shown, "Paragraph ");
    if (!para || !w->paint.scene) return out;
    std::vector<El*> all;
    ElTreeAll(EntityGet(app, host)->shown, &all);
    for (El* row : all) {
      std::string id = row->id.s ? std::string(row->id.s, size_t(row->id.len)) : std::string();
      if (id.rfind("text-block-", 0) != 0) continue;
      const Bounds& b = row->bounds;
      for (int i = 0; i < w->paint.scene->prims.len; i++) {
        const scene::Prim& p = w->paint.scene->prims[i];
        f32 mid = p.v[1] + p.v[3] / 2;
        if (p.kind == scene::PrimRect && p.color == para->selColor && mid >= b.y && mid < b.y + b.h) {
          out.push_back(std::stoi(id.substr(11)));
          break;
        }
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The rendered span of a text in the view.
  Span RenderedSpanOf(const char* text) {
    RenderedText r = State()->RenderedText();
    std::string all(r.text.s ? r.text.s : "", size_t(r.text.len > 0 ? r.text.len : 0));
    size_t at = all.find(text);
    if (at == std::string::npos) return Span{-1, -1};
    return Span{int(at), int(at + std::strlen(text))};
  }
};

TEST_F(VirtualBlocksTest, OnlyTheRowsNearTheViewportAreBuilt) {
  Draw();
  VbCount c = Count();
  ASSERT_FALSE(c.rows.empty());
  EXPECT_EQ(c.rows.front(), 0);
  // A viewport of 480 points shows a dozen or so blocks; the list adds two.
  EXPECT_LT(c.rows.size(), 40u);
  EXPECT_LT(c.paragraphs, 20);
  TextViewBlockMeasurements* m = Measurements();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->heights.len, 2 * kVbSections);
  EXPECT_GT(m->heights[0], 0);
  EXPECT_FLOAT_EQ(m->heights[2 * kVbSections - 1], 0);  // never built, not measured
  EXPECT_GT(m->total, 2 * kVbSections * 20);
  // Scrolled far down: the rows there, and still only a viewport's worth.
  State()->scroll_y = 5000;
  Draw();
  c = Count();
  ASSERT_FALSE(c.rows.empty());
  EXPECT_GT(c.rows.front(), 60);
  EXPECT_LT(c.rows.size(), 40u);
}

// A state parsed before it is shown is taken as it is by the view's default configuration: the
// first frame starts no second parse of the whole text and does not count it as replaced.
TEST_F(VirtualBlocksTest, AParsedStateIsShownWithoutParsingItAgain) {
  u64 required = State()->required_generation;
  const MdNode* parsed = State()->ParsedDocument();
  ASSERT_NE(parsed, nullptr);
  Draw();
  Draw();
  EXPECT_EQ(State()->required_generation, required);
  EXPECT_GE(State()->parsed_generation, State()->required_generation);
  EXPECT_EQ(State()->job, nullptr);
  EXPECT_EQ(State()->ParsedDocument(), parsed);
}

TEST_F(VirtualBlocksTest, ARootFontChangeMakesTheHeightsStaleOnce) {
  Draw();
  TextViewBlockMeasurements* m = Measurements();
  ASSERT_NE(m, nullptr);
  int before = m->invalidations;
  float heading = m->heights[0];
  Draw();
  EXPECT_EQ(m->invalidations, before);
  w->remSize = 20;
  Draw();
  EXPECT_EQ(m->invalidations, before + 1);
  Draw();
  Draw();
  EXPECT_EQ(m->invalidations, before + 1);
  // Measured again at the new size.
  EXPECT_GT(m->heights[0], 0);
  EXPECT_NE(m->heights[0], heading);
}

TEST_F(VirtualBlocksTest, TheDynamicFlagsFollowANewDocument) {
  Draw();
  TextViewBlockMeasurements* m = Measurements();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->dynamic.len, 2 * kVbSections);
  for (int k = 0; k < m->dynamic.len; k++) ASSERT_EQ(m->dynamic[k], 0) << "block " << k;
  // The same number of blocks, the fourth paragraph now holding an image: its row may change size.
  std::string md = VbDocument();
  size_t at = md.find("Paragraph 3 ");
  ASSERT_NE(at, std::string::npos);
  md.insert(at, "![logo](logo.png) ");
  State()->SetText(base::Str(md.c_str()), app, w);
  ASSERT_TRUE(ExecWaitIdle(20000));
  TestRunUntilParked(app);
  ASSERT_EQ(State()->ParsedBlockCount(), 2 * kVbSections);
  Draw();
  ASSERT_EQ(m->dynamic.len, 2 * kVbSections);
  EXPECT_EQ(m->dynamic[2 * 3 + 1], 1);
  EXPECT_EQ(m->dynamic[2 * 2 + 1], 0);
  EXPECT_EQ(m->dynamic[2 * 3], 0);
}

TEST_F(VirtualBlocksTest, AFarRevealScrollsToItsBlockInTheSameFrame) {
  Draw();
  Span target = RenderedSpanOf("Paragraph 120 ");
  ASSERT_GE(target.start, 0);
  ASSERT_EQ(State()->RevealRange(target, app, w), 0);
  ASSERT_TRUE(State()->reveal.pending);
  int block = State()->reveal.block;
  ASSERT_EQ(block, 2 * 120 + 1);
  Draw();
  VbCount c = Count();
  ASSERT_FALSE(c.rows.empty());
  EXPECT_LE(c.rows.front(), block);
  EXPECT_GE(c.rows.back(), block);
  // The reveal hooks settle it on screen within a few frames.
  for (int i = 0; i < 8 && State()->reveal.pending; i++) Draw();
  EXPECT_FALSE(State()->reveal.pending);
}

TEST_F(VirtualBlocksTest, ADraggedSelectionARecordOutsideTheRowsOrNoWindowRenderEveryBlock) {
  Draw();
  ASSERT_LT(Count().paragraphs, 20);
  // A press on the first paragraph starts a drag. Its caret is held by block in the frame's
  // reflow record, inside the rows: the rows stay virtual.
  El* first = ElTreeTextStarting(EntityGet(app, host)->shown, "Paragraph ");
  ASSERT_NE(first, nullptr);
  WindowSelectionPress(w, first->bounds.x + 4, first->bounds.y + first->bounds.h / 2, 1, false);
  w->selection->selecting = true;
  Draw();
  EXPECT_LT(Count().paragraphs, 20);
  EXPECT_FALSE(Count().rows.empty());
  // A word drag whose unit bounds have no block gives no usable record: every block is laid out
  // while it lasts.
  w->selection->unitExtension = true;
  Draw();
  EXPECT_EQ(Count().paragraphs, kVbSections);
  EXPECT_TRUE(Count().rows.empty());
  w->selection->unitExtension = false;
  WindowSelectionRelease(w);
  WindowSelectionClear(w);
  Draw();
  EXPECT_LT(Count().paragraphs, 20);

  // A reflow record whose anchor block is not among the rows asks for every block.
  Ctx ctx{app, w, w->frameArena, host.id, 0};
  TextView* v = TextView::New(&ctx, EntityGet(app, host)->state)->Scrollable(true);
  TextSelectionReflow r;
  r.valid = true;
  r.view = State()->self;
  r.anchorPoint.block = 2, r.focusPoint.block = 3;
  TextViewVirtualFrame* frame = nullptr;
  TextViewBlockMeasurements* m = Measurements();
  ASSERT_NE(m, nullptr);
  const MdNode* doc = State()->ParsedDocument();
  v->IntoEl();
  EXPECT_NE(v->VirtualBlocks(State(), doc, v->scrollKey, Listener{}, &frame, &r), nullptr);
  r.anchorPoint.block = 250;
  EXPECT_EQ(v->VirtualBlocks(State(), doc, v->scrollKey, Listener{}, &frame, &r), nullptr);

  // Without a window there are no measurements: the view renders its blocks whole.
  Ctx windowless{app, nullptr, w->frameArena, host.id, 0};
  El* whole = TextView::New(&windowless, EntityGet(app, host)->state)->Scrollable(true)->IntoEl();
  std::vector<El*> all;
  ElTreeAll(whole, &all);
  int paragraphs = 0;
  for (El* e : all) paragraphs += e->kind == ElText && ElTreeText(e).rfind("Paragraph ", 0) == 0;
  EXPECT_EQ(paragraphs, kVbSections);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// A selection over the first blocks of a virtual view, then scrolled far down: its ends are not
// painted any more, yet it copies the whole selected text and answers for its source range; back
// at the top it is highlighted and live again with the same text.
TEST_F(VirtualBlocksTest, ASelectionScrolledOutOfTheRowsIsKeptCopiedAndRestored) {
  Draw();
  const TextHit* from = nullptr;
  const TextHit* to = nullptr;
  for (const TextHit& h : w->paint.textHits) {
    std::string t(h.text.s ? h.text.s : "", size_t(h.text.len));
    if (!from && t.rfind("Paragraph ", 0) == 0) from = &h;
    if (t.rfind("Part 2", 0) == 0) to = &h;
  }
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  WindowSelection* s = WindowSelectionEnsure(w);
  s->anchor = from->textStart, s->focus = to->textStart + 4, s->scopeKey = from->scope;
  s->hasText = true, s->present = true;
  WindowSelectionApply(w);
  Draw();
  ASSERT_TRUE(WindowSelectionHas(w));
  char buf[4096];
  std::string selected(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)));
  ASSERT_NE(selected.find("Paragraph 0"), std::string::npos);
  ASSERT_NE(selected.find("Part 1"), std::string::npos);
  Span source;
  ASSERT_TRUE(State()->SelectedSourceRange(w, &source));
  // Far down: the rows there only; the selection waits with its text.
  State()->scroll_y = 5000;
  Draw();
  VbCount c = Count();
  ASSERT_FALSE(c.rows.empty());
  EXPECT_GT(c.rows.front(), 20);
  EXPECT_LT(c.paragraphs, 20);
  EXPECT_TRUE(AwaitingSelectionReflow(w->selection));
  EXPECT_EQ(std::string(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain))), selected);
  TestPlatformClipboardClear();
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  base::Arena* arena = base::ArenaNew();
  base::Str clip = TestReadFromClipboard(arena);
  EXPECT_EQ(std::string(clip.s ? clip.s : "", size_t(clip.len)), selected);
  base::ArenaDelete(arena);
  Span kept;
  ASSERT_TRUE(State()->SelectedSourceRange(w, &kept));
  EXPECT_EQ(kept.start, source.start);
  EXPECT_EQ(kept.end, source.end);
  // Back at the top: painted, live, highlighted from the first paragraph to the heading "Part 2"
  // and the same text.
  State()->scroll_y = 0;
  Draw();
  Draw();
  EXPECT_FALSE(AwaitingSelectionReflow(w->selection));
  EXPECT_TRUE(WindowSelectionHas(w));
  EXPECT_EQ(HighlightedRows(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(std::string(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain))), selected);
}

// A drag from the first paragraph that goes on after the paragraph's block scrolled out of the
// rows extends block by block: from the press to the point under the pointer, kept as the two
// ends' block texts and the whole blocks between, in plain text and markdown.
TEST_F(VirtualBlocksTest, ADragWhoseAnchorScrolledOutOfTheRowsExtendsBlockByBlock) {
  Draw();
  El* first = ElTreeTextStarting(EntityGet(app, host)->shown, "Paragraph ");
  ASSERT_NE(first, nullptr);
  f32 y = first->bounds.y + 8;
  WindowSelectionPress(w, first->bounds.x + 30, y, 1, false);
  ASSERT_TRUE(w->selection->selecting);
  WindowSelectionDragAt(w, first->bounds.x + 120, y);
  Draw();
  Draw();
  ASSERT_TRUE(WindowSelectionHas(w));
  EXPECT_EQ(w->selection->anchorCopies[0].view, State()->self);
  char buf[16384];
  std::string head(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)));
  ASSERT_FALSE(head.empty());
  // Far down: the anchor's block is not built; the drag goes on over the rows there.
  State()->scroll_y = 3000;
  Draw();
  ASSERT_TRUE(AwaitingSelectionReflow(w->selection));
  int n = 0;
  std::string target = DragToParagraphAfter(&n);
  ASSERT_FALSE(target.empty());
  ASSERT_GT(n, 20);
  EXPECT_TRUE(AwaitingSelectionReflow(w->selection));
  std::string text(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)));
  // Paragraph 0's block from the press, the blocks up to Paragraph n's (one line each), and the
  // start of Paragraph n's.
  EXPECT_EQ(text.rfind(head, 0), 0u) << text.substr(0, 200);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * n) << text.substr(0, 200);
  EXPECT_NE(text.find("\nPart 1\nParagraph 1 holds a few marked words"), std::string::npos);
  std::string last = text.substr(text.rfind('\n') + 1);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(target.rfind(last, 0), 0u) << last;
  std::string markdown(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionSource)));
  EXPECT_NE(markdown.find("\n\n## Part 1\n\nParagraph 1 holds a few **marked** words"), std::string::npos);
  Span source;
  ASSERT_TRUE(State()->SelectedSourceRange(w, &source));
  EXPECT_LT(source.start, source.end);
  // One block further: the selection grows by it.
  Draw();
  int before = n;
  ASSERT_FALSE(DragToParagraphAfter(&n).empty());
  ASSERT_EQ(n, before + 1);
  std::string grown(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)));
  EXPECT_EQ(std::count(grown.begin(), grown.end(), '\n'), 2 * n);
  EXPECT_NE(grown.find(target), std::string::npos);
  TestPlatformClipboardClear();
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  base::Arena* arena = base::ArenaNew();
  base::Str clip = TestReadFromClipboard(arena);
  EXPECT_EQ(std::string(clip.s ? clip.s : "", size_t(clip.len)), grown);
  base::ArenaDelete(arena);
  WindowSelectionRelease(w);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// While the anchor's block is not built, the rows shown highlight from the waiting record: every
// built row before the focus's block, the focus's row up to the focus, nothing after it.
TEST_F(VirtualBlocksTest, AWaitingSelectionHighlightsTheBuiltRowsUpToItsFocus) {
  Draw();
  El* first = ElTreeTextStarting(EntityGet(app, host)->shown, "Paragraph ");
  ASSERT_NE(first, nullptr);
  WindowSelectionPress(w, first->bounds.x + 30, first->bounds.y + 8, 1, false);
  WindowSelectionDragAt(w, first->bounds.x + 120, first->bounds.y + 8);
  Draw();
  Draw();
  ASSERT_TRUE(WindowSelectionHas(w));
  EXPECT_EQ(HighlightedRows(), std::vector<int>{1});
  State()->scroll_y = 3000;
  Draw();
  ASSERT_TRUE(AwaitingSelectionReflow(w->selection));
  EXPECT_TRUE(HighlightedRows().empty());  // the ends lie above every built row: nothing between
  int n = 0;
  ASSERT_FALSE(DragToParagraphAfter(&n).empty());
  Draw();
  ASSERT_TRUE(AwaitingSelectionReflow(w->selection));
  int focusBlock = 2 * n + 1;
  EXPECT_EQ(w->selection->pendingReflow.focusPoint.block, focusBlock);
  std::vector<int> rows = HighlightedRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), focusBlock);
  Count();
  std::vector<int> built = Count().rows;
  std::vector<int> before;
  for (int b : built)
    if (b <= focusBlock) before.push_back(b);
  EXPECT_EQ(rows, before);
  WindowSelectionRelease(w);
}

// A word drag (a double click) whose first word scrolled out of the rows goes on by whole words:
// the text kept for the word's two bounds lets it start at the word and end at a word's end.
TEST_F(VirtualBlocksTest, AWordDragWhoseFirstWordScrolledOutExtendsByWholeWords) {
  Draw();
  El* first = ElTreeTextStarting(EntityGet(app, host)->shown, "Paragraph ");
  ASSERT_NE(first, nullptr);
  WindowSelectionPress(w, first->bounds.x + 30, first->bounds.y + 8, 2, false);
  ASSERT_TRUE(w->selection->unitExtension);
  ASSERT_TRUE(w->selection->selecting);
  Draw();
  Draw();
  char buf[16384];
  ASSERT_EQ(std::string(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain))), "Paragraph");
  for (int slot = 0; slot < 3; slot++) EXPECT_EQ(w->selection->anchorCopies[slot].view, State()->self) << slot;
  State()->scroll_y = 3000;
  Draw();
  ASSERT_TRUE(AwaitingSelectionReflow(w->selection));
  EXPECT_TRUE(w->selection->unitExtension);
  const TextSelectionReflow& r = w->selection->pendingReflow;
  EXPECT_EQ(r.unitStartPoint.block, 1);
  EXPECT_EQ(r.unitEndPoint.block, 1);
  EXPECT_GE(r.unitStartPoint.sourceOffset, 0);
  int n = 0;
  std::string target = DragToParagraphAfter(&n);
  ASSERT_FALSE(target.empty());
  ASSERT_TRUE(AwaitingSelectionReflow(w->selection));
  std::string text(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)));
  // From the first word whole to the end of the word under the pointer ("Paragraph" again).
  EXPECT_EQ(text.rfind("Paragraph 0 holds", 0), 0u) << text.substr(0, 80);
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Paragraph");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * n);
  WindowSelectionRelease(w);
}

// A touch selection whose start scrolled out of the rows: dragging its end handle moves the end
// over the rows shown while the start stays held by its block, and once every block is built again
// the selection runs from the first press to the handle.
TEST_F(VirtualBlocksTest, AWaitingTouchSelectionsHandleMovesItsEnd) {
  Draw();
  El* first = ElTreeTextStarting(EntityGet(app, host)->shown, "Paragraph ");
  ASSERT_NE(first, nullptr);
  WindowSelectionPress(w, first->bounds.x + 30, first->bounds.y + 8, 1, false);
  WindowSelectionDragAt(w, first->bounds.x + 120, first->bounds.y + 8);
  WindowSelection* s = w->selection;
  s->touchActive = true;
  Draw();
  Draw();
  ASSERT_TRUE(WindowSelectionHas(w));
  char buf[16384];
  std::string head(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)));
  // Lifted, then scrolled: a dragged selection without kept text would build every block.
  WindowSelectionRelease(w);
  State()->scroll_y = 3000;
  Draw();
  ASSERT_TRUE(AwaitingSelectionReflow(s));
  TextSelectionSourcePoint anchor = s->pendingReflow.anchorPoint;
  // The end handle is grabbed and moved within the frame.
  s->selecting = true;
  s->edgeDragActive = true;
  s->dragEdge = SelectionStart;
  int n = 0;
  std::string target = DragToParagraphAfter(&n);
  ASSERT_FALSE(target.empty());
  // Still waiting, the ends order markers of the record, the start held where it was.
  ASSERT_TRUE(AwaitingSelectionReflow(s));
  EXPECT_EQ(s->anchor, 0);
  EXPECT_EQ(s->focus, 1);
  EXPECT_EQ(s->dragEdge, SelectionEnd);
  EXPECT_TRUE(s->pendingReflow.anchorPoint == anchor);
  EXPECT_EQ(s->pendingReflow.focusPoint.block, 2 * n + 1);
  EXPECT_FALSE(s->projection.view.Valid());
  EXPECT_EQ(s->paintedRange[0], -1);
  // The same point again changes nothing.
  TextSelectionReflow held = s->pendingReflow;
  int again = n - 1;
  DragToParagraphAfter(&again);
  EXPECT_TRUE(s->pendingReflow.focusPoint == held.focusPoint);
  s->edgeDragActive = false;
  WindowSelectionRelease(w);
  // With its text no longer kept, the view builds every block: both ends are painted and live.
  Draw();
  ASSERT_FALSE(AwaitingSelectionReflow(s));
  ASSERT_TRUE(WindowSelectionHas(w));
  std::string text(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)));
  EXPECT_EQ(text.rfind(head, 0), 0u) << text.substr(0, 80);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * n);
  std::string last = text.substr(text.rfind('\n') + 1);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(target.rfind(last, 0), 0u) << last;
  // Its text kept again, the rows go back to the viewport and the selection waits with that text.
  Draw();
  EXPECT_TRUE(AwaitingSelectionReflow(s));
  EXPECT_EQ(std::string(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain))), text);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// A shift-click far below a selection whose ends scrolled out of the rows extends it from its
// held anchor to the click: the ends are held by block at once, and the next frame, which builds
// every block for the new selection, paints both and makes it live.
TEST_F(VirtualBlocksTest, AShiftClickFarBelowAWaitingSelectionExtendsItFromItsAnchor) {
  Draw();
  El* first = ElTreeTextStarting(EntityGet(app, host)->shown, "Paragraph ");
  ASSERT_NE(first, nullptr);
  WindowSelectionPress(w, first->bounds.x + 30, first->bounds.y + 8, 1, false);
  WindowSelectionDragAt(w, first->bounds.x + 120, first->bounds.y + 8);
  Draw();
  Draw();
  WindowSelectionRelease(w);
  char buf[16384];
  std::string head(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)));
  ASSERT_FALSE(head.empty());
  State()->scroll_y = 3000;
  Draw();
  WindowSelection* s = w->selection;
  ASSERT_TRUE(AwaitingSelectionReflow(s));
  TextSelectionSourcePoint anchor = s->pendingReflow.anchorPoint;
  int n = 0;
  base::PointF at;
  std::string target = ParagraphAfter(&n, &at);
  ASSERT_FALSE(target.empty());
  WindowSelectionPress(w, at.x, at.y, 1, true);
  ASSERT_TRUE(AwaitingSelectionReflow(s));
  EXPECT_EQ(s->anchor, 0);
  EXPECT_EQ(s->focus, 1);
  EXPECT_TRUE(s->pendingReflow.anchorPoint == anchor);
  EXPECT_EQ(s->pendingReflow.focusPoint.block, 2 * n + 1);
  WindowSelectionRelease(w);
  Draw();
  ASSERT_FALSE(AwaitingSelectionReflow(s));
  ASSERT_TRUE(WindowSelectionHas(w));
  std::string text(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)));
  EXPECT_EQ(text.rfind(head, 0), 0u) << text.substr(0, 80);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * n);
  std::string last = text.substr(text.rfind('\n') + 1);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(target.rfind(last, 0), 0u) << last;
}

}  // namespace
}  // namespace vorn
