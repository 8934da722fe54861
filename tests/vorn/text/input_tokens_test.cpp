// Inline tokens: validation and content codes, the store's range arithmetic, tokens following
// edits and coming back with undo, setting tokens and turning text into a token.

#include "vorn/text/input_tokens.h"

#include <gtest/gtest.h>

#include "input_test_util.h"

namespace vorn {
namespace {

// Checks inline tokens, ranges of the text that are kept whole, first as bare values and content,
// then inside a live state through edits, undo and hovering. Most tests build a Doc, mark ranges
// with its Tokens helper, run one operation and compare the result of Spans with the expected
// pairs. Ranges are byte offsets with an exclusive end, except in hover events, which count UTF-16
// units. Tests about error codes call the content and state functions directly, because the Doc
// helper expects success.
InlineToken Tok(const char* id, const char* text) { return InlineToken::New(base::Str(id), base::Str(text)); }

// Uses multi-line mode because tokens are refused in a code editor and in a masked field, as
// SetTokensCodes shows.
struct Doc {
  InputState s;
  explicit Doc(const std::string& text) {
    s.mode = InputMultiLine;
    InputSetValue(&s, TS(text));
  }
  // Cuts each token's text out of the current value, so it matches its range by construction. The
  // spans are appended directly, without the checks and ordering of WithToken, so callers pass
  // ranges that lie inside the text, in ascending order and without overlap.
  void Tokens(std::initializer_list<std::pair<int, int>> ranges) {
    InputContent c = InputContent::New(InputValue(&s));
    for (auto [a, b] : ranges) {
      std::string t(s.text.els + a, b - a);
      // The duplicate outlives t, which ends with this loop pass; the loop after InputSetTokens
      // frees it.
      InlineToken k = InlineTokenDup(Tok("id", t.c_str()));
      c.spans.Append(InlineTokenSpan{a, b, k});
    }
    EXPECT_EQ(InputSetTokens(&s, nullptr, nullptr, c), 0);
    // The tests go on reading the tokens from the state after this, so the state must not depend
    // on these spans.
    for (InlineTokenSpan& span : c.spans) InlineTokenSpanFree(&span);
  }
  std::vector<std::pair<int, int>> Spans() const {
    std::vector<std::pair<int, int>> out;
    // A missing store and an empty one both give an empty list, so tests need not tell them apart.
    if (s.tokens) {
      for (const InlineTokenSpan& span : s.tokens->spans) out.push_back({span.start, span.end});
    }
    return out;
  }
};

using Spans = std::vector<std::pair<int, int>>;

TEST(InputTokens, Validation) {
  EXPECT_EQ(InlineToken::Validate(Tok(" a", "x")), 0);
  // An id of blanks alone is refused, while the leading blank in " a" above is accepted.
  EXPECT_EQ(InlineToken::Validate(Tok("   ", "x")), kTokenInvalid);
  EXPECT_EQ(InlineToken::Validate(Tok("a", "")), kTokenInvalid);
  EXPECT_EQ(InlineToken::Validate(Tok("a", "x").WithLabel(base::Str("l\nm"))), kTokenInvalid);
  EXPECT_EQ(InlineToken::Validate(Tok("a", "x").WithLabel(base::Str("l\xE2\x80\xA8m"))), kTokenInvalid);
  EXPECT_EQ(InlineToken::Validate(Tok("a\x01", "x")), 0);  // the id may hold control characters
  EXPECT_STREQ(InlineTokenErrorMessage(4), "token ranges overlap");
  EXPECT_STREQ(InlineTokenErrorMessage(0), "");
  // Both success and an unknown code give an empty string rather than null.
  EXPECT_STREQ(InlineTokenErrorMessage(42), "");
}

TEST(InputTokens, ContentWithTokenCodes) {
  InputContent c = InputContent::New(base::Str("hello @bob and e\xCC\x81!"));
  EXPECT_EQ(InputContent::WithToken(&c, 6, 6, Tok("u", "@bob")), kTokenRange);
  EXPECT_EQ(InputContent::WithToken(&c, 6, 99, Tok("u", "@bob")), kTokenRange);
  EXPECT_EQ(InputContent::WithToken(&c, 6, 10, Tok("u", "@bo")), kTokenTextMismatch);
  // Has the right length but a different last byte, so the text itself is compared, not just its
  // size.
  EXPECT_EQ(InputContent::WithToken(&c, 6, 10, Tok("u", "@bod")), kTokenTextMismatch);
  // The text "e" does match byte 15, but the two bytes after it belong to the same grapheme, so
  // the range would cut it.
  EXPECT_EQ(InputContent::WithToken(&c, 15, 16, Tok("u", "e")), kTokenSplitsGrapheme);
  EXPECT_EQ(InputContent::WithToken(&c, 6, 10, Tok("u", "@bob")), 0);
  // The text "b " matches bytes 9 to 11, which leaves the overlap with the token at 6 to 10 as the
  // only reason to refuse.
  EXPECT_EQ(InputContent::WithToken(&c, 9, 11, Tok("u", "b ")), kTokenOverlap);
  EXPECT_EQ(InputContent::WithToken(&c, 0, 5, Tok("g", "hello")), 0);
  ASSERT_EQ(c.spans.len, 2);
  EXPECT_EQ(c.spans[0].start, 0);  // kept in order
  // This range is already taken, yet the code is the one for an empty id: the token is validated
  // before overlaps are looked at.
  EXPECT_EQ(InputContent::WithToken(&c, 0, 5, Tok("", "hello")), kTokenInvalid);
}

TEST(InputTokens, RangeArithmetic) {
  Doc d("ab wxyz cd");
  d.Tokens({{3, 7}});
  const auto& spans = d.s.tokens->spans;
  // An offset inside the token goes to its start or its end depending on the flag. The edges 3 and
  // 7 count as outside and stay put in either direction.
  EXPECT_EQ(TokenBoundary(spans, 5, false), 3);
  EXPECT_EQ(TokenBoundary(spans, 5, true), 7);
  EXPECT_EQ(TokenBoundary(spans, 3, true), 3);
  EXPECT_EQ(TokenBoundary(spans, 7, false), 7);
  int a = 5, b = 5;
  // An empty range inside a token stays empty and moves to the token's end, while a range that has
  // a length grows to take in the whole token.
  NormalizeTokenRange(spans, &a, &b);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 7);
  a = 1, b = 5;
  NormalizeTokenRange(spans, &a, &b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 7);
}

TEST(InputTokens, CaretsAndSelectionsNeverSplitAToken) {
  Doc d("ab wxyz cd pq");
  d.Tokens({{3, 7}, {8, 10}});
  InputSetSelectedRange(&d.s, nullptr, nullptr, 5, 5);
  EXPECT_EQ(d.s.selection.start, 7);
  InputSetSelectedRange(&d.s, nullptr, nullptr, 4, 9);  // from inside one token into another
  // Both ends move outwards, 4 back to 3 and 9 on to 10, so both tokens are selected whole.
  EXPECT_EQ(d.s.selection.start, 3);
  EXPECT_EQ(d.s.selection.end, 10);
}

TEST(InputTokens, TokensFollowEditsAndComeBackWithUndo) {
  Doc d("ab wxyz cd");
  d.Tokens({{3, 7}});
  Selection at{3, 3};
  InputReplaceTextInRange(&d.s, nullptr, nullptr, &at, TS("++"));  // at the token's start: it shifts
  EXPECT_EQ(d.Spans(), (Spans{{5, 9}}));
  // The text is now "ab ++wxyz cd". Removing 4 to 10 takes the second plus, the whole token and
  // the space after it, so the token goes with its text.
  Selection holding{4, 10};
  InputReplaceTextInRange(&d.s, nullptr, nullptr, &holding, TS(""));
  EXPECT_EQ(d.Spans(), (Spans{}));
  EXPECT_EQ(Value(d.s), "ab +cd");
  // Undo has to restore the span as well as the characters, since the text alone does not say that
  // wxyz was a token.
  EXPECT_TRUE(DoUndo(&d.s, nullptr, nullptr));
  EXPECT_EQ(Value(d.s), "ab ++wxyz cd");
  EXPECT_EQ(d.Spans(), (Spans{{5, 9}}));
  EXPECT_TRUE(DoRedo(&d.s, nullptr, nullptr));
  EXPECT_EQ(d.Spans(), (Spans{}));
}

TEST(InputTokens, TypingInsideATokenLandsAfterIt) {
  Doc d("ab wxyz");
  d.Tokens({{3, 7}});
  d.s.selection = Selection{5, 5};  // placed directly, past the selection operations
  // A null range means the current selection. The caret at 5 is inside the token, so the insertion
  // point moves to 7 and the token keeps its range.
  InputReplaceTextInRange(&d.s, nullptr, nullptr, nullptr, TS("!"));
  EXPECT_EQ(Value(d.s), "ab wxyz!");
  EXPECT_EQ(d.Spans(), (Spans{{3, 7}}));
}

TEST(InputTokens, SetTokensCodes) {
  Doc d("ab wxyz cd");
  InputContent c = InputContent::New(InputValue(&d.s));
  ASSERT_EQ(InputContent::WithToken(&c, 3, 7, Tok("t", "wxyz")), 0);
  // No token is set yet, so the caret can rest at 5; the token in c would then enclose it, and the
  // call is refused.
  InputMoveTo(&d.s, nullptr, nullptr, 5);
  EXPECT_EQ(InputSetTokens(&d.s, nullptr, nullptr, c), kTokenSplitsSelection);
  InputMoveTo(&d.s, nullptr, nullptr, 0);
  EXPECT_EQ(InputSetTokens(&d.s, nullptr, nullptr, c), 0);
  u64 version = d.s.version;
  EXPECT_EQ(InputSetTokens(&d.s, nullptr, nullptr, c), 0);  // the same tokens: nothing changes
  EXPECT_EQ(d.s.version, version);
  InputContent other = InputContent::New(base::Str("different"));
  // The content's text must equal the current value, even when it carries no tokens.
  EXPECT_EQ(InputSetTokens(&d.s, nullptr, nullptr, other), kTokenTextMismatch);
  d.s.mode = InputCodeEditor;
  EXPECT_EQ(InputSetTokens(&d.s, nullptr, nullptr, c), kTokenUnsupported);
  d.s.mode = InputMultiLine;
  d.s.hasMarked = 1;
  EXPECT_EQ(InputSetTokens(&d.s, nullptr, nullptr, c), kTokenComposing);
  // Cleared again so that the next refusal comes from the masked field and not from the
  // composition.
  d.s.hasMarked = 0;
  d.s.masked = 1;
  EXPECT_EQ(InputSetTokens(&d.s, nullptr, nullptr, c), kTokenUnsupported);
}

TEST(InputTokens, ReplaceWithToken) {
  Doc d("hi  there");
  InputMoveTo(&d.s, nullptr, nullptr, 3);
  // With an empty selection the token's text is inserted at the caret, between the two spaces.
  EXPECT_EQ(InputReplaceWithToken(&d.s, nullptr, nullptr, Tok("u", "@ann")), 0);
  EXPECT_EQ(Value(d.s), "hi @ann there");
  EXPECT_EQ(d.Spans(), (Spans{{3, 7}}));
  InputSetSelectedRange(&d.s, nullptr, nullptr, 8, 13);
  // With text selected, the token must spell that text exactly; "where" against "there" is refused
  // and nothing is replaced.
  EXPECT_EQ(InputReplaceWithToken(&d.s, nullptr, nullptr, Tok("w", "where")), kTokenTextMismatch);
  EXPECT_EQ(InputReplaceWithToken(&d.s, nullptr, nullptr, Tok("w", "there")), 0);  // existing text becomes a token
  EXPECT_EQ(Value(d.s), "hi @ann there");
  EXPECT_EQ(d.Spans(), (Spans{{3, 7}, {8, 13}}));
  // Turning text into a token is an undo step of its own although no character changes: the second
  // token goes and the first stays.
  EXPECT_TRUE(DoUndo(&d.s, nullptr, nullptr));
  EXPECT_EQ(d.Spans(), (Spans{{3, 7}}));
  EXPECT_EQ(InputReplaceRangeWithToken(&d.s, nullptr, nullptr, 2, 99, Tok("w", "x")), kTokenRange);
  d.s.hasMarked = 1;
  EXPECT_EQ(InputReplaceRangeWithToken(&d.s, nullptr, nullptr, 0, 0, Tok("w", "x")), kTokenComposing);
}

TEST(InputTokens, SetValueWithContent) {
  Doc d("old");
  InputContent c = InputContent::New(base::Str("say @bob"));
  ASSERT_EQ(InputContent::WithToken(&c, 4, 8, Tok("u", "@bob")), 0);
  InputSetValue(&d.s, c);
  EXPECT_EQ(Value(d.s), "say @bob");
  EXPECT_EQ(d.Spans(), (Spans{{4, 8}}));
  // The caller owns the returned content and releases it with InputContentFree.
  InputContent* back = InputGetContent(&d.s);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back->text.s, back->text.len), "say @bob");
  ASSERT_EQ(back->spans.len, 1);
  EXPECT_TRUE(SpanEq(back->spans[0], d.s.tokens->spans[0]));
  InputContentFree(back);
  // Setting a plain text drops the tokens of the old value.
  InputSetValue(&d.s, TS("plain"));
  EXPECT_EQ(d.Spans(), (Spans{}));
}

