// Records the paint pass leaves for input handling: hit rectangles in paint order with their
// parents, scroll records with the hits painted inside them, and which walks record at all.
// Frames here are headless (no target): the walk still runs and records, drawing nothing.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_el.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/slider_state.h"

namespace vorn {
namespace {

// The fixture skips layout: a test gives its elements bounds by hand, runs PaintEl over the tree
// and reads the arrays the walk left in ctx. gtest makes a new fixture for each test, so ctx
// starts from its defaults. Within one test ctx outlives a walk, so tests that count records over
// several walks clear the arrays in between.
class PaintRecordsTest : public ::testing::Test {
 protected:
  // Loops also call this by hand to get a new root. It overwrites root without freeing it and
  // leaves the rest of ctx alone, so the caller frees the old tree and clears old records first.
  void SetUp() override {
    ctx.headless = true;
    root = Div(nullptr);
    root->bounds = Bounds{0, 0, 100, 100};
  }
  // A test that replaces root has to leave a valid one behind, because the last tree is freed
  // here.
  void TearDown() override { ElFree(root); }
  // Bounds are in frame coordinates, not relative to the parent: a child at the left edge of a
  // parent at x 40 is given x 40 itself. The child is returned so that builder calls can be
  // chained on it.
  El* Add(El* parent, Bounds b) {
    El* el = Div(nullptr);
    el->bounds = b;
    parent->Child(el);
    return el;
  }
  PaintCtx ctx;
  El* root = nullptr;
};

// The area is clickable, so it leaves a hit of its own before its rows do. That puts the first
// content hit at index 1 and makes index 0 the parent of the rows.
TEST_F(PaintRecordsTest, ScrollAreaRecordsItsOffsetsAndTheFirstHitInsideIt) {
  El* area = Add(root, Bounds{0, 0, 40, 30})->ScrollY(10)->ScrollId(3)->Click(1);
  area->contentH = 200;
  for (int i = 0; i < 3; i++) Add(area, Bounds{0, f32(i * 10), 40, 10})->Click(10 + i);
  Add(root, Bounds{50, 0, 10, 10})->Click(20);
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.scrollRects.len, 1);
  const ScrollRect& r = ctx.scrollRects[0];
  EXPECT_EQ(r.id, 3);
  EXPECT_FLOAT_EQ(r.contentHeight, 200);
  EXPECT_FLOAT_EQ(r.offsetY, 10);
  EXPECT_FLOAT_EQ(r.barThickness, 16);
  EXPECT_EQ(r.ownHitIndex, -1);  // no scroll mask
  // Records: area 0, rows 1..3, the outside element 4; the rows are the area's content.
  ASSERT_EQ(ctx.hits.len, 5);
  // The area's own record at 0 does not count as content.
  EXPECT_EQ(r.contentHitIndex, 1);
  for (int i = 1; i <= 3; i++) EXPECT_EQ(ctx.hits[i].parent, 0);
  EXPECT_EQ(ctx.hits[4].parent, -1);
  // Records of the area's subtree are [own index + 1, hitEnd).
  EXPECT_EQ(r.hitEnd, 4);
  // The area has not scrolled since its fade record was made (the default mode shows bars after
  // a scroll), so no bar shows and none is offered to pointer input.
  EXPECT_FALSE(r.barsShown);
}

// With no children the only hit is the area's own. It has to show up as ownHitIndex and must not
// be mistaken for content, hence the -1.
TEST_F(PaintRecordsTest, EmptyScrollAreaHasNoContentHits) {
  Add(root, Bounds{0, 0, 40, 30})->ScrollY(0)->ScrollId(4)->ScrollMask(1)->Click(1);
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.scrollRects.len, 1);
  EXPECT_EQ(ctx.scrollRects[0].contentHitIndex, -1);
  EXPECT_EQ(ctx.scrollRects[0].ownHitIndex, 0);  // with a scroll mask, its own record
}

// The menu is declared first but painted last, so the ids come out as 3, 1, 2. Inside the deferred
// subtree parents work as usual: the item names index 1, which is the menu's record.
TEST_F(PaintRecordsTest, DeferredRecordsFollowTheMainWalk) {
  El* menu = Add(root, Bounds{0, 0, 20, 20})->Deferred()->Click(1);
  Add(menu, Bounds{0, 0, 10, 10})->Click(2);
  Add(root, Bounds{30, 0, 10, 10})->Click(3);
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.hits.len, 3);
  EXPECT_EQ(ctx.hits[0].id, 3);
  EXPECT_EQ(ctx.hits[1].id, 1);
  EXPECT_EQ(ctx.hits[1].parent, -1);  // painted from its layer, outside the main walk's records
  EXPECT_EQ(ctx.hits[2].parent, 1);
  // The walk empties its own queue and returns to layer 0. An entry left behind would still refer
  // to this tree during a later walk, when the tree may be gone.
  EXPECT_EQ(ctx.layer, 0);
  EXPECT_EQ(ctx.deferred.len, 0);
}

// There is no drawing target here, so with headless off the first walk leaves no hits. Setting
// platformFlag is enough to make the same tree record, still without a target.
TEST_F(PaintRecordsTest, WalkWithoutTargetRunsOnlyWhenAskedFor) {
  Add(root, Bounds{0, 0, 10, 10})->Click(1);
  ctx.headless = false;
  PaintEl(&ctx, root);
  EXPECT_EQ(ctx.hits.len, 0);
  ctx.platformFlag = 1;
  PaintEl(&ctx, root);
  EXPECT_EQ(ctx.hits.len, 1);
}

// The third element has only a background and leaves no record, so hits 0, 1 and 2 belong to the
// first, second and fourth elements.
TEST_F(PaintRecordsTest, ListenersAndFlagsMakeAnElementPointerSensitive) {
  Add(root, Bounds{0, 0, 10, 10})->Cursor(CursorPointingHand);
  Add(root, Bounds{0, 0, 10, 10})->SuppressTextSelection();
  Add(root, Bounds{0, 0, 10, 10})->Bg(BackgroundSolidOf(RgbaBlack()));  // drawn, not sensitive
  Add(root, Bounds{0, 0, 10, 10})->OnDrag(base::Str{"file", 4}, 1, nullptr);
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.hits.len, 3);
  EXPECT_EQ(ctx.hits[0].cursor, CursorPointingHand);
  EXPECT_EQ(ctx.hits[1].flags & HitSuppressTextSelection, HitSuppressTextSelection);
  EXPECT_EQ(ctx.hits[2].dragValue, 1);
}

// The group's bounds decide, not the child's: (49, 49) is inside the 50 x 50 group but well
// outside the 10 x 10 child, and the child is recorded all the same. The group itself leaves no
// hit in either walk.
TEST_F(PaintRecordsTest, GroupHoverVisibleChildShowsOnlyWhileThePointerIsInTheGroup) {
  El* group = Add(root, Bounds{0, 0, 50, 50})->Group();
  Add(group, Bounds{0, 0, 10, 10})->GroupHoverVisible()->Click(1);
  ctx.pointer = base::PointF{60, 60};
  PaintEl(&ctx, root);
  EXPECT_EQ(ctx.hits.len, 0);
  ctx.pointer = base::PointF{49, 49};
  PaintEl(&ctx, root);
  EXPECT_EQ(ctx.hits.len, 1);
  EXPECT_FALSE(ctx.groupHovered);  // restored after the group
}

// With the offset of 3 applied, x would read 8. The slider's track, the BoundsOut target and the
// element's own bounds all have to read 5 after the walk.
TEST_F(PaintRecordsTest, LaidOutBoundsReachTheirOutputsBeforeThePaintOffset) {
  SliderState slider;
  Bounds out;
  El* el = Add(root, Bounds{5, 6, 70, 8})->BindSliderBounds(&slider)->BoundsOut(&out)->PaintOffset(3, 0);
  PaintEl(&ctx, root);
  EXPECT_FLOAT_EQ(slider.track.x, 5);
  EXPECT_FLOAT_EQ(slider.track.w, 70);
  EXPECT_FLOAT_EQ(out.x, 5);
  EXPECT_FLOAT_EQ(el->bounds.x, 5);
}

// Holds copies of the rectangles, because the context's own list is empty again by the time the
// test looks.
struct SeenOccluders {
  int calls = 0;
  std::vector<Bounds> rects;
};

// Has the signature OverlayCallback expects; ctx here is the pointer given to HookCtx, not a
// PaintCtx.
void RecordOccluders(void* ctx, const Bounds* rects, int count) {
  auto* seen = static_cast<SeenOccluders*>(ctx);
  seen->calls++;
  for (int i = 0; i < count; i++) seen->rects.push_back(rects[i]);
}

