// The element's cold record (fields few elements use): made by the first setter or pass that
// needs it, answered as defaults while absent, kept by a heap element across frames and freed
// with it; a record holding only defaults draws the same frame as no record.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

constexpr float kColdW = 320, kColdH = 200;

// Setters given what the getter already answers make no record; any other value makes it once.
TEST(ElementCold, SettersGivenTheDefaultMakeNoRecord) {
  base::Arena* arena = base::ArenaNew();
  struct Case {
    const char* name;
    El* (*set)(El*);
  } defaults[] = {
      {"paint offset", [](El* e) { return e->PaintOffset(0, 0); }},
      {"click action", [](El* e) { return e->OnClickAction(7, 0); }},
      {"selection owner", [](El* e) { return e->SelectionOwner(kNoEntity); }},
      {"slider", [](El* e) { return e->BindSlider(nullptr, 0); }},
      {"sel source", [](El* e) { return e->SelSrc(nullptr, false)->SelMap(nullptr); }},
      {"fit", [](El* e) { return e->ObjectFitMode(ObjectFitContain); }},
      {"fallback", [](El* e) { return e->WithFallback(nullptr)->WithLoading(nullptr); }},
      {"tip", [](El* e) { return e->TipPlacement(9)->TipShowDelay(-1)->Tip(base::Str{}, base::Str{}); }},
      {"dash and rotation", [](El* e) { return e->DashArray(2, 1)->Rotate(0); }},
      {"anchor", [](El* e) { return e->AnchorBelow(0)->AnchorAbove(0); }},
      {"hooks", [](El* e) { return e->PaintHook(nullptr, nullptr)->LayoutHook(nullptr)->HookCtx(nullptr); }},
      {"click function", [](El* e) { return e->OnClick(base::Func0{}); }},
      {"insets", [](El* e) { return e->Top(-1)->Left(-1)->Bottom(-1)->Right(-1)->TopRel(0)->LeftRel(0); }},
      {"inset fractions", [](El* e) { return e->BottomRel(0)->RightRel(0); }},
      {"focus trap", [](El* e) { return e->TrapId(0); }},
  };
  for (const Case& c : defaults) {
    El* el = c.set(TextEl(arena, "abc"));
    EXPECT_EQ(el->cold, nullptr) << c.name;
    EXPECT_EQ(el->image, nullptr) << c.name;
  }
  // The click listener is in the events record and a progress bar's value in the cold record:
  // their defaults make neither.
  El* quiet = TextEl(arena, "abc")->OnClick(Listener{});
  EXPECT_EQ(quiet->events, nullptr);
  EXPECT_EQ(ProgressEl(arena, -5, 40, 6)->cold, nullptr);
  El* clicked = TextEl(arena, "abc")->OnClick(ListenerOf(EntityId{3, 1}, nullptr));
  ASSERT_NE(clicked->events, nullptr);
  EXPECT_EQ(clicked->Events().onClick.target, (EntityId{3, 1}));
  EXPECT_EQ(ProgressEl(arena, 140, 40, 6)->Cold().progress, 100);
  El* moved = TextEl(arena, "abc")->PaintOffset(0, 2);
  ElCold* rec = moved->cold;
  ASSERT_NE(rec, nullptr);
  EXPECT_NE(base::ArenaOffsetOf(arena, rec), 0u);  // in the element's arena
  moved->OnClickActionAt(3, 9, 12)->SelectionOwner(EntityId{4, 1})->PaintOffset(1, 2);
  EXPECT_EQ(moved->cold, rec);  // one record for every cold field
  EXPECT_EQ(moved->Cold().paintOffset.x, 1);
  EXPECT_EQ(moved->Cold().clickActionFocus, 9u);
  EXPECT_EQ(moved->Cold().clickActionArg, 12);
  EXPECT_EQ(moved->Cold().selectionOwner, (EntityId{4, 1}));
  El* tipped = Div(arena)->Tip("Open", base::Str{})->TipPlacement(2)->AnchorBelow(3)->Rotate(0.5f);
  ASSERT_NE(tipped->cold, nullptr);
  EXPECT_EQ(std::string(tipped->Cold().tip.s, size_t(tipped->Cold().tip.len)), "Open");
  EXPECT_EQ(tipped->Cold().tipPlacement, 2);
  EXPECT_EQ(tipped->Cold().tipShowDelay, -1);
  EXPECT_EQ(tipped->Cold().anchorGap, 3);
  EXPECT_EQ(tipped->Cold().anchorMargin, 4);
  EXPECT_EQ(tipped->Cold().anchorSide, -1);
  EXPECT_EQ(tipped->Cold().dashOn, 2);
  EXPECT_EQ(tipped->Cold().rotate, 0.5f);
  // The hooks, their context, the click function and the slider share the one record.
  SliderState slider{};
  int word = 0;
  El* hooked = Div(arena)->BindSlider(&slider, 1);
  ElCold* hookRec = hooked->cold;
  ASSERT_NE(hookRec, nullptr);
  hooked->PaintHook([](PaintCtx*, El*, void*) {}, &word)->OnClick(base::Func0{nullptr, 3});
  hooked->LayoutHook([](PaintCtx*, El*, void*) {})->PaintHook(nullptr);
  EXPECT_EQ(hooked->cold, hookRec);
  EXPECT_EQ(hooked->SliderGet(), &slider);
  EXPECT_EQ(hooked->PaintHookGet(), nullptr);  // cleared in the record
  EXPECT_NE(hooked->LayoutHookGet(), nullptr);
  EXPECT_EQ(hooked->HookCtxGet(), &word);
  EXPECT_EQ(hooked->OnClickFnGet().ctx, 3);
  // State colours, insets, the key context and the focus trap share the one record too; the
  // presence bits of the colours stay in the style.
  El* styled = Div(arena)->Absolute()->Top(4)->RightRel(0.25f)->TrapId(6);
  ElCold* styledRec = styled->cold;
  ASSERT_NE(styledRec, nullptr);
  styled->KeyContext("Grid")->HoverBg(BackgroundSolidOf(RgbaHex(0x0000ff)))->HoverFg(RgbaHex(0x00ff00));
  styled->ActiveBg(BackgroundSolidOf(RgbaHex(0xff0000)))->GroupHoverBg(BackgroundSolidOf(RgbaHex(0x123456)));
  EXPECT_EQ(styled->cold, styledRec);
  EXPECT_EQ(styled->Insets().top, 4);
  EXPECT_EQ(styled->Insets().left, -1);
  EXPECT_EQ(styled->Insets().rightRel, 0.25f);
  EXPECT_EQ(styled->TrapIdGet(), 6);
  EXPECT_EQ(styled->KeyContextGet(), KeyContextOf("Grid"));
  EXPECT_EQ(styled->StateColors().hoverBg.color, RgbaHex(0x0000ff));
  EXPECT_EQ(styled->StateColors().hoverFg, RgbaHex(0x00ff00));
  EXPECT_EQ(styled->StateColors().activeBg.color, RgbaHex(0xff0000));
  EXPECT_EQ(styled->StateColors().groupHoverBg.color, RgbaHex(0x123456));
  const u32 stateBits = StyleHasHoverBg | StyleHasHoverFg | StyleHasActiveBg | StyleHasGroupHoverBg;
  EXPECT_EQ(styled->style.flags & stateBits, stateBits);
  El* fitted = ImageEl(arena, "a.png", "")->ObjectFitMode(ObjectFitCover);
  EXPECT_EQ(fitted->cold, nullptr);
  EXPECT_EQ(fitted->ImageRec().objectFit, ObjectFitCover);
  base::ArenaDelete(arena);
}

