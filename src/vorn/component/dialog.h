#pragma once
// The themed modal dialog: a backdrop over the window's content area, a surface with a header
// (icon, title, description, body) and a footer of OK and Cancel buttons (or the caller's own
// surface or footer), an entrance animation, Escape and Enter bound to cancel and confirm, and a
// focus trap. The builder is filled every frame and turned into elements for the window's
// content size; it keeps no state of its own. A window's layer stack binds a DialogMount while
// it renders one of its dialogs: the dialog then takes the layer's place in the stack, animates
// in and out through a presence and reports back what it did.
//
//   Dialog::New ── setters ── IntoEl(size) ── WindowPaddings ── surface (Header, Actions)
//       ── progress (Presence with a mount, else MotionAppear) ── backdrop ── placed surface
//       ── popup ── DialogBindKeys ── DialogBuilder<vorn::Dialog>::NewHost ── FocusTrapArm
//   Escape ── ui::Cancel ── on-Cancel (on-close without one); Enter ── ui::Confirm ── on-OK

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/easing.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window_tiling.h"

namespace vorn::component {

// The window's content size in points.
using WinSize = base::SizeF;

enum DialogEntrance : u8 {
  DialogEntranceSlide = 0,      // slides down from the top and fades in (250 ms)
  DialogEntranceFade = 1,       // fades in
  DialogEntranceFadeSlide = 2,  // fades in while sliding down a short distance
  DialogEntranceNone = 3,
};

// The footer buttons' texts, looks and listeners.
struct DialogButtonProps {
  base::Str okText{};  // null: the translation of "Dialog.ok"
  u8 okVariant = 0;    // a ButtonVariant
  u8 okVariantSet = 0;
  base::Str cancelText{};  // null: the translation of "Dialog.cancel"
  u8 cancelVariant = 0;
  u8 cancelVariantSet = 0;
  u8 showCancel = 0;
  u8 showCancelSet = 0;
  Listener onOk, onCancel, onClose;

  // Copies every part present in other: a text that is not null, a variant or show-Cancel whose
  // set flag is 1, a listener with a function.
  DialogButtonProps* Merge(const DialogButtonProps& other);
  bool IsCancelShown() const { return showCancelSet && showCancel; }
  // The OK button (confirms) and the Cancel button (cancels) with the given element ids.
  El* RenderOk(Ctx* ctx, base::Str id, bool outline) const;
  El* RenderCancel(Ctx* ctx, base::Str id) const;
};

// What a window's layer stack and the dialog it renders tell each other for one layer.
struct DialogMount {
  // Inputs
  u8 active = 0;
  u32 key = 0;      // the layer's key, which keys its presence animation
  i32 index = 0;    // replaces the dialog's layer number
  i32 depth = 0;    // open dialogs below; 16 points down per level
  u8 closing = 0;   // the layer plays its exit
  u8 closable = 0;  // the backdrop may close it (the top-most open layer)
  u8 overlay = 0;   // this layer shows the backdrop colour
  // Outputs
  u8 animating = 0;  // the entrance takes time
  u8 rendered = 0;
  u8 exitDone = 0;  // a closing dialog has fully disappeared
  f32 progress = 1;
  f32 top = 0;      // the surface's top this frame
  u32 focusId = 0;  // the dialog's focus id
};

// The mount bound while a layer renders; null outside that.
extern DialogMount* gDialogMount;
// Binds the mount (null unbinds).
void DialogBindMount(DialogMount* mount);

struct Dialog {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str title{};
  base::Str description{};
  bool open = false;
  El* body = nullptr;
  El* surface = nullptr;
  DialogButtonProps buttons;
  f32 width = 448;
  f32 height = 0;
  u8 marginTopSet = 0;
  f32 marginTop = 0;
  bool centered = false;
  u8 entrance = DialogEntranceSlide;
  bool overlay = true;
  bool overlayClosable = true;
  bool keyboard = true;
  bool alert = false;
  int layer = 0;
  f32 radius = 0;  // 0: the theme's large radius
  Background background;
  u8 backgroundSet = 0;
  Rgba textColor{};
  u8 textColorSet = 0;
  u8 icon = 0;  // an IconName
  Rgba iconColor{};
  u8 iconColorSet = 0;
  f32 iconSize = 16;
  bool headerCentered = false;
  bool okOutline = false;
  bool closeButton = false;
  El* footer = nullptr;
  bool footerVertical = false, footerStretch = false, footerMuted = false, footerDivider = false;

  // In the context's frame arena (the heap without one); null when neither can give it.
  static Dialog* New(Ctx* ctx);

