#pragma once
// A window's pointer input as the gtk backend feeds it: presses, releases, moves, leaving,
// scrolling, touchpad pinches and drags from other applications, each from GDK's event fields
// handed over as plain numbers. GTK-free, so the headless tests drive it; the backend only
// reads events and performs the native window actions these functions answer.
//
//   button-press ── WindowGtkPress ── chrome action for the backend, or a kit press record
//   motion / leave / release / scroll / pinch ── kit records ── WindowDispatchInput
//   drag-motion, drag-data-received, drag-leave, drag-drop ── WindowGtkDrop* ── kit drop records

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/platform/gtk_input_map.h"

namespace vorn {

struct Window;

// What a press asks of the native window instead of reaching the kit.
enum GtkChromeAction : u8 {
  kChromeNone = 0,      // the press went to the kit
  kChromeMoveDrag = 1,  // start moving the window with this press
  kChromeZoom = 2,      // toggle maximised
  kChromeMinimise = 3,
  kChromeHandled = 4,  // a chrome press that needs no native action (the close was answered)
  // kChromeResize + a resize edge (0 top-left ... 7 left): start a native resize from that edge
  kChromeResize = 16,
};

// The resize edge of a chrome action, -1 when it is not a resize.
int GtkChromeResizeEdge(GtkChromeAction action);

// A button press at a window point: a left press in a resize band of a window that draws its own
// decorations, or on window chrome, answers a native action (a close is done here, asking the
// should-close handler); any other press is dispatched with the
// kit's click count. GDK button numbers outside the kit's buttons do nothing.
GtkChromeAction WindowGtkPress(Window* w, u32 gdkButton, f32 x, f32 y, u32 state);
// A release reports the click count of the press that started it; one outside the view, which
// ends a drag that left it, then reports the pointer's exit.
void WindowGtkRelease(Window* w, u32 gdkButton, f32 x, f32 y, u32 state);
void WindowGtkMotion(Window* w, f32 x, f32 y, u32 state);
// The pointer leaving the view. While a button is held the press's implicit grab keeps the drag
// (its moves go on arriving from outside), so the exit waits for the release.
void WindowGtkLeave(Window* w, f32 x, f32 y, u32 state);

// One scroll event: smooth deltas in GDK's units (a discrete direction first becomes one notch),
// a touchpad's deltas precise, the touchpad's stop event with stop set.
struct GtkScroll {
  f32 x = 0, y = 0;
  u32 state = 0;
  f64 dx = 0, dy = 0;
  bool precise = false;
  bool stop = false;
};
void WindowGtkScroll(Window* w, ScrollPhaseTracker* phases, const GtkScroll& scroll);
void WindowGtkPinch(Window* w, PinchTracker* pinch, f32 x, f32 y, u32 state, int gdkPhase, f64 scale);

// --- Drags from other applications ---

// What the dragged data held when it was read: a text/uri-list, and text.
struct GtkDropData {
  base::Str uriList;
  base::Str text;
};

// The drag now over the window: whether it carries text rather than files.
struct GtkDropState {
  bool textDrag = false;
};

// The drag entered (or a drop began) with its data: file paths when the URI list names local
// files; otherwise its text and first link, when either is there; otherwise an entry without data.
void WindowGtkDropEnter(Window* w, GtkDropState* s, f32 x, f32 y, const GtkDropData& data);
void WindowGtkDropOver(Window* w, f32 x, f32 y);
// The drop itself, after the enter that carried its data.
void WindowGtkDropDrop(Window* w, f32 x, f32 y);
void WindowGtkDropLeave(Window* w, f32 x, f32 y);
// Whether a drop here would be taken as a copy: files always are; text only over an element
// that accepts dragged text.
bool WindowGtkDropCopies(Window* w, const GtkDropState& s);

}  // namespace vorn
