#pragma once
// The themed one-time code: a row of square cells split into groups over the kit's code element
// (otp_input.h), which owns typing, focus and the caret blink. The cells show a character, an
// asterisk when masked, or nothing; the next free cell's border rings with the blink. A second
// constructor draws a given text without a state.

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/headless_components/otp_state.h"

namespace vorn::component {

// Cells beyond any real code are not drawn: a script asking for a billion slots gets this many.
inline constexpr int kOtpMaxSlots = 64;

struct OtpMetrics {
  f32 font = 16;
  f32 cell = 32;  // at rem 16
};
OtpMetrics OtpMetricsOf(const Ctx* ctx, UiSize size);

struct OtpInput {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  const char* value = nullptr;
  int valueLen = 0;
  int slots = 6;
  int groups = 2;
  bool masked = false;
  bool disabled = false;
  bool focusRing = true;
  UiSize size;
  f32 cellSize = 0;
  Listener onFocus;
  Entity<OtpState> state{kNoEntity};

  static OtpInput* New(Ctx* ctx, const char* value, int len);
  static OtpInput* New(Ctx* ctx, base::Str id, Entity<OtpState> state);

  OtpInput* Id(base::Str s);
  OtpInput* Slots(int n);
  OtpInput* Groups(int n);
  OtpInput* Masked(bool b);
  OtpInput* Disabled(bool b);
  OtpInput* FocusRing(bool b);
  OtpInput* WithSize(UiSize s);
  OtpInput* CellSize(f32 points);
  OtpInput* OnFocus(Listener l);

  El* IntoEl();
};

}  // namespace vorn::component
