#pragma once
// Bindings that make a skin's tab bars, tabs, titles, buttons and resize strips work: each gives
// the element its id, its click, drag and drop Listeners (the DockState handlers) and the
// recording of its laid-out geometry, and returns the element. The animated reveal of a clicked
// tab lives here too.
//
//   DockBindTabStrip ── reveal run step ── geometry table reset ── reveal request ── scroll id
//   DockBindTab ── click / drag source / drop target ── geometry slot ── bounds recording
//
// Listener arguments that address a tab carry node << 32 | tab, so every tab of every group is
// addressable; "dock-resize" drag tags are ints: node * 64 + child for a split handle (children
// past 63 are no drag sources) and placement * 64 + 2^26 for a side dock's edge.

#include "vorn/headless_components/dock_state.h"
#include "vorn/headless_components/resizable.h"

namespace vorn {

struct El;
struct PaintCtx;

inline constexpr base::Str kDockPanelDrag{"dock-panel", 10};
inline constexpr base::Str kDockResizeDrag{"dock-resize", 11};
inline constexpr int kDockSideDragTag = 1 << 26;

// What a side dock's frame and edge are built with.
struct DockCtx {
  Ctx* ctx = nullptr;
  Entity<DockState> state;
  base::Str areaId{};
  DockPlacement placement = DockCenter;
  f32 extent = 0;
  bool open = false;
  bool collapsible = false;
};

inline u64 DockTabArg(int node, int tab) { return u64(u32(node)) << 32 | u32(tab); }

// Listeners of the DockState handlers on the dock's entity.
template <class E>
Listener DockListen(Entity<DockState> s, void (*fn)(DockState*, Ctx*, const E*)) {
  return ListenerOf(s.id, reinterpret_cast<ListenerFn>(fn));
}
template <class E>
Listener DockListenArg(Entity<DockState> s, void (*fn)(DockState*, Ctx*, const E*, u64), u64 arg) {
  return ListenerWithArg(s.id, reinterpret_cast<ListenerArgFn>(fn), arg);
}

// "prefix-a-b" in the Ctx's frame arena (the heap without one); empty when formatting fails.
base::Str DockElId(Ctx* ctx, const char* prefix, int a, int b);
// The node's geometry entry, its box array made on first use; null for a null state or node < 0.
DockTabGeom* DockTabGeomGet(DockState* s, int node);
// Paint callbacks that copy laid-out bounds back into the state.
void RecordDockTabBox(PaintCtx* pc, El* el, void* record);
void RecordDockStrip(PaintCtx* pc, El* el, void* record);

El* DockBindTab(const DockTabGroup* g, int tab, El* el);
El* DockBindTabRest(const DockTabGroup* g, El* el);
El* DockBindTabStrip(const DockTabGroup* g, El* el);
El* DockBindTitleDrag(const DockTabGroup* g, int tab, El* el);
El* DockBindToggle(const DockTabGroup* g, DockPlacement side, El* el);
El* DockBindZoom(const DockTabGroup* g, int panel, El* el);
El* DockBindClose(const DockTabGroup* g, int tab, El* el);
El* DockBindResizeStrip(const DockCtx* d, El* el);
ResizeHandle* DockBindResizeHandle(const DockCtx* d, ResizeHandle* handle);

// Starts or retargets the animated reveal of a tab from the geometry its strip recorded in the
// last frame; false when there is nothing to go by. A tab that already shows as wanted arms nothing.
bool DockArmTabReveal(DockState* s, Ctx* ctx, int node, int tab);

}  // namespace vorn