TEST_F(PaintRecordsTest, NativeViewIsToldWhichDeferredContentCoversIt) {
  SeenOccluders seen;
  El* view = Add(root, Bounds{0, 0, 50, 50});
  view->HookCtx(&seen);
  // The hook runs while the view is painted and only queues the callback, together with the number
  // of occluders known at that moment. The call itself has to come after the deferred popup is
  // painted, or the popup would be missing from the list.
  view->PaintHook([](PaintCtx* pc, El*, void* data) {
    pc->overlayCallbacks.Append(OverlayCallback{&RecordOccluders, data, pc->occluders.len});
  });
  // A clipped deferred popup with a background covers the view; an empty div does not.
  El* clip = Add(root, Bounds{0, 0, 30, 30})->ClipX();
  // The clip ends at x 30 and the popup spans 20 to 40, so a popup cut by the clip would be
  // reported 10 wide instead of 20.
  Add(clip, Bounds{20, 20, 20, 20})->Deferred()->Bg(BackgroundSolidOf(RgbaBlack()));
  Add(root, Bounds{0, 0, 10, 10})->Deferred();
  PaintEl(&ctx, root);
  EXPECT_EQ(seen.calls, 1);
  ASSERT_EQ(seen.rects.size(), 1u);
  // Deferred elements keep no clip of where they were declared: the whole popup covers.
  EXPECT_FLOAT_EQ(seen.rects[0].w, 20);
  // The queued callback points at a local of this test, so it must not survive the walk.
  EXPECT_EQ(ctx.overlayCallbacks.len, 0);
  EXPECT_EQ(ctx.occluders.len, 0);
}

// Without the stop, the button at index 1 names the card at index 0 as its parent. With
// StopMouseDown the link is cut and the parent is -1, although the button is still a child of the
// card in the tree.
TEST_F(PaintRecordsTest, ParentsNameTheEnclosingRecordUnlessMouseDownStops) {
  struct Case {
    bool stop;
    int parent;
  } cases[] = {{false, 0}, {true, -1}};
  for (const Case& c : cases) {
    El* card = Add(root, Bounds{0, 0, 80, 80})->Click(1);
    El* button = Add(card, Bounds{10, 10, 20, 20})->Click(2);
    if (c.stop) button->StopMouseDown();
    PaintEl(&ctx, root);
    ASSERT_EQ(ctx.hits.len, 2) << c.stop;
    EXPECT_EQ(ctx.hits[0].id, 1);
    EXPECT_EQ(ctx.hits[1].id, 2);
    EXPECT_EQ(ctx.hits[1].parent, c.parent) << c.stop;
    EXPECT_EQ(ctx.hitIndex, -1);  // restored after the walk
    // Each case needs a tree with one card and an empty hit list, since the expected parent is an
    // index into that list.
    ElFree(root);
    root = Div(nullptr);
    root->bounds = Bounds{0, 0, 100, 100};
    ctx.hits.Clear();
  }
}

// The area ends at y 30. The first child spans 20 to 40 and keeps a height of 10. The second
// starts at 50 and has nothing visible, yet it still leaves a record, unlike an inline link that
// is clipped away.
TEST_F(PaintRecordsTest, RecordsHoldTheVisiblePartOfAClippedElement) {
  El* area = Add(root, Bounds{0, 0, 40, 30})->ScrollY(0)->ScrollId(2);
  area->contentH = 100;
  Add(area, Bounds{0, 20, 40, 20})->Click(1);  // half below the area's bottom
  Add(area, Bounds{0, 50, 40, 20})->Click(2);  // wholly below it
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.hits.len, 2);
  EXPECT_FLOAT_EQ(ctx.hits[0].bounds.y, 20);
  EXPECT_FLOAT_EQ(ctx.hits[0].bounds.h, 10);
  EXPECT_FLOAT_EQ(ctx.hits[1].bounds.w * ctx.hits[1].bounds.h, 0);  // an empty rectangle
}

// In these cases the click id is the link id without its two top bits, and at least 1: (1u << 30)
// | 5 gives 5, and 0 gives 1. Different links can therefore share a click id, as 0 and 1 do, and
// clickSub keeps the full value to tell them apart.
TEST_F(PaintRecordsTest, InlineLinkIdsBecomeClickIds) {
  El* text = TextEl(nullptr, base::Str("a link"));
  text->OnClick(Listener{});
  text->cursor = CursorPointingHand;
  struct Case {
    u32 link;
    int clickId;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {(1u << 30) | 5, 5}, {(1u << 31) | 7, 7}, {(1u << 30) | 1, 1}};
  // Stands in for an enclosing record. The link only copies the index as its parent, so no record
  // has to exist there.
  ctx.hitIndex = 3;
  for (const Case& c : cases) {
    int before = ctx.hits.len;
    PaintInlineLinkHit(&ctx, text, Bounds{5, 5, 20, 10}, c.link);
    ASSERT_EQ(ctx.hits.len, before + 1);
    const HitRect& r = ctx.hits[before];
    EXPECT_EQ(r.id, c.clickId) << std::hex << c.link;
    EXPECT_EQ(u32(r.clickSub), c.link);
    EXPECT_EQ(r.parent, 3);
    EXPECT_EQ(r.cursor, CursorPointingHand);
  }
  EXPECT_EQ(ctx.hitIndex, 3);  // a link does not enclose anything
  // The link spans x 5 to 25 and the clip ends at 10, which leaves a width of 5. The second link
  // starts at 50 and adds no record at all.
  ctx.hasClip = true;
  ctx.clip = Bounds{0, 0, 10, 100};
  PaintInlineLinkHit(&ctx, text, Bounds{5, 5, 20, 10}, 9);
  EXPECT_FLOAT_EQ(ctx.hits[ctx.hits.len - 1].bounds.w, 5);  // clipped
  int before = ctx.hits.len;
  PaintInlineLinkHit(&ctx, text, Bounds{50, 5, 20, 10}, 9);
  EXPECT_EQ(ctx.hits.len, before);  // clipped away: nothing
  // The text was never added to root, so TearDown does not reach it.
  ElFree(text);
}

