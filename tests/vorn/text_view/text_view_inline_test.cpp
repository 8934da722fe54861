// Inline rendering: the element shapes a paragraph takes (one element, a shaped element, the
// flow of lines and words with glued punctuation and code chips), the colours of marked runs, and,
// through headless frames, markdown copies of the rendered words and a painted paragraph in
// DejaVu Sans probed run by run (kept as a PNG artefact).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app_ctx_test.h"
#include "headless_frame.h"
#include "inline_nodes.h"
#include "test_str.h"
#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/text_copy.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text_view/text_view_inline.h"

namespace vorn {
namespace {

// Null elements and elements without text both give "", so a wrong shape fails the string
// comparison instead of crashing it. The stored length is used, not a terminator.
std::string T(const El* el) { return el && el->text.s ? std::string(el->text.s, size_t(el->text.len)) : ""; }

// A null element counts as 0 children, which lets a test assert the count before it follows
// firstChild.
int ChildCount(const El* el) {
  int n = 0;
  for (const El* c = el ? el->firstChild : nullptr; c; c = c->next) n++;
  return n;
}

// The texts of a flow line's children, a glue group as "[a|b]".
std::string LineWords(const El* line) {
  // Words keep their trailing space, so "two ,words" means the two children "two " and "words".
  // Commas inside a text are not escaped: "[x|, ],then" is a group of "x" and ", " followed by
  // "then". A line without children gives "".
  std::string out;
  for (const El* c = line->firstChild; c; c = c->next) {
    if (!out.empty()) out += ",";
    if (c->kind == ElText) {
      out += T(c);
      continue;
    }
    out += "[";
    for (const El* g = c->firstChild; g; g = g->next) out += (g == c->firstChild ? "" : "|") + T(g);
    out += "]";
  }
  return out;
}

// The text elements of a line in order, glue groups opened.
std::vector<El*> Words(const El* line) {
  std::vector<El*> out;
  for (El* c = line->firstChild; c; c = c->next) {
    // Any child that is not text is taken for a glue group and opened one level deep. The index of
    // a word here can therefore differ from its index among the line's children.
    if (c->kind == ElText) out.push_back(c);
    for (El* g = c->kind == ElText ? nullptr : c->firstChild; g; g = g->next) out.push_back(g);
  }
  return out;
}

// Checks the built elements directly: kinds, styles, marks and selection data. Nothing here reads
// laid-out bounds; that is left to InlineFrameTest, which opens a window.
class InlineTest : public AppCtxTest {
 protected:
  // Each call makes a new view, so link numbers and reveal marks start afresh. A test about state
  // shared between paragraphs has to keep the returned pointer. The link colour is fixed so that
  // exact values can be compared.
  TextView* View() {
    TextView* v = TextView::New(&ctx, base::Str());
    v->style.link = Rgba{0, 0, 200, 255};
    return v;
  }
  // The near-black {9, 9, 9} differs from both pure black and the link colour, so a test can tell
  // inherited body colour from a colour chosen by a mark.
  El* Render(std::initializer_list<RunSpec> runs, int align = 0) {
    return View()->Inline(TestParagraph(arena, runs), 16, Rgba{9, 9, 9, 255}, 0, align);
  }
};

TEST_F(InlineTest, APlainParagraphIsOneTextElement) {
  El* el = Render({{"two words"}});
  ASSERT_EQ(el->kind, ElText);
  EXPECT_EQ(T(el), "two words");
  EXPECT_TRUE(el->style.flags & StyleWrap);
  EXPECT_EQ(el->style.fontSize, 16);
  EXPECT_EQ(el->style.fg, (Rgba{9, 9, 9, 255}));
  EXPECT_TRUE(el->elFlags & ElSelectable);
  EXPECT_TRUE(el->elFlags & ElReportLineSpan);
  // 16 × 1.618034 is about 25.89, the line height that an empty line also gets as its minimum
  // height.
  EXPECT_NEAR(el->Marks().lineSpan, 16 * 1.618034f, 1e-3);
  ASSERT_NE(el->Cold().selMap, nullptr);
  // One run gives one segment; the three-run word in AMarkChangeInsideAWordIsOneShapedElement
  // gives three.
  EXPECT_EQ(el->Cold().selMap->count, 1);
  // Alignment to the centre or the end lets the element span its cell.
  EXPECT_EQ(Render({{"x"}}, 3)->style.maxWFrac, 1);
  EXPECT_EQ(Render({{"x"}}, 1)->style.maxWFrac, 0);
  // The inherited colour leaves the text colour alone; the weight follows the level.
  TextView* v = View();
  El* inherit = v->Inline(TestParagraph(arena, {{"x y"}}), 16, kInheritFg, 2, 0);
  EXPECT_FALSE(inherit->style.flags & StyleHasFg);
  EXPECT_TRUE(inherit->style.flags & StyleSemibold);
}

// The mark changes at a space, where a line may break anyway, so the words can be separate
// elements that wrap. A change inside a word takes the shaped form instead.
TEST_F(InlineTest, AStrongWordMakesAFlowOfWords) {
  El* el = Render({{"two "}, {"words", kMarkBold}});
  ASSERT_EQ(el->kind, ElDiv);
  EXPECT_EQ(el->style.display, 0);  // the lines stacked as blocks
  ASSERT_EQ(ChildCount(el), 1);
  El* line = el->firstChild;
  EXPECT_TRUE(line->style.flags & StyleFlexWrap);
  EXPECT_EQ(LineWords(line), "two ,words");
  EXPECT_TRUE(line->lastChild->style.flags & StyleBold);
  EXPECT_FALSE(line->firstChild->style.flags & StyleBold);
  EXPECT_TRUE(el->elFlags & ElSelectionContainer);
}

TEST_F(InlineTest, PunctuationAndUnbrokenTextGlueToTheWordBefore) {
  // Text after the bold word joins its group up to the next place where a line may break. With ".
  // next" that is after the space, so ". " is glued and "next" becomes its own child; with "!)"
  // there is no such place and everything is glued.
  struct Case {
    std::vector<RunSpec> runs;
    const char* words;
  } cases[] = {
      {{{"a "}, {"strong", kMarkBold}, {". next"}}, "a ,[strong|. ],next"},
      {{{"a "}, {"strong", kMarkBold}, {".x more"}}, "a ,[strong|.x ],more"},  // no break before "."
      {{{"a "}, {"strong", kMarkBold}, {"!)"}}, "a ,[strong|!)]"},
      {{{"a "}, {"strong", kMarkBold}, {" next"}}, "a ,[strong| ],next"},  // a space is no break before it
      {{{"see "}, {"x", kMarkCode}, {", then"}}, "see ,[x|, ],then"},
  };
  for (const Case& c : cases) {
    El* el = View()->Inline(TestParagraphOf(arena, c.runs, 0), 16, Rgba{9, 9, 9, 255}, 0, 0);
    ASSERT_EQ(ChildCount(el), 1) << c.words;
    EXPECT_EQ(LineWords(el->firstChild), c.words);
  }
  // The glued suffix keeps its size and the chip it follows places it after its last line.
  El* el = Render({{"see "}, {"x", kMarkCode}, {", then"}});
  // From the flow to its only line, past "see ", to the group that holds the chip and ", ".
  El* group = el->firstChild->firstChild->next;
  ASSERT_EQ(ChildCount(group), 2);
  // The group may be as wide as the line but does not wrap its own children, so flex layout cannot
  // push the comma onto a row of its own, apart from the chip.
  EXPECT_EQ(group->style.maxWFrac, 1);
  EXPECT_FALSE(group->style.flags & StyleFlexWrap);
  EXPECT_EQ(group->firstChild->style.grow, 0);
  EXPECT_EQ(group->firstChild->style.shrink, 0);
  EXPECT_EQ(group->lastChild->style.shrink, 0);
  // The hook gets the chip as its context because the suffix's place depends on where the chip's
  // last line ends. TextGluedAfterAWrappedChipFollowsItsLastLine checks the resulting position.
  EXPECT_EQ(group->LayoutHookGet(), &PlaceInlineCodeSuffix);
  EXPECT_EQ(group->HookCtxGet(), group->firstChild);
}

// Separate elements would allow a line break in the middle of the word, so the three runs become
// one text with a bold range: "un" is [0, 2), "believ" [2, 8) and "able" [8, 12).
TEST_F(InlineTest, AMarkChangeInsideAWordIsOneShapedElement) {
  El* el = Render({{"un"}, {"believ", kMarkBold}, {"able"}});
  ASSERT_EQ(el->kind, ElText);
  EXPECT_EQ(T(el), "unbelievable");
  ASSERT_NE(el->ext, nullptr);
  ASSERT_EQ(el->ext->highlightCount, 1);
  EXPECT_EQ(el->ext->highlights[0].start, 2);
  EXPECT_EQ(el->ext->highlights[0].end, 8);
  EXPECT_EQ(el->ext->highlights[0].weight, 700);
  ASSERT_EQ(el->ext->fontRangeCount, 1);
  // One mark group per run, with segments shifted to the run's place in the text.
  ASSERT_NE(el->Cold().selMap, nullptr);
  ASSERT_EQ(el->Cold().selMap->spanCount, 3);
  EXPECT_EQ(el->Cold().selMap->spans[1].start, 2);
  EXPECT_EQ(el->Cold().selMap->spans[1].end, 8);
  EXPECT_EQ(Std(el->Cold().selMap->spans[1].source->open), "**");
  ASSERT_EQ(el->Cold().selMap->count, 3);
  // The third run starts at 2 + 6 = 8 in the text. Its source position is 8 as well, since the
  // test paragraph's positions count the run texts only, without the "**" marks.
  EXPECT_EQ(el->Cold().selMap->segments[2].text_start, 8);
  EXPECT_EQ(el->Cold().selMap->segments[2].src_start, 8);
  // Marks that change between words keep the flow.
  EXPECT_EQ(Render({{"un "}, {"believ", kMarkBold}})->kind, ElDiv);
}

// The counter belongs to the view, not to the paragraph. The index becomes part of the link's id
// ("inline-link-0", "inline-link-1"), so restarting it for each paragraph would reuse the same
// names within a view.
TEST_F(InlineTest, LinksAreNumberedAcrossTheWholeView) {
  TextView* v = View();
  MdNode* first = TestParagraph(arena, {{"see "}, {"one", kMarkLink, "https://a"}, {" here"}});
  MdNode* second = TestParagraph(arena, {{"and "}, {"two", kMarkLink, "https://b"}}, 20);
  El* a = v->Inline(first, 16, Rgba{9, 9, 9, 255}, 0, 0);
  El* b = v->Inline(second, 16, Rgba{9, 9, 9, 255}, 0, 0);
  const InlineLinkPieces* la = ShapedTextLinks(a);
  const InlineLinkPieces* lb = ShapedTextLinks(b);
  ASSERT_NE(la, nullptr);
  ASSERT_NE(lb, nullptr);
  ASSERT_EQ(lb->count, 1);
  EXPECT_EQ(la->pieces[0].index, 0);
  EXPECT_EQ(lb->pieces[0].index, 1);
  // Piece offsets count from the start of the element's text: "and " takes 4 bytes and "two" ends
  // at 7. The paragraph's source start of 20 does not enter into them.
  EXPECT_EQ(lb->pieces[0].start, 4);
  EXPECT_EQ(lb->pieces[0].end, 7);
  EXPECT_EQ(lb->pieces[0].link->cursor, CursorPointingHand);
  const TextHighlight& h = b->ext->highlights[0];
  EXPECT_TRUE(h.fgGiven);
  EXPECT_EQ(h.fg, (Rgba{0, 0, 200, 255}));
  EXPECT_EQ(h.underlineThickness, 1);
  // The underline is the link colour at 40% opacity: 255 × 0.4 = 102.
  EXPECT_EQ(h.underlineColor, (Rgba{0, 0, 200, 102}));
  EXPECT_EQ(Std(b->Cold().selMap->spans[1].source->close), "](https://b)");
  // An element built without links gives null rather than an empty list, so the result has to be
  // checked before its pieces are read.
  EXPECT_EQ(ShapedTextLinks(TextEl(arena, base::Str("x"))), nullptr);
}

// Returning false drops the link but keeps its words, which then take the body colour and the
// default cursor.
bool RefuseLinks(void*, TextViewLink*, App*) { return false; }
// The handler edits the link in place and returns true to keep it. The new target is a string
// literal, so it outlives the elements that refer to it.
bool RewriteLinks(void*, TextViewLink* l, App*) {
  l->target = base::Str("https://rewritten");
  return true;
}

TEST_F(InlineTest, TheLinkHandlerDropsOrRewritesLinks) {
  // The same node is rendered under both handlers. The second render still finds its link, so a
  // refusal affects the built elements and not the document.
  MdNode* p = TestParagraph(arena, {{"go", kMarkLink, "https://a"}});
  El* dropped = View()->Link(&RefuseLinks, nullptr)->Inline(p, 16, Rgba{9, 9, 9, 255}, 0, 0);
  // A paragraph that is nothing but a link takes the flow shape, so the word sits two levels down:
  // flow, line, word.
  El* word = dropped->firstChild->firstChild;
  EXPECT_EQ(word->cursor, CursorDefault);
  EXPECT_EQ(word->style.fg, (Rgba{9, 9, 9, 255}));
  El* kept = View()->Link(&RewriteLinks, nullptr)->Inline(p, 16, Rgba{9, 9, 9, 255}, 0, 0);
  word = kept->firstChild->firstChild;
  EXPECT_EQ(word->cursor, CursorPointingHand);
  EXPECT_EQ(word->style.fg, (Rgba{0, 0, 200, 255}));
  // The rewritten target also reaches the markdown source kept for copying, so a copied link
  // carries the new address and not the one in the document.
  EXPECT_EQ(Std(word->Cold().selSrc->close), "](https://rewritten)");
}

// Spaces inside code do not split it, unlike spaces in other runs. The space after the chip is
// glued to it, and "please" starts the next child.
TEST_F(InlineTest, SpacedCodeIsOneChip) {
  El* el = Render({{"run "}, {"make all now", kMarkCode}, {" please"}});
  EXPECT_EQ(LineWords(el->firstChild), "run ,[make all now| ],please");
  // Words opens the group, so the order is "run ", the chip, " ", "please" and the chip has index
  // 1.
  El* chip = Words(el->firstChild)[1];
  ASSERT_NE(chip->ext, nullptr);
  EXPECT_TRUE(chip->ext->inlineCode);
  EXPECT_TRUE(chip->style.flags & StyleMono);
  EXPECT_EQ(chip->style.padL, 4);
  EXPECT_EQ(chip->style.radius, 3);
  EXPECT_EQ(chip->style.fontSize, 14);  // 0.875 of the body
  // No minimum width and a maximum of the full line let a long chip narrow to the line and wrap
  // inside itself instead of overflowing.
  EXPECT_EQ(chip->style.minW, 0);
  EXPECT_EQ(chip->style.maxWFrac, 1);
  EXPECT_EQ(Std(chip->Cold().selSrc->open), "`");
}

TEST_F(InlineTest, LineFeedsStartNewLinesAndWholeLinesStayOneElement) {
  // The first line holds a single unmarked run, so it stays whole. The second has a mark change
  // and is split into words, with "!" glued to "line".
  El* el = Render({{"first line\nsecond line"}, {"!", kMarkBold}});
  ASSERT_EQ(ChildCount(el), 2);
  EXPECT_EQ(LineWords(el->firstChild), "first line");
  EXPECT_EQ(LineWords(el->lastChild), "second ,[line|!]");
  El* empty = Render({{"a\n\nb"}, {"c", kMarkBold}});
  ASSERT_EQ(ChildCount(empty), 3);
  // Two line feeds in a row leave a line without children. Without the minimum height it would
  // collapse and the blank line would vanish.
  EXPECT_EQ(ChildCount(empty->firstChild->next), 0);
  EXPECT_NEAR(empty->firstChild->next->style.minH, 16 * 1.618034f, 1e-3);
}

// A paragraph without runs and a null node both give a real element, so a caller can add the
// result to a parent without a null check.
TEST_F(InlineTest, AnEmptyRunListIsAnEmptyElement) {
  MdNode* p = MdNodeNew(arena, MdKind::Paragraph);
  El* el = View()->Inline(p, 16, Rgba{9, 9, 9, 255}, 0, 0);
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(el->kind, ElDiv);
  EXPECT_EQ(el->firstChild, nullptr);
  EXPECT_NE(View()->Inline(nullptr, 16, Rgba{9, 9, 9, 255}, 0, 0), nullptr);
}

TEST_F(InlineTest, HighlightedTextReadsOnItsFill) {
  El* el = Render(
      {{"a "}, {"marked", kMarkHighlight}, {" "}, {"dark", kMarkHighlight, nullptr, Rgba{20, 20, 60, 255}, true}});
  // The line is "a ", the group of "marked" and " ", then "dark". Opened, that makes four words,
  // with the highlighted ones at 1 and 3.
  std::vector<El*> words = Words(el->firstChild);
  ASSERT_EQ(words.size(), 4u);
  El* marked = words[1];
  El* dark = words[3];
  ASSERT_EQ(T(marked), "marked");
  EXPECT_EQ(marked->style.bg.color, (Rgba{254, 240, 138, 255}));
  EXPECT_EQ(marked->style.fg, (Rgba{0, 0, 0, 255}));
  ASSERT_EQ(T(dark), "dark");
  EXPECT_EQ(dark->style.fg, (Rgba{255, 255, 255, 255}));
  // The text colour is chosen for the highlight as it looks over the page, which is why the page
  // is an input. Half-transparent black over white comes to about 127 per channel and still gets
  // black text.
  struct Case {
    Rgba highlight, page, text;
  } cases[] = {
      {{254, 240, 138, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}},
      {{20, 20, 60, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}},
      {{0, 0, 0, 0}, {10, 10, 10, 255}, {255, 255, 255, 255}},  // transparent: the page shows
      {{0, 0, 0, 128}, {255, 255, 255, 255}, {0, 0, 0, 255}},   // half black over white: grey
  };
  for (const Case& c : cases) EXPECT_EQ(MarkTextColor(c.highlight, c.page), c.text);
}

TEST_F(InlineTest, AViewThatIsNotSelectableMarksNothing) {
  TextView* v = View()->Selectable(false);
  // One paragraph for each shape: a single text element, a shaped element and a flow. Each sets
  // its selection data in its own way, so all three have to be checked.
  El* shapes[] = {
      v->Inline(TestParagraph(arena, {{"two words"}}), 16, kInheritFg, 0, 0),
      v->Inline(TestParagraph(arena, {{"un"}, {"believ", kMarkBold}, {"able"}}), 16, kInheritFg, 0, 0),
      v->Inline(TestParagraph(arena, {{"two "}, {"words", kMarkBold}}), 16, kInheritFg, 0, 0),
  };
  for (El* root : shapes) {
    // Visits the whole tree, since in a flow the selection data can sit on the container, on a
    // word or on a word inside a glue group.
    std::vector<El*> stack{root};
    while (!stack.empty()) {
      El* e = stack.back();
      stack.pop_back();
      EXPECT_EQ(e->Cold().selSrc, nullptr);
      EXPECT_EQ(e->Cold().selMap, nullptr);
      EXPECT_FALSE(e->elFlags & (ElSelectable | ElSelectionContainer));
      for (El* c = e->firstChild; c; c = c->next) stack.push_back(c);
    }
  }
}

TEST_F(InlineTest, TheRevealTargetMarksOnlyItsParagraphOnce) {
  TextView* v = View();
  TextViewReveal reveal;
  reveal.pending = true;
  // The key is the leaf's source start and ordinal. Only the paragraph built at source position 40
  // matches it; the one at 0 does not.
  reveal.leaf = TextLeafKey{40, 0};
  // "other " takes 6 bytes, so offset 6 is the "p" of "para". Relative to that word the marked
  // range is [0, 1), a single character.
  reveal.offset = 6;
  Bounds bounds;
  v->reveal = &reveal, v->revealBounds = &bounds;
  El* first = v->Inline(TestParagraph(arena, {{"first "}, {"para", kMarkBold}}, 0), 16, kInheritFg, 0, 0);
  El* second = v->Inline(TestParagraph(arena, {{"other "}, {"para", kMarkBold}}, 40), 16, kInheritFg, 0, 0);
  EXPECT_EQ(first->firstChild->lastChild->Marks().rangeOut, nullptr);
  El* marked = second->firstChild->lastChild;
  ASSERT_EQ(T(marked), "para");
  EXPECT_EQ(marked->Marks().rangeOut, &bounds);
  EXPECT_EQ(marked->Marks().rangeOutStart, 0);
  EXPECT_EQ(marked->Marks().rangeOutEnd, 1);
  // The same target later in the frame marks nothing until the reveal is asked for again.
  El* again = v->Inline(TestParagraph(arena, {{"other para"}}, 40), 16, kInheritFg, 0, 0);
  // This paragraph has the same key, but the view has already placed its mark. A second mark would
  // make two elements report into the same bounds.
  EXPECT_EQ(again->Marks().rangeOut, nullptr);
}

TEST_F(InlineTest, HostForegroundsColourALeaf) {
  // Offsets count from the start of the leaf. In "red or blue" the second range, [6, 9), covers
  // the space before "blue" and its letters "bl".
  const ForegroundRange ranges[] = {{0, 3, Rgba{255, 0, 0, 255}}, {6, 9, Rgba{0, 0, 255, 255}}};
  RenderContext rc = RenderContextWithForegroundRanges(arena, RenderContext{}, 77, ranges, 2);
  MdNode* single = TestParagraph(arena, {{"red or blue"}});
  // The ranges are stored under key 77, and the node has to be a leaf with that key for them to
  // apply.
  single->is_leaf = 1, single->leaf_key = 77;
  El* el = View()->HostForegrounds(rc)->Inline(single, 16, kInheritFg, 0, 0);
  ASSERT_EQ(el->spanCount, 2);
  EXPECT_EQ(el->spans[1].start, 6);
  MdNode* flow = TestParagraph(arena, {{"red "}, {"or", kMarkBold}, {" blue"}});
  flow->is_leaf = 1, flow->leaf_key = 77;
  El* f = View()->HostForegrounds(rc)->Inline(flow, 16, kInheritFg, 0, 0);
  El* red = f->firstChild->firstChild;
  ASSERT_EQ(T(red), "red ");
  ASSERT_EQ(red->spanCount, 1);
  EXPECT_EQ(red->spans[0].end, 3);
  // The word starts at 7, so [6, 9) becomes [-1, 2) and is cut to [0, 2). The byte at 6 is the
  // space glued to "or".
  El* blue = f->firstChild->lastChild;
  ASSERT_EQ(T(blue), "blue");
  ASSERT_EQ(blue->spanCount, 1);
  EXPECT_EQ(blue->spans[0].start, 0);  // [6, 9) of the leaf, relative to the word at 7
  EXPECT_EQ(blue->spans[0].end, 2);
}

// --- Headless frames ---

struct InlineHost {
  // Kept as plain specs because the nodes and elements are built in the frame's arena; Render
  // makes them anew from these for each frame.
  std::vector<std::vector<RunSpec>> paragraphs;
  bool selectable = true;
  // 0 leaves the default font in place; otherwise the id of an interned family, set on the root
  // for all paragraphs.
  u8 family = 0;
  std::vector<El*> shown;  // valid only inside the frame that built them
  static El* Render(InlineHost* h, Ctx* ctx) {
    // The pointers left from the frame before refer to elements of that frame, so they go before
    // new ones are added.
    h->shown.clear();
    TextView* v = TextView::New(ctx, base::Str())->Selectable(h->selectable);
    v->style.link = Rgba{0, 0, 255, 255};
    v->style.code_background = Rgba{200, 220, 255, 255};
    El* root = Div(ctx->arena)->FlexCol()->Pad(10)->Gap(12)->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}));
    if (h->family) root->FontFamilyId(h->family);
    // Gives each paragraph its own source range: the lengths of its runs plus 2 for the blank line
    // between paragraphs. After "say two words" (13 bytes) the next paragraph starts at 15.
    int src = 0;
    for (const auto& runs : h->paragraphs) {
      MdNode* p = MdNodeNew(ctx->arena, MdKind::Paragraph);
      p->src_start = src;
      for (const RunSpec& r : runs) {
        MdRun* run = MdRunNew(ctx->arena, r.marks, r.highlight, r.hasHighlight,
                              r.link ? base::Str(r.link) : base::Str(), base::Str());
        run->text = base::Str(r.text);
        MdRunLink(p, run);
        src += run->text.len;
      }
      src += 2;
      v->SrcOpen(base::Str(), base::Str(), false);
      El* el = v->Inline(p, 16, Rgba{0, 0, 0, 255}, 0, 0);
      h->shown.push_back(el);
      root->Child(el);
    }
    return root;
  }
};

class InlineFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override { TestAppFree(app); }
  Window* Open(InlineHost host, int w, int h) {
    // The entity is filled before the window opens, because the tests read the shown elements and
    // the recorded hits straight after Open, without drawing again.
    view = EntityNew<InlineHost>(app);
    *EntityGet(app, view) = std::move(host);
    return TestWindowOpen(app, view.id, float(w), float(h), 1);
  }
  // Copies all the text recorded by the last paint; the upper bound of 1 << 20 lies far beyond any
  // text used here. The result has to fit the 512-byte buffer, and the returned count, not a
  // terminator, sets the string's length.
  std::string CopyAll(Window* w, SelectionFormat format) {
    char buf[512];
    int n = CopyTextHitsFiltered(&w->paint, 0, 1 << 20, -1, kNoEntity, buf, int(sizeof buf), format, nullptr, nullptr);
    return std::string(buf, size_t(n));
  }
  App* app = nullptr;
  Entity<InlineHost> view;
};

TEST_F(InlineFrameTest, RenderedWordsCopyBackAsMarkdown) {
  // The markdown column is the copy in source format, the plain column the same hits without
  // marks. The flow breaks a bold run into words, yet "two words" has to come back with one pair
  // of "**", and the space between "a" and "b" has to stay outside both pairs of marks.
  struct Case {
    std::vector<RunSpec> runs;
    const char* markdown;
    const char* plain;
  } cases[] = {
      {{{"say "}, {"two words", kMarkBold}}, "say **two words**", "say two words"},
      {{{"a", kMarkBold}, {" "}, {"b", kMarkItalic}}, "**a** *b*", "a b"},
      {{{"t", kMarkLink, "u"}}, "[t](u)", "t"},
      {{{"see "}, {"t", kMarkLink, "u"}, {" now"}}, "see [t](u) now", "see t now"},
      {{{"un"}, {"believ", kMarkBold}, {"able"}}, "un**believ**able", "unbelievable"},
      {{{"run "}, {"a b", kMarkCode}}, "run `a b`", "run a b"},
  };
  for (const Case& c : cases) {
    InlineHost host;
    host.paragraphs.push_back(c.runs);
    Window* w = Open(host, 400, 200);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(CopyAll(w, SelectionSource), c.markdown);
    EXPECT_EQ(CopyAll(w, SelectionPlain), c.plain);
  }
}

