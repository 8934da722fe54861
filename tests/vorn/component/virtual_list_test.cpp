// The styled virtual list builder in a headless window: placeholder rows "Item N" without a row
// callback, a callback with data winning over a plain one in either order, the scroll listener
// attached only with a scroll id, a saved offset restored through ScrollY, a scroll handle's
// deferred request, and flagged rows measured only inside the 400-point band.

#include "vorn/component/virtual_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_test.h"
#include "vorn/base/fmt.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

constexpr float kVbW = 300, kVbH = 240;

struct VbView {
  int count = 1000;
  float rowH = 24;
  float scrollY = 0;
  int order = 0;  // 0: no callback; 1 plain only; 2 data then plain; 3 plain then data
  VirtualListScrollHandle* handle = nullptr;
  float* sizes = nullptr;
  u8* flags = nullptr;
  float measuredH = 40;
  std::vector<int> dataRows;
  El* list = nullptr;

  static El* Plain(Ctx* ctx, int row) {
    return TextEl(ctx->arena, base::StrDup(ctx->arena, base::fmt("plain %d", row)));
  }
  static El* WithData(void* data, Ctx* ctx, int row) {
    auto* v = static_cast<VbView*>(data);
    v->dataRows.push_back(row);
    float h = v->flags ? v->measuredH : v->rowH;
    return Div(ctx->arena)->H(h)->Child(TextEl(ctx->arena, base::StrDup(ctx->arena, base::fmt("data %d", row))));
  }
  static El* Render(VbView* v, Ctx* ctx) {
    VirtualList* b = VirtualList::New(ctx, v->count)->Id(base::Str("vb"))->RowH(v->rowH)->ScrollY(v->scrollY);
    if (v->order == 1) b->Row(&Plain);
    if (v->order == 2) b->Row(&WithData, v)->Row(&Plain);
    if (v->order == 3) b->Row(&Plain)->Row(&WithData, v);
    if (v->handle) b->Handle(v->handle);
    if (v->sizes) b->Sizes(v->sizes);
    if (v->flags) b->MeasureRows(v->flags);
    v->list = b->IntoEl();
    return Div(ctx->arena)->SizeFull()->FlexCol()->Child(v->list);
  }
};

class VirtualListBuilderTest : public ComponentAppTest {
 protected:
  void Open() {
    Entity<VbView> e = EntityNew<VbView>(app);
    view = EntityGet(app, e);
    if (configure) configure(view);
    w = TestWindowOpen(app, e.id, kVbW, kVbH, 1);
    Frame();
  }
  void Frame() {
    w->redraw = true;
    WindowDrawFrameHeadless(w, kVbW, kVbH);
  }
  // The texts of the built rows, top to bottom.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (El* row = view->list ? view->list->firstChild : nullptr; row; row = row->next) {
      std::string s =
          row->text.len > 0 ? std::string(row->text.s, size_t(row->text.len)) : ComponentFirstChildText(row);
      if (!s.empty()) out.push_back(s);
    }
    return out;
  }

  void (*configure)(VbView*) = nullptr;
  VbView* view = nullptr;
  Window* w = nullptr;
};

TEST_F(VirtualListBuilderTest, WithoutARowCallbackPlaceholderRowsCountFromZero) {
  Open();
  std::vector<std::string> texts = Texts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Item 0");
  EXPECT_EQ(texts[1], "Item 1");
  EXPECT_EQ(texts[2], "Item 2");
  // Only the rows near the viewport are built: 240 / 24 = 10 in view, plus two.
  EXPECT_LE(texts.size(), 13u);
  El* first = view->list->firstChild;
  EXPECT_FLOAT_EQ(first->bounds.h, 24);
  const Theme& t = *ThemeNow(app);
  EXPECT_EQ(first->firstChild->style.fg.Word(), t.foreground.Word());
  EXPECT_FLOAT_EQ(first->firstChild->style.fontSize, 12);
}

TEST_F(VirtualListBuilderTest, PlaceholderRowsTakeTheirHeightsFromTheTable) {
  static std::vector<float> sizes;
  sizes.assign(1000, 24);
  sizes[0] = 30;
  sizes[1] = 50;
  configure = [](VbView* v) { v->sizes = sizes.data(); };
  Open();
  El* first = view->list->firstChild;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  EXPECT_FLOAT_EQ(first->bounds.h, 30);
  EXPECT_FLOAT_EQ(first->next->bounds.h, 50);
  EXPECT_FLOAT_EQ(first->next->next->bounds.h, 24);
  EXPECT_NEAR(first->next->next->bounds.y - first->bounds.y, 80, 0.5);
}

