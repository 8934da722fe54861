// The builder conventions: icon sizes from UiSize against the window's rem size, builder memory
// in the frame arena or on the heap, refinements that accumulate field by field, and the key of
// state a window keeps per scoped id.

#include <gtest/gtest.h>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/builder.h"
#include "vorn/component/kbd.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

struct Blank {
  static El* Render(Blank*, Ctx* ctx) { return Div(ctx->arena); }
};

class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    Entity<Blank> view = EntityNew<Blank>(app);
    w = TestWindowOpen(app, view.id, 100, 100, 1);
    ASSERT_NE(w, nullptr);
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  Ctx WindowCtx(u32 scope = 0) { return Ctx{app, w, arena, kNoEntity, scope}; }

  App* app = nullptr;
  Window* w = nullptr;
  base::Arena* arena = nullptr;
};

TEST_F(BuilderTest, IconSizesFollowTheRemSizeOrItsFixedFallbacks) {
  struct Case {
    UiSize size;
    f32 withoutWindow, atRem20;
  } cases[] = {
      {UiSize::XSmall(), 12, 15}, {UiSize::Small(), 14, 17.5f},       {UiSize::Medium(), 16, 20},
      {UiSize::Large(), 24, 30},  {UiSize::Points(7.5f), 7.5f, 7.5f}, {UiSize{5, 99}, 16, 20},
      {UiSize{255, 0}, 16, 20},
  };
  WindowSetRemSize(w, 20);
  Ctx windowless{app, nullptr, arena, kNoEntity, 0};
  Ctx ctx = WindowCtx();
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(UiIconPx(nullptr, c.size), c.withoutWindow) << int(c.size.kind);
    EXPECT_FLOAT_EQ(UiIconPx(&windowless, c.size), c.withoutWindow) << int(c.size.kind);
    EXPECT_FLOAT_EQ(UiIconPx(&ctx, c.size), c.atRem20) << int(c.size.kind);
  }
  EXPECT_EQ(UiSize{}.kind, 3);  // medium unless told otherwise
}

// FNV-1a written out here so the expected key does not come from the code under test.
u32 Fnv(u32 h, const std::string& bytes) {
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

TEST_F(BuilderTest, WindowStateIsKeyedByTheScopedIdHash) {
  const u32 scope = 0x12345678u;
  Ctx scoped = WindowCtx(scope);
  EXPECT_EQ(WindowStateKey(&scoped, base::Str("menu")), Fnv(scope, "/menu"));
  Ctx unscoped = WindowCtx(0);
  EXPECT_EQ(WindowStateKey(&unscoped, base::Str("menu")), Fnv(2166136261u, "/menu"));
  EXPECT_EQ(WindowStateKey(nullptr, base::Str("menu")), Fnv(2166136261u, "/menu"));
  EXPECT_NE(WindowStateKey(&scoped, base::Str("menu")), WindowStateKey(&scoped, base::Str("menus")));
}

TEST(Refinement, LaterCallsWinAndFieldsSetOnlyEarlierSurvive) {
  component::Refinement r;
  Style first;
  first.fg = Rgba{10, 20, 30, 255};
  first.fontSize = 11;
  r.Merge(first, StyleField::Fg | StyleField::FontSize);
  Style second;
  second.fontSize = 14;
  second.fg = Rgba{200, 0, 0, 255};  // not in the mask: must not reach the refinement
  r.Merge(second, StyleField::FontSize);
  EXPECT_EQ(r.mask, StyleField::Fg | StyleField::FontSize);
  EXPECT_EQ(r.style.fontSize, 14);
  EXPECT_EQ(r.style.fg, (Rgba{10, 20, 30, 255}));

  base::Arena* arena = base::ArenaNew();
  El* root = Div(arena);
  r.ApplyTo(root);
  const ElStyleStates* states = root->StyleStates();
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(states->masks[SlotRefine], StyleField::Fg | StyleField::FontSize);
  EXPECT_EQ(states->slots[SlotRefine].fontSize, 14);
  El* untouched = Div(arena);
  component::Refinement().ApplyTo(untouched);
  EXPECT_EQ(untouched->StyleStates(), nullptr);  // an empty refinement adds no slot
  base::ArenaDelete(arena);
}

TEST_F(BuilderTest, BuildersLiveInTheFrameArenaOrOnTheHeapUntilTheirElementIsBuilt) {
  Ctx ctx = WindowCtx();
  u64 before = base::ArenaUsed(arena);
  component::Kbd* inArena = component::Kbd::New(&ctx, base::Str("K"));
  ASSERT_NE(inArena, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(inArena) % 8, 0u);
  EXPECT_GT(base::ArenaUsed(arena), before);
  EXPECT_EQ(inArena->arena, arena);
  EXPECT_TRUE(inArena->appearance);
  EXPECT_FALSE(inArena->outline);

  // Without a frame arena the builder is a heap block, released by IntoEl (the sanitizer build
  // reports a leak or a double free here); its element is a heap element.
  Ctx heapCtx{app, w, nullptr, kNoEntity, 0};
  component::Kbd* onHeap = component::Kbd::New(&heapCtx, base::Str("K"));
  ASSERT_NE(onHeap, nullptr);
  EXPECT_EQ(onHeap->arena, nullptr);
  El* el = onHeap->Outline()->IntoEl();
  ASSERT_NE(el, nullptr);
  ElFree(el);
}

}  // namespace
}  // namespace vorn
