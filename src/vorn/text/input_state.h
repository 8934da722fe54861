#pragma once
// The state of an editable text field, as far as the runtime touches it: whether it has keyboard
// focus and whether an input-method composition is in progress. The text editing model grows
// this record; the runtime only blurs the focused input when its window closes.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct App;
struct Window;

enum InputModeKind : u8 { InputSingleLine = 0, InputMultiLine = 1, InputCodeEditor = 2 };

struct InputDragRecord {
  u8 valid = 0;
  f32 elementX = 0, elementY = 0;
  f32 scrollX = 0, scrollY = 0;
  f32 extra = 0;
};

struct InputState {
  bool focused = false;
  bool markedText = false;
  // Read by the element builders and the layout pass.
  u8 mode = InputSingleLine;
  i32 focusId = 0;
  i32 textLen = 0;
  u16 laidOutTextStyle = 0;
  u16 textStyle = 0;
  u8 managesScroll = 0;
  f32 offsetX = 0;
  f32 managedOffset = 0;
  f64 scrollPos = 0;
  f64 scrollOrigin = 0;
  f32 viewportW = 0, viewportH = 0;
  f32 contentW = 0;
  u8 trailingCaretRoom = 0;
  u8 softWrap = 0;
  f32 caretX = 0;
  // Read by the paint pass and the caret painter.
  Bounds screenBounds;
  Bounds textBounds;
  f32 fontSize = 0;
  f32 gutterWidth = 0;
  u8 gutterOnRight = 0;
  u8 placement = 0;  // modes 1 and 3: vertical bar on the left; 2 and 3: horizontal bar on top
  f32 scrollbarReserve = 0;
  f64 contentH = 0;
  f64 scrollOffsetY = 0;
  f32 lineHeight = 0;
  f32 topPadding = 0;
  u8 topPaddingGiven = 0;
  f32 rememberedCaretX = 0;
  u64 caretFrame = 0;
  u8 revealPending = 0;
  InputDragRecord drag;
  void* overviewRuler = nullptr;
  // Read and written by pointer dispatch.
  bool disabled = false;
  bool readOnly = false;
  bool dragSelecting = false;
  int columnarAnchor = -1;
  f32 autoscrollSpeed = 0;
  bool autoscrollRunning = false;
  base::PointF dragPoint;
  bool dragPointTracked = false;
  bool touchHandlesShown = false;
  f32 visibleTop = 0, visibleHeight = 0;
  // The definition link under the pointer, set by the editor while painting: its bounds and
  // byte range. A platform-modifier click inside the range follows it.
  bool hoverLink = false;
  Bounds linkBounds;
  int linkStart = -1, linkEnd = -1;
  Listener onFollowDefinition;  // receives the byte offset (an int) that was clicked
  // Read by focus and key dispatch.
  EntityId caretBlink;  // the caret's blink entity, made on first focus
};

// Registers the default key bindings of the "Input" key context, once per key-table generation.
void InputInitKeys();

// Gives the input keyboard focus (blurring the window's previous input) and starts its caret blink.
void InputFocus(InputState* input, App* app, Window* window);
// Takes keyboard focus away from the input, ends its composition and stops its caret blink.
void InputBlur(InputState* input, App* app, Window* window);

// --- What pointer dispatch asks of an input (least bodies until the editing model lands) ---

struct PaintCtx;

// The byte offset under a window point in the input's last layout.
int InputIndexForPosition(const InputState* input, PaintCtx* pc, f32 x, f32 y, u8* affinity, int* column);
void InputMoveToWithAffinity(InputState* input, App* app, Window* window, int offset, u8 affinity);
void InputSelectToWithAffinity(InputState* input, App* app, Window* window, int offset, u8 affinity);
void InputSelectWord(InputState* input, App* app, Window* window, int offset);
void InputSelectLine(InputState* input, App* app, Window* window, int offset);
void InputAddCursorAt(InputState* input, App* app, Window* window, int offset);
// Whether a byte offset lies inside the input's definition link.
bool InputDefinitionLinkContains(const InputState* input, int offset);
// Follows the definition link at the offset: its listener gets the offset.
void InputFollowDefinition(InputState* input, App* app, Window* window, int offset);
struct TouchSelectionSnapshot;
struct TouchDragEvent;

// The input's touch selection handles; false when none are shown.
bool InputTouchSelection(const InputState* input, Window* window, TouchSelectionSnapshot* out);
void InputBeginEdgeDrag(InputState* input, App* app, Window* window, u8 edge, base::PointF point);
void InputUpdateEdgeDrag(InputState* input, App* app, Window* window, base::PointF point);
void InputEndEdgeDrag(InputState* input, App* app, Window* window);
// True when the input took the long press.
bool InputOnLongPress(InputState* input, App* app, Window* window, const TouchDragEvent& press);
// Scrolls the input; true when it consumed the delta.
bool InputOnScrollWheel(InputState* input, App* app, Window* window, u8 phase, bool precise, f32 dx, f32 dy);

// The input's own action for an input action id, 0 for any other id.
u32 InputActionOf(u32 action);
// Performs one of the input's own actions; a is the extend-selection (or shift) flag, b the
// secondary flag of Enter. True when performed.
bool InputPerform(InputState* input, App* app, Window* window, u32 inputAction, bool a, bool b);
// Types one character at the selection and holds the caret visible.
void InputTypeChar(InputState* input, App* app, Window* window, u32 codepoint);

}  // namespace vorn
