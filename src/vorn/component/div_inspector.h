#pragma once
// The style inspector's editor state: the element being inspected, its style as inspected, the
// JSON last loaded into or typed in the editor, the last parse error and the editor's input. One
// per window, kept under kDivInspectorKey (KeyedEntity<DivInspector>), so that the editor keeps
// its text while the inspector is rebuilt every frame. Valid edits become the element's style
// override as the user types; an invalid text shows its error and leaves the last override.
//
//   Render ── UpdateInspectedElement (another click id: reload) ── EditJson (text changed)
//       ── focused editor kept ── "JSON Styles" + Reset ── text area ── error alert

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

struct DivInspector {
  i32 element = 0;  // the inspected element's id; 0 none
  Style style{};
  base::Str json{};   // heap; empty when nothing was loaded or typed
  base::Str error{};  // heap; empty when the JSON parsed
  InputState editor;
  bool focusRequested = false;  // the text area reported a press: keep the window's text input on it

  // The editor for the picked element, rendered with a context bound to this record's entity.
  static El* Render(const InspectorPicked* pick, Ctx* ctx);
  // Takes the picked element when its click id is not the one inspected: its style becomes the
  // base and the editor is reloaded from it.
  static void UpdateInspectedElement(const InspectorPicked* pick, Ctx* ctx);
  // Applies an editor text: a valid one sets the element's style override over the base style, an
  // invalid one keeps the override and stores its error. Returns whether it parsed.
  static bool EditJson(base::Str text, Ctx* ctx);
  // Removes the element's override and reloads the editor from the base style.
  static void Reset(Ctx* ctx);
  static void OnReset(DivInspector* d, Ctx* ctx, const ClickEvent* e);
  static void OnFocus(DivInspector* d, Ctx* ctx, const ClickEvent* e);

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
