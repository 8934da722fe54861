// The text selection layer element: its id, the window selection it creates, and the frame it
// stamps, which makes participant registration count for that frame only.

#include "vorn/headless_components/text_selection_layer.h"

#include <gtest/gtest.h>

#include "test_str.h"
#include "vorn/headless_components/root.h"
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
  WindowSelectionFree(w);  // every frame builds the layer: start from a window without a selection
  ASSERT_EQ(w->selection, nullptr);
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

// A participant that registers while its view renders.
struct Registering {
  TextSelectionHandle handle;
  static El* Render(Registering* r, Ctx* ctx) {
    Bounds b{0, 0, 50, 20};
    r->handle.Register(TextSelectionRegistration::New(b, b), ctx->window, ctx->app);
    return Div(ctx->arena);
  }
};

// The layer is built before the view renders, in a window whose root is its view and in one
// whose root is the kit's root: the registration of that frame counts in both.
TEST(TextSelectionLayer, ParticipantsRenderedInAnyWindowRegister) {
  App* app = TestAppNew();
  for (bool kitRoot : {false, true}) {
    Entity<Registering> view = EntityNew<Registering>(app);
    EntityGet(app, view)->handle = TextSelectionHandle::New(base::Str("text"), app);
    Window* w = kitRoot ? KitOpenWindow(app, base::Str("root"), 200, 100, view.id, WinOpts{})
                        : TestWindowOpen(app, view.id, 200, 100, 1);
    ASSERT_NE(w, nullptr);
    TestDraw(w);
    ASSERT_NE(w->selection, nullptr) << kitRoot;
    ASSERT_EQ(w->selection->participants.len, 1) << kitRoot;
    EXPECT_EQ(w->selection->participants[0], EntityGet(app, view)->handle.entity.id);
    auto* p = EntityGet(app, EntityGet(app, view)->handle.entity);
    EXPECT_TRUE(p->registered && p->window == w) << kitRoot;
  }
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
