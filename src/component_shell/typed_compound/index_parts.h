#pragma once
// What the index-reporting typed containers share (RadioGroup, TabBar, Stepper): their payloads and
// op records, the id check, the index rule (an integer from 0 to 2^64, stored as given and capped
// at 2147483647 when the container is built), the typed-children steps, and the relay that hands
// the kit's selected index to the script's on_change.
//
//   Construct* ── IdPayload / RadioGroupPayload ── Materialize* ── CheckParts (all children) ── kit
//   container ── TakeParts (each part once, TakeKitPart) ── WireIndex ── value relay ──
//   RunIndex<context> ── on_change

#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/typed_compound/typed_compound.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::typed_compound {

struct RadioGroupPayload {
  base::Str id;
  bool vertical = false;  // RadioGroup; HorizontalRadioGroup clears it
};
struct TabPayload {};
struct StepperItemPayload {};

struct RadioGroupKindOf {
  enum : u8 { SelectedIndex = 0, Disabled = 1, Change = 2 };
};
struct TabKind {
  enum : u8 { Label = 0, AriaLabel = 1, Disabled = 2, Selected = 3 };
};
struct StepperKind {
  enum : u8 { SelectedIndex = 0, Vertical = 1, TextCenter = 2, Disabled = 3, Size = 4, Change = 5 };
};

struct TabBarOp {
  enum Kind : u8 { SelectedIndex = 0, Variant = 1, Menu = 2, Size = 3, Change = 4 };
  u8 kind = SelectedIndex;
  f64 index = 0;
  u8 variant = 0;  // component::TabVariant
  bool menu = false;
  u8 size = 3;
  shell::ComponentArgument callback;
};

struct StepperItemOp {
  bool disabled = false;
};

// "%s(id) expects a nonempty string id" with the export's name; the id kept untrimmed.
bool IdArgument(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count, const char* name,
                base::Str* out);
// The index rule: one number, integral, from 0 to 2^64 inclusive (-0 is 0); else "%s expects a
// nonnegative integer" with the subject, such as "RadioGroup.selected_index(index)".
bool IndexOr(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count, const char* subject,
             f64* out);
// A stored index as the kit takes it: compared in double, so 5e9 and 2^64 give 2147483647.
i32 KitIndex(f64 index);

// Typed children steps: every child is checked against the one part name before anything is
// built (false: the request failed); then TakeParts materializes each child in order and hands its
// part to add, stopping at the first child that fails or carries no part of that kind.
bool CheckParts(shell::MaterializeRequest* request, const char* container, const char* part,
                shell::ComponentChild** children, i32* count);
template <class Part, class Add>
bool TakeParts(shell::MaterializeRequest* request, shell::ComponentChild* children, i32 count, const char* name,
               Add add) {
  for (i32 i = 0; i < count; i++) {
    El* element = request->MaterializeChild(&children[i]);
    if (!element) return false;
    Part* part = TakeKitPart<Part>(request, element, name);
    if (!part) return false;
    add(part);
  }
  return true;
}

// Hands the clicked part's index (the kit's listener argument) to the callback, logging a failure
// under the context text.
template <catalogue::Name Context>
void RunIndex(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void*) {
  if (!binding) return;
  shell::ComponentDataValue value = shell::ComponentDataValue::Number((f64)binding->extra);
  binding->callback.InvokeAndReport(static_cast<ShellRuntime*>(binding->data), Context.text, &value, 1,
                                    ctx ? ctx->window : nullptr, ctx ? ctx->app : nullptr);
}

// The node's value relay pointed at run and the callback (none for an empty optional); an empty
// listener when the relay cannot be made.
Listener WireIndex(shell::MaterializeRequest* request, const shell::ComponentArgument& callback,
                   shell::ComponentEventFn run);

// The descriptors, in the family's table order (radio_group.cpp, tab_bar.cpp, stepper.cpp).
extern const shell::ComponentDescriptor kRadioGroupDescriptor;
extern const shell::ComponentDescriptor kTabDescriptor;
extern const shell::ComponentDescriptor kTabBarDescriptor;
extern const shell::ComponentDescriptor kStepperItemDescriptor;
extern const shell::ComponentDescriptor kStepperDescriptor;

}  // namespace vorn::component_shell::typed_compound
