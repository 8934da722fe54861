#pragma once
// The delegate binding families: the retained List, Combobox and Select, each backed by an
// immutable rows snapshot that the script's callback gives per materialization. Their
// registrations and the test probes they report to.

#include "component_shell/support/entity_state.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/list.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// List.
bool RegisterDelegateCollections(shell::ComponentRegistry* registry, shell::RegistryError* error);
// The same item as RegisterDelegateCollections.
bool RegisterDelegateCollectionsList(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Combobox.
bool RegisterDelegateCombobox(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Select.
bool RegisterDelegateSelect(shell::ComponentRegistry* registry, shell::RegistryError* error);

// Test probes: each setter keeps the last function given (null removes it); the Report functions
// call the probe when one is set and do nothing otherwise.
using ListRowProbe = void (*)(base::Str row_key);
using ComboboxEventProbe = void (*)(bool confirm, const base::Str* values, i32 count);
using SelectProbe = void (*)(base::Str value);
void SetListRowProbe(ListRowProbe probe);
void SetComboboxEventProbe(ComboboxEventProbe probe);
void SetSelectProbe(SelectProbe probe);
// After each list row element is built, with the row's string id or "row-%d".
void ReportListRow(base::Str row_key);
// On every combobox event before the script callback; confirm is true for on_confirm.
void ReportComboboxEvent(bool confirm, const base::Str* values, i32 count);
// When a select reports a chosen value, before the script callback.
void ReportSelect(base::Str value);

}  // namespace vorn::component_shell

namespace vorn::component_shell::delegate_collections::list {

// One per window and List id (key the id, kind "shell-list"): the kit list state, so that
// scrolling and selection outlive renders and Lists of one id share them.
struct Host {
  EntityState<ListState> state;
};

}  // namespace vorn::component_shell::delegate_collections::list
