#pragma once
// The context menu of a text input as a model: rows of labels with the editing action each
// performs, built from what the input allows (its capabilities) and handed to the platform or
// an in-window menu; and the right click that makes one (recorded offset and hit, a job posted
// to the main thread so the builder runs after the current event).
//
//   right click ── InputHandleRightClickMenu ── job (main queue) ── RunContextMenuJob ── builder

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/text/input_action.h"

namespace vorn {

struct App;
struct InputState;
struct Window;

struct NativeMenuItem {
  u8 kind = 1;  // 1 item, 0 separator
  base::Str label;
  u8 disabled = 0;
  InputAction action = InputAction::None;
  u8 isDefinition = 0;  // performed by going to the definition, not by an action
};

struct NativeMenu {
  base::Arena* arena = nullptr;  // item labels live here
  base::Vec<NativeMenuItem> items;

  NativeMenu();
  ~NativeMenu();
  NativeMenu(const NativeMenu&) = delete;
  NativeMenu& operator=(const NativeMenu&) = delete;

  NativeMenu& Menu(base::Str label, InputAction action) { return MenuWithDisabled(label, false, action); }
  NativeMenu& MenuWithDisabled(base::Str label, bool disabled, InputAction action);
  NativeMenu& Definition(base::Str label, bool disabled);
  // Never first and never two in a row.
  NativeMenu& Separator();
};

struct InputContextMenuCapabilities {
  u8 disabled = 0;
  u8 readonly = 0;
  u8 codeEditor = 0;
  u8 selection = 0;  // the primary selection is not empty
  u8 masked = 0;     // a masked field or one with an input mask
  u8 goToDefinition = 0;
  u8 codeActions = 0;

  static InputContextMenuCapabilities Of(const InputState* state);
  InputContextMenuCapabilities Disabled(bool on) const;
  InputContextMenuCapabilities Readonly(bool on) const;
  InputContextMenuCapabilities CodeEditor(bool on) const;
  InputContextMenuCapabilities Selection(bool on) const;
  InputContextMenuCapabilities Masked(bool on) const;
  InputContextMenuCapabilities GoToDefinition(bool on) const;
  InputContextMenuCapabilities CodeActions(bool on) const;
};

// The six default rows (two more, and a separator, for a code editor).
void InputDefaultNativeMenu(InputContextMenuCapabilities caps, NativeMenu* menu);
// False for a separator or a disabled row; else what performing it did.
bool InputPerformNativeMenuItem(InputState* state, App* app, Window* window, const NativeMenuItem& item);
// Runs the definition provider at the caret and follows the first link.
void InputGoToDefinition(InputState* state, App* app, Window* window);

// What lies under a point of an input: the text offset (a right click's, with its affinity and
// the columns past a line end), or for the editor view's hit test the gutter column, spacer band
// or buffer line hit.
struct InputHit {
  int offset = -1;  // -1 for gutter hits
  u8 affinity = 0;
  int columnsPastEnd = 0;
  u8 in_gutter = 0;
  int line = -1;         // the buffer line hit, or -1
  u8 spacer = 0;         // on a spacer row
  u8 gutter_column = 1;  // 0 fold chevrons, 1 line numbers, 2 decoration icons, 3 mark strip
  u8 in_column = 0;      // a gutter column contains the point
};

using ContextMenuBuilderFn = void (*)(void* context, NativeMenu* menu, InputContextMenuCapabilities caps,
                                      base::PointF point, App* app, Window* window);
using ContextMenuDropFn = void (*)(void* context);

struct ContextMenuJob;

// Installs the builder of the native context menu; a new context releases the old one (with the
// old drop function) and leaves pending jobs with nothing to do.
void InputOnContextMenu(InputState* state, ContextMenuBuilderFn builder, void* context, ContextMenuDropFn drop);
void InputHandleRightClickMenu(InputState* state, App* app, Window* window, base::PointF point, int offset,
                               const InputHit* hit);
void RunContextMenuJob(ContextMenuJob* job);
int InputContextMenuOffset(const InputState* state);
bool InputContextMenuHit(const InputState* state, InputHit* out);
// Detaches every pending job (the state is going away or changed its builder).
void InputDetachContextMenuJobs(InputState* state);

}  // namespace vorn
