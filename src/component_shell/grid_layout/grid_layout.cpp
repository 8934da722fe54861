// The grid layout family's descriptors, state constructor, construct and record functions, its
// one materialize function (grid, item and drag handle) and the event relay. Per-render records
// live in the build and frame arenas; only the state and the event host outlive a frame.

#include "component_shell/grid_layout/grid_layout.h"

#include <cstring>

#include "component_shell/grid_layout/grid_layout_support.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/entity_state.h"
#include "component_shell/support/keyed_state.h"
#include "vorn/base/fmt.h"
#include "vorn/component/grid_layout.h"
#include "vorn/elements/element.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/style_bridge.h"

namespace vorn::component_shell::grid_layout {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

using StateRecord = EntityState<GridLayoutState>;
// Materialize looks the state up by this text, so it has to equal the name in kState and in the
// State schemas of the grid and handle arguments.
constexpr const char* kStateKind = "GridLayoutState";

// Clamps a column count into 1 to kMaxStateColumns: 0 becomes 1, 12 stays 12, and anything above
// the limit becomes the limit. The state constructor, the cols rule and reflow share it, so they
// agree on what a count means.
i32 StateColumns(i32 cols) { return cols < 1 ? 1 : cols > kMaxStateColumns ? kMaxStateColumns : cols; }

// --- GridLayoutState ---

bool NewState(shell::StateBuild* build, const ComponentArgument* args, i32 count) {
  // Two arguments are expected even when the caller gives neither: an omitted one still arrives,
  // as an optional whose Some() is null. The defaults are then 12 columns with compaction along
  // AxisY.
  if (!args || count != 2) return build->Fail(base::Str("GridLayoutState expects cols and compaction"));
  if (args[0].kind != shell::ArgumentOptional) return build->Fail(base::Str("GridLayoutState cols must be optional"));
  i32 cols = 12;
  if (const ComponentArgument* given = args[0].Some()) {
    f64 value = 0;
    if (!GridLayoutPositiveUsize(*given, &value))
      return build->Fail(base::Str("GridLayoutState(cols) expects a positive integer"));
    cols = SaturatingInt(value);
  }
  if (args[1].kind != shell::ArgumentOptional)
    return build->Fail(base::Str("GridLayoutState compaction must be optional"));
  bool compact = true;
  Axis axis = AxisY;
  if (const ComponentArgument* given = args[1].Some()) {
    // A value that is not a literal gets code 0 without its text being read, and so shares the
    // error for an unknown name.
    u8 code = given->kind == shell::ArgumentLiteral ? CompactionOf(given->text) : 0;
    if (code == 0) return build->Fail(base::Str("GridLayoutState compaction expects vertical, horizontal or none"));
    // Code 1 turns compaction off and code 3 selects AxisX; the other accepted code compacts along
    // AxisY. RecordCompaction reads the codes the same way, so the two have to change together.
    compact = code != 1;
    axis = code == 3 ? AxisX : AxisY;
  }
  StateRecord* record = build->New<StateRecord>();
  if (!record) return build->Fail(base::Str("out of memory"));
  record->app = build->app;
  // Without an app no entity is made, yet the constructor still succeeds. Materialize then finds
  // the entity invalid and draws nothing.
  if (build->app) record->entity = EntityNewState<GridLayoutState>(build->app);
  if (GridLayoutState* state = record->Get()) {
    // The state keeps its own entity id because ApplyRules, which holds only a pointer to the
    // state, needs the id to send a notification.
    state->self = record->entity.id;
    state->Cols(StateColumns(cols)).Compaction(compact, axis);
  }
  return true;
}

// --- Constructors ---

Payload* NewPayload(PayloadBuild* build, u8 kind) {
  // Returns null when the allocation fails and reports nothing, so each caller has to fail the
  // build itself. New, the helper for ops, does report.
  Payload* payload = build->New<Payload>();
  if (payload) payload->kind = kind;
  return payload;
}

// The arguments are checked before the payload is made. The state is kept as an argument and
// looked up again by Materialize on each render.
bool RootConstruct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2)
    return build->Fail(base::Str("GridLayout(id, state) expects a nonempty id and GridLayoutState entity"));
  if (!GridLayoutNonemptyId(args[0])) return build->Fail(base::Str("GridLayout expects a nonempty string id"));
  if (args[1].kind != shell::ArgumentState)
    return build->Fail(base::fmt("%s expects a GridLayoutState entity", "GridLayout"));
  Payload* payload = NewPayload(build, Payload::Root);
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  payload->state = args[1];
  return true;
}

