// The tab strip's lasting state, on a pinned clock with frames stepped: the reveal's target by
// table (neighbour peeks, ends, right to left, a strip never laid out), a click on a partly
// hidden tab sliding it into view over several frames, a hand scroll stopping a reveal, a caller
// that owns the scroll hearing every change, the sliding indicator, the folder hover's late
// leave, and the overflow menu acting as a click on its tab.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "headless_frame.h"
#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/tab_bar.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// --- The reveal's arithmetic, by table ---

// Tabs laid side by side from x = 0 with the strip [0, 300] scrolled to `scrolled`.
TabBarScrollState Laid(const std::vector<std::pair<f32, f32>>& tabs, f32 scrolled, f32 contentWidth, bool rtl) {
  TabBarScrollState s;
  s.strip_bounds = Bounds{0, 0, 300, 32};
  s.content_width = contentWidth;
  s.strip_offset = scrolled;
  s.measured = true;
  s.rtl = rtl;
  for (auto [x, w] : tabs) s.tab_bounds.Append(Bounds{x - scrolled, 0, w, 32});
  return s;
}

TEST(TabStripReveal, TargetsShowTheTabWithItsNeighboursPeekAndStopAtTheEnds) {
  // Ten tabs of 100 points: content 1000, at most 700 of scroll.
  std::vector<std::pair<f32, f32>> ten;
  for (int i = 0; i < 10; i++) ten.push_back({f32(100 * i), 100});
  struct Case {
    const char* what;
    f32 scrolled;
    bool rtl;
    int tab;
    bool starts;
    f32 target;  // negated scroll
  } cases[] = {
      // Tab 2 at [200, 300] shows whole but tab 3 not at all: 32 of it come in.
      {"shown, next hidden", 0, false, 2, true, -32},
      // Tab 4 at [400, 500] is hidden: it ends at the strip's end with 32 of tab 5 after it.
      {"hidden, next peeks", 0, false, 4, true, -232},
      {"fully shown with both neighbours", 0, false, 1, false, 0},
      {"last tab reaches the end", 0, false, 9, true, -700},
      {"first tab from far along", 500, false, 0, true, 0},
      // Scrolled to 350: tab 3 at [300, 400] shows at [-50, 50], left of centre; its previous
      // tab peeks 32 before it.
      {"left of centre, previous peeks", 350, false, 3, true, -268},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TabBarScrollState s = Laid(ten, c.scrolled, 1000, c.rtl);
    TabBarScrollState::Start(&s, nullptr, c.tab);
    EXPECT_EQ(s.animating, c.starts);
    if (c.starts) EXPECT_FLOAT_EQ(s.target, c.target);
  }
}

TEST(TabStripReveal, RightToLeftPeeksAtTheLowerIndexOnTheRight) {
  // Tabs drawn right to left: index 0 rightmost. Tab 1 sits at [200, 300] with tab 0 beyond the
  // strip's end at [300, 400] and tab 2 before it; the peek on the right is tab 0's.
  std::vector<std::pair<f32, f32>> rtl = {{300, 100}, {200, 100}, {100, 100}, {0, 100}};
  TabBarScrollState s = Laid(rtl, 0, 400, true);
  TabBarScrollState::Start(&s, nullptr, 1);
  ASSERT_TRUE(s.animating);
  EXPECT_FLOAT_EQ(s.target, -32);
  // Left to right with the same boxes, index 2 comes after tab 1: already shown, nothing starts.
  TabBarScrollState ltr = Laid(rtl, 0, 400, false);
  ltr.peek = 32;
  TabBarScrollState::Start(&ltr, nullptr, 1);
  EXPECT_FALSE(ltr.animating);
}

void Heard(void* data, Ctx*, const void*, u64 arg) { static_cast<std::vector<u64>*>(data)->push_back(arg); }