// A placement or delay that was never set has to arrive in the record as -1, so that a reader can
// tell it from a real value such as a delay of 0.
TEST_F(PaintRecordsTest, HitRecordsCarryTheTipsOfTheirElement) {
  struct Case {
    const char* name;
    int placement, delay;  // -1: not given
    const char* tip2;
    bool plain;
  } cases[] = {{"plain defaults", -1, -1, nullptr, false},
               {"placed and delayed", 2, 350, nullptr, false},
               {"second text", 1, 0, "more", false},
               {"builder's plain tip", -1, 40, nullptr, true}};
  for (const Case& c : cases) {
    El* el = Add(root, Bounds{0, 0, 10, 10})->Click(4)->Tip(base::Str("tip"), c.tip2 ? base::Str(c.tip2) : base::Str{});
    if (c.placement >= 0) el->TipPlacement(c.placement);
    // A delay of 0 is a value of its own and is passed on; only -1 skips the call.
    if (c.delay >= 0) el->TipShowDelay(c.delay);
    if (c.plain) el->elFlags |= ElPlainTip;
    PaintEl(&ctx, root);
    ASSERT_EQ(ctx.hits.len, 1) << c.name;
    const HitRect& r = ctx.hits[0];
    EXPECT_EQ(Std(r.tooltip), "tip") << c.name;
    EXPECT_EQ(r.tooltipPlacement, c.placement) << c.name;
    EXPECT_EQ(r.tipDelay, c.delay) << c.name;
    EXPECT_EQ(r.tip2.len > 0 ? Std(r.tip2) : "", c.tip2 ? c.tip2 : "") << c.name;
    EXPECT_EQ(r.plainTip, c.plain) << c.name;
    // The next case expects exactly one record again, and SetUp does not clear the list.
    ctx.hits.Clear();
    ElFree(root);
    SetUp();
  }
}

// The element asks for placement 2 and a delay of 500, but the link's record gets -1 and 0.
// PaintInlineLinkHit does not take either from the element, whereas records from the normal walk
// do.
TEST_F(PaintRecordsTest, AnInlineLinkTakesNoTipPlacementAndShowsItsTipAtOnce) {
  El* text = TextEl(nullptr, base::Str("a link"))->Click(3)->TipPlacement(2)->TipShowDelay(500);
  PaintInlineLinkHit(&ctx, text, Bounds{5, 5, 20, 10}, 4);
  ASSERT_EQ(ctx.hits.len, 1);
  EXPECT_EQ(ctx.hits[0].tooltipPlacement, -1);
  EXPECT_EQ(ctx.hits[0].tipDelay, 0);
  EXPECT_EQ(ctx.hits[0].tooltip.len, 0);
  ElFree(text);
}

