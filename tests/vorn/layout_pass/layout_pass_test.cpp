// The layout pass on detached trees: available space and min-content measuring, scroll offsets
// and positioned children, fractional spacing, ellipses measured against the real font, images,
// icons and progress bars.

#include <string>
#include <vector>

#include "layout_fixture.h"
#include "vorn/base/tree_depth.h"
#include "vorn/image/render_image.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/layout_pass/layout_sync.h"
#include "vorn/layout_pass/width_from_text.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

class PassTest : public LayoutTest {
 protected:
  void TearDown() override {
    for (RenderImage* i : images) RenderImageRelease(i);
    LayoutTest::TearDown();
  }
  El* Image(int w, int h) {
    std::vector<u8> px(size_t(w) * size_t(h) * 4, 0);
    RenderImage* img = RenderImageFromBgra(pc.paintApp, px.data(), w, h);
    images.push_back(img);
    return ImageEl(arena, TestSizedImageSource(base::Str(), img), base::Str("alt"));
  }
  std::vector<RenderImage*> images;
};

TEST_F(PassTest, MeasureElIsMinContent) {
  El* col = Div(arena)->FlexCol();
  col->Child(Text("hello"))->Child(Text("world!"));
  base::SizeF s = MeasureEl(&pc, col, 16, RgbaBlack());
  EXPECT_NEAR(s.w, std::max(PangoWidth("hello"), PangoWidth("world!")), 0.05);
  EXPECT_NEAR(s.h, 40, 0.01);
  // A wrapping text at min-content is laid out at 1 point: the text backend breaks a word that
  // does not fit between its characters, hyphenating each broken line, so every character gets
  // a line of its own.
  El* word = Div(arena)->FlexRow()->Child(Text("abcd")->Wrap());
  base::SizeF m = MeasureEl(&pc, word, 16, RgbaBlack());
  float widest = std::max({PangoWidth("a-"), PangoWidth("b-"), PangoWidth("c-"), PangoWidth("d")});
  EXPECT_NEAR(m.w, widest, 0.05);
  EXPECT_NEAR(m.h, 80, 0.01);
}

TEST_F(PassTest, MeasureElAtWidthWraps) {
  El* t = Text("aaa bbb ccc")->Wrap();
  base::SizeF s = MeasureElAtWidth(&pc, t, PangoWidth("aaa bbb") + 1);
  EXPECT_NEAR(s.h, 40, 0.01);
  EXPECT_NEAR(s.w, PangoWidth("aaa bbb") + 1, 0.01);
}

TEST_F(PassTest, RootTakesTheAvailableWidthOrItsContent) {
  El* root = Div(arena)->FlexRow()->Child(Text("hello"));
  Pass(root, 300, 0);
  EXPECT_FLOAT_EQ(root->bounds.w, 300);
  EXPECT_NEAR(root->bounds.h, 20, 0.01);
  El* loose = Div(arena)->FlexRow()->Child(Text("hello"));
  Pass(loose, 0, 0);
  EXPECT_NEAR(loose->bounds.w, PangoWidth("hello"), 0.05);
}

