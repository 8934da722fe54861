#pragma once
// A stack of transient notifications piled at one corner of the window. The owner keeps the
// toasts' life cycle (entering, visible, exiting) in a ToastStackState and advances it with the
// time that passed; every frame the builder lays the toasts out collapsed (newer in front, older
// peeking behind, narrower, past a visible count faded out) or, while the pointer is over the
// stack or focus is inside it, expanded to a list with gaps. Offsets, insets, opacities and the
// stack's height follow springs.
//
//   ToastPush ── ToastStackAdvance (entering → visible → exiting → removed) ── ToastRemove
//   ToastStack::New ── Item ... ── IntoEl ── ToastStackGeometry ── springs ── measured sizes

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/style.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct El;

struct ToastMotion {
  int enter_ms = 400;  // also the period of the layout springs
  int exit_ms = 200;
  float peek = 14;           // how far each older toast shows behind the newer one when collapsed
  float gap = 14;            // between toasts when expanded
  float scale_step = 0.05f;  // relative narrowing per older toast when collapsed
  int visible_count = 3;     // toasts shown when collapsed

  static ToastMotion Sonner() { return ToastMotion{}; }
};

struct ToastOptions {
  bool auto_dismiss = false;
  int timeout_ms = 0;

  static ToastOptions Timeout(int ms) { return ToastOptions{true, ms > 0 ? ms : 0}; }
  static ToastOptions Persistent() { return ToastOptions{false, 0}; }
};

enum ToastPhase : u8 { ToastEntering = 0, ToastVisible = 1, ToastExiting = 2 };

struct ToastEntry {
  int id = 0;
  u8 phase = ToastEntering;
  bool auto_dismiss = false;
  int remaining_ms = 0;
  int elapsed_ms = 0;
};

struct ToastMeasure {
  u32 key = 0;  // 30-bit hash of the toast element's key
  Bounds bounds;
};

// Owned by the caller, made zeroed.
struct ToastStackState {
  base::Vec<ToastEntry> toasts;  // oldest first
  base::Vec<ToastMeasure> measured;
  Bounds bounds;  // the stack element in the last layout
  int enter_ms = 0, exit_ms = 0;
  bool hovered = false;
  bool focused = false;
};

// Appends an entering toast, dismissed on its own after a positive timeout. False only when the
// vector cannot grow.
bool ToastPush(ToastStackState* s, int id, int timeout_ms);
// Removes the first toast with the id; whether there was one.
bool ToastRemove(ToastStackState* s, int id);
// Advances every toast by elapsed_ms; a paused stack keeps visible toasts' countdowns. Whether a
// toast changed phase or was removed.
bool ToastStackAdvance(ToastStackState* s, int elapsed_ms, bool paused);
// Offsets of toasts (oldest first) collapsed and expanded, stacked from the top or, for a bottom
// anchor, from the bottom; returns the collapsed height. Any output may be null.
float ToastStackGeometry(const float* heights, int count, float peek, float gap, bool bottom, float* collapsed_offsets,
                         float* expanded_offsets, float* expanded_height);

struct ToastStack {
  struct ItemRec {
    base::Str key;
    u32 hash;
    El* el;
    ItemRec* next;
  };

  Ctx* ctx = nullptr;
  base::Str id{};
  ToastStackState* state = nullptr;
  ToastMotion motion;
  vorn::Anchor placement = AnchorTopRight;
  int focus = 0;
  bool focus_set = false;
  Style refine;
  u32 refine_mask = 0;
  ItemRec* first = nullptr;
  ItemRec* last = nullptr;
  int count = 0;

  // Null without a context or its arena.
  static ToastStack* New(Ctx* ctx, base::Str id, ToastStackState* state);
  ToastStack* Item(base::Str key, El* el);
  ToastStack* Child(El* el);
  ToastStack* Motion(const ToastMotion& m);
  ToastStack* Placement(vorn::Anchor anchor);
  ToastStack* Focus(int handle);
  ToastStack* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

// What the styling layer is told of a toast's transition.
struct ToastTransitionStatus {
  u8 phase = ToastEntering;
  float progress = 0;
};

struct Toast {
  El* el = nullptr;
  ToastTransitionStatus status;

  // The toast element: the id and the alert role. Null without a context or its arena.
  static Toast* New(Ctx* ctx, base::Str id);
  Toast* TransitionStatus(ToastTransitionStatus s);
  ToastTransitionStatus Status() const { return status; }
  Toast* Child(El* child);
  Toast* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

}  // namespace vorn
