// The styled list over a kit list state in a headless window: only the rows near the viewport are
// built and they follow the scroll offset; the selected row's look; keys move and confirm the
// selection unless the list keeps no focus; the empty, initial and loading views; loading more
// near the end once per change; the first frame's viewport; item rows (disabled, right-clicked,
// check column under right-to-left); the natural content height.

#include "vorn/component/list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component_test.h"
#include "vorn/base/fmt.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {
namespace {

constexpr float kLtW = 400, kLtH = 300;

struct LtView {
  Entity<ListState> list{kNoEntity};
  int count = 1000;
  float h = 0;
  bool loading = false;
  bool hasMore = false;
  bool noFocus = false;
  bool searchable = false;
  bool withEmpty = false;
  bool withInitial = false;
  int disabledRow = -1;
  float rowContentH = 0;      // positive: every row's content is a box this high instead of a text
  float firstContentH = 0;    // positive: the first row's alone (the row the list measures)
  std::vector<int> sections;  // not empty: the items of each section, each under a header row
  InputState query;
  El* root = nullptr;
  El* emptyEl = nullptr;
  El* initialEl = nullptr;
  int rendered = 0;
  int loadMores = 0;
  int confirms = 0;

  static ListItem* Row(Ctx* ctx, void* user, int, int row, int flat) {
    auto* v = static_cast<LtView*>(user);
    v->rendered++;
    El* text = TextEl(ctx->arena, base::fmt("Row %d", flat));
    if (v->rowContentH > 0) text = Div(ctx->arena)->H(v->rowContentH)->Child(text);
    if (v->firstContentH > 0 && flat == 0) text = Div(ctx->arena)->H(v->firstContentH)->Child(text);
    return ListItem::New(ctx, text)->Disabled(row == v->disabledRow);
  }
  static int Items(Ctx*, void* user, int section) {
    auto* v = static_cast<LtView*>(user);
    return v->sections.empty() ? v->count : v->sections[size_t(section)];
  }
  static int Sections(Ctx*, void* user) { return int(static_cast<LtView*>(user)->sections.size()); }
  static El* Header(Ctx* ctx, void*, int section) { return TextEl(ctx->arena, base::fmt("Header %d", section)); }
  static bool Loading(Ctx*, void* user) { return static_cast<LtView*>(user)->loading; }
  static bool HasMore(Ctx*, void* user) { return static_cast<LtView*>(user)->hasMore; }
  static void OnLoadMore(LtView* v, Ctx*, const void*) { v->loadMores++; }
  static void OnConfirm(LtView* v, Ctx*, const bool*) { v->confirms++; }

  static El* Render(LtView* v, Ctx* ctx) {
    ListDelegate d;
    d.userData = v;
    d.itemsCount = &Items;
    d.renderItem = &Row;
    if (!v->sections.empty()) {
      d.sectionsCount = &Sections;
      d.renderSectionHeader = &Header;
    }
    d.loading = &Loading;
    d.hasMore = &HasMore;
    d.onLoadMore = Listen(Entity<LtView>{ctx->self}, &OnLoadMore);
    d.onConfirm = Listen(Entity<LtView>{ctx->self}, &OnConfirm);
    List* l = List::New(ctx, base::Str("lt-list"), v->list)->WithDelegate(d)->H(v->h);
    l->noFocus = v->noFocus;
    if (v->searchable) l->Searchable(&v->query, Listener{});
    if (v->withEmpty) l->Empty(v->emptyEl = TextEl(ctx->arena, base::Str("Nothing here")));
    if (v->withInitial) l->Initial(v->initialEl = TextEl(ctx->arena, base::Str("Type to search")));
    v->root = Div(ctx->arena)->SizeFull()->FlexCol()->Child(l->IntoEl());
    return v->root;
  }
};

int LtRowsBuilt(const El* el, int depth = 0) {
  if (!el || depth > 64) return 0;
  int n = el->id.s && el->id.len > 11 && std::string(el->id.s, 11) == "index-path(" ? 1 : 0;
  for (const El* c = el->firstChild; c; c = c->next) n += LtRowsBuilt(c, depth + 1);
  return n;
}

class ListFrameTest : public ComponentAppTest {
 protected:
  void Open() {
    Entity<LtView> e = EntityNew<LtView>(app);
    view = EntityGet(app, e);
    view->list = EntityNewState<ListState>(app);
    configure();
    w = TestWindowOpen(app, e.id, kLtW, kLtH, 1);
    Frame();
  }
  void Frame() {
    w->redraw = true;
    WindowDrawFrameHeadless(w, kLtW, kLtH);
  }
  ListState* S() { return EntityGet(app, view->list); }
  El* Row(int section, int row) {
    std::string id = "index-path(" + std::to_string(section) + "," + std::to_string(row) + ",0)";
    return ComponentFindId(view->root, id.c_str());
  }

  std::function<void()> configure = [] {};
  LtView* view = nullptr;
  Window* w = nullptr;
};

TEST_F(ListFrameTest, BuildsOnlyTheRowsNearTheViewportAndFollowsTheScroll) {
  Open();
  ASSERT_NE(w, nullptr);
  Frame();  // the second frame knows the laid-out viewport
  ListState* s = S();
  EXPECT_NEAR(s->viewport_height, kLtH, 1);
  float rowH = s->item_height;
  ASSERT_GT(rowH, 10);
  ASSERT_LT(rowH, 60);
  int built = LtRowsBuilt(view->root);
  int visible = int(kLtH / rowH);
  EXPECT_GE(built, visible);
  EXPECT_LE(built, visible + 4);
  ASSERT_NE(Row(0, 0), nullptr);
  EXPECT_EQ(Row(0, 100), nullptr);
  EXPECT_FLOAT_EQ(s->content_height, rowH * 1000);

  s->scroll_offset = rowH * 500;
  Frame();
  EXPECT_EQ(Row(0, 0), nullptr);
  El* r500 = Row(0, 500);
  ASSERT_NE(r500, nullptr);
  EXPECT_NEAR(r500->bounds.y, 0, 1);  // the row at the offset sits at the top of the list
  EXPECT_LE(LtRowsBuilt(view->root), visible + 4);
}

// Every row is as high as the measured first row: a shorter row's content is centred in it, its
// content box spanning the row inside the padding, with the right-click outline over it or not.
TEST_F(ListFrameTest, AShorterRowsContentIsCentredInsideThePaddingOfTheMeasuredHeight) {
  configure = [this] { view->firstContentH = 60; };
  Open();
  S()->right_clicked = 2;
  Frame();
  float rem = WindowRemSize(w);
  ASSERT_FLOAT_EQ(S()->item_height, 60 + 0.5f * rem);
  for (int row : {1, 2}) {
    El* r = Row(0, row);
    ASSERT_NE(r, nullptr) << row;
    EXPECT_EQ(ComponentChildCount(r), row == 2 ? 2 : 1) << "the content box, and the outline of the right-clicked";
    El* box = r->firstChild;
    El* text = box ? box->firstChild : nullptr;
    ASSERT_TRUE(text && text->kind == ElText) << row;
    EXPECT_FLOAT_EQ(r->bounds.h, S()->item_height) << row;
    EXPECT_FLOAT_EQ(box->bounds.x, r->bounds.x + 0.75f * rem) << row;
    EXPECT_FLOAT_EQ(box->bounds.w, r->bounds.w - 1.5f * rem) << row;
    EXPECT_FLOAT_EQ(text->bounds.x, box->bounds.x) << row;
    EXPECT_LT(text->bounds.h, 40) << row;
    EXPECT_NEAR(text->bounds.y + text->bounds.h / 2, r->bounds.y + r->bounds.h / 2, 0.01) << row;
  }
}

// The row is measured on every frame in a layout cache kept between frames: a row that changes
// must be measured anew, and one that changes back must get its first height again.
TEST_F(ListFrameTest, TheMeasuredRowHeightFollowsTheRowFromFrameToFrame) {
  Open();
  Frame();
  float text = S()->item_height;
  ASSERT_GT(text, 10);
  const float tall[] = {60, 90, 0, 60};
  for (float h : tall) {
    view->rowContentH = h;
    Frame();
    // A content box of h under the item's vertical padding of a quarter rem on each side.
    float want = h > 0 ? h + 0.5f * WindowRemSize(w) : text;
    EXPECT_FLOAT_EQ(S()->item_height, want) << "content " << h;
    EXPECT_FLOAT_EQ(S()->content_height, want * 1000) << "content " << h;
  }
}

TEST_F(ListFrameTest, TheWheelScrollsTheRowsAndTheStateKeepsTheOffset) {
  Open();
  Frame();
  TestSimulateScrollWheel(w, base::PointF{100, 150}, base::PointF{0, -600}, Modifiers{});
  Frame();
  ListState* s = S();
  EXPECT_GT(s->scroll_offset, 100);
  int first = int(s->scroll_offset / s->item_height);
  EXPECT_EQ(Row(0, 0), nullptr);
  ASSERT_NE(Row(0, first + 1), nullptr);
}

TEST_F(ListFrameTest, TheSelectedRowIsFilledAndKeysMoveAndConfirm) {
  Open();
  ListState* s = S();
  ASSERT_NE(s->focus_handle, 0);
  TestFocus(w, s->focus_handle);
  TestSimulateKeystrokes(w, "down down");
  EXPECT_EQ(s->selected, 1);
  TestSimulateKeystrokes(w, "up up");  // from the first: wraps to the last
  EXPECT_EQ(s->selected, 999);
  EXPECT_GT(s->scroll_offset, 0);  // the last row was brought into view
  TestSimulateKeystrokes(w, "enter");
  EXPECT_EQ(view->confirms, 1);
  Frame();
  El* last = Row(0, 999);
  ASSERT_NE(last, nullptr);
  const Theme& t = *ThemeNow(app);
  EXPECT_TRUE(last->style.flags & StyleHasBg);
  EXPECT_EQ(last->style.bg.color.Word(), t.list_active_background.Word());
  El* other = Row(0, 998);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->style.flags & StyleHasBg);
  EXPECT_TRUE(other->style.flags & StyleHasHoverBg);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(s->selected, -1);
}

