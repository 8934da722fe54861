#pragma once
// The collections binding family: the retained native tree of typed items. Its registration and
// its test probe.

#include "vorn/base/str.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// TreeItem, Tree.
bool RegisterCollections(shell::ComponentRegistry* registry, shell::RegistryError* error);
// The same items as RegisterCollections.
bool RegisterCollectionsTree(shell::ComponentRegistry* registry, shell::RegistryError* error);

// Test probe: the setter keeps the last function (null removes it); reported for every rendered
// tree row with its item id, label and whether it is the tree's selected row.
using TreeRowProbe = void (*)(base::Str item_id, base::Str label, bool selected);
void SetTreeRowProbe(TreeRowProbe probe);
void ReportTreeRow(base::Str item_id, base::Str label, bool selected);

}  // namespace vorn::component_shell
