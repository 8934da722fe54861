#pragma once
// The style inspector's editor state: the element being inspected, its style as inspected, the
// JSON last loaded into or typed in the editor, the last parse error and the editor's input. One
// per window, kept under kDivInspectorKey (KeyedEntity<DivInspector>), so that the editor keeps
// its text while the inspector is rebuilt every frame.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/style.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

struct DivInspector {
  i32 element = 0;  // the inspected element's id; 0 none
  Style style{};
  base::Str json{};   // heap; empty when nothing was loaded or typed
  base::Str error{};  // heap; empty when the JSON parsed
  InputState editor;

  DivInspector() = default;
  DivInspector(const DivInspector&) = delete;
  DivInspector& operator=(const DivInspector&) = delete;
  ~DivInspector() {
    base::StrFree(json);
    base::StrFree(error);
  }
};

// The one window key the inspector keeps its editor under.
inline constexpr u32 kDivInspectorKey = 0x44495649u;

// Replaces one of the inspector's heap texts with a copy of `text` (empty frees it).
void DivInspectorSetText(base::Str* field, base::Str text);

}  // namespace vorn::component
