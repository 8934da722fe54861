// The delegate List: the kit's virtualised list over a ListState that a window-keyed host keeps
// per id, fed by one rows snapshot per materialization. The kit asks for rows as it lays them out,
// and only then is a row rendered by the script.
//
//   List(id, rows, render_row) ── Materialize ── SnapshotWith ── host "shell-list" (ListState)
//       ── List::New ── delegate {ItemsCount, RenderItem} ── style: scratch height, list element
//   RenderItem ── row key (string `id` or "row-%d") ── BuildWith(row) ── ListItem

#include "vorn/component/list.h"
#include "component_shell/delegate/delegate.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/entity_state.h"
#include "component_shell/support/keyed_state.h"
#include "component_shell/support/text_box.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::delegate_collections::list {

using shell::ComponentArgument;
using shell::ComponentDataValue;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Turns a script's List call into a kit list element. Construct checks the arguments and keeps
// them in the payload; Materialize later resolves the callbacks, takes the rows once into a
// frame-arena Snapshot and hands that to the kit as the delegate's user data. ItemsCount and
// RenderItem then answer from the Snapshot alone, so the count and the rows agree however late the
// kit asks. What must survive the frame sits in the Host's ListState, created when a host is first
// used.
struct Payload {
  base::Str id;
  ComponentArgument rows;
  ComponentArgument render_row;
};

namespace {

using namespace catalogue;

struct Snapshot {
  ShellRuntime* runtime = nullptr;
  const ComponentDataValue* rows = nullptr;
  i32 count = 0;
  u64 render_row = 0;
};

bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // The null and count tests come first because the later terms index args[0] to args[2].
  bool ok = args && count == 3 && args[0].kind == shell::ArgumentString && base::StrTrim(args[0].text).len > 0 &&
            args[1].kind == shell::ArgumentCallback && args[2].kind == shell::ArgumentCallback;
  if (!ok) return build->Fail(base::Str("List expects a non-empty id, rows callback, and row renderer"));
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  // The id is trimmed only for the emptiness test; the text is kept as given, so " a " and "a" are
  // different ids.
  payload->id = args[0].text;
  payload->rows = args[1];
  payload->render_row = args[2];
  return true;
}

// The list has a single section, number 0; a question about another section gets no rows.
int ItemsCount(Ctx*, void* user, int section) { return section == 0 ? static_cast<Snapshot*>(user)->count : 0; }

// The row's string `id` when it is an object that has one; else "row-%d".
base::Str RowKey(Ctx* ctx, const ComponentDataValue& row, int index) {
  if (row.kind == shell::ComponentDataObject) {
    const ComponentDataValue* id = row.Get(base::Str("id"));
    // An `id` of another kind, such as a number, is passed over and the row falls back to its
    // index: the row at index 4 becomes "row-4". That key follows the position, not the row's
    // content.
    if (id && id->kind == shell::ComponentDataString) return id->text;
  }
  return base::StrDup(ctx ? ctx->arena : nullptr, base::fmt("row-%d", index));
}

// Gives the kit an item in each case: the script's element, a text box with the error, or an empty
// Div when the script returned nothing without an error. The probe hears only of rows for which
// the script built an element.
component::ListItem* RenderItem(Ctx* ctx, void* user, int, int row, int) {
  const Snapshot* s = static_cast<Snapshot*>(user);
  El* content = nullptr;
  // Checked before rows[row] is read. With 3 rows the valid indices are 0 to 2, so row 3 shows
  // "delegate row index 3 is out of bounds for 3 rows".
  if (row < 0 || row >= s->count) {
    content = TextBox(
        ctx, base::fmt("Failed to read List row: delegate row index %d is out of bounds for %d rows", row, s->count));
  } else {
    base::Str key = RowKey(ctx, s->rows[row], row);
    base::Str error;
    content = shell::ComponentCallback{s->render_row}.BuildWith(s->runtime, &s->rows[row], 1, ctx, &error);
    if (content) {
      ReportListRow(key);
    } else if (error.len > 0) {
      content = TextBox(ctx, base::fmt("Failed to render List row: %s", error));
    } else {
      content = Div(ctx ? ctx->arena : nullptr);
    }
  }
  return component::ListItem::New(ctx, content);
}

