#pragma once
// What a template's calls reuse of it, kept with its body's block image and laid out again with
// it when the body changes: the operation each slot fills, the values each style slot took, and
// the graft of a call with its slots written in place.

#include "vorn/shell/spec_arena.h"

namespace vorn::shell {

// The body's operation an argument or handler slot fills; null for a text slot, or a slot whose
// operation is not there.
const SpecOp* TemplateSlotOp(const Template& tmpl, int slot);
// Whether the style slot took the value before, with a check that decided by the value alone.
bool TemplateSlotTook(const Template& tmpl, int slot, const Bridged& value);
// Keeps a value the style slot took, its check having decided by the value alone.
void TemplateSlotKeep(const Template& tmpl, int slot, const Bridged& value);
// The template grafted into spec with every slot written from values (one per slot, in order);
// the graft's root. kSpecNoNode with error filled for a refused write, and with error untouched
// when memory runs out.
u32 GraftCall(SpecArena* spec, const Template& tmpl, const SlotValue* values, SpecError* error);

}  // namespace vorn::shell