TEST_F(InlineFrameTest, ShapedLinksRecordHitsUnderTheirIds) {
  InlineHost host;
  // Both links lie inside one text element, so their hit boxes have to come from the ranges of
  // their glyphs and not from child elements.
  host.paragraphs.push_back({{"see "}, {"one", kMarkLink, "https://a"}, {" and "}, {"two", kMarkLink, "https://b"}});
  Window* w = Open(host, 400, 100);
  ASSERT_NE(w, nullptr);
  El* el = EntityGet(app, view)->shown[0];
  ASSERT_NE(ShapedTextLinks(el), nullptr);
  // The link id continues the element's id hash with "/" and the link's name.
  auto id = [&](int index) {
    u32 h = base::Fnv1a32(el->pathHash ? el->pathHash : base::kFnv32Offset, "/", 1);
    std::string name = "inline-link-" + std::to_string(index);
    return base::Fnv1a32(h, name.data(), name.size());
  };
  // Counted rather than flagged, so that a link recorded twice fails as well as one that is
  // missing.
  int found[2] = {0, 0};
  Bounds boxes[2];
  for (int i = 0; i < w->paint.hits.len; i++) {
    const HitRect& r = w->paint.hits[i];
    for (int k = 0; k < 2; k++) {
      if (u32(r.clickSub) != id(k)) continue;
      found[k]++;
      boxes[k] = r.bounds;
      EXPECT_EQ(r.cursor, CursorPointingHand);
    }
  }
  ASSERT_EQ(found[0], 1);
  ASSERT_EQ(found[1], 1);
  EXPECT_GT(boxes[1].x, boxes[0].x + boxes[0].w);  // "two" lies right of "one"
  EXPECT_NEAR(boxes[0].y, el->bounds.y, 1);
  EXPECT_GE(boxes[0].x, el->bounds.x);
}