El* Materialize(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  // The comma operator records the failure and then yields the null element that the caller
  // receives.
  if (!payload || !request->payload.payload) return request->Fail(base::Str("List incompatible payload")), nullptr;
  u64 rows_callback = request->ResolveCallback(payload->rows);
  u64 render_row = request->ResolveCallback(payload->render_row);
  if (rows_callback == 0 || render_row == 0)
    return request->Fail(base::Str("component argument is not a callback")), nullptr;
  shell::ComponentChild* children = nullptr;
  i32 child_count = 0;
  if (!request->TakeTypedChildren(&children, &child_count)) return nullptr;
  if (child_count > 0)
    return request->Fail(base::Str("List does not accept children; rows come from its immutable delegate snapshot")),
           nullptr;
  // Read before TakeStyle, so that it tells whether the style had been consumed before this call;
  // if it had, no style is applied below.
  bool styled_before = request->style_consumed;
  shell::DeferredStyle style = request->TakeStyle();

  Ctx* ctx = request->ctx;
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  // Lives in the frame arena rather than on the stack, because the kit calls ItemsCount and
  // RenderItem through it after this function has returned.
  auto* snapshot = base::ArenaNew<Snapshot>(arena);
  if (!snapshot) return nullptr;
  snapshot->runtime = request->runtime;
  snapshot->render_row = render_row;
  base::Str error;
  // A failing rows callback does not fail the request: its error is shown as text where the list
  // would have been, and the keyed host is not touched.
  if (!shell::ComponentCallback{rows_callback}.SnapshotRowsWith(request->runtime, nullptr, 0, ctx, &snapshot->rows,
                                                                &snapshot->count, arena, &error)) {
    return TextBox(ctx, base::fmt("%s: %s", "Failed to snapshot List rows", error));
  }

  base::Str id = FrameText(request, payload->id);
  Entity<Host> entity = UseKeyedState<Host>(ctx, id, base::Str("shell-list"));
  Host* host = EntityGet(ctx ? ctx->app : nullptr, entity);
  if (!host) return Div(arena);
  // Runs only while the host has no live state, so later renders with the same id find the
  // existing ListState and its scroll position and selection.
  if (!host->state.Get()) {
    host->state.app = ctx->app;
    host->state.entity = EntityNewState<ListState>(ctx->app);
  }

  component::List* list = component::List::New(ctx, id, host->state.entity);
  if (!list) return nullptr;
  component::ListDelegate delegate;
  delegate.userData = snapshot;
  delegate.itemsCount = ItemsCount;
  delegate.renderItem = RenderItem;
  list->WithDelegate(delegate);
  if (styled_before || !style.fn) return list->IntoEl();
  // The style's height sizes the list itself; the rest of the style lands on the list's element.
  El* scratch = Div(arena);
  if (scratch) {
    // The style function runs twice, here on a throwaway element just to read the height and below
    // on the real one. A style that sets a height of 240 gives list->H(240); one that leaves it at
    // 0 keeps the list's own height.
    style.fn(scratch, style.data);
    if (scratch->style.h > 0) list->H(scratch->style.h);
  }
  // The height has to be given to the list before this call turns it into an element.
  El* element = list->IntoEl();
  if (element) style.fn(element, style.data);
  return element;
}

// The order must match Construct, which reads the id, rows and render_row as args[0], args[1] and
// args[2].
constexpr ArgumentDescriptor kListArguments[] = {{"id", kString},
                                                 {"rows", Callback("() => readonly unknown[]")},
                                                 {"render_row", Callback("(row: unknown) => Element | null")}};
constexpr ConstructorDescriptor kListConstructors[] = {{"List", S(kListArguments), Construct}};

}  // namespace

constexpr ComponentDescriptor component_shell_delegate_collections_list_kList{
    "List",
    S(kListConstructors),
    {},
    "Native retained List backed by an immutable rows snapshot. Each row is lazily rendered; object rows should "
    "provide a stable string `id`.",
    Materialize};

}  // namespace vorn::component_shell::delegate_collections::list

namespace vorn::component_shell {

bool RegisterDelegateCollectionsList(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  // Static storage keeps the table valid after this function returns.
  static constexpr catalogue::Item kItems[] = {
      catalogue::C(delegate_collections::list::component_shell_delegate_collections_list_kList)};
  return catalogue::RegisterItems(registry, error, catalogue::S(kItems));
}

bool RegisterDelegateCollections(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterDelegateCollectionsList(registry, error);
}

}  // namespace vorn::component_shell
