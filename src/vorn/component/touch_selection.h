#pragma once
// What a touch selection draws over a styled text control: a drag handle at each end of the
// selected range and a small floating edit menu (Cut, Copy, Paste, Select All) above it. Dragging
// a handle moves that end; releasing brings the menu back. The same menu serves the window-wide
// text selection of rich text views (Copy, Select All). An application-wide switch hands touch
// selection to the platform's own UI instead.
//
//   Input / Textarea / code editor IntoEl ── InputTouchSelectionLayer ── InputTouchSelection
//       ── InputTouchSelectionState (keyed per element id) ── handle layer (PaintInputTouchHandles,
//          hit boxes → OnStartDown / OnEndDown / OnDragMove / OnUp)
//       ── TouchSelectionOverlay ── EditMenu (PopoverSurface, buttons, Positioner above the anchor)
//   window layer plug-in ── WindowTouchSelectionOverlay ── WindowSelectionTouchSnapshot

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/touch.h"
#include "vorn/text/input_state.h"

namespace vorn {
struct El;
struct PaintCtx;
}  // namespace vorn

namespace vorn::component {

// The application-wide switch: while on, styled controls draw no handles and no edit menu.
struct NativeTouchSelectionFlag {
  u8 on = 0;
};

// Sets the switch and redraws every window of the application; nothing without one.
void SetNativeTouchSelection(App* app, bool on);
bool NativeTouchSelection(const App* app);

// Keyed per element id and window; the input it acts on is rewritten every frame. Every handler
// does nothing while it holds no input.
struct InputTouchSelectionState {
  InputState* state = nullptr;

  static void OnStartDown(InputTouchSelectionState* self, Ctx* ctx, const MouseDownEvent* e);
  static void OnEndDown(InputTouchSelectionState* self, Ctx* ctx, const MouseDownEvent* e);
  static void OnDragMove(InputTouchSelectionState* self, Ctx* ctx, const DragMoveEvent* e);
  static void OnUp(InputTouchSelectionState* self, Ctx* ctx, const MouseUpEvent* e);
  static void OnCut(InputTouchSelectionState* self, Ctx* ctx, const ClickEvent* e);
  static void OnCopy(InputTouchSelectionState* self, Ctx* ctx, const ClickEvent* e);
  static void OnPaste(InputTouchSelectionState* self, Ctx* ctx, const ClickEvent* e);
  static void OnSelectAll(InputTouchSelectionState* self, Ctx* ctx, const ClickEvent* e);

  // A primary press on the handle of `edge` starts dragging that end (it becomes the moving end).
  void Press(Ctx* ctx, const MouseDownEvent* e, u8 edge);
};

// The handle layer's painter data, in the frame arena.
struct InputTouchHandlesPaint {
  InputState* state = nullptr;
  Rgba colour{};
};

// The handle layer's paint hook (data: an InputTouchHandlesPaint).
void PaintInputTouchHandles(PaintCtx* pc, El* el, void* data);

struct TouchMenuItem {
  base::Str label;
  Listener listener;
};

// The edit menu of a touch selection, placed from a snapshot.
struct TouchSelectionOverlay {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  TouchSelectionSnapshot snapshot;
  bool snapshotSet = false;
  base::ArenaVec<TouchMenuItem> items;

  static TouchSelectionOverlay* New(Ctx* ctx, base::Str id);
  TouchSelectionOverlay* Snapshot(const TouchSelectionSnapshot& snapshot);
  TouchSelectionOverlay* Item(base::Str label, Listener listener);
  // Null without a snapshot, items, a shown menu or a visible end.
  El* IntoEl();
};

// A row of buttons on a popover surface above an anchor rectangle (below it when there is no
// room above).
struct EditMenu {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Bounds anchor;
  base::ArenaVec<TouchMenuItem> items;

  static EditMenu* New(Ctx* ctx, base::Str id, Bounds anchor);
  EditMenu* Item(base::Str label, Listener listener);
  El* IntoEl();
};

// Adds the handles and the edit menu of the state's touch selection to the frame element; called
// by the styled text controls just before their context-menu binding.
void InputTouchSelectionLayer(Ctx* ctx, El* frame, base::Str id, InputState* state);

// The edit menu of the window-wide text selection, or null.
El* WindowTouchSelectionOverlay(Ctx* ctx);

}  // namespace vorn::component
