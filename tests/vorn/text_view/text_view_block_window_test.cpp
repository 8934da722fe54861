// The window of top-level blocks a long document that does not scroll lays out: once a frame has
// measured every block, the next frames of the same document and width lay out only the blocks
// near the visible part and paint exactly what a frame of every block paints; a selection in the
// view and a new window width bring every block back. A scrolling view builds the rows of its
// virtual list instead.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {
namespace {

constexpr int kWindowW = 640, kWindowH = 480;

// 72 sections of a heading, a paragraph with marks and a link, and every fourth section a table,
// a code block, a list or a rule: 216 top-level blocks and 18 KB, many screens tall.
std::string ManyBlocksDocument() {
  std::string md;
  for (int i = 0; i < 72; i++) {
    std::string n = std::to_string(i);
    md += "## Section " + n + "\n\n";
    md += "Words of section " + n + " with **heavy " + n + "** and *slanted* text, `code " + n + "` and [a link " + n +
          "](https://example.test/" + n +
          ") that runs on long enough to wrap "
          "across the width of the window at least once or twice.\n\n";
    switch (i % 4) {
      case 0:
        md += "| key | value |\n|---|--:|\n| k" + n + " | " + n + " |\n| other | row |\n\n";
        break;
      case 1:
        md += "```cpp\nint section" + n + "() {\n  return " + n + ";\n}\n```\n\n";
        break;
      case 2:
        md += "- item one of " + n + "\n- item two\n  - nested\n\n";
        break;
      default:
        md += "---\n\n";
    }
  }
  return md;
}

struct LongView {
  Entity<TextViewState> state;
  bool scrollable = false;
  El* shown = nullptr;
  static El* Render(LongView* h, Ctx* ctx) {
    h->shown = TextView::New(ctx, h->state)->Scrollable(h->scrollable)->IntoEl();
    El* root = Div(ctx->arena)->SizeFull()->FlexCol()->ClipY();
    return root->Child(h->shown);
  }
};

class BlockWindowTest : public ::testing::Test {
 protected:
  App* app = nullptr;
  Entity<LongView> host;
  Window* w = nullptr;

  void Open(bool scrollable, f32 scroll) {
    app = TestAppNew();
    host = EntityNew<LongView>(app);
    LongView* h = EntityGet(app, host);
    h->scrollable = scrollable;
    h->state = TextViewState::Markdown(app, base::Str(ManyBlocksDocument().c_str()));
    ASSERT_TRUE(ExecWaitIdle(20000));
    TestRunUntilParked(app);
    ASSERT_GT(State()->ParsedBlockCount(), 200);
    ASSERT_GE(State()->Source().len, 16384);
    State()->scroll_y = scroll;
    w = TestWindowOpen(app, host.id, kWindowW, kWindowH, 1);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override {
    if (app) TestAppFree(app);
  }
  TextViewState* State() { return EntityGet(app, EntityGet(app, host)->state); }
  int Elements() {
    std::vector<El*> all;
    ElTreeAll(EntityGet(app, host)->shown, &all);
    return int(all.size());
  }
  // One frame of the given size, its pixels and how many elements the view made for it.
  struct Frame {
    std::vector<unsigned char> pixels;
    int elements = 0;
  };
  // A frame of every block: the view forgets its measurements, as for a new document.
  Frame DrawWhole(int width = kWindowW, int height = kWindowH) {
    State()->block_metrics.document = nullptr;
    return Draw(width, height);
  }
  Frame Draw(int width = kWindowW, int height = kWindowH) {
    w->redraw = true;
    HeadlessFrame f(w, width, height);
    Frame out;
    const unsigned char* data = cairo_image_surface_get_data(f.surface);
    int stride = cairo_image_surface_get_stride(f.surface);
    out.pixels.assign(data, data + size_t(stride) * size_t(height));
    out.elements = Elements();
    return out;
  }
};

// Pixels of two frames that differ, left of the given column (a scroll shows the scroll bar that
// a view opened at its offset does not).
int BytesDiffering(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int columns = kWindowW) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  size_t stride = a.size() / kWindowH;
  for (size_t row = 0; row < size_t(kWindowH); row++)
    for (size_t x = 0; x < size_t(columns); x++)
      n += std::memcmp(&a[row * stride + x * 4], &b[row * stride + x * 4], 4) != 0;
  return n;
}

TEST_F(BlockWindowTest, AWarmFrameLaysOutOnlyTheBlocksNearTheVisiblePartAndPaintsTheSame) {
  ASSERT_NO_FATAL_FAILURE(Open(false, 0));
  Frame whole = DrawWhole();
  Frame warm = Draw();
  Frame again = Draw();
  EXPECT_LT(warm.elements * 3, whole.elements);
  EXPECT_EQ(again.elements, warm.elements);
  EXPECT_EQ(BytesDiffering(whole.pixels, warm.pixels), 0);
  EXPECT_EQ(BytesDiffering(whole.pixels, again.pixels), 0);
  // The stand-ins keep the document's height.
  const TextViewBlockMetrics& m = State()->block_metrics;
  f32 sum = 0;
  for (const TextViewBlockMetric& b : m.blocks) sum += b.height;
  EXPECT_NEAR(EntityGet(app, host)->shown->bounds.h, sum, 0.5f);
  EXPECT_GT(sum, 6 * kWindowH);
}

// A view that scrolls shows its blocks as rows of the virtual list: after a scroll only the rows
// there are built, and scrolling back paints the top exactly as before.
TEST_F(BlockWindowTest, AScrollingViewBuildsTheRowsAtItsOffsetAndPaintsTheSameOnReturn) {
  ASSERT_NO_FATAL_FAILURE(Open(false, 0));
  int whole = DrawWhole().elements;
  TestAppFree(app);
  app = nullptr;
  ASSERT_NO_FATAL_FAILURE(Open(true, 0));
  Frame top = Draw();
  EXPECT_LT(top.elements * 3, whole);
  for (f32 scroll : {1500.0f, 4200.0f}) {
    SCOPED_TRACE(scroll);
    State()->scroll_y = scroll;
    Frame scrolled = Draw();
    EXPECT_LT(scrolled.elements * 3, whole);
    EXPECT_NE(BytesDiffering(top.pixels, scrolled.pixels, kWindowW - 16), 0);
  }
  State()->scroll_y = 0;
  Frame back = Draw();
  EXPECT_EQ(BytesDiffering(top.pixels, back.pixels, kWindowW - 16), 0);
}

TEST_F(BlockWindowTest, ASelectionOrANewWidthBringsEveryBlockBack) {
  ASSERT_NO_FATAL_FAILURE(Open(false, 0));
  Frame whole = DrawWhole();
  ASSERT_LT(Draw().elements * 3, whole.elements);
  // Select all: every block is laid out while the selection lasts.
  WindowSelectionSelectAll(w, State()->self);
  EXPECT_EQ(Draw().elements, whole.elements);
  WindowSelectionClear(w);
  EXPECT_LT(Draw().elements * 3, whole.elements);
  // A narrower window measures again, then windows again at its own width.
  Frame narrow = Draw(kWindowW - 200, kWindowH);
  EXPECT_EQ(narrow.elements, whole.elements);
  Frame narrowWarm = Draw(kWindowW - 200, kWindowH);
  EXPECT_LT(narrowWarm.elements * 3, whole.elements);
  EXPECT_EQ(BytesDiffering(narrow.pixels, narrowWarm.pixels, kWindowW - 200), 0);
}

}  // namespace
}  // namespace vorn
