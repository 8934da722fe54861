#pragma once
// Builders for callers that assemble a dialog's inside themselves: a content column, a header
// column, a title, a description, a footer row, a close control and a confirm area. Each wraps
// one element made and themed at New; Child appends to it (a null child is skipped) and IntoEl
// returns it. The styled dialog uses DialogTitle and DialogDescription for its header and
// DialogClose for its close button.
//
//   X::New ── ThemeNow ── element ── Child ... ── IntoEl
//   DialogClose::Trigger ── Button::IntoEl ── vorn::DialogClose::WithTrigger ── earlier children
//       moved after the trigger ── new full-size outer element

#include "vorn/base/types.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

struct Button;

// A full-width column that grows and shrinks from a zero basis, with the large corner radius.
struct DialogContent {
  El* el = nullptr;
  static DialogContent* New(Ctx* ctx);
  DialogContent* Child(El* child);
  El* IntoEl() { return el; }
};

// A column with a gap of 0.5 rem.
struct DialogHeader {
  El* el = nullptr;
  static DialogHeader* New(Ctx* ctx);
  DialogHeader* Child(El* child);
  El* IntoEl() { return el; }
};

// Id "dialog-title": semibold 16-point text at line height 1.25.
struct DialogTitle {
  El* el = nullptr;
  static DialogTitle* New(Ctx* ctx);
  DialogTitle* Child(El* child);
  El* IntoEl() { return el; }
};

// Id "dialog-description": 14-point text in the muted foreground.
struct DialogDescription {
  El* el = nullptr;
  static DialogDescription* New(Ctx* ctx);
  DialogDescription* Child(El* child);
  El* IntoEl() { return el; }
};

// A row (reversed under right-to-left) with its content at the end and the bottom corners
// rounded.
struct DialogFooter {
  El* el = nullptr;
  static DialogFooter* New(Ctx* ctx);
  DialogFooter* Child(El* child);
  El* IntoEl() { return el; }
};

// A full-size element holding the kit's close element ("dialog-close", cancels when clicked).
struct DialogClose {
  El* el = nullptr;
  Ctx* ctx = nullptr;
  El* inner = nullptr;  // the kit's close element; children go here
  static DialogClose* New(Ctx* ctx);
  DialogClose* Child(El* child);
  // Makes the button the close trigger ("Close", cancel on click) in front of the children
  // appended so far; a null button changes nothing.
  DialogClose* Trigger(Button* button);
  El* IntoEl() { return el; }
};

// A full-size element "dialog-action" whose click confirms.
struct DialogAction {
  El* el = nullptr;
  u8 action = 1;
  static DialogAction* New(Ctx* ctx);
  DialogAction* Child(El* child);
  El* IntoEl() { return el; }
};

}  // namespace vorn::component
