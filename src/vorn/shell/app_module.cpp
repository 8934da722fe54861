// The dependency list of an application: heap texts per dependency, copied deeply or handed over
// whole, and looked up by name.

#include "vorn/shell/app_module.h"

namespace vorn::shell {

void MaterializedDependency::Free() {
  base::StrFree(name);
  base::StrFree(folder);
  base::StrFree(entry);
  *this = MaterializedDependency{};
}

MaterializedDependencies& MaterializedDependencies::operator=(MaterializedDependencies&& other) noexcept {
  // Without this test, moving a list onto itself would free the very entries it is about to take.
  if (this != &other) {
    Free();
    list = static_cast<base::Vec<MaterializedDependency>&&>(other.list);
  }
  return *this;
}

bool MaterializedDependencies::Add(base::Str name, base::Str folder, base::Str entry) {
  MaterializedDependency d{base::StrDup(name), base::StrDup(folder), base::StrDup(entry)};
  // Append runs last, so the list owns the texts only once all three copies exist; otherwise d
  // still holds whatever was copied and it is freed below.
  if (d.name.s && d.folder.s && d.entry.s && list.Append(d)) return true;
  base::StrFree(d.name);
  base::StrFree(d.folder);
  base::StrFree(d.entry);
  return false;
}

bool MaterializedDependencies::CopyFrom(const MaterializedDependencies& other) {
  // Built aside, so a failed Add leaves this list as it was and the destructor frees the partial
  // copy.
  MaterializedDependencies copy;
  for (const MaterializedDependency& d : other.list) {
    if (!copy.Add(d.name, d.folder, d.entry)) return false;
  }
  *this = static_cast<MaterializedDependencies&&>(copy);
  return true;
}

// With duplicate names the first entry wins. The result points into the list, so it must not
// outlive the entries.
const MaterializedDependency* MaterializedDependencies::Find(base::Str name) const {
  for (const MaterializedDependency& d : list) {
    if (d.name.len == name.len && (name.len == 0 || memcmp(d.name.s, name.s, (size_t)name.len) == 0)) return &d;
  }
  return nullptr;
}

void MaterializedDependencies::Free() {
  // The entries have no destructor, so their texts must go before the list's storage.
  for (MaterializedDependency& d : list) {
    base::StrFree(d.name);
    base::StrFree(d.folder);
    base::StrFree(d.entry);
  }
  list.Free();
}

}  // namespace vorn::shell
