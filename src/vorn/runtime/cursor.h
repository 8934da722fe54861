#pragma once
// The pointer's shape over a window: chosen from what the last painted frame recorded under the
// pointer (a hovered definition link, the deciding hit rectangle, selectable text) and handed to
// the platform only when it changes. Hiding the pointer is process-wide, as the platform's is.

#include "vorn/runtime/hit_records.h"

namespace vorn {

struct App;
struct Window;

// A custom cursor: RGBA pixels (a heap copy), its size and hot spot, and the native cursor made
// for one backing scale, cached until the scale changes or the image is freed.
struct CursorImage {
  App* app = nullptr;
  u8* rgba = nullptr;
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  void* native = nullptr;
  float nativeScale = 0;
  void (*release)(void* native) = nullptr;
};

// Null for a null application or pixels, a size not above 0, or one whose byte count would
// overflow or that passes 1024 x 1024 pixels; the hot spot is clamped into the image.
CursorImage* CursorImageNew(App* app, const u8* rgba, int width, int height, int hotX, int hotY);
// Forgets the image in every window of its application (hit records, current custom cursor,
// which falls back to the window's kind), then releases the native cursor and frees the image.
void CursorImageFree(CursorImage* image);

// Shows the cursor of a kind over the window, honouring the window's hidden flag; with no window
// a hidden pointer is shown again.
void PlatSetCursor(Window* w, CursorKind kind);
// Hides or shows the pointer over the window; the current kind is applied again on a change.
void WindowSetCursorVisible(Window* w, bool visible);
// Chooses and applies the cursor for a window point.
void UpdateCursor(Window* w, float x, float y);
// Whether the point lies on the hovered definition link of an input painted in the last frame.
bool InputHoverLinkAt(Window* w, float x, float y);

}  // namespace vorn