// A view that shows an element it keeps on the heap across frames, inside a frame-built row.
struct KeptView {
  El* kept = nullptr;
  static El* Render(KeptView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->FlexCol();
    root->Child(Div(ctx->arena)->FlexRow()->Child(v->kept));
    return root;
  }
};

// A heap element kept by the view keeps its record across frames, laid out and measured in
// them, and ElFree releases it (the leak checker of the sanitizer build fails the test otherwise).
TEST(ElementCold, HeapElementKeepsItsRecordAcrossFramesAndFreesIt) {
  App* app = TestAppNew();
  Entity<KeptView> view = EntityNew<KeptView>(app);
  El* kept = TextEl(nullptr, "a kept text")->Font(13);
  kept->Fades(nullptr, 0);  // a heap side record that lives in the cold record
  TextFade fades[1] = {{0, 3, 0.5f}};
  kept->Fades(fades, 1);
  EntityGet(app, view)->kept = kept;
  Window* w = TestWindowOpen(app, view.id, kColdW, kColdH, 1);
  ASSERT_NE(w, nullptr);
  ElCold* before = kept->cold;
  ASSERT_NE(before, nullptr);  // the fades copy of a heap element
  EXPECT_NE(before->fades, nullptr);
  WindowDrawFrameHeadless(w, kColdW, kColdH);
  EXPECT_EQ(kept->cold, before);
  EXPECT_GT(kept->bounds.w, 0);
  WindowDrawFrameHeadless(w, kColdW, kColdH);
  EXPECT_EQ(kept->cold, before);
  int n = 0;
  EXPECT_NE(kept->FadesGet(&n), nullptr);
  EXPECT_EQ(n, 1);
  EntityGet(app, view)->kept = nullptr;
  TestAppFree(app);
  ElFree(kept);
}

