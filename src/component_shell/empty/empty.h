#pragma once
// The empty-state binding family's registration: Empty and its header, media, title,
// description and content parts.

#include "vorn/base/types.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

namespace empty {

// Which of the six exports made the node: 0 Empty, 1 EmptyHeader, 2 EmptyMedia, 3 EmptyTitle,
// 4 EmptyDescription, 5 EmptyContent.
struct PartPayload {
  u8 part = 0;
};

// One media, title or description call of a header (slot 0, 1, 2, with its element argument), or
// one variant call of a media part (0 default, 1 icon).
struct EmptyOp {
  enum Kind : u8 { Slot = 0, Variant = 1 };
  u8 kind = Slot;
  u8 slot = 0;
  u8 variant = 0;
  shell::ComponentArgument argument;
};

}  // namespace empty

bool RegisterEmpty(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell
