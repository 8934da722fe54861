// The editor host over a headless window: leaves recorded by the text view's hooks once per key,
// scopes that hide their outer leaves, where a leaf draws an index and which index lies under a
// point (a trailing line feed, an inline image, a wrapped line), the decorations painted under a
// leaf's text, and leaves dropped with their window.

#include "vorn/text_view/editor_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/rich_text/document.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/text_view/text_view.h"

namespace vorn {
namespace {

// A 24 by 12 drawing, as an inline image.
constexpr const char* kHostImage =
    "![pic](data:image/svg+xml;base64,"
    "PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnIHZpZXdCb3g9JzAgMCAyNCAxMic+"
    "PHJlY3Qgd2lkdGg9JzI0JyBoZWlnaHQ9JzEyJyBmaWxsPScjZTBhMDAwJy8+PC9zdmc+)";

// The document is parsed once; every top-level paragraph and code block becomes leaf 1, 2, ...
// in order.
struct HostDoc {
  base::Arena* arena = base::ArenaNew();
  MdNode* doc = nullptr;
  f32 width = 600;
  El* root = nullptr;         // the last frame's
  bool measureFirst = false;  // the body is measured alone before it is placed, as a list measures an item
  static El* Render(HostDoc* h, Ctx* ctx) {
    TextView* v = TextView::New(ctx, base::Str());
    El* body = v->RenderDocument(h->doc);
    El* root = Div(ctx->arena)->W(h->width)->FlexCol()->Pad(10)->Child(body);
    if (h->measureFirst) VirtualListMeasureItem(ctx, root, 1);
    h->root = root;
    return root;
  }
};

struct EditorHostTest : ::testing::Test {
  App* app = nullptr;
  Window* window = nullptr;
  HostDoc* doc = nullptr;

