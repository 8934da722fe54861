#pragma once
// Popups and popovers: a trigger with floating content attached at one of its corners. A popup
// shows its content from the second frame its id is ever rendered in a window (the first lays the
// trigger out); a popover keeps its open state in an entity, moves focus into the content on
// opening and back on closing, and closes on Escape or a press outside the content.
//
//   Popover::New (state prepared for the frame) ── Trigger ── Content ── IntoEl ── Popup
//   trigger press ── PopoverToggle ── PopoverTransition ── focus moved, on-open-change called
//   press outside ── PopoverDismissOnMouseDown ── close, on-dismiss called

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/positioner.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct El;

struct PopoverState {
  EntityId entity;  // its own entity, written by the builder and PopoverSetOpen
  bool open = false;
  FocusHandle contentFocus = 0;  // allocated the first time a builder sees the state
  FocusHandle trackedFocus = 0;  // focused on opening when set; reset by every builder
  int restoreFocus = 0;          // the window's focused id when it opened
  Listener onOpenChange;         // gets the new open value (a bool); reset by every builder
  Listener onDismiss;            // gets a ClickEvent; reset by every builder
  bool initialised = false;      // a styled builder has given it its default open value
};

// Called after placement with the placed rectangle and the trigger's bounds.
using PopupPositionFn = void (*)(void* data, ResolvedPosition placed, Bounds anchor);

struct Popup {
  base::Arena* arena = nullptr;
  El* root = nullptr;
  vorn::Anchor anchor = AnchorTopLeft;
  float offset = 0;
  PopupPositionFn onPosition = nullptr;
  void* positionData = nullptr;
  bool shown = false;
  bool firstFrame = false;
  App* app = nullptr;
  Window* window = nullptr;

  static Popup* New(Ctx* ctx, base::Str id, El* trigger, vorn::Anchor anchor);
  Popup* Anchor(vorn::Anchor a);
  // Top-right (2) when right, else top-left (0).
  Popup* AnchorRight(bool right);
  Popup* Offset(float points);
  Popup* OnPosition(PopupPositionFn fn, void* data);
  Popup* Content(El* el);
  El* IntoEl();
};

struct Popover {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  El* trigger = nullptr;
  El* content = nullptr;
  Entity<PopoverState> state{kNoEntity};
  FocusHandle contentFocus = 0;
  MouseButton button = MouseLeft;
  bool overlayClosable = true;
  vorn::Anchor anchor = AnchorTopLeft;
  float offset = 0;
  PopupPositionFn onPosition = nullptr;
  void* positionData = nullptr;

  static Popover* New(Ctx* ctx, base::Str id, Entity<PopoverState> state, MouseButton button);
  Popover* Trigger(El* el);
  Popover* Content(El* el);
  Popover* TrackedFocus(FocusHandle handle);
  Popover* OverlayClosable(bool b);
  Popover* Anchor(vorn::Anchor a);
  Popover* Offset(float points);
  Popover* OnPosition(PopupPositionFn fn, void* data);
  Popover* OnOpenChange(Listener l);
  Popover* OnDismiss(Listener l);
  // The trigger with the popup attached; an element with id "empty" without a trigger.
  El* IntoEl();
};

bool PopoverIsOpen(Ctx* ctx, Entity<PopoverState> state);
// Focus moves later (a posted task) and on-open-change is not called.
void PopoverSetOpen(Ctx* ctx, Entity<PopoverState> state, bool open);
// Focus moves at once and on-open-change is called.
void PopoverSetOpenFocused(PopoverState* state, Ctx* ctx, bool open);
void PopoverTransition(PopoverState* state, Ctx* ctx, bool open, bool moveFocus);

// Listeners the builder binds; each gets the state as its entity data.
void PopoverToggle(PopoverState* state, Ctx* ctx, const MouseDownEvent* press, u64 button);
void PopoverConfirm(PopoverState* state, Ctx* ctx, const ActionEvent* action);
void PopoverCancel(PopoverState* state, Ctx* ctx, const ActionEvent* action);
void PopoverDismiss(PopoverState* state, Ctx* ctx, const ClickEvent* click);
void PopoverDismissOnMouseDown(PopoverState* state, Ctx* ctx, const MouseDownEvent* press);
// The posted focus move: -1 focuses into an open popover, else the id to give back on a closed one.
void PopoverMoveFocus(PopoverState* state, Ctx* ctx, const void* event, u64 request);

}  // namespace vorn
