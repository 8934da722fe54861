// The simple Table and its seven typed parts. Each part draws on its own and carries its kit
// record to its parent, which draws the part again from the record; each part's style is a
// deferred hook on its record, so it lands on the element the table finally draws. The table
// gives its size to its groups and captions and they pass it on, so parts are recorded medium.
//
//   TableHead/TableCell ── CellOps ── TableCellEl ─┐
//   TableRow ── TakeElement per cell child ─────── TableRow ─┐
//   TableHeader/Body/Footer ── TakeElement per row ── TableGroup ─┐
//   TableCaption ── TableCaption ───────────────────────────────── Table ── TableOps ── IntoEl ── style

#include "vorn/component/table.h"
#include "component_shell/structured/structured.h"
#include "component_shell/structured/structured_ops.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "vorn/base/fmt.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::structured {

// The typed-element keys of the parts that share a kit record type.
struct TableHeaderPart {};
struct TableBodyPart {};
struct TableFooterPart {};
struct TableHeadPart {};
struct TableCellPart {};

namespace table {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;
using typed_compound::KitPart;

template <class Key>
const void* KeyOf() {
  return &shell::PayloadTagOf<Key>::tag;
}

// Every part is recorded by RecordEmpty; anything else is no part of this family.
bool EmptyPayload(MaterializeRequest* request, const char* name) {
  if (request->payload.tag == &shell::PayloadTagOf<Empty>::tag) return true;
  return request->Fail(base::fmt("%s received an incompatible payload", name));
}

template <class Builder>
Builder* Take(MaterializeRequest* request, El* element, const void* key, const char* name) {
  auto* record = static_cast<KitPart<Builder>*>(typed_compound::TakeElement(request, element, key, name));
  return record ? record->part : nullptr;
}

// The node's ordinary children, appended to the part in order; false when they could not be had.
template <class Builder>
bool AppendOrdinary(MaterializeRequest* request, Builder* builder) {
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return false;
  for (i32 i = 0; i < count; i++)
    if (children[i]) builder->Child(children[i]);
  return true;
}

bool RecordAlign(PayloadBuild* build, u8 kind) {
  auto* op = NewOp<CellOp>(build, kind);
  if (!op) return build->Fail(base::Str("out of memory"));
  return true;
}
bool RecordCenter(PayloadBuild* build, const ComponentArgument*, i32) { return RecordAlign(build, 1); }
bool RecordRight(PayloadBuild* build, const ComponentArgument*, i32) { return RecordAlign(build, 2); }

bool component_shell_structured_table_RecordAccessibilityLabel(PayloadBuild* build, const ComponentArgument* args,
                                                               i32 count) {
  if (!OneOfKind(args, count, shell::ArgumentString))
    return build->Fail(base::Str("Table.accessibility_label(label) expects a string"));
  return RecordOp<TableOp>(build, 0, &TableOp::label, args[0].text);
}

bool component_shell_structured_table_RecordSize(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  UiSize size;
  if (!SizeArgument(build, args, count, "Table size", "Table.size(size) expects a size literal", &size)) return false;
  return RecordOp<TableOp>(build, 1, &TableOp::size, size);
}

struct GroupKind {
  const char* name;
  u8 kind;
  const void* key;
};
const GroupKind kGroups[] = {{"TableHeader", component::TableGroupHeaderKind, KeyOf<TableHeaderPart>()},
                             {"TableBody", component::TableGroupBodyKind, KeyOf<TableBodyPart>()},
                             {"TableFooter", component::TableGroupFooterKind, KeyOf<TableFooterPart>()}};

// A group checks every row's name before it materializes the row.
template <int G>
El* MaterializeGroup(MaterializeRequest* request) {
  const GroupKind& group_kind = kGroups[G];
  if (!EmptyPayload(request, group_kind.name)) return nullptr;
  component::TableGroup* group = G == 0   ? component::TableHeader::New(request->ctx)
                                 : G == 1 ? component::TableBody::New(request->ctx)
                                          : component::TableFooter::New(request->ctx);
  if (!group) return nullptr;
  group->size = UiSize::Medium();
  base::Arena* arena = request->ctx ? request->ctx->arena : nullptr;
  auto* record = arena ? base::ArenaNew<KitPart<component::TableGroup>>(arena) : nullptr;
  if (!record) return nullptr;
  record->part = group;
  typed_compound::TakeStyleInto(request, record);
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  static constexpr const char* kAllowed[] = {"TableRow"};
  for (i32 i = 0; i < count; i++) {
    if (!RequireChild(request, group_kind.name, children[i].name, SliceOf(kAllowed))) return nullptr;
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    component::TableRow* row = Take<component::TableRow>(request, el, KeyOf<component::TableRow>(), "TableRow");
    if (!row) return nullptr;
    group->Child(row);
  }
  return typed_compound::TypedChildElement(request->ctx, group_kind.key, record, record->IntoEl());
}

El* component_shell_structured_table_MaterializeHeader(MaterializeRequest* request) {
  return MaterializeGroup<0>(request);
}
El* MaterializeBody(MaterializeRequest* request) { return MaterializeGroup<1>(request); }
El* component_shell_structured_table_MaterializeFooter(MaterializeRequest* request) {
  return MaterializeGroup<2>(request);
}

// A row materializes each child before it looks at its name.
El* MaterializeRow(MaterializeRequest* request) {
  if (!EmptyPayload(request, "TableRow")) return nullptr;
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  component::TableRow* row = component::TableRow::New(request->ctx);
  base::Arena* arena = request->ctx ? request->ctx->arena : nullptr;
  auto* record = row && arena ? base::ArenaNew<KitPart<component::TableRow>>(arena) : nullptr;
  if (!record) return nullptr;
  record->part = row;
  typed_compound::TakeStyleInto(request, record);
  static constexpr const char* kAllowed[] = {"TableHead", "TableCell"};
  for (i32 i = 0; i < count; i++) {
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    const char* name = children[i].name;
    component::TableCellEl* cell = nullptr;
    if (name && base::StrEq(base::Str(name), "TableHead")) {
      cell = Take<component::TableCellEl>(request, el, KeyOf<TableHeadPart>(), "TableHead");
    } else if (name && base::StrEq(base::Str(name), "TableCell")) {
      cell = Take<component::TableCellEl>(request, el, KeyOf<TableCellPart>(), "TableCell");
    } else {
      RequireChild(request, "TableRow", name, SliceOf(kAllowed));
    }
    if (!cell) return nullptr;
    row->Child(cell);
  }
  return typed_compound::TypedChildElement(request->ctx, KeyOf<component::TableRow>(), record, record->IntoEl());
}

template <bool Head>
El* MaterializeCellOf(MaterializeRequest* request) {
  if (!EmptyPayload(request, Head ? "TableHead" : "TableCell")) return nullptr;
  component::TableCellEl* cell =
      Head ? component::TableHead::New(request->ctx) : component::TableCell::New(request->ctx);
  if (!cell) return nullptr;
  cell->col_span = 1;
  cell->align = component::TableCellAlignStart;
  cell->size = UiSize::Medium();
  cell->width = -1;
  EachMethod<CellOp>(request, [&](const CellOp& op) {
    if (op.kind == 0) cell->col_span = op.span < 1 ? 1 : op.span;
    if (op.kind == 1) cell->align = component::TableCellAlignCenter;
    if (op.kind == 2) cell->align = component::TableCellAlignEnd;
  });
  base::Arena* arena = request->ctx ? request->ctx->arena : nullptr;
  auto* record = arena ? base::ArenaNew<KitPart<component::TableCellEl>>(arena) : nullptr;
  if (!record) return nullptr;
  record->part = cell;
  typed_compound::TakeStyleInto(request, record);
  if (!AppendOrdinary(request, cell)) return nullptr;
  return typed_compound::TypedChildElement(request->ctx, Head ? KeyOf<TableHeadPart>() : KeyOf<TableCellPart>(), record,
                                           record->IntoEl());
}

El* MaterializeHead(MaterializeRequest* request) { return MaterializeCellOf<true>(request); }
El* MaterializeCell(MaterializeRequest* request) { return MaterializeCellOf<false>(request); }

El* MaterializeCaption(MaterializeRequest* request) {
  if (!EmptyPayload(request, "TableCaption")) return nullptr;
  component::TableCaption* caption = component::TableCaption::New(request->ctx);
  if (!caption) return nullptr;
  caption->size = UiSize::Medium();
  base::Arena* arena = request->ctx ? request->ctx->arena : nullptr;
  auto* record = arena ? base::ArenaNew<KitPart<component::TableCaption>>(arena) : nullptr;
  if (!record) return nullptr;
  record->part = caption;
  typed_compound::TakeStyleInto(request, record);
  if (!AppendOrdinary(request, caption)) return nullptr;
  return typed_compound::TypedChildElement(request->ctx, KeyOf<component::TableCaption>(), record, record->IntoEl());
}

// The table materializes each child before it looks at its name.
El* MaterializeTable(MaterializeRequest* request) {
  if (!EmptyPayload(request, "Table")) return nullptr;
  component::Table* table = component::Table::New(request->ctx, FrameText(request, request->element_id));
  if (!table) return nullptr;
  table->WithSize(UiSize::Medium());
  EachMethod<TableOp>(request, [&](const TableOp& op) {
    if (op.kind == 0) table->AccessibilityLabel(FrameText(request, op.label));
    if (op.kind == 1) table->WithSize(op.size);
  });
  shell::DeferredStyle style = request->TakeStyle();
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return nullptr;
  static constexpr const char* kAllowed[] = {"TableHeader", "TableBody", "TableFooter", "TableCaption"};
  for (i32 i = 0; i < count; i++) {
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    const char* name = children[i].name;
    const GroupKind* group_kind = nullptr;
    for (const GroupKind& g : kGroups)
      if (name && base::StrEq(base::Str(name), g.name)) group_kind = &g;
    if (group_kind) {
      component::TableGroup* group = Take<component::TableGroup>(request, el, group_kind->key, group_kind->name);
      if (!group) return nullptr;
      table->Child(group);
    } else if (name && base::StrEq(base::Str(name), "TableCaption")) {
      component::TableCaption* caption =
          Take<component::TableCaption>(request, el, KeyOf<component::TableCaption>(), "TableCaption");
      if (!caption) return nullptr;
      table->Child(caption);
    } else {
      RequireChild(request, "Table", name, SliceOf(kAllowed));
      return nullptr;
    }
  }
  El* el = table->IntoEl();
  if (el && style.fn) style.fn(el, style.data);
  return el;
}

constexpr char kPartDoc[] = "A typed structural child in a simple Table.";

constexpr ConstructorDescriptor kHeaderConstructors[] = {{"TableHeader", {}, RecordEmpty}};
constexpr ComponentDescriptor kHeader{
    "TableHeader", S(kHeaderConstructors), {}, kPartDoc, component_shell_structured_table_MaterializeHeader};
constexpr ConstructorDescriptor kBodyConstructors[] = {{"TableBody", {}, RecordEmpty}};
constexpr ComponentDescriptor kBody{"TableBody", S(kBodyConstructors), {}, kPartDoc, MaterializeBody};
constexpr ConstructorDescriptor kFooterConstructors[] = {{"TableFooter", {}, RecordEmpty}};
constexpr ComponentDescriptor kFooter{
    "TableFooter", S(kFooterConstructors), {}, kPartDoc, component_shell_structured_table_MaterializeFooter};
constexpr ConstructorDescriptor kRowConstructors[] = {{"TableRow", {}, RecordEmpty}};
constexpr ComponentDescriptor kRow{"TableRow", S(kRowConstructors), {}, kPartDoc, MaterializeRow};

constexpr MethodDescriptor kCellMethods[] = {
    {"col_span", Num<"span">(), "Sets the number of columns occupied by the cell.", RecordCellSpan},
    {"text_center", {}, "Centers the cell content.", RecordCenter},
    {"text_right", {}, "Right-aligns the cell content.", RecordRight},
};
constexpr ConstructorDescriptor kHeadConstructors[] = {{"TableHead", {}, RecordEmpty}};
constexpr ComponentDescriptor kHead{"TableHead", S(kHeadConstructors), S(kCellMethods), kPartDoc, MaterializeHead};
constexpr ConstructorDescriptor kCellConstructors[] = {{"TableCell", {}, RecordEmpty}};
constexpr ComponentDescriptor kCell{"TableCell", S(kCellConstructors), S(kCellMethods), kPartDoc, MaterializeCell};
constexpr ConstructorDescriptor kCaptionConstructors[] = {{"TableCaption", {}, RecordEmpty}};
constexpr ComponentDescriptor kCaption{"TableCaption", S(kCaptionConstructors), {}, kPartDoc, MaterializeCaption};

constexpr ConstructorDescriptor kTableConstructors[] = {{"Table", {}, RecordEmpty}};
constexpr MethodDescriptor kTableMethods[] = {
    {"accessibility_label", Str<"label">(), "Sets the table's screen-reader accessible name.",
     component_shell_structured_table_RecordAccessibilityLabel},
    {"size", S(kSizeArguments), "Sets the table density and propagates it to typed descendants.",
     component_shell_structured_table_RecordSize},
};
constexpr ComponentDescriptor kTable{"Table", S(kTableConstructors), S(kTableMethods),
                                     "A simple stateless table composed from typed table-part children.",
                                     MaterializeTable};

constexpr Item kItems[] = {C(kHeader), C(kBody), C(kFooter), C(kRow), C(kHead), C(kCell), C(kCaption), C(kTable)};

}  // namespace

}  // namespace table

}  // namespace vorn::component_shell::structured

namespace vorn::component_shell {

bool RegisterStructuredTable(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(structured::table::kItems));
}

}  // namespace vorn::component_shell
