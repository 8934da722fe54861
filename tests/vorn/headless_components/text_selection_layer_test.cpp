// The text selection layer element: its id, the window selection it creates, and the frame it
// stamps, which makes participant registration count for that frame only.

#include "vorn/headless_components/text_selection_layer.h"

#include <gtest/gtest.h>

#include "test_str.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {
namespace {

struct Bare {
  static El* Render(Bare*, Ctx* ctx) { return Div(ctx->arena); }
};

TEST(TextSelectionLayer, StampsTheFrameBeingBuilt) {
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, EntityNew<Bare>(app).id, 100, 100, 1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->selection, nullptr);
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, w, arena, kNoEntity, 0};
  El* el = TextSelectionLayer::New(&ctx);
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(Std(el->id), "window-text-selection");
  ASSERT_NE(w->selection, nullptr);
  EXPECT_EQ(w->selection->layerFrame, w->frame + 1);
  EXPECT_TRUE(WindowSelectionLayerLive(w));
  TestDraw(w);  // that frame is over: the stamp no longer counts
  EXPECT_FALSE(WindowSelectionLayerLive(w));
  // Without a window the element is made and nothing is stamped.
  Ctx bare{app, nullptr, arena, kNoEntity, 0};
  EXPECT_NE(TextSelectionLayer::New(&bare), nullptr);
  base::ArenaDelete(arena);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