bool ItemConstruct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1) return build->Fail(base::Str("GridItem(id) expects a nonempty id"));
  if (!GridLayoutNonemptyId(args[0])) return build->Fail(base::Str("GridItem expects a nonempty string id"));
  Payload* payload = NewPayload(build, Payload::Item);
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  return true;
}

// The order is state then item id, the reverse of GridLayout(id, state), so the indexes here
// differ from those in RootConstruct.
bool HandleConstruct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2)
    return build->Fail(base::Str("GridDragHandle(state, item) expects a GridLayoutState entity and an item id"));
  if (args[0].kind != shell::ArgumentState)
    return build->Fail(base::fmt("%s expects a GridLayoutState entity", "GridDragHandle"));
  if (!GridLayoutNonemptyId(args[1])) return build->Fail(base::Str("GridDragHandle expects a nonempty string id"));
  Payload* payload = NewPayload(build, Payload::Handle);
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[1].text;
  payload->state = args[0];
  return true;
}

// --- Methods ---

Op* New(PayloadBuild* build, u8 kind) {
  // The out of memory failure is reported here, so callers only have to pass on a null op as false
  // and should not fail the build a second time.
  Op* op = NewOp<Op>(build, kind);
  if (!op) build->Fail(base::Str("out of memory"));
  return op;
}

// Grid changes nothing but the component name in the message. Both versions record OpLabel, which
// MaterializeRoot and MaterializeItem each read from their own node.
template <bool Grid>
bool RecordLabelFor(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::fmt("%s.accessibility_label expects one string", Grid ? "GridLayout" : "GridItem"));
  Op* op = New(build, OpLabel);
  if (op) op->label = args[0].text;
  return op != nullptr;
}

// Positive refuses zero, Nonnegative allows it because columns and rows are numbered from zero,
// and Rems is a length that need not be whole.
enum CountRule : u8 { Positive, Nonnegative, Rems };

struct CountMethod {
  const char* component;
  const char* method;
  CountRule rule;
};

// Being constexpr, this lets each RecordCount instance fix its names and rule at compile time.
// OpRowSpan is served by the default case, so a new count op without a case of its own would
// report its errors as GridItem.row_span.
constexpr CountMethod CountOf(u8 kind) {
  switch (kind) {
    case OpCols:
      return {"GridLayout", "cols", Positive};
    case OpReflow:
      return {"GridLayout", "reflow", Positive};
    case OpRowHeight:
      return {"GridLayout", "row_height", Rems};
    case OpCol:
      return {"GridItem", "col", Nonnegative};
    case OpRow:
      return {"GridItem", "row", Nonnegative};
    case OpColSpan:
      return {"GridItem", "col_span", Positive};
    default:
      return {"GridItem", "row_span", Positive};
  }
}

// Validates by the rule CountOf gives and records one op. For example, col(0) is accepted as
// Nonnegative, while cols(0) is refused as Positive with a message naming GridLayout.cols.
template <u8 Kind>
bool RecordCount(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  constexpr CountMethod m = CountOf(Kind);
  if (!args || count != 1 || args[0].kind != shell::ArgumentNumber)
    return build->Fail(base::fmt("%s.%s(value) expects one number", m.component, m.method));
  // A row height goes into its own f32 field and not through SaturatingInt, so its fraction is
  // kept. MaterializeRoot reads row_height for this op and never value.
  if (m.rule == Rems) {
    f32 rems = 0;
    if (!GridLayoutPositiveLength(args[0], &rems))
      return build->Fail(base::fmt("%s.%s(value) expects a positive number", m.component, m.method));
    Op* op = New(build, Kind);
    if (op) op->row_height = rems;
    return op != nullptr;
  }
  f64 value = 0;
  bool ok = m.rule == Positive ? GridLayoutPositiveUsize(args[0], &value) : GridLayoutNonnegativeUsize(args[0], &value);
  if (!ok) {
    return build->Fail(base::fmt("%s.%s(value) expects a %s integer", m.component, m.method,
                                 m.rule == Positive ? "positive" : "nonnegative"));
  }
  Op* op = New(build, Kind);
  if (op) op->value = SaturatingInt(value);
  return op != nullptr;
}

