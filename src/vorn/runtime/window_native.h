#pragma once
// Operations on a window's native window that the kit and the file manager call: outer and
// content bounds in screen points (top-left origin), the frame a content rectangle needs, the
// screen's areas, visibility, size limits, frame appearance, full screen, opacity,
// click-through, dragging, minimising and zooming, the display and its refresh period, a
// synthetic native key, and the kit window under a screen point. Each does nothing, or answers
// a zero value (scale 1), for a null window or a window without a platform window.

#include "vorn/runtime/window.h"

namespace vorn {

// How the window's frame is drawn: following the system, light or dark.
enum FrameAppearance : u8 { kFrameAppearanceSystem = 0, kFrameAppearanceLight = 1, kFrameAppearanceDark = 2 };

// The native scale factor (pixels per point); 1 when unknown or not positive.
float WindowScaleFactor(Window* w);
ScreenBounds WindowFrameBounds(Window* w);
ScreenBounds WindowContentBounds(Window* w);
// The outer frame a window with these options needs around the content rectangle: the
// decoration's extra width is spread evenly left and right (halved, truncating), its extra
// height lies above the content. Popups, borderless panels and frameless windows have none.
ScreenBounds WindowFrameForContent(Window* w, const WinOpts& opts, ScreenBounds content);
ScreenBounds WindowDisplayBounds(Window* w);
ScreenBounds WindowDisplayVisibleBounds(Window* w);
// The kit window of the same application under a point given in w's content (top-left
// origin), or null; out gets the point in that window's content.
Window* WindowAtPoint(Window* w, base::PointF point, base::PointF* out);
// Mapped on screen; a window that was never shown counts as visible unless it is hidden.
bool WindowIsVisible(Window* w);
// Stores the minimum content size; the native window gets it only when both sides are positive.
void WindowSetMinSize(Window* w, base::SizeF size);
void WindowSetFrameAppearance(Window* w, FrameAppearance appearance);
// Enters or leaves full screen only when the window is not already in the wished state.
void WindowSetFullScreen(Window* w, bool on);
bool WindowFullScreen(Window* w);
// Percent clamped to 20..100; the window's alpha becomes percent / 100.
void AppWindowSetOpacity(Window* w, int percent);
f32 WindowOpacityAlpha(int percent);
void AppWindowSetClickThrough(Window* w, bool on);
// Starts a window drag from the pointer press being handled; nothing without one.
void AppDrag(Window* w);
void AppSetTitle(Window* w, base::Str title);
void AppMinimize(Window* w);
// Maximises or restores, then stores the native state in the window's zoomed flag.
void AppToggleMaximize(Window* w);
// Pointer capture needs nothing here: GTK keeps the pointer grabbed while a button is held.
void PlatSetMouseCapture(Window* w, bool on);
// The number of the window's display (1 and up), 0 when none.
u32 PlatWindowDisplay(Window* w);
// Seconds per refresh of a display: 1 / its rate when the rate is above 1 Hz, else 0.
double PlatDisplayRefreshPeriod(u64 display);
// Sends a key press and release of the native key code to the window.
void WindowSendNativeKey(Window* w, int nativeKey);

}  // namespace vorn
