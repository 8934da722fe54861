#pragma once
// What the binding families' descriptor tables share: argument schemas built as constants, the
// shared argument lists and literal sets, documentation of the methods many components have, the
// construct, record and state functions of a component whose binding is not built yet (each
// refuses with "`%s` is not available yet"), registration of a family's items in order, and the
// process-wide test probes a family reports to.
//
//   family table ── Items {component | state} ── RegisterItems ── registry (stops at the first failure)
//   Unavailable<"Name"> ── PayloadBuild::Fail / StateBuild::Fail / StateCall::Fail

#include <cstddef>

#include "vorn/base/types.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell::catalogue {

using shell::ArgumentDescriptor;
using shell::ArgumentSchema;
using shell::ComponentDescriptor;
using shell::ConstructorDescriptor;
using shell::MethodDescriptor;
using shell::StateDescriptor;
using shell::StateMethodDescriptor;

// A text usable as a template argument, so one function per component name can carry the name.
template <std::size_t N>
struct Name {
  char text[N]{};
  constexpr Name(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; i++) text[i] = s[i];
  }
};

template <class T, int N>
constexpr shell::Slice<T> S(const T (&items)[N]) {
  return shell::Slice<T>{items, N};
}

// --- Schemas ---

inline constexpr ArgumentSchema kString{shell::ArgumentString};
inline constexpr ArgumentSchema kNumber{shell::ArgumentNumber};
inline constexpr ArgumentSchema kBoolean{shell::ArgumentBoolean};
inline constexpr ArgumentSchema kElement{shell::ArgumentElement};

constexpr ArgumentSchema State(const char* kind) { return ArgumentSchema{shell::ArgumentState, kind}; }
constexpr ArgumentSchema Callback(const char* signature) { return ArgumentSchema{shell::ArgumentCallback, signature}; }
template <int N>
constexpr ArgumentSchema Literal(const char* const (&words)[N]) {
  return ArgumentSchema{shell::ArgumentLiteral, nullptr, words, N};
}
constexpr ArgumentSchema ArrayOf(const ArgumentSchema* item) {
  return ArgumentSchema{shell::ArgumentArray, nullptr, nullptr, 0, item};
}
constexpr ArgumentSchema Optional(const ArgumentSchema* item) {
  return ArgumentSchema{shell::ArgumentOptional, nullptr, nullptr, 0, item};
}

inline constexpr ArgumentSchema kStringArray = ArrayOf(&kString);
inline constexpr ArgumentSchema kOptionalString = Optional(&kString);
inline constexpr ArgumentSchema kOptionalNumber = Optional(&kNumber);

// One-argument lists named by the argument: Str<"label">() is (label: string).
template <Name N>
inline constexpr ArgumentDescriptor kStringArgument[] = {{N.text, kString}};
template <Name N>
inline constexpr ArgumentDescriptor kNumberArgument[] = {{N.text, kNumber}};
template <Name N>
inline constexpr ArgumentDescriptor kBooleanArgument[] = {{N.text, kBoolean}};
template <Name N>
inline constexpr ArgumentDescriptor kElementArgument[] = {{N.text, kElement}};
// (state: state Kind), the argument of the components bound to one retained state.
template <Name Kind>
inline constexpr ArgumentDescriptor kStateArgument[] = {{"state", State(Kind.text)}};
template <Name Kind>
constexpr shell::Slice<ArgumentDescriptor> StateArg() {
  return S(kStateArgument<Kind>);
}
template <Name N>
constexpr shell::Slice<ArgumentDescriptor> Str() {
  return S(kStringArgument<N>);
}
template <Name N>
constexpr shell::Slice<ArgumentDescriptor> Num() {
  return S(kNumberArgument<N>);
}
template <Name N>
constexpr shell::Slice<ArgumentDescriptor> Bool() {
  return S(kBooleanArgument<N>);
}
template <Name N>
constexpr shell::Slice<ArgumentDescriptor> Elem() {
  return S(kElementArgument<N>);
}

// --- Shared literal sets and argument lists ---

inline constexpr const char* kSizeLiterals[] = {"xsmall", "small", "medium", "large"};
inline constexpr const char* kCardAnchorLiterals[] = {"top_left",      "top_center",   "top_right",   "bottom_left",
                                                      "bottom_center", "bottom_right", "left_center", "right_center"};
inline constexpr const char* kAxisLiterals[] = {"horizontal", "vertical"};

inline constexpr ArgumentDescriptor kIdArguments[] = {{"id", kString}};
inline constexpr ArgumentDescriptor kSizeArguments[] = {{"size", Literal(kSizeLiterals)}};
inline constexpr ArgumentDescriptor kOnClickArguments[] = {
    {"callback", Callback("(event: ClickEvent, cx: Context) => void")}};
inline constexpr ArgumentDescriptor kDisabledArguments[] = {{"disabled", kBoolean}};
inline constexpr ArgumentDescriptor kSelectedArguments[] = {{"selected", kBoolean}};
inline constexpr ArgumentDescriptor kCardAnchorArguments[] = {{"anchor", Literal(kCardAnchorLiterals)}};
inline constexpr ArgumentDescriptor kOpenChangeArguments[] = {
    {"callback", Callback("(open: boolean, cx: Context) => void")}};
