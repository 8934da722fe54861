// A scrolling text view of many top-level blocks builds only the rows of the virtual list near its
// viewport: a root-font change makes the measured heights stale once, a reveal far below scrolls
// to its block in the same frame, and a dragged selection, a reflow record whose ends lie outside
// the built rows, or a view without a window render every block.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/rich_text/rendered_index.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_blocks.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {
namespace {

constexpr int kVbWindowW = 640, kVbWindowH = 480;
constexpr int kVbSections = 150;

// 150 sections of a heading and a paragraph (300 top-level blocks, about 20 KB).
std::string VbDocument() {
  std::string md;
  for (int i = 0; i < kVbSections; i++) {
    std::string n = std::to_string(i);
    md += "## Part " + n + "\n\n";
    md += "Paragraph " + n + " holds a few **marked** words and enough text to fill a line or two.\n\n";
  }
  return md;
}

struct VbHost {
  Entity<TextViewState> state;
  El* shown = nullptr;
  static El* Render(VbHost* h, Ctx* ctx) {
    h->shown = TextView::New(ctx, h->state)->Scrollable(true)->IntoEl();
    return Div(ctx->arena)->SizeFull()->FlexCol()->Child(h->shown);
  }
};

// The rows the frame built ("text-block-N" ids) and the paragraphs it laid out.
struct VbCount {
  std::vector<int> rows;
  int paragraphs = 0;
};

class VirtualBlocksTest : public ::testing::Test {
 protected:
  App* app = nullptr;
  Entity<VbHost> host;
  Window* w = nullptr;

  void SetUp() override {
    app = TestAppNew();
    host = EntityNew<VbHost>(app);
    EntityGet(app, host)->state = TextViewState::Markdown(app, base::Str(VbDocument().c_str()));
    ASSERT_TRUE(ExecWaitIdle(20000));
    TestRunUntilParked(app);
    ASSERT_EQ(State()->ParsedBlockCount(), 2 * kVbSections);
    w = TestWindowOpen(app, host.id, kVbWindowW, kVbWindowH, 1);
    ASSERT_NE(w, nullptr);
  }
  void TearDown() override { TestAppFree(app); }
  TextViewState* State() { return EntityGet(app, EntityGet(app, host)->state); }
  void Draw() {
    w->redraw = true;
    HeadlessFrame f(w, kVbWindowW, kVbWindowH);
  }
  VbCount Count() {
    VbCount c;
    std::vector<El*> all;
    ElTreeAll(EntityGet(app, host)->shown, &all);
    for (El* e : all) {
      std::string id = e->id.s ? std::string(e->id.s, size_t(e->id.len)) : std::string();
      if (id.rfind("text-block-", 0) == 0) c.rows.push_back(std::stoi(id.substr(11)));
      if (e->kind == ElText && ElTreeText(e).rfind("Paragraph ", 0) == 0) c.paragraphs++;
    }
    return c;
  }
  TextViewBlockMeasurements* Measurements() {
    Ctx ctx{app, w, nullptr, kNoEntity, 0};
    u32 k = u32(State()->self.index) * 1000003u + u32(State()->self.gen) + 1000004u;
    u32 h = k * 0x9E3779B1u;
    u32 scroll = ((h << 6) + (h >> 2) + 0x9E5CA63Cu) ^ h;
    u32 m = scroll * 0x9E3779B1u;
    u32 key = (0xF0DD0EA5u + (m << 6) + (m >> 2) + 0x9E3779B9u) ^ m;
    return static_cast<TextViewBlockMeasurements*>(WindowKeyedStateFind(ctx.window, key ? key : 1));
  }
  // The rendered span of a text in the view.
  Span RenderedSpanOf(const char* text) {
    RenderedText r = State()->RenderedText();
    std::string all(r.text.s ? r.text.s : "", size_t(r.text.len > 0 ? r.text.len : 0));
    size_t at = all.find(text);
    if (at == std::string::npos) return Span{-1, -1};
    return Span{int(at), int(at + std::strlen(text))};
  }
};

TEST_F(VirtualBlocksTest, OnlyTheRowsNearTheViewportAreBuilt) {
  Draw();
  VbCount c = Count();
  ASSERT_FALSE(c.rows.empty());
  EXPECT_EQ(c.rows.front(), 0);
  // A viewport of 480 points shows a dozen or so blocks; the list adds two.
  EXPECT_LT(c.rows.size(), 40u);
  EXPECT_LT(c.paragraphs, 20);
  TextViewBlockMeasurements* m = Measurements();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->heights.len, 2 * kVbSections);
  EXPECT_GT(m->heights[0], 0);
  EXPECT_FLOAT_EQ(m->heights[2 * kVbSections - 1], 0);  // never built, not measured
  EXPECT_GT(m->total, 2 * kVbSections * 20);
  // Scrolled far down: the rows there, and still only a viewport's worth.
  State()->scroll_y = 5000;
  Draw();
  c = Count();
  ASSERT_FALSE(c.rows.empty());
  EXPECT_GT(c.rows.front(), 60);
  EXPECT_LT(c.rows.size(), 40u);
}

