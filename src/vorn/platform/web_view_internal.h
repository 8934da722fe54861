#pragma once
// What the two files of the kit's web view share (web_view.cpp, web_view_paint.cpp).

#include "vorn/platform/web_view.h"

namespace vorn {

// The state's window when it is still one of the application's open windows, else null.
Window* WebViewOpenWindow(WebView* s);
// AppInvalidate on the state's window, only while it is open.
void WebViewInvalidate(WebView* s);
// The window's dots per inch / 96; 1 without a window or for a value not above 0.
f32 WebViewWindowScale(Window* w);
void WebViewRefreshPageScale(WebView* s);
// Hides or shows both native views and records it in native_visible.
void WebViewSetNativeShown(WebView* s, bool shown);
void WebViewDropBackdrop(WebView* s);
// The overlap of two rectangles (size 0 when they do not overlap).
Bounds WebViewIntersect(Bounds a, Bounds b);
// Prepares the native geometry for a frame (or an explicit placement); *unchanged (when not
// null) tells whether nothing had to be pushed. False when the page cannot be placed.
bool WebViewPrepareGeometry(WebView* s, Bounds bounds, Bounds clip, f32 scale, bool* unchanged);

}  // namespace vorn