TEST_F(PassTest, ScrollMovesInFlowChildrenOnly) {
  El* root = Div(arena)->H(100)->ScrollY(30)->ScrollX(12);
  El* flow = Div(arena)->H(50)->W(400)->PadL(6);
  El* inner = Div(arena)->H(10);
  El* abs = Div(arena)->Absolute()->Top(10)->Left(5)->W(20)->H(20);
  El* fixed = Div(arena)->Fixed()->Top(7)->Left(3)->W(4)->H(4);
  root->Child(flow->Child(inner))->Child(abs)->Child(fixed);
  cache = LayoutCacheNew();
  LayoutElIn(cache, &pc, root, 100, 50, 200, 300, false, 16, RgbaBlack());
  EXPECT_FLOAT_EQ(root->bounds.x, 100);
  // Both offsets move the in-flow subtree, so what is drawn and hit there is what shows.
  EXPECT_FLOAT_EQ(flow->bounds.y, 50 - 30);
  EXPECT_FLOAT_EQ(flow->bounds.x, 100 - 12);
  EXPECT_FLOAT_EQ(inner->bounds.x, 100 - 12 + 6);
  EXPECT_FLOAT_EQ(abs->bounds.y, 50 + 10);
  EXPECT_FLOAT_EQ(abs->bounds.x, 100 + 5);
  // A fixed element is placed against the window, not against its parent.
  EXPECT_FLOAT_EQ(fixed->bounds.x, 3);
  EXPECT_FLOAT_EQ(fixed->bounds.y, 7);
  EXPECT_FLOAT_EQ(fixed->bounds.w, 4);
}

TEST_F(PassTest, FractionalPaddingBecomesPoints) {
  El* root = Div(arena)->W(200);
  El* child = Div(arena)->H(10);
  child->style.padL = 0.1f;
  child->style.relBits |= 1 << 3;
  child->style.gapX = 0.5f;
  child->style.relBits |= 1 << 11;
  root->Child(child);
  Pass(root, 400, 400);
  EXPECT_FLOAT_EQ(child->style.padL, 20);
  EXPECT_EQ(child->style.relBits, 0);
  EXPECT_FLOAT_EQ(child->bounds.w, 200);
  EXPECT_FLOAT_EQ(child->style.gapX, 0.5f * (200 - 20));
}

class EllipsisTest : public PassTest {
 protected:
  const std::string digits = "0123456789";
  float c = PangoWidth("0123456789") / 10;  // DejaVu digits share one advance
  float e = PangoWidth("\xE2\x80\xA6");
  std::string Run(int mode, float width) {
    El* t = Text(digits)->Truncate()->W(width);
    t->style.textBits2 = u8(t->style.textBits2 | (mode << 3));
    El* root = Div(arena)->Child(t);
    Pass(root, 400, 100);
    EXPECT_FALSE(t->style.flags & StyleTruncate) << mode;
    return Of(t->text);
  }
};

TEST_F(EllipsisTest, StartKeepsTheTailThatFits) {
  EXPECT_EQ(Run(1, 5 * c + e + 0.5f),
            "\xE2\x80\xA6"
            "56789");
}

TEST_F(EllipsisTest, MiddleSplitsTwoToOne) {
  // Room a = 6c + 0.6: the head gets 2/3 (4 digits), the tail the rest (2 digits).
  EXPECT_EQ(Run(2, 6 * c + e + 0.6f),
            "0123\xE2\x80\xA6"
            "89");
}

TEST_F(EllipsisTest, FittingTextIsLeftAlone) {
  El* t = Text(digits)->Truncate()->W(10 * c + 2);
  t->style.textBits2 = u8(t->style.textBits2 | (1 << 3));
  Pass(Div(arena)->Child(t), 400, 100);
  EXPECT_EQ(Of(t->text), digits);
  EXPECT_TRUE(t->style.flags & StyleTruncate);
}

TEST_F(PassTest, ImagesTakeTheirNaturalSizeAndAspect) {
  El* natural = Image(400, 200);
  El* narrow = Image(400, 200)->W(100);
  El* root = Div(arena)->FlexCol()->ItemsStart()->Child(natural)->Child(narrow);
  Pass(root, 800, 800);
  EXPECT_FLOAT_EQ(natural->bounds.w, 400);
  EXPECT_FLOAT_EQ(natural->bounds.h, 200);
  EXPECT_FLOAT_EQ(natural->style.aspect, 2);
  EXPECT_FLOAT_EQ(narrow->bounds.w, 100);
  EXPECT_FLOAT_EQ(narrow->bounds.h, 50);
}