// Rank is compared first and depth second. At (5, 5) the button wins by its click id over the
// deeper "behind", which has only a background. At (45, 25) "inner" and "sibling" have equal rank,
// and "inner" stays because it is deeper, although "sibling" is painted later.
TEST_F(PaintRecordsTest, TheInspectorPicksTheHighestRankedDeepestElementUnderThePointer) {
  auto bg = [](El* el) { return el->Bg(BackgroundSolidOf(RgbaHex(0x336699))); };
  struct Case {
    const char* name;
    base::PointF pointer;
    const char* picked;  // null: nothing picked
  } cases[] = {
      {"a click id beats a deeper background", {5, 5}, "button"},
      {"the deeper of two backgrounds", {45, 5}, "inner"},
      {"a deeper earlier pick stays against a shallower later one", {45, 25}, "inner"},
      {"a div without background is never picked", {85, 85}, nullptr},
      {"the right edge is outside", {40, 50}, nullptr},
      {"the left edge is inside", {30, 50}, "late"},
  };
  for (const Case& c : cases) {
    // All cases use the same tree, and only the pointer moves. An element's id is just its label
    // in the result: "plain" has an id but neither a click id nor a background, so it cannot be
    // picked.
    El* button = Add(root, Bounds{0, 0, 20, 20})->Click(7)->Id(base::Str("button"));
    bg(Add(button, Bounds{0, 0, 10, 10}))->Id(base::Str("behind"));  // rank 1, deeper
    El* outer = bg(Add(root, Bounds{40, 0, 20, 30}))->Id(base::Str("outer"));
    bg(Add(outer, Bounds{40, 0, 10, 30}))->Id(base::Str("inner"))->FlexCol();
    bg(Add(root, Bounds{30, 20, 10, 40}))->Id(base::Str("late"));     // ends at x 40
    bg(Add(root, Bounds{40, 20, 30, 10}))->Id(base::Str("sibling"));  // shallower, over inner
    Add(root, Bounds{80, 80, 10, 10})->Id(base::Str("plain"));
    ctx.inspectorPicking = true;
    // The pick is kept in ctx between walks. Without this reset a case that expects nothing could
    // still see the element found by the case before it.
    ctx.inspectorFound = false;
    ctx.pointer = c.pointer;
    PaintEl(&ctx, root);
    ASSERT_EQ(ctx.inspectorFound, c.picked != nullptr) << c.name;
    if (c.picked) {
      EXPECT_EQ(Std(ctx.inspectorId), c.picked) << c.name;
    }
    ctx.hits.Clear();
    ElFree(root);
    SetUp();
  }
}

// The text spans x 10 to 40 and the context's clip ends at 20, so the copied bounds are 10 wide.
// The click id gives it rank 2, one above a mere background.
TEST_F(PaintRecordsTest, TheInspectorPickCopiesThePickedElement) {
  // FlexCol is what makes inspectorRow false here; the div added later keeps the default direction
  // and reads as a row.
  El* text = TextEl(nullptr, base::Str("hello"))->Id(base::Str("greeting"))->Click(9)->FlexCol();
  text->bounds = Bounds{10, 10, 30, 10};
  root->Child(text);
  ctx.inspectorPicking = true;
  ctx.pointer = base::PointF{12, 12};
  ctx.hasClip = true;
  ctx.clip = Bounds{0, 0, 20, 100};
  PaintEl(&ctx, root);
  ASSERT_TRUE(ctx.inspectorFound);
  EXPECT_EQ(ctx.inspectorPickRank, 2);
  EXPECT_FLOAT_EQ(ctx.inspectorBounds.w, 10);  // the visible part
  EXPECT_EQ(ctx.inspectorClickId, 9);
  EXPECT_EQ(Std(ctx.inspectorId), "greeting");
  EXPECT_EQ(Std(ctx.inspectorText), "hello");
  EXPECT_EQ(ctx.inspectorKind, ElText);
  EXPECT_EQ(ctx.inspectorStyle.direction, text->style.direction);
  EXPECT_FALSE(ctx.inspectorHasBg);
  EXPECT_FALSE(ctx.inspectorRow);
  // A row with a background, picked over it, overwrites every field.
  Add(root, Bounds{10, 10, 5, 5})->Click(11)->Bg(BackgroundSolidOf(RgbaHex(0x112233)));
  // The text is still in the tree and is met first in this walk. The div has the same rank and
  // depth, so on a tie the later element takes the pick.
  ctx.inspectorFound = false;
  ctx.hits.Clear();
  PaintEl(&ctx, root);
  ASSERT_TRUE(ctx.inspectorFound);
  EXPECT_EQ(ctx.inspectorClickId, 11);
  // The div has neither id nor text. Both fields have to be emptied, or the pick would mix its
  // click id with "greeting" and "hello".
  EXPECT_EQ(ctx.inspectorId.len, 0);
  EXPECT_EQ(ctx.inspectorText.len, 0);
  EXPECT_EQ(ctx.inspectorKind, ElDiv);
  EXPECT_TRUE(ctx.inspectorHasBg);
  EXPECT_TRUE(ctx.inspectorRow);
}

