// The base layer's application-wide record: text-view stack, document order, deferred popovers,
// text-selection suppression and touch presses. Every call takes a null application and then
// does nothing and answers the neutral value; readers never make the record.

#include "vorn/headless_components/base_global.h"

#include "vorn/base/kit_clock.h"

namespace vorn {

namespace {

constexpr double kTouchPressSeconds = 1.0;  // a press counts as touch for one second

// Position of the first entry equal to the id, or -1 when it is absent.
int IndexOfEntity(const base::Vec<EntityId>& list, EntityId id) {
  for (int i = 0; i < list.Size(); i++) {
    if (list[i] == id) return i;
  }
  return -1;
}

}  // namespace

// The arena is held by a plain pointer, so it has to be deleted by hand; the strings and rows of
// the menu copies go with it.
BaseGlobalState::~BaseGlobalState() {
  if (menuArena) base::ArenaDelete(menuArena);
}

BaseGlobalState* BaseGlobalStateOf(App* app) { return AppGlobalEnsure<BaseGlobalState>(app); }
BaseGlobalState* BaseGlobalStateInit(App* app) { return AppGlobalEnsure<BaseGlobalState>(app); }

void BaseSelectionFrameBegin(App*) {}

// The counter starts at 1 and hands out its value before stepping, so 0 can only mean that there
// was no record. It is not set back between frames, so later registrations get higher numbers.
u64 BaseSelectionNextDocumentOrder(App* app) {
  BaseGlobalState* s = BaseGlobalStateOf(app);
  return s ? s->nextDocumentOrder++ : 0;
}

// --- Text-view state stack ---

void BaseTextViewStatePush(App* app, EntityId id) {
  if (BaseGlobalState* s = BaseGlobalStateOf(app)) s->textViewStates.Append(id);
}

// Looks the record up without making it, and a pop on an empty stack does nothing.
void BaseTextViewStatePop(App* app) {
  BaseGlobalState* s = AppGlobalGet<BaseGlobalState>(app);
  if (s && !s->textViewStates.IsEmpty()) s->textViewStates.RemoveAt(s->textViewStates.Size() - 1);
}

EntityId BaseTextViewStateCurrent(const App* app) {
  const BaseGlobalState* s = AppGlobalGet<BaseGlobalState>(app);
  if (!s || s->textViewStates.IsEmpty()) return kNoEntity;
  return s->textViewStates[s->textViewStates.Size() - 1];
}

// --- Text-selection suppression and touch presses ---

void BaseSuppressTextSelection(App* app) {
  if (BaseGlobalState* s = BaseGlobalStateOf(app)) s->suppressTextSelection = true;
}

void BaseResetTextSelectionSuppression(App* app) {
  if (BaseGlobalState* s = BaseGlobalStateOf(app)) s->suppressTextSelection = false;
}

bool BaseIsTextSelectionSuppressed(const App* app) {
  const BaseGlobalState* s = AppGlobalGet<BaseGlobalState>(app);
  return s && s->suppressTextSelection;
}

void BaseNoteLongPress(App* app) {
  if (BaseGlobalState* s = BaseGlobalStateOf(app)) s->longPress = true;
}

void BaseNoteTouch(App* app) {
  if (BaseGlobalState* s = BaseGlobalStateOf(app)) s->lastTouchPress = TimeNow();
}

// A press noted at 10.0 still counts at 10.9 but no longer at 11.0. The test for a negative time
// keeps the -1 of "no press yet" out of the subtraction.
bool BaseIsTouchPress(const App* app) {
  const BaseGlobalState* s = AppGlobalGet<BaseGlobalState>(app);
  return s && s->lastTouchPress >= 0 && TimeNow() - s->lastTouchPress < kTouchPressSeconds;
}

// --- Deferred popovers ---

void BaseDeferredPopoverSet(App* app, EntityId id, bool open) {
  if (!id.Valid()) return;
  BaseGlobalState* s = BaseGlobalStateOf(app);
  if (!s) return;
  // Looking the id up first makes repeated calls harmless: opening twice leaves one entry, so a
  // single close removes it.
  int at = IndexOfEntity(s->deferredPopovers, id);
  if (open && at < 0) s->deferredPopovers.Append(id);
  if (!open && at >= 0) s->deferredPopovers.RemoveAt(at);
}

void BaseRegisterDeferredPopover(App* app, EntityId id) { BaseDeferredPopoverSet(app, id, true); }

// Takes a mutable application because asking also prunes the list. Without that, a popover whose
// entity died before it was closed would keep the answer true.
bool BaseIsInDeferredContext(App* app) {
  BaseGlobalState* s = AppGlobalGet<BaseGlobalState>(app);
  if (!s) return false;
  base::Vec<EntityId>& list = s->deferredPopovers;
  // Runs from the end because RemoveAt moves later entries down; going forward, the entry after a
  // removed one would be skipped.
  for (int i = list.Size() - 1; i >= 0; i--) {
    if (!EntityGet(app, list[i])) list.RemoveAt(i);
  }
  return !list.IsEmpty();
}

}  // namespace vorn