TEST_F(PassTest, LeafMeasurements) {
  El* img = Image(400, 200);
  El* capped = ImageEl(arena, ImageSource::FromResource(base::Str("missing.png")), base::Str());
  capped->elFlags |= ElNaturalWidthCapped;
  capped->fontSizeResolved = 16;
  El* icon = IconEl(arena, IconName(1));
  icon->fontSizeResolved = 20;
  El* bar = ProgressEl(arena, 10, -1, -1);
  struct Case {
    El* el;
    taffy::AvailableSpace width;
    float w, h;
  } cases[] = {
      {img, taffy::AvailableSpace::Definite(100), 100, 50},
      {img, taffy::AvailableSpace::MaxContent(), 400, 200},
      {capped, taffy::AvailableSpace::MaxContent(), 16 * 1.618034f * 0.75f, 16 * 1.618034f * 0.75f},
      {icon, taffy::AvailableSpace::MaxContent(), 20, 20},
      {bar, taffy::AvailableSpace::MaxContent(), 48, 8},
  };
  for (const Case& k : cases) {
    LayoutNodeCtx rec;
    rec.el = k.el;
    LayoutMeasureData data{&pc, {}};
    LayoutMeasureSizeCtx ctx{&data, &rec};
    base::SizeF s =
        LayoutMeasureSizeOf({taffy::Unset(), taffy::Unset()}, {k.width, taffy::AvailableSpace::MaxContent()}, &ctx);
    EXPECT_NEAR(s.w, k.w, 0.01) << int(k.el->kind);
    EXPECT_NEAR(s.h, k.h, 0.01) << int(k.el->kind);
  }
}

TEST_F(PassTest, IconInsideTextOfSize20Is20Square) {
  El* icon = IconEl(arena, IconName(1));
  El* root = Div(arena)->Font(20)->FlexRow()->ItemsStart()->Child(icon);
  Pass(root, 300, 300);
  EXPECT_FLOAT_EQ(icon->bounds.w, 20);
  EXPECT_FLOAT_EQ(icon->bounds.h, 20);
}

TEST_F(PassTest, TextInheritsColourAndAttributes) {
  El* t = Text("x");
  t->style.fontFamily = 0;
  El* root = Div(arena)->Fg(RgbaHex(0x123456))->Mono()->FontFamilyId(dejavu)->Child(t);
  Pass(root, 100, 100);
  EXPECT_EQ(t->style.fg.r, RgbaHex(0x123456).r);
  EXPECT_TRUE(t->style.flags & StyleHasFg);
  EXPECT_TRUE(t->style.flags & StyleMono);
  EXPECT_EQ(t->style.fontFamily, dejavu);
  EXPECT_FLOAT_EQ(t->fontSizeResolved, 20);
  ASSERT_NE(t->textLayout, nullptr);  // the measurement cache kept the layout
}

TEST_F(PassTest, WidthFromAReferenceText) {
  WidthFromTextRef ref;
  ref.text = base::Str("0123456789");
  WidthFromText slice{&ref, 2, 5};
  WidthFromText bad{&ref, 7, 3};  // an unreadable range falls back to the element's own text
  El* a = Text("234");
  a->EnsureExt()->widthFromText = &slice;
  El* b = Text("ab");
  b->EnsureExt()->widthFromText = &bad;
  El* wrapping = Text("ab")->Wrap();
  wrapping->EnsureExt()->widthFromText = &slice;
  Pass(Div(arena)->FlexCol()->ItemsStart()->Child(a)->Child(b)->Child(wrapping), 400, 400);
  EXPECT_TRUE(ref.computed);
  EXPECT_NEAR(a->bounds.w, 3 * PangoWidth("0123456789") / 10, 0.05);
  EXPECT_NEAR(b->bounds.w, PangoWidth("ab"), 0.05);
  EXPECT_FLOAT_EQ(wrapping->style.w, -1);  // wrapping texts keep their own sizing
  WidthFromTextRefFree(&ref);
  EXPECT_FALSE(ref.computed);
}

