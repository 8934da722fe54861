// The builder conventions of the styled components: UiSize to points against the window's rem
// size, builder memory from the frame arena (under the arena's own mutex, the only lock a builder
// takes) or the heap, refinements merged field group by field group, and the key of state a
// window keeps per id.

#include "vorn/component/builder.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/motion_appear.h"

namespace vorn {

namespace {

// The rem size every UiSize is measured against when there is no window; the fixed icon sizes
// 12, 14, 16 and 24 points are this times the kinds' factors.
constexpr f32 kRemWithoutWindow = 16;

}  // namespace

f32 UiRem(const Ctx* ctx) {
  if (!ctx || !ctx->window) return kRemWithoutWindow;
  return WindowRemSize(ctx->window);
}

f32 UiIconPx(const Ctx* ctx, UiSize size) {
  switch (size.kind) {
    case 0:
      return size.value;
    case 1:
      return 0.75f * UiRem(ctx);
    case 2:
      return 0.875f * UiRem(ctx);
    case 4:
      return 1.5f * UiRem(ctx);
    default:
      return UiRem(ctx);
  }
}

// The id hash is the one motion keys use: "/" and the id, continued from the id scope.
base::Arena* CtxArena(const Ctx* ctx) { return ctx ? ctx->arena : nullptr; }
App* CtxApp(const Ctx* ctx) { return ctx ? ctx->app : nullptr; }

u32 WindowStateKey(Ctx* ctx, base::Str id) { return MotionName(ctx, id); }

namespace component {

void Refinement::Merge(const Style& refine, u32 fields) {
  StyleApplyFields(&style, refine, fields);
  mask |= fields;
}

void Refinement::ApplyTo(El* root) const {
  if (root && mask != 0) root->Refine(style, mask);
}

void* BuilderAlloc(Ctx* ctx, int size) {
  if (size <= 0) return nullptr;
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  if (!arena) return std::calloc(1, size_t(size));
  base::ArenaLockScope lock(arena);
  return base::ArenaPushLocked(arena, u64(size), 8, true);
}

void BuilderFree(base::Arena* arena, void* builder) {
  if (!arena) std::free(builder);
}

}  // namespace component
}  // namespace vorn
