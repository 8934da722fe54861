// The speech button. It keeps no state of its own beyond its focus handle: each frame it reads
// the session's phase and availability and builds a ghost button, so it follows the state entity
// whenever that notifies. The id carries the state's slot and generation, so two buttons for two
// states never share a focus handle.
#include "vorn/component/speech_button.h"

#include <stdio.h>

#include "vorn/component/button.h"
#include "vorn/component/speech_indicator.h"
#include "vorn/component/speech_state.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

// What the button shows for the session's phase.
struct SpeechButtonLook {
  const char* key = "Speech.Start";
  bool listening = false, stopping = false, unavailable = false;
};

SpeechButtonLook SpeechButtonLookFor(SpeechState* s, bool supported, App* app) {
  SpeechButtonLook look;
  u8 phase = s ? s->phase : SpeechPhase::Idle;
  if (phase == SpeechPhase::Starting || phase == SpeechPhase::Listening) {
    look.key = "Speech.Stop";
    look.listening = true;
  } else if (phase == SpeechPhase::Stopping) {
    look.stopping = true;
  } else if (!supported || !s->IsAvailable(app)) {
    look.key = "Speech.Unavailable";
    look.unavailable = true;
  }
  return look;
}

FocusHandle SpeechButtonHandle(Ctx* ctx, base::Str id) {
  if (!ctx || !ctx->window) return 0;
  u32 key = ElementStateKey(ctx->scope, id, base::Str("vorn::component::SpeechButtonFocus"));
  SpeechButtonFocus* f = KeyedState<SpeechButtonFocus>(ctx, key);
  if (!f) return 0;
  if (f->handle == 0) f->handle = FocusHandleNew(ctx);
  return f->handle;
}

// The square size of a listening button and the size of its indicator; `base` is the window's
// base font size, 0 when unset.
void SpeechButtonListeningSizes(UiSize size, f32 base, f32* button, UiSize* indicator) {
  switch (size.kind) {
    case 0:
      *button = size.value;
      *indicator = UiSize::Points(0.75f * size.value);
      return;
    case 1:
      *button = base > 0 ? 1.25f * base : 20;
      *indicator = UiSize::XSmall();
      return;
    case 2:
      *button = base > 0 ? 1.5f * base : 24;
      *indicator = UiSize::Small();
      return;
    default:
      *button = base > 0 ? 2 * base : 32;
      *indicator = size.kind == 4 ? UiSize::Large() : UiSize::Medium();
      return;
  }
}

}  // namespace

SpeechButton* SpeechButton::New(Ctx* ctx, Entity<SpeechState> state) {
  SpeechButton* b = BuilderNew<SpeechButton>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->state = state;
  char id[48];
  snprintf(id, sizeof id, "speech-button-%d-%u", state.id.index, state.id.gen);
  b->id = base::StrDup(b->arena, base::Str(id));
  return b;
}

SpeechButton* SpeechButton::ShowWhenUnsupported(bool b) {
  showWhenUnsupported = b;
  return this;
}

SpeechButton* SpeechButton::WithSize(UiSize s) {
  size = s;
  return this;
}

SpeechButton* SpeechButton::Disabled(bool b) {
  disabled = b;
  return this;
}

SpeechButton* SpeechButton::Refine(const Style& style, u32 mask) {
  refine.Merge(style, mask);
  return this;
}

El* SpeechButton::IntoEl() {
  App* app = CtxApp(ctx);
  SpeechState* s = app ? EntityGet(app, state) : nullptr;
  bool supported = s && s->HasRecognizer();
  if (!supported && !showWhenUnsupported) {
    El* nothing = Div(arena);
    BuilderDone(this);
    return nothing;
  }
  SpeechButtonLook look = SpeechButtonLookFor(s, supported, app);
  base::Str text = Tr(look.key);
  FocusHandle handle = SpeechButtonHandle(ctx, id);
  Window* w = ctx ? ctx->window : nullptr;
  bool focusVisible = handle != 0 && w && w->focusedId == handle && WindowLastInputWasKeyboard(w);

  Button* button = Button::New(ctx, id);
  if (!button) {
    BuilderDone(this);
    return nullptr;
  }
  button->Ghost()->WithSize(size);
  if (handle != 0) button->TrackFocus(handle);
  if (look.listening && !focusVisible) {
    f32 square = 0;
    UiSize indicatorSize;
    SpeechButtonListeningSizes(size, w && w->remSize > 0 ? w->remSize : 0, &square, &indicatorSize);
    button->Size(square);
    if (SpeechIndicator* indicator = SpeechIndicator::New(ctx, state)) {
      button->Child(indicator->WithSize(indicatorSize)->IntoEl());
    }
  } else {
    button->Icon(look.listening || look.stopping ? IconSquare : IconMic);
  }
  button->Selected(look.listening)
      ->Loading(look.stopping)
      ->Disabled(look.unavailable || disabled)
      ->Tooltip(text)
      ->AccessibilityLabel(text)
      ->OnClick(Listen(state, &SpeechState::OnToggle));
  El* el = button->IntoEl();
  if (el) refine.ApplyTo(el);
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
