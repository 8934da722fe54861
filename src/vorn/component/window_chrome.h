#pragma once
// The components that frame a window: the themed title bar the application fills with its own
// controls, the client-drawn window border (corners, border, shadow, resize bands reported to
// the window), their shared corner radii, and the status bar with left, centre and right
// sections. The tiling geometry itself is the runtime's (runtime/window_chrome.h).
//
//   TitleBar::New ── root (title area, blended fill) + content row ── Child ── IntoEl ── buttons
//   WindowBorder::IntoEl ── report to the window ── "window-backdrop" outer ── inner ── child
//   StatusBar::IntoEl ── left section, growing centre section, right section

#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window_tiling.h"

namespace vorn::component {

// Corner radii in the order top-left, top-right, bottom-right, bottom-left.
struct CornerRadii {
  f32 topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
};

// Each corner the radius, or 0 when not rounded or when either adjoining side is tiled.
CornerRadii WindowCornerRadii(f32 radius, bool rounded, Tiling tiling);
// The theme's window radius squared per the window's tiling; all 0 without a window, for a
// window without client decorations, or for a maximized one.
CornerRadii WindowCornerRadii(const Window* w, const App* app);

struct TitleBar {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  El* root = nullptr;
  El* content = nullptr;
  CornerRadii radii;
  Listener onClose;

  static TitleBar* New(Ctx* ctx);
  TitleBar* Child(El* el);
  // With a close listener the bar draws the desktop's window buttons (their layout from the
  // platform): close runs the listener, minimize and maximize the window's own paths.
  TitleBar* OnCloseWindow(Listener l);
  El* IntoEl();
};

struct WindowBorder {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  El* child = nullptr;
  f32 shadowSize = 0;
  f32 resizeHitSize = 4;
  vorn::Tiling tiling;
  bool tilingSet = false;

  static WindowBorder* New(Ctx* ctx);
  WindowBorder* Child(El* el);
  WindowBorder* ShadowSize(f32 size);
  WindowBorder* ResizeHitSize(f32 size);
  WindowBorder* Tiling(vorn::Tiling t);
  El* IntoEl();
};

struct StatusBar {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::ArenaVec<El*> left, center, right;

  static StatusBar* New(Ctx* ctx);
  StatusBar* Left(El* el);
  StatusBar* Left(base::Str text);
  StatusBar* Center(El* el);
  StatusBar* Center(base::Str text);
  StatusBar* Right(El* el);
  StatusBar* Right(base::Str text);
  El* IntoEl();
};

// The window-state root layer's decoration of a window's root: the window border with shadow
// size 0, resize hit size 4 and the window's own tiling.
El* WindowStateDecorate(Ctx* ctx, El* root);

}  // namespace vorn::component
