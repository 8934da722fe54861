#pragma once
// The dictation toggle: a ghost button bound to a speech state. Idle it shows a microphone and
// starts a session when clicked; while listening it shows the live speech indicator (the stop
// square once it has keyboard focus) and stops the session when clicked. Its tooltip and
// accessibility label are "Dictate", "Stop dictation" or "Dictation unavailable".
//
//   SpeechButton::IntoEl ── supported? (nothing, unless shown when unsupported) ── phase
//       ── label, flags ── focus handle (window keyed) ── Button: indicator | square | mic

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"

namespace vorn {
struct El;
}

namespace vorn::component {

struct SpeechState;

// The button's focus handle, kept per window under the button's id; 0 until allocated.
struct SpeechButtonFocus {
  FocusHandle handle = 0;
};

struct SpeechButton {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id;  // "speech-button-%d-%u": the state's slot index and generation
  Entity<SpeechState> state;
  UiSize size;
  bool disabled = false;
  bool showWhenUnsupported = false;
  Refinement refine;

  static SpeechButton* New(Ctx* ctx, Entity<SpeechState> state);
  SpeechButton* ShowWhenUnsupported(bool b);
  SpeechButton* WithSize(UiSize s);
  SpeechButton* Disabled(bool b);
  SpeechButton* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

}  // namespace vorn::component
