// Copy buttons. The state keeps its own copy of the text, so the text a click copies is the one
// the last frame showed even after the caller's string is gone. A click while the check mark
// shows does nothing, also one that lands before the frame without the click listener is drawn.

#include "vorn/component/copy_button.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/component/button.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/clipboard.h"

namespace vorn::component {

namespace {

Entity<ClipboardState> ClipboardStateOf(Ctx* ctx, base::Str id) {
  return ElementStateEntity<ClipboardState>(ctx, id, base::Str("vorn::component::ClipboardState"));
}

}  // namespace

// --- State ---

ClipboardState::~ClipboardState() { std::free(text); }

bool ClipboardState::Keep(base::Str value) {
  int n = value.s && value.len > 0 ? value.len : 0;
  if (text && n == textLen && std::memcmp(text, value.s, size_t(n)) == 0) return true;
  std::free(text);
  text = nullptr, textLen = 0;
  char* copy = static_cast<char*>(std::malloc(size_t(n) + 1));
  if (!copy) return false;
  if (n > 0) std::memcpy(copy, value.s, size_t(n));
  copy[n] = 0;
  text = copy, textLen = n;
  return true;
}

void ClipboardState::OnCopy(ClipboardState* s, Ctx* ctx, const ClickEvent*) {
  if (!s || !ctx || s->copied) return;
  // An empty text would clear the clipboard: it copies nothing but still shows the check mark.
  if (s->textLen > 0) ClipboardSetText(ctx->window, base::Str(s->text, s->textLen));
  s->copied = true;
  Notify(ctx);
  if (ctx->window) {
    Listener reset = Listen(Entity<ClipboardState>{ctx->self}, &ClipboardState::OnReset);
    s->timerId = WindowArmTimer(ctx->window, kClipboardCopiedMs, reset, false);
  }
  // The listener gets a copy: it may drop this state (and its text) while it runs.
  base::Str copied = base::StrDupTemp(base::Str(s->text ? s->text : "", s->textLen));
  ClipboardCopiedEvent e{copied.s, copied.len};
  ListenerCall(ctx->app, ctx->window, s->onCopied, &e);
}

void ClipboardState::OnReset(ClipboardState* s, Ctx* ctx, const TickEvent*) {
  if (!s) return;
  s->copied = false;
  s->timerId = 0;
  Notify(ctx);
}

// --- Builder ---

Clipboard* Clipboard::New(Ctx* ctx, base::Str id) {
  Clipboard* c = BuilderNew<Clipboard>(ctx);
  if (!c) return nullptr;
  c->arena = CtxArena(ctx);
  c->ctx = ctx;
  c->id = id;
  return c;
}

Clipboard* Clipboard::Value(base::Str text) {
  value = text;
  return this;
}

Clipboard* Clipboard::Label(base::Str text) {
  label = text;
  return this;
}

Clipboard* Clipboard::Tooltip(base::Str text) {
  tooltip = text;
  return this;
}

Clipboard* Clipboard::TooltipShowDelay(int ms) {
  tooltipDelay = ms;
  return this;
}

Clipboard* Clipboard::AccessibilityLabel(base::Str text) {
  accessibilityLabel = text;
  return this;
}

Clipboard* Clipboard::OnCopied(Listener l) {
  onCopied = l;
  return this;
}

Clipboard* Clipboard::WithSize(UiSize s) {
  size = s;
  return this;
}

El* Clipboard::IntoEl() {
  Entity<ClipboardState> entity = ClipboardStateOf(ctx, id);
  ClipboardState* s = EntityGet(CtxApp(ctx), entity);
  bool copied = false;
  if (s) {
    s->Keep(value);
    s->onCopied = onCopied;
    copied = s->copied;
  }
  El* el = nullptr;
  if (Button* b = Button::New(ctx, id)) {
    b->Ghost()->WithSize(size)->Icon(copied ? IconCheck : IconCopy);
    if (label.len > 0) b->Label(label);
    if (tooltip.len > 0) b->Tooltip(tooltip);
    if (tooltipDelay >= 0) b->TooltipShowDelay(tooltipDelay);
    if (accessibilityLabel.len > 0) b->AccessibilityLabel(accessibilityLabel);
    else if (label.len <= 0) b->AccessibilityLabel(Tr("Copy"));
    if (s && !copied) b->OnClick(Listen(entity, &ClipboardState::OnCopy));
    el = b->IntoEl();
  }
  if (el) el->StopClick();
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
