// The editor state record: its destruction (which leaves no window pointing at it), the value
// accessors, the plain setters and the input events. Focus and blur are input_focus.cpp's.

#include "vorn/text/input_state.h"

#include "vorn/text/input_paste.h"

#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/language_config.h"
#include "vorn/text/scroll_overscroll.h"
#include "vorn/text/text_snapshot.h"

namespace vorn {

namespace {

// Keeps holders of an editor state from reaching it once it is gone, and stores its plain
// settings. Two mechanisms serve that: a fixed table of drop hooks, run for each state destroyed,
// and a list of InputLiveWatch objects on each state. The destructor marks the watches first, then
// runs the hooks while the text can still be read. InputClean and base_input_Emit put a watch on
// the stack around calls that can run listeners, and test it before touching the state again.
constexpr int kInputDropHookMax = 8;
InputDropHook gInputDropHooks[kInputDropHookMax];
int gInputDropHookCount = 0;

void InputRunDropHooks(InputState* state) {
  for (int i = 0; i < gInputDropHookCount; i++) gInputDropHooks[i](state);
}

void InputForgetWindow(InputState* state) {
  Window* w = state->window;
  if (!w) return;
  // Each pointer is compared first, because the window may already have turned to another input.
  if (w->focusedInput == state) w->focusedInput = nullptr;
  if (w->editingInput == state) w->editingInput = nullptr;
  // Its caret blinks on a timer of the window's, which would go on redrawing the window.
  BlinkRelease(w->app, &state->caretBlink);
  state->window = nullptr;
}

}  // namespace

bool InputAddDropHook(InputDropHook hook) {
  if (!hook) return false;
  for (int i = 0; i < gInputDropHookCount; i++) {
    if (gInputDropHooks[i] == hook) return true;
  }
  if (gInputDropHookCount >= kInputDropHookMax) return false;
  gInputDropHooks[gInputDropHookCount++] = hook;
  return true;
}

InputLiveWatch::InputLiveWatch(InputState* s) : state(s) {
  if (!s) return;
  next = s->liveWatches;
  s->liveWatches = this;
}

// A null `state` means the state was destroyed first or never given, so there is no list to walk.
InputLiveWatch::~InputLiveWatch() {
  if (!state) return;
  for (InputLiveWatch** at = &state->liveWatches; *at; at = &(*at)->next) {
    if (*at != this) continue;
    *at = next;
    return;
  }
}

InputState::~InputState() {
  // First, so that whatever an edit still has to do after the listener that released the state
  // is skipped.
  for (InputLiveWatch* w = liveWatches; w; w = w->next) w->state = nullptr;
  liveWatches = nullptr;
  InputTextSnapshotsDetachAll(this);
  InputRunDropHooks(this);
  // Pending menu jobs must not reach a freed state; the builder's context is released with it.
  InputDetachContextMenuJobs(this);
  if (contextMenuDrop && contextMenuContext) contextMenuDrop(contextMenuContext);
  if (gPendingPaste == this) gPendingPaste = nullptr;
  InputDecorationsFree(this);
  delete overscroll;
  if (hoverArena) base::ArenaDelete(hoverArena);
  if (scrollbarRenderer.drop && scrollbarRenderer.user_data) scrollbarRenderer.drop(scrollbarRenderer.user_data);
  InputSpacersFree(this);
  InputForgetWindow(this);
  base::StrFree(placeholder);
  base::StrFree(compositionSnapshot);
  MaskPatternFree(&mask);
  InlineTokenStoreFree(tokens);
  InputSyntaxCacheFree(this);
  // Called whenever it is set, even with a null user_data, unlike the two renderer drops.
  if (highlighter.drop) highlighter.drop(highlighter.user_data);
  if (foldPlaceholderRenderer.drop && foldPlaceholderRenderer.user_data) {
    foldPlaceholderRenderer.drop(foldPlaceholderRenderer.user_data);
  }
  TextMapRelease(this);  // last: the hooks above may still read the text
}

// --- Values ---

base::Str InputValue(const InputState* state) {
  // Empty text and a null state both give a non-null pointer with length 0. Otherwise the result
  // is a view into the state's buffer, which the next change of the text can invalidate.
  if (!state || state->text.len <= 0) return base::Str("", 0);
  return base::Str(state->text.els, state->text.len);
}

const char* InputCStr(const InputState* state) {
  // The vector keeps a NUL after its last byte whenever it has a buffer.
  return state && state->text.els ? state->text.els : "";
}

int InputLineStartOffset(InputState* state, int line) {
  if (line < 1) return 0;
  InputLineStartsTable t = InputLineStarts(state);
  if (t.count > 0) return line < t.count ? t.starts[line] : InputValue(state).len;
  return RopeLineStartOffset(InputValue(state), line);
}

bool InputIsSingleLine(const InputState* state) { return state && state->mode == InputSingleLine; }
bool InputIsMultiLine(const InputState* state) { return state && state->mode != InputSingleLine; }
u8 InputModeOf(const InputState* state) { return state ? state->mode : u8(InputSingleLine); }

u32 InputTextInputConfiguration(const InputState* state) {
  if (!state) return 0;
  u32 correct = state->autocorrect.set ? state->autocorrect.value : 0;
  u32 capital = state->autocapitalize.set ? state->autocapitalize.value : 0;
  u32 action = state->inputAction.set                                      ? state->inputAction.value
               : (state->mode != InputSingleLine && !state->submitOnEnter) ? 1u
                                                                           : 2u;
  // With autocorrect 1, capitalization and action unset, and a multi-line state that does not
  // submit on Enter, the result is 0x01010001.
  return (correct & 0xff) | (capital & 0xff) << 8 | (correct & 0xff) << 16 | (action & 0xff) << 24;
}

// --- Setters ---

namespace {
template <typename Flag>
void InputStoreFlag(Flag* field, bool on, Window* window) {
  if (*field == Flag(on)) return;
  *field = Flag(on);
  AppInvalidate(window);
}
}  // namespace

void InputSetAutoClose(InputState* state, bool on, App*, Window* window) {
  if (state) InputStoreFlag(&state->autoClose, on, window);
}

void InputSetSmartIndent(InputState* state, bool on, App*, Window* window) {
  if (state) InputStoreFlag(&state->smartIndent, on, window);
}

void InputSetLineNumber(InputState* state, bool on, App*, Window* window) {
  if (!state) return;
  if (state->layoutMode.kind == LayoutModeCodeEditor) {
    if (state->layoutMode.lineNumbers == on) return;
    state->layoutMode.lineNumbers = on;
  }
  AppInvalidate(window);
}

void InputSetActiveLineOnlyWhenFocused(InputState* state, bool on, App*, Window* window) {
  if (state) InputStoreFlag(&state->layoutMode.activeLineOnlyWhenFocused, on, window);
}

void InputSetPlaceholder(InputState* state, base::Str text) {
  if (!state) return;
  base::StrFree(state->placeholder);
  // Cleared before the early return, so a null text leaves no pointer to the freed block. `text`
  // must not be a view of the old placeholder, which is already freed.
  state->placeholder = base::Str();
  if (!text.s || text.len < 0) return;
  state->placeholder = base::StrDup(text);
}

void InputSetMaskPattern(InputState* state, MaskPattern pattern) {
  if (!state) {
    // The pattern is the callee's from the call on, so it is freed even when no state can take it.
    MaskPatternFree(&pattern);
    return;
  }
  MaskPatternFree(&state->mask);
  state->mask = pattern;
  state->maskSet = 1;
  base::Str shown = MaskPlaceholder(base::GetTempArena(), &state->mask);
  // A mask that offers no placeholder text keeps the one set before. The text comes from the temp
  // arena, and InputSetPlaceholder copies it.
  if (shown.s && shown.len > 0) InputSetPlaceholder(state, shown);
}

void InputSetInputAction(InputState* state, u8 action) {
  // Marks the byte as set, so an explicit 0 is told apart from no choice, which
  // InputTextInputConfiguration replaces by a default.
  if (state) state->inputAction = OptionalByte{1, action};
}

void InputSetAutocorrect(InputState* state, bool on) {
  if (state) state->autocorrect = OptionalByte{1, u8(on)};
}

void InputSetAutocapitalize(InputState* state, u8 mode) {
  if (state) state->autocapitalize = OptionalByte{1, mode};
}

bool InputClean(InputState* state, App* app, Window* window) {
  if (!state) return false;
  bool disabled = state->disabled, readOnly = state->readOnly;
  // Lifted for the one edit below, so a disabled or read-only field can still be cleared.
  state->disabled = state->readOnly = false;
  state->undo.overrideSet = 1;
  state->undo.overrideIntent = EditIntent::Other;
  Selection all{0, state->text.len};
  InputLiveWatch live(state);
  bool ok = InputReplaceTextInRange(state, app, window, &all, base::Str("", 0));
  // A listener run by the edit may have destroyed the state; then no field may be touched, not
  // even to restore the flags.
  if (!live.Alive()) return ok;
  state->disabled = disabled;
  state->readOnly = readOnly;
  state->extraCursors.Clear();
  state->selection = Selection{0, 0};
  state->selectionReversed = 0;
  AppInvalidate(window);
  return ok;
}

// --- Events ---

bool base_input_Emit(InputState* state, App* app, Window* window, InputEvent event) {
  if (!state) return false;
  // Muted events still answer true, because the result tells whether the state is alive, not
  // whether a listener ran.
  if (!state->eventsEnabled) return true;
  InputLiveWatch live(state);
  ListenerCall(app, window, state->onEventFirst, &event);
  if (!live.Alive()) return false;
  ListenerCall(app, window, state->onEvent, &event);
  return live.Alive();
}

}  // namespace vorn
