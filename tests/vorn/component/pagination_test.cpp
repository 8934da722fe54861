// The themed pager on a headless window: which buttons a row shows (a table of totals, current
// pages and visible counts, with extreme values a script may pass), what each click reports, the
// ellipsis menus' pages and their one report, a disabled row, right-to-left, the setters' clamps,
// and a painted row (light and dark) with the current page outlined and an ellipsis menu open.

#include "vorn/component/pagination.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/component/component_test.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

struct PgRecorder {
  std::vector<i64> pages;
  static void On(PgRecorder* r, Ctx*, const void*, u64 page) { r->pages.push_back(i64(page)); }
};

struct PgView {
  i64 current = 1, total = 1, visible = 5;
  bool disabled = false, compact = false;
  Entity<PgRecorder> recorder{kNoEntity};
  El* root = nullptr;

  static El* Render(PgView* v, Ctx* ctx) {
    El* page = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(ThemeNow(ctx->app)->background));
    Listener l = ListenerOf(v->recorder.id, reinterpret_cast<ListenerFn>(&PgRecorder::On));
    v->root = Pagination::New(ctx, v->current, v->total)
                  ->VisiblePages(v->visible)
                  ->Disabled(v->disabled)
                  ->Compact(v->compact)
                  ->OnChange(l)
                  ->IntoEl();
    return page->Child(v->root);
  }
};

std::string PgText(const El* el) {
  if (!el) return "";
  if (el->text.len > 0) return std::string(el->text.s, size_t(el->text.len));
  for (const El* c = el->firstChild; c; c = c->next) {
    std::string t = PgText(c);
    if (!t.empty()) return t;
  }
  return "";
}

class PaginationTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    Entity<PgView> e = EntityNew<PgView>(app);
    v = EntityGet(app, e);
    v->recorder = EntityNewState<PgRecorder>(app);
    w = TestWindowOpen(app, e.id, 1400, 400, 1);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    LayoutDirectionSetGlobal(app, LayoutLtr);
    ComponentAppTest::TearDown();
  }
  void Show(i64 current, i64 total, i64 visible = 5) {
    v->current = current;
    v->total = total;
    v->visible = visible;
    Frame();
  }
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  std::vector<i64>& Reported() { return EntityGet(app, v->recorder)->pages; }
  // "<! 1 … 9 10 11 … 20 >": the row's buttons in order; "!" after a disabled one.
  std::string Row() {
    std::string out;
    for (El* c = v->root ? v->root->firstChild : nullptr; c; c = c->next) {
      if (!out.empty()) out += " ";
      std::string id = c->id.s ? std::string(c->id.s, size_t(c->id.len)) : "";
      out += id == "prev" ? "<" : id == "next" ? ">" : id.rfind("ellipsis-", 0) == 0 ? "…" : PgText(c);
      El* button = id.rfind("ellipsis-", 0) == 0 ? ComponentFindId(c, id.c_str()) : c;
      if (button && (button->ariaFlags & 1)) out += "!";
    }
    return out;
  }
  El* Find(const char* id) { return ComponentFindId(v->root, id); }
  void Click(El* el) {
    ASSERT_NE(el, nullptr);
    TestSimulateClick(w, base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2}, Modifiers{});
    Frame();
  }
  // The ellipsis's menu, opened by a click on the ellipsis: its rows' pages as reported when
  // each is chosen (the menu reopened before each choice); of a long menu the first and the
  // last row's, with the number of rows in `*rows_out`.
  std::vector<i64> MenuPages(const char* ellipsis, int* rows_out = nullptr) {
    std::vector<i64> pages;
    Click(Find(ellipsis));
    PopupMenuState* m = PopupMenuOf(app, EllipsisMenu(ellipsis));
    if (!m || !m->open) return pages;
    int rows = m->rows.len;
    if (rows_out) *rows_out = rows;
    for (int row = 0; row < rows; row++) {
      if (rows_out && row > 0 && row < rows - 1) continue;
      Reported().clear();
      if (row > 0) Click(Find(ellipsis));
      m = PopupMenuOf(app, EllipsisMenu(ellipsis));
      if (!m || !m->open) break;
      Ctx ctx{app, w, nullptr, kNoEntity, 0};
      PopupMenuConfirm(m, &ctx, row, nullptr);
      Frame();
      if (Reported().size() != 1) return {};
      pages.push_back(Reported()[0]);
      if (PopupMenuOf(app, EllipsisMenu(ellipsis))->open) return {};  // a choice closes the menu
    }
    return pages;
  }
  EntityId EllipsisMenu(const char* ellipsis) {
    Ctx ctx{app, w, nullptr, kNoEntity, 0};
    IdScope scope(&ctx, base::Str("pagination"));
    return PopupMenuStateFor(&ctx, base::Str(ellipsis)).id;
  }

  PgView* v = nullptr;
  Window* w = nullptr;
};

