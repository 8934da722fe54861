#pragma once
// The copy button: a ghost icon button that puts a text on the clipboard, shows a check mark for
// two seconds (during which it takes no clicks) and reports the copy.
//
//   Clipboard::IntoEl ── ClipboardState (per window and id): own copy of the text, listener ──
//     Button (ghost, copy or check icon, named "Copy" without a label) ── stops clicks there
//   ClipboardState::OnCopy ── ClipboardSetText ── copied, notify ── 2000 ms timer on the entity ──
//     copied listener;  OnReset ── not copied, notify

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// What the copied listener receives: the text that went to the clipboard (valid for the call).
struct ClipboardCopiedEvent {
  const char* text;
  int len;
};

// A window-keyed entity. Its reset timer and the button's click reach it through the entity
// only, so a button dropped while the timer runs is neither touched nor freed twice.
struct ClipboardState {
  bool copied = false;
  int timerId = 0;
  char* text = nullptr;  // heap, NUL-terminated; null for none
  int textLen = 0;
  Listener onCopied{};

  ClipboardState() = default;
  ClipboardState(const ClipboardState&) = delete;
  ClipboardState& operator=(const ClipboardState&) = delete;
  ~ClipboardState();

  // Replaces the kept text when it differs from value; false when memory ran out (the old text
  // is then gone too, so nothing stale is copied).
  bool Keep(base::Str value);

  static void OnCopy(ClipboardState* s, Ctx* ctx, const ClickEvent* e);
  static void OnReset(ClipboardState* s, Ctx* ctx, const TickEvent* e);
};

// The copied phase lasts this long after a click.
inline constexpr int kClipboardCopiedMs = 2000;

// Without a frame arena the builder is on the heap and freed by IntoEl. Texts are held by
// reference until IntoEl.
struct Clipboard {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::Str value{};
  base::Str label{};
  base::Str tooltip{};
  int tooltipDelay = -1;  // -1: the kit's default
  base::Str accessibilityLabel{};
  Listener onCopied{};
  UiSize size = UiSize::XSmall();

  static Clipboard* New(Ctx* ctx, base::Str id);
  Clipboard* Value(base::Str text);
  Clipboard* Label(base::Str text);
  Clipboard* Tooltip(base::Str text);
  Clipboard* TooltipShowDelay(int ms);
  Clipboard* AccessibilityLabel(base::Str text);
  Clipboard* OnCopied(Listener l);
  Clipboard* WithSize(UiSize s);
  El* IntoEl();
};

}  // namespace vorn::component
