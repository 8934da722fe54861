#pragma once
// What the runtime may call of the headless components: pointer and key dispatch show and hide
// tooltips, move sliders and step Tab through focus traps; the frame driver runs the tooltip,
// tab list and focus trap hooks at fixed points of a frame; pointer dispatch notes touch presses
// and sets the text-selection suppression flag of the base component layer's global record.
// Scrollbar presses and drags use the one scrollbar geometry (scrollbar_geometry.h).

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/scrollbar_geometry.h"

namespace vorn {

struct App;
struct Window;
struct El;
struct SliderState;

// --- Tooltips (tooltip.cpp; the overlay is tooltip.h) ---
// A hovered element's tip: placement 0 to 3 (else automatic), a negative delay the default, the
// shortcut empty for none; the root view's overlay when asked for and live.
void TooltipRequestShow(Window* w, base::Str text, Bounds anchor, u8 placement, bool useRootOverlay, int showDelayMs,
                        base::Str shortcut);
// The pointer left the tip's element: hidden after the grace period.
void TooltipRequestHide(Window* w);
// A press: hidden at once.
void TooltipHide(Window* w);

// --- Frame hooks (overlays.cpp) ---
// Hides the window's tooltips when the element whose hover asked for them is gone from the last
// frame or no longer carries its tip.
void TooltipDismissRemoved(Window* w);
// Shows, updates or hides the link tooltip for the text link under the pointer.
void TooltipUpdateLinkAtPointer(Window* w);
// Prepares the keyboard navigation state of the tab lists in the tree (tab_list.cpp).
void TabsPrepareFocus(Window* w, El* root);

// --- Window root plug-ins (root.cpp; the registry is root.h) ---
// Before the root entity renders: on a window's first frame the registered plug-ins build their
// states, then every plug-in prepares. Nothing without registered plug-ins.
void RootFramePrepare(Window* w);
// After the root entity rendered its content: the root element holding the content and, after
// it, a full-window container of the plug-ins' layers; styled and decorated by each plug-in. The
// content unchanged when the window took no plug-in.
El* RootFrameFinish(Window* w, El* content);

// --- Sliders (slider.cpp; the record is vorn/runtime/slider_state.h) ---
// Recomputes the normalised thumb positions after a value change.
void SliderUpdateThumbPos(SliderState* s);
// The normalised position of a point along the track: left to right (right to left when rtl),
// bottom to top for a vertical slider; clamped to 0 ... 1.
f32 SliderTrackFraction(const SliderState* s, u8 axis, base::PointF point, bool rtl);
// Moves the slider to a pointer position; for a range slider grab picks the start thumb.
// True when a value changed.
bool SliderUpdateByPosition(SliderState* s, u8 axis, base::PointF point, bool grab, bool rtl);
// Whether a press at the point grabs the start thumb of a range slider: nearer it than the end.
bool SliderIsStartAt(const SliderState* s, u8 axis, base::PointF point, bool rtl);
// The slider's keys on one thumb: true when the key is one, *changed when the value moved.
bool SliderKeyMove(SliderState* s, int key, bool startThumb, bool vertical, bool rtl, bool* changed);
// Ends a drag (clears the pressed and dragging flags): true when one was in progress.
bool SliderHandleRelease(SliderState* s);
// Calls the change listener with the slider's values (phase 1 commits).
void SliderNotify(App* app, Window* w, SliderState* s, u8 phase);

// --- Focus traps (focus_trap.cpp; the rest is focus_trap.h) ---
// Moves focus one tab stop forward (backward for shift-Tab); the focused id afterwards.
int FocusTrapTab(Window* w, bool backwards);
// After layout and focus collection: moves focus into the trap armed during this frame when it
// was not armed on the previous one (to the armed focus id, else the trap's first tab stop).
void FocusTrapApplyPending(Window* w);

// --- The base layer's global record (base_global.cpp; the record is base_global.h) ---
// Records a touch press now.
void BaseNoteTouch(App* app);
// True when a touch press was recorded less than a second ago.
bool BaseIsTouchPress(const App* app);
// Pointer dispatch clears the suppression at every press and sets it when the press lands on
// something that must not start a text selection (a slider, an editable input, a marked element).
void BaseSuppressTextSelection(App* app);
void BaseResetTextSelectionSuppression(App* app);
bool BaseIsTextSelectionSuppressed(const App* app);

}  // namespace vorn
