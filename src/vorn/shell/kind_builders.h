#pragma once
// The kinds of script element that one kit builder call cannot make: parts that hold slots,
// overlay state that lasts across frames, or context shared between a parent and its parts
// (accordion items and their headers, triggers and panels; avatars; popovers and hover cards;
// collapsibles; popups; select and combobox roots; dock areas and their content; nested script
// views; one-time-code inputs; resizable panel groups). Each falls back to a plain element, with
// one log line naming what the script got wrong, when its slot or state is missing.
//
//   MaterializeNode step 3 ── ConstructCompound ── kind's builder ── Slot elements materialized
//     accordion parts ── gAccordionItem (inside, open, disabled) saved and restored around slots
//     Popover ── KeyedEntity<PopoverState>(OverlayStateKey) ── default_open once, open wins
//     HoverCard ── KeyedEntity<HoverCardState>(OverlayStateKey) ── the script's delays every frame
//     Select, Combobox ── ShellSelectBinding ── select keys' actions and a click ask the script

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/shell_error.h"

namespace vorn {

struct Ctx;
struct El;
struct MaterialBehavior;
struct ShellRuntime;

// The accordion item being materialized: its slots read open and disabled from it.
struct AccordionItemContext {
  bool inside = false;
  bool open = false;
  bool disabled = false;
};
extern AccordionItemContext gAccordionItem;

namespace shell {

struct SpecArena;
struct SpecNode;

// The dock content waiting for `dock_content` while a dock's chrome is materialized; taken once.
extern El* gDockContent;

// The window key of a node's overlay state: FNV-1a-32 of "/" and the id chained onto the
// context's id path.
u32 OverlayStateKey(u32 scope, base::Str id);

// The element of a compound kind, or null for a kind built elsewhere. *children_done is set when
// the builder placed (or dropped) the node's children itself.
El* ConstructCompound(Ctx* ctx, ShellRuntime* runtime, const SpecArena* arena, u32 index, const SpecNode& node,
                      const MaterialBehavior& behavior, bool* children_done, ShellError* error);

}  // namespace shell
}  // namespace vorn
