// The collections family's descriptors and its test probe. The family's construct and record
// functions are not built yet: they refuse, and with no materialize function a node draws as an
// unknown component.

#include "component_shell/collections/collections.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::collections {

namespace {

using namespace catalogue;

constexpr auto kTreeItemRefusal = Unavailable<"TreeItem">;
constexpr ConstructorDescriptor kItemConstructors[] = {{"TreeItem", S(kIdLabelArguments), kTreeItemRefusal}};
constexpr MethodDescriptor kItemMethods[] = {
    {"expanded", Bool<"expanded">(), "Sets whether the item starts expanded.", kTreeItemRefusal},
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
};
constexpr ComponentDescriptor kTreeItem{
    "TreeItem", S(kItemConstructors), S(kItemMethods),
    "Typed native tree data item with a Tree-wide unique id, nested TreeItem children, and initial "
    "expanded/disabled state; style is rejected."};

constexpr ConstructorDescriptor kTreeConstructors[] = {{"Tree", S(kIdArguments), Unavailable<"Tree">}};
constexpr ComponentDescriptor kTree{
    "Tree",
    S(kTreeConstructors),
    {},
    "Native retained tree keyed only by a stable id that must be unique among Trees in the same window; "
    "label/structure/disabled data syncs by unique item id while native expansion, selection, focus, and scroll "
    "state persist."};

constexpr Item kItems[] = {C(kTreeItem), C(kTree)};

Probe<TreeRowProbe> gProbe;

}  // namespace

}  // namespace vorn::component_shell::collections

namespace vorn::component_shell {

bool RegisterCollectionsTree(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(collections::kItems));
}

bool RegisterCollections(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterCollectionsTree(registry, error);
}

void SetTreeRowProbe(TreeRowProbe probe) { collections::gProbe.Set(probe); }
void ReportTreeRow(base::Str item_id, base::Str label, bool selected) {
  collections::gProbe.Report(item_id, label, selected);
}

}  // namespace vorn::component_shell
