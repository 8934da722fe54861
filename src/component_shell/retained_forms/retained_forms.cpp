// The retained forms family's descriptors. The family's state, construct and record functions are
// not built yet: they refuse, and with no materialize function a node draws as an unknown
// component.

#include "component_shell/retained_forms/retained_forms.h"

#include "component_shell/input_group/input_binding.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::retained_forms {

namespace {

using namespace catalogue;

constexpr auto kCommon = RecordCommonBehavior;

// --- States ---

constexpr ArgumentDescriptor kInputStateArguments[] = {{"placeholder", kOptionalString},
                                                       {"initial_value", kOptionalString}};
constexpr StateDescriptor kInputState{
    "InputState",
    "InputState",
    S(kInputStateArguments),
    "Retained editable text state shared by Input and NumberInput, with optional placeholder and initial value.",
    UnavailableState<"InputState">,
    S(kTextStateMethods<"InputState">),
    1};
constexpr StateDescriptor kCalendarState{"CalendarState",
                                         "CalendarState",
                                         {},
                                         "Retained calendar navigation and selection state.",
                                         UnavailableState<"CalendarState">};
constexpr StateDescriptor kOtpState{"OtpState", "OtpState", Num<"length">(),
                                    "Retained fixed-length one-time-password editing state.",
                                    UnavailableState<"OtpState">};
constexpr ArgumentDescriptor kSliderStateArguments[] = {{"initial_value", kOptionalNumber}};
constexpr StateDescriptor kSliderState{"SliderState", "SliderState", S(kSliderStateArguments),
                                       "Retained single-value slider state with an optional initial value.",
                                       UnavailableState<"SliderState">};
constexpr StateDescriptor kColorPickerState{"ColorPickerState",
                                            "ColorPickerState",
                                            {},
                                            "Retained color selection and preview state.",
                                            UnavailableState<"ColorPickerState">};
constexpr StateDescriptor kDatePickerState{"DatePickerState",
                                           "DatePickerState",
                                           {},
                                           "Retained single-date picker and calendar state.",
                                           UnavailableState<"DatePickerState">};
constexpr StateDescriptor kTimeFieldState{"TimeFieldState",
                                          "TimeFieldState",
                                          {},
                                          "Retained 24-hour, minute-precision time-of-day editing state.",
                                          UnavailableState<"TimeFieldState">};

// --- Fields ---

constexpr char kTextChangeDoc[] =
    "Reports user text or token identity changes; explicit draft restoration remains silent.";

constexpr auto kInputRefusal = Unavailable<"Input">;
constexpr ConstructorDescriptor kInputConstructors[] = {{"Input", StateArg<"InputState">(), kInputRefusal}};
constexpr MethodDescriptor kInputMethods[] = {
    {"aria_label", Str<"label">(), kAccessibilityLabelDoc, kInputRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
    {"token", S(kTokenArguments), kTokenDoc, input_tokens::RecordRender},
    {"on_token_click", S(kTokenClickArguments), kTokenClickDoc, input_tokens::RecordClick},
    {"on_token_hover", S(kTokenHoverArguments), kTokenHoverDoc, input_tokens::RecordHover},
    {"on_change", S(kTextChangeArguments), kTextChangeDoc, input_tokens::RecordChange},
};
constexpr ComponentDescriptor kInput{"Input", S(kInputConstructors), S(kInputMethods),
                                     "A retained single-line text field."};

constexpr auto kNumberInputRefusal = Unavailable<"NumberInput">;
constexpr ConstructorDescriptor kNumberInputConstructors[] = {
    {"NumberInput", StateArg<"InputState">(), kNumberInputRefusal}};
constexpr MethodDescriptor kNumberInputMethods[] = {
    {"placeholder", Str<"placeholder">(), kPlaceholderDoc, kNumberInputRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
};
constexpr ComponentDescriptor kNumberInput{"NumberInput", S(kNumberInputConstructors), S(kNumberInputMethods),
                                           "A retained numeric text field with increment and decrement controls."};

constexpr auto kOtpInputRefusal = Unavailable<"OtpInput">;
constexpr ConstructorDescriptor kOtpInputConstructors[] = {{"OtpInput", StateArg<"OtpState">(), kOtpInputRefusal}};
constexpr MethodDescriptor kOtpInputMethods[] = {
    {"groups", Num<"groups">(), "Splits the cells into this many visual groups.", kOtpInputRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
};
constexpr ComponentDescriptor kOtpInput{
    "OtpInput", S(kOtpInputConstructors), S(kOtpInputMethods),
    "A retained fixed-length one-time-password field. Shell styles apply to its dedicated wrapper because OtpInput "
    "itself is not Styled; ordinary children are rejected."};

constexpr auto kSliderRefusal = Unavailable<"Slider">;
constexpr ConstructorDescriptor kSliderConstructors[] = {{"Slider", StateArg<"SliderState">(), kSliderRefusal}};
constexpr MethodDescriptor kSliderMethods[] = {
    {"vertical", {}, "Uses a vertical track instead of the default horizontal track.", kSliderRefusal},
    {"reverse", {}, "Reverses the direction in which the value grows.", kSliderRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
};
constexpr ComponentDescriptor kSlider{"Slider", S(kSliderConstructors), S(kSliderMethods),
                                      "A retained numeric slider using SliderState defaults."};

constexpr auto kColorPickerRefusal = Unavailable<"ColorPicker">;
constexpr ConstructorDescriptor kColorPickerConstructors[] = {
    {"ColorPicker", StateArg<"ColorPickerState">(), kColorPickerRefusal}};
constexpr MethodDescriptor kColorPickerMethods[] = {
    {"label", Str<"label">(), kLabelDoc, kColorPickerRefusal},
    {"accessibility_label", Str<"label">(), kAccessibilityLabelDoc, kColorPickerRefusal},
};
constexpr ComponentDescriptor kColorPicker{"ColorPicker", S(kColorPickerConstructors), S(kColorPickerMethods),
                                           "A retained color picker with preview and commit behavior."};

constexpr auto kCalendarRefusal = Unavailable<"Calendar">;
constexpr ConstructorDescriptor kCalendarConstructors[] = {{"Calendar", StateArg<"CalendarState">(), kCalendarRefusal}};
constexpr MethodDescriptor kCalendarMethods[] = {
    {"number_of_months", Num<"count">(), "Sets how many months are shown side by side.", kCalendarRefusal}};
constexpr ComponentDescriptor kCalendar{"Calendar", S(kCalendarConstructors), S(kCalendarMethods),
                                        "A retained calendar for date navigation and selection."};

constexpr auto kDatePickerRefusal = Unavailable<"DatePicker">;
constexpr ConstructorDescriptor kDatePickerConstructors[] = {
    {"DatePicker", StateArg<"DatePickerState">(), kDatePickerRefusal}};
constexpr MethodDescriptor kDatePickerMethods[] = {
    {"placeholder", Str<"placeholder">(), kPlaceholderDoc, kDatePickerRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, kCommon},
};
constexpr ComponentDescriptor kDatePicker{"DatePicker", S(kDatePickerConstructors), S(kDatePickerMethods),
                                          "A retained single-date picker backed by an internal calendar."};

constexpr auto kTimeFieldRefusal = Unavailable<"TimeField">;
constexpr ConstructorDescriptor kTimeFieldConstructors[] = {
    {"TimeField", StateArg<"TimeFieldState">(), kTimeFieldRefusal}};
constexpr MethodDescriptor kTimeFieldMethods[] = {{"disabled", S(kDisabledArguments), kDisabledDoc, kCommon}};
constexpr ComponentDescriptor kTimeField{"TimeField", S(kTimeFieldConstructors), S(kTimeFieldMethods),
                                         "A retained segmented time-of-day field edited from the keyboard."};

constexpr Item kItems[] = {St(kInputState),       St(kCalendarState),   St(kOtpState),       St(kSliderState),
                           St(kColorPickerState), St(kDatePickerState), St(kTimeFieldState), C(kInput),
                           C(kNumberInput),       C(kOtpInput),         C(kSlider),          C(kColorPicker),
                           C(kCalendar),          C(kDatePicker),       C(kTimeField)};

}  // namespace

}  // namespace vorn::component_shell::retained_forms

namespace vorn::component_shell {

bool RegisterRetainedForms(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(retained_forms::kItems));
}

}  // namespace vorn::component_shell