TEST_F(VirtualListBuilderTest, ACallbackWithDataWinsInEitherOrder) {
  struct Case {
    int order;
    const char* first;
  } cases[] = {{1, "plain 0"}, {2, "data 0"}, {3, "data 0"}};
  for (const Case& c : cases) {
    static int order;
    order = c.order;
    configure = [](VbView* v) { v->order = order; };
    Open();
    std::vector<std::string> texts = Texts();
    ASSERT_FALSE(texts.empty()) << c.order;
    EXPECT_EQ(texts[0], c.first) << "order " << c.order;
    EXPECT_EQ(view->dataRows.empty(), c.order == 1) << "order " << c.order;
  }
}

TEST_F(VirtualListBuilderTest, ScrollYRestoresASavedOffset) {
  configure = [](VbView* v) {
    v->order = 1;
    v->scrollY = 24 * 50;
  };
  Open();
  std::vector<std::string> texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "plain 50");
  El* first = view->list->firstChild;
  EXPECT_NEAR(first->bounds.y, view->list->bounds.y, 1);  // row 50 sits at the top of the list
}

TEST_F(VirtualListBuilderTest, AHandleTakesTheListToADeferredItem) {
  static VirtualListScrollHandle handle;
  handle = VirtualListScrollHandle{};
  configure = [](VbView* v) {
    v->order = 1;
    v->handle = &handle;
  };
  Open();
  VirtualListScrollToItemDeferred(&handle, 999, ScrollStart);
  Frame();
  EXPECT_FALSE(handle.pending);
  EXPECT_FLOAT_EQ(handle.offset, 1000 * 24 - kVbH);  // the last row at the bottom: no overscroll
  std::vector<std::string> texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "plain 999");
}

TEST_F(VirtualListBuilderTest, FlaggedRowsAreMeasuredOnlyInsideTheBand) {
  static std::vector<float> sizes;
  static std::vector<u8> flags;
  sizes.assign(1000, 24);
  flags.assign(1000, 0);
  // Flag every fifth row; rows are 40 high once measured.
  for (int i = 0; i < 1000; i += 5) flags[size_t(i)] = 1;
  configure = [](VbView* v) {
    v->order = 3;
    v->sizes = sizes.data();
    v->flags = flags.data();
  };
  Open();
  Frame();
  // The band reaches 400 points past the viewport (240): measured rows of 40 fill it in about
  // 16 rows, so flagged rows up to row 30 or so are measured, and none past row 100 is.
  int measured = 0;
  for (int i = 0; i < 1000; i++) {
    if (sizes[size_t(i)] == 40) {
      measured++;
      EXPECT_EQ(i % 5, 0) << "unflagged row " << i << " was measured";
      EXPECT_LT(i, 100) << "row " << i << " lies far outside the band";
      EXPECT_EQ(flags[size_t(i)], 0) << "a measured row keeps its flag";
    }
  }
  EXPECT_GE(measured, 3);
  EXPECT_EQ(sizes[500], 24);
  EXPECT_EQ(flags[500], 1);
}

// --- Without a window ---

class VirtualListBuilderBuildTest : public ComponentBuildTest {};

void VbOnScroll(VbView*, Ctx*, const ScrollEvent*) {}

TEST_F(VirtualListBuilderBuildTest, AScrollListenerNeedsANonzeroScrollId) {
  Entity<VbView> owner = EntityNew<VbView>(app);
  Listener l = Listen(owner, &VbOnScroll);
  struct Case {
    int id;
    bool attached;
  } cases[] = {{0, false}, {7, true}};
  for (const Case& c : cases) {
    El* el = VirtualList::New(&ctx, 10)->Scroll(c.id, l)->IntoEl();
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->scrollId, c.id);
    EXPECT_EQ(!el->Events().onScroll.Empty(), c.attached) << "scroll id " << c.id;
  }
  El* plain = VirtualList::New(&ctx, 10)->IntoEl();
  EXPECT_TRUE(ComponentIdIs(plain, "vlist"));
}

}  // namespace
}  // namespace vorn::component