  Dialog* Title(base::Str s);
  Dialog* Description(base::Str s);
  Dialog* Open(bool b);
  Dialog* Body(El* el);
  Dialog* Surface(El* el);
  Dialog* ButtonProps(const DialogButtonProps& props);
  Dialog* OkText(base::Str s);
  Dialog* CancelText(base::Str s);
  Dialog* OkVariant(u8 variant, bool outline = false);
  Dialog* CancelVariant(u8 variant);
  Dialog* ShowCancel(bool b);
  // Shows the Cancel button.
  Dialog* Confirm();
  Dialog* OnOk(Listener l);
  Dialog* OnCancel(Listener l);
  Dialog* OnClose(Listener l);
  Dialog* W(f32 w);
  Dialog* H(f32 h);
  Dialog* MarginTop(f32 top);
  Dialog* Centered();
  Dialog* Entrance(u8 e);
  Dialog* Overlay(bool b);
  Dialog* OverlayClosable(bool b);
  Dialog* Keyboard(bool b);
  Dialog* Layer(int n);
  Dialog* Radius(f32 r);
  Dialog* Bg(Background bg);
  Dialog* Fg(Rgba c);
  Dialog* Icon(IconName name, Rgba color, f32 size);
  Dialog* HeaderCentered(bool b);
  Dialog* CloseButton(bool b);
  Dialog* Footer(El* el);
  Dialog* FooterVertical(bool b);
  Dialog* FooterStretch(bool b);
  Dialog* FooterMuted(bool b);
  Dialog* FooterDivider(bool b);

  // "%s-%d" of the name and the layer number, in the dialog's arena; empty on failure.
  base::Str LayerId(base::Str name);
  // The built-in header (icon, title, description, body) and footer (buttons or the caller's).
  El* Header();
  El* Actions();
  // The dialog for a window content size; an empty element while it is not open.
  El* IntoEl(WinSize size);
};

// A dialog that ignores backdrop clicks, has no close button by default and moves focus to its
// first tab stop.
struct AlertDialog {
  Dialog* dialog = nullptr;
  base::Arena* arena = nullptr;  // where the record lives (null: the heap, freed by IntoEl)

  static AlertDialog* New(Ctx* ctx);
  AlertDialog* Title(base::Str s);
  AlertDialog* Description(base::Str s);
  AlertDialog* Open(bool b);
  AlertDialog* Body(El* el);
  AlertDialog* Surface(El* el);
  AlertDialog* W(f32 w);
  AlertDialog* H(f32 h);
  AlertDialog* MarginTop(f32 top);
  AlertDialog* Centered();
  AlertDialog* Entrance(u8 e);
  AlertDialog* Overlay(bool b);
  AlertDialog* Keyboard(bool b);
  AlertDialog* Layer(int n);
  AlertDialog* Radius(f32 r);
  AlertDialog* Bg(Background bg);
  AlertDialog* Fg(Rgba c);
  AlertDialog* Icon(IconName name, Rgba color, f32 size);
  AlertDialog* HeaderCentered(bool b);
  AlertDialog* ButtonProps(const DialogButtonProps& props);
  AlertDialog* OkText(base::Str s);
  AlertDialog* CancelText(base::Str s);
  AlertDialog* CancelVariant(u8 variant);
  AlertDialog* OkVariant(u8 variant, bool outline = false);
  AlertDialog* ShowCancel(bool b);
  AlertDialog* Confirm();
  AlertDialog* CloseButton(bool b);
  AlertDialog* Footer(El* el);
  AlertDialog* FooterVertical(bool b);
  AlertDialog* FooterStretch(bool b);
  AlertDialog* FooterMuted(bool b);
  AlertDialog* FooterDivider(bool b);
  AlertDialog* OnClose(Listener l);
  AlertDialog* OnCancel(Listener l);
  AlertDialog* OnOk(Listener l);
  El* IntoEl(WinSize size);
};

// The slide-in curve: the cubic Bezier through (1/3, 0.72) and (2/3, 1), solved for x by Newton
// steps with a bisection fallback; x and the result are clamped to 0..1.
float DialogEase(float x);
// The theme's entrance curve as last copied into gDialogEnterEase, clamped to 0..1.
float DialogEnterEase(float x);
// The upward shift of the fade-and-slide entrance at a progress: the distance (never more than
// the room between y and the limit) times what is left of the run.
float DialogFadeSlideOffset(float y, float limit, float distance, float progress);

// What the fade-and-slide hook needs after placement.
struct DialogFadeSlide {
  Dialog* dialog = nullptr;
  El* placed = nullptr;
  f32 distance = 0;
  f32 limit = 0;
  f32 progress = 1;
};
// Placement hook of the fade-and-slide entrance: moves the placed element and everything in it
// by DialogFadeSlideOffset of its placed top.
void DialogFadeSlidePlaced(Bounds anchor, void* record, const AnchoredPlacement* placed);

// The content insets of a window that draws its own decorations: its decoration inset on every
// untiled side (a negative inset counts as 0); all 0 otherwise and for a null window.
BorderInsets WindowPaddings(const Window* w);

}  // namespace vorn::component
