// The delegate families' descriptors and their test probes. The families' construct and record
// functions are not built yet: they refuse, and with no materialize function a node draws as an
// unknown component.

#include "component_shell/delegate/delegate.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::delegate {

namespace {

using namespace catalogue;

constexpr char kRowsSignature[] = "() => readonly { id: string; label: string; disabled?: boolean }[]";
constexpr ArgumentSchema kValueCallback = Callback("(value: string, cx: Context) => void");
constexpr ArgumentSchema kRowRenderer = Callback("(row: unknown) => Element | null");

constexpr ArgumentDescriptor kListArguments[] = {
    {"id", kString}, {"rows", Callback("() => readonly unknown[]")}, {"render_row", kRowRenderer}};
constexpr ConstructorDescriptor kListConstructors[] = {{"List", S(kListArguments), Unavailable<"List">}};
constexpr ComponentDescriptor kList{
    "List",
    S(kListConstructors),
    {},
    "Native retained List backed by an immutable rows snapshot. Each row is lazily rendered; object rows should "
    "provide a stable string `id`."};

constexpr auto kComboboxRefusal = Unavailable<"Combobox">;
constexpr ArgumentDescriptor kComboboxArguments[] = {
    {"id", kString}, {"rows", Callback(kRowsSignature)}, {"on_change", kValueCallback}, {"on_confirm", kValueCallback}};
constexpr ConstructorDescriptor kComboboxConstructors[] = {{"Combobox", S(kComboboxArguments), kComboboxRefusal}};
constexpr MethodDescriptor kComboboxMethods[] = {
    {"placeholder", Str<"placeholder">(), kPlaceholderDoc, kComboboxRefusal},
    {"search_placeholder", Str<"search_placeholder">(), "Sets the prompt of the search field.", kComboboxRefusal},
    {"searchable", Bool<"searchable">(), "Controls whether the menu offers a search field.", kComboboxRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"menu_width", Num<"menu_width">(), "Sets the menu's width in pixels.", kComboboxRefusal},
};
constexpr ComponentDescriptor kCombobox{
    "Combobox", S(kComboboxConstructors), S(kComboboxMethods),
    "Native retained single-select searchable Combobox backed by immutable `{id,label,disabled?}` snapshots."};

constexpr auto kSelectRefusal = Unavailable<"Select">;
constexpr ArgumentDescriptor kSelectArguments[] = {
    {"id", kString}, {"rows", Callback(kRowsSignature)}, {"render_row", kRowRenderer}, {"on_select", kValueCallback}};
constexpr ConstructorDescriptor kSelectConstructors[] = {{"Select", S(kSelectArguments), kSelectRefusal}};
constexpr MethodDescriptor kSelectMethods[] = {
    {"placeholder", Str<"placeholder">(), kPlaceholderDoc, kSelectRefusal},
    {"menu_width", Num<"menu_width">(), "Sets the menu's width in pixels.", kSelectRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
};
constexpr ComponentDescriptor kSelect{
    "Select", S(kSelectConstructors), S(kSelectMethods),
    "Native retained single-value Select backed by immutable `{id,label,disabled?}` snapshots and a lazy row "
    "renderer."};

constexpr Item kListItems[] = {C(kList)};
constexpr Item kComboboxItems[] = {C(kCombobox)};
constexpr Item kSelectItems[] = {C(kSelect)};

Probe<ListRowProbe> gListRowProbe;
Probe<ComboboxEventProbe> gComboboxEventProbe;
Probe<SelectProbe> gSelectProbe;

}  // namespace

}  // namespace vorn::component_shell::delegate

namespace vorn::component_shell {

bool RegisterDelegateCollectionsList(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(delegate::kListItems));
}

bool RegisterDelegateCollections(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterDelegateCollectionsList(registry, error);
}

bool RegisterDelegateCombobox(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(delegate::kComboboxItems));
}

bool RegisterDelegateSelect(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(delegate::kSelectItems));
}

void SetListRowProbe(ListRowProbe probe) { delegate::gListRowProbe.Set(probe); }
void SetComboboxEventProbe(ComboboxEventProbe probe) { delegate::gComboboxEventProbe.Set(probe); }
void SetSelectProbe(SelectProbe probe) { delegate::gSelectProbe.Set(probe); }
void ReportListRow(base::Str row_key) { delegate::gListRowProbe.Report(row_key); }
void ReportComboboxEvent(bool confirm, const base::Str* values, i32 count) {
  delegate::gComboboxEventProbe.Report(confirm, values, count);
}
void ReportSelect(base::Str value) { delegate::gSelectProbe.Report(value); }

}  // namespace vorn::component_shell