bool RecordCompaction(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::Str("GridLayout.compaction(compaction) expects one direction"));
  u8 code = CompactionOf(args[0].text);
  if (code == 0) return build->Fail(base::Str("GridLayout.compaction expects vertical, horizontal, none"));
  Op* op = New(build, OpCompaction);
  if (!op) return false;
  op->compact = code != 1;
  op->axis = code == 3 ? AxisX : AxisY;
  return true;
}

// The lookup in kNames needs OpPreventCollision, OpDraggable and OpResizable to be consecutive and
// in that order. The two item ops are answered first, so the index is not evaluated for them.
template <u8 Kind>
bool RecordBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  constexpr const char* kNames[] = {"prevent_collision", "draggable", "resizable"};
  bool item = Kind == OpLocked || Kind == OpDragHandleOnly;
  const char* method = Kind == OpLocked           ? "locked"
                       : Kind == OpDragHandleOnly ? "drag_handle_only"
                                                  : kNames[Kind - OpPreventCollision];
  return RecordFlagOp<Op>(build, item ? "GridItem" : "GridLayout", method, Kind, args, count);
}

// The callback is stored as an argument here and turned into an id by MaterializeRoot, which uses
// only the last one of each kind.
template <u8 Kind>
bool RecordCallback(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  const char* method = Kind == OpOnChange ? "on_change" : "on_select";
  if (!args || count != 1 || args[0].kind != shell::ArgumentCallback)
    return build->Fail(base::fmt("GridLayout.%s(callback) expects one callback", method));
  Op* op = New(build, Kind);
  if (op) op->callback = args[0];
  return op != nullptr;
}

// Both numbers have to pass before the op is made, so a span is recorded whole or not at all:
// value holds the columns, value2 the rows.
template <u8 Kind>
bool RecordSpan(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  const char* method = Kind == OpMinSpan ? "min_span" : "max_span";
  if (!args || count != 2) return build->Fail(base::fmt("GridItem.%s(col_span, row_span) expects two numbers", method));
  f64 cols = 0, rows = 0;
  if (!GridLayoutPositiveUsize(args[0], &cols) || !GridLayoutPositiveUsize(args[1], &rows)) {
    base::Str call = base::fmt("GridItem.%s(col_span, row_span)", method);
    return build->Fail(base::fmt("%s expects a positive integer", call));
  }
  Op* op = New(build, Kind);
  if (!op) return false;
  op->value = SaturatingInt(cols);
  op->value2 = SaturatingInt(rows);
  return true;
}

// --- Materialize ---

const void* DeclaredTag() { return &shell::PayloadTagOf<DeclaredItem>::tag; }

// Keeps a span at one cell or more: 0 or a negative number becomes 1, and 1 and above pass
// unchanged.
i32 AtLeastOne(i32 v) { return v < 1 ? 1 : v; }

// The node's shell style entries, by name.
template <class Fn>
void EachStyleName(const MaterializeRequest* request, Fn&& fn) {
  // With no node the function is never called, so an item's style mask stays 0 and the grid's gap
  // flags stay false.
  if (!request->node) return;
  for (i32 i = 0; i < request->node->ops.Size(); i++) {
    const shell::SpecOp& op = shell::NodeOp(*request->node, i);
    if (op.kind == shell::SpecOpNullaryStyle || op.kind == shell::SpecOpStyle) fn(op.name);
  }
}

// The length is tested before the bytes so that memcmp does not read past a short name: "gap" has
// 3 bytes and "gap_x" needs 5, so the answer is false without a comparison.
bool StartsWith(base::Str name, const char* prefix) {
  i32 n = (i32)std::strlen(prefix);
  return name.s && name.len >= n && std::memcmp(name.s, prefix, (size_t)n) == 0;
}

