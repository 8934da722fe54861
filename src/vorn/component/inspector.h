#pragma once
// The element inspector's side panel: a title bar with the pick toggle and the close button, the
// picked element's kind and description, and for an element with a click id the live JSON editor
// of its style (DivInspector). It shows only while the window's inspector is open; the picking
// itself is the runtime's (the paint pass finds the element under the pick point).
//
//   Inspector::New ── W ── IntoEl ── closed or windowless: nothing ── title bar ── body:
//       nothing picked: a hint │ picked: kind, description list, editor or "no id" text

#include "vorn/base/arena.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

namespace vorn::component {

struct Inspector {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  f32 width = 320;

  static Inspector* New(Ctx* ctx);
  Inspector* W(f32 w);
  // The panel, or null without a window or while the window's inspector is closed.
  El* IntoEl();
};

// Turns the window's pick mode over and redraws.
void InspectorPickClick(void* listener, Ctx* ctx, const ClickEvent* e);
// Opens or closes the inspector (pick mode follows); closing drops the pick and its highlight.
void InspectorCloseClick(void* listener, Ctx* ctx, const ClickEvent* e);

}  // namespace vorn::component