TEST(TabStripReveal, AClickBeforeTheFirstLayoutCallsTheListenerWithoutScrolling) {
  App* app = TestAppNew();
  std::vector<u64>* heard = new std::vector<u64>();
  EntityId target = EntityNewRaw(app, heard, nullptr, [](void* d) { delete static_cast<std::vector<u64>*>(d); });
  TabBarScrollState s;
  s.tab_bounds.Resize(3);
  s.tab_clicks.Resize(3);
  s.tab_clicks[1] = ListenerWithArg(target, &Heard, 41);
  Ctx ctx{app, nullptr, nullptr, kNoEntity, 0};
  ClickEvent click{};
  TabBarScrollState::OnTabClick(&s, &ctx, &click, 1);
  EXPECT_FALSE(s.animating);
  ASSERT_EQ(heard->size(), 1u);
  EXPECT_EQ((*heard)[0], 41u);
  // Out of range: the reveal attempt and nothing else.
  TabBarScrollState::OnTabClick(&s, &ctx, &click, 7);
  EXPECT_EQ(heard->size(), 1u);
  EntityDrop(app, target);
  TestAppFree(app);
}

TEST(TabStripReveal, ARunningRevealRetargetsWithoutReseeding) {
  std::vector<std::pair<f32, f32>> ten;
  for (int i = 0; i < 10; i++) ten.push_back({f32(100 * i), 100});
  TabBarScrollState s = Laid(ten, 0, 1000, false);
  TabBarScrollState::Start(&s, nullptr, 2);
  s.started = true;  // the bar seeded the spring on a frame
  s.spring_value = -40;
  TabBarScrollState::Start(&s, nullptr, 9);
  EXPECT_TRUE(s.animating);
  EXPECT_TRUE(s.started);
  EXPECT_FLOAT_EQ(s.target, -700);
}

TEST(FolderHoverState, ALateLeaveOfThePreviousTabKeepsTheNewHover) {
  struct Step {
    bool enter;
    int tab;
    int after;
  } steps[] = {{true, 2, 2}, {true, 3, 3}, {false, 2, 3}, {false, 3, -1}, {false, 1, -1}, {true, 0, 0}};
  FolderHover h;
  EXPECT_EQ(h.index, -1);
  for (const Step& st : steps) {
    HoverEvent e{st.enter};
    FolderHover::OnHover(&h, nullptr, &e, u64(st.tab));
    EXPECT_EQ(h.index, st.after) << st.enter << " " << st.tab;
  }
  FolderHover::OnHover(&h, nullptr, nullptr, 0);  // no event reads as leaving
  EXPECT_EQ(h.index, -1);
}

// --- A bar in a window ---

struct StripView {
  int tabs = 12;
  int selected = 0;
  TabVariant look = TabVariant::Tab;
  bool track = false;
  bool menu = false;
  bool oddTabs = false;                 // tab 1 an icon alone, tab 2 nothing to show, tab 3 disabled
  const char* const* labels = nullptr;  // else "Tab i"
  f32 callerOffset = 0;
  El* list = nullptr;  // the bar of the last frame
  std::vector<f32> heardOffsets;
  std::vector<int> picks;

  static void OnPick(StripView* v, Ctx* ctx, const ClickEvent*, u64 i) {
    v->selected = int(i);
    v->picks.push_back(int(i));
    Notify(ctx);
  }
  static void OnScrolled(StripView* v, Ctx* ctx, const ScrollEvent* e) {
    EXPECT_EQ(e->id, 7);
    v->callerOffset = e->offsetX;
    v->heardOffsets.push_back(e->offsetX);
    Notify(ctx);
  }
  static El* Render(StripView* v, Ctx* ctx) {
    Entity<StripView> self{ctx->self};
    TabBar* bar = TabBar::New(ctx, S("strip"))->W(300)->Selected(v->selected)->Variant(v->look)->Menu(v->menu);
    for (int i = 0; i < v->tabs; i++) {
      std::string label = v->labels ? v->labels[i] : "Tab " + std::to_string(i);
      if (v->oddTabs && i == 1) bar->Tab(base::Str{}, IconSearch, false);
      else if (v->oddTabs && i == 2) bar->Tab(base::Str{});
      else bar->Tab(base::StrDup(ctx->arena, base::Str(label.c_str())), IconNone, v->oddTabs && i == 3);
    }
    // A plain listener: the bar stores each tab's index in it.
    bar->OnChange(ListenerOf(self.id, reinterpret_cast<ListenerFn>(reinterpret_cast<void*>(&OnPick))));
    if (v->track) bar->TrackScroll(7, v->callerOffset, Listen(self, &OnScrolled));
    const Theme& t = *ThemeNow(ctx->app);
    v->list = bar->IntoEl();
    return Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(t.background))->Child(v->list);
  }
};