TEST_F(PaginationTest, RowsForTotalsCurrentPagesAndVisibleCounts) {
  struct Case {
    i64 current, total, visible;
    const char* want;
  } cases[] = {
      {0, 0, 5, "<! >!"},  // no pages at all: two disabled arrows
      {10, 20, 5, "< 1 … 9 10 11 … 20 >"},
      {1, 20, 5, "<! 1 2 3 … 20 >"},
      {20, 20, 5, "< 1 … 18 19 20 >!"},
      {1, 500, 5, "<! 1 2 3 … 500 >"},
      {500, 500, 5, "< 1 … 498 499 500 >!"},
      {-7, 3, 5, "<! 1 2 3 >"},   // clamped to the first page
      {9, 4, 5, "< 1 2 3 4 >!"},  // clamped to the last
      {LLONG_MAX, LLONG_MAX, 5,
       "< 1 … 9223372036854775805 9223372036854775806 9223372036854775807 >!"},  // no overflow at the top
  };
  for (const Case& c : cases) {
    Show(c.current, c.total, c.visible);
    EXPECT_EQ(Row(), c.want) << c.current << " of " << c.total;
  }
}

TEST_F(PaginationTest, AHugeVisibleCountGivesAtMostOneHundredAndOneButtons) {
  for (i64 visible : {i64(1000000000000), i64(LLONG_MAX)}) {
    Show(500000, 1000000, visible);
    int buttons = ComponentChildCount(v->root) - 2;  // less the arrows
    EXPECT_LE(buttons, 101) << visible;
    EXPECT_GE(buttons, 99) << visible;
  }
}

TEST_F(PaginationTest, ClicksReportThePageAndTheCurrentPageReportsNothing) {
  Show(10, 20);
  struct Step {
    const char* id;
    std::vector<i64> want;
  } steps[] = {{"prev", {9}}, {"next", {11}}, {"11", {11}}, {"20", {20}}, {"10", {}}};
  for (const Step& s : steps) {
    Reported().clear();
    Click(Find(s.id));
    EXPECT_EQ(Reported(), s.want) << s.id;
  }
}

