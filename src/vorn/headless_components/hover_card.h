#pragma once
// A hover card without styling: a floating panel that opens after the pointer has rested on its
// trigger for the open delay and closes the close delay after the pointer has left both the
// trigger and the card. The per-window state keeps the delays and the one pending timer; the
// builder wires a trigger and a content element to it. Delays are one-shot window timers.
//   pointer enters trigger ── open timer ── OnOpen ── open, listener, redraw
//   pointer leaves trigger (content not hovered) ── close timer ── OnClose (unless hovered)
//   pointer enters content ── pending close abandoned

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn {

struct HoverCardState {
  bool open = false;
  bool triggerHovered = false;
  bool contentHovered = false;
  i32 openDelay = 600;   // milliseconds
  i32 closeDelay = 300;  // milliseconds
  Listener onOpenChange;
  i32 pendingTimer = 0;  // window timer id, 0 none

  static void OnOpen(HoverCardState* s, Ctx* ctx, const TickEvent* e);
  static void OnClose(HoverCardState* s, Ctx* ctx, const TickEvent* e);
};

// What the on-open-change listener receives.
struct HoverCardOpenChange {
  bool open;
};

// The window-keyed state of an id (key MotionName(ctx, id)), made with the defaults on first use.
Entity<HoverCardState> HoverCardStateFor(Ctx* ctx, base::Str id);
bool HoverCardIsOpen(Ctx* ctx, base::Str id);
bool HoverCardIsOpen(Ctx* ctx, Entity<HoverCardState> state);
void HoverCardSetDelays(Ctx* ctx, Entity<HoverCardState> state, int openMs, int closeMs, Listener onOpenChange);
// Stores a changed open flag, redraws and tells the listener; nothing when unchanged.
void HoverCardSetOpen(HoverCardState* s, Ctx* ctx, bool open);
void HoverCardTriggerHover(HoverCardState* s, Ctx* ctx, const HoverEvent* e);
void HoverCardContentHover(HoverCardState* s, Ctx* ctx, const HoverEvent* e);

struct HoverCard {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  El* root = nullptr;
  base::Str id{};
  Entity<HoverCardState> state{kNoEntity};
  Style refine;
  u32 refineMask = 0;

  // An invalid state takes the keyed state of id. Clears the state's listener: only a listener
  // given in the same frame is called.
  static HoverCard* New(Ctx* ctx, base::Str id, Entity<HoverCardState> state);
  bool IsOpen() const;
  HoverCard* OnOpenChange(Listener l);
  // The trigger gets the id "trigger" (unless it has a click id) and the trigger hover listener.
  HoverCard* Trigger(El* trigger);
  // Placed absolutely at top 22, left 0 unless already absolute; id "content" and the content
  // hover listener. Callers add the content only while the card is open.
  HoverCard* Content(El* content);
  HoverCard* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

}  // namespace vorn
