// The retained forms family's descriptors. The family's state, construct and record functions are
// not built yet: they refuse, and with no materialize function a node draws as an unknown
// component.

#include "component_shell/retained_forms/retained_forms.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::retained_forms {

namespace {

using namespace catalogue;

constexpr auto Common = RecordCommonBehavior;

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

constexpr ArgumentDescriptor kTextChange[] = {{"listener", Callback("(text: string, cx: Context) => void")}};
constexpr char kTextChangeDoc[] =
    "Reports user text or token identity changes; explicit draft restoration remains silent.";

constexpr auto Input = Unavailable<"Input">;
constexpr ConstructorDescriptor kInputConstructors[] = {{"Input", StateArg<"InputState">(), Input}};
constexpr MethodDescriptor kInputMethods[] = {
    {"aria_label", Str<"label">(), kAccessibilityLabelDoc, Input},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
    {"token", S(kTokenArguments), kTokenDoc, Input},
    {"on_token_click", S(kTokenClickArguments), kTokenClickDoc, Input},
    {"on_token_hover", S(kTokenHoverArguments), kTokenHoverDoc, Input},
    {"on_change", S(kTextChange), kTextChangeDoc, Input},
};
constexpr ComponentDescriptor kInput{"Input", S(kInputConstructors), S(kInputMethods),
                                     "A retained single-line text field."};

constexpr auto NumberInput = Unavailable<"NumberInput">;
constexpr ConstructorDescriptor kNumberInputConstructors[] = {{"NumberInput", StateArg<"InputState">(), NumberInput}};
constexpr MethodDescriptor kNumberInputMethods[] = {
    {"placeholder", Str<"placeholder">(), kPlaceholderDoc, NumberInput},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
};
constexpr ComponentDescriptor kNumberInput{"NumberInput", S(kNumberInputConstructors), S(kNumberInputMethods),
                                           "A retained numeric text field with increment and decrement controls."};

constexpr auto OtpInput = Unavailable<"OtpInput">;
constexpr ConstructorDescriptor kOtpInputConstructors[] = {{"OtpInput", StateArg<"OtpState">(), OtpInput}};
constexpr MethodDescriptor kOtpInputMethods[] = {
    {"groups", Num<"groups">(), "Splits the cells into this many visual groups.", OtpInput},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
};
constexpr ComponentDescriptor kOtpInput{
    "OtpInput", S(kOtpInputConstructors), S(kOtpInputMethods),
    "A retained fixed-length one-time-password field. Shell styles apply to its dedicated wrapper because OtpInput "
    "itself is not Styled; ordinary children are rejected."};

constexpr auto Slider = Unavailable<"Slider">;
constexpr ConstructorDescriptor kSliderConstructors[] = {{"Slider", StateArg<"SliderState">(), Slider}};
constexpr MethodDescriptor kSliderMethods[] = {
    {"vertical", {}, "Uses a vertical track instead of the default horizontal track.", Slider},
    {"reverse", {}, "Reverses the direction in which the value grows.", Slider},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
};
constexpr ComponentDescriptor kSlider{"Slider", S(kSliderConstructors), S(kSliderMethods),
                                      "A retained numeric slider using SliderState defaults."};

constexpr auto ColorPicker = Unavailable<"ColorPicker">;
constexpr ConstructorDescriptor kColorPickerConstructors[] = {
    {"ColorPicker", StateArg<"ColorPickerState">(), ColorPicker}};
constexpr MethodDescriptor kColorPickerMethods[] = {
    {"label", Str<"label">(), kLabelDoc, ColorPicker},
    {"accessibility_label", Str<"label">(), kAccessibilityLabelDoc, ColorPicker},
};
constexpr ComponentDescriptor kColorPicker{"ColorPicker", S(kColorPickerConstructors), S(kColorPickerMethods),
                                           "A retained color picker with preview and commit behavior."};

constexpr auto Calendar = Unavailable<"Calendar">;
constexpr ConstructorDescriptor kCalendarConstructors[] = {{"Calendar", StateArg<"CalendarState">(), Calendar}};
constexpr MethodDescriptor kCalendarMethods[] = {
    {"number_of_months", Num<"count">(), "Sets how many months are shown side by side.", Calendar}};
constexpr ComponentDescriptor kCalendar{"Calendar", S(kCalendarConstructors), S(kCalendarMethods),
                                        "A retained calendar for date navigation and selection."};

constexpr auto DatePicker = Unavailable<"DatePicker">;
constexpr ConstructorDescriptor kDatePickerConstructors[] = {{"DatePicker", StateArg<"DatePickerState">(), DatePicker}};
constexpr MethodDescriptor kDatePickerMethods[] = {
    {"placeholder", Str<"placeholder">(), kPlaceholderDoc, DatePicker},
    {"disabled", S(kDisabledArguments), kDisabledDoc, Common},
};
constexpr ComponentDescriptor kDatePicker{"DatePicker", S(kDatePickerConstructors), S(kDatePickerMethods),
                                          "A retained single-date picker backed by an internal calendar."};

constexpr auto TimeField = Unavailable<"TimeField">;
constexpr ConstructorDescriptor kTimeFieldConstructors[] = {{"TimeField", StateArg<"TimeFieldState">(), TimeField}};
constexpr MethodDescriptor kTimeFieldMethods[] = {{"disabled", S(kDisabledArguments), kDisabledDoc, Common}};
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