// What the hooks and the click function of a kept element saw.
struct HookCounts {
  int painted = 0, laidOut = 0, clicked = 0;
};

// Hooks and a click function set once on a heap element the view keeps: every frame lays it out
// and paints it through them, a click reaches the function, and ElFree releases the record.
TEST(ElementCold, HeapElementKeepsItsHooksAndClickAcrossFrames) {
  App* app = TestAppNew();
  Entity<KeptView> view = EntityNew<KeptView>(app);
  HookCounts counts;
  El* kept = Div(nullptr)->W(60)->H(20);
  kept->PaintHook([](PaintCtx*, El*, void* p) { static_cast<HookCounts*>(p)->painted++; }, &counts);
  kept->LayoutHook([](PaintCtx*, El*, void* p) { static_cast<HookCounts*>(p)->laidOut++; });
  kept->OnClick(base::Func0{reinterpret_cast<base::FuncPtr>(+[](void* p) { static_cast<HookCounts*>(p)->clicked++; }),
                            reinterpret_cast<intptr_t>(&counts)});
  ASSERT_NE(kept->cold, nullptr);
  EntityGet(app, view)->kept = kept;
  Window* w = TestWindowOpen(app, view.id, kColdW, kColdH, 1);
  ASSERT_NE(w, nullptr);
  WindowDrawFrameHeadless(w, kColdW, kColdH);
  WindowDrawFrameHeadless(w, kColdW, kColdH);
  EXPECT_EQ(counts.laidOut, counts.painted);
  EXPECT_GE(counts.painted, 2);
  TestSimulateMouseDown(w, base::PointF{10, 10}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseUp(w, base::PointF{10, 10}, MouseLeft, Modifiers{}, 1);
  EXPECT_EQ(counts.clicked, 1);
  TestSimulateMouseDown(w, base::PointF{100, 10}, MouseLeft, Modifiers{}, 1);  // beside it
  TestSimulateMouseUp(w, base::PointF{100, 10}, MouseLeft, Modifiers{}, 1);
  EXPECT_EQ(counts.clicked, 1);
  EntityGet(app, view)->kept = nullptr;
  TestAppFree(app);
  ElFree(kept);
}

constexpr u32 kStateRed = 0xffff0000u, kStateBlue = 0xff0000ffu, kStateGreen = 0xff00ff00u;

// The frame's pixel at (x, y) as 0xAARRGGBB.
struct StateSurface {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kColdW), int(kColdH));
  cairo_t* cr = cairo_create(surface);
  ~StateSurface() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void Draw(Window* w) { WindowDrawFrame(w, cr, int(kColdW), int(kColdH), kColdW, kColdH); }
  u32 At(int x, int y) {
    cairo_surface_flush(surface);
    const u8* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    u32 px;
    std::memcpy(&px, row + x * 4, 4);
    return px;
  }
};