// An item is not drawn here. It returns a carrier element holding a DeclaredItem, which
// MaterializeRoot opens again with the same tag: the area goes to the retained state, and the
// builder goes to the grid that draws the tile.
El* MaterializeItem(MaterializeRequest* request, const Payload& payload) {
  Ctx* ctx = request->ctx;
  base::Str id = FrameText(request, payload.id);
  GridItem* item = GridItem::New(ctx, id);
  // The record lives in the frame arena, so nobody frees it and it must not be kept beyond the
  // frame. The grid's copy of the area goes through Reconcile before it reaches the state.
  auto* declared = ctx && ctx->arena ? base::ArenaNew<DeclaredItem>(ctx->arena) : nullptr;
  if (!item || !declared) return nullptr;
  GridArea area = GridArea::New(id);
  // Each op overwrites what an earlier one of its kind set, so col(2) followed by col(5) leaves 5.
  // Kinds that are not an item's fall to the default case and do nothing.
  EachMethod<Op>(request, [&](const Op& op) {
    switch (op.kind) {
      case OpLabel:
        item->Label(FrameText(request, op.label));
        break;
      case OpCol:
        // No clamp is needed against negative numbers, since RecordCount refused them. The item
        // does not know its grid, so the value is not compared with the number of columns here.
        area.col = op.value;
        break;
      case OpRow:
        area.row = op.value;
        break;
      case OpColSpan:
        area.col_span = AtLeastOne(op.value);
        break;
      case OpRowSpan:
        area.row_span = AtLeastOne(op.value);
        break;
      case OpMinSpan:
        area.min_col_span = AtLeastOne(op.value);
        area.min_row_span = AtLeastOne(op.value2);
        break;
      case OpMaxSpan:
        area.max_col_span = AtLeastOne(op.value);
        area.max_row_span = AtLeastOne(op.value2);
        break;
      case OpLocked:
        area.locked = op.flag;
        break;
      case OpDragHandleOnly:
        item->DragHandleOnly(op.flag);
        break;
      default:
        break;
    }
  });
  // The item's own box takes the node style: the kit applies it to the tile it builds.
  u32 mask = 0;
  // The mask records which fields the style names set. The scratch style below has a value in
  // every field, so without the mask a field left at its default could not be told from one the
  // user chose.
  EachStyleName(request, [&](base::Str name) { mask |= shell::StyleFieldsOf(name); });
  // Taking the style keeps it off the carrier, which is only a wrapper, so that it can reach the
  // tile instead.
  shell::DeferredStyle style = request->TakeStyle();
  if (mask != 0 && style.fn) {
    El* scratch = Div(ctx->arena);
    if (scratch) {
      // The style is a function that writes to an element, so it is run on a throwaway Div and the
      // resulting fields are read back from there.
      style.fn(scratch, style.data);
      // The cast limits the assignment to the ElStyle part; whatever else item->style.style holds
      // is left as it was.
      static_cast<ElStyle&>(item->style.style) = scratch->style;
      item->style.mask = mask;
    }
  }
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++)
    if (children[i]) item->Child(children[i]);
  declared->item = item;
  declared->area = area;
  return Carrier(ctx, DeclaredTag(), declared);
}

// Unlike an item, a handle is a real element and can be drawn wherever it stands in the item's
// content. The state and the item's id text are what tie it to its item.
El* MaterializeHandle(MaterializeRequest* request, const Payload& payload, Entity<GridLayoutState> state) {
  El* handle = GridDragHandle(request->ctx, state, FrameText(request, payload.id));
  if (!handle) return nullptr;
  request->ApplyStyle(handle);
  El** children = nullptr;
  i32 count = 0;
  if (request->TakeChildren(&children, &count))
    for (i32 i = 0; i < count; i++)
      if (children[i]) handle->Child(children[i]);
  return handle;
}

// The grid-level rules the render gives, written into the state only where they differ.
struct Rules {
  // Indexed by op kind, so a kind kept here has to be below 8, the bound MaterializeRoot tests. A
  // null entry means the method was not called in this render. The entries point at the request's
  // ops and are good only while it is being materialized.
  const Op* last[8] = {};
};

