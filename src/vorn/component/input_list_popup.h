#pragma once
// The suggestion popup of a styled field given a list: typing schedules one search per burst of
// keys through the list's delegate, the arrow keys move the highlighted row while the caret stays
// in the field, Enter accepts the highlighted row, Escape or a press elsewhere closes the popup.
// What the rows are, how they are found and what accepting one writes into the field is the list
// delegate's; this is the glue, kept in an entity per field and list that the window holds for as
// long as frames keep building it.
//
//   Input::IntoEl ── InputListPopupAttach ── slot (frame-keyed) ── popup entity: observe the list,
//       subscribe to its events ── listeners on the field's state ── Popup host ── list on its
//       surface, placed below the field (above when there is no room), fading in
//   change ── OnInputEvent ── AfterTyping (posted; runs only if no later key, close or action) ── Search
//   Up / Down / Enter / Escape ── OnAction ── ListPerform or Search
//   confirm / cancel ── OnListEvent ── close (a confirm's own text schedules no search)

#include "vorn/base/types.h"
#include "vorn/component/list.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

struct Input;

struct InputListPopup {
  App* app = nullptr;
  EntityId self;
  EntityId list;
  ListDelegate delegate;
  bool syncDelegate = false;
  InputState* state = nullptr;
  Bounds anchor;
  char* lastTyped = nullptr;  // heap, trimmed
  int lastTypedLen = 0;
  char* lastSearched = nullptr;  // heap
  int lastSearchedLen = 0;
  i64 generation = 0;
  bool hasTyped = false;
  bool searched = false;
  bool open = false;
  bool accepting = false;

  InputListPopup() = default;
  InputListPopup(const InputListPopup&) = delete;
  InputListPopup& operator=(const InputListPopup&) = delete;
  ~InputListPopup();

  static void OnListChanged(InputListPopup* p, Ctx* ctx, const void* e);
  static void OnListEvent(InputListPopup* p, Ctx* ctx, const ListEvent* e);
  static void OnInputEvent(InputListPopup* p, Ctx* ctx, const InputEvent* e);
  static void OnAction(InputListPopup* p, Ctx* ctx, const InputActionEvent* e);
  static void OnPopupPress(InputListPopup* p, Ctx* ctx, const MouseDownEvent* e);
  static void OnOutsidePress(InputListPopup* p, Ctx* ctx, const MouseDownEvent* e);
  static void AfterTyping(InputListPopup* p, Ctx* ctx, const void* e, u64 generation);
  static void EndAccepting(InputListPopup* p, Ctx* ctx, const void* e);
  void Search(Ctx* ctx, base::Str query);
  void Sync(Ctx* ctx);
};

// The window's frame-keyed hold on a popup: dropping it (the first frame that does not build the
// field with its list) drops the popup entity.
struct InputListPopupSlot {
  App* app = nullptr;
  EntityId popup;
  InputListPopupSlot() = default;
  InputListPopupSlot(const InputListPopupSlot&) = delete;
  InputListPopupSlot& operator=(const InputListPopupSlot&) = delete;
  ~InputListPopupSlot();
};

// Whether the popup is showing: open, its field focused, its list alive and loading or holding rows.
bool InputListPopupShowing(const InputListPopup* p);

// Wraps the field's frame in the popup host of its suggestion list and returns the host; without
// an editable field, a list, an application or a window it clears the state's listeners and
// returns the frame.
El* InputListPopupAttach(Input& in, El* frame);

}  // namespace vorn::component