class TabStripWindowTest : public ComponentAppTest {
 protected:
  void Open(int tabs, TabVariant look, bool track, bool menu = false, bool oddTabs = false,
            const char* const* labels = nullptr, bool settle = true) {
    view = EntityNew<StripView>(app);
    StripView* v = V();
    v->tabs = tabs;
    v->look = look;
    v->track = track;
    v->menu = menu;
    v->oddTabs = oddTabs;
    v->labels = labels;
    w = TestWindowOpen(app, view.id, 400, 480, 1);
    ASSERT_NE(w, nullptr);
    if (settle) Frame();
  }
  StripView* V() { return EntityGet(app, view); }
  TabBarScrollState* State() {
    Ctx ctx{app, w, nullptr, kNoEntity, 0};
    auto e = ElementStateEntity<TabBarScrollState>(&ctx, S("strip"), S("vorn::component::TabBarScrollState"));
    return EntityGet(app, e);
  }
  void Frame() {
    TestAdvanceClock(app, 16);
    TestRunUntilParked(app);
  }
  // Steps frames until the reveal ends (at most 2 s of them), recording the strip's drawn scroll.
  std::vector<f32> RunReveal() {
    std::vector<f32> drawn;
    for (int k = 0; k < 125 && State()->animating; k++) {
      Frame();
      drawn.push_back(State()->strip_offset);
    }
    Frame();
    return drawn;
  }
  void ClickTab(int i) {
    Bounds b = State()->tab_bounds[i];
    Bounds strip = State()->strip_bounds;
    f32 left = std::max(b.x, strip.x), right = std::min(b.x + b.w, strip.x + strip.w);
    TestSimulateClick(w, base::PointF{(left + right) / 2, b.y + b.h / 2}, Modifiers{});
  }
  // The first tab that crosses the strip's right edge.
  int PartlyHidden() {
    TabBarScrollState* s = State();
    f32 edge = s->strip_bounds.x + s->strip_bounds.w;
    for (int i = 0; i < s->tab_bounds.len; i++) {
      if (s->tab_bounds[i].x < edge - 4 && s->tab_bounds[i].x + s->tab_bounds[i].w > edge) return i;
    }
    return -1;
  }

  Entity<StripView> view{kNoEntity};
  Window* w = nullptr;
};

TEST_F(TabStripWindowTest, AClickOnAPartlyHiddenTabRevealsItWithItsNeighboursPeekOverSeveralFrames) {
  Open(12, TabVariant::Tab, false);
  TabBarScrollState* s = State();
  ASSERT_TRUE(s->measured);
  ASSERT_EQ(s->tab_bounds.len, 12);
  int i = PartlyHidden();
  ASSERT_GT(i, 0);
  Bounds next = s->tab_bounds[i + 1];  // at scroll 0, so content positions
  f32 stripRight = s->strip_bounds.x + s->strip_bounds.w;
  f32 want = std::min(next.x + next.w, next.x + 32) - stripRight;

  // A fully shown tab whose neighbours show too starts nothing.
  ClickTab(1);
  EXPECT_FALSE(State()->animating);
  EXPECT_EQ(V()->picks, std::vector<int>{1});

  ClickTab(i);
  EXPECT_EQ(V()->picks.back(), i);
  ASSERT_TRUE(State()->animating);
  std::vector<f32> drawn = RunReveal();
  EXPECT_FALSE(State()->animating);
  ASSERT_GE(drawn.size(), 3u);
  std::vector<f32> between;
  for (f32 d : drawn) {
    if (d > 0.5f && d < want - 0.5f) between.push_back(d);
  }
  EXPECT_GE(between.size(), 2u) << "the strip jumped instead of sliding";
  EXPECT_NEAR(State()->strip_offset, want, 0.01f);
  EXPECT_NEAR(State()->offset, want, 0.01f);
  // The tab shows whole, and the next one by the peek.
  Bounds shown = State()->tab_bounds[i];
  EXPECT_LE(shown.x + shown.w, stripRight + 0.01f);
  EXPECT_NEAR(State()->tab_bounds[i + 1].x, stripRight - 32, 0.01f);
}