TEST_F(ListFrameTest, WithoutFocusTheListBindsNoKeys) {
  configure = [this] { view->noFocus = true; };
  Open();
  ListState* s = S();
  TestFocus(w, s->focus_handle);
  TestSimulateKeystrokes(w, "down");
  EXPECT_EQ(s->selected, -1);
}

TEST_F(ListFrameTest, AClickSelectsAndConfirmsTheRow) {
  Open();
  Frame();
  El* row = Row(0, 2);
  ASSERT_NE(row, nullptr);
  TestSimulateClick(w, base::PointF{row->bounds.x + 5, row->bounds.y + row->bounds.h / 2}, Modifiers{});
  EXPECT_EQ(S()->selected, 2);
  EXPECT_EQ(view->confirms, 1);
}

TEST_F(ListFrameTest, AnEmptyListShowsTheInboxOrTheGivenView) {
  configure = [this] { view->count = 0; };
  Open();
  EXPECT_EQ(LtRowsBuilt(view->root), 0);
  El* body = ComponentFindId(view->root, "lt-list");
  ASSERT_NE(body, nullptr);
  bool inbox = false;
  std::function<void(El*)> walk = [&](El* el) {
    if (ElIconPath(el).len > 0 &&
        std::string(ElIconPath(el).s, size_t(ElIconPath(el).len)).find("inbox") != std::string::npos)
      inbox = true;
    for (El* c = el->firstChild; c; c = c->next) walk(c);
  };
  walk(body);
  EXPECT_TRUE(inbox);

  view->withEmpty = true;
  Frame();
  ASSERT_NE(view->emptyEl, nullptr);
  EXPECT_GT(view->emptyEl->bounds.w, 0);  // laid out: it is in the tree
}

