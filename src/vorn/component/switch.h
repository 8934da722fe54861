#pragma once
// The themed on/off switch: a pill-shaped track whose round thumb slides on the theme's soft
// spring between the ends, then an optional label. The switch keeps one focus handle per window
// and id, so focus stays on it across frames; the focus ring is drawn around the track.
//
//   Switch::New ── setters ── IntoEl ── focus handle ── vorn::SwitchTrack::New ── thumb spring ──
//       vorn::SwitchThumb::New ── vorn::Switch::New (root) ── track ── label

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"

namespace vorn {
struct El;
}

namespace vorn::component {

struct SwitchFocusState {
  FocusHandle handle = 0;  // 0 until first built
};

// Track and thumb sizes in points (not scaled by the rem size).
struct SwitchMetrics {
  f32 thumb, trackH, trackW;
};
SwitchMetrics SwitchMetricsFor(UiSize size);

struct Switch {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};  // held by reference, as are the texts
  base::Str label{};
  base::Str accessibilityLabel{};  // empty: the label
  bool checked = false;
  bool disabled = false;
  UiSize size{};
  Rgba color = RgbaBlack();
  base::Str tooltip{};
  int tooltipDelay = -1;
  bool colorSet = false;
  bool focusRing = true;
  int tabIndex = 0;
  bool tabStop = true;
  Listener onChange;

  static Switch* New(Ctx* ctx, base::Str id);
  Switch* Label(base::Str s);
  Switch* AccessibilityLabel(base::Str s);
  Switch* Checked(bool on);
  Switch* Disabled(bool on);
  Switch* WithSize(UiSize s);
  Switch* Color(Rgba c);
  Switch* Tooltip(base::Str s);
  Switch* TooltipShowDelay(int ms);
  Switch* FocusRing(bool on);
  Switch* TabIndex(int n);
  Switch* TabStop(bool on);
  // The listener hears the state the switch changes to (1 on, 0 off).
  Switch* OnChange(Listener l);
  Switch* OnClick(Listener l) { return OnChange(l); }
  El* IntoEl();
};

}  // namespace vorn::component
