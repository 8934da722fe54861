// Rows of text pieces and token chips, the renderer's token context, disabled chips and the
// limits of measured chip widths, checked on the built elements.

#include "vorn/editor_view/token_chips.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_tokens.h"

namespace vorn {
namespace {

struct Rendered {
  int calls = 0;
  u8 selected = 0;
  f32 width = 0;
};

El* RecordingChip(Ctx* ctx, const InlineTokenContext* token, void* data) {
  auto* r = static_cast<Rendered*>(data);
  r->calls++;
  r->selected = token->selected;
  return Div(ctx->arena)->W(r->width)->H(10);
}

class TokenRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    w = TestWindowOpen(app, EntityNew<Empty>(app).id, 200, 40, 1);
    ctx = Ctx{app, w, w->frameArena, kNoEntity};
    style = InputEditorStyleResolveBase(InputEditorStyle{}, app);
  }
  void TearDown() override { TestAppFree(app); }
  struct Empty {
    static El* Render(Empty*, Ctx* c) { return Div(c->arena); }
  };
  void Tokens(const std::string& text, std::initializer_list<std::pair<int, int>> ranges) {
    InputSetValue(&s, S(text));
    InputContent c = InputContent::New(InputValue(&s));
    for (auto [a, b] : ranges) {
      std::string t = text.substr(size_t(a), size_t(b - a));
      c.spans.Append(InlineTokenSpan{a, b, InlineTokenDup(InlineToken::New(S(t), S(t)))});
    }
    ASSERT_EQ(InputSetTokens(&s, nullptr, nullptr, c), 0);
    for (InlineTokenSpan& span : c.spans) InlineTokenSpanFree(&span);
    s.tokens->render = RecordingChip;
    s.tokens->renderData = &rendered;
  }
  // The pieces of a row as "t[a,b)" and "c[a,b)".
  std::string Row(int rowStart, int rowEnd, Selection sel, int caret, El** row = nullptr) {
    El* r = Div(ctx.arena);
    base::ArenaVec<InputTokenPiece> pieces;
    base::Str text = InputValue(&s);
    AppendTokenPieces(r, &ctx, &s, style, 12, 1.25f, 20, base::Str(text.s + rowStart, rowEnd - rowStart), rowStart, sel,
                      true, caret, &pieces);
    if (row) *row = r;
    InputTokenPiece* all = pieces.Flatten(ctx.arena);
    std::string out;
    for (int i = 0; i < pieces.Size(); i++) {
      out += std::string(all[i].is_chip ? "c" : "t") + "[" + std::to_string(all[i].start) + "," +
             std::to_string(all[i].end) + ")";
    }
    int children = 0;
    for (El* c = r->firstChild; c; c = c->next) children++;
    EXPECT_EQ(children, pieces.Size());
    return out;
  }
  static int Carets(const El* row) {
    int n = 0;
    for (const El* c = row->firstChild; c; c = c->next) n += c->caret >= 0;
    return n;
  }

  App* app = nullptr;
  Window* w = nullptr;
  Ctx ctx;
  InputEditorStyle style;
  InputState s;
  Rendered rendered;
};

TEST_F(TokenRowTest, TokenOverTheWholeTextIsOneChipAndHidesTheCaret) {
  Tokens("bob", {{0, 3}});
  El* row = nullptr;
  EXPECT_EQ(Row(0, 3, Selection{}, 0, &row), "c[0,3)");
  EXPECT_EQ(Carets(row), 0);
  EXPECT_EQ(Row(0, 3, Selection{}, 3, &row), "c[0,3)");
  EXPECT_EQ(Carets(row), 0);
}

TEST_F(TokenRowTest, PiecesAroundChipsAndAWrappedRowStartingInsideAToken) {
  Tokens("to bob and amy", {{3, 6}, {11, 14}});
  El* row = nullptr;
  EXPECT_EQ(Row(0, 14, Selection{}, 8, &row), "t[0,3)c[3,6)t[6,11)c[11,14)");
  EXPECT_EQ(Carets(row), 1);
  EXPECT_EQ(row->firstChild->next->next->caret, 2);  // 8 - 6
  // A row from byte 4 (inside the first token) begins with its chip.
  EXPECT_EQ(Row(4, 9, Selection{}, -1), "c[3,6)t[6,9)");
}

TEST_F(TokenRowTest, SelectionHighlightsItsPartAndMarksOverlappingChips) {
  Tokens("abcdef xyz", {{7, 10}});
  El* row = nullptr;
  Row(0, 10, Selection{2, 5}, 5, &row);
  EXPECT_EQ(row->firstChild->selStart, 2);
  EXPECT_EQ(row->firstChild->selEnd, 5);
  EXPECT_EQ(rendered.selected, 0);
  Row(0, 10, Selection{5, 8}, 8, &row);
  EXPECT_EQ(rendered.selected, 1);  // overlaps the token
  Row(0, 10, Selection{3, 7}, 7, &row);
  EXPECT_EQ(rendered.selected, 0);  // only touches it
  EXPECT_EQ(row->firstChild->selStart, 3);
  EXPECT_EQ(row->firstChild->selEnd, 7);
}

TEST_F(TokenRowTest, DisabledChipsTakeNoClickBoundsOrHover) {
  Tokens("to bob", {{3, 6}});
  s.tokens->onHover = [](const InlineTokenHoverEvent*, Ctx*, void*) {};
  s.tokens->chipBounds = static_cast<TokenChipBounds*>(std::calloc(4, sizeof(TokenChipBounds)));
  s.tokens->chipCapacity = 4;
  El* on = TokenChip(&ctx, &s, s.tokens->spans[0], Selection{}, 20, style, 12, true);
  EXPECT_TRUE(on->OnClickFnGet().IsSet());
  EXPECT_FALSE(on->Events().onHover.Empty());
  EXPECT_EQ(s.tokens->chipCount, 1);
  EXPECT_EQ(on->Events().boundsOut, &s.tokens->chipBounds[0].bounds);
  s.tokens->chipCount = 0;
  s.disabled = true;
  El* off = TokenChip(&ctx, &s, s.tokens->spans[0], Selection{}, 20, style, 12, true);
  EXPECT_FALSE(off->OnClickFnGet().IsSet());
  EXPECT_TRUE(off->Events().onHover.Empty());
  EXPECT_EQ(off->Events().boundsOut, nullptr);
  EXPECT_EQ(s.tokens->chipCount, 0);
}

TEST_F(TokenRowTest, MeasuredWidthsAreCutToTheLimitAndAtLeastOne) {
  Tokens("ab cd", {{0, 2}, {3, 5}});
  rendered.width = 500;
  MeasureTokenWidths(&ctx, &s, style, 12, 20, 80);
  ASSERT_EQ(s.tokenWidths.len, 2);
  EXPECT_FLOAT_EQ(s.tokenWidths[0], 80);
  rendered.width = 0;
  MeasureTokenWidths(&ctx, &s, style, 12, 21, 80);
  EXPECT_FLOAT_EQ(s.tokenWidths[1], 1);
  // A password field draws no chips: the cache empties.
  s.masked = 1;
  MeasureTokenWidths(&ctx, &s, style, 12, 21, 80);
  EXPECT_EQ(s.tokenWidths.len, 0);
}

}  // namespace
}  // namespace vorn