TEST_F(TabStripWindowTest, LastAndFirstTabsReachTheEnds) {
  Open(12, TabVariant::Underline, false);
  TabBarScrollState* s = State();
  f32 max = s->content_width - s->strip_bounds.w;
  ASSERT_GT(max, 100);
  // The last tab is hidden; a click on it through the state's listener (as the menu does).
  Ctx ctx{app, w, nullptr, view.id, 0};
  ClickEvent click{};
  TabBarScrollState::OnTabClick(s, &ctx, &click, 11);
  RunReveal();
  EXPECT_NEAR(State()->strip_offset, max, 0.01f);
  EXPECT_EQ(V()->selected, 11);
  ClickTab(State()->tab_bounds.len - 2);  // shown now
  TabBarScrollState::OnTabClick(State(), &ctx, &click, 0);
  RunReveal();
  EXPECT_NEAR(State()->strip_offset, 0, 0.01f);
}

TEST_F(TabStripWindowTest, AHandScrollDuringARevealStopsItWhereTheUserLeftIt) {
  Open(12, TabVariant::Tab, false);
  int i = PartlyHidden();
  ASSERT_GT(i, 0);
  ClickTab(i);
  Frame();
  Frame();
  f32 midway = State()->strip_offset;
  ASSERT_TRUE(State()->animating);
  ASSERT_GT(midway, 0);
  Bounds strip = State()->strip_bounds;
  TestSimulateScrollWheel(w, base::PointF{strip.x + 20, strip.y + strip.h / 2}, base::PointF{-12, 0}, Modifiers{});
  Frame();
  f32 left = State()->strip_offset;
  EXPECT_NEAR(left, midway + 12, 0.5f);
  EXPECT_FALSE(State()->animating);
  for (int k = 0; k < 20; k++) Frame();
  EXPECT_EQ(State()->strip_offset, left);
}

TEST_F(TabStripWindowTest, ACallerThatOwnsTheScrollHearsEveryChangeAndItsOffsetIsDrawn) {
  Open(12, TabVariant::Pill, true);
  int i = PartlyHidden();
  ASSERT_GT(i, 0);
  ClickTab(i);
  RunReveal();
  StripView* v = V();
  ASSERT_GE(v->heardOffsets.size(), 3u);
  EXPECT_TRUE(std::is_sorted(v->heardOffsets.begin(), v->heardOffsets.end()));
  EXPECT_EQ(v->heardOffsets.back(), v->callerOffset);
  EXPECT_EQ(State()->offset, 0);  // the bar never kept it
  EXPECT_EQ(State()->strip_offset, v->callerOffset);
  // The caller moves its offset: the bar draws it.
  v->callerOffset = 40;
  Notify(nullptr);
  w->redraw = true;
  Frame();
  EXPECT_EQ(State()->strip_offset, 40);
}

// The indicator of the last frame: the strip's absolutely placed child, or null.
El* IndicatorOf(El* list) {
  El* strip = ComponentFindId(list, "tabs-inner");
  for (El* c = strip ? strip->firstChild : nullptr; c; c = c->next) {
    if (c->style.flags & StyleAbsolute) return c;
  }
  return nullptr;
}