// The menu is painted after the walk has left both owners, so the links to them must be saved when
// the menu is deferred. Its records then still lead to focus ids 12 and 11, which lets a press in
// the menu be matched to the owners around its declaration.
TEST_F(PaintRecordsTest, ADeferredMenuCarriesThePressOutsideLinksWhereItWasDeclared) {
  // Gives an element both a focus id and a press-outside listener, which is what makes it a link
  // of the chain in this test.
  auto owner = [](El* el, int focus) { return el->FocusId(focus)->OnMouseDownOut(Listener{1, EntityId{}, 0}); };
  El* picker = owner(Add(root, Bounds{0, 0, 100, 100}), 11);
  El* field = owner(Add(picker, Bounds{0, 0, 100, 20}), 12);
  El* menu = Add(field, Bounds{0, 20, 50, 50})->Deferred()->Click(5);
  Add(menu, Bounds{0, 20, 50, 10})->Click(6);
  Add(root, Bounds{0, 90, 10, 10})->Click(7);  // outside both owners
  PaintEl(&ctx, root);
  // The two owners, the element outside them, then (deferred) the menu and its item.
  ASSERT_EQ(ctx.hits.len, 5);
  for (int i = 0; i < 3; i++) EXPECT_EQ(ctx.hits[i].chain, nullptr) << i;  // not inside a deferred element
  const HitRect& item = ctx.hits[4];
  ASSERT_EQ(item.id, 6);
  ASSERT_NE(item.chain, nullptr);
  EXPECT_EQ(item.chain->focusId, 12);  // innermost first
  ASSERT_NE(item.chain->next, nullptr);
  EXPECT_EQ(item.chain->next->focusId, 11);
  EXPECT_EQ(item.chain->next->next, nullptr);
  EXPECT_EQ(ctx.hits[3].id, 5);
  // The menu has no focus id or press-outside listener and adds no link, so menu and item share
  // one chain, compared here by pointer.
  EXPECT_EQ(ctx.hits[3].chain, item.chain);  // the menu itself
  EXPECT_EQ(ctx.idChain, nullptr);
  EXPECT_EQ(ctx.deferredChain, nullptr);
}

// From a start of 10 the index moves to 11 for the custom block, whatever the length of its text,
// to 14 for the atomic inline (its three characters and one more), and to 11 for the image. The
// element that is not selectable leaves it at 10 and records no text hit.
TEST_F(PaintRecordsTest, BlocksAndImagesTakeTheirShareOfTheTextIndex) {
  struct Case {
    u32 flags;
    u8 kind;
    int advance;
    u8 customBlock, atomic, atom;
  } cases[] = {
      {ElSelectable | ElPluginSelection, ElDiv, 1, 1, 0, 0},                   // a custom block "abc"
      {ElSelectable | ElPluginSelection | ElAtomicInline, ElDiv, 4, 0, 1, 0},  // an atomic inline "abc"
      {ElSelectable, ElImage, 1, 0, 0, 1},                                     // a selectable image
      {ElPluginSelection, ElDiv, 0, 0, 0, 0},                                  // not selectable
  };
  // The hit keeps its source's block and whether the block continues its line.
  SelSourceBlock block;
  block.continues = true;
  SelSource source{};
  source.block = &block;
  for (const Case& c : cases) {
    ctx.textHits.Clear();
    ctx.textIndex = 10;
    El* el = Add(root, Bounds{0, 0, 30, 10});
    el->kind = c.kind;
    el->text = base::Str("abc");
    el->elFlags |= c.flags;
    el->EnsureCold()->selSrc = &source;
    PaintEl(&ctx, root);
    EXPECT_EQ(ctx.textIndex, 10 + c.advance) << c.flags;
    if (c.advance == 0) {
      EXPECT_EQ(ctx.textHits.len, 0);
      continue;
    }
    ASSERT_EQ(ctx.textHits.len, 1);
    const TextHit& h = ctx.textHits[0];
    EXPECT_EQ(h.textStart, 10);
    EXPECT_EQ(h.customBlock, c.customBlock);
    EXPECT_EQ(h.atomic, c.atomic);
    EXPECT_EQ(h.atom, c.atom);
    EXPECT_EQ(h.selSrc, &source);
    EXPECT_EQ(h.selBlock, &block);
    EXPECT_EQ(h.selBlockContinues, 1);
    // Earlier elements stay in the tree for the following cases. Stripped of flags and kind they
    // no longer take indices or add hits, which would upset the next count. The case that skips
    // this by continue is the last one.
    el->elFlags = 0;
    el->kind = ElDiv;
  }
}

// --- Source blocks and atom selections ---

El* AddCustomBlock(El* parent) {
  // Such a block takes exactly one text hit and one text index, which makes it a handy unit for
  // counting spans.
  El* b = Div(nullptr)->BlockPluginSelection(base::Str("k"));
  b->bounds = Bounds{0, 0, 10, 10};
  parent->Child(b);
  return b;
}