TEST_F(ListFrameTest, AnEmptyQueryShowsTheInitialViewUntilTyped) {
  configure = [this] {
    view->searchable = true;
    view->withInitial = true;
  };
  Open();
  EXPECT_EQ(LtRowsBuilt(view->root), 0);
  ASSERT_NE(view->initialEl, nullptr);
  EXPECT_GT(view->initialEl->bounds.w, 0);
  ASSERT_NE(ComponentFindId(view->root, "search"), nullptr);
  InputSetValue(&view->query, base::Str("R"));
  Frame();
  EXPECT_GT(LtRowsBuilt(view->root), 0);
}

TEST_F(ListFrameTest, LoadingShowsThreeSkeletonRowsWhateverTheCount) {
  configure = [this] { view->loading = true; };
  Open();
  EXPECT_EQ(LtRowsBuilt(view->root), 0);
  El* body = ComponentFindId(view->root, "lt-list");
  ASSERT_NE(body, nullptr);
  // root > body > loading view > three rows of two skeletons
  El* list = body->lastChild;
  ASSERT_NE(list, nullptr);
  El* loadingView = list->firstChild;
  ASSERT_NE(loadingView, nullptr);
  EXPECT_EQ(ComponentChildCount(loadingView), 3);
  EXPECT_EQ(ComponentChildCount(loadingView->firstChild), 2);
}

TEST_F(ListFrameTest, NearTheEndItAsksForMoreOnceUntilTheTotalOrTheLoadingAnswerChanges) {
  configure = [this] {
    view->count = 30;
    view->hasMore = true;
  };
  Open();
  for (int i = 0; i < 10; i++) Frame();
  EXPECT_EQ(view->loadMores, 1);  // one request over eleven frames at the end, not one a frame

  // The application answered with more rows; the user is at the end of them again.
  view->count = 60;
  Frame();
  S()->scroll_offset = S()->content_height - S()->viewport_height;
  for (int i = 0; i < 5; i++) Frame();
  EXPECT_EQ(view->loadMores, 2);

  // While loading nothing is asked; a fetch that ended without rows may ask once more.
  view->loading = true;
  for (int i = 0; i < 3; i++) Frame();
  EXPECT_EQ(view->loadMores, 2);
  view->loading = false;
  for (int i = 0; i < 5; i++) Frame();
  EXPECT_EQ(view->loadMores, 3);
}

// Which view the list's body shows, by the state of the list.
TEST_F(ListFrameTest, TheBodyShowsOneViewByCountSearchAndLoading) {
  enum Shown { Rows, Inbox, EmptyEl, InitialEl, Skeletons };
  struct Case {
    const char* name;
    int count;
    bool loading, searchable, withEmpty, withInitial;
    const char* query;
    Shown shown;
  } cases[] = {
      {"rows", 1000, false, false, false, false, "", Rows},
      {"empty: the inbox", 0, false, false, false, false, "", Inbox},
      {"empty with a view", 0, false, false, true, false, "", EmptyEl},
      {"empty query with an initial view", 1000, false, true, false, true, "", InitialEl},
      {"empty query without one: the rows", 1000, false, true, false, false, "", Rows},
      {"one character typed", 1000, false, true, false, true, "R", Rows},
      {"loading over rows", 1000, true, false, false, false, "", Skeletons},
      {"loading over none", 0, true, false, true, false, "", Skeletons},
      {"loading over an empty query", 1000, true, true, false, true, "", Skeletons},
  };
  for (const Case& c : cases) {
    configure = [this, &c] {
      view->count = c.count;
      view->loading = c.loading;
      view->searchable = c.searchable;
      view->withEmpty = c.withEmpty;
      view->withInitial = c.withInitial;
      InputSetValue(&view->query, base::Str(c.query));
    };
    Open();
    El* list = ComponentFindId(view->root, "lt-list");
    ASSERT_NE(list, nullptr) << c.name;
    El* body = list->lastChild;
    ASSERT_NE(body, nullptr) << c.name;
    El* shown = body->firstChild;
    ASSERT_NE(shown, nullptr) << c.name;
    EXPECT_EQ(LtRowsBuilt(view->root) > 0, c.shown == Rows) << c.name;
    bool inbox =
        shown->firstChild && ElIconPath(shown->firstChild).len > 0 &&
        std::string(ElIconPath(shown->firstChild).s, size_t(ElIconPath(shown->firstChild).len)) == "icons/inbox.svg";
    EXPECT_EQ(inbox, c.shown == Inbox) << c.name;
    EXPECT_EQ(shown == view->emptyEl, c.shown == EmptyEl) << c.name;
    EXPECT_EQ(shown == view->initialEl, c.shown == InitialEl) << c.name;
    bool skeletons = ComponentChildCount(shown) == 3 && ComponentChildCount(shown->firstChild) == 2 &&
                     shown->firstChild->firstChild->style.radius == 4;
    EXPECT_EQ(skeletons, c.shown == Skeletons) << c.name;
  }
}