inline constexpr ArgumentDescriptor kCxCallbackArguments[] = {{"callback", Callback("(cx: Context) => void")}};
inline constexpr ArgumentDescriptor kIndexChangeArguments[] = {
    {"callback", Callback("(index: number, cx: Context) => void")}};
inline constexpr ArgumentDescriptor kAxisArguments[] = {{"axis", Literal(kAxisLiterals)}};
inline constexpr ArgumentDescriptor kRangeArguments[] = {{"minimum", kNumber}, {"maximum", kNumber}};
inline constexpr ArgumentDescriptor kIdLabelArguments[] = {{"id", kString}, {"label", kString}};
inline constexpr ArgumentDescriptor kTextChangeArguments[] = {
    {"listener", Callback("(text: string, cx: Context) => void")}};
inline constexpr ArgumentDescriptor kCheckedChangeArguments[] = {
    {"on_change", Callback("(checked: boolean, cx: Context) => void")}};

// --- Documentation of common methods ---

inline constexpr char kSizeDoc[] = "Sets the semantic control size.";
inline constexpr char kDisabledDoc[] = "Controls whether this component accepts interaction.";
inline constexpr char kSelectedDoc[] = "Marks this component as the selected one.";
inline constexpr char kOnClickDoc[] = "Invokes the callback when the component is clicked.";
inline constexpr char kLabelDoc[] = "Sets the visible label text.";
inline constexpr char kTitleDoc[] = "Sets the title text.";
inline constexpr char kDescriptionDoc[] = "Sets the supporting description text.";
inline constexpr char kAccessibilityLabelDoc[] = "Sets the name announced by accessibility clients.";
inline constexpr char kTooltipDoc[] = "Sets the tooltip text shown on hover.";
inline constexpr char kColorDoc[] = "Sets the color from a theme color or hex text.";
inline constexpr char kPlaceholderDoc[] = "Sets the text shown while the field is empty.";
inline constexpr char kReadonlyDoc[] = "Controls whether the text can be edited.";
inline constexpr char kOutlineDoc[] = "Uses the outlined treatment.";
inline constexpr char kCheckedDoc[] = "Controls whether the control is checked.";
inline constexpr char kOnCloseDoc[] = "Invokes the callback when the effect closes.";
inline constexpr char kOnOkDoc[] = "Invokes the callback when the effect is confirmed.";
inline constexpr char kOnCancelDoc[] = "Invokes the callback when the effect is cancelled.";
inline constexpr char kTokenDoc[] = "Renders an atomic token from its current UTF-16 range and read-only context.";
inline constexpr char kTokenClickDoc[] =
    "Activates a reference after a completed unconsumed click, outside the editing borrow.";
inline constexpr char kTextChangeDoc[] =
    "Reports user text or token identity changes; explicit draft restoration remains silent.";
inline constexpr char kTokenHoverDoc[] = "Reports pointer presence over a token; hover never selects or edits.";
inline constexpr char kGridDoc[] = "Controls whether grid lines are drawn.";
inline constexpr char kTickMarginDoc[] = "Sets the spacing between axis ticks in pixels.";

inline constexpr ArgumentDescriptor kTokenArguments[] = {
    {"render", Callback("(token: InlineTokenContext, cx: Context) => Element | null")}};
inline constexpr ArgumentDescriptor kTokenClickArguments[] = {
    {"listener", Callback("(event: InlineTokenClickEvent, cx: Context) => void")}};
inline constexpr ArgumentDescriptor kTokenHoverArguments[] = {
    {"listener", Callback("(event: InlineTokenHoverEvent, cx: Context) => void")}};

// --- Bindings not built yet ---

// Each fails its call with "`%s` is not available yet" (the name) and returns false.
bool RefuseBuild(shell::PayloadBuild* build, const char* name);
bool RefuseState(shell::StateBuild* build, const char* name);
bool RefuseCall(shell::StateCall* call, const char* name);

template <Name N>
bool Unavailable(shell::PayloadBuild* build, const shell::ComponentArgument*, i32) {
  return RefuseBuild(build, N.text);
}
template <Name N>
bool UnavailableState(shell::StateBuild* build, const shell::ComponentArgument*, i32) {
  return RefuseState(build, N.text);
}
template <Name N>
bool UnavailableCall(shell::StateCall* call, void*, const shell::ComponentDataValue*, i32) {
  return RefuseCall(call, N.text);
}

// --- Registration ---

// One registered item of a family: a component or a state kind.
struct Item {
  const ComponentDescriptor* component = nullptr;
  const StateDescriptor* state = nullptr;
};
constexpr Item C(const ComponentDescriptor& d) { return Item{&d, nullptr}; }
constexpr Item St(const StateDescriptor& d) { return Item{nullptr, &d}; }

// Registers the items in order; false (error filled by the registry) at the first that fails.
// False for a null registry.
bool RegisterItems(shell::ComponentRegistry* registry, shell::RegistryError* error, shell::Slice<Item> items);
// The items from first, count of them.
constexpr shell::Slice<Item> Part(shell::Slice<Item> items, i32 first, i32 count) {
  return shell::Slice<Item>{items.items + first, count};
}

// --- Test probes ---

// A process-wide probe function, null until set; set and read on the main thread.
template <class Fn>
struct Probe {
  Fn fn = nullptr;
  void Set(Fn probe) { fn = probe; }
  template <class... Args>
  void Report(Args... args) const {
    if (fn) fn(args...);
  }
};

}  // namespace vorn::component_shell::catalogue
