// Typing into a one-time code: only digits enter (a full-width digit from an input method enters
// as its ASCII digit), one per cell until the code is full; a refused key is not consumed, so
// Tab, letters and Backspace on an empty code still reach the elements around the control.

#include "vorn/headless_components/otp_input.h"

#include <cstring>

#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// count characters followed by a NUL; false (nothing changed) when the memory is not there.
bool OtpResize(OtpState* s, int count) {
  if (!s->value.Resize(count + 1)) return false;
  // When typing grows the code from 3 to 4 characters, slot 3 keeps the old NUL until OtpEditValue
  // writes the digit there. Shrinking puts the NUL over the erased character.
  s->value[count] = 0;
  s->count = count;
  return true;
}

}  // namespace

char OtpDigitChar(u32 cp) {
  if (cp >= '0' && cp <= '9') return char(cp);
  // U+FF13 lies 3 above U+FF10 and so becomes '3'.
  if (cp >= 0xFF10 && cp <= 0xFF19) return char('0' + (cp - 0xFF10));
  return 0;
}

base::Str OtpValue(const OtpState* s) {
  if (!s || s->count <= 0 || !s->value.els || s->value.len <= s->count) return base::Str("");
  return base::Str(s->value.els, s->count);
}

// Neither filters digits, emits an event nor notifies the entity; a caller that wants a redraw or
// a Change has to ask for it. Null text leaves a count of 0.
void OtpSetValue(OtpState* s, base::Str text) {
  if (!s) return;
  int n = text.s && text.len > 0 ? text.len : 0;
  if (!OtpResize(s, n)) return;
  if (n > 0) memcpy(s->value.els, text.s, size_t(n));
}

bool OtpEditValue(OtpState* s, int key, u32 character) {
  if (!s) return false;
  if (key == 8) {
    if (s->count <= 0) return false;
    return OtpResize(s, s->count - 1);
  }
  // The key code is tried first, since codes 48 to 57 equal the ASCII digits; the character
  // decides when the code gives no digit. The sign test keeps a negative code from wrapping to a
  // huge u32.
  char digit = key > 0 ? OtpDigitChar(u32(key)) : 0;
  if (!digit) digit = OtpDigitChar(character);
  // Compared with >= because OtpSetValue may have stored more characters than there are cells.
  if (!digit || s->count >= s->length) return false;
  // Saved first, as OtpResize moves count past the slot the digit goes into.
  int at = s->count;
  if (!OtpResize(s, at + 1)) return false;
  s->value[at] = digit;
  return true;
}

void OtpEmit(OtpState* s, App* app, Window* window, OtpEventKind kind) {
  // Until OtpInput::New binds self, no event goes out, not even to onEvent.
  if (!s || !app || !s->self.Valid()) return;
  OtpEvent event;
  event.kind = kind;
  EntityEmit(app, window, s->self, event);
  if (!s->onEvent.Empty()) ListenerCall(app, window, s->onEvent, &event);
}

void OtpFocus(OtpState* s, App* app, Window* window) {
  if (!s || s->disabled || s->focused) return;
  // Set before the event goes out, so a handler that calls OtpFocus again returns at the check
  // above.
  s->focused = true;
  BlinkStart(app, window, &s->blink);
  OtpEmit(s, app, window, OtpEventKind::Focus);
}

void OtpBlur(OtpState* s, App* app, Window* window) {
  // Unlike OtpFocus this does not test disabled: the control relies on it to blur a field that was
  // disabled while focused.
  if (!s || !s->focused) return;
  s->focused = false;
  BlinkStop(app, window, &s->blink);
  OtpEmit(s, app, window, OtpEventKind::Blur);
}

bool OtpCursorVisible(const OtpState* s, App* app) {
  return s && app && s->focused && s->blink.Valid() && BlinkVisible(app, s->blink);
}

void OtpKeyDown(OtpState* s, Ctx* ctx, const KeyEvent* e) {
  if (!s || !ctx || !e || s->disabled || !s->focused) return;
  if (!OtpEditValue(s, e->key, e->character)) return;
  const_cast<KeyEvent*>(e)->propagate = false;
  BlinkPause(ctx->app, ctx->window, &s->blink);
  OtpEmit(s, ctx->app, ctx->window, OtpEventKind::Change);
  // With 6 cells the sixth digit emits Change, then Complete. Erasing an over-long code from 7
  // down to 6 gets here as well.
  if (s->count == s->length) OtpEmit(s, ctx->app, ctx->window, OtpEventKind::Complete);
  if (s->self.Valid()) NotifyEntity(ctx->app, s->self, ctx->window);
}

void OtpClick(OtpState* s, Ctx* ctx, const ClickEvent*) {
  if (!s || !ctx || s->disabled || s->focused) return;
  OtpFocus(s, ctx->app, ctx->window);
  if (s->self.Valid()) NotifyEntity(ctx->app, s->self, ctx->window);
}

El* OtpInput::New(Ctx* ctx, base::Str id) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!id.s) return el;
  return el->PathId(id)->FocusOnPress(true);
}

El* OtpInput::New(Ctx* ctx, base::Str id, Entity<OtpState> state) {
  El* el = New(ctx, id);
  OtpState* s = ctx && ctx->app ? EntityGet(ctx->app, state) : nullptr;
  if (!s) return el;
  s->self = state.id;
  if (!id.s) return el;
  // Kept in the state, so later builds of the element reuse the same handle and focus survives
  // them.
  if (s->focusHandle == 0) s->focusHandle = FocusHandleNew(ctx->app);
  el->FocusId(s->focusHandle);
  bool windowFocus = ctx->window && ctx->window->focusedId == s->focusHandle;
  // Window focus is the authority and the state's flag follows it on each build. The disabled case
  // comes first, so a disabled field loses its flag even while the window still focuses its
  // handle.
  if (s->disabled && s->focused) OtpBlur(s, ctx->app, ctx->window);
  else if (!s->disabled && windowFocus && !s->focused) OtpFocus(s, ctx->app, ctx->window);
  else if (!windowFocus && s->focused) OtpBlur(s, ctx->app, ctx->window);
  el->OnClick(Listen(state, &OtpClick));
  el->OnKeyDown(Listen(state, &OtpKeyDown));
  return el;
}

}  // namespace vorn