TEST_F(InlineFrameTest, TextGluedAfterAWrappedChipFollowsItsLastLine) {
  InlineHost host;
  host.paragraphs.push_back({{"x "}, {"aaaa bbbb cccc dddd eeee ffff", kMarkCode}, {", then"}});
  // The padding of 10 on each side leaves 120 of the 140 units, too narrow for the code on one
  // line.
  Window* w = Open(host, 140, 300);
  ASSERT_NE(w, nullptr);
  El* group = nullptr;
  // "x " and "then" are text elements, so the only div among the line's children is the group.
  for (El* c = EntityGet(app, view)->shown[0]->firstChild->firstChild; c; c = c->next)
    if (c->kind == ElDiv) group = c;
  ASSERT_NE(group, nullptr);
  El* chip = group->firstChild;
  El* suffix = chip->next;
  ASSERT_EQ(T(suffix), ", ");
  // The chip wraps onto several lines; the suffix sits on its last line, right after its end.
  // (The suffix box keeps the group's height; its text starts at the box's top.)
  EXPECT_GT(chip->bounds.h, 40);
  // Together these place the suffix's top in the lower half of the chip, past the start of its
  // last line and left of its right edge, which is set by the chip's widest line.
  EXPECT_GT(suffix->bounds.y, chip->bounds.y + chip->bounds.h / 2);
  EXPECT_LT(suffix->bounds.y, chip->bounds.y + chip->bounds.h);
  EXPECT_GT(suffix->bounds.x, chip->bounds.x + 8);
  EXPECT_LT(suffix->bounds.x, chip->bounds.x + chip->bounds.w);
}

