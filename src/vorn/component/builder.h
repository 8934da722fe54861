#pragma once
// The conventions every styled component builder follows: sizes from a `UiSize` against the
// rem size of the building context's window, builder records made in the frame arena, a
// style refinement with its field mask, and the key of state a window keeps per id.
//
//   Component::New ── BuilderNew (frame arena under its lock, else heap) ── setters ── Refine
//   Component::IntoEl ── ThemeNow ── elements ── Refinement::ApplyTo ── BuilderDone
//   state ── the runtime's ElementStateEntity<T>, or WindowStateKey ── WindowKeyedEntity

#include <new>

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"

namespace vorn {

struct El;

// The size of a component: kind 0 an explicit size in points (the value), 1 xsmall, 2 small,
// 3 medium, 4 large. The value means something only for kind 0.
struct UiSize {
  u8 kind = 3;
  f32 value = 0;

  static UiSize Points(f32 points) { return UiSize{0, points}; }
  static UiSize XSmall() { return UiSize{1, 0}; }
  static UiSize Small() { return UiSize{2, 0}; }
  static UiSize Medium() { return UiSize{3, 0}; }
  static UiSize Large() { return UiSize{4, 0}; }
};

// The rem size a component builds against: its window's, 16 without a context or window.
f32 UiRem(const Ctx* ctx);
// The icon size in points: the value for kind 0; 0.75, 0.875 and 1.5 rem for kinds 1, 2 and 4;
// 1 rem for medium and any kind the library does not make.
f32 UiIconPx(const Ctx* ctx, UiSize size);

// The building context's frame arena and application; null (the heap, no application) without a
// context.
base::Arena* CtxArena(const Ctx* ctx);
App* CtxApp(const Ctx* ctx);

// The key of a window's state for an id (state that belongs to the window rather than to one
// element): the id hash under the context's id scope alone. Element state of one type is the
// runtime's ElementStateEntity.
u32 WindowStateKey(Ctx* ctx, base::Str id);

// A call on an element once a builder has built it, with the caller's data.
struct ElRefiner {
  void (*fn)(void* user, El* el) = nullptr;
  void* user = nullptr;
};

namespace component {

// A builder's style refinement: the fields given so far and the mask that says which.
struct Refinement {
  Style style;
  u32 mask = 0;

  // A later call wins for a field both set; fields only an earlier call set stay.
  void Merge(const Style& refine, u32 fields);
  // Into the root element's refinement slot, as El::Refine does; nothing for an empty mask.
  void ApplyTo(El* root) const;
};

// Memory for a builder: zeroed and 8-byte aligned in the context's frame arena, or on the heap
// without one. Null when neither can give it.
void* BuilderAlloc(Ctx* ctx, int size);
// Releases a heap builder once IntoEl has built its element; arena builders die with the frame.
void BuilderFree(base::Arena* arena, void* builder);

template <class T>
T* BuilderNew(Ctx* ctx) {
  void* memory = BuilderAlloc(ctx, int(sizeof(T)));
  return memory ? new (memory) T() : nullptr;
}

template <class T>
void BuilderDone(T* builder) {
  if (builder->arena) return;
  builder->~T();
  BuilderFree(nullptr, builder);
}

}  // namespace component
}  // namespace vorn
