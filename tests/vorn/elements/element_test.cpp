/*
 * Builds elements through the makers and chained setters, then reads the stored fields back
 * directly. The ElementTest cases take their memory from one arena per test, while the HeapElement
 * cases pass a null arena and must hand the root to ElFree. A recurring subject is the split
 * between fields kept in the element and side records reached by pointer: getters such as Events()
 * and Marks() answer defaults while the pointer is still null, and a setter makes the record. The
 * last cases install a style or an icon hook on an App and remove it again before the App goes out
 * of scope.
 */
#include "vorn/elements/element.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/runtime/app.h"

namespace vorn {
namespace {

// Each test gets its own arena, and the elements made from it are not freed one by one. TearDown
// releases the arena, so a pointer to such an element must not be kept beyond the test.
class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override { arena = base::ArenaNew(); }
  void TearDown() override { base::ArenaDelete(arena); }
  base::Arena* arena = nullptr;
};

// The -1 values for caret, selStart and selEnd mean that nothing is set. Zero could not serve for
// that, since a selection may start at position 0.
TEST_F(ElementTest, DivDefaults) {
  El* el = Div(arena, "app/main.cpp", 12, 4);
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(el->arena, arena);
  EXPECT_EQ(el->kind, ElDiv);
  EXPECT_EQ(el->style.w, -1);
  EXPECT_EQ(el->style.h, -1);
  EXPECT_EQ(el->style.shrink, 1);
  EXPECT_EQ(el->style.grow, 0);
  EXPECT_EQ(el->style.maxW, 1e9f);
  EXPECT_EQ(el->firstChild, nullptr);
  EXPECT_EQ(el->caret, -1);
  EXPECT_EQ(el->selStart, -1);
  EXPECT_EQ(el->selEnd, -1);
  // The calls to Marks(), ImageRec(), Events(), Bars() and Cold() read a plain Div with no side
  // records, so these values are the defaults the getters answer. A record made later has to start
  // from the same numbers, or an unrelated setter would change what they return.
  EXPECT_EQ(el->Marks().rangeOutStart, -1);
  EXPECT_EQ(el->ImageRec().objectFit, ObjectFitContain);
  EXPECT_EQ(el->Events().mouseDownPhase, 1);
  EXPECT_EQ(el->selColor, (Rgba{0x6b, 0xb3, 0xf0, 0x5a}));
  EXPECT_EQ(el->Marks().caretWidth, 1);
  EXPECT_EQ(el->Bars().scrollbarMotion.hideDelay, 2);
  EXPECT_EQ(el->Bars().scrollbarLook.metrics[0], 16);
  EXPECT_EQ(el->Bars().scrollbarLook.metrics[12], 48);
  EXPECT_EQ(el->Bars().scrollbarLook.backgrounds[5].angle, 180);
  EXPECT_EQ(el->ImageRec().imageCache, kNoEntity);
  EXPECT_EQ(el->Cold().selectionOwner, kNoEntity);
  EXPECT_TRUE(el->Events().onClick.Empty());
  EXPECT_EQ(el->Events().onClick.target, kNoEntity);
  EXPECT_EQ(el->style.bg.color, RgbaBlack());
  EXPECT_EQ(el->style.alignItems, 5);
  EXPECT_EQ(el->style.justify, 6);
  EXPECT_EQ(el->style.tabStop, 1);
  EXPECT_EQ(el->Cold().tipShowDelay, -1);
}

TEST_F(ElementTest, ChildAppendsInOrderAndIgnoresNull) {
  El* parent = Div(arena);
  El* a = TextEl(arena, "a");
  El* b = TextEl(arena, "b");
  // If append kept this link, a->next would be b and b->next would be a, and a walk over the
  // siblings would never end.
  b->next = a;  // a stale link is cleared on append
  // Child returns the parent, which lets the calls chain. The null in the middle must leave the
  // list as it was, so that b still lands directly after a.
  parent->Child(a)->Child(nullptr)->Child(b);
  EXPECT_EQ(parent->firstChild, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_EQ(parent->lastChild, b);
}

TEST_F(ElementTest, MakersSetTheirFields) {
  El* icon = IconEl(arena, IconCheck, 20);
  EXPECT_EQ(icon->kind, ElIcon);
  EXPECT_EQ(Text(ElIconPath(icon)), "icons/check.svg");
  EXPECT_EQ(icon->style.shrink, 0);
  EXPECT_EQ(icon->style.w, 20);
  EXPECT_EQ(icon->style.h, 20);

  El* image = ImageEl(arena, "photos/a.png", "a photo");
  EXPECT_EQ(image->kind, ElImage);
  EXPECT_EQ(image->ImageRec().imageSource.kind, ImageFromResource);
  EXPECT_EQ(Text(image->ImageRec().imageSource.src), "photos/a.png");
  EXPECT_EQ(Text(image->text), "a photo");

  // Progress is clamped to the range 0 to 100: 150 is stored as 100, -5 as 0, and 42.5 lies inside
  // and is kept exactly. The radius of 4 is half of the last argument, 8.
  struct Case {
    float value, stored;
  } cases[] = {{150, 100}, {-5, 0}, {42.5f, 42.5f}};
  for (const auto& c : cases) {
    El* p = ProgressEl(arena, c.value, 100, 8);
    EXPECT_EQ(p->Cold().progress, c.stored);
    EXPECT_EQ(p->style.radius, 4);
    EXPECT_EQ(p->style.shrink, 0);
  }
}

// The element holds only an offset to its series, with 0 left to mean no series, and Chart() turns
// the offset into a pointer.
TEST_F(ElementTest, ChartSeriesLivesAtAnArenaPosition) {
  float values[] = {1, 2, 3};
  El* chart = ChartEl(arena, values, 3, RgbaHex(0x111111), RgbaHex(0x222222), RgbaHex(0x333333), 0);
  ASSERT_NE(chart->Cold().chartOff, 0u);
  ChartSeries* s = chart->Chart();
  ASSERT_NE(s, nullptr);
  // The series keeps the caller's pointer instead of copying the numbers, so the array has to
  // outlive the chart.
  EXPECT_EQ(s->values, values);
  EXPECT_EQ(s->count, 3);
  // The last argument of 0 asks for the default label step of 15. A positive step is kept, as the
  // 7 at the end of this test shows.
  EXPECT_EQ(s->labelEvery, 15);
  EXPECT_EQ(s->fillBottom, RgbaHex(0x333333));
  EXPECT_EQ(s->gridLines, 5);  // record defaults kept
  EXPECT_EQ(chart->style.grow, 1);
  EXPECT_EQ(chart->style.h, -2);
  EXPECT_EQ(chart->style.minH, 80);
  EXPECT_EQ(ChartEl(arena, values, 3, {}, {}, {}, 7)->Chart()->labelEvery, 7);
}

// Valid names run from 1 to 110. The values just outside, 0 and 111, give an empty string and must
// not index the path table.
TEST_F(ElementTest, IconNamePathRange) {
  EXPECT_EQ(IconNamePath(IconName(0)).len, 0);
  EXPECT_EQ(IconNamePath(IconName(111)).len, 0);
  EXPECT_EQ(Text(IconNamePath(IconName(1))), "icons/a-large-small.svg");
  EXPECT_EQ(Text(IconNamePath(IconName(21))), "icons/check.svg");
  EXPECT_EQ(Text(IconNamePath(IconName(57))), "icons/loader.svg");
  EXPECT_EQ(Text(IconNamePath(IconName(107))), "icons/x.svg");
  EXPECT_EQ(Text(IconNamePath(IconName(110))), "icons/sparkles.svg");
  // Pins the enumerators to the same numbers as the paths checked above, so an entry inserted in
  // the middle of the names or of the table shows up here.
  EXPECT_EQ(IconCheck, 21);
  EXPECT_EQ(IconLoader, 57);
}

TEST_F(ElementTest, ButtonFromRuntimeStyle) {
  // The one id passed in, 7, becomes both the click id and the focus id.
  El* b = ButtonSmall(arena, 7, "OK", BtnSecondary, true);
  EXPECT_EQ(b->clickId, 7);
  EXPECT_EQ(b->style.focusId, 7);
  EXPECT_EQ(b->style.radius, 6);
  EXPECT_EQ(b->style.padL, 12);
  EXPECT_EQ(b->style.padT, 6);
  EXPECT_EQ(b->style.bg.color, RgbaHex(0xd4d4d4));
  EXPECT_EQ(b->StateColors().hoverBg.color, RgbaHex(0xe5e5e5));
  EXPECT_EQ(b->style.textBits & 1, 1);
  // The label is a child element with its own font size and text colour. The assertion stops the
  // test before the next lines would dereference a null child.
  ASSERT_NE(b->firstChild, nullptr);
  EXPECT_EQ(b->firstChild->style.fontSize, 13);
  EXPECT_EQ(b->firstChild->style.fg, RgbaHex(0x171717));

  El* outline = ButtonEl(arena, 8, "Cancel", BtnOutline);
  EXPECT_EQ(outline->style.border, 1);
  EXPECT_EQ(outline->style.borderColor, RgbaHex(0xe5e5e5));
  EXPECT_EQ(outline->style.padL, 16);
  EXPECT_EQ(outline->firstChild->style.fontSize, 14);
  // The flag has to be tested rather than the colour: an element without a background still holds
  // black in style.bg, as the defaults test shows.
  EXPECT_EQ(outline->style.flags & StyleHasBg, 0u);
}

TEST_F(ElementTest, ObjectFit) {
  Bounds box{10, 20, 100, 50};
  // Contain takes the smaller scale and Cover the larger. For a 200x200 picture in the 100x50 box
  // these are 0.25 and 0.5. Contain gives 50x50 at x = 10 + (100 - 50) / 2 = 35, and Cover gives
  // 100x100 at y = 20 + (50 - 100) / 2 = -5. ScaleDown does not enlarge, so 20x10 stays as it is
  // and is centred at 50, 40.
  struct Case {
    ObjectFit fit;
    base::SizeF natural;
    Bounds want;
  } cases[] = {
      {ObjectFitFill, {10, 10}, box},
      {ObjectFitContain, {200, 200}, {35, 20, 50, 50}},
      {ObjectFitCover, {200, 200}, {10, -5, 100, 100}},  // overflows vertically
      {ObjectFitScaleDown, {20, 10}, {50, 40, 20, 10}},  // smaller: natural size, centred
      {ObjectFitNone, {20, 10}, {50, 40, 20, 10}},
      {ObjectFitContain, {0, 10}, {0, 0, 0, 0}},
  };
  // The last case has a natural width of 0, for which no scale exists. It must produce an all-zero
  // rectangle, not an infinity or NaN from the division.
  for (const auto& c : cases) {
    Bounds b = ObjectFitBounds(c.fit, box, c.natural);
    EXPECT_FLOAT_EQ(b.x, c.want.x) << int(c.fit);
    EXPECT_FLOAT_EQ(b.y, c.want.y) << int(c.fit);
    EXPECT_FLOAT_EQ(b.w, c.want.w) << int(c.fit);
    EXPECT_FLOAT_EQ(b.h, c.want.h) << int(c.fit);
  }
}

// The element record stays small: the fields only some elements use live in records made by
// their setters. A frame of plain rows carries none of them.
TEST_F(ElementTest, RecordIsSmallAndPlainElementsCarryNoColdRecords) {
  // An upper bound, not an exact size. A new field that pushes the element past it belongs in one
  // of the side records instead.
  EXPECT_LE(sizeof(El), 704u);
  El* row = Div(arena)->FlexRow()->Gap(8)->PadX(6)->H(22)->ItemsCenter()->Bg(BackgroundSolidOf(RgbaHex(0x102030)));
  El* text = TextEl(arena, "name")->Font(13)->Grow(1)->Role(4)->Click(4)->FocusId(9);
  // The selection range lives in the element itself, and an empty span list needs no storage, so
  // neither call may make a record.
  row->Child(text)->Child(TextEl(arena, "size")->Spans(nullptr, 0)->SelRange(0, 2, RgbaBlack()));
  for (const El* el : {row, text, row->lastChild}) {
    EXPECT_EQ(el->events, nullptr);
    EXPECT_EQ(el->aria, nullptr);
    EXPECT_EQ(el->image, nullptr);
    EXPECT_EQ(el->scrollbar, nullptr);
    EXPECT_EQ(el->marks, nullptr);
    EXPECT_EQ(el->cold, nullptr);
    EXPECT_EQ(el->ext, nullptr);
  }
}

// Each setter makes only its own record, the record starts from the same defaults the getter
// answered before, and a second setter of the family reuses it.
TEST_F(ElementTest, SettersMakeOnlyTheirOwnRecordWithItsDefaults) {
  Listener l = ListenerOf(EntityId{1, 1}, [](void*, Ctx*, const void*) {});
  TextSpan wash{0, 1, RgbaBlack(), RgbaBlack(), {}};
  struct Case {
    const char* name;
    // The setters are lambdas without captures, which convert to plain function pointers. The
    // listener and the wash therefore arrive as arguments.
    El* (*set)(El*, Listener, const TextSpan*);
    int record;  // 0 events, 1 aria, 2 image, 3 scrollbar, 4 marks
  } cases[] = {
      {"hover", [](El* e, Listener x, const TextSpan*) { return e->OnHover(x); }, 0},
      {"key", [](El* e, Listener x, const TextSpan*) { return e->OnKeyDown(x); }, 0},
      {"drag", [](El* e, Listener, const TextSpan*) { return e->OnDrag("row", 3, nullptr); }, 0},
      {"bounds", [](El* e, Listener, const TextSpan*) { return e->BoundsOut(nullptr); }, 0},
      {"label", [](El* e, Listener, const TextSpan*) { return e->AriaLabel("Name"); }, 1},
      {"level", [](El* e, Listener, const TextSpan*) { return e->AriaLevel(2); }, 1},
      {"cache",
       [](El* e, Listener, const TextSpan*) {
         return e->WithImageCache(EntityId{2, 1});
       },
       2},
      {"washes", [](El* e, Listener, const TextSpan* w) { return e->Washes(w, 1); }, 4},
      {"caret", [](El* e, Listener, const TextSpan*) { return e->Caret(1, RgbaBlack(), 2, false); }, 4},
      {"clamp", [](El* e, Listener, const TextSpan*) { return e->LineClamp(40, Listener{}); }, 4},
  };
  for (const Case& c : cases) {
    El* el = c.set(TextEl(arena, "abc"), l, &wash);
    // The order of this array must match the record numbers in Case, because c.record is used as
    // its index. No case carries number 3, so the scrollbar pointer has to stay null throughout.
    const void* made[] = {el->events, el->aria, el->image, el->scrollbar, el->marks};
    // Checks both directions at once: the setter's own record exists and the other four are still
    // null.
    for (int i = 0; i < 5; i++) EXPECT_EQ(made[i] != nullptr, i == c.record) << c.name << " record " << i;
    const void* first = made[c.record];
    // Runs the same setter again on the same element. A different pointer afterwards would mean
    // that a second record had replaced the first, losing whatever other setters had stored there.
    c.set(el, l, &wash);
    const void* again[] = {el->events, el->aria, el->image, el->scrollbar, el->marks};
    EXPECT_EQ(again[c.record], first) << c.name;
    EXPECT_EQ(el->Events().mouseDownPhase, 1) << c.name;
    EXPECT_EQ(el->Marks().rangeOutStart, -1) << c.name;
    EXPECT_EQ(el->Marks().markStart, -1) << c.name;
    // The cache case is the only one that sets an image cache, so only there may the getter answer
    // something other than kNoEntity.
    EXPECT_EQ(el->ImageRec().imageCache == kNoEntity, c.record != 2) << c.name;
  }
  // One chain across three families. Each pair of setters that shares a record must leave the
  // other's values alone: the washes survive the caret call, and the label survives the level.
  El* el = Div(arena)->OnMouseDown(l, 0)->AriaLabel("Name")->AriaLevel(3)->Washes(&wash, 1)->Caret(
      2, Rgba{255, 255, 255, 255}, 3, true);
  EXPECT_EQ(el->Events().mouseDownPhase, 0);
  // OnMouseDown stored phase 0 for the press only; the release phase in the same record keeps its
  // default of 1.
  EXPECT_EQ(el->Events().mouseUpPhase, 1);
  EXPECT_EQ(Text(el->Aria().ariaLabel), "Name");
  EXPECT_EQ(el->Aria().ariaLevel, 3);
  EXPECT_NE(el->ariaBits & (1u << 10), 0u);
  EXPECT_EQ(el->Marks().washCount, 1);
  EXPECT_EQ(el->Marks().caretWidth, 3);
  EXPECT_EQ(el->Marks().caretColor, (Rgba{255, 255, 255, 255}));
  // The caret position is a field of the element, while its width and colour sit in the marks
  // record.
  EXPECT_EQ(el->caret, 2);
}

// Elements made without an arena keep their side records and free them (the leak checker
// of the sanitizer build fails this test if anything is left behind).
TEST(HeapElement, KeepsSideRecordsAndFreesThem) {
  El* el = Div(nullptr);
  ASSERT_NE(el, nullptr);
  ElStyleStates* states = el->EnsureStyleStates();
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(el->EnsureStyleStates(), states);  // found again, not a fresh record per call
  StateStyle ss;
  ss.style.bg = BackgroundSolidOf(RgbaHex(0x123456));
  ss.mask = StyleField::Bg;
  // Most setters here run twice on purpose. The second call must reuse or release what the first
  // one allocated, otherwise the leak checker reports it.
  el->Hover(ss)->Hover(ss)->DragOver("files", ss)->DragOver("text", ss)->Group("g")->Group("h");
  el->GroupActive(ss, "g")->GroupActive(ss, "h")->GroupHover(ss, "x")->GroupHover(ss, "y");
  EXPECT_EQ(el->StyleStates()->masks[SlotHover], StyleField::Bg);
  EXPECT_EQ(Text(el->StyleStates()->dragOverType), "text");

  BoxShadow shadows[2] = {};
  // Goes from two shadows to one, so the count has to follow the last call and not the largest
  // one.
  el->Shadows(shadows, 2)->Shadows(shadows, 1);
  EXPECT_EQ(el->style.shadowCount, 1);
  TextFade fades[2] = {{0, 2, 0.5f}, {3, 5, 1}};
  el->Fades(fades, 2)->Fades(fades, 2);
  int n = 0;
  EXPECT_NE(el->FadesGet(&n), nullptr);
  EXPECT_EQ(n, 2);
  el->text = "hello";
  TextHighlight h{};
  h.start = 0;
  h.end = 2;
  h.weight = 700;
  // The weight of 700 over 0 to 2 becomes one font range. Setting the same highlights again
  // replaces the list, so the count stays 1 and does not grow to 2.
  el->Highlights(&h, 1)->Highlights(&h, 1);
  EXPECT_EQ(el->ext->fontRangeCount, 1);
  // AccessibilityDocument receives a bare pointer with no length, so the buffer is given the full
  // source size.
  char doc[kAccessibilityDocSourceSize] = {};
  el->AccessibilityDocument(doc)->AccessibilityDocument(doc);
  Listener l = ListenerOf(EntityId{1, 1}, [](void*, Ctx*, const void*) {});
  el->OnKeyDown(l)->OnAction(5, l);

  float values[] = {1};
  // Without an arena the series must still be reachable through Chart(), and it is freed along
  // with its element.
  El* chart = ChartEl(nullptr, values, 1, {}, {}, {}, 3);
  EXPECT_EQ(chart->Chart()->labelEvery, 3);
  el->Child(chart)->Child(TextEl(nullptr, "t"));
  // The fallback is not part of the child list, yet it belongs to this element and goes with it.
  el->WithFallback(Div(nullptr));
  // Every cold record of a heap element, freed with it.
  el->OnHover(l)->AriaLabel("a")->AriaLevel(2)->WithImageCache(EntityId{3, 1})->Washes(nullptr, 0);
  ASSERT_NE(el->EnsureBars(), nullptr);
  EXPECT_NE(el->events, nullptr);
  EXPECT_NE(el->aria, nullptr);
  EXPECT_NE(el->image, nullptr);
  EXPECT_NE(el->marks, nullptr);
  // The only free in this test. It has to reach the chart, the text child, the fallback and all
  // the side records.
  ElFree(el);
}

// A heap tree of any depth is freed whole (the leak checker sees anything left), and a
// placeholder the layout pass made an image's child is freed once (the sanitizer reports a
// second free).
TEST(HeapElement, DeepTreesAndShownPlaceholdersAreFreedOnce) {
  El* top = Div(nullptr);
  El* last = top;
  // With 100000 nested levels, a free that called itself once per level could run out of stack.
  // The elements at i = 0, 1000, 2000 and so on up to 99000 carry a group, so side records deep in
  // the tree must be found as well.
  for (int i = 0; i < 100000; i++) {
    El* el = Div(nullptr);
    if (i % 1000 == 0) el->Group("g");  // a heap side record now and then
    last->Child(el);
    last = el;
  }
  El* image = ImageEl(nullptr, ImageSource::FromResource("missing.png"), "alt");
  image->WithFallback(Div(nullptr)->Group("f"));
  // Recreates the state after layout: the same element is now the image's child, its shown
  // placeholder and its fallback. Freeing through each of these links in turn would release it
  // more than once.
  image->firstChild = image->lastChild = image->EnsureImageRec()->shownPlaceholder = image->ImageRec().fallbackEl;
  last->Child(image);
  ElFree(top);
}

TEST(RuntimeStyle, DefaultsWithoutApplication) {
  // A null application gives the built-in style. The comparison at the end of the test requires
  // the same pointer on each call, so callers may hold on to it without owning it.
  const RuntimeStyle* rs = RuntimeStyleNow(nullptr);
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(rs->background, RgbaHex(0xfafafa));
  EXPECT_EQ(rs->foreground, RgbaHex(0x171717));
  // The second argument is the alpha: 0x99 is 153 of 255, or 60 percent, and 0x66 further down is
  // 40 percent.
  EXPECT_EQ(rs->borderSoft, RgbaHex(0xe5e5e5, 0x99));
  EXPECT_EQ(rs->accent, RgbaHex(0x3b82f6));
  EXPECT_EQ(rs->shadeMedium.color, RgbaHex(0x171717, 0x66));
  EXPECT_EQ(rs->clearBg.color, RgbaTransparent());
  EXPECT_EQ(rs->primaryHoverColor, RgbaHex(0x353535));
  EXPECT_EQ(rs->radius, 6);
  EXPECT_EQ(rs->fontSize, 16);
  EXPECT_EQ(rs->scrollbarMode, 2);
  EXPECT_EQ(rs->progressFill.angle, 180);
  EXPECT_EQ(RuntimeStyleNow(nullptr), rs);
}

TEST(RuntimeStyle, InstalledPerApplication) {
  App app;
  RuntimeStyle custom;
  custom.radius = 3;
  RuntimeStyleInstall(&app, custom);
  EXPECT_EQ(RuntimeStyleNow(&app)->radius, 3);
  // The installed style belongs to that one App; the built-in style keeps its radius of 6.
  EXPECT_EQ(RuntimeStyleNow(nullptr)->radius, 6);
  // A true result shows that the style was stored under the RuntimeStyleState key, and the removal
  // happens while the App is still alive.
  EXPECT_TRUE(AppGlobalRemoveRaw(&app, AppGlobalKey<RuntimeStyleState>()));
}

TEST(IconPath, ResolverRewritesWhenItAnswers) {
  App app;
  // With no hook set the path comes back unchanged, and no arena is needed for that.
  EXPECT_EQ(Text(IconPathResolve("icons/x.svg", &app, nullptr)), "icons/x.svg");
  IconPathResolverSet(
      &app,
      [](base::Str path, const App*, void*, base::Str* out) {
        // Returning false declines, and the caller then gets the original path. The path
        // "icons/x.svg" has 11 characters and is rewritten, while "abc" has 3 and is not.
        if (path.len < 6) return false;
        *out = base::Str("themed/x.svg");
        return true;
      },
      nullptr);
  base::Arena* arena = base::ArenaNew();
  base::Str out = IconPathResolve("icons/x.svg", &app, arena);
  EXPECT_EQ(Text(out), "themed/x.svg");
  // The result carries a terminating zero just past its length, so it can be handed to functions
  // that expect a C string.
  EXPECT_EQ(out.s[out.len], '\0');
  EXPECT_EQ(Text(IconPathResolve("abc", &app, arena)), "abc");  // the hook declined
  IconPathResolverSet(nullptr, nullptr, nullptr);               // ignored
  base::ArenaDelete(arena);
  EXPECT_TRUE(AppGlobalRemoveRaw(&app, AppGlobalKey<IconPathHook>()));
}

}  // namespace
}  // namespace vorn
