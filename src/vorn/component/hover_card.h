#pragma once
// The styled hover card: a trigger and a card that opens after the pointer rests on the trigger
// and closes shortly after it leaves. The kit's hover card keeps the delays, the hover tracking
// and the per-window state; this builder writes its delays into that state every frame, lets the
// application impose the open state, builds the content only while open and places the card at a
// corner of the trigger, 8 points off, above the window's content.
//
//   HoverCard::New ── setters ── IntoEl ── keyed state (delays, listener cleared) ── open?
//       ── content (builder) anchored, deferred ── kit card: listener, trigger, content ── style

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/style.h"
#include "vorn/headless_components/hover_card.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/runtime/app.h"

namespace vorn::component {

using HoverCardContentFn = El* (*)(void* data, Ctx* ctx);

struct HoverCard {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};  // "hover-card" when empty
  El* trigger = nullptr;
  El* content = nullptr;
  HoverCardContentFn contentBuilder = nullptr;
  void* contentBuilderData = nullptr;
  bool openControlled = false;
  bool open = false;
  i32 openDelayMs = 600;
  i32 closeDelayMs = 300;
  Listener onOpenChange;
  vorn::Anchor anchor = AnchorTopCenter;
  Style triggerStyle{};
  u32 triggerStyleMask = 0;

  static HoverCard* New(Ctx* ctx);
  static HoverCard* New(Ctx* ctx, base::Str id);

  HoverCard* Trigger(El* el);
  HoverCard* Content(El* el);
  HoverCard* ContentBuilder(HoverCardContentFn fn, void* data);
  HoverCard* Open(bool on);
  HoverCard* OpenDelay(int ms);
  HoverCard* CloseDelay(int ms);
  HoverCard* OnOpenChange(Listener l);
  HoverCard* Anchor(vorn::Anchor a);
  HoverCard* TriggerStyle(const Style& style, u32 mask);

  El* IntoEl();
};

// Whether the card with that id is open; makes its keyed state (600 / 300 ms) when missing.
bool HoverCardOpen(Ctx* ctx, base::Str id);

}  // namespace vorn::component