Style HoverAndActive() {
  Style s;
  s.hoverBg = BackgroundSolidOf(RgbaHex(0x0000ff));
  s.activeBg = BackgroundSolidOf(RgbaHex(0x00ff00));
  s.hoverFg = RgbaHex(0x00ff00);
  return s;
}
constexpr u32 kHoverAndActiveMask = StyleField::HoverBg | StyleField::ActiveBg | StyleField::HoverFg;

// Four 40-high rows, built from the frame's runs as every frame's elements are: red, blue while
// hovered, green while pressed, the first by its setters, the second by a refinement merged
// during layout, the third by a style override; the fourth is a plain row. Each row's label turns
// green while its row is hovered (by its own hover colour). The elements of the last frame are
// kept for the test to look at.
struct StateRowsView {
  El* rows[4] = {};
  El* labels[4] = {};
  static El* Render(StateRowsView* v, Ctx* ctx) {
    base::Arena* a = ctx->arena;
    El* root = Div(a)->FlexCol()->W(kColdW);
    for (int i = 0; i < 4; i++) {
      El* row = Div(a)->FlexRow()->H(40)->Click(200 + i)->Bg(BackgroundSolidOf(RgbaHex(0xff0000)));
      El* label = TextEl(a, "state")->Font(13)->Click(200 + i)->MarginL(100);
      if (i == 0) {
        row->HoverBg(BackgroundSolidOf(RgbaHex(0x0000ff)))->ActiveBg(BackgroundSolidOf(RgbaHex(0x00ff00)));
        label->HoverFg(RgbaHex(0x00ff00));
      } else if (i == 1) {
        row->Refine(HoverAndActive(), StyleField::HoverBg | StyleField::ActiveBg);
        label->Refine(HoverAndActive(), StyleField::HoverFg);
      }
      v->rows[i] = row, v->labels[i] = label;
      root->Child(row->Child(label));
    }
    return root;
  }
};

// A state colour set on an element made from a run, by its setter, by a refinement or by an
// override, shows while the element is hovered or pressed and not otherwise; a plain row of the
// same frame makes no cold record.
TEST(ElementCold, StateColoursOfRunElementsShowWhileHoveredAndPressed) {
  App* app = TestAppNew();
  Entity<StateRowsView> view = EntityNew<StateRowsView>(app);
  StyleOverrideSet(202, kHoverAndActiveMask, HoverAndActive());
  Window* w = TestWindowOpen(app, view.id, kColdW, kColdH, 1);
  ASSERT_NE(w, nullptr);
  StateRowsView* v = EntityGet(app, view);
  StateSurface out;
  out.Draw(w);
  for (int i = 0; i < 4; i++) EXPECT_EQ(out.At(10, 20 + 40 * i), kStateRed) << i;
  EXPECT_EQ(v->rows[3]->cold, nullptr);  // a plain row carries no cold record
  EXPECT_EQ(v->labels[3]->cold, nullptr);
  for (int i = 0; i < 4; i++) {
    base::PointF at{10, 20 + 40.0f * float(i)};
    TestSimulateMouseMove(w, at, false, MouseLeft, Modifiers{});
    out.Draw(w);
    bool styled = i < 3;
    EXPECT_EQ(out.At(10, 20 + 40 * i), styled ? kStateBlue : kStateRed) << i;
    EXPECT_EQ(v->labels[i]->style.fg == RgbaHex(0x00ff00), styled) << i;
    for (int j = 0; j < 4; j++) {
      if (j != i) {
        EXPECT_EQ(out.At(10, 20 + 40 * j), kStateRed) << i << " " << j;
      }
    }
    TestSimulateMouseDown(w, at, MouseLeft, Modifiers{}, 1);
    out.Draw(w);
    EXPECT_EQ(out.At(10, 20 + 40 * i), styled ? kStateGreen : kStateRed) << i;
    TestSimulateMouseUp(w, at, MouseLeft, Modifiers{}, 1);
  }
  TestSimulateMouseMove(w, base::PointF{10, 190}, false, MouseLeft, Modifiers{});
  out.Draw(w);
  for (int i = 0; i < 4; i++) EXPECT_EQ(out.At(10, 20 + 40 * i), kStateRed) << i;
  StyleOverrideClear(202);
  TestAppFree(app);
}

