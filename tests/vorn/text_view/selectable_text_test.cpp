// The selectable text element: what it makes of its setters (wrapping, full width, size, colour,
// weight, copied highlights, a click id from the id alone, the selectable mark and the owner), and
// its reveal: once per change of the range, through the listener or the window's reveal request,
// never for a range that ends inside a character, and as one font-size line for an empty text.

#include "vorn/text_view/selectable_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vorn/paint/text_hit.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

struct Page {
  const char* text = "first line of text\nsecond line";
  Selection reveal{-1, -1};
  bool listen = true;
  TextHighlight highlight;
  El* shown = nullptr;
  std::vector<Bounds> revealed;
  static void Revealed(void* data, Ctx*, const void* event) {
    static_cast<Page*>(data)->revealed.push_back(*static_cast<const Bounds*>(event));
  }
  static El* Render(Page* p, Ctx* ctx) {
    SelectableText* t = SelectableText::New(ctx, base::Str("para"), base::Str(p->text))
                            ->TextStyle(20, Rgba{10, 20, 30, 255})
                            ->Semibold()
                            ->Highlights(&p->highlight, 1)
                            ->RevealRange(p->reveal);
    if (p->listen) t->OnReveal(ListenerOf(ctx->self, &Page::Revealed));
    p->shown = t->IntoEl();
    return Div(ctx->arena)->SizeFull()->Pad(10)->Child(p->shown);
  }
};

class SelectableTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    page = EntityNew<Page>(app);
    P()->highlight.start = 0, P()->highlight.end = 5;
    w = TestWindowOpen(app, page.id, 300, 200, 1);
  }
  void TearDown() override { TestAppFree(app); }
  Page* P() { return EntityGet(app, page); }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<Page> page;
};

u32 Fnv1a30(const char* s) {
  u32 h = 2166136261u;
  for (; *s; s++) h = (h ^ u8(*s)) * 16777619u;
  h &= 0x3FFFFFFFu;
  return h < 2 ? 1 : h;
}

TEST_F(SelectableTextTest, TheElementWrapsTakesTheWidthAndCarriesItsStyleAndId) {
  El* el = P()->shown;
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(el->clickId, i32(Fnv1a30("para")));
  EXPECT_FALSE(el->elFlags & ElClickFromPath);
  EXPECT_TRUE(el->elFlags & ElSelectable);
  EXPECT_TRUE(el->style.flags & StyleWrap);
  EXPECT_EQ(el->style.weight, 600);
  EXPECT_FLOAT_EQ(el->bounds.w, 280);  // the window less the page's padding
  EXPECT_GT(el->bounds.h, 2 * 20);     // two lines of 20-point text
  EXPECT_FLOAT_EQ(ElTextFontSize(el), 20);
  EXPECT_FALSE(el->Cold().selectionOwner.Valid());
  ASSERT_NE(el->ext, nullptr);
  ASSERT_EQ(el->ext->highlightCount, 1);
  EXPECT_EQ(el->ext->highlights[0].end, 5);
  // The text is among the frame's selectable text.
  ASSERT_GE(w->paint.textHits.len, 1);
  EXPECT_EQ(w->paint.textHits[0].text.len, int(strlen(P()->text)));
}

TEST_F(SelectableTextTest, AHandleMakesTheParticipantTheOwnerOfItsText) {
  Ctx ctx{app, w, base::ArenaNew(), page.id, 0};
  TextSelectionHandle h = TextSelectionHandle::New(base::Str("x"), app);
  El* el = SelectableText::WithHandle(&ctx, base::Str(""), h, base::Str("owned"))->IntoEl();
  EXPECT_EQ(el->Cold().selectionOwner, h.entity.id);
  EXPECT_EQ(el->clickId, 0);  // no id: the click id is left alone
  // The builder copies the highlights: the caller's array may change before IntoEl.
  TextHighlight mark;
  mark.start = 0, mark.end = 4;
  SelectableText* t = SelectableText::New(&ctx, base::Str("b"), base::Str("copied"))->Highlights(&mark, 1);
  mark.end = 2;
  El* copied = t->IntoEl();
  ASSERT_TRUE(copied->ext && copied->ext->highlightCount == 1);
  EXPECT_EQ(copied->ext->highlights[0].end, 4);
  EXPECT_EQ(
      SelectableText::New(&ctx, base::Str("a"), base::Str("b"))->Highlights(&P()->highlight, 41297763)->highlights,
      nullptr);
  base::ArenaDelete(ctx.arena);
}

TEST_F(SelectableTextTest, ARangeIsRevealedOncePerChangeAndOnlyOnWholeCharacters) {
  struct Step {
    const char* text;
    Selection range;
    int revealsAfter;  // reveals counted so far
  };
  const Step steps[] = {
      {"first line of text\nsecond line", {20, 26}, 1},
      {"first line of text\nsecond line", {20, 26}, 1},  // the same range again: nothing
      {"first line of text\nsecond line", {0, 5}, 2},
      {"caf\xc3\xa9 au lait", {0, 4}, 2},  // ends inside "é"
      {"caf\xc3\xa9 au lait", {0, 5}, 3},
      {"caf\xc3\xa9 au lait", {0, 99}, 3},  // past the end
  };
  Bounds second{}, first{};
  for (const Step& s : steps) {
    P()->text = s.text;
    P()->reveal = s.range;
    TestDraw(w);
    ASSERT_EQ(int(P()->revealed.size()), s.revealsAfter) << s.text << " " << s.range.start;
    if (s.revealsAfter == 1) second = P()->revealed[0];
    if (s.revealsAfter == 2) first = P()->revealed[1];
  }
  // The line of the second line's text lies one line below the first, across the element.
  El* el = P()->shown;
  EXPECT_FLOAT_EQ(first.y, el->bounds.y);
  EXPECT_FLOAT_EQ(second.y, first.y + first.h);
  EXPECT_FLOAT_EQ(second.x, el->bounds.x);
  EXPECT_FLOAT_EQ(second.w, el->bounds.w);
  Bounds request{};
  EXPECT_FALSE(WindowTakeAutoscroll(w, &request));  // the listener took every reveal
}

TEST_F(SelectableTextTest, WithoutAListenerTheWindowScrollsAnEmptyTextsFontSizeLineIntoView) {
  P()->listen = false;
  P()->text = "";
  P()->reveal = Selection{0, 0};
  TestDraw(w);
  Bounds request{};
  ASSERT_TRUE(WindowTakeAutoscroll(w, &request));
  EXPECT_FLOAT_EQ(request.y, P()->shown->bounds.y);
  EXPECT_FLOAT_EQ(request.h, 20);
  TestDraw(w);
  EXPECT_FALSE(WindowTakeAutoscroll(w, &request));
}

}  // namespace
}  // namespace vorn