TEST_F(TabStripWindowTest, TheIndicatorSlidesAndStretchesBetweenTabsAfterAStaticFirstFrame) {
  static const char* const kLabels[] = {"A", "Mid", "A much longer label", "D"};
  Open(4, TabVariant::Pill, false, false, false, kLabels, false);
  // The first frame knows no bounds yet: the selected tab shows its own selected look.
  El* tab0 = ComponentFindId(V()->list, "0");
  ASSERT_NE(tab0, nullptr);
  EXPECT_EQ(tab0->style.bg.color, ThemeNow(app)->primary_background);
  EXPECT_EQ(IndicatorOf(V()->list), nullptr);
  Frame();
  El* ind = IndicatorOf(V()->list);
  ASSERT_NE(ind, nullptr);
  EXPECT_FALSE(ComponentFindId(V()->list, "0")->style.flags & StyleHasBg);
  EXPECT_EQ(ind->style.bg.color, ThemeNow(app)->primary_background);
  TabBarScrollState* s = State();
  Bounds from = s->tab_bounds[0], to = s->tab_bounds[2];
  EXPECT_NEAR(ind->bounds.x, from.x, 0.01f);
  EXPECT_NEAR(ind->bounds.w, from.w, 0.01f);
  ASSERT_GT(to.w, from.w + 40);

  V()->selected = 2;
  w->redraw = true;
  std::vector<Bounds> placed;
  for (int k = 0; k < 60; k++) {
    Frame();
    if (El* now = IndicatorOf(V()->list)) placed.push_back(now->bounds);
  }
  ASSERT_FALSE(placed.empty());
  int sliding = 0, stretching = 0;
  for (const Bounds& b : placed) {
    sliding += b.x > from.x + 1 && b.x < to.x - 1;
    stretching += b.w > from.w + 1 && b.w < to.w - 1;
  }
  EXPECT_GE(sliding, 2) << "the indicator jumped between the tabs";
  EXPECT_GE(stretching, 2) << "the indicator's width jumped";
  EXPECT_NEAR(placed.back().x, to.x, 0.05f);
  EXPECT_NEAR(placed.back().w, to.w, 0.05f);
}

TEST_F(TabStripWindowTest, AnOutlineBarKeepsItsSelectedBorderOnceBoundsAreRecorded) {
  Open(3, TabVariant::Outline, false);
  for (int k = 0; k < 5; k++) Frame();
  El* tab = ComponentFindId(V()->list, "0");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->style.border, 1);
  EXPECT_EQ(tab->style.borderColor, ThemeNow(app)->primary_background);
  EXPECT_EQ(tab->style.fg, ThemeNow(app)->primary_background);
  EXPECT_EQ(IndicatorOf(V()->list), nullptr);
  EXPECT_EQ(ComponentFindId(V()->list, "1")->style.borderColor, ThemeNow(app)->border);
}

TEST_F(TabStripWindowTest, TheOverflowMenuChecksTheSelectedTabAndAChoiceActsAsAClickOnIt) {
  Open(12, TabVariant::Tab, false, true, true);
  ASSERT_TRUE(State()->measured);
  f32 stripRight = State()->strip_bounds.x + State()->strip_bounds.w;
  TestSimulateClick(w, base::PointF{stripRight + 12, State()->strip_bounds.y + 16}, Modifiers{});
  std::vector<El*> rows;
  std::function<void(El*)> collect = [&](El* el) {
    for (El* c = el ? el->firstChild : nullptr; c; c = c->next) {
      if (c->role == RoleMenuItem) rows.push_back(c);
      collect(c);
    }
  };
  collect(V()->list);
  ASSERT_EQ(rows.size(), 12u) << "the menu did not open with a row per tab";
  for (int i = 0; i < 12; i++) {
    SCOPED_TRACE(i);
    base::Str name = rows[i]->Aria().ariaLabel;
    std::string text(name.s ? name.s : "", size_t(name.len));
    if (i == 1) EXPECT_EQ(text, "");  // the icon alone
    else if (i == 2) EXPECT_EQ(text, "Unnamed");
    else EXPECT_EQ(text, "Tab " + std::to_string(i));
    // The icon row is an element row: checked when selected, else not checkable at all.
    EXPECT_EQ(rows[i]->ariaToggled, i == 0 ? ToggledOn : i == 1 ? ToggledNone : ToggledOff);
    EXPECT_EQ((rows[i]->ariaFlags & 1) != 0, i == 3);
  }
  // Tab 7 is out of sight: choosing it picks it and reveals it.
  Bounds row = rows[7]->bounds;
  TestSimulateClick(w, base::PointF{row.x + row.w / 2, row.y + row.h / 2}, Modifiers{});
  EXPECT_EQ(V()->picks, std::vector<int>{7});
  ASSERT_TRUE(State()->animating);
  RunReveal();
  Bounds shown = State()->tab_bounds[7];
  EXPECT_GE(shown.x, State()->strip_bounds.x - 0.01f);
  EXPECT_LE(shown.x + shown.w, stripRight + 0.01f);
}

