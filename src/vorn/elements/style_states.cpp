// State styles of an element (refine, hover, active, focus, drag-over, group hover and
// group active) and their resolution for one frame. Order of resolution: refine (once),
// hover, focus, drag-over, group states, active, overrides. A disabled element gets no
// hover, active or group style. Group entries pushed by an element hold for its subtree.
// Toggle controls resolve their base, state and disabled layers into one state style here too.

#include <cstring>
#include <new>

#include "vorn/base/hash.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/elements/state_style.h"

namespace vorn {

// --- The record ---

ElStyleStates* El::StyleStates() {
  // The record has one of two homes. A heap element keeps a pointer to it in its cold part, while
  // an arena element keeps only statesOff, a position inside its arena, where 0 means no record
  // yet.
  if (!arena) return Cold().heapStates;
  return statesOff ? static_cast<ElStyleStates*>(base::ArenaPtrFromPos(arena, statesOff)) : nullptr;
}

const ElStyleStates* El::StyleStates() const { return const_cast<El*>(this)->StyleStates(); }

// Finds the record or makes it, so repeated setter calls add to the same one. Null means an
// allocation failed, and the setters then return the element unchanged.
ElStyleStates* El::EnsureStyleStates() {
  if (ElStyleStates* existing = StyleStates()) return existing;
  void* p = ElSideAlloc(this, int(sizeof(ElStyleStates)));
  if (!p) return nullptr;
  auto* states = new (p) ElStyleStates();
  if (arena) {
    statesOff = base::ArenaOffsetOf(arena, states);
  } else if (ElCold* r = EnsureCold()) {
    r->heapStates = states;
  } else {
    // With no cold part there is nowhere to keep the pointer, so the block is given back here
    // instead of leaking.
    ElSideFree(this, states);
    return nullptr;
  }
  return states;
}

// Replaces one of the record's string copies.
static void SetStatesName(El* el, base::Str* slot, base::Str name) {
  // The copy is made before the old text is freed, so a failed copy keeps the old name and a name
  // that points into the old text stays readable. Arena copies are not freed one by one; they last
  // as long as the arena.
  base::Str copy = ElSideStrDup(el, name);
  if (!copy.s) return;
  if (!el->arena) base::StrFree(*slot);
  *slot = copy;
}

// Adds to what the slot already holds. Fields named in the mask are overwritten, the rest stay,
// and the masks are joined: a call with mask 1 followed by one with mask 2 leaves 3, and a field
// set by both keeps the later value.
static El* MergeSlot(El* el, StyleSlot slot, const Style& style, u32 mask) {
  if (mask == 0) return el;
  ElStyleStates* states = el->EnsureStyleStates();
  if (!states) return el;
  StyleApplyFields(&states->slots[slot], style, mask);
  states->masks[slot] |= mask;
  return el;
}

// --- Setters ---

El* El::Hover(const StateStyle& ss) { return MergeSlot(this, SlotHover, ss.style, ss.mask); }
El* El::Active(const StateStyle& ss) { return MergeSlot(this, SlotActive, ss.style, ss.mask); }
El* El::Focus(const StateStyle& ss) { return MergeSlot(this, SlotFocus, ss.style, ss.mask); }
El* El::Refine(const Style& s, u32 mask) { return MergeSlot(this, SlotRefine, s, mask); }

El* El::DragOver(base::Str type, const StateStyle& ss) {
  // An empty style returns before the type is stored, so it can't change the type an earlier call
  // set.
  if (ss.mask == 0) return this;
  ElStyleStates* states = EnsureStyleStates();
  if (!states) return this;
  SetStatesName(this, &states->dragOverType, type);
  return MergeSlot(this, SlotDragOver, ss.style, ss.mask);
}

El* El::GroupHover(const StateStyle& ss, base::Str name) {
  if (ss.mask == 0 || name.len <= 0) return this;
  ElStyleStates* states = EnsureStyleStates();
  if (!states) return this;
  // Unlike MergeSlot this replaces: the slot is cleared and its mask assigned, so nothing of an
  // earlier group hover style survives under the new name.
  states->slots[SlotGroupHover] = Style();
  StyleApplyFields(&states->slots[SlotGroupHover], ss.style, ss.mask);
  states->masks[SlotGroupHover] = ss.mask;
  SetStatesName(this, &states->groupHoverName, name);
  return this;
}

El* El::GroupActive(const StateStyle& ss, base::Str name) {
  if (ss.mask == 0 || name.len <= 0) return this;
  ElStyleStates* states = EnsureStyleStates();
  if (!states) return this;
  // This style has its own block instead of a slot. The new block is obtained before the old one
  // is released, so a failed allocation leaves the earlier style and name in force.
  void* p = ElSideAlloc(this, int(sizeof(StateStyle)));
  if (!p) return this;
  if (!arena) base::Free(nullptr, states->groupActive);
  states->groupActive = new (p) StateStyle(ss);
  SetStatesName(this, &states->groupActiveName, name);
  return this;
}

El* El::Group(base::Str name) {
  if (name.len <= 0) return this;
  ElStyleStates* states = EnsureStyleStates();
  if (states) SetStatesName(this, &states->groupName, name);
  return this;
}

// --- Resolution ---

namespace {

bool SameStr(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

// Left and top edges count as inside, right and bottom edges don't: with x 10 and w 20, 10 is
// inside and 30 is not. Two boxes sharing an edge therefore never both contain a point on it.
bool Inside(base::PointF p, Bounds b) { return p.x >= b.x && p.x < b.x + b.w && p.y >= b.y && p.y < b.y + b.h; }

// 0 is kept for an element without an id, so a text that hashes to 0 gets 1 instead.
u32 IdHash(base::Str id) {
  if (id.len <= 0) return 0;
  u32 h = base::Fnv1a32(base::kFnv32Offset, id.s, size_t(id.len));
  return h < 2 ? 1 : h;
}

// The innermost group of that name on the stack, or null.
const GroupEntry* FindGroup(const PaintCtx* ctx, base::Str name) {
  // Searching from the top lets an inner group hide an outer one of the same name.
  for (int i = ctx->groupCount - 1; i >= 0; i--) {
    if (SameStr(ctx->groupStack[i].name, name)) return &ctx->groupStack[i];
  }
  return nullptr;
}

// Hovered and active of the element's own group, from the previous frame's group records.
void PushOwnGroup(PaintCtx* ctx, const El* el, base::Str name, u64 pathKey) {
  // On a full stack the group is not pushed, and its subtree finds an outer group of that name or
  // none.
  if (ctx->groupCount >= kGroupStackMax) return;
  // The entry is pushed even when no record matches, as for a group that was not there last frame.
  // It then reads as neither hovered nor active, but still hides outer groups of its name.
  GroupEntry entry{name, false, false};
  u32 idHash = IdHash(el->id);
  for (int i = 0; i < ctx->groupsCurrentCount; i++) {
    const GroupRecord& r = ctx->groupsCurrent[i];
    // An element with an id is matched by the id's hash alone; the path key serves only elements
    // without one.
    if (idHash ? r.idHash != idHash : r.pathKey != pathKey) continue;
    bool sized = r.bounds.w > 0 && r.bounds.h > 0;
    entry.hovered = sized && Inside(ctx->pointer, r.bounds);
    // Both the press and the current pointer must lie inside. Dragging out of the group with the
    // button held ends the active state, and dragging back in restores it.
    entry.active = sized && Inside(ctx->pointer, r.bounds) && ctx->buttonDown && Inside(ctx->pressPos, r.bounds);
    break;
  }
  ctx->groupStack[ctx->groupCount++] = entry;
}

void ResolveGroups(PaintCtx* ctx, El* el, ElStyleStates* states, bool disabled, u64 pathKey) {
  if (!disabled && states->masks[SlotGroupHover] && states->groupHoverName.len > 0) {
    const GroupEntry* g = FindGroup(ctx, states->groupHoverName);
    if (g && g->hovered) ElApplyStyleFields(el, states->slots[SlotGroupHover], states->masks[SlotGroupHover]);
  }
  if (!disabled && states->groupActive) {
    const GroupEntry* g = FindGroup(ctx, states->groupActiveName);
    if (g && g->active) ElApplyStyleFields(el, states->groupActive->style, states->groupActive->mask);
  }
  // The element's own group goes on the stack after its lookups, so its group styles answer to an
  // enclosing group, even one of the same name. A disabled element still pushes its group for its
  // subtree.
  if (states->groupName.len > 0) PushOwnGroup(ctx, el, states->groupName, pathKey);
}

}  // namespace

// Each matching state is written over the element's style in turn, so a later state wins where two
// set the same field. When groups is false, group styles are not applied and the element's own
// group is not pushed.
void StyleResolveStates(PaintCtx* ctx, El* el, u64 pathKey, bool groups) {
  if (!el) return;
  ElStyleStates* states = el->StyleStates();
  bool disabled = (el->elFlags & ElDisabled) != 0;
  bool live = ctx && ctx->window;
  if (states) {
    const ElStyle& s = el->style;
    if (states->masks[SlotRefine]) {
      ElApplyStyleFields(el, states->slots[SlotRefine], states->masks[SlotRefine]);
      states->masks[SlotRefine] = 0;  // a second preparation must not merge it again
    }
    // The test for a nonzero click id keeps an element without one from matching a hoveredId of 0.
    if (!disabled && states->masks[SlotHover] && ctx && el->clickId && el->clickId == ctx->hoveredId)
      ElApplyStyleFields(el, states->slots[SlotHover], states->masks[SlotHover]);
    // Focus and drag-over don't look at the disabled flag.
    if (states->masks[SlotFocus] && ctx && s.focusId && s.focusId == ctx->focusedId)
      ElApplyStyleFields(el, states->slots[SlotFocus], states->masks[SlotFocus]);
    if (states->masks[SlotDragOver] && ctx && el->clickId && el->clickId == ctx->dragOverId &&
        SameStr(ctx->dragType, states->dragOverType))
      ElApplyStyleFields(el, states->slots[SlotDragOver], states->masks[SlotDragOver]);
    if (groups && live) ResolveGroups(ctx, el, states, disabled, pathKey);
    if (!disabled && live && states->masks[SlotActive] && el->clickId && el->clickId == ctx->pressedId)
      ElApplyStyleFields(el, states->slots[SlotActive], states->masks[SlotActive]);
  }
  // Overrides run for an element without a state record too.
  StyleOverrideApply(el);
}

// Taken before an element is resolved and handed to StyleGroupRestore after its subtree. With a
// mark of 2, a group pushed as the third entry is gone once the count is back at 2, so siblings
// don't see it.
int StyleGroupMark(const PaintCtx* ctx) { return ctx ? ctx->groupCount : 0; }

// Only ever shortens the stack; a mark above the current count is ignored, since the entries up
// there are stale.
void StyleGroupRestore(PaintCtx* ctx, int mark) {
  if (ctx && mark >= 0 && mark <= ctx->groupCount) ctx->groupCount = mark;
}

// --- Toggle controls ---

StateStyle ResolveCheckboxStyle(CheckboxState state, bool disabled, const StateStyle* base, const StateStyle* checked,
                                const StateStyle* indeterminate, const StateStyle* disabledLayer) {
  // At most one entry is set, and for an unchecked box both are null, which leaves the base style.
  const StateStyle* layers[2] = {state == CheckboxChecked ? checked : nullptr,
                                 state == CheckboxIndeterminate ? indeterminate : nullptr};
  StateStyle out = StateStyleResolve(base ? *base : StateStyle{}, layers, 2);
  // Refined in after the state layer, so the disabled look is laid over the checked or
  // indeterminate one.
  if (disabled && disabledLayer) StateStyleRefine(&out, *disabledLayer);
  return out;
}

StateStyle ResolveSwitchStyle(bool checked, bool disabled, const StateStyle* base, const StateStyle* checkedLayer,
                              const StateStyle* disabledLayer) {
  // The disabled layer is listed after the checked one, and both take part when a checked switch
  // is disabled.
  const StateStyle* layers[2] = {checked ? checkedLayer : nullptr, disabled ? disabledLayer : nullptr};
  return StateStyleResolve(base ? *base : StateStyle{}, layers, 2);
}

}  // namespace vorn
