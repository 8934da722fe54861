#pragma once
// The input group binding family: a themed frame around one retained text control with addons.
// Its registration: InputGroup, InputGroupAddon, InputGroupButton, InputGroupInput,
// InputGroupTextarea and InputGroupText.
//
// Every part but the frame renders a typed element that also carries its kit builder, so that its
// parent takes the builder back and draws it again in group context (the group's size and
// disabled state reach the addons and their buttons):
//
//   InputGroupButton ── TypedChildElement ── InputGroupAddon (button entries) ── addon(...)
//   InputGroupInput / InputGroupTextarea ── BoundControl ── input(...) slot ── InputGroup::IntoEl

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component {
struct Input;
struct Textarea;
}  // namespace vorn::component

namespace vorn::component_shell {

bool RegisterInputGroup(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace input_group {

enum Part : u8 {
  PartGroup = 0,
  PartAddon = 1,
  PartButton = 2,
  PartInput = 3,
  PartTextarea = 4,
  PartText = 5,
};

// The payload of every part: which part, the id of the group, addon and button (as the script
// passed it), the state argument of the two text controls.
struct PartPayload {
  u8 part = PartGroup;
  base::Str id;
  shell::ComponentArgument state;
};

// What a text control part hands to its group: exactly one builder is set.
struct BoundControl {
  component::Input* input = nullptr;
  component::Textarea* textarea = nullptr;
};

// Records "%s expects one of %s" with the method name and the literals joined by ", "; false.
bool ExpectsOneOf(shell::PayloadBuild* build, const char* method, const char* const* literals, i32 count);
// Records "unsupported %s `%s`" with the method name and the text; false.
bool Unsupported(shell::PayloadBuild* build, const char* method, base::Str text);
// InputGroup.addon: one element argument, kept for the group to materialize.
bool RecordAddon(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

// The one materialize function of the six parts.
El* component_shell_input_group_mod_Materialize(shell::MaterializeRequest* request);

}  // namespace input_group

}  // namespace vorn::component_shell