// This runs on every render, so each rule is compared first and written only on a difference;
// notifying each time could ask for a new render without end. A rule that is not given leaves the
// state's value alone, so the columns from the constructor survive a grid without a cols call.
void ApplyRules(const Rules& rules, GridLayoutState* s, Ctx* ctx) {
  bool notify = false;
  if (const Op* cols = rules.last[OpCols]) {
    // The clamp comes before the comparison. Otherwise a count above the limit would differ from
    // the clamped value in the state on every render and be set again each time.
    i32 value = StateColumns(cols->value);
    if (value != s->rules.cols) s->SetCols(ctx, value);
  }
  if (const Op* c = rules.last[OpCompaction]) {
    // An axis change while compaction stays off changes nothing.
    bool changed = c->compact != s->rules.compaction || (c->compact && (Axis)c->axis != s->rules.axis);
    if (changed) s->SetCompaction(ctx, c->compact, (Axis)c->axis);
  }
  // This setter and the next two take no context, unlike SetCols and SetCompaction, so a shared
  // flag gathers their changes into one notification at the end.
  if (const Op* p = rules.last[OpPreventCollision]; p && p->flag != s->rules.prevent_collision) {
    s->PreventCollision(p->flag);
    notify = true;
  }
  if (const Op* d = rules.last[OpDraggable]; d && d->flag != s->draggable) {
    s->Draggable(d->flag);
    notify = true;
  }
  if (const Op* r = rules.last[OpResizable]; r && r->flag != s->resizable) {
    s->Resizable(r->flag);
    notify = true;
  }
  if (notify) NotifyEntity(ctx->app, s->self, ctx->window);
}

// The relay of this grid and state: made and subscribed once per window, pointed at this
// render's runtime and callbacks every time.
void BindEventHost(MaterializeRequest* request, base::Str id, Entity<GridLayoutState> state, u64 on_change,
                   u64 on_select) {
  Ctx* ctx = request->ctx;
  // The key includes the state's index and generation. For id board, index 3 and generation 7 it
  // is shell-grid-layout:board:3:7. Giving the same grid another state therefore yields a new host
  // with its own subscription, instead of reusing one that listens to the old state.
  base::Str key = FrameText(request, base::fmt("shell-grid-layout:%s:%d:%u", id, state.id.index, state.id.gen));
  Entity<EventHost> relay = UseKeyedState<EventHost>(ctx, key, base::Str("shell-grid-layout"));
  EventHost* host = ctx ? EntityGet(ctx->app, relay) : nullptr;
  if (!host) return;
  // The host outlives the frame. Without this flag each render would subscribe once more, and a
  // single move would reach the callback several times.
  if (!host->subscribed) {
    host->subscribed = true;
    EntitySubscribeRaw(ctx->app, state.id, AppGlobalKey<GridLayoutEvent>(), Listen(relay, &EventHost::OnEvent));
  }
  // Callback ids are resolved anew in each render, so the host has to be given the current ones.
  // An id of 0 clears a callback that this render no longer passes.
  host->runtime.Set(request->runtime);
  host->on_change = shell::ComponentCallback{on_change};
  host->on_select = shell::ComponentCallback{on_select};
}

