// The collections family's descriptors and its test probe.

#include "component_shell/collections/collections.h"

#include "component_shell/collections/tree.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::collections {

namespace {

using namespace catalogue;

constexpr char kItemStateDoc[] = "Sets native tree item state.";
constexpr ConstructorDescriptor kItemConstructors[] = {{"TreeItem", S(kIdLabelArguments), tree::ConstructItem}};
// The two methods take different routes. expanded records an ExpandedOp that MaterializeItem reads
// back, while disabled goes through the common behavior recorder and arrives there as
// request->disabled.
constexpr MethodDescriptor kItemMethods[] = {
    {"expanded", Bool<"expanded">(), kItemStateDoc, tree::RecordExpanded},
    {"disabled", S(kDisabledArguments), kItemStateDoc, RecordCommonBehavior},
};
constexpr ComponentDescriptor kTreeItem{
    "TreeItem", S(kItemConstructors), S(kItemMethods),
    "Typed native tree data item with a Tree-wide unique id, nested TreeItem children, and initial "
    "expanded/disabled state; style is rejected.",
    tree::MaterializeItem};

constexpr ConstructorDescriptor kTreeConstructors[] = {{"Tree", S(kIdArguments), tree::ConstructTree}};
// The empty method list means a script sets a tree up through its id, its children and its style
// only.
constexpr ComponentDescriptor kTree{
    "Tree",
    S(kTreeConstructors),
    {},
    "Native retained tree keyed only by a stable id that must be unique among Trees in the same window; "
    "label/structure/disabled data syncs by unique item id while native expansion, selection, focus, and scroll "
    "state persist.",
    tree::MaterializeTree};

// These are the items both registration functions below install. A component added to this family
// has to be listed here to reach the registry.
constexpr Item kItems[] = {C(kTreeItem), C(kTree)};

// One probe serves every tree in the process, so a report does not tell which tree the row belongs
// to.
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
// Called by tree::Row for each row the native list asks it to build, so items hidden under a
// collapsed parent are not reported unless the list requests them.
void ReportTreeRow(base::Str item_id, base::Str label, bool selected) {
  collections::gProbe.Report(item_id, label, selected);
}

}  // namespace vorn::component_shell
