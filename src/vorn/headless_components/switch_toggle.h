#pragma once
// The unstyled switch (with its track and thumb) and toggle button, and the toolbar that groups
// toggles. Both controls hand their click listener the state they change to (1 on, 0 off) unless
// the listener's maker bound its own argument. A disabled control keeps a focus handle only while
// that handle holds the window's focus, is never a tab stop and swallows presses without acting.

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/control_styles.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

// The focus and activation shared by switch-like controls: focus from the handle (or the id
// path without one), tab order, and the listener bound to the new state.
void SwitchLikeActivation(El* el, Ctx* ctx, base::Str id, bool on, bool disabled, Listener onChange, int tabIndex,
                          bool tabStop, FocusHandle handle);

struct Switch {
  // Role Switch with the toggled and disabled states; styles and base may be null.
  static El* New(Ctx* ctx, base::Str id, bool checked, bool disabled, Listener onChange, const SwitchStyles* styles,
                 const StateStyle* base, base::Str label, int tabIndex, bool tabStop, FocusHandle handle);
};

struct SwitchTrack {
  static El* New(Ctx* ctx, base::Str id, bool checked, bool disabled, const SwitchTrackStyles* styles,
                 const StateStyle* base);
};

struct SwitchThumb {
  static El* New(Ctx* ctx, bool checked, bool disabled, const SwitchThumbStyles* styles, const StateStyle* base);
};

struct Toggle {
  // A centred flex button with the toggled state true while pressed.
  static El* New(Ctx* ctx, base::Str id, bool pressed, bool disabled, Listener onClick, const ToggleStyles* styles,
                 const StateStyle* base, int tabIndex, bool tabStop, FocusHandle handle);
};

struct ToggleGroup {
  // Role Toolbar, oriented along the axis (0 horizontal, 1 vertical).
  static El* New(Ctx* ctx, base::Str id, u8 axis);
};

}  // namespace vorn