El* MaterializeRoot(MaterializeRequest* request, const Payload& payload, Entity<GridLayoutState> state) {
  Ctx* ctx = request->ctx;
  Rules rules;
  const Op* change = nullptr;
  const Op* select = nullptr;
  EachMethod<Op>(request, [&](const Op& op) {
    // The bound keeps item and callback kinds with higher numbers from writing past the end of the
    // array. Later ops overwrite earlier ones, so the last call of each method counts.
    if (op.kind < 8) rules.last[op.kind] = &op;
    if (op.kind == OpOnChange) change = &op;
    if (op.kind == OpOnSelect) select = &op;
  });
  // Both callbacks are resolved before the state is touched, so a bad one fails the render with
  // the rules and areas unchanged. The id 0 means either no callback or one that could not be
  // resolved; the check below tells them apart by the op pointer.
  u64 on_change = change ? request->ResolveCallback(change->callback) : 0;
  u64 on_select = select ? request->ResolveCallback(select->callback) : 0;
  if ((change && on_change == 0) || (select && on_select == 0))
    return request->Fail(base::Str("component argument is not a callback")), nullptr;

  base::Str id = FrameText(request, payload.id);
  GridLayout* grid = component::grid_layout(ctx, id, state);
  if (!grid) return nullptr;
  // Label, row height and reflow belong to this frame's builder, while cols, compaction and the
  // switches go into the retained state. Reflow thus leaves the stored column count alone.
  if (const Op* label = rules.last[OpLabel]) grid->Label(FrameText(request, label->label));
  if (const Op* height = rules.last[OpRowHeight]) grid->RowHeight(height->row_height);
  if (const Op* reflow = rules.last[OpReflow]) grid->Reflow(StateColumns(reflow->value));

  GridLayoutState* s = EntityGet(ctx->app, state);
  // A copy of the context with the state as its self, for calls that act on behalf of the state.
  // The caller's context keeps its own self.
  Ctx at_state = *ctx;
  at_state.self = state.id;
  // The rules go in before the areas are reconciled and set further down, so that the areas meet
  // this render's column count and compaction.
  if (s) ApplyRules(rules, s, &at_state);

  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  static const char* const kAllowed[] = {"GridItem"};
  // All names are checked before the first child is materialized, so a wrong child fails the grid
  // before any item has been built.
  for (i32 i = 0; i < count; i++)
    if (!RequireChild(request, "GridLayout", children[i].name, SliceOf(kAllowed))) return nullptr;
  // The vector's memory is not in an arena. The small guard below frees it on every return,
  // including the early ones inside the loop, so new exits need no cleanup of their own.
  base::Vec<GridArea> declared;
  struct Free {
    base::Vec<GridArea>* v;
    ~Free() { v->Free(); }
  } free_declared{&declared};
  // An empty grid skips the reservation and goes on with a declared length of 0, so the state is
  // still reconciled when the last item is removed.
  if (count > 0 && !declared.Reserve(count)) return nullptr;
  for (i32 i = 0; i < count; i++) {
    El* el = request->MaterializeChild(&children[i]);
    auto* item = el ? static_cast<DeclaredItem*>(TakeCarried(request, el, DeclaredTag(), "GridItem")) : nullptr;
    // One item that fails stops the whole grid. If it were skipped, Reconcile would receive a list
    // without it, as though the user had removed it.
    if (!item) return nullptr;
    // Each new id is compared with all earlier ones, because ids are what identify items between
    // renders. For a, b, a the third item meets the first and fails the grid. Four different ids
    // take 0 + 1 + 2 + 3 = 6 comparisons. The lengths are compared first, and the text only when
    // they are equal.
    for (i32 j = 0; j < declared.len; j++) {
      base::Str seen = declared[j].id;
      if (seen.len == item->area.id.len && base::StrEqRest(seen, item->area.id))
        return request->Fail(base::fmt("GridLayout has two items with the id `%s`", item->area.id)), nullptr;
    }
    declared.Append(item->area);
    if (item->item) grid->Item(item->item);
  }

  if (s) {
    base::Vec<GridArea> next;
    // The areas are set only when Reconcile reports a difference, so a render that declares
    // nothing new does not touch the state. The vector is freed in both cases.
    if (Reconcile(s->areas.els, s->areas.len, declared.els, declared.len, &next))
      s->SetAreas(&at_state, next.els, next.len);  // no layout event: on_change is the user's
    next.Free();
  }

  // The style is taken here and not applied at once because it is used twice: first to read the
  // gaps the grid needs for its layout, then on the finished root element.
  shell::DeferredStyle style = request->TakeStyle();
  bool gap_x = false, gap_y = false;
  EachStyleName(request, [&](base::Str name) {
    // The longer prefixes have to be tested first, since "gap" is also a prefix of "gap_x" and
    // "gap_y". A name such as gap_x_4 sets only the x flag, while gap_4 sets both.
    if (StartsWith(name, "gap_x")) {
      gap_x = true;
    } else if (StartsWith(name, "gap_y")) {
      gap_y = true;
    } else if (StartsWith(name, "gap")) {
      gap_x = gap_y = true;
    }
  });
  if ((gap_x || gap_y) && style.fn) {
    El* scratch = Div(ctx->arena);
    if (scratch) {
      style.fn(scratch, style.data);
      // Only an axis the style names is passed on, so gap_x alone leaves the kit's own vertical
      // gap. A relative gap, marked in relBits, is passed as 0 and its stored number is not used.
      if (gap_x) grid->GapX(scratch->style.relBits & RelGapX ? 0 : scratch->style.gapX);
      if (gap_y) grid->GapY(scratch->style.relBits & RelGapY ? 0 : scratch->style.gapY);
    }
  }
  El* el = grid->IntoEl();
  // The style is applied after IntoEl, so what the user sets is written over what the grid gave
  // its root.
  if (el && style.fn) style.fn(el, style.data);
  // The relay is bound last. A render that returned early above leaves the host with the runtime
  // and callbacks of the previous one.
  if (s) BindEventHost(request, id, state, on_change, on_select);
  return el;
}

