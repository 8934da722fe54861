#pragma once
// A sheet: a panel over the whole window made of an optional dimmed overlay, an invisible press
// catcher over it and the sheet's surface. It traps keyboard focus, closes on Escape and on a
// left press on the overlay, and may leave a band at the window's top (above a y) that neither
// closes it nor blocks presses. It keeps no open state: closing calls the owner's listeners,
// and the owner stops rendering it.
//
//   Sheet::New ── setters ── IntoEl ── SheetState (window-keyed, per trap id) ── focus trap armed
//   press on the catcher ── SheetState::OnOverlay ── SheetOverlayPressAction ── Close
//   Escape ── Cancel ── SheetState::OnAction ── Close (the action still goes on outwards)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct El;

// What a press on the overlay does (SheetOverlayPressAction).
enum SheetPress : u8 { SheetPressIgnore = 0, SheetPressAbsorb = 1, SheetPressClose = 2 };

// The behaviour a sheet's builder gives its state every frame.
struct SheetState {
  bool overlay_interactive = true;  // presses on the overlay are caught
  bool overlay_closable = true;     // a left press on the overlay closes
  bool has_dismiss_before_y = false;
  float dismiss_before_y = 0;  // overlay presses above this window y are ignored
  Listener request_close;
  Listener on_close;

  // Calls request_close, then on_close, each with an empty click (count 1) when set and alive.
  static void Close(SheetState* s, Ctx* ctx);
  static void OnOverlay(SheetState* s, Ctx* ctx, const MouseDownEvent* press);
  static void OnAction(SheetState* s, Ctx* ctx, const ActionEvent* action);
};

struct Sheet {
  bool overlay_interactive = true;
  bool overlay_closable = true;
  bool has_dismiss_before_y = false;
  float dismiss_before_y = 0;
  Listener request_close;
  Listener on_close;
  Ctx* ctx = nullptr;
  El* host = nullptr;  // "sheet-host": fixed over the whole window
  base::Str trap{};    // the element id of the sheet's state and focus trap; "sheet"
  El* overlay = nullptr;
  El* surface = nullptr;

  // Null without a context or its arena.
  static Sheet* New(Ctx* ctx);
  Sheet* Overlay(El* el);
  Sheet* Surface(El* el);
  Sheet* Trap(base::Str id);
  Sheet* OverlayInteractive(bool b);
  Sheet* OverlayClosable(bool b);
  Sheet* DismissBeforeY(float y);
  Sheet* RequestClose(Listener l);
  Sheet* OnClose(Listener l);
  El* IntoEl();
};

// What a press on the overlay does: ignored above the band or while the overlay is not
// interactive, else absorbed, and closing for a left press on a closable overlay.
SheetPress SheetOverlayPressAction(bool interactive, bool closable, u8 button, float y, bool hasDismissBeforeY,
                                   float dismissBeforeY);
// Escape (27) closes a sheet.
bool SheetClosesOnKey(int keyCode);
// The sheet's key context.
const char* SheetContext();

}  // namespace vorn