TEST_F(PassTest, AnchoredElementsArePlacedAfterWriteBack) {
  El* parent = Div(arena)->W(100)->H(40)->MarginT(30)->MarginL(50);
  El* menu = Div(arena)->Absolute()->AnchorBelow(4)->W(50)->H(20);
  parent->Child(menu);
  pc.viewportW = 300;
  pc.viewportH = 300;
  Pass(Div(arena)->Child(parent), 300, 300);
  EXPECT_FLOAT_EQ(menu->bounds.x, 50);
  EXPECT_FLOAT_EQ(menu->bounds.y, 30 + 40 + 4);
}

// Placement is skipped only for a pass that prepared nothing anchored or absolute and ran no hook
// that could make something so: each way an element comes to need placement is still placed,
// and its callback called once per pass.
TEST_F(PassTest, PlacementFollowsEveryWayAnElementBecomesAnchored) {
  struct Made {
    static void Anchor(PaintCtx*, El* el, void*) { el->firstChild->AnchorBelow(4); }
    static void AnchorOther(PaintCtx*, El*, Rgba, void* other) { static_cast<El*>(other)->AnchorBelow(4); }
    static void Placed(Bounds, void* ctx, const AnchoredPlacement*) { ++*static_cast<int*>(ctx); }
  };
  enum How { Styled, ByLayoutHook, ByAnotherElementsPrepareHook, Never };
  struct Case {
    const char* what;
    How how;
    float y;
    int calls;
  };
  const Case cases[] = {
      {"anchored by its style", Styled, 30 + 40 + 4, 1},
      {"anchored by its parent's layout hook", ByLayoutHook, 30 + 40 + 4, 1},
      {"anchored after its own preparation by a later element's hook", ByAnotherElementsPrepareHook, 30 + 40 + 4, 1},
      {"never anchored: stays where the flow put it", Never, 30, 0},
  };
  pc.viewportW = 300;
  pc.viewportH = 300;
  for (const Case& c : cases) {
    El* parent = Div(arena)->W(100)->H(40)->MarginT(30)->MarginL(50);
    El* menu = Div(arena)->W(50)->H(20);
    // In the flow (at the parent's origin) until something anchors it: a hook anchors an element
    // the preparation saw as neither anchored nor absolute.
    if (c.how == Styled) menu->AnchorBelow(4);
    if (c.how == ByLayoutHook) parent->LayoutHook(Made::Anchor);
    int calls = 0;
    PlacedCallback placed{Made::Placed, &calls};
    menu->EnsureEvents()->onPlaced = &placed;
    parent->Child(menu);
    El* after = Div(arena)->W(10)->H(10);
    if (c.how == ByAnotherElementsPrepareHook) {
      after->EnsureExt()->prepareHook = Made::AnchorOther;
      after->ext->hookCtx = menu;
    }
    for (int frame = 0; frame < 2; frame++) {
      menu->style.flags &= ~u32(StyleAnchorBelow | StyleAbsolute);
      if (c.how == Styled) menu->AnchorBelow(4);
      Pass(Div(arena)->FlexCol()->Child(parent)->Child(after), 300, 300);
      EXPECT_FLOAT_EQ(menu->bounds.x, 50) << c.what;
      EXPECT_FLOAT_EQ(menu->bounds.y, c.y) << c.what;
      parent->next = after->next = nullptr;  // the next frame's root takes both again
    }
    EXPECT_EQ(calls, 2 * c.calls) << c.what;
    LayoutCacheFree(cache);
    cache = nullptr;
  }
}