TEST_F(PaginationTest, EllipsisMenusListTheHiddenPagesAndReportOneChoice) {
  Show(10, 20);
  std::vector<i64> first = MenuPages("ellipsis-1"), second = MenuPages("ellipsis-5");
  EXPECT_EQ(first, (std::vector<i64>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(second, (std::vector<i64>{12, 13, 14, 15, 16, 17, 18, 19}));
  struct Case {
    i64 current;
    const char* ellipsis;
    i64 from, to;
  } cases[] = {{1, "ellipsis-3", 4, 103}, {500, "ellipsis-1", 398, 497}};
  for (const Case& c : cases) {
    Show(c.current, 500);
    int rows = 0;
    std::vector<i64> pages = MenuPages(c.ellipsis, &rows);
    EXPECT_EQ(rows, 100) << c.current;
    EXPECT_EQ(pages, (std::vector<i64>{c.from, c.to})) << c.current;
  }
}

TEST_F(PaginationTest, ADisabledRowDisablesEveryButtonReportsNothingAndOpensNoMenu) {
  v->disabled = true;
  Show(10, 20);
  EXPECT_EQ(Row(), "<! 1! …! 9! 10! 11! …! 20! >!");
  for (const char* id : {"prev", "next", "11", "ellipsis-1"}) Click(Find(id));
  EXPECT_TRUE(Reported().empty());
  PopupMenuState* m = PopupMenuOf(app, EllipsisMenu("ellipsis-1"));
  EXPECT_TRUE(!m || !m->open);
}

TEST_F(PaginationTest, RightToLeftRunsBackwardsAndPreviousStillPointsBack) {
  Show(10, 20);
  float prevLtr = Find("prev")->bounds.x, nextLtr = Find("next")->bounds.x;
  EXPECT_LT(prevLtr, nextLtr);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  Frame();
  EXPECT_GT(Find("prev")->bounds.x, Find("next")->bounds.x);
  EXPECT_GT(Find("9")->bounds.x, Find("11")->bounds.x);
  Reported().clear();
  Click(Find("prev"));
  EXPECT_EQ(Reported(), (std::vector<i64>{9}));
}

TEST_F(PaginationTest, CompactShowsOnlyTheArrows) {
  v->compact = true;
  Show(10, 20);
  EXPECT_EQ(ComponentChildCount(v->root), 2);
  EXPECT_EQ(PgText(Find("prev")), "");  // icons alone
}

TEST(PaginationBuilder, TotalAfterCurrentLowersItAndCurrentAfterTotalDoesNot) {
  Pagination* p = Pagination::New(nullptr, 3, 8);
  ASSERT_NE(p, nullptr);
  p->CurrentPage(9)->TotalPages(5);
  EXPECT_EQ(p->current, 5);
  p->TotalPages(5)->CurrentPage(9);
  EXPECT_EQ(p->current, 9);
  p->CurrentPage(-4)->TotalPages(0);
  EXPECT_EQ(p->current, 1);
  EXPECT_EQ(p->total, 1);
  BuilderDone(p);
}

TEST(PaginationMenuPages, RunsOfAtMostAHundredAndOneAndExtremeBounds) {
  struct Case {
    i64 first, last, current, from, to;
  } cases[] = {
      {2, 8, 10, 2, 8},
      {2, 102, 1, 2, 102},                                    // 101 pages fit
      {2, 497, 500, 397, 497},                                // past the run: its end
      {4, 499, 1, 4, 104},                                    // before the run: its start
      {9, 3, 1, 9, 3},                                        // an empty run stays empty
      {LLONG_MIN, LLONG_MAX, 0, LLONG_MAX - 100, LLONG_MAX},  // a span no i64 holds
      {LLONG_MIN, LLONG_MAX, LLONG_MIN - 0, LLONG_MAX - 100, LLONG_MAX},
  };
  for (const Case& c : cases) {
    i64 from = 0, to = 0;
    PaginationEllipsisMenuPages(c.first, c.last, c.current, &from, &to);
    EXPECT_EQ(from, c.from) << c.first << ".." << c.last;
    EXPECT_EQ(to, c.to) << c.first << ".." << c.last;
  }
}

TEST(PaginationFrame, LightAndDarkShowTheCurrentPageOutlinedAndAnOpenMenu) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string what = mode == ThemeModeDark ? "dark" : "light";
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    Entity<PgView> e = EntityNew<PgView>(app);
    PgView* v = EntityGet(app, e);
    v->recorder = EntityNewState<PgRecorder>(app);
    v->current = 10;
    v->total = 20;
    Window* w = TestWindowOpen(app, e.id, 640, 360, 1);
    ASSERT_NE(w, nullptr);
    w->redraw = true;
    TestSettle(w);
    El* ellipsis = ComponentFindId(v->root, "ellipsis-1");
    ASSERT_NE(ellipsis, nullptr);
    Bounds at = ellipsis->bounds;
    HeadlessFrame closed(w, 640, 360);
    TestSimulateClick(w, base::PointF{at.x + at.w / 2, at.y + at.h / 2}, Modifiers{});
    TestAdvanceClock(app, 200);  // past the menu's appear motion on the pinned clock
    w->redraw = true;
    TestSettle(w);
    HeadlessFrame frame(w, 640, 360);
    EXPECT_TRUE(frame.WritePng("component_frames", ("pagination_" + what + ".png").c_str()));
    const vorn::Theme& t = *ThemeNow(app);
    Bounds cur = ComponentFindId(v->root, "10")->bounds, other = ComponentFindId(v->root, "11")->bounds;
    // The current page's outline: border-coloured pixels along its left edge, none along the
    // next page's.
    auto edgeInk = [&](Bounds b) {
      int n = 0;
      for (int y = int(b.y + 4); y < int(b.y + b.h - 4); y++)
        n += !ComponentNear(ComponentPixel(frame, int(b.x), y), t.background, 6);
      return n;
    };
    EXPECT_GT(edgeInk(cur), int(cur.h) / 2) << what;
    EXPECT_EQ(edgeInk(other), 0) << what;
    // The open menu below the ellipsis: its border and its numbers' ink where the page was bare
    // before the click.
    Bounds below{at.x, at.y + at.h + 4, 60, 200};
    int bare = int(below.w * below.h);
    EXPECT_EQ(ComponentCountNear(closed, below, t.background, 0), bare) << what;
    EXPECT_LT(ComponentCountNear(frame, below, t.background, 0), bare - 300) << what;
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