// State colours of a heap element the view keeps, one set by its setter and one merged from a
// refinement by the first frame's layout into the record on the heap: both show across frames
// while hovered or pressed, and ElFree releases the record (the sanitizer build's leak check).
TEST(ElementCold, HeapElementKeepsItsStateColoursAcrossFrames) {
  App* app = TestAppNew();
  Entity<KeptView> view = EntityNew<KeptView>(app);
  El* kept = Div(nullptr)->W(60)->H(20)->Click(7)->Bg(BackgroundSolidOf(RgbaHex(0xff0000)));
  kept->HoverBg(BackgroundSolidOf(RgbaHex(0x0000ff)));
  El* refined = Div(nullptr)->W(60)->H(20)->Click(8)->Bg(BackgroundSolidOf(RgbaHex(0xff0000)));
  refined->Refine(HoverAndActive(), StyleField::ActiveBg);
  EXPECT_FALSE(refined->style.flags & StyleHasActiveBg);  // merged by the layout pass, not before
  kept->Child(Div(nullptr)->MarginT(30)->Child(refined));
  EntityGet(app, view)->kept = kept;
  Window* w = TestWindowOpen(app, view.id, kColdW, kColdH, 1);
  ASSERT_NE(w, nullptr);
  StateSurface out;
  ElCold* keptRec = kept->cold;
  ASSERT_NE(keptRec, nullptr);
  base::PointF onKept{10, 5}, onRefined{10, 40};
  for (int frame = 0; frame < 3; frame++) {
    TestSimulateMouseMove(w, base::PointF{200, 150}, false, MouseLeft, Modifiers{});
    out.Draw(w);
    EXPECT_EQ(out.At(10, 5), kStateRed) << frame;
    EXPECT_EQ(out.At(10, 40), kStateRed) << frame;
    ASSERT_NE(refined->cold, nullptr) << frame;
    EXPECT_EQ(refined->StateColors().activeBg.color, RgbaHex(0x00ff00)) << frame;
    TestSimulateMouseMove(w, onKept, false, MouseLeft, Modifiers{});
    out.Draw(w);
    EXPECT_EQ(out.At(10, 5), kStateBlue) << frame;
    TestSimulateMouseMove(w, onRefined, false, MouseLeft, Modifiers{});
    TestSimulateMouseDown(w, onRefined, MouseLeft, Modifiers{}, 1);
    out.Draw(w);
    EXPECT_EQ(out.At(10, 40), kStateGreen) << frame;
    TestSimulateMouseUp(w, onRefined, MouseLeft, Modifiers{}, 1);
    EXPECT_EQ(kept->cold, keptRec) << frame;
  }
  EntityGet(app, view)->kept = nullptr;
  TestAppFree(app);
  ElFree(kept);
}

ImageLoadState FailedImage(PaintApp*, void*, RenderImage**) { return ImageFailed; }