// A layout hook that lays its own subtree out again on the cache of the pass that called it (as
// relayout in place does) leaves the rest of that pass and its cache intact.
TEST_F(PassTest, NestedPassOnTheSameCacheKeepsTheOuterTree) {
  struct Nest {
    LayoutCache** cache;
    PaintCtx* pc;
    int calls = 0;
  };
  auto build = [&](Nest* nest) {
    El* root = Div(arena)->FlexCol();
    El* first = Div(arena)->H(30)->Child(Div(arena)->H(10));
    first->HookCtx(nest);
    first->LayoutHook([](PaintCtx*, El* el, void* p) {
      auto* n = static_cast<Nest*>(p);
      if (n->calls++ == 0)
        LayoutElIn(*n->cache, n->pc, el, el->bounds.x, el->bounds.y, el->bounds.w, el->bounds.h, false, 16,
                   RgbaBlack());
    });
    root->Child(first)->Child(Div(arena)->H(20))->Child(Text("last"));
    return root;
  };
  cache = LayoutCacheNew();
  Nest nest{&cache, &pc};
  El* root = build(&nest);
  Pass(root, 200, 200);
  EXPECT_EQ(nest.calls, 2);  // once from the pass, once from its own nested pass
  EXPECT_FLOAT_EQ(root->firstChild->next->bounds.y, 30);
  EXPECT_FLOAT_EQ(root->lastChild->bounds.y, 50);
  EXPECT_FLOAT_EQ(root->lastChild->bounds.h, 20);
  EXPECT_FALSE(cache->inPass);
  Nest again{&cache, &pc, 1};
  Pass(build(&again), 200, 200);
  LayoutCacheStats s = LayoutCacheLastStats(cache);
  EXPECT_EQ(s.built, 0);  // the outer tree survived the nested pass
  EXPECT_EQ(s.visited, LayoutCacheNodeCount(cache));
}

// --- Depth bound ---

// A chain of nested elements, each indented by a point and at least a point tall; levels[d] lies
// d levels below levels[0].
std::vector<El*> Chain(base::Arena* arena, El* top, int n) {
  std::vector<El*> levels{top};
  for (int i = 1; i < n; i++) {
    El* el = Div(arena)->PadL(1)->MinH(1);
    levels.back()->Child(el);
    levels.push_back(el);
  }
  return levels;
}

bool Hidden(const El* el) { return el->bounds.x == 0 && el->bounds.y == 0 && el->bounds.w == 0 && el->bounds.h == 0; }

// Levels from kMaxTreeDepth down get no layout; a fixed element, laid out under the root, keeps
// the depth it has in the element tree, so its subtree is cut at the same level.
TEST_F(PassTest, LevelsBelowTheDepthBoundAreHiddenFixedOnesToo) {
  const int bound = kMaxTreeDepth;
  std::vector<El*> main = Chain(arena, Div(arena)->PadL(1), 2000);
  El* fixed = Div(arena)->Fixed()->Left(0)->Top(100)->W(50)->MinH(1);
  main[bound - 4]->Child(fixed);  // fixed lies bound - 3 levels down
  std::vector<El*> under = Chain(arena, fixed, 10);
  testing::internal::CaptureStderr();
  Pass(main[0], 400, 300);
  Pass(main[0], 400, 300);  // synchronised against the first pass's nodes
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FLOAT_EQ(main[bound - 1]->bounds.x, float(bound - 1));
  EXPECT_FLOAT_EQ(main[bound - 1]->bounds.w, 400 - float(bound - 1));
  EXPECT_TRUE(Hidden(main[bound]));
  EXPECT_TRUE(Hidden(main[1999]));
  EXPECT_FLOAT_EQ(fixed->bounds.y, 100);
  EXPECT_FLOAT_EQ(under[2]->bounds.x, 1);  // bound - 1 levels down: shown
  EXPECT_FLOAT_EQ(under[2]->bounds.w, 49);
  EXPECT_TRUE(Hidden(under[3]));
  // One node per shown element: bound in the chain, three for the fixed branch.
  EXPECT_EQ(LayoutCacheNodeCount(cache), bound + 3);
  // The cut is logged when the cache first meets it, and again only after a pass without one.
  EXPECT_NE(log.find("deeper than 256 levels"), std::string::npos) << log;
  EXPECT_EQ(log.find("deeper than", log.find("deeper than") + 1), std::string::npos) << log;
  testing::internal::CaptureStderr();
  Pass(Div(arena), 400, 300);
  Pass(main[0], 400, 300);
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("deeper than 256 levels"), std::string::npos) << log;
}