// Counting starts at index 10. The two opened texts come first, with empty spans at 10 and atom
// -1. The paragraph with its two custom blocks then covers hits 0 to 2 and indices 10 to 12, and
// the second element covers hits 2 to 3 and indices 12 to 13. Ends are exclusive.
TEST_F(PaintRecordsTest, SourceBlocksSpanTheHitsAndIndicesOfTheirSubtree) {
  const EntityId owner{4, 2};
  const base::Str opened[] = {base::Str("- "), base::Str("> ")};
  SelSourceTexts chain{opened, 2, nullptr};
  El* para = Add(root, Bounds{0, 0, 50, 20})->TrapId(9)->SelectionOwner(owner);
  para->SelSourceChain(&chain)->SelSourceBlock(base::Str("**a** b"), 3);
  AddCustomBlock(para);
  AddCustomBlock(para);
  El* next = Add(root, Bounds{0, 20, 50, 20})->SelSourceBlock(base::Str{}, 0);  // an atom without source
  AddCustomBlock(next);
  Add(root, Bounds{0, 40, 50, 20})->SelSourceBlock(base::Str{}, -1);  // neither: no block
  ctx.textIndex = 10;
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.selSources.len, 4);
  struct Want {
    const char* source;
    int hitsStart, hitsEnd, indexStart, indexEnd, atom;
  } want[] = {{"- ", 0, 0, 10, 10, -1}, {"> ", 0, 0, 10, 10, -1}, {"**a** b", 0, 2, 10, 12, 3}, {"", 2, 3, 12, 13, 0}};
  for (int i = 0; i < 4; i++) {
    const SourceBlock& b = ctx.selSources[i];
    // A block without source text may hold a null pointer, so an empty literal takes its place.
    EXPECT_EQ(std::string(b.source.s ? b.source.s : "", b.source.len), want[i].source) << i;
    EXPECT_EQ(b.hitsStart, want[i].hitsStart) << i;
    EXPECT_EQ(b.hitsEnd, want[i].hitsEnd) << i;
    EXPECT_EQ(b.indexStart, want[i].indexStart) << i;
    EXPECT_EQ(b.indexEnd, want[i].indexEnd) << i;
    EXPECT_EQ(b.atom, want[i].atom) << i;
  }
  EXPECT_EQ(ctx.selSources[2].owner, owner);
  EXPECT_EQ(ctx.selSources[2].scope, 9);  // no selection scope open: the element's focus trap
  EXPECT_FALSE(ctx.selSources[3].owner.Valid());
}

// The -1 defaults show that the hook never ran, because a real text index is not negative.
struct SeenSelection {
  int index = -1, start = -1, end = -1;
};

// Runs as the block's paint hook and so sees the selection range that is in force inside that
// block.
void RecordSelection(PaintCtx* pc, El*, void* seen) {
  *static_cast<SeenSelection*>(seen) = SeenSelection{pc->textIndex, pc->winSelStart, pc->winSelEnd};
}