// Rows of texts, an icon, a progress bar and a failed image with its fallback; `records` gives
// every element its cold and image records holding defaults only, `offset` moves the last row
// down by painting (otherwise `margin` moves it by layout).
struct ColdPictureView {
  bool records = false;
  float offset = 0, margin = 0;
  static void Give(El* el) {
    for (El* c = el; c; c = c->next) {
      c->EnsureCold();
      c->EnsureImageRec();
      Give(c->firstChild);
    }
  }
  static El* Render(ColdPictureView* v, Ctx* ctx) {
    base::Arena* a = ctx->arena;
    El* root = Div(a)->FlexCol()->Bg(BackgroundSolidOf(RgbaHex(0xffffff)));
    for (int i = 0; i < 4; i++) {
      El* row = Div(a)->FlexRow()->Gap(6)->PadX(4)->H(22)->ItemsCenter()->Click(100 + i);
      row->Bg(BackgroundSolidOf(RgbaHex(i % 2 ? 0xe0e8f0 : 0xf8f0e0)));
      row->Child(TextEl(a, "document.txt")->Font(13)->Grow(1)->Fg(RgbaHex(0x102030)));
      row->Child(IconEl(a, IconCheck, 14)->Fg(RgbaHex(0x206020)));
      row->Child(ProgressEl(a, 25.0f * float(i), 40, 6));
      if (i == 3) {
        row->Child(ImageEl(a, ImageSource::FromCustom(FailedImage, nullptr), "")
                       ->W(16)
                       ->H(16)
                       ->WithFallback(Div(a)->W(16)->H(16)->Bg(BackgroundSolidOf(RgbaHex(0xc03030)))));
        if (v->offset != 0) row->PaintOffset(0, v->offset);
        if (v->margin != 0) row->MarginT(v->margin);
      }
      root->Child(row);
    }
    if (v->records) Give(root);
    return root;
  }
};

struct Picture {
  std::vector<u8> pixels;
  int hits = -1;
};

Picture DrawColdPicture(bool records, float offset, float margin) {
  Picture out;
  App* app = TestAppNew();
  Entity<ColdPictureView> view = EntityNew<ColdPictureView>(app);
  ColdPictureView* v = EntityGet(app, view);
  v->records = records, v->offset = offset, v->margin = margin;
  Window* w = TestWindowOpen(app, view.id, kColdW, kColdH, 1);
  if (w) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kColdW), int(kColdH));
    cairo_t* cr = cairo_create(surface);
    for (int frame = 0; frame < 2; frame++) WindowDrawFrame(w, cr, int(kColdW), int(kColdH), kColdW, kColdH);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const u8* data = cairo_image_surface_get_data(surface);
    out.pixels.assign(data, data + size_t(cairo_image_surface_get_stride(surface)) * size_t(kColdH));
    out.hits = w->paint.hits.len;
    cairo_surface_destroy(surface);
  }
  TestAppFree(app);
  return out;
}

// A record holding only defaults must draw what no record draws (every default the getter
// answers equals the record's own); a paint offset kept in the record moves the row as far as a
// margin does.
TEST(ElementCold, RecordsOfDefaultsAndPaintOffsetsDrawTheSamePicture) {
  Picture plain = DrawColdPicture(false, 0, 0);
  ASSERT_FALSE(plain.pixels.empty());
  ASSERT_GT(plain.hits, 0);
  struct Case {
    const char* name;
    bool records;
    float offset, margin;
    float referenceMargin;
  } cases[] = {
      {"defaults in records", true, 0, 0, 0},
      {"offset without records", false, 5, 0, 5},
      {"offset with records", true, 5, 0, 5},
  };
  for (const Case& c : cases) {
    Picture reference = c.referenceMargin != 0 ? DrawColdPicture(false, 0, c.referenceMargin) : plain;
    Picture got = DrawColdPicture(c.records, c.offset, c.margin);
    EXPECT_EQ(got.hits, reference.hits) << c.name;
    ASSERT_EQ(got.pixels.size(), reference.pixels.size()) << c.name;
    EXPECT_TRUE(got.pixels == reference.pixels) << c.name;
    if (c.offset != 0) {
      EXPECT_FALSE(got.pixels == plain.pixels) << c.name;  // the offset shows
    }
  }
}

}  // namespace
}  // namespace vorn