// A long list under section headers: the row at the offset is the one its section's rows and
// headers above it put there, before and after a section grows, and near the end of it all the
// list asks for more once.
TEST_F(ListFrameTest, SectionRowsStandBelowTheRowsAndHeadersAboveThemAsTotalsChange) {
  configure = [this] {
    view->sections = {4000, 0, 6000};
    view->hasMore = true;
  };
  Open();
  Frame();
  ListState* s = S();
  float item = s->item_height, header = s->header_height;
  ASSERT_GT(item, 10);
  ASSERT_GT(header, 5);
  EXPECT_FLOAT_EQ(s->content_height, 10000 * item + 2 * header);
  s->scroll_offset = 2 * header + 4010 * item;  // the eleventh item of the last section at the top
  Frame();
  El* row = Row(2, 10);
  ASSERT_NE(row, nullptr);
  EXPECT_NEAR(row->bounds.y, 0, 0.01);
  EXPECT_EQ(view->loadMores, 0);

  view->sections = {4000, 300, 6000};  // the empty section fills: its header and rows come in
  Frame();
  EXPECT_FLOAT_EQ(s->content_height, 10300 * item + 3 * header);
  EXPECT_EQ(Row(2, 10), nullptr);
  row = Row(1, 10);  // the same offset now falls in the middle section
  ASSERT_NE(row, nullptr);
  EXPECT_NEAR(row->bounds.y, 0, 0.01);

  s->scroll_offset = s->content_height - s->viewport_height;
  for (int i = 0; i < 3; i++) Frame();
  EXPECT_EQ(view->loadMores, 1);
  ASSERT_NE(Row(2, 5999), nullptr);
  // A float holds an offset this far down to about a thirtieth of a point.
  EXPECT_NEAR(Row(2, 5999)->bounds.y + Row(2, 5999)->bounds.h, s->viewport_height, 0.05);
}

TEST_F(ListFrameTest, FarFromTheEndItAsksForNothing) {
  configure = [this] { view->hasMore = true; };  // 1000 rows, about 10 visible
  Open();
  Frame();
  EXPECT_EQ(view->loadMores, 0);
}

TEST_F(ListFrameTest, DisabledRowsHaveNoHoverNoSelectionNoClicksAndMutedText) {
  configure = [this] { view->disabledRow = 1; };
  Open();
  S()->selected = 1;
  Frame();
  EXPECT_EQ(Row(0, 1), nullptr);  // a disabled row takes no path id: it is the row placed after row 0
  El* first = Row(0, 0);
  ASSERT_NE(first, nullptr);
  El* row = first->next;
  ASSERT_NE(row, nullptr);
  const Theme& t = *ThemeNow(app);
  EXPECT_FALSE(row->style.flags & StyleHasHoverBg);
  EXPECT_FALSE(row->style.flags & StyleHasBg);
  EXPECT_TRUE(row->Events().onClick.Empty());
  EXPECT_EQ(row->style.fg.Word(), t.muted_foreground.Word());
  TestSimulateClick(w, base::PointF{row->bounds.x + 5, row->bounds.y + row->bounds.h / 2}, Modifiers{});
  EXPECT_EQ(view->confirms, 0);
}