// The first atom is selected from its offset to INT_MAX, atoms in between from 0 to INT_MAX, and
// the last from 0 to its offset. With ends {2, 3} and {4, 5}, atom 2 sits at index 21 and gets 24
// to INT_MAX, atom 3 gets 22 to INT_MAX, and atom 4 at index 23 gets 23 to 28.
TEST_F(PaintRecordsTest, AnAtomSelectionSelectsFromTheEarlierEndToTheLaterInTheAtomsBetween) {
  const EntityId owner{4, 2};
  struct Case {
    SelAtomPos a, b;
    EntityId owner;
    int scope, startIndex;
    int want[5][2];  // per atom 1..5: winSelStart, winSelEnd relative to the atom's text index (-1: untouched)
  } cases[] = {
      {{2, 3}, {4, 5}, owner, 9, -1, {{-1, -1}, {3, INT_MAX}, {0, INT_MAX}, {0, 5}, {-1, -1}}},
      {{4, 5}, {2, 3}, owner, 9, -1, {{-1, -1}, {3, INT_MAX}, {0, INT_MAX}, {0, 5}, {-1, -1}}},     // either order
      {{3, 4}, {3, 1}, owner, 9, -1, {{-1, -1}, {-1, -1}, {1, 4}, {-1, -1}, {-1, -1}}},             // one atom
      {{2, 3}, {4, 5}, EntityId{5, 2}, 9, -1, {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}},  // other owner
      {{2, 3}, {4, 5}, owner, 8, -1, {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}},           // other scope
      {{2, 3}, {4, 5}, owner, 9, 0, {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}},  // held as text indices
  };
  for (const Case& c : cases) {
    // Frees the root from SetUp on the first pass and the previous case's tree on later ones;
    // TearDown takes the last.
    ElFree(root);
    root = Div(nullptr);
    root->bounds = Bounds{0, 0, 100, 100};
    SeenSelection seen[5];
    for (int atom = 1; atom <= 5; atom++) {
      El* block =
          Add(root, Bounds{0, 0, 50, 10})->TrapId(9)->SelectionOwner(owner)->SelSourceBlock(base::Str("s"), atom);
      block->PaintHook(RecordSelection, &seen[atom - 1]);
      AddCustomBlock(block);
    }
    ctx.selection = PaintSelectionState{};
    ctx.selection.shown = true;
    ctx.selection.byAtoms = true;
    ctx.selection.startAtom = c.a, ctx.selection.endAtom = c.b;
    ctx.selection.owner = c.owner;
    ctx.selection.scope = c.scope;
    // A value of -1 means that no text indices are held. In the last case 0 is set, and the atom
    // ends are then ignored even though byAtoms is true.
    ctx.selection.startIndex = ctx.selection.endIndex = c.startIndex;
    // Serves as the untouched value: a block outside the selection, or with another owner or
    // scope, must see it unchanged.
    ctx.winSelStart = ctx.winSelEnd = -1;
    ctx.textIndex = 20;
    ctx.textHits.Clear();
    ctx.selSources.Clear();
    PaintEl(&ctx, root);
    for (int k = 0; k < 5; k++) {
      int index = 20 + k;  // each block before it holds one custom block
      EXPECT_EQ(seen[k].index, index);
      int start = c.want[k][0] < 0 ? -1 : index + c.want[k][0];
      // INT_MAX means "to the end" and is compared as it is; adding the index would overflow.
      int end = c.want[k][1] < 0 ? -1 : c.want[k][1] == INT_MAX ? INT_MAX : index + c.want[k][1];
      EXPECT_EQ(seen[k].start, start) << "atom " << k + 1 << " of case " << (&c - cases);
      EXPECT_EQ(seen[k].end, end) << "atom " << k + 1 << " of case " << (&c - cases);
    }
    EXPECT_EQ(ctx.winSelStart, -1);  // restored after each subtree
    EXPECT_EQ(ctx.winSelEnd, -1);
  }
}

// A link with an entity prints as a view even though it also has a name, as "x" does. An id that
// was never registered, such as "list", prints as a plain name.
TEST_F(PaintRecordsTest, IdPathsReadFromTheOutermostLink) {
  base::Str named("row-42");
  ElementIdFrameBegin();
  // The 3 is the length of "row", which lets the id be split into that name and the number 42.
  ElementIdRegister(named, 2, 3);
  base::Str integer("7");
  ElementIdRegister(integer, 1, 0);
  // The chain is innermost first: reverse it by hand.
  PaintIdDebugLink l4{named, -1, 0, nullptr}, l3{integer, -1, 0, nullptr}, l2{base::Str("x"), 4, 2, nullptr},
      l1{base::Str("list"), -1, 0, nullptr};
  l4.next = &l3, l3.next = &l2, l2.next = &l1;
  base::Str s = PaintIdChainDebug(nullptr, &l4);
  EXPECT_EQ(std::string(s.s, s.len),
            "GlobalElementId([Name(\"list\"), View(EntityId(4v2)), Integer(7), NamedInteger(\"row\", 42)])");
  // The caller owns the returned string and frees it, also when the chain was null.
  base::StrFree(s);
  base::Str empty = PaintIdChainDebug(nullptr, nullptr);
  EXPECT_EQ(std::string(empty.s, empty.len), "GlobalElementId([])");
  base::StrFree(empty);
  // At most 64 links, the innermost ones.
  std::vector<PaintIdDebugLink> many(70, PaintIdDebugLink{base::Str("n"), -1, 0, nullptr});
  // The links point into the vector, so it must not grow after this. The last one keeps its null
  // next and ends the chain.
  for (int i = 0; i + 1 < 70; i++) many[i].next = &many[i + 1];
  base::Str capped = PaintIdChainDebug(nullptr, &many[0]);
  std::string text(capped.s, capped.len);
  int count = 0;
  for (size_t at = text.find("Name("); at != std::string::npos; at = text.find("Name(", at + 1)) count++;
  EXPECT_EQ(count, 64);
  base::StrFree(capped);
  // The ids were registered through free functions and not through ctx, so the fixture does not
  // reset them; a new frame is begun here instead.
  ElementIdFrameBegin();
}

}  // namespace
}  // namespace vorn