// Measuring a detached deep subtree and moving it are bounded walks too.
TEST_F(PassTest, DeepDetachedTreesMeasureAndMove) {
  std::vector<El*> levels = Chain(arena, Div(arena), 30000);
  testing::internal::CaptureStderr();
  base::SizeF size = MeasureEl(&pc, levels[0], 16, RgbaBlack());
  testing::internal::GetCapturedStderr();
  EXPECT_FLOAT_EQ(size.w, float(kMaxTreeDepth - 1));  // a point of padding per shown level below the top
  EXPECT_FLOAT_EQ(size.h, 1);
  TranslateSubtree(levels[0], 5, 0);
  EXPECT_FLOAT_EQ(levels[kMaxTreeDepth - 1]->bounds.x, float(kMaxTreeDepth - 2) + 5);
  EXPECT_FLOAT_EQ(levels[kMaxTreeDepth]->bounds.x, 0);
  LayoutSetScrollY(levels[0], 3);
  EXPECT_FLOAT_EQ(levels[kMaxTreeDepth - 1]->bounds.y, -3);
  EXPECT_FLOAT_EQ(levels[kMaxTreeDepth]->bounds.y, 0);
}

// A multi-line input that scrolls sideways keeps its offset within the content it can scroll
// (plus one point of room for a trailing caret), reports it to its state and leaves its children
// where they are laid out.
TEST_F(PassTest, BoundInputScrollOffsetsAreClamped) {
  for (float asked : {1000.f, -40.f, 30.f}) {
    InputState in;
    in.mode = InputMultiLine;
    in.trailingCaretRoom = 1;
    El* box = Div(arena)->W(100)->H(40)->PadX(5)->ScrollX(asked)->BindInputText(&in);
    box->text = base::Str("x");
    El* line = Div(arena)->W(300)->H(10);
    box->Child(line);
    Pass(Div(arena)->Child(box), 400, 400);
    // The input places its own text by the offset: layout does not move it a second time.
    EXPECT_FLOAT_EQ(line->bounds.x, box->bounds.x + 5) << asked;
    float view = 100 - 10, content = box->contentW - 10;
    ASSERT_GT(content, view);
    float expected = asked < 0 ? 0 : asked > content - view + 1 ? content - view + 1 : asked;
    EXPECT_FLOAT_EQ(box->scrollX, expected) << asked;
    EXPECT_FLOAT_EQ(in.offsetX, expected) << asked;
    EXPECT_FLOAT_EQ(in.contentW, content) << asked;
  }
}

TEST_F(PassTest, ManagedInputScrollsFromItsState) {
  InputState in;
  in.mode = InputMultiLine;
  in.managesScroll = 1;
  in.scrollPos = 70;
  in.scrollOrigin = 20;
  in.softWrap = 1;
  in.managedOffset = 3;
  El* box = Div(arena)->W(100)->H(40)->PadY(4)->ScrollY(0)->BindInputText(&in);
  box->Child(Div(arena)->H(200));
  Pass(Div(arena)->Child(box), 400, 400);
  EXPECT_FLOAT_EQ(in.viewportH, 40 - 8);
  EXPECT_FLOAT_EQ(box->scrollY, 50);
  EXPECT_FLOAT_EQ(in.viewportW, 100);
  EXPECT_FLOAT_EQ(box->scrollX, 0);  // soft-wrapped: no room to scroll sideways, offset clamped
}

}  // namespace
}  // namespace vorn