TEST_F(InlineFrameTest, ARunOfStyledWordsPaintsInItsColoursAndWeights) {
  InlineHost host;
  host.family = FontFamilyIntern(base::Str("DejaVu Sans"));
  // Unmarked spaces separate the styled runs, so each style gets an element of its own whose box
  // can be probed alone.
  host.paragraphs.push_back({{"plain "},
                             {"bold", kMarkBold},
                             {" "},
                             {"italic", kMarkItalic},
                             {" "},
                             {"code", kMarkCode},
                             {" "},
                             {"link", kMarkLink, "https://x"},
                             {" "},
                             {"marked", kMarkHighlight, nullptr, Rgba{255, 120, 0, 255}, true}});
  host.paragraphs.push_back({{"bold italic"}});  // the same words unstyled, for comparison
  constexpr int kW = 640, kH = 140;
  Window* w = Open(host, kW, kH);
  ASSERT_NE(w, nullptr);
  // The frame has the window's size and the scale is 1, so laid-out bounds serve directly as pixel
  // coordinates.
  HeadlessFrame frame(w, kW, kH);
  // Written before the probes, so the picture is there to look at when one of them fails.
  ASSERT_TRUE(frame.WritePng("text_view_frames", "inline_runs.png"));

  InlineHost* h = EntityGet(app, view);
  El* line = h->shown[0]->firstChild;
  std::vector<El*> words = Words(line);
  // Matches by prefix because a word may carry its trailing space, as "plain " does. Without a
  // match it returns null, which the callers assert on.
  auto find = [&](const char* text) -> El* {
    for (El* e : words)
      if (T(e).rfind(text, 0) == 0) return e;
    return nullptr;
  };
  El* reference = h->shown[1];
  ASSERT_EQ(reference->kind, ElText);

  // Ink statistics of a box: pixels far from the box's fill, the mean colour of the glyph cores
  // (the pixels farthest from the fill, not the anti-aliased edges) and the horizontal lean of
  // the top half's ink over the bottom half's.
  struct Ink {
    int count = 0;
    double r = 0, g = 0, b = 0, lean = 0;
  };
  auto ink = [&](Bounds bx, Rgba fill) {
    Ink out;
    double topX = 0, bottomX = 0;
    int top = 0, bottom = 0, far = 0;
    // Rounds the left and top up and cuts the right and bottom down, leaving out pixels that the
    // box covers only in part.
    int x0 = int(std::ceil(bx.x)), x1 = int(bx.x + bx.w), y0 = int(std::ceil(bx.y)), y1 = int(bx.y + bx.h);
    // Pixels are stored blue, green, red, so p[2] is the red channel. The distance is the sum over
    // three channels: black on white gives 765.
    auto distance = [&](const u8* p) {
      return std::abs(p[2] - fill.r) + std::abs(p[1] - fill.g) + std::abs(p[0] - fill.b);
    };
    // A first pass finds the greatest distance, which the second needs to tell glyph cores from
    // blended edges.
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) far = std::max(far, distance(frame.At(x, y)));
    int cores = 0;
    for (int y = y0; y < y1; y++) {
      for (int x = x0; x < x1; x++) {
        const u8* p = frame.At(x, y);
        int d = distance(p);
        if (d < 200) continue;
        out.count++;
        // Only pixels within 90% of the greatest distance enter the mean colour. For black on
        // white that means at least 689 of 765.
        if (d * 10 >= far * 9) out.r += p[2], out.g += p[1], out.b += p[0], cores++;
        if (y < (y0 + y1) / 2) topX += x, top++;
        else bottomX += x, bottom++;
      }
    }
    // Without cores the colour stays 0, which would pass for black. That is why the tests check
    // the pixel count before they check for dark text.
    if (cores) out.r /= cores, out.g /= cores, out.b /= cores;
    // The mean x of the upper ink minus that of the lower. A result above 0 means the strokes lean
    // to the right.
    if (top && bottom) out.lean = topX / top - bottomX / bottom;
    return out;
  };
  const Rgba white{255, 255, 255, 255};

  El* plain = find("plain");
  ASSERT_NE(plain, nullptr);
  Ink plainInk = ink(plain->bounds, white);
  EXPECT_GT(plainInk.count, 40);
  EXPECT_LT(plainInk.r + plainInk.g + plainInk.b, 150);  // black text

  // Bold and italic against the same words in the regular face.
  El* bold = find("bold");
  El* italic = find("italic");
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(italic, nullptr);
  Bounds refBox = reference->bounds;
  // Covers "bold" at the start of the unstyled line. Only 80% of the bold word's width is taken,
  // since the regular face is narrower and the box should not reach into "italic".
  Bounds refBold{refBox.x, refBox.y, bold->bounds.w * 0.8f, refBox.h};
  Ink boldInk = ink(bold->bounds, white), refBoldInk = ink(refBold, white);
  // The bold word needs over a fifth more ink: against 100 pixels in the regular face, at least
  // 121.
  EXPECT_GT(boldInk.count, refBoldInk.count * 1.2) << boldInk.count << " vs " << refBoldInk.count;
  Ink italicInk = ink(italic->bounds, white);
  EXPECT_GT(italicInk.count, 40);
  EXPECT_GT(italicInk.lean, 1.0);  // slanted to the right

  // The code chip: its fill at the chip's corner and dark glyphs on it.
  El* code = find("code");
  ASSERT_NE(code, nullptr);
  // Two pixels in lies within the chip's left padding of 4, so no glyph covers the spot, and
  // half-way down it is clear of the rounded corners.
  const u8* corner = frame.At(int(code->bounds.x + 2), int(code->bounds.y + code->bounds.h / 2));
  EXPECT_NEAR(corner[2], 200, 2);
  EXPECT_NEAR(corner[1], 220, 2);
  EXPECT_NEAR(corner[0], 255, 2);
  EXPECT_GT(ink(code->bounds, Rgba{200, 220, 255, 255}).count, 30);

  // The link in the link colour.
  El* link = find("link");
  ASSERT_NE(link, nullptr);
  Ink linkInk = ink(link->bounds, white);
  EXPECT_GT(linkInk.count, 30);
  // Pure blue on white is 510 away, so the mean is taken from pixels at 459 or more, where blue
  // stays high and red is low.
  EXPECT_GT(linkInk.b, 200);
  EXPECT_LT(linkInk.r, 80);

  // The highlighted run: its fill behind black text.
  El* marked = find("marked");
  ASSERT_NE(marked, nullptr);
  const u8* fill = frame.At(int(marked->bounds.x + 1), int(marked->bounds.y + 2));
  EXPECT_NEAR(fill[2], 255, 2);
  EXPECT_NEAR(fill[1], 120, 2);
  EXPECT_NEAR(fill[0], 0, 2);
  // Measured against the highlight, not white: the orange is 135 + 255 = 390 away from white,
  // above the limit of 200, so the whole fill would count as ink.
  Ink markedInk = ink(marked->bounds, Rgba{255, 120, 0, 255});
  EXPECT_GT(markedInk.count, 40);
  EXPECT_LT(markedInk.r + markedInk.g + markedInk.b, 150);
}

}  // namespace
}  // namespace vorn