// Two lists of one view, each filling a box of its own height, build rows for their own viewport.
struct LtPair {
  Entity<ListState> a{kNoEntity}, b{kNoEntity};
  El* boxA = nullptr;
  El* boxB = nullptr;
  static ListItem* Row(Ctx* ctx, void*, int, int, int flat) {
    return ListItem::New(ctx, TextEl(ctx->arena, base::fmt("Row %d", flat)));
  }
  static El* Render(LtPair* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol();
    v->boxA = Div(ctx->arena)->WFrac(1)->H(100)->FlexCol();
    v->boxB = Div(ctx->arena)->WFrac(1)->H(180)->FlexCol();
    v->boxA->Child(List::New(ctx, base::Str("first"), v->a)->Items(nullptr, &Row)->Count(500)->IntoEl());
    v->boxB->Child(List::New(ctx, base::Str("second"), v->b)->Items(nullptr, &Row)->Count(500)->IntoEl());
    return root->Child(v->boxA)->Child(v->boxB);
  }
};

TEST_F(ListFrameTest, TwoListsOfOneViewKeepTheirViewportsApart) {
  Entity<LtPair> e = EntityNew<LtPair>(app);
  LtPair* v = EntityGet(app, e);
  v->a = EntityNewState<ListState>(app);
  v->b = EntityNewState<ListState>(app);
  w = TestWindowOpen(app, e.id, kLtW, kLtH, 1);
  for (int i = 0; i < 3; i++) Frame();
  ListState* a = EntityGet(app, v->a);
  ListState* b = EntityGet(app, v->b);
  EXPECT_NEAR(a->viewport_height, 100, 1);
  EXPECT_NEAR(b->viewport_height, 180, 1);
  int rowsA = LtRowsBuilt(v->boxA), rowsB = LtRowsBuilt(v->boxB);
  EXPECT_LE(rowsA, int(100 / a->item_height) + 3);
  EXPECT_GE(rowsB, int(180 / b->item_height));
  EXPECT_GT(rowsB, rowsA);
}

// --- Without a window ---

class ListBuildTest : public ComponentBuildTest {};

TEST_F(ListBuildTest, TheFirstBuildAssumesA320PointViewportAndCountClamps) {
  Entity<ListState> e = EntityNewState<ListState>(app);
  ListState* s = EntityGet(app, e);
  ASSERT_NE(List::New(&ctx, base::Str("l"), e)->Count(-3)->IntoEl(), nullptr);
  EXPECT_EQ(s->item_count, 0);
  EXPECT_EQ(s->section_counts.Size(), 1);
  EXPECT_FLOAT_EQ(s->viewport_height, 320);
  List::New(&ctx, base::Str("l2"), e)->Count(5)->H(100)->IntoEl();
  EXPECT_FLOAT_EQ(s->viewport_height, 100);
}

TEST_F(ListBuildTest, ContentHeightAddsSectionRowsAndPadding) {
  Entity<ListState> e = EntityNewState<ListState>(app);
  ListState* s = EntityGet(app, e);
  List* l = List::New(&ctx, base::Str("l"), e)->Padding(2);
  const int counts[] = {2, 0, 3};
  ListSetSections(s, counts, 3, true, true);
  s->item_height = 20;
  s->header_height = 10;
  s->footer_height = 4;
  EXPECT_FLOAT_EQ(l->ContentHeight(1000), 5 * 20 + 2 * (10 + 4) + 4);
  EXPECT_FLOAT_EQ(l->ContentHeight(50), 50);
  s->loading = true;
  EXPECT_FLOAT_EQ(l->ContentHeight(1000), 1000);
  List* dead = List::New(&ctx, base::Str("d"), Entity<ListState>{kNoEntity});
  EXPECT_FLOAT_EQ(dead->ContentHeight(77), 77);
  EXPECT_NE(dead->IntoEl(), nullptr);  // only the root
}

struct LtSections {
  static ListItem* Item(Ctx* ctx, void*, int section, int row, int flat) {
    return ListItem::New(ctx, TextEl(ctx->arena, base::fmt("item %d %d %d", section, row, flat)));
  }
  static El* Header(Ctx* ctx, void*, int section) { return TextEl(ctx->arena, base::fmt("header %d", section)); }
  static El* Footer(Ctx* ctx, void*, int section) { return TextEl(ctx->arena, base::fmt("footer %d", section)); }
};

