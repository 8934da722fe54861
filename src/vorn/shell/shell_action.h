#pragma once
// Script names for kit numbers: a script names an action ("save") and a role ("list_item"); the
// kit dispatches 32-bit action ids and reads `AccessibilityRole` values. The process-wide action
// table remembers the name behind each id and keeps the key-binding texts the kit's keymap points
// at alive for the life of the process.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn::shell {

// FNV-1a-32 of "shell::" followed by the name, 1 for a hash below 2 (the kit's "no action"
// values); 0 for a null or empty name. Registers the name on first sight: the first name of an id
// stays. A name whose id is a kit action's is never registered (callers refuse it).
u32 ShellActionOf(base::Str name);
// The name registered for the id (valid for the process), or the null Str for 0 or an unknown id.
base::Str ShellActionScriptId(u32 id);
// A NUL-terminated copy that lives as long as the process; equal texts give the same pointer.
// Null for a null or empty text or when no copy can be made.
const char* ShellActionInternText(base::Str text);

// The role number 1 .. 181 of a snake-case role name ("list_item" for ListItem), 0 for none.
u8 AccessibilityRoleFromName(base::Str name);
int AccessibilityRoleNameCount();

}  // namespace vorn::shell
