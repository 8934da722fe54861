#pragma once
// The retained forms binding family: the retained editing states (text, calendar, one-time code,
// slider, colour, date and time) and the fields bound to them. A state lives in the runtime's
// component state store; every render of a field resolves it again, so the field keeps its text,
// caret, selection and value however often the script renders it.
//
//   InputState(...) ── NewInputState ── TextStateEntity (store)    OtpState(n) ── EntityState<OtpState>
//   Input(state) ── StatePayload ── ops (FormOp, input tokens) ── MaterializeInput ── State ── kit Input

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

namespace retained_forms {

// One recorded method call of a field.
struct FormOp {
  enum Kind : u8 {
    Disabled = 0,
    Placeholder = 1,
    AriaLabel = 2,
    Groups = 3,
    Vertical = 4,
    Reverse = 5,
    Label = 6,
    AccessibilityLabel = 7,
    NumberOfMonths = 8,
  };
  u8 kind = Disabled;
  u8 flag = 0;     // Disabled
  base::Str text;  // Placeholder, AriaLabel, Label, AccessibilityLabel: the script's text, borrowed
  u64 count = 0;   // Groups, NumberOfMonths
};

// The most cells an OtpState may ask for: the field draws one cell per character.
inline constexpr u64 kOtpMaxLength = 64;

}  // namespace retained_forms

// InputState, CalendarState, OtpState, SliderState, ColorPickerState, DatePickerState,
// TimeFieldState, then Input, NumberInput, OtpInput, Slider, ColorPicker, Calendar, DatePicker,
// TimeField: the states first, so the fields' state arguments name registered kinds.
bool RegisterRetainedForms(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell
