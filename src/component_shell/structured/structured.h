#pragma once
// The structured binding family: description lists, forms of fields, and simple tables composed
// from typed parts. Its registration and its three partial registrations.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// DescriptionItem, DescriptionList, Field, Form, then the eight table parts.
bool RegisterStructured(shell::ComponentRegistry* registry, shell::RegistryError* error);
// DescriptionItem, DescriptionList.
bool RegisterStructuredDescriptionList(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Field, Form.
bool RegisterStructuredForm(shell::ComponentRegistry* registry, shell::RegistryError* error);
// TableHeader, TableBody, TableFooter, TableRow, TableHead, TableCell, TableCaption, Table.
bool RegisterStructuredTable(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell
