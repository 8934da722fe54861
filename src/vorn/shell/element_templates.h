#pragma once
// Element templates: a description recorded once into an arena of its own, with the places that
// depend on the call's arguments noted as slots, then grafted into a render's spec arena on every
// call with only those slots written. The element natives tell a template argument's sentinel
// (an object whose `__slot` is its parameter index, made by the library while a template records)
// from any other value, and note the slots it fills.
//
//   __template_begin(arity) ── fresh arena current ── builder calls (sentinels become slots)
//   __template_end(root) ── checks (root, mounts, baked handlers, unused parameters) ── id
//   __template_instantiate(id, args) ── slot values ── GraftCall (graft, each slot written) ── new root
//   __template_function(record, make) ── the function a template call reaches: records once
//     through record, then instantiates with the call's own arguments and gives the handle

#include <quickjs.h>

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/shell/spec_arena.h"

namespace vorn {

struct ShellRuntimeImpl;

// SlotIndex's answer when reading `__slot` threw (the exception is pending).
inline constexpr int kSlotReadFailed = -2;

// The parameter index of a sentinel (0 to 65535); -1 for any other value.
int SlotIndex(JSContext* cx, JSValueConst value);
// Throws the TypeError of a sentinel used outside the body that declared it.
JSValue ThrowEscapedSlot(JSContext* cx);

namespace shell {

// The template being recorded: its arity, the slots noted so far and the arena that was current
// before it began.
struct TemplateRecording {
  i32 arity = 0;
  base::Vec<Slot> slots;
  SpecArena* saved = nullptr;
  SpecArena* arena = nullptr;  // the recording's own, current while it records
};

}  // namespace shell

// True while a template body records into the current spec arena.
bool TemplateRecordingActive(ShellRuntimeImpl* impl);
// The index of the node's last operation; false with a TypeError thrown when it has none or more
// than a template can address.
bool LastOpIndex(JSContext* cx, ShellRuntimeImpl* impl, u32 node, u16* index);
// Appends the slot to the recording; false with a TypeError thrown when none is under way.
bool NoteSlot(JSContext* cx, ShellRuntimeImpl* impl, const shell::Slot& slot);

}  // namespace vorn
