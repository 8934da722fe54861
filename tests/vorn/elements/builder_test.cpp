/*
 * Setters are chained on elements from a per-test arena, then the tests read back plain style
 * fields, packed bits and the side records reached through Cold, Marks, Aria, Events and ext.
 * Order within a chain matters, because a later setter can clear a flag or mark left by an earlier
 * one. Key contexts are kept in a registry outside the elements, and BindInput ties an element to
 * an input state through a shared focus id. The last test calls the click and box fill rules
 * directly, with no element at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// The arena owns the elements, so tests never free one, and no element pointer may be used after
// TearDown.
class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { arena = base::ArenaNew(); }
  void TearDown() override { base::ArenaDelete(arena); }
  El* NewDiv() { return Div(arena); }
  base::Arena* arena = nullptr;
};

// Neither handler is called: the tests only look at the stored listener records, which they tell
// apart by target entity.
void Noop(void*, Ctx*, const void*) {}
void Other(void*, Ctx*, const void*) {}

TEST_F(BuilderTest, SetterTable) {
  // A row's build runs the chain and its check reads the result. Several rows pin packed values:
  // ScrollMode(3) with ScrollPlacement(2) gives 3 | (2 << 2) = 11 in one byte, and
  // AriaSelected(false) stores 2 in a two-bit field, so a given false differs from 0, nothing
  // given.
  struct Case {
    const char* name;
    std::function<void(El*)> build;
    std::function<bool(const El*)> check;
  } cases[] = {
      {"FlexRow after FlexCol", [](El* e) { e->FlexCol()->FlexRow(); },
       [](const El* e) { return e->style.display == 1 && e->style.direction == 0; }},
      {"Gap makes a flex container", [](El* e) { e->Gap(8); },
       [](const El* e) { return e->style.display == 1 && e->style.gapX == 8 && e->style.gapY == 8; }},
      {"Weight 650 clears the named weights", [](El* e) { e->Bold()->Semibold()->Weight(650); },
       [](const El* e) { return e->style.weight == 650 && (e->style.flags & kStyleWeightFlags) == 0; }},
      {"Weight 600 is semibold only", [](El* e) { e->Bold()->Weight(600); },
       [](const El* e) { return (e->style.flags & kStyleWeightFlags) == StyleSemibold; }},
      {"TipPlacement 7", [](El* e) { e->TipPlacement(7); }, [](const El* e) { return e->Cold().tipPlacement == -1; }},
      {"TipPlacement -2", [](El* e) { e->TipPlacement(2)->TipPlacement(-2); },
       [](const El* e) { return e->Cold().tipPlacement == -1; }},
      {"TipPlacement 3", [](El* e) { e->TipPlacement(3); }, [](const El* e) { return e->Cold().tipPlacement == 3; }},
      {"ZIndex clamps", [](El* e) { e->ZIndex(100000); }, [](const El* e) { return e->style.zIndex == 32767; }},
      {"DeferredLayer negative", [](El* e) { e->DeferredLayer(-3); },
       [](const El* e) { return e->style.deferredLayer == 0 && (e->style.flags & StyleDeferred); }},
      {"Opacity clamps", [](El* e) { e->Opacity(1.5f); }, [](const El* e) { return e->style.opacity == 1; }},
      {"Corners take the larger top radius", [](El* e) { e->Corners(3, 9, 1, 2); },
       [](const El* e) { return e->style.radius == 9 && (e->style.flags & StylePerCornerRadii); }},
      {"Pad clears rel bits",
       [](El* e) {
         // Starting from all ones shows exactly which bits Pad drops: 0x78 is bits 3 to 6, so
         // 0xffff becomes 0xff87 and the other relative marks survive.
         e->style.relBits = 0xffff;
         e->Pad(4);
       },
       [](const El* e) { return e->style.relBits == (0xffff & ~0x78) && e->style.padB == 4; }},
      {"MlAuto then MarginL", [](El* e) { e->MlAuto()->MarginL(5); },
       [](const El* e) { return e->style.marginAuto == 0 && e->style.marginL == 5; }},
      {"Flex1Rel sets the basis-fraction bit", [](El* e) { e->Flex1Rel(); },
       [](const El* e) { return (e->style.layoutBits & 8) && e->style.basis == 0; }},
      {"Basis clears it again", [](El* e) { e->Flex1Rel()->Basis(20); },
       [](const El* e) { return (e->style.layoutBits & 8) == 0 && e->style.basis == 20; }},
      {"AnchorCorner margin floor", [](El* e) { e->AnchorCorner(2, -4, 3); },
       [](const El* e) {
         // The margin of -4 is raised to 0. Anchoring also makes the element absolute and fixed,
         // and comparing against the full mask fails if even one of the three flags is absent.
         return e->Cold().anchorMargin == 0 && e->Cold().anchorCorner == 2 &&
                (e->style.flags & (StyleAbsolute | StyleFixed | StyleAnchorCorner)) ==
                    (StyleAbsolute | StyleFixed | StyleAnchorCorner);
       }},
      {"TextAlignment stored plus one", [](El* e) { e->TextAlignment(2); },
       [](const El* e) { return ((e->style.textBits >> 3) & 3) == 3; }},
      {"ScrollId clears ScrollFromPath", [](El* e) { e->ScrollFromPath()->ScrollId(9); },
       [](const El* e) { return e->scrollId == 9 && (e->elFlags & ElScrollFromPath) == 0; }},
      {"ScrollMode and placement share a byte", [](El* e) { e->ScrollMode(3)->ScrollPlacement(2); },
       [](const El* e) { return e->scrollbarBits == (3 | 8) && (e->elFlags & ElScrollModeGiven); }},
      {"ScrollMask any other axis", [](El* e) { e->ScrollMask(7); }, [](const El* e) { return e->scrollMask == 2; }},
      {"IndentGuides needs both counts", [](El* e) { e->IndentGuides(RgbaHex(0xff0000), 0, 4); },
       [](const El* e) { return e->Marks().indentGuideColor == RgbaTransparent(); }},
      {"IndentGuides caps", [](El* e) { e->IndentGuides(RgbaHex(0xff0000), 40000, 300); },
       [](const El* e) { return e->Marks().indentGuideA == 32767 && e->Marks().indentGuideB == 255; }},
      {"LineClamp clips and caps the height", [](El* e) { e->LineClamp(-5, Listener{}); },
       [](const El* e) {
         // A count of -5 becomes 0 lines and so a maximum height of 0, yet the clamp flag and the
         // clipping on both axes are still set.
         return e->Marks().lineClamp == 0 && e->style.maxH == 0 && e->style.overflowX == 1 && e->style.overflowY == 1 &&
                (e->elFlags & ElLineClamp);
       }},
      {"Click clears the path-click flag", [](El* e) { e->PathId("x")->Click(4); },
       [](const El* e) {
         // An explicit click id replaces the one taken from the path, but focus keeps coming from
         // the path: only the click flag is cleared.
         return e->clickId == 4 && (e->elFlags & ElClickFromPath) == 0 && (e->style.flags & StyleFocusFromPath);
       }},
      {"AriaSelected false is given", [](El* e) { e->AriaSelected(true)->AriaSelected(false); },
       [](const El* e) { return ((e->ariaBits >> 11) & 3) == 2; }},
      {"Aria numeric bits", [](El* e) { e->AriaNumericValue(3)->AriaLevel(2); },
       [](const El* e) { return e->ariaBits == ((1 << 0) | (1 << 10)) && e->Aria().ariaLevel == 2; }},
      {"BlockPluginSelection", [](El* e) { e->BlockPluginSelection("k"); },
       [](const El* e) {
         // Comparing with both flags matters, since a bare & would pass with just one of them set.
         return (e->elFlags & (ElSelectable | ElPluginSelection)) == (ElSelectable | ElPluginSelection);
       }},
  };
  for (const auto& c : cases) {
    // A new element for each row keeps flags set by one chain out of the next check.
    El* e = NewDiv();
    c.build(e);
    EXPECT_TRUE(c.check(e)) << c.name;
  }
}

TEST_F(BuilderTest, KeyListenersNewestFirst) {
  El* e = NewDiv();
  Listener a = ListenerOf(EntityId{1, 1}, Noop);
  Listener b = ListenerOf(EntityId{2, 1}, Other);
  // New listeners go in at the head of a linked list, so b, added last, comes first and a follows
  // through next.
  e->OnAction(0, a)->OnAction(7, Listener{})->OnKeyDown(a)->OnKeyDown(b);
  ASSERT_NE(e->Events().keyListeners, nullptr);
  EXPECT_EQ(e->Events().keyListeners->listener.target, (EntityId{2, 1}));
  // A key-down listener is stored under the hash of a reserved action name, so it shares one list
  // with ordinary action listeners.
  EXPECT_EQ(e->Events().keyListeners->action, ActionOf("vorn::KeyDown"));
  ASSERT_NE(e->Events().keyListeners->next, nullptr);
  EXPECT_EQ(e->Events().keyListeners->next->listener.target, (EntityId{1, 1}));
  EXPECT_EQ(e->Events().keyListeners->next->next, nullptr);  // action 0 and the empty listener added nothing
  EXPECT_EQ(ActionOf("vorn::KeyDown"), 4052045909u);         // FNV-1a 32 of the name
  EXPECT_EQ(ActionOf(base::Str{}), 2166136261u);
}

// Offsets count bytes, not characters: the text has 8 characters but 9 bytes, which puts an end of
// 20 out of range.
TEST_F(BuilderTest, Highlights) {
  // "aé b": 'a' 0, 'é' 1-2, ' ' 3, 'b' 4.
  El* e = TextEl(arena, "a\xc3\xa9 bcdef");
  auto hl = [](int s, int en, u16 weight, u8 italic) {
    TextHighlight h{};
    h.start = s;
    h.end = en;
    h.weight = weight;
    h.italic = italic;
    return h;
  };
  TextHighlight list[] = {
      hl(0, 1, 700, 0),   // kept, bold
      hl(1, 3, 700, 0),   // kept, adjacent bold: merges into one font range
      hl(2, 4, 0, 0),     // overlaps the previous kept one: dropped
      hl(4, 2, 0, 0),     // empty: dropped
      hl(3, 2, 0, 0),     // reversed: dropped
      hl(5, 6, 0, 1),     // italic without weight: font range of class 0
      hl(7, 20, 400, 0),  // past the text: dropped
  };
  e->Highlights(list, 7);
  ASSERT_NE(e->ext, nullptr);
  // Three of the seven remain: 0-1, 1-3 and 5-6. Touching at byte 1 is not an overlap.
  ASSERT_EQ(e->ext->highlightCount, 3);
  EXPECT_EQ(e->ext->highlights[0].start, 0);
  EXPECT_EQ(e->ext->highlights[1].start, 1);
  EXPECT_EQ(e->ext->highlights[2].start, 5);
  // Font ranges are built apart from the highlights: the two bold ones share weight and slant and
  // meet at byte 1, so they become one range 0-3 while both highlights stay in their own list.
  ASSERT_EQ(e->ext->fontRangeCount, 2);
  EXPECT_EQ(e->ext->fontRanges[0].start, 0);
  EXPECT_EQ(e->ext->fontRanges[0].end, 3);
  // The weight is stored as a class, 700 as 7.
  EXPECT_EQ(e->ext->fontRanges[0].style, 7);
  EXPECT_EQ(e->ext->fontRanges[1].style, 0);
  EXPECT_EQ(e->ext->fontRanges[1].italic, 1);

  // An end inside the two-byte character is dropped.
  El* f = TextEl(arena, "a\xc3\xa9 b");
  TextHighlight mid = hl(0, 2, 700, 0);
  f->Highlights(&mid, 1);
  // The ext record exists even though nothing was kept, so the count has to be read rather than
  // the pointer tested.
  EXPECT_EQ(f->ext->highlightCount, 0);
  // No list clears what was there.
  e->Highlights(nullptr, 0);
  EXPECT_EQ(e->ext->highlightCount, 0);
  EXPECT_EQ(e->ext->fontRanges, nullptr);
}

TEST_F(BuilderTest, ShadowsAndFadesNeedAList) {
  El* e = NewDiv();
  BoxShadow s[2] = {};
  s[1].blur = 6;
  e->Shadows(s, 2);
  ASSERT_EQ(e->style.shadowCount, 2);
  EXPECT_NE(e->style.shadows, s);  // copied into the arena
  EXPECT_EQ(e->style.shadows[1].blur, 6);
  // A count of 0 clears the list even with a valid pointer, and both fields are reset together.
  e->Shadows(s, 0);
  EXPECT_EQ(e->style.shadows, nullptr);
  EXPECT_EQ(e->style.shadowCount, 0);

  // Traced through the count: 0 < 2 and 4 < 9 pass, 9 < 9 does not, so two records are reported
  // although three were given.
  TextFade fades[3] = {{0, 2, 0.5f}, {4, 9, 1}, {9, 9, 1}};
  e->Fades(fades, 3);
  int n = -1;
  const TextFade* got = e->FadesGet(&n);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(n, 2);  // counting stops at the first record whose start is not below its end
  EXPECT_EQ(got[1].end, 9);
  // A null list wins over its count of 3.
  e->Fades(nullptr, 3);
  // The count is written even when the result is null; n still held 2 from the call before.
  EXPECT_EQ(e->FadesGet(&n), nullptr);
  EXPECT_EQ(n, 0);
}

TEST_F(BuilderTest, KeyContextRegistersOnce) {
  // The registry is not tied to the arena and may already hold contexts, so the test compares with
  // a starting count.
  int before = KeyContextCount();
  u32 id = KeyContextOf("Input mode=editor");
  EXPECT_EQ(id, 905796556u);  // FNV-1a 32 of the whole text
  const KeyContextRecord* rec = KeyContextFind(id);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->tagCount, 1);
  EXPECT_EQ(rec->tags[0], 2677268763u);  // "Input"
  ASSERT_EQ(rec->pairCount, 1);
  EXPECT_EQ(rec->keys[0], 3966689298u);    // "mode"
  EXPECT_EQ(rec->values[0], 1544389240u);  // "editor"
  EXPECT_EQ(KeyContextOf("Input mode=editor"), id);
  // Registering the same text twice adds one record. The sum relies on this text being new to the
  // registry when the test starts.
  EXPECT_EQ(KeyContextCount(), before + 1);

  // Five bare words and five pairs are offered, but a record keeps at most four of each. The id is
  // still the hash of the whole text, including what was not kept, which is why ActionOf finds it.
  KeyContextOf("a b c d e  k1 = v1 k2=v2 k3=v3 k4=v4 k5=v5 !?");
  const KeyContextRecord* many = KeyContextFind(ActionOf("a b c d e  k1 = v1 k2=v2 k3=v3 k4=v4 k5=v5 !?"));
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(many->tagCount, 4);
  EXPECT_EQ(many->pairCount, 4);
}

TEST_F(BuilderTest, BindInputGivesCountingDownFocusIds) {
  InputState first, second, editor;
  editor.mode = InputCodeEditor;
  El* a = NewDiv()->BindInput(&first);
  El* b = NewDiv()->BindInput(&second);
  // These values rely on no earlier binding having taken an id from the same counter. The id is
  // written to the state and to the element's style alike, which links the two.
  EXPECT_EQ(first.focusId, -1000);
  EXPECT_EQ(second.focusId, -1001);
  EXPECT_EQ(a->style.focusId, -1000);
  EXPECT_EQ(b->style.focusId, -1001);
  EXPECT_EQ(a->style.focusOnPress, 1);
  EXPECT_EQ(a->KeyContextGet(), KeyContextOf("Input"));
  // A bound state keeps its id on the next frame.
  EXPECT_EQ(NewDiv()->BindInput(&first)->style.focusId, -1000);
  // An editor gets the editor context; an element's own focus id wins.
  El* c = NewDiv()->PathFocus("ed")->FocusId(42)->BindInput(&editor);
  // The explicit 42 is copied into the state instead of a counted id, and FocusId has also ended
  // the path focus asked for just before it.
  EXPECT_EQ(editor.focusId, 42);
  EXPECT_EQ(c->KeyContextGet(), KeyContextOf("Input mode=editor"));
  EXPECT_EQ(c->style.flags & StyleFocusFromPath, 0u);
  // No state: only the pointer is stored.
  El* d = NewDiv()->BindInput(nullptr);
  EXPECT_EQ(d->KeyContextGet(), 0u);
}

TEST(ClickRules, BoxFillAndReleases) {
  // An id of 0 matches nothing: three equal zeros give 0 where three equal threes give 2. Turning
  // off the first flag lowers that 2 to 1.
  EXPECT_EQ(BoxFillFor(true, true, 0, 0, 0), 0);
  EXPECT_EQ(BoxFillFor(true, true, 3, 3, 3), 2);
  EXPECT_EQ(BoxFillFor(false, true, 3, 3, 3), 1);
  EXPECT_EQ(BoxFillFor(true, false, 3, 1, 3), 0);
  // The first call is the accepted case. The next two change one argument each, the fourth flag
  // and then the final number, which no longer equals the third argument, and either change is
  // enough to refuse the click.
  EXPECT_TRUE(ClickFromRelease(true, 5, 0, false, 5, 0));
  EXPECT_FALSE(ClickFromRelease(true, 5, 0, true, 5, 0));
  EXPECT_FALSE(ClickFromRelease(true, 5, 0, false, 5, 1));
  // The first and last calls differ only in the key, 13 against 65, so the key alone decides
  // there. The middle one changes both the key and the final flag.
  EXPECT_TRUE(ClickFromKeyRelease(true, 2, 2, 13, false));
  EXPECT_FALSE(ClickFromKeyRelease(true, 2, 2, 32, true));
  EXPECT_FALSE(ClickFromKeyRelease(true, 2, 2, 65, false));
}

}  // namespace
}  // namespace vorn
