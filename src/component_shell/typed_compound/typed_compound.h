#pragma once
// The typed compound binding family: containers that accept only their own typed parts
// (accordions, radio groups, tab bars and steppers). Its registration, the records of the accordion
// pair and the relays of an accordion's toggle report.

#include "component_shell/support/typed_compound.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_registry.h"

namespace vorn {
struct ShellRuntime;
}

namespace vorn::component_shell {

// AccordionItem, Accordion, RadioGroup, Tab, TabBar, StepperItem, Stepper.
bool RegisterTypedCompound(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace typed_compound {

struct AccordionItemPayload {};
// The id of an Accordion, TabBar or Stepper as the script passed it.
struct IdPayload {
  base::Str id;
};

// The Op kinds of the accordion pair.
struct AccordionItemKind {};
struct AccordionKind {};
enum : u8 { AccordionItemTitle = 0, AccordionItemOpen = 1, AccordionItemDisabled = 2 };
enum : u8 { AccordionMultiple = 0, AccordionBordered = 1, AccordionSize = 2, AccordionOnToggle = 3 };

// "%s(id) expects a nonempty string id" (name) for a blank id; else an IdPayload of the text.
bool component_shell_typed_compound_mod_NonemptyId(shell::PayloadBuild* build, const shell::ComponentArgument* args,
                                                   i32 count, const char* name);

// One accordion's open flags as the script recorded them this frame and the item a click toggled
// (frame arena); report and indices have room for every item.
struct ToggleState {
  u8* open = nullptr;
  i32 count = 0;
  bool multiple = false;
  i32 pending = -1;
  ShellRuntime* runtime = nullptr;
  i32* indices = nullptr;
  shell::ComponentDataValue* report = nullptr;
};

// The indices (ascending) open after the pending item toggles, into out (room for count); with no
// valid pending item, the recorded open ones. Their number.
i32 OpenAfterToggle(const ToggleState& state, i32 pending, i32* out);
// The item's toggle listener: notes the toggled index (the binding's extra word) as pending.
void NoteToggle(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx, const void* event);
// The accordion's click listener, after the item's: reports OpenAfterToggle of the pending index
// (then cleared) to on_toggle as one array of numbers.
void RunToggle(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx, const void* event);

}  // namespace typed_compound

}  // namespace vorn::component_shell
