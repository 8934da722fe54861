// The inspector's heap texts: each owned by its record and freed when replaced or dropped.

#include "vorn/component/div_inspector.h"

namespace vorn::component {

void DivInspectorSetText(base::Str* field, base::Str text) {
  if (!field) return;
  // Copied before the old text is freed: `text` may be a piece of it.
  base::Str copy = text.s && text.len > 0 ? base::StrDup(text) : base::Str{};
  base::StrFree(*field);
  *field = copy;
}

}  // namespace vorn::component
