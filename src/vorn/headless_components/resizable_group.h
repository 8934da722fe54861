#pragma once
// The resizable panel group as elements, rebuilt every frame: the group builder with its panels,
// each panel in a wrapper sized from the group's state, a 9-point drag handle on the trailing edge
// of every visible panel that a later visible panel follows, and the pre-paint hook that feeds
// the laid-out sizes back into the state (first layout: the flex sizes; later resizes of the
// group: a rescale of the non-fixed panels).
//
//   ResizablePanelGroup::IntoEl ── sync state (counts, constraints, visibility, flags)
//       ── per visible panel: wrapper (size, bounds out, hook) ── children ── handle
//   MeasureResizableGroup ── cancel a lost drag ── first layout / rescale ── OnSettled

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/resizable.h"
#include "vorn/headless_components/resize_handle.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;
struct PaintCtx;

using ResizablePanelHook = void (*)(El* wrapper, void* data);

struct ResizablePanel {
  Ctx* ctx = nullptr;
  El* element = nullptr;
  base::ArenaVec<El*> extra_children;
  ResizablePanelHook hook = nullptr;  // no setter: set it directly
  void* hook_data = nullptr;
  f32 size = 0;
  f32 min_size = kResizableMinSize;
  f32 max_size = 0;  // 0: none
  bool grow = true;
  bool visible = true;
  bool fixed = false;

  static ResizablePanel* New(Ctx* ctx);
  // The first becomes the element, later ones extra children; null does nothing.
  ResizablePanel* Child(El* el);
  ResizablePanel* Size(f32 s);
  ResizablePanel* SizeRange(f32 min, f32 max);
  ResizablePanel* FlexNone();
  ResizablePanel* Fixed();
  ResizablePanel* Visible(bool b);
};

ResizablePanel* resizable_panel(Ctx* ctx);

struct ResizablePanelGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<ResizableState> state;
  u8 axis = 0;
  f32 width = kSizeFull, height = kSizeFull;
  Rgba handle_color;
  Rgba handle_active_color;
  base::ArenaVec<El*> elements;
  base::ArenaVec<f32> sizes, min_sizes, max_sizes;
  base::ArenaVec<bool> grow_flags, visible_flags, fixed_flags;
  base::ArenaVec<ResizablePanel*> panels;
  void* appearance_data = nullptr;
  ResizeHandleAppearance appearance = nullptr;
  Listener on_resize;

  // A builder in the frame arena; an invalid state means the group's own keyed state. Null
  // without an arena.
  static ResizablePanelGroup* New(Ctx* ctx, base::Str id, Entity<ResizableState> state, u8 axis);
  ResizablePanelGroup* W(f32 w);
  ResizablePanelGroup* H(f32 h);
  // The group's extent across its axis.
  ResizablePanelGroup* Size(f32 s);
  ResizablePanelGroup* WithState(Entity<ResizableState> s);
  ResizablePanelGroup* Axis(u8 a);
  ResizablePanelGroup* HandleColors(Rgba normal, Rgba active);
  ResizablePanelGroup* WithHandleAppearance(void* data, ResizeHandleAppearance fn);
  ResizablePanelGroup* OnResize(Listener l);
  ResizablePanelGroup* Panel(El* el, f32 size, f32 min, f32 max);
  ResizablePanelGroup* Grow(El* el, f32 min);
  ResizablePanelGroup* Flex();
  ResizablePanelGroup* Visible(bool b);
  ResizablePanelGroup* Child(ResizablePanel* panel);
  ResizablePanelGroup* Children(ResizablePanel* const* list, int count);
  int Count() const { return elements.Size(); }
  El* IntoEl();
};

ResizablePanelGroup* h_resizable(Ctx* ctx, base::Str id, Entity<ResizableState> state);
ResizablePanelGroup* v_resizable(Ctx* ctx, base::Str id, Entity<ResizableState> state);

// The group element's pre-paint hook; data is a cell holding the state's entity id.
void MeasureResizableGroup(PaintCtx* pc, El* group, void* cell);

}  // namespace vorn
