#pragma once
// The headless components (this folder) own the unstyled behaviour of controls: tooltips,
// overlays, sliders, focus traps, positioning, easing and motion, layout direction and the small
// base widgets. They may call every kit layer below the styled components (src/layers.txt); the
// runtime reaches them only through runtime_services.h.
//
// This header is the base layer's one application-wide record, BaseGlobalState: the text-view
// state stack, the document-order counter of text-selection participants, the open deferred
// popovers, the deep copies of the application menus, the text-selection suppression flag, the
// last touch press and whether a long press began in a text field.
//   render of a text view ── BaseTextViewStatePush / Pop
//   popover open ── BaseDeferredPopoverSet ── BaseIsInDeferredContext (drops dead entities)
//   script menus ── BaseSetAppMenus ── CopyMenuRows (deep) ── AppSetMenus

#include "vorn/base/arena.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/menus.h"

namespace vorn {

// One per application (an application global), made on first use, freed with the application.
struct BaseGlobalState {
  base::Vec<EntityId> textViewStates;  // the innermost text view being rendered is last
  u64 nextDocumentOrder = 1;
  base::Vec<EntityId> deferredPopovers;  // no duplicates, in registration order
  base::Arena* menuArena = nullptr;      // made by the first BaseSetAppMenus; holds every menu copy
  base::Vec<MenuDef> menus;              // copies whose strings and rows live in menuArena
  bool suppressTextSelection = false;
  double lastTouchPress = -1.0;  // kit-clock seconds; -1 when no touch press was recorded
  bool longPress = false;        // a long press began in a text field

  BaseGlobalState() = default;
  BaseGlobalState(const BaseGlobalState&) = delete;
  BaseGlobalState& operator=(const BaseGlobalState&) = delete;
  ~BaseGlobalState();
};

// All three find the record, making it on first use; null for a null application.
BaseGlobalState* BaseGlobalStateOf(App* app);
BaseGlobalState* BaseGlobalStateInit(App* app);

// Called at the start of a frame's selection pass; nothing needs resetting there.
void BaseSelectionFrameBegin(App* app);
// 1, 2, 3 ... per application: selection participants take one as they register; 0 without one.
u64 BaseSelectionNextDocumentOrder(App* app);

void BaseTextViewStatePush(App* app, EntityId id);
// Removes the top entry; never makes the record.
void BaseTextViewStatePop(App* app);
// The top entry, or kNoEntity.
EntityId BaseTextViewStateCurrent(const App* app);

// The stored menu copies and their count (null and 0 when none; count may be null).
const MenuDef* BaseAppMenus(const App* app, int* count);
// Replaces the stored menus with deep copies and installs them with AppSetMenus (count 0
// removes the menus).
void BaseSetAppMenus(App* app, const MenuDef* menus, int count);
// A deep copy of a row array in the arena; null for null rows or a count of 0 or less.
MenuRow* CopyMenuRows(base::Arena* arena, const MenuRow* rows, int count);

// Open adds the id when absent; not open removes it, keeping the order of the rest. Invalid ids
// are ignored.
void BaseDeferredPopoverSet(App* app, EntityId id, bool open);
void BaseRegisterDeferredPopover(App* app, EntityId id);
// Drops the ids of entities no longer alive, then whether any popover is still open.
bool BaseIsInDeferredContext(App* app);

}  // namespace vorn
