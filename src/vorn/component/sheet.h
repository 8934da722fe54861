#pragma once
// The styled sheet: a panel that slides in from one window edge with a header (title and close
// button), an optional body and footer, over an optional dimming backdrop, placed inside the
// window's frame and safe insets. The headless sheet underneath traps focus and closes on
// Escape and on a press on the backdrop.
//
//   Sheet::New ── setters ── IntoEl(window size) ── insets ── panel (150 ms slide from its edge)
//       ── header, body, footer ── backdrop ── vorn::Sheet (focus trap, closing) ── host element

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/component/window_layers.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

using WinSize = base::SizeF;

// The sheet's duration of sliding in, and the default extent of its panel.
inline constexpr f32 kSheetSlideMs = 150;
inline constexpr f32 kSheetDefaultSize = 350;

struct Sheet {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refine;             // on the panel; its side paddings replace the body's
  base::ArenaVec<El*> children;  // extra body children after the body
  base::Str titleText{};
  El* titleEl = nullptr;
  bool open = false;
  f32 size = kSheetDefaultSize;  // width of a left or right sheet, height of a top or bottom one
  SheetPlacement placement = SheetRight;
  bool resizable = true;  // kept for callers; the sheet does not act on it
  bool overlay = true;
  bool overlayClosable = true;
  El* body = nullptr;
  El* footer = nullptr;
  int scrollId = 0;  // 0: the body does not scroll
  f32 scrollOffset = 0;
  Listener onScroll;
  Listener onClose;  // the close button, a press on the backdrop and Escape

  // Null without a context.
  static Sheet* New(Ctx* ctx);
  // Setting a title of one kind clears the other.
  Sheet* Title(base::Str text);
  Sheet* Title(El* el);
  Sheet* Placement(SheetPlacement p);
  Sheet* Size(f32 points);
  Sheet* Resizable(bool b);
  Sheet* Overlay(bool b);
  Sheet* OverlayClosable(bool b);
  Sheet* Open(bool b);
  Sheet* Body(El* el);
  Sheet* Footer(El* el);
  Sheet* Child(El* el);
  Sheet* Scroll(int id, f32 offset, Listener l);
  Sheet* OnClose(Listener l);
  Sheet* Refine(const Style& style, u32 mask);
  // The sheet for a window of that size; an empty element while closed.
  El* IntoEl(WinSize window);
};

// A size the panel can take: 0 for one not finite or below 0, the available extent for a larger
// one.
f32 SheetPanelExtent(f32 size, f32 available);

}  // namespace vorn::component