TEST_F(VirtualBlocksTest, ARootFontChangeMakesTheHeightsStaleOnce) {
  Draw();
  TextViewBlockMeasurements* m = Measurements();
  ASSERT_NE(m, nullptr);
  int before = m->invalidations;
  float heading = m->heights[0];
  Draw();
  EXPECT_EQ(m->invalidations, before);
  w->remSize = 20;
  Draw();
  EXPECT_EQ(m->invalidations, before + 1);
  Draw();
  Draw();
  EXPECT_EQ(m->invalidations, before + 1);
  // Measured again at the new size.
  EXPECT_GT(m->heights[0], 0);
  EXPECT_NE(m->heights[0], heading);
}

TEST_F(VirtualBlocksTest, TheDynamicFlagsFollowANewDocument) {
  Draw();
  TextViewBlockMeasurements* m = Measurements();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->dynamic.len, 2 * kVbSections);
  for (int k = 0; k < m->dynamic.len; k++) ASSERT_EQ(m->dynamic[k], 0) << "block " << k;
  // The same number of blocks, the fourth paragraph now holding an image: its row may change size.
  std::string md = VbDocument();
  size_t at = md.find("Paragraph 3 ");
  ASSERT_NE(at, std::string::npos);
  md.insert(at, "![logo](logo.png) ");
  State()->SetText(base::Str(md.c_str()), app, w);
  ASSERT_TRUE(ExecWaitIdle(20000));
  TestRunUntilParked(app);
  ASSERT_EQ(State()->ParsedBlockCount(), 2 * kVbSections);
  Draw();
  ASSERT_EQ(m->dynamic.len, 2 * kVbSections);
  EXPECT_EQ(m->dynamic[2 * 3 + 1], 1);
  EXPECT_EQ(m->dynamic[2 * 2 + 1], 0);
  EXPECT_EQ(m->dynamic[2 * 3], 0);
}

TEST_F(VirtualBlocksTest, AFarRevealScrollsToItsBlockInTheSameFrame) {
  Draw();
  Span target = RenderedSpanOf("Paragraph 120 ");
  ASSERT_GE(target.start, 0);
  ASSERT_EQ(State()->RevealRange(target, app, w), 0);
  ASSERT_TRUE(State()->reveal.pending);
  int block = State()->reveal.block;
  ASSERT_EQ(block, 2 * 120 + 1);
  Draw();
  VbCount c = Count();
  ASSERT_FALSE(c.rows.empty());
  EXPECT_LE(c.rows.front(), block);
  EXPECT_GE(c.rows.back(), block);
  // The reveal hooks settle it on screen within a few frames.
  for (int i = 0; i < 8 && State()->reveal.pending; i++) Draw();
  EXPECT_FALSE(State()->reveal.pending);
}

TEST_F(VirtualBlocksTest, ADraggedSelectionARecordOutsideTheRowsOrNoWindowRenderEveryBlock) {
  Draw();
  ASSERT_LT(Count().paragraphs, 20);
  // A press on the first paragraph starts a drag: every block is laid out while it lasts.
  El* first = ElTreeTextStarting(EntityGet(app, host)->shown, "Paragraph ");
  ASSERT_NE(first, nullptr);
  WindowSelectionPress(w, first->bounds.x + 4, first->bounds.y + first->bounds.h / 2, 1, false);
  w->selection->selecting = true;
  Draw();
  EXPECT_EQ(Count().paragraphs, kVbSections);
  EXPECT_TRUE(Count().rows.empty());
  WindowSelectionRelease(w);
  WindowSelectionClear(w);
  Draw();
  EXPECT_LT(Count().paragraphs, 20);

  // A reflow record whose anchor block is not among the rows asks for every block.
  Ctx ctx{app, w, w->frameArena, host.id, 0};
  TextView* v = TextView::New(&ctx, EntityGet(app, host)->state)->Scrollable(true);
  TextSelectionReflow r;
  r.valid = true;
  r.view = State()->self;
  r.anchorPoint.block = 2, r.focusPoint.block = 3;
  TextViewVirtualFrame* frame = nullptr;
  TextViewBlockMeasurements* m = Measurements();
  ASSERT_NE(m, nullptr);
  const MdNode* doc = State()->ParsedDocument();
  v->IntoEl();
  EXPECT_NE(v->VirtualBlocks(State(), doc, v->scrollKey, Listener{}, &frame, &r), nullptr);
  r.anchorPoint.block = 250;
  EXPECT_EQ(v->VirtualBlocks(State(), doc, v->scrollKey, Listener{}, &frame, &r), nullptr);

  // Without a window there are no measurements: the view renders its blocks whole.
  Ctx windowless{app, nullptr, w->frameArena, host.id, 0};
  El* whole = TextView::New(&windowless, EntityGet(app, host)->state)->Scrollable(true)->IntoEl();
  std::vector<El*> all;
  ElTreeAll(whole, &all);
  int paragraphs = 0;
  for (El* e : all) paragraphs += e->kind == ElText && ElTreeText(e).rfind("Paragraph ", 0) == 0;
  EXPECT_EQ(paragraphs, kVbSections);
}

}  // namespace
}  // namespace vorn
