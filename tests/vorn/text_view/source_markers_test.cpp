// Source markers and per-element decorations of rendered text: mark groups and their reuse,
// block sources with their prefixes, table cells with the header's separator line, list markers,
// image markers, stream fades, range-highlight washes, the reveal mark and host foregrounds.

#include <gtest/gtest.h>

#include <string>

#include "app_ctx_test.h"
#include "inline_nodes.h"
#include "test_str.h"
#include "vorn/elements/element.h"
#include "vorn/text_view/text_view_inline.h"

namespace vorn {
namespace {

// Drives a TextView's marker and decoration methods directly on hand-made elements, then reads
// back the strings, maps, washes and spans they leave there. The source tests open a block first,
// because a mark group records the block that is current when the group is made. Block, cached
// group, pending prefixes and the new-run flag all live in the view's src, so the order of calls
// within a test matters. The decoration tests instead point the view at local highlight, fade or
// reveal data and pass an element with its offsets in a leaf.
class SourceMarkersTest : public AppCtxTest {
 protected:
  TextView* View() { return TextView::New(&ctx, base::Str()); }
};

// Copies by length, so no terminator is needed. A null string and an empty one both come out as
// "", so a test that must tell them apart has to look at the pointer itself.
std::string S(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

TEST_F(SourceMarkersTest, MarkGroupsWriteDelimitersInOrderAndAreReusedWithinABlock) {
  TextView* v = View();
  v->SrcOpen(base::Str(""), base::Str(""), false);
  // Delimiters nest in a fixed order whatever the bits: a link wraps bold, bold wraps italic, and
  // code is innermost. The closing string mirrors the opening one, so bold, italic and code open
  // with "***`" and close with "`***".
  struct Case {
    u8 marks;
    const char* target;
    const char* open;
    const char* close;
  } cases[] = {
      {kMarkBold, nullptr, "**", "**"},
      {kMarkBold | kMarkItalic | kMarkCode, nullptr, "***`", "`***"},
      {kMarkLink, "u", "[", "](u)"},
      {kMarkLink | kMarkBold, "https://x", "[**", "**](https://x)"},
      {kMarkHighlight | kMarkUnderline | kMarkStrikethrough, nullptr, "==<u>~~", "~~</u>=="},
      {0, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SelSource* g = v->SrcMarkGroup(c.marks, c.target ? base::Str(c.target) : base::Str());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(S(g->open), c.open) << int(c.marks);
    EXPECT_EQ(S(g->close), c.close) << int(c.marks);
    EXPECT_EQ(g->block, v->src.block);
  }
  // Two words of one bold run share one group; another block or other marks make a new one.
  SelSource* bold = v->SrcMarkGroup(kMarkBold, base::Str());
  EXPECT_EQ(v->SrcMarkGroup(kMarkBold, base::Str()), bold);
  EXPECT_NE(v->SrcMarkGroup(kMarkItalic, base::Str()), bold);
  SelSource* italic = v->SrcMarkGroup(kMarkItalic, base::Str());
  // The new block has the same empty strings as the first, so only the change of block can make
  // the next italic group a different one.
  v->SrcOpen(base::Str(""), base::Str(""), false);
  EXPECT_NE(v->SrcMarkGroup(kMarkItalic, base::Str()), italic);
  // A target of the same length but another text is another link.
  const char* t1 = "aa";
  const char* t2 = "bb";
  SelSource* l1 = v->SrcMarkGroup(kMarkLink, base::Str(t1));
  EXPECT_NE(v->SrcMarkGroup(kMarkLink, base::Str(t2)), l1);
}

TEST_F(SourceMarkersTest, SrcMarkConsumesTheNewRunFlag) {
  TextView* v = View();
  v->SrcOpen(base::Str("> "), base::Str(""), false);
  El* a = TextEl(arena, base::Str("a "));
  El* b = TextEl(arena, base::Str("b"));
  // Opening the block left the new-run flag set. This call uses it up, which is why the second
  // word, with the same group, is flagged as a continuation.
  v->SrcMark(a, kMarkBold, base::Str());
  v->SrcMark(b, kMarkBold, base::Str());
  EXPECT_EQ(a->Cold().selSrc, b->Cold().selSrc);
  EXPECT_FALSE(a->elFlags & ElSelSourceGiven);  // starts a run
  EXPECT_TRUE(b->elFlags & ElSelSourceGiven);   // continues it
  // Starts a new run inside the same block: the flag is set again without another SrcOpen.
  v->SrcBreak();
  El* c = TextEl(arena, base::Str("c"));
  v->SrcMark(c, kMarkBold, base::Str());
  EXPECT_FALSE(c->elFlags & ElSelSourceGiven);
}

TEST_F(SourceMarkersTest, BlocksTakeThePendingFirstLinePrefixOnce) {
  TextView* v = View();
  v->src.continuation = base::Str("> ");
  v->src.firstLinePrefix = base::Str("> - ");
  v->src.lead = base::Str("L");
  SelSourceBlock* first = v->SrcOpen(base::Str("# "), base::Str("!"), false);
  ASSERT_NE(first, nullptr);
  // The pending first-line prefix replaces the continuation instead of following it: "> - " and "#
  // " give "> - # ", not "> > - # ".
  EXPECT_EQ(S(first->open), "> - # ");
  EXPECT_EQ(S(first->close), "!");
  EXPECT_EQ(S(first->continuation), "> ");
  EXPECT_EQ(S(first->lead), "L");
  EXPECT_FALSE(first->continues);
  SelSourceBlock* second = v->SrcOpen(base::Str(""), base::Str(""), false);
  // The first block spent the pending prefix, so this one falls back to the continuation.
  EXPECT_EQ(S(second->open), "> ");
  SelSourceBlock* joined = v->SrcOpen(base::Str("| "), base::Str(""), true);
  // A joined block carries on the current source line, so it gets no prefix at all, not even the
  // continuation.
  EXPECT_EQ(S(joined->open), "| ");
  EXPECT_TRUE(joined->continues);
  EXPECT_TRUE(v->src.newRun);
  EXPECT_EQ(v->src.block, joined);
}

TEST_F(SourceMarkersTest, HeaderCellsCloseWithTheSeparatorOfEachColumn) {
  TextView* v = View();
  MdNode* header = MdNodeNew(arena, MdKind::TableRow);
  header->header = 1;
  MdNode* cells[3];
  // The reference lets the loop fill the array while it appends. Column order follows from the
  // appending, so cells[0] begins the row and cells[2] ends it.
  for (MdNode*& c : cells) MdNodeAppend(header, c = MdNodeNew(arena, MdKind::TableCell));
  // As the separator below shows, 2 gives ":-:", 0 gives ":--" and 3 gives "--:".
  const u8 aligns[3] = {2, 0, 3};
  SelSourceBlock* a = v->SrcCell(header, cells[0], 3, aligns);
  SelSourceBlock* b = v->SrcCell(header, cells[1], 3, aligns);
  SelSourceBlock* c = v->SrcCell(header, cells[2], 3, aligns);
  EXPECT_EQ(S(a->open), "| ");
  EXPECT_FALSE(a->continues);
  EXPECT_TRUE(b->continues);
  EXPECT_EQ(S(b->close), " ");
  // Only the last header cell writes the separator, and it does so for all three columns: it
  // closes its row, breaks the line, then adds one entry per column.
  EXPECT_EQ(S(c->close), " |\n| :-: | :-- | --: |");
  // A body row's last cell closes its row only; a column without a known alignment is left.
  MdNode* row = MdNodeNew(arena, MdKind::TableRow);
  MdNode* only = MdNodeNew(arena, MdKind::TableCell);
  MdNodeAppend(row, only);
  EXPECT_EQ(S(v->SrcCell(row, only, 1, aligns)->close), " |");
  row->header = 1;
  // With no alignments known, the count is 0 and the array null, yet the row's one cell still gets
  // a column in the separator.
  EXPECT_EQ(S(v->SrcCell(row, only, 0, nullptr)->close), " |\n| :-- |");
}

TEST_F(SourceMarkersTest, ListMarkers) {
  // The number is start plus index, held at the u32 maximum. Depth 1 writes it in capitals and
  // depth 2 in small letters: 23 + 3 = 26 is Z and 24 + 3 = 27 is AA. A list starting at 0 keeps
  // digits even at depth 1, since zero has no letter. Bullets change with depth up to 4, and
  // deeper lists repeat the last one.
  struct Case {
    u32 index, start;
    bool ordered;
    int depth;
    const char* shown;
  } cases[] = {
      {0, 3, true, 0, "3. "},
      {0, 3, true, 1, "C. "},
      {0, 3, true, 2, "c. "},
      {23, 3, true, 1, "Z. "},
      {24, 3, true, 1, "AA. "},
      {4, 0, true, 1, "4. "},
      {0, 0xFFFFFFFF, true, 0, "4294967295. "},
      {5, 0xFFFFFFFF, true, 0, "4294967295. "},
      {0, 0xFFFFFFFF, true, 1, "MWLQKWU. "},
      {0, 1, false, 0, "\u2022 "},
      {0, 1, false, 1, "\u25E6 "},
      {0, 1, false, 2, "\u25AA "},
      {0, 1, false, 3, "\u2023 "},
      {0, 1, false, 4, "\u2043 "},
      {0, 1, false, 9, "\u2043 "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(ListItemPrefix(arena, c.index, c.start, c.ordered, c.depth)), c.shown) << c.shown;
  // A plain u32 sum would wrap round to 4 here; the ordinal stops at the maximum instead.
  EXPECT_EQ(OrderedListOrdinal(4294967290u, 10), 4294967295u);
  EXPECT_EQ(OrderedListOrdinal(1, 2), 3u);
}

TEST_F(SourceMarkersTest, SrcCatJoinsAndRefusesNothing) {
  EXPECT_EQ(S(SrcCat(arena, base::Str("a"), base::Str("bc"), base::Str(), base::Str("d"), base::Str("e"))), "abcde");
  base::Str none = SrcCat(arena, base::Str(), base::Str(""), base::Str(), base::Str(), base::Str());
  // Joining only empty parts gives a null string, not a pointer to zero bytes. The pointer is
  // checked directly because S would hide the difference.
  EXPECT_EQ(none.s, nullptr);
  // A negative length counts as empty even though the pointer is valid. Added as it stands, it
  // would make the total -3 + 1 = -2.
  base::Str negative("xyz", -3);
  EXPECT_EQ(S(SrcCat(arena, negative, base::Str("q"), {}, {}, {})), "q");
}

TEST_F(SourceMarkersTest, ImagesCarryTheirMarkdownAndAnAtomicMap) {
  TextView* v = View();
  v->SrcOpen(base::Str(""), base::Str(""), false);
  // Leaves a group in the cache, so that the check after SrcImage can show it being dropped.
  v->SrcMarkGroup(kMarkBold, base::Str());
  MdRun run{};
  run.text = base::Str("alt");
  run.image = base::Str("p.png");
  run.image_has_src = 1;
  run.image_src_start = 4, run.image_src_end = 9;
  El* img = ImageEl(arena, base::Str("p.png"), base::Str("alt"));
  v->SrcImage(img, &run);
  ASSERT_NE(img->Cold().selSrc, nullptr);
  EXPECT_TRUE(img->elFlags & ElSelectable);
  // An image has no text to put between delimiters, so its whole markdown goes into the opening
  // string and the closing one stays empty.
  EXPECT_EQ(S(img->Cold().selSrc->open), "![alt](p.png)");
  EXPECT_EQ(S(img->Cold().selSrc->close), "");
  ASSERT_NE(img->Cold().selMap, nullptr);
  EXPECT_TRUE(img->Cold().selMap->atomic);
  ASSERT_EQ(img->Cold().selMap->count, 1);
  // The image counts as one character of text, and that single position stands for source bytes 4
  // to 9.
  EXPECT_EQ(img->Cold().selMap->segments[0].text_end, 1);
  EXPECT_EQ(img->Cold().selMap->segments[0].src_start, 4);
  EXPECT_EQ(img->Cold().selMap->segments[0].src_end, 9);
  EXPECT_EQ(v->src.group, nullptr);  // the cached group is dropped
  // Without a source range the map is still made and still atomic, but it has no segments.
  run.image_has_src = 0;
  El* other = ImageEl(arena, base::Str("p.png"), base::Str("alt"));
  v->SrcImage(other, &run);
  EXPECT_TRUE(other->Cold().selMap->atomic);
  EXPECT_EQ(other->Cold().selMap->count, 0);
}

TEST_F(SourceMarkersTest, AViewThatIsNotSelectableMakesNoMarkers) {
  TextView* v = View()->Selectable(false);
  // Callers have to accept null here: a view that is not selectable opens no block, and the mark
  // and map calls below then leave the element as it was.
  EXPECT_EQ(v->SrcOpen(base::Str("a"), base::Str("b"), false), nullptr);
  EXPECT_EQ(v->SrcMarkGroup(kMarkBold, base::Str()), nullptr);
  El* el = TextEl(arena, base::Str("x"));
  v->SrcMark(el, kMarkBold, base::Str());
  v->SrcMap(el, nullptr, 0, 0, false, nullptr, 0);
  EXPECT_EQ(el->Cold().selSrc, nullptr);
  EXPECT_EQ(el->Cold().selMap, nullptr);
  EXPECT_EQ(el->Cold().selectionOwner, kNoEntity);
}

// --- Decorations ---

class DecorationsTest : public SourceMarkersTest {
 protected:
  // A leaf is matched by its source start and ordinal together. A start of -1 gives a node without
  // a key, which matches nothing.
  MdNode* Leaf(int srcStart, int ordinal = 0) {
    MdNode* n = MdNodeNew(arena, MdKind::Paragraph);
    n->src_start = srcStart, n->src_ordinal = ordinal;
    return n;
  }
};

TEST_F(DecorationsTest, HighlightPiecesBecomeWashesClippedToTheElement) {
  TextView* v = View();
  RangeHighlightFrame frame;
  frame.leaves.Append(RangeHighlightLeaf{TextLeafKey{2, 0}, 0, 1});
  // The leaf names its pieces by index into the shared list, starting here at 1, so the blue piece
  // at index 0 belongs to the other leaf.
  frame.leaves.Append(RangeHighlightLeaf{TextLeafKey{10, 0}, 1, 2});
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  frame.pieces.Append(RangeHighlightPiece{0, 4, blue});
  frame.pieces.Append(RangeHighlightPiece{3, 9, red});
  frame.pieces.Append(RangeHighlightPiece{20, 30, blue});
  v->highlights = &frame;
  El* word = TextEl(arena, base::Str("seventh"));
  // The word covers [5, 12) of its leaf. The red piece [3, 9) is cut to [5, 9) and shifted by 5,
  // giving [0, 4) in the element's own offsets.
  v->RangeWashes(word, Leaf(10), 5, 12, false, false);
  ASSERT_EQ(word->Marks().washCount, 1);
  EXPECT_EQ(word->Marks().washes[0].start, 0);
  EXPECT_EQ(word->Marks().washes[0].end, 4);
  EXPECT_EQ(word->Marks().washes[0].background, red);
  // Another leaf, or a leaf without a key, gets nothing.
  El* other = TextEl(arena, base::Str("seventh"));
  v->RangeWashes(other, Leaf(11), 5, 12, false, false);
  v->RangeWashes(other, Leaf(-1), 5, 12, false, false);
  EXPECT_EQ(other->Marks().washCount, 0);
  // A highlighted word keeps its own fill as the last wash over its whole text.
  El* marked = TextEl(arena, base::Str("seventh"))->Bg(BackgroundSolidOf(Rgba{254, 240, 138, 255}));
  v->RangeWashes(marked, Leaf(10), 5, 12, true, false);
  ASSERT_EQ(marked->Marks().washCount, 2);
  EXPECT_EQ(marked->Marks().washes[1].start, 0);
  EXPECT_EQ(marked->Marks().washes[1].end, 7);
  EXPECT_EQ(marked->Marks().washes[1].background, (Rgba{254, 240, 138, 255}));
  // The fill has moved into the wash list, so the element must lose its background or the colour
  // would be painted twice.
  EXPECT_FALSE(marked->style.flags & StyleHasBg);
}

TEST_F(DecorationsTest, FadesAreClippedAndACodeChipFadesAsAWhole) {
  TextView* v = View();
  StreamFadeRange fades[] = {
      {TextLeafKey{0, 0}, 2, 6, 0.25f}, {TextLeafKey{0, 0}, 0, 20, 0.5f}, {TextLeafKey{7, 0}, 0, 20, 1.0f}};
  v->fades = fades, v->fadeCount = 3;
  El* word = TextEl(arena, base::Str("abcdef"));
  // The element covers [4, 10), so the fade [2, 6) becomes [0, 2) and [0, 20) becomes [0, 6). The
  // third fade has another leaf's key and is skipped.
  v->RangeWashes(word, Leaf(0), 4, 10, false, false);
  int n = 0;
  const TextFade* f = word->FadesGet(&n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(f[0].start, 0);
  EXPECT_EQ(f[0].end, 2);
  EXPECT_FLOAT_EQ(f[0].amount, 0.25f);
  EXPECT_EQ(f[1].start, 0);
  EXPECT_EQ(f[1].end, 6);
  El* chip = TextEl(arena, base::Str("abcdef"))->Bg(BackgroundSolidOf(Rgba{10, 10, 10, 200}))->Fg(Rgba{1, 2, 3, 255});
  v->RangeWashes(chip, Leaf(0), 4, 10, false, true);
  // Both fades touch the chip, but they are not multiplied together: 200 × 0.5 = 100. The text's
  // alpha goes from 255 to 127.5, rounded to 128.
  EXPECT_EQ(chip->style.bg.color.a, 100);
  EXPECT_EQ(chip->style.fg.a, 128);
}

TEST_F(DecorationsTest, TheRevealMarksOneCharacterOnceAndSkipsALineFeed) {
  TextView* v = View();
  TextViewReveal reveal;
  reveal.pending = true;
  reveal.leaf = TextLeafKey{3, 0};
  reveal.offset = 6;
  Bounds bounds;
  v->reveal = &reveal, v->revealBounds = &bounds;
  int at = -1;
  EXPECT_FALSE(v->RevealIn(Leaf(4), &at));
  ASSERT_TRUE(v->RevealIn(Leaf(3), &at));
  EXPECT_EQ(at, 6);
  // Start and target are leaf offsets, while the mark is relative to the element and covers a
  // whole character. In the second case the last character takes two bytes, so the mark is [2, 4).
  struct Case {
    const char* text;
    int start, target, markStart, markEnd;
  } cases[] = {
      {"ab\ncd", 0, 2, 3, 4},       // a line feed followed by text marks what follows it
      {"ab\xC3\xA9", 0, 40, 2, 4},  // beyond the end: the last character
      {"xyz", 10, 4, 0, 1},         // before the element: its first character
      {"ab\n", 0, 2, 2, 3},         // a final line feed has nothing after it
  };
  for (const Case& c : cases) {
    // Each placement clears this pointer, so it has to be set again for every case.
    v->revealBounds = &bounds;
    El* el = TextEl(arena, base::Str(c.text));
    v->RevealMark(el, c.start, c.target);
    EXPECT_EQ(el->Marks().rangeOutStart, c.markStart) << c.text;
    EXPECT_EQ(el->Marks().rangeOutEnd, c.markEnd) << c.text;
    EXPECT_EQ(el->Marks().rangeOut, &bounds);
    EXPECT_EQ(el->HookCtxGet(), &reveal);
    // The bounds pointer has passed to the element. Clearing it on the view is what keeps a second
    // element from being marked.
    EXPECT_EQ(v->revealBounds, nullptr);
  }
  // Once placed, nothing else is marked.
  El* later = TextEl(arena, base::Str("later"));
  v->RevealMark(later, 0, 1);
  EXPECT_EQ(later->Marks().rangeOut, nullptr);
  EXPECT_FALSE(v->RevealIn(Leaf(3), &at));
  reveal.block_level = true;
  // Set again so that a null pointer cannot be the reason the next call returns false.
  v->revealBounds = &bounds;
  EXPECT_FALSE(v->RevealIn(Leaf(3), &at));
}

TEST_F(DecorationsTest, OverlappingForegroundsResolveToTheLaterRange) {
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  struct Span {
    int start, end;
    Rgba colour;
  };
  // Ranges are leaf offsets and spans are element offsets. Where ranges overlap, the later one in
  // the list wins, not the one starting later: in the second case red holds [5, 10) although blue
  // starts at 5. Neighbouring spans of one colour are not merged, and a range that ends inside a
  // character is dropped whole.
  struct Case {
    const char* text;
    int start;
    std::vector<ForegroundRange> ranges;
    std::vector<Span> spans;
  } cases[] = {
      {"abcdefghijklmnopqrst", 0, {{0, 10, red}, {5, 15, blue}}, {{0, 5, red}, {5, 15, blue}}},
      // A later range takes over where it starts; spans also end where any range starts.
      {"abcdefghijklmnopqrst", 0, {{5, 15, blue}, {0, 10, red}}, {{0, 5, red}, {5, 10, red}, {10, 15, blue}}},
      {"abcdefghij", 0, {{0, 10, red}, {3, 4, green}}, {{0, 3, red}, {3, 4, green}, {4, 10, red}}},
      {"abcdef", 4, {{0, 6, red}, {8, 9, blue}}, {{0, 2, red}, {4, 5, blue}}},  // element at [4, 10)
      {"a\xC3\xA9z", 0, {{0, 2, red}, {3, 4, blue}}, {{3, 4, blue}}},           // 2 cuts the é
      {"abc", 0, {{-4, 1, red}, {2, 99, blue}}, {{0, 1, red}, {2, 3, blue}}},
  };
  for (const Case& c : cases) {
    El* el = TextEl(arena, base::Str(c.text));
    ApplyTextForeground(arena, el, el->text, c.start, c.ranges.data(), int(c.ranges.size()));
    // Stops the test on a wrong count, because the loop below indexes the element's spans by the
    // expected number.
    ASSERT_EQ(el->spanCount, int(c.spans.size())) << c.text;
    for (size_t i = 0; i < c.spans.size(); i++) {
      EXPECT_EQ(el->spans[i].start, c.spans[i].start) << c.text << " " << i;
      EXPECT_EQ(el->spans[i].end, c.spans[i].end) << c.text << " " << i;
      EXPECT_EQ(el->spans[i].color, c.spans[i].colour) << c.text << " " << i;
    }
  }
  El* none = TextEl(arena, base::Str("abc"));
  ApplyTextForeground(arena, none, none->text, 0, nullptr, 0);
  EXPECT_EQ(none->spans, nullptr);
}

TEST_F(DecorationsTest, RenderContextForegroundsReachTheView) {
  const ForegroundRange first[] = {{0, 2, Rgba{255, 0, 0, 255}}};
  const ForegroundRange second[] = {{1, 3, Rgba{0, 0, 255, 255}}};
  RenderContext ctx0;
  RenderContext one = RenderContextWithForegroundRanges(arena, ctx0, 7, first, 1);
  RenderContext two = RenderContextWithForegroundRanges(arena, one, 9, second, 1);
  // Key 7 is already present, so its ranges are replaced and the count stays at 2.
  RenderContext replaced = RenderContextWithForegroundRanges(arena, two, 7, second, 1);
  EXPECT_EQ(ctx0.foregroundCount, 0);
  ASSERT_EQ(two.foregroundCount, 2);
  ASSERT_EQ(replaced.foregroundCount, 2);
  TextView* v = View()->HostForegrounds(replaced);
  EXPECT_EQ(v->hostForegroundCount, 2);
  int found = 0;
  for (int i = 0; i < v->hostForegroundCount; i++) {
    const ForegroundEntry& e = v->hostForegrounds[i];
    // Looks the entry up by key, so the test does not depend on where a replaced entry ends up.
    if (e.key != 7) continue;
    found++;
    ASSERT_EQ(e.count, 1);
    EXPECT_EQ(e.ranges[0].start, 1);  // the copy of the replacing ranges
    // The ranges were copied, so the entry does not point into the caller's array.
    EXPECT_NE(e.ranges, second);
  }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace vorn