  void SetUp() override { app = TestAppNew(); }
  void TearDown() override {
    while (EditorHostActive()) EditorHostEnd();
    if (doc) base::ArenaDelete(doc->arena);
    TestAppFree(app);
  }
  // Parses the source, keys its blocks and opens a 700 by 500 window on it.
  void Open(const std::string& source, f32 width = 600, bool measureFirst = false) {
    auto entity = EntityNew<HostDoc>(app);
    doc = EntityGet(app, entity);
    doc->width = width;
    doc->measureFirst = measureFirst;
    doc->doc = ParseMarkdown(doc->arena, base::Str(source.c_str(), int(source.size())));
    u64 key = 1;
    for (MdNode* n = doc->doc ? doc->doc->first_child : nullptr; n; n = n->next)
      if (n->kind == MdKind::Paragraph || n->kind == MdKind::Code) MdSetLeafKey(n, key++);
    window = TestWindowOpen(app, entity.id, 700, 500, 1);
  }
};

TEST_F(EditorHostTest, OneLeafPerKeyAndAnInnerScopeHidesTheOuterLeaves) {
  Open("first paragraph\n\n```\ncode here\n```\n\nthird **bold** paragraph\n");
  EditorHostBegin(nullptr, 0);
  TestDraw(window);
  TestDraw(window);  // the same leaves again: reused in place, not added
  EXPECT_EQ(EditorHostLeafCount(), 3);
  const LeafGeometry* first = EditorHostLeaf(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first->text), "first paragraph");
  EXPECT_FALSE(first->hasPieces) << "one plain run is a single element";
  const LeafGeometry* third = EditorHostLeaf(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(std::string(third->text), "third bold paragraph");
  EXPECT_TRUE(third->hasPieces) << "a leaf with marks is a flow of words, never the shaped element";
  EXPECT_NEAR(first->caretHeight, first->lineHeight * 0.85f, 0.01f);

  EditorHostBegin(nullptr, 0);
  EXPECT_EQ(EditorHostLeaf(1), nullptr) << "an outer leaf is not the inner scope's";
  EXPECT_EQ(EditorHostLeafCount(), 0);
  TestDraw(window);
  EXPECT_EQ(EditorHostLeafCount(), 3);
  EditorHostEnd();
  EXPECT_NE(EditorHostLeaf(1), nullptr);
  EXPECT_EQ(EditorHostLeafCount(), 3);
  EditorHostEnd();
  EXPECT_FALSE(EditorHostActive());
  EXPECT_EQ(EditorHostLeafCount(), 0);
  EditorHostEnd();  // nothing open: nothing happens
}

TEST_F(EditorHostTest, TheCaretAfterATrailingLineFeedStandsOnANewLineAtTheOrigin) {
  Open("```\nlet a = 1\n\n```\n");
  EditorHostBegin(nullptr, 0);
  TestDraw(window);
  const LeafGeometry* code = EditorHostLeaf(1);
  ASSERT_NE(code, nullptr);
  ASSERT_EQ(std::string(code->text), "let a = 1\n") << "a leaf keeps its code's trailing line feed";
  base::PointF start = code->PositionForIndex(0);
  base::PointF body_end = code->PositionForIndex(9);
  base::PointF after = code->PositionForIndex(10);
  EXPECT_FLOAT_EQ(start.x, code->originX);
  EXPECT_GT(body_end.x, start.x + 20);
  EXPECT_FLOAT_EQ(after.x, code->originX);
  EXPECT_NEAR(after.y - start.y, code->lineHeight, 1.0f);
  EXPECT_EQ(code->PositionForIndex(99).y, after.y) << "indices past the end are clamped";
  // The same place asked as a caret, with either affinity: a line feed has no upper line end.
  EXPECT_EQ(code->PositionForCaret(editor_host::Caret{10, 1}).y, after.y);
}

TEST_F(EditorHostTest, AnInlineImageIsAnAtomWhoseRightHalfMeansAfterTheObject) {
  Open(std::string("see ") + kHostImage + " there\n");
  EditorHostBegin(nullptr, 0);
  TestDraw(window);
  TestDraw(window);
  const LeafGeometry* leaf = EditorHostLeaf(1);
  ASSERT_NE(leaf, nullptr);
  ASSERT_TRUE(leaf->hasPieces);
  EXPECT_EQ(std::string(leaf->text), "see \xEF\xBF\xBC there");
  const editor_host::LeafPiece* atom = nullptr;
  for (int i = 0; i < leaf->pieceCount; i++)
    if (leaf->pieces[i].atom) atom = &leaf->pieces[i];
  ASSERT_NE(atom, nullptr);
  EXPECT_EQ(atom->start, 4);
  EXPECT_EQ(atom->end, 7);
  ASSERT_GT(atom->w, 4);
  f32 mid_y = atom->y + atom->h / 2;
  EXPECT_EQ(leaf->IndexForPosition(base::PointF{atom->x + atom->w * 0.75f, mid_y}), 7);
  EXPECT_EQ(leaf->IndexForPosition(base::PointF{atom->x + atom->w * 0.25f, mid_y}), 4);
  EXPECT_EQ(leaf->AtomAt(base::PointF{atom->x + 1, mid_y}), atom);
  EXPECT_EQ(leaf->AtomAt(base::PointF{atom->x - 3, mid_y}), nullptr);
  // Before the object its left edge, at its end its right edge.
  EXPECT_FLOAT_EQ(leaf->PositionForIndex(4).x, atom->x);
  EXPECT_FLOAT_EQ(leaf->PositionForIndex(7).x, atom->x + atom->w) << "index 7 starts the next word after a space";
  editor_host::Caret after = leaf->CaretForPosition(base::PointF{atom->x + atom->w * 0.9f, mid_y});
  EXPECT_EQ(after.index, 7);
  EXPECT_EQ(after.affinity, 1) << "the end of a piece is taken with the piece";
}

TEST_F(EditorHostTest, AtAWrapTheCaretsAffinityChoosesTheUpperLineEndOrTheLowerLineStart) {
  Open("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu\n", 160);
  EditorHostBegin(nullptr, 0);
  TestDraw(window);
  const LeafGeometry* leaf = EditorHostLeaf(1);
  ASSERT_NE(leaf, nullptr);
  ASSERT_FALSE(leaf->hasPieces);
  ASSERT_TRUE(leaf->wrap);
  int wrap = -1;
  for (int i = 1; i < leaf->length && wrap < 0; i++) {
    base::PointF down = leaf->PositionForCaret(editor_host::Caret{i, 0});
    base::PointF up = leaf->PositionForCaret(editor_host::Caret{i, 1});
    if (up.y < down.y - 1) wrap = i;
  }
  ASSERT_GT(wrap, 0) << "a 140-point line wraps this sentence";
  base::PointF down = leaf->PositionForCaret(editor_host::Caret{wrap, 0});
  base::PointF up = leaf->PositionForCaret(editor_host::Caret{wrap, 1});
  EXPECT_NEAR(down.x, leaf->originX, 0.5f) << "affinity 0: the start of the lower line";
  EXPECT_GT(up.x, leaf->originX + 20) << "affinity 1: the end of the upper line";
  // A point level with the upper line's end, to its right, is that end with affinity 1.
  editor_host::Caret c = leaf->CaretForPosition(base::PointF{up.x + 2, up.y + leaf->lineHeight / 2});
  EXPECT_EQ(c.index, wrap);
  EXPECT_EQ(c.affinity, 1);
  editor_host::Caret lower = leaf->CaretForPosition(base::PointF{leaf->originX + 0.5f, down.y + leaf->lineHeight / 2});
  EXPECT_EQ(lower.index, wrap);
  EXPECT_EQ(lower.affinity, 0);
  // Outside the box: above-left is 0, below-right the length.
  EXPECT_EQ(leaf->IndexForPosition(base::PointF{leaf->x - 5, leaf->y - 5}), 0);
  EXPECT_EQ(leaf->IndexForPosition(base::PointF{leaf->x + leaf->width + 5, leaf->y + leaf->height + 5}), leaf->length);
}

TEST_F(EditorHostTest, ADecorationIsPaintedUnderItsRangeOfTheLeafOnly) {
  Open("aaaa bbbb cccc\n\naaaa bbbb cccc\n");
  const editor_host::LeafDecoration decorations[] = {
      {1, 5, 9, Rgba{0, 200, 0, 255}}, {1, 0, 4, Rgba{200, 0, 0, 0}},  // invisible: ignored
  };
  EditorHostBegin(decorations, 2);
  HeadlessFrame frame(window, 700, 500);
  const LeafGeometry* one = EditorHostLeaf(1);
  const LeafGeometry* two = EditorHostLeaf(2);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  auto green_share = [&](const LeafGeometry* leaf, int start, int end) {
    base::PointF a = leaf->PositionForIndex(start), b = leaf->PositionForIndex(end);
    int green = 0, all = 0;
    for (int y = int(a.y) + 2; y < int(a.y + leaf->lineHeight) - 2; y++)
      for (int x = int(a.x) + 1; x < int(b.x) - 1; x++, all++) {
        const u8* p = frame.At(x, y);
        if (p[1] > 150 && p[2] < 80 && p[0] < 80) green++;
      }
    return all > 0 ? double(green) / all : 0.0;
  };
  EXPECT_GT(green_share(one, 5, 9), 0.4) << "the decorated word's background";
  EXPECT_LT(green_share(one, 0, 4), 0.01) << "undecorated text, and an invisible colour";
  EXPECT_LT(green_share(two, 5, 9), 0.01) << "another leaf's text";
  frame.WritePng("editor_host", "decoration.png");
}

// The text element of the whole text, in the frame's tree.
const El* HostTextEl(const El* el, const char* text, int depth = 0) {
  if (!el || depth > 40) return nullptr;
  if (el->kind == ElText && el->text.len > 0 && std::string(el->text.s, size_t(el->text.len)) == text) return el;
  for (const El* c = el->firstChild; c; c = c->next)
    if (const El* found = HostTextEl(c, text, depth + 1)) return found;
  return nullptr;
}

// A frame whose body is measured alone before it is placed lays the leaves out twice: the
// measuring pass neither records a leaf nor lays a decoration, so each is laid once.
TEST_F(EditorHostTest, AMeasuringPassBeforeLayoutDecoratesAndRecordsOnce) {
  Open("aaaa bbbb cccc\n", 600, true);
  const editor_host::LeafDecoration decorations[] = {{1, 5, 9, Rgba{0, 200, 0, 128}}};
  EditorHostBegin(decorations, 1);
  TestDraw(window);
  EXPECT_EQ(EditorHostLeafCount(), 1);
  const LeafGeometry* leaf = EditorHostLeaf(1);
  ASSERT_NE(leaf, nullptr);
  EXPECT_GT(leaf->x, 5) << "the placed leaf, not the one measured at the origin";
  const El* text = HostTextEl(doc->root, "aaaa bbbb cccc");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Marks().washCount, 1) << "a translucent decoration laid twice paints darker";
  EditorHostEnd();
}

TEST_F(EditorHostTest, ClosingTheWindowDropsItsLeaves) {
  Open("one\n\ntwo\n");
  EditorHostBegin(nullptr, 0);
  TestDraw(window);
  ASSERT_EQ(EditorHostLeafCount(), 2);
  WindowClosed(window);
  EXPECT_EQ(EditorHostLeafCount(), 0) << "no leaf keeps the paint context of a closed window";
  EXPECT_EQ(EditorHostLeaf(1), nullptr);
  EditorHostEnd();
}

}  // namespace
}  // namespace vorn