TEST_F(TabStripWindowTest, TabsShowTheRingColouredFocusLineOnlyAfterKeyboardInput) {
  Open(3, TabVariant::Pill, false);
  El* tab = ComponentFindId(V()->list, "1");
  ASSERT_NE(tab, nullptr);
  EXPECT_FALSE(tab->style.textBits & 1);
  TestSimulateKeystrokes(w, "tab");
  Frame();
  tab = ComponentFindId(V()->list, "1");
  EXPECT_TRUE(tab->style.textBits & 1);
  EXPECT_EQ((tab->style.textBits >> 1) & 3, 1);  // the inset line
  EXPECT_EQ(tab->Cold().focusLineColor, ThemeNow(app)->ring);
}

// Folder tab shapes painted alone: a wide one with rounded top corners, a narrow one (less than
// twice its overhang) with square ones; both flare at the bottom.
struct FolderShapes {
  FolderTabPaint wide{8, Rgba{200, 30, 30, 255}}, narrow{8, Rgba{200, 30, 30, 255}};
  static El* Render(FolderShapes* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}));
    root->Child(Div(ctx->arena)->Absolute()->Left(20)->Top(20)->W(100)->H(40)->PaintHook(&PaintFolderTab, &v->wide));
    root->Child(Div(ctx->arena)->Absolute()->Left(200)->Top(20)->W(14)->H(40)->PaintHook(&PaintFolderTab, &v->narrow));
    return root;
  }
};

TEST_F(ComponentAppTest, AFolderTabNarrowerThanTwiceItsOverhangHasSquareTopCorners) {
  Entity<FolderShapes> e = EntityNew<FolderShapes>(app);
  Window* w = TestWindowOpen(app, e.id, 260, 80, 1);
  ASSERT_NE(w, nullptr);
  w->redraw = true;
  HeadlessFrame f(w, 260, 80);
  const Rgba red{200, 30, 30, 255}, white{255, 255, 255, 255};
  struct Probe {
    int x, y;
    bool filled;
  } probes[] = {
      {20 + 8, 20, false},  // wide: the rounded top-left corner leaves its corner pixel
      {20 + 12, 22, true},  // past the corner's curve
      {207, 20, true},      // narrow: the top reaches its corner pixel, square
      {204, 20, false},     // and starts no further out than the foot's inner edge
      {27, 58, true},       // the left foot flares out under its curve
      {21, 55, false},      // above the curve
      {113, 58, true},      // the right foot
      {119, 55, false},     // above its curve
      {207, 58, true},      // the narrow tab's right foot
  };
  for (const Probe& p : probes) {
    Rgba got = ComponentPixel(f, p.x, p.y);
    EXPECT_TRUE(ComponentNear(got, p.filled ? red : white, 60)) << p.x << "," << p.y << " " << ComponentHex(got);
  }
}

}  // namespace
}  // namespace vorn::component
