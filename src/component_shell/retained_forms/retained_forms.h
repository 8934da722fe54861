#pragma once
// The retained forms binding family: the retained editing states (text, calendar, one-time code,
// slider, colour, date and time) and the fields bound to them. Its registration.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// InputState, CalendarState, OtpState, SliderState, ColorPickerState, DatePickerState,
// TimeFieldState, then Input, NumberInput, OtpInput, Slider, ColorPicker, Calendar, DatePicker,
// TimeField: the states first, so the fields' state arguments name registered kinds.
bool RegisterRetainedForms(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell
