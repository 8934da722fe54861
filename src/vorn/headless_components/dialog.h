#pragma once
// Dialogs without styling: an open-state handle that tells its listener of changes, a trigger
// that opens it, a full-window host with a centred popup that arms a focus trap, the "Dialog" key
// context where escape cancels and enter confirms, the named parts with fixed element ids, and
// the escape binding other overlays (sheets, popovers, colour pickers) close with.
//   left press on DialogTrigger ── DialogHandle::SetOpen (reason 0) ── notify ── next frame
//   Dialog::Popup ── FocusTrapArm ── focus moves into the popup after layout
//   escape ── ui::Cancel in "Dialog" ── DialogKeys::OnAction ── on-cancel (or on-close)
// Keyed states live as long as the window and the builders refresh their listeners each frame.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

enum DialogChangeReason : u8 { DialogReasonTriggerPress = 0, DialogReasonProgram = 4 };

// What the on-open-change listener receives.
struct DialogOpenChange {
  bool open;
  u8 reason;  // DialogChangeReason
};

struct DialogHandleState {
  EntityId self;
  bool open = false;
  Listener onOpenChange;
};

struct DialogHandle {
  EntityId id;

  // Invalid when the Ctx has no application.
  static DialogHandle New(Ctx* ctx, bool open);
  bool IsOpen(App* app, bool fallback) const;
  void OnOpenChange(App* app, Listener l) const;
  // False (and nothing happens) when the handle does not resolve or nothing changes; else the
  // listener hears the change, the state entity is notified and the result is true.
  bool SetOpen(Ctx* ctx, bool open, DialogChangeReason reason) const;
  bool Open(Ctx* ctx) const { return SetOpen(ctx, true, DialogReasonProgram); }
  bool Close(Ctx* ctx) const { return SetOpen(ctx, false, DialogReasonProgram); }
};

// --- Trigger ---

struct DialogTriggerState {
  DialogHandle handle;
  Listener onPress;
  static void OnMouseDown(DialogTriggerState* s, Ctx* ctx, const MouseDownEvent* e);
};

struct DialogTrigger {
  // A plain element whose left press opens the handle and then runs onPress; keyed by id.
  static El* New(Ctx* ctx, Listener onPress, DialogHandle handle, base::Str id);
};

struct AlertDialogTrigger {
  static El* New(Ctx* ctx, Listener onPress, DialogHandle handle);
};

// --- Host and popup ---

struct Dialog;

template <class T>
struct DialogBuilder {
  Ctx* ctx = nullptr;
  El* host = nullptr;
  base::Str name{};
  bool open = true;
  DialogHandle handle;

  // The host record and its full-window element centring its children, with the role.
  static DialogBuilder* NewHost(Ctx* ctx, AccessibilityRole role, base::Str name);
  // The host element while the dialog is open (the handle's state decides when the handle is
  // valid, the open flag when its entity is gone), else a new empty element.
  El* IntoEl();
};

struct Dialog {
  static DialogBuilder<Dialog>* New(Ctx* ctx);
  static DialogBuilder<Dialog>* AccessibilityLabel(DialogBuilder<Dialog>* d, base::Str label);
  // Arms the host's focus trap with the popup as its pending focus, re-points the popup's Cancel
  // and Confirm click actions at it, and appends it to the host. A null popup does nothing.
  static DialogBuilder<Dialog>* Popup(DialogBuilder<Dialog>* d, El* popup);
};

template <>
DialogBuilder<Dialog>* DialogBuilder<Dialog>::NewHost(Ctx* ctx, AccessibilityRole role, base::Str name);
template <>
El* DialogBuilder<Dialog>::IntoEl();

struct AlertDialog {
  static DialogBuilder<Dialog>* New(Ctx* ctx);
  // As Dialog::Popup, but focus goes to the popup's first tab stop and no action is re-pointed.
  static DialogBuilder<Dialog>* Popup(DialogBuilder<Dialog>* d, El* popup);
};

void DialogAnchorControlActions(El* el, FocusHandle focus);
void DialogCloseActivation(El* el);
// Whether a press on the backdrop closes: the left button, a and b both true, value >= minimum
// (a comparison with NaN counts as not less).
bool DialogBackdropCloses(bool a, bool b, MouseButton button, float value, float minimum);

// --- Named parts ---

struct DialogBackdrop {
  static El* New(Ctx* ctx);
};
struct DialogPopup {
  static El* New(Ctx* ctx);
};
struct DialogTitle {
  static El* New(Ctx* ctx);
};
struct DialogDescription {
  static El* New(Ctx* ctx);
};
struct DialogClose {
  static El* New(Ctx* ctx, FocusHandle h);
  static El* WithTrigger(Ctx* ctx, El* trigger, FocusHandle h);
};
struct AlertDialogBackdrop {
  static El* New(Ctx* ctx);
};
struct AlertDialogPopup {
  static El* New(Ctx* ctx);
};
struct AlertDialogTitle {
  static El* New(Ctx* ctx);
};
struct AlertDialogDescription {
  static El* New(Ctx* ctx);
};
struct AlertDialogCancel {
  static El* New(Ctx* ctx);
};
struct AlertDialogAction {
  static El* New(Ctx* ctx);
};

// --- Keys ---

struct DialogKeys {
  Listener onCancel, onConfirm, onClose;
  static void OnAction(DialogKeys* keys, Ctx* ctx, const ActionEvent* e);
};

base::Str DialogContext();
void DialogInitKeys();
// 1 for ui::Cancel, 2 for ui::Confirm, 0 otherwise.
int DialogActionOf(u32 action);
void DialogBindKeys(Ctx* ctx, El* dialog, base::Str id, Listener onCancel, Listener onConfirm, Listener onClose);

// --- Cancel keys ---

struct CancelKeys {
  Listener onCancel;
  static void OnAction(CancelKeys* keys, Ctx* ctx, const ActionEvent* e);
};

// Escape as ui::Cancel in the context, once per keymap generation per context.
void CancelInitKeys(const char* context);
void CancelBindKeys(Ctx* ctx, El* el, const char* context, base::Str id, Listener onCancel);

// Calls a listener as a click listener: click count 1, every other field 0, with its stored
// argument. Nothing for an empty listener or a dead target.
void ListenerCallAsClick(Ctx* ctx, const Listener& l);

// Once-per-keymap-generation bookkeeping of one InitKeys function: true when the bindings are
// already registered in the current generation; otherwise records it and returns false.
struct KeysBoundMark {
  bool bound = false;
  u32 generation = 0;
};
bool KeysBoundThisGeneration(KeysBoundMark* mark);

// The same for a function that binds keys per key context: the contexts it bound, each with the
// keymap generation it was bound in.
struct ContextKeysBound {
  u32 context;
  u32 generation;
};
using ContextKeysBoundList = base::Vec<ContextKeysBound>;
// True when the context's keys are bound in the current generation; otherwise records it (true
// also when it cannot be recorded, so that a full list never duplicates bindings).
bool ContextKeysBoundThisGeneration(ContextKeysBoundList* list, u32 context);

}  // namespace vorn