// Items leave before the state lookup because ItemConstruct stores no state in their payload. The
// range test relies on Handle being the highest payload kind.
El* Materialize(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload || payload->kind > Payload::Handle)
    return request->Fail(base::Str("GridLayout component received an incompatible payload")), nullptr;
  if (payload->kind == Payload::Item) return MaterializeItem(request, *payload);
  auto* record = static_cast<StateRecord*>(request->State(payload->state, kStateKind));
  if (!record || !record->entity.Valid()) return nullptr;
  if (payload->kind == Payload::Handle) return MaterializeHandle(request, *payload, record->entity);
  return MaterializeRoot(request, *payload, record->entity);
}

// --- Descriptors ---

constexpr const char* kCompactions[] = {"vertical", "horizontal", "none"};
constexpr ArgumentSchema kCompaction = Literal(kCompactions);
// The optional schema holds a pointer to kCompaction, so that one has to be a constant with static
// storage and not a temporary.
constexpr ArgumentSchema kOptionalCompaction = Optional(&kCompaction);
constexpr ArgumentDescriptor kStateArguments[] = {{"cols", kOptionalNumber}, {"compaction", kOptionalCompaction}};
constexpr StateDescriptor kState{
    "GridLayoutState", "GridLayoutState", S(kStateArguments),
    "Retained GridLayout areas, rules, selection, and drag state. Items join it with the placement their GridItem "
    "declares and keep the place the user gives them.",
    NewState};

// The order is what RootConstruct indexes: the id at 0, the state at 1.
constexpr ArgumentDescriptor kIdState[] = {{"id", kString}, {"state", State("GridLayoutState")}};
constexpr ArgumentDescriptor kCompactionArgument[] = {{"compaction", kCompaction}};
// This text is the type shown to callers, and EventHost::OnEvent builds the value through
// GridLayoutLayoutArgument. A change to the tuple's fields or their order has to be made in both.
constexpr ArgumentDescriptor kOnChange[] = {
    {"callback", Callback("(layout: [id: string, col: number, row: number, col_span: number, row_span: number][], "
                          "cx: Context) => void")}};
constexpr ArgumentDescriptor kOnSelect[] = {{"callback", Callback("(id: string, cx: Context) => void")}};
constexpr ConstructorDescriptor kGridConstructors[] = {{"GridLayout", S(kIdState), RootConstruct}};
// The template argument of each record function decides which op a method leaves, and so which
// entry of Rules or which callback MaterializeRoot reads. The names here should match those that
// CountOf, RecordBool and RecordCallback use in their messages.
constexpr MethodDescriptor kGridMethods[] = {
    {"accessibility_label", Str<"accessibility_label">(), kAccessibilityLabelDoc, RecordLabelFor<true>},
    {"cols", Num<"value">(), "Sets the number of equal columns the width is divided into.", RecordCount<OpCols>},
    {"compaction", S(kCompactionArgument),
     "Sets the direction items float toward when space opens up, or none to leave them where they are put.",
     RecordCompaction},
    {"row_height", Num<"value">(), "Sets the height of one row in rems, so rows follow the application's zoom.",
     RecordCount<OpRowHeight>},
    {"prevent_collision", Bool<"prevent_collision">(),
     "Refuses a move or resize that would overlap another item instead of pushing it.", RecordBool<OpPreventCollision>},
    {"draggable", Bool<"draggable">(), "Controls whether items can be moved.", RecordBool<OpDraggable>},
    {"resizable", Bool<"resizable">(), "Controls whether items can be resized.", RecordBool<OpResizable>},
    {"reflow", Num<"value">(),
     "Shows the items over this many columns without changing the stored layout — a one-column stack for a narrow "
     "window. The grid is read-only while reflowed.",
     RecordCount<OpReflow>},
    {"on_change", S(kOnChange),
     "Reports the whole layout, one [id, col, row, col_span, row_span] entry per item, after the user moves or "
     "resizes an item.",
     RecordCallback<OpOnChange>},
    {"on_select", S(kOnSelect), "Reports the item the user selects, by pressing it or with Tab, once per change.",
     RecordCallback<OpOnSelect>},
};
constexpr ComponentDescriptor kGrid{
    "GridLayout", S(kGridConstructors), S(kGridMethods),
    "A grid whose items the user drags and resizes; accepts only GridItem children. Style its gaps with gap, gap_x "
    "and gap_y.",
    Materialize};

