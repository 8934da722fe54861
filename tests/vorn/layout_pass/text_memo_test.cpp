// A text node keeps the layout its element was given: steady frames hand the same layout out
// without the measurement cache, every change that makes another text layout (text, width of a
// centred, wrapped or truncated text, alignment) gets the one the measurement cache gives for the
// new key, a cleared measurement cache is asked again, and a dropped node lets go of its layout.

#include <string>
#include <vector>

#include "layout_fixture.h"
#include "vorn/layout_pass/layout_sync.h"
#include "vorn/text/text_layout.h"

namespace vorn {
namespace {

class TextMemoTest : public LayoutTest {
 protected:
  // One frame as the driver runs it: a measurement frame around the pass.
  void Frame(El* root, float w = 300, float h = 200) {
    TextMeasBeginFrame(&pc);
    Pass(root, w, h);
    TextMeasEndFrame(&pc);
  }
  // The layout a fresh cache's pass gives the same tree: the measurement cache's for its key.
  TextLayout* Canonical(El* root, float w, El* text) {
    LayoutCache* fresh = LayoutCacheNew();
    TextMeasBeginFrame(&pc);
    LayoutElIn(fresh, &pc, root, 0, 0, w, 200, false, 16, RgbaBlack());
    TextLayout* got = text->textLayout;
    TextMeasEndFrame(&pc);
    LayoutCacheFree(fresh);
    return got;
  }
  LayoutNodeCtx* Rec(El* el) { return static_cast<LayoutNodeCtx*>(cache->tree.GetNodeContext(el->layoutNode)); }
};

struct MemoCase {
  const char* name;
  // The box around the text, and the text itself, in the first and in the second frame.
  float w1, w2;
  std::string t1, t2;
  int align1, align2;  // 0 left, 1 centre
  bool wrap, truncate;
};

TEST_F(TextMemoTest, SteadyFramesHandOutTheNodesLayout) {
  auto tree = [&] {
    El* root = Div(arena)->FlexCol();
    for (int i = 0; i < 4; i++) root->Child(Text("row " + std::to_string(i)));
    return root;
  };
  El* first = tree();
  Frame(first);
  std::vector<TextLayout*> given;
  for (El* c = first->firstChild; c; c = c->next) {
    ASSERT_NE(c->textLayout, nullptr);
    EXPECT_EQ(Rec(c)->text.layout, c->textLayout);
    given.push_back(c->textLayout);
  }
  for (int f = 0; f < 3; f++) {
    El* next = tree();
    Frame(next);
    int i = 0;
    for (El* c = next->firstChild; c; c = c->next, i++) EXPECT_EQ(c->textLayout, given[size_t(i)]);
    EXPECT_NEAR(next->firstChild->bounds.w, 300, 0.01);
  }
}

TEST_F(TextMemoTest, AChangeGetsTheLayoutOfItsNewKey) {
  const MemoCase cases[] = {
      {"text", 300, 300, "alpha", "beta gamma", 0, 0, false, false},
      {"centred width", 300, 200, "centre", "centre", 1, 1, false, false},
      {"wrapped width", 300, 60, "a wrapped line of words", "a wrapped line of words", 0, 0, true, false},
      {"width of a text ellipsized at its start", 90, 60, "a truncated line of words", "a truncated line of words", 0,
       0, false, true},
      {"alignment", 300, 300, "aligned", "aligned", 0, 1, false, false},
  };
  for (const MemoCase& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutCacheFree(cache);
    cache = nullptr;
    auto tree = [&](float w, const std::string& t, int align) {
      El* text = Text(t)->TextAlignment(align);
      if (c.wrap) text->Wrap();
      if (c.truncate) {
        text->Truncate();
        text->style.textBits2 = u8(text->style.textBits2 | (1 << 3));  // the ellipsis at the start
      }
      return Div(arena)->FlexCol()->W(w)->Child(text);
    };
    for (int f = 0; f < 3; f++) Frame(tree(c.w1, c.t1, c.align1));
    El* before = tree(c.w1, c.t1, c.align1);
    Frame(before);
    TextLayout* old = before->firstChild->textLayout;
    ASSERT_NE(old, nullptr);
    El* after = tree(c.w2, c.t2, c.align2);
    Frame(after);
    TextLayout* now = after->firstChild->textLayout;
    EXPECT_NE(now, old);
    El* again = tree(c.w2, c.t2, c.align2);
    EXPECT_EQ(now, Canonical(again, c.w2, again->firstChild));
    EXPECT_EQ(Of(after->firstChild->text), Of(again->firstChild->text));  // the same ellipsis too
  }
}

TEST_F(TextMemoTest, EveryTextEndsThePassWithTheWidthAndLayoutAFreshCacheGives) {
  // Plain texts get their kept layout while the pass synchronises them; wrapped, truncated,
  // aligned and fixed texts and a text measured by a detached pass in between end as a fresh
  // cache's pass leaves them: the same width (never one below 0) and the same layout.
  auto tree = [&] {
    El* root = Div(arena)->FlexCol()->W(240);
    root->Child(Text("plain"));
    root->Child(Text("a wrapped line of several words")->Wrap());
    root->Child(Text("a truncated line of several words")->Truncate());
    root->Child(Text("centred")->TextAlignment(1));
    root->Child(Div(arena)->FlexRow()->Child(Text("nested"))->Child(Text("pair")));
    root->Child(Text("fixed")->Fixed()->Left(5)->Top(5));
    return root;
  };
  std::vector<TextLayout*> first;
  for (int f = 0; f < 4; f++) {
    SCOPED_TRACE(f);
    El* root = tree();
    El* measured = root->firstChild->next->next->next->next;  // the row of two texts
    TextMeasBeginFrame(&pc);
    // Frames 2 and 3: the row is measured on its own first, or once more after the pass.
    if (f == 2) MeasureElAtWidth(&pc, measured, 100);
    Pass(root, 300, 200);
    if (f == 3) MeasureEl(&pc, measured, 16, RgbaBlack());
    TextMeasEndFrame(&pc);
    if (f == 3) Pass(root, 300, 200);  // the same elements again, the measuring pass behind them
    El* again = tree();
    std::vector<El*> texts, fresh;
    auto collect = [](El* el, std::vector<El*>* out, auto& self) -> void {
      if (el->kind == ElText) out->push_back(el);
      for (El* c = el->firstChild; c; c = c->next) self(c, out, self);
    };
    collect(root, &texts, collect);
    LayoutCache* freshCache = LayoutCacheNew();
    TextMeasBeginFrame(&pc);
    LayoutElIn(freshCache, &pc, again, 0, 0, 300, 200, false, 16, RgbaBlack());
    collect(again, &fresh, collect);
    ASSERT_EQ(texts.size(), fresh.size());
    for (size_t i = 0; i < texts.size(); i++) {
      SCOPED_TRACE(Of(texts[i]->text));
      EXPECT_GE(texts[i]->textWidth, 0);
      EXPECT_FLOAT_EQ(texts[i]->textWidth, fresh[i]->textWidth);
      // The mark synchronisation leaves for the write-back never outlives the pass.
      EXPECT_EQ(texts[i]->elFlags & ElTextLaidOutInSync, 0u);
      EXPECT_EQ(texts[i]->elFlags, fresh[i]->elFlags);
      EXPECT_EQ(texts[i]->textLayout, fresh[i]->textLayout);
      ASSERT_NE(texts[i]->textLayout, nullptr);
      // A truncated text may be rewritten to fit its box, which its node does not follow.
      if (!(texts[i]->style.flags & StyleTruncate)) {
        EXPECT_EQ(Rec(texts[i])->text.layout, texts[i]->textLayout);
      }
      EXPECT_FLOAT_EQ(texts[i]->bounds.w, fresh[i]->bounds.w);
    }
    TextMeasEndFrame(&pc);
    LayoutCacheFree(freshCache);
    if (f == 0) {
      for (El* t : texts) first.push_back(t->textLayout);
    } else {
      for (size_t i = 0; i < texts.size(); i++) EXPECT_EQ(texts[i]->textLayout, first[i]);
    }
  }
}

TEST_F(TextMemoTest, AClearedMeasurementCacheIsAskedAgain) {
  // Fonts changed: the measurement cache is emptied and its frames start again.
  auto tree = [&] { return Div(arena)->Child(Text("fonts")); };
  for (int f = 0; f < 3; f++) Frame(tree());
  El* before = tree();
  Frame(before);
  TextLayout* old = before->firstChild->textLayout;
  ASSERT_NE(old, nullptr);
  TextMeasClear(&pc);
  El* after = tree();
  Frame(after);
  ASSERT_NE(after->firstChild->textLayout, nullptr);
  EXPECT_NE(after->firstChild->textLayout, old);
  EXPECT_EQ(Rec(after->firstChild)->text.layout, after->firstChild->textLayout);
}

TEST_F(TextMemoTest, ADroppedNodeLetsGoOfItsLayout) {
  El* first = Div(arena)->Child(Text("kept"))->Child(Text("dropped"));
  Frame(first);
  TextLayout* layout = first->lastChild->textLayout;
  ASSERT_NE(layout, nullptr);
  TextLayoutAddRef(layout);  // so its count can still be read
  int held = layout->refCount;
  Frame(Div(arena)->Child(Text("kept")));
  EXPECT_EQ(layout->refCount, held - 1);
  TextLayoutRelease(layout);
}

}  // namespace
}  // namespace vorn