// The pointer leaves a chip after an edit moved it: the leave reports the UTF-16 range the chip had
// when the pointer entered, not its old byte offsets read against the new text (which would land
// inside the emoji typed before it). A chip an edit removed is left the same way.
TEST(InputTokens, AHoverThatEndsAfterAnEditReportsTheRangeAsEntered) {
  struct Case {
    const char* name;
    bool removed;  // a second edit deletes the chip
  } cases[] = {{"moved", false}, {"removed", true}};
  for (const Case& k : cases) {
    Doc d("hi @ann");
    d.Tokens({{3, 7}});
    InlineTokenSpan span = d.s.tokens->spans[0];
    InlineTokenHoverEvent e;
    ASSERT_TRUE(InputTokenHover(&d.s, 3, Bounds{10, 2, 30, 16}, true, span, &e)) << k.name;
    EXPECT_EQ(e.entered, 1);
    EXPECT_EQ(std::make_pair(e.utf16Start, e.utf16End), std::make_pair(3, 7));
    // Each emoji takes four bytes but two UTF-16 units, so the chip moves to bytes 11 to 15 and
    // UTF-16 units 7 to 11. The leave event must still report 3 to 7.
    Selection front{0, 0};
    InputReplaceTextInRange(&d.s, nullptr, nullptr, &front, TS("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"));
    InlineTokenHoverEvent left;
    if (k.removed) {
      Selection chip{11, 15};
      InputReplaceTextInRange(&d.s, nullptr, nullptr, &chip, TS(""));
    }
    // The frame after the edit no longer finds the hovered chip where it was.
    ASSERT_TRUE(InputReconcileTokenHover(&d.s, &left)) << k.name;
    EXPECT_EQ(left.entered, 0) << k.name;
    EXPECT_EQ(std::make_pair(left.utf16Start, left.utf16End), std::make_pair(3, 7)) << k.name;
    // In the removed case the chip has already been deleted here, so the label has to come from
    // what the hover kept.
    EXPECT_EQ(std::string(left.label.s, left.label.len), "@ann") << k.name;
  }
}

}  // namespace
}  // namespace vorn