constexpr ArgumentDescriptor kSpan[] = {{"col_span", kNumber}, {"row_span", kNumber}};
constexpr ConstructorDescriptor kItemConstructors[] = {{"GridItem", S(kIdArguments), ItemConstruct}};
// These ops are read in the switch of MaterializeItem. A new method needs a case there as well, or
// its op is recorded and then ignored by the default case.
constexpr MethodDescriptor kItemMethods[] = {
    {"accessibility_label", Str<"accessibility_label">(), kAccessibilityLabelDoc, RecordLabelFor<false>},
    {"col", Num<"value">(), "Sets the leading column, from zero, the item takes when it first joins the grid.",
     RecordCount<OpCol>},
    {"row", Num<"value">(), "Sets the top row, from zero, the item takes when it first joins the grid.",
     RecordCount<OpRow>},
    {"col_span", Num<"value">(), "Sets how many columns the item covers when it first joins the grid.",
     RecordCount<OpColSpan>},
    {"row_span", Num<"value">(), "Sets how many rows the item covers when it first joins the grid.",
     RecordCount<OpRowSpan>},
    {"min_span", S(kSpan), "Sets the fewest columns and rows a resize may leave the item.", RecordSpan<OpMinSpan>},
    {"max_span", S(kSpan), "Sets the most columns and rows a resize may give the item.", RecordSpan<OpMaxSpan>},
    {"locked", Bool<"locked">(), "Locks the item in place; other items flow around it.", RecordBool<OpLocked>},
    {"drag_handle_only", Bool<"drag_handle_only">(), "Moves the item only from a GridDragHandle inside it.",
     RecordBool<OpDragHandleOnly>},
};
constexpr ComponentDescriptor kItem{"GridItem", S(kItemConstructors), S(kItemMethods),
                                    "One GridLayout item that accepts ordinary content children.", Materialize};

// State first, then item, as HandleConstruct reads them.
constexpr ArgumentDescriptor kHandleArguments[] = {{"state", State("GridLayoutState")}, {"item", kString}};
constexpr ConstructorDescriptor kHandleConstructors[] = {{"GridDragHandle", S(kHandleArguments), HandleConstruct}};
constexpr ComponentDescriptor kHandle{"GridDragHandle",
                                      S(kHandleConstructors),
                                      {},
                                      "The part of a GridItem the pointer moves it by, for an item set to "
                                      "drag_handle_only.",
                                      Materialize};

constexpr Item kItems[] = {St(kState), C(kGrid), C(kItem), C(kHandle)};

}  // namespace

// Runs when the state emits an event, which can be long after the render that set the callbacks.
// The runtime is therefore asked for through Live() each time and not held as a plain pointer.
// Kind 0 carries a changed layout, kind 1 a selection.
void EventHost::OnEvent(EventHost* host, Ctx* ctx, const GridLayoutEvent* event) {
  if (!host || !ctx || !event) return;
  ShellRuntime* runtime = host->runtime.Live();
  if (!runtime) return;  // the runtime that rendered the grid has gone
  // An id of 0 means the last render gave no on_change, so the layout value is not even built. It
  // is allocated in the arena of the context that delivers the event.
  if (event->kind == 0 && host->on_change.id != 0) {
    shell::ComponentDataValue layout = GridLayoutLayoutArgument(ctx->arena, event->areas, event->count);
    host->on_change.InvokeAndReport(runtime, "GridLayout.on_change callback failed", &layout, 1, ctx->window, ctx->app);
  } else if (event->kind == 1 && event->selected && host->on_select.id != 0) {
    // The condition above requires event->selected, so clearing the selection does not call
    // on_select; the callback is invoked only with the id of a selected item.
    shell::ComponentDataValue id = shell::ComponentDataValue::String(event->selected_id);
    host->on_select.InvokeAndReport(runtime, "GridLayout.on_select callback failed", &id, 1, ctx->window, ctx->app);
  }
}

}  // namespace vorn::component_shell::grid_layout

namespace vorn::component_shell {

bool RegisterGridLayout(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(grid_layout::kItems));
}

}  // namespace vorn::component_shell
