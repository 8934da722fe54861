// Copying selections over hand-built text hits and sources: separators between paragraphs and
// inline blocks, blocks copied in one piece as their hits would be, a source run's opening and
// closing texts, a code block copied hit by hit or whole, repeated line prefixes, atomic inlines,
// the automatic format, filters, and outputs that are too small (a buffer cut at a whole
// character, a builder).

#include "vorn/paint/text_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/elements/sel_source.h"
#include "vorn/runtime/hit_records.h"

namespace vorn {
namespace {

class TextCopyTest : public ::testing::Test {
 protected:
  // A hit of the text at the text index, with its source and map.
  TextHit& Hit(const char* text, int textStart, SelSource* src = nullptr, SelSourceMap* map = nullptr) {
    TextHit h{};
    h.text = base::Str(text);
    h.textStart = textStart;
    h.selSrc = src, h.selMap = map;
    if (recordBlocks && src) h.selBlock = src->block, h.selBlockContinues = src->block && src->block->continues;
    h.owner = kNoEntity;
    ctx.textHits.Append(h);
    return ctx.textHits[ctx.textHits.len - 1];
  }
  std::string Copy(int a, int b, SelectionFormat format, int cap = 256) {
    std::string buf(size_t(cap), '\xff');
    int n = CopyTextHitsIn(&ctx, a, b, -1, buf.data(), cap, format, nullptr);
    EXPECT_EQ(buf[size_t(n)], '\0');
    return buf.substr(0, size_t(n));
  }
  PaintCtx ctx;
  bool recordBlocks = false;  // the hits carry their sources' blocks, as painting records them
};

TEST_F(TextCopyTest, ParagraphsJoinByALineFeedAndInlineBlocksByASpace) {
  SelSourceBlock para1, para2, chip1, chip2;
  chip1.continues = chip2.continues = true;
  SelSource p1{"", "", &para1}, p2{"", "", &para2}, c1{"", "", &chip1}, c2{"", "", &chip2};
  for (bool recorded : {false, true}) {
    ctx.textHits.Clear();
    recordBlocks = recorded;
    Hit("Hello", 0, &p1);
    Hit("World", 6, &p2);
    Hit("one", 12, &c1);
    Hit("two", 16, &c2);
    EXPECT_EQ(Copy(0, 11, SelectionPlain), "Hello\nWorld") << recorded;
    EXPECT_EQ(Copy(2, 8, SelectionPlain), "llo\nWo") << recorded;
    EXPECT_EQ(Copy(12, 19, SelectionPlain), "one two") << recorded;
    EXPECT_EQ(Copy(12, 19, SelectionSource), "onetwo") << recorded;     // the sources' own texts would join them
    EXPECT_EQ(Copy(8, 19, SelectionPlain), "rld one two") << recorded;  // an inline block joins what precedes it
  }
}

// A block whose hits read as one text is written in one piece, and just as its hits would be one
// by one (a paragraph's line feed before it, an inline block's space, nothing between its own
// hits), whatever the range, the owner filter or the room left.
TEST_F(TextCopyTest, ABlockThatReadsAsOneTextIsCopiedAsItsHitsWouldBe) {
  SelSourceBlock para1, para2, chip;
  chip.continues = true;
  SelSource p1{"", "", &para1}, p2{"", "", &para2}, c1{"", "", &chip};
  recordBlocks = true;
  EntityId mine{3, 1}, other{4, 1};
  static const char first[] = "Hello w\xc3\xa9rld", second[] = "Bye now", third[] = "chip";
  struct Piece {
    const char* text;
    int from, len, start;
    SelSource* src;
    bool continues;
    EntityId owner;
  } pieces[] = {
      {first, 0, 6, 0, &p1, false, mine},   {first, 6, 6, 7, &p1, true, mine},
      {second, 0, 3, 14, &p2, false, mine}, {second, 3, 4, 18, &p2, true, mine},
      {third, 0, 4, 23, &c1, false, mine},  {"tail", 0, 4, 28, nullptr, false, other},
  };
  for (const Piece& p : pieces) {
    TextHit& h = Hit("", p.start, p.src);
    h.text = base::Str(p.text + p.from, p.len);
    h.continuesSource = p.continues;
    h.owner = p.owner;
  }
  auto block = [](int from, int to, const char* text) {
    SourceBlock b;
    b.hitsStart = from, b.hitsEnd = to;
    b.hitsText = base::Str(text);
    return b;
  };
  ctx.selSources.Append(block(0, 2, first));
  ctx.selSources.Append(block(2, 4, second));
  ctx.selSources.Append(block(4, 5, third));
  EXPECT_EQ(Copy(0, 32, SelectionPlain), "Hello w\xc3\xa9rld\nBye now chip\ntail");
  auto copies = [&]() {
    std::vector<std::string> out;
    for (EntityId owner : {kNoEntity, mine}) {
      for (int a = 0; a <= 32; a++) {
        for (int b = a + 1; b <= 33; b++) {
          for (int cap : {3, 5, 9, 256}) {
            std::string buf(size_t(cap), 'x');
            int n = CopyTextHitsFiltered(&ctx, a, b, -1, owner, buf.data(), cap, SelectionPlain, nullptr, nullptr);
            out.push_back(buf.substr(0, size_t(n)));
          }
        }
      }
    }
    return out;
  };
  std::vector<std::string> whole = copies();
  for (SourceBlock& b : ctx.selSources) b.hitsText = base::Str{};
  std::vector<std::string> byHits = copies();
  ASSERT_EQ(whole.size(), byHits.size());
  for (size_t i = 0; i < whole.size(); i++) ASSERT_EQ(whole[i], byHits[i]) << "copy " << i;
}

TEST_F(TextCopyTest, HitsWithoutSourcesAreSeparatedByLineFeeds) {
  Hit("first", 0);
  Hit("second", 6);
  EXPECT_EQ(CopyTextHits(&ctx, 0, 12, nullptr, 10), 0);
  char buf[64];
  EXPECT_EQ(CopyTextHits(&ctx, 12, 0, buf, sizeof buf), 12);
  EXPECT_STREQ(buf, "first\nsecond");
  EXPECT_EQ(CopyTextHits(&ctx, 3, 3, buf, sizeof buf), 0);
  EXPECT_EQ(CopyTextHits(&ctx, -1, 3, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(TextCopyTest, ASourceRunIsOpenedAndClosedAroundItsWords) {
  SelSource bold{"**", "**"};
  SelSourceSpan spans[] = {{0, 5, nullptr}, {5, 15, &bold}, {15, 20, nullptr}};
  SelSourceMap map;
  map.spans = spans, map.spanCount = 3;
  Hit("some bold words end", 0, nullptr, &map);
  EXPECT_EQ(Copy(5, 15, SelectionSource), "**bold words**");
  EXPECT_EQ(Copy(0, 15, SelectionSource), "some **bold words**");
  EXPECT_EQ(Copy(5, 15, SelectionPlain), "bold words");
}

// "Intro", a code block of two lines ("code", "more") and "Outro"; the block's whole source is
// what copying writes when the selection takes the block with something on both sides.
class CodeBlockCopy : public TextCopyTest {
 protected:
  void SetUp() override {
    para.open = "";
    code.open = "```\n", code.close = "\n```";
    Hit("Intro", 0, &prose);
    Hit("code", 6, &inCode);
    Hit("more", 11, &inCode);
    Hit("Outro", 16, &prose2);
    SourceBlock b;
    b.source = "```\ncode\nmore\n```\n";
    b.hitsStart = 1, b.hitsEnd = 3, b.indexStart = 6, b.indexEnd = 16;
    ctx.selSources.Append(b);
  }
  SelSourceBlock para, para2, code;
  SelSource prose{"", "", &para}, prose2{"", "", &para2}, inCode{"", "", &code};
};

TEST_F(CodeBlockCopy, StartingAtTheBlockCopiesItHitByHit) {
  EXPECT_EQ(Copy(6, 15, SelectionSource), "```\ncode\nmore\n```");
  // Taking the separator after "more" owes a line feed after the block.
  EXPECT_EQ(Copy(6, 16, SelectionSource), "```\ncode\nmore\n```\n");
}

TEST_F(CodeBlockCopy, StartingBeforeTheBlockCopiesItsWholeSourceAfterABlankLine) {
  EXPECT_EQ(Copy(2, 19, SelectionSource), "tro\n\n```\ncode\nmore\n```\n\nOut");
  EXPECT_EQ(Copy(2, 19, SelectionPlain), "tro\ncode\nmore\nOut");
}

TEST_F(TextCopyTest, AQuotesLinePrefixIsRepeatedAfterEveryLineFeed) {
  SelSourceBlock quote;
  quote.open = "> ", quote.continuation = "> ";
  SelSource line{"", "", &quote};
  Hit("line one\nline two", 0, &line);
  Hit("line three", 18, &line);
  EXPECT_EQ(Copy(0, 28, SelectionSource), "> line one\n> line two\n> line three");
  EXPECT_EQ(Copy(0, 28, SelectionPlain), "line one\nline two\nline three");
}

TEST_F(TextCopyTest, ContainerPrefixesAreWrittenOnlyWhenTheyChange) {
  static const char first[] = "- ", second[] = "- ";
  SelSourceBlock a, b;
  a.lead = first, b.lead = second;
  a.open = "[a]", b.open = "[b]";
  SelSource sa{"", "", &a}, sb{"", "", &b};
  Hit("x", 0, &sa);
  Hit("y", 2, &sb);
  // Equal texts at different addresses count as different prefixes.
  EXPECT_EQ(Copy(0, 3, SelectionSource), "- [a]x\n- [b]y");
  b.lead = a.lead;
  EXPECT_EQ(Copy(0, 3, SelectionSource), "- [a]x\n[b]y");
}

TEST_F(TextCopyTest, AnAtomicInlineIsCopiedWhole) {
  SelSource mention{"", "", nullptr, "@[ada](user:1)"};
  Hit("see ", 0);
  TextHit& atom = Hit("@ada", 5, &mention);
  atom.atomic = 1;
  EXPECT_EQ(Copy(6, 7, SelectionPlain), "@ada");
  EXPECT_EQ(Copy(6, 7, SelectionSource), "@[ada](user:1)");
  EXPECT_EQ(Copy(2, 7, SelectionPlain), "e \n@ada");
}

TEST_F(TextCopyTest, CustomBlocksAreTakenWholeInTheirOwnLines) {
  SelSource diagram{"```mermaid\ngraph\n```\n"};
  Hit("before", 0);
  TextHit& block = Hit("[diagram]", 7, &diagram);
  block.customBlock = 1;
  Hit("after", 8);
  EXPECT_EQ(Copy(0, 11, SelectionPlain), "before\n[diagram]\naft");
  EXPECT_EQ(Copy(0, 11, SelectionSource), "before\n\n```mermaid\ngraph\n```\n\naft");
}

TEST_F(TextCopyTest, TheAutomaticFormatTakesSourceTextOnlyAcrossStyles) {
  SelSource bold{"**", "**"};
  SelSourceSpan spans[] = {{0, 6, nullptr}, {6, 10, &bold}};
  SelSourceMap map;
  map.spans = spans, map.spanCount = 2;
  Hit("plain bold", 0, nullptr, &map);
  struct Case {
    int a, b;
    bool source;
    const char* text;
  } cases[] = {{0, 5, false, "plain"}, {6, 10, false, "bold"}, {0, 10, true, "plain **bold**"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TextHitsUseSourceAcrossStyles(&ctx, c.a, c.b, -1, kNoEntity), c.source) << c.a;
    EXPECT_EQ(Copy(c.a, c.b, SelectionAuto), c.text) << c.a;
  }
}

TEST_F(TextCopyTest, FiltersKeepTheScopeOwnerAndCell) {
  EntityId mine{3, 1}, other{4, 1};
  Bounds cell{10, 10, 50, 20};
  TextHit& a = Hit("mine", 0);
  a.owner = mine, a.scope = 2, a.hasCell = 1, a.cell = cell;
  TextHit& b = Hit("theirs", 5);
  b.owner = other, b.scope = 2;
  TextHit& c = Hit("elsewhere", 12);
  c.owner = mine, c.scope = 5;
  char buf[64];
  // The selection goes on past "mine", so its separator is owed even though no hit after it passes.
  CopyTextHitsInEntity(&ctx, 0, 30, 2, mine, buf, sizeof buf, SelectionPlain, nullptr);
  EXPECT_STREQ(buf, "mine\n");
  CopyTextHitsInEntity(&ctx, 0, 30, -1, mine, buf, sizeof buf, SelectionPlain, nullptr);
  EXPECT_STREQ(buf, "mine\nelsewhere");
  CopyTextHitsIn(&ctx, 0, 4, -1, buf, sizeof buf, SelectionPlain, &cell);
  EXPECT_STREQ(buf, "mine");
  CopyTextHitsIn(&ctx, 0, 4, -1, buf, sizeof buf, SelectionSource, &cell);
  EXPECT_STREQ(buf, "mine\n");  // a cell copied as source ends its row
}

TEST_F(TextCopyTest, AFourByteBufferTakesThreeBytesCutAtAWholeCharacter) {
  Hit("Hello", 0);
  Hit("a\xc3\xa9z", 6);
  Hit("aa\xc3\xa9", 11);
  struct Case {
    int a, b;
    const char* text;
  } cases[] = {{0, 5, "Hel"}, {6, 10, "a\xc3\xa9"}, {11, 15, "aa"}};
  for (const Case& c : cases) EXPECT_EQ(Copy(c.a, c.b, SelectionPlain, 4), c.text) << c.a;
}

// A character that does not fit ends the copy: later text that would fit is not written after
// the gap.
TEST_F(TextCopyTest, ACharacterThatDoesNotFitEndsTheCopy) {
  Hit("ab\xc3\xa9z", 0);
  Hit("xyz", 6);
  EXPECT_EQ(Copy(0, 9, SelectionPlain, 4), "ab");
  EXPECT_EQ(Copy(0, 9, SelectionPlain, 5), "ab\xc3\xa9");
}

TEST(CopyPut, ABufferWithoutRoomForATextIsCut) {
  char buf[4] = {};
  CopyOut out;
  out.buf = buf, out.cap = 4;
  CopyPut(&out, "a");
  EXPECT_FALSE(out.cut);
  CopyPut(&out, "b\xc3\xa9");
  EXPECT_TRUE(out.cut);
  CopyPut(&out, "\n");
  EXPECT_EQ(std::string(buf, size_t(out.written)), "ab");
}

TEST_F(TextCopyTest, ABuilderIsEmptiedFirstAndReceivesTheText) {
  Hit("alpha", 0);
  Hit("beta", 6);
  base::StrBuilder b;
  b.Append("stale");
  EXPECT_EQ(CopyTextHitsIn(&ctx, 0, 10, -1, &b, SelectionPlain, nullptr), 10);
  EXPECT_EQ(Text(b.AsStr()), "alpha\nbeta");
  EXPECT_EQ(CopyTextHitsIn(&ctx, 4, 4, -1, &b, SelectionPlain, nullptr), 0);
  EXPECT_EQ(b.len, 0);
}

TEST_F(TextCopyTest, ABuilderIsSizedByThePaintedTextNotByTheRange) {
  Hit("alpha", 0);
  Hit("beta", 6);
  base::StrBuilder b;
  // A range reaching far past everything painted holds no more than what was painted.
  EXPECT_EQ(CopyTextHitsIn(&ctx, 0, 0x7FFFFFF0, -1, &b, SelectionPlain, nullptr), 10);
  EXPECT_EQ(Text(b.AsStr()), "alpha\nbeta");
  EXPECT_LT(b.Capacity(), 4096);
  b.Free();
  // A long piece after short ones arrives whole, in order.
  std::string big(5000, 'x');
  Hit(big.c_str(), 11);
  EXPECT_EQ(CopyTextHitsIn(&ctx, 2, 11 + 5000, -1, &b, SelectionPlain, nullptr), 8 + 1 + 5000);
  EXPECT_EQ(Text(b.AsStr()), "pha\nbeta\n" + big);
  b.Free();
}

TEST(CopyPut, BuilderOverflowFailsTheOutput) {
  base::StrBuilder b;
  CopyOut out;
  out.builder = &b;
  out.written = 0x7FFFFFFE - 2;  // as if that much was written already
  CopyPut(&out, "abc");
  EXPECT_TRUE(out.failed);
  CopyPut(&out, "a");
  EXPECT_EQ(b.len, 0);
}

}  // namespace
}  // namespace vorn