std::string LtRowText(El* el) {
  if (!el) return "none";
  if (el->text.len > 0) return std::string(el->text.s, size_t(el->text.len));
  // An item row without a check column: row > content box > the text.
  El* text = el->firstChild ? el->firstChild->firstChild : nullptr;
  return text && text->text.len > 0 ? std::string(text->text.s, size_t(text->text.len)) : "?";
}

TEST_F(ListBuildTest, SectionRowsMapToHeadersItemsAndFootersSkippingEmptySections) {
  struct Case {
    const char* name;
    std::vector<int> counts;
    bool headers, footers;
    std::vector<std::string> rows;
  } cases[] = {
      {"2 and 0 with both", {2, 0}, true, true, {"header 0", "item 0 0 0", "item 0 1 1", "footer 0"}},
      {"0 and 2 with both", {0, 2}, true, true, {"header 1", "item 1 0 0", "item 1 1 1", "footer 1"}},
      {"headers only", {1, 2}, true, false, {"header 0", "item 0 0 0", "header 1", "item 1 0 1", "item 1 1 2"}},
      {"footers only", {1, 1}, false, true, {"item 0 0 0", "footer 0", "item 1 0 1", "footer 1"}},
      {"neither", {2, 1}, false, false, {"item 0 0 0", "item 0 1 1", "item 1 0 2"}},
  };
  for (const Case& c : cases) {
    Entity<ListState> e = EntityNewState<ListState>(app);
    ListState* s = EntityGet(app, e);
    ListSetSections(s, c.counts.data(), int(c.counts.size()), c.headers, c.footers);
    ListRowSource src;
    src.state = s;
    src.delegate.renderItem = &LtSections::Item;
    src.delegate.renderSectionHeader = c.headers ? &LtSections::Header : nullptr;
    src.delegate.renderSectionFooter = c.footers ? &LtSections::Footer : nullptr;
    ASSERT_EQ(ListRowCount(s), int(c.rows.size())) << c.name;
    for (size_t i = 0; i < c.rows.size(); i++)
      EXPECT_EQ(LtRowText(ListRowSourceRow(&src, &ctx, int(i))), c.rows[i]) << c.name << " row " << i;
    EXPECT_EQ(ListRowSourceRow(&src, &ctx, int(c.rows.size())), nullptr) << c.name;
    EXPECT_EQ(ListRowSourceRow(&src, &ctx, -1), nullptr) << c.name;
  }
}

TEST_F(ListBuildTest, ItemRowsMarkRightClicksAndPutTheCheckColumnAtTheEnd) {
  const Theme& th = *ThemeNow(app);
  El* el = ListItem::New(&ctx, TextEl(ctx.arena, base::Str("A")))
               ->SecondarySelected(true)
               ->CheckIcon(IconCheck)
               ->Confirmed(true)
               ->IntoEl(base::Str("r"), Listener{}, Listener{});
  ASSERT_NE(el, nullptr);
  // The inner row, then the right-click outline over the row.
  ASSERT_EQ(ComponentChildCount(el), 2);
  El* overlay = el->lastChild;
  EXPECT_TRUE(overlay->style.flags & StyleAbsolute);
  EXPECT_EQ(overlay->style.borderColor.Word(), th.selection_background.Word());
  EXPECT_FALSE(el->style.flags & StyleHasHoverBg);
  El* inner = el->firstChild;
  EXPECT_EQ(inner->style.direction, 0);  // left to right: the check column last, at the right
  EXPECT_EQ(ComponentChildCount(inner), 2);
  EXPECT_EQ(ComponentChildCount(inner->lastChild), 1);  // confirmed: the check shows

  LayoutDirectionSetGlobal(app, LayoutRtl);
  El* rtl = ListItem::New(&ctx, nullptr)->CheckIcon(IconCheck)->IntoEl(base::Str("q"), Listener{}, Listener{});
  EXPECT_EQ(rtl->firstChild->style.direction, 2);                 // reversed: the check column at the left
  EXPECT_EQ(ComponentChildCount(rtl->firstChild->lastChild), 0);  // not confirmed: room kept, no icon
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

}  // namespace
}  // namespace vorn::component
