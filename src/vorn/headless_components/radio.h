#pragma once
// The unstyled radio button and the radio group container. A radio's click listener hears 1 (the
// value it changes to) unless its maker bound an argument of its own; a checked or disabled
// radio takes no click.

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/elements/state_style.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct RadioStyles {
  StateStyle checked, disabled;
  RadioStyles& Checked(const StateStyle& s) {
    StateStyleRefine(&checked, s);
    return *this;
  }
  RadioStyles& Disabled(const StateStyle& s) {
    StateStyleRefine(&disabled, s);
    return *this;
  }
};

struct Radio {
  static El* New(Ctx* ctx, base::Str id, bool checked, bool disabled, Listener onChange, const RadioStyles* styles,
                 const StateStyle* base, int tabIndex, bool tabStop, FocusHandle handle);
};

struct RadioGroup {
  // Role RadioGroup, oriented along the axis (0 horizontal, 1 vertical); lays nothing out.
  static El* New(Ctx* ctx, base::Str id, u8 axis);
};

}  // namespace vorn
