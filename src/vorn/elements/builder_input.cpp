// Element setters for identity, focus, keys, accessibility, pointer input, drag and
// drop, actions and images. Bound inputs without a focus id take a focus handle (the shared
// counter from -1000 downwards), so they never collide with path-derived ids (always >= 1) nor
// with handles components allocate.

#include <cstring>

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/elements_services.h"

namespace vorn {

namespace {

// Each setter writes a field on the element, its style, or a side record (cold, events, aria, ext,
// image) fetched through an Ensure call. When that call yields nothing, the write is skipped and
// the element is still returned, so a chain of setters goes on. Many cold-record setters first
// compare with what the getter answers, so that a default value costs no record. Key, modifier and
// action listeners share one linked list on the events record, while each pointer listener has a
// single slot. Path-derived ids and explicit ids exclude each other through mark bits, so the
// later call decides.
void PrependKeyListener(El* el, u32 action, Listener l) {
  // Tested before EnsureEvents, so a listener that could never fire creates no events record.
  if (action == 0 || l.Empty()) return;
  ElEvents* events = el->EnsureEvents();
  auto* rec = events ? static_cast<KeyListener*>(ElSideAlloc(el, int(sizeof(KeyListener)))) : nullptr;
  if (!rec) return;
  rec->action = action;
  rec->listener = l;
  // The new node becomes the head: OnKeyDown(a) followed by OnKeyDown(b) leaves the list as b, a.
  // Nothing is replaced or merged, so adding the same listener twice keeps two nodes.
  rec->next = events->keyListeners;
  events->keyListeners = rec;
}

}  // namespace

// --- Identity, focus and keys ---

El* El::Id(base::Str s) {
  id = s;
  return this;
}

// Marks both the click and the focus id as path-derived. A later explicit number takes back only
// its own mark: PathId(s)->FocusId(7) keeps the path click id but has focus id 7.
El* El::PathId(base::Str s) {
  id = s;
  elFlags |= ElClickFromPath;
  style.flags |= StyleFocusFromPath;
  return this;
}

El* El::PathClick(base::Str s) {
  id = s;
  elFlags |= ElClickFromPath;
  return this;
}
El* El::PathFocus(base::Str s) {
  id = s;
  style.flags |= StyleFocusFromPath;
  return this;
}

// An explicit click id must drop the path mark, or both sources would claim the id. Calling
// PathClick afterwards sets the mark again.
El* El::Click(int n) {
  clickId = n;
  elFlags &= ~u32(ElClickFromPath);
  return this;
}

El* El::FocusId(int n) {
  style.focusId = n;
  style.flags &= ~u32(StyleFocusFromPath);
  return this;
}

// A handle is stored as an ordinary focus id, so the later of TrackFocus and FocusId wins.
El* El::TrackFocus(int handle) { return FocusId(handle); }

El* El::FocusRing(bool b) {
  // textBits is packed: bit 0 is the ring, bits 1-2 the focus line style, bits 3-4 the text
  // alignment and bits 5-6 the font features. Each setter must mask out its own bits alone.
  style.textBits = u8((style.textBits & ~1) | (b ? 1 : 0));
  return this;
}

El* El::FocusOnPress(bool b) {
  style.focusOnPress = b ? 1 : 0;
  return this;
}

El* El::FocusLineStyle(int s) {
  // Two bits hold styles 0 to 3; style 2 is stored as 4, and a larger number keeps its low two
  // bits.
  style.textBits = u8((style.textBits & ~6) | ((s & 3) << 1));
  return this;
}

El* El::FocusLineStyle(int s, Rgba c) {
  FocusLineStyle(s);
  if (!(c == Cold().focusLineColor))
    if (ElCold* r = EnsureCold()) r->focusLineColor = c;
  // Set even when the colour equals the one already read and no record was made, so the bit rather
  // than the record tells that this overload was used.
  style.textBits2 |= 1 << 5;
  return this;
}

El* El::TabIndex(int n) {
  style.tabIndex = n;
  return this;
}
El* El::TabStop(bool b) {
  style.tabStop = b ? 1 : 0;
  return this;
}
El* El::TrapId(int n) {
  if (n != TrapIdGet()) {
    if (ElCold* r = EnsureCold()) r->trapId = n;
  }
  return this;
}
El* El::KeyContext(base::Str s) {
  u32 id = KeyContextOf(s);
  if (id != KeyContextGet()) {
    if (ElCold* r = EnsureCold()) r->keyContext = id;
  }
  return this;
}

// Makes the element and the input state agree on one focus id, then gives the element the key
// context and press behaviour of an input. A null state only clears the binding; focus id and key
// context stay as they were.
El* El::BindInput(InputState* state) {
  input = state;
  if (!state) return this;
  // An id already on the element wins and is copied into the state. Otherwise the state keeps the
  // id it has, and only a state still at 0 draws a new handle. The handle stays in the state, so
  // binding that state to another element without an id gives the same focus id again.
  if (style.focusId != 0) state->focusId = style.focusId;
  else if (state->focusId == 0) state->focusId = FocusHandleNew(static_cast<App*>(nullptr));
  InputInitKeys();
  // The mode is read at this moment, so a state whose mode changes later keeps the old context
  // until it is bound again.
  KeyContext(base::Str(state->mode == InputCodeEditor ? "Input mode=editor" : "Input"));
  if (style.focusId == 0) style.focusId = state->focusId;
  // The id is now an explicit one; with the path mark left on, a path-derived id could take its
  // place and no longer match the state.
  style.flags &= ~u32(StyleFocusFromPath);
  style.focusOnPress = 1;
  return this;
}

// Stores the pointer alone: no focus id, key context or focus on press, unlike BindInput.
El* El::BindInputText(InputState* state) {
  input = state;
  return this;
}

// State and axis are compared separately, so only a real change asks for the record. A null state
// after an earlier binding does differ, and therefore clears it.
El* El::BindSlider(SliderState* state, u8 axis) {
  if (state != SliderGet())
    if (ElCold* r = EnsureCold()) r->slider = state;
  if (axis != Cold().sliderAxis)
    if (ElCold* r = EnsureCold()) r->sliderAxis = axis;
  return this;
}

El* El::BindSliderBounds(SliderState* state) {
  if (auto* r = EnsureEvents()) r->sliderBounds = state;
  return this;
}
// Only the pointer is stored here, so the target must stay valid for as long as the element can
// report into it.
El* El::BoundsOut(Bounds* out) {
  if (auto* r = EnsureEvents()) r->boundsOut = out;
  return this;
}
El* El::Cursor(u8 kind) {
  cursor = kind;
  return this;
}

// Null is ignored, so this call cannot remove a cursor image set earlier.
El* El::CustomCursor(CursorImage* image) {
  if (image && EnsureExt()) ext->customCursor = image;
  return this;
}

El* El::Tip(base::Str text, base::Str text2) {
  // Compares pointer and length, not characters. Equal text at another address is simply stored
  // again.
  if (text.s != Cold().tip.s || text.len != Cold().tip.len)
    if (ElCold* r = EnsureCold()) r->tip = text;
  if (text2.s && EnsureExt()) ext->tip2 = text2;
  return this;
}

El* El::TipPlacement(int n) {
  // Placements 0 to 3 pass and anything else becomes -1. The range test comes before the
  // narrowing, since 256 cast to i8 would otherwise turn into the valid placement 0.
  i8 placement = i8(n >= 0 && n < 4 ? n : -1);
  if (placement != Cold().tipPlacement)
    if (ElCold* r = EnsureCold()) r->tipPlacement = placement;
  return this;
}

El* El::TipShowDelay(int ms) {
  if (ms != Cold().tipShowDelay)
    if (ElCold* r = EnsureCold()) r->tipShowDelay = ms;
  return this;
}

// --- Accessibility ---

El* El::Role(u8 r) {
  role = r;
  return this;
}
El* El::AriaLive(u8 l) {
  ariaLive = l;
  return this;
}
El* El::AriaToggled(u8 t) {
  ariaToggled = t;
  return this;
}
El* El::AriaOrientation(u8 o) {
  ariaOrientation = o;
  return this;
}
El* El::AccessibilityId(base::Str s) {
  if (auto* r = EnsureAria()) r->accessibilityId = s;
  return this;
}
El* El::AriaLabel(base::Str s) {
  if (auto* r = EnsureAria()) r->ariaLabel = s;
  return this;
}
El* El::AriaDescription(base::Str s) {
  if (auto* r = EnsureAria()) r->ariaDescription = s;
  return this;
}
El* El::AriaValue(base::Str s) {
  if (auto* r = EnsureAria()) r->ariaValue = s;
  return this;
}
El* El::AriaPlaceholder(base::Str s) {
  if (auto* r = EnsureAria()) r->ariaPlaceholder = s;
  return this;
}

El* El::AriaDisabled(bool b) {
  ariaFlags = u8((ariaFlags & ~1) | (b ? 1 : 0));
  return this;
}

// Two-bit state at `shift`: low bit the value, high bit "given".
static u16 AriaState(u16 bits, int shift, bool b) { return u16((bits & ~(3u << shift)) | ((b ? 3u : 2u) << shift)); }

El* El::AriaSelected(bool b) {
  // Bits 11 and 12: true stores 0x1800 and false stores 0x1000, so an explicit false differs from
  // never having been set.
  ariaBits = AriaState(ariaBits, 11, b);
  return this;
}
El* El::AriaExpanded(bool b) {
  // Bits 13 and 14, next to the selected pair: true stores 0x6000, false 0x4000.
  ariaBits = AriaState(ariaBits, 13, b);
  return this;
}

// Uses the top bit alone, without a "given" bit, so false is the same as never calling it.
El* El::AriaActiveDescendant(bool b) {
  ariaBits = u16(b ? ariaBits | 0x8000 : ariaBits & 0x7fff);
  return this;
}

// A number of the aria record and its "given" bit.
template <class T>
static El* AriaNumber(El* el, T ElAria::*field, int bit, T v) {
  ElAria* aria = el->EnsureAria();
  // Leaves before the bit is set, so a number that could not be stored is not marked as given.
  if (!aria) return el;
  aria->*field = v;
  el->ariaBits |= u16(1u << bit);
  return el;
}

// Bit numbers 0 to 10 belong to these eleven numbers, one each. With the selected, expanded and
// active-descendant states above them, all 16 bits of ariaBits are in use; a further number needs
// a wider field.
El* El::AriaNumericValue(float f) { return AriaNumber<f32>(this, &ElAria::ariaNumericValue, 0, f); }
El* El::AriaMinNumericValue(float f) { return AriaNumber<f32>(this, &ElAria::ariaMinNumericValue, 1, f); }
El* El::AriaMaxNumericValue(float f) { return AriaNumber<f32>(this, &ElAria::ariaMaxNumericValue, 2, f); }
El* El::AriaNumericValueStep(float f) { return AriaNumber<f32>(this, &ElAria::ariaNumericValueStep, 3, f); }
El* El::AriaPositionInSet(int n) { return AriaNumber<i32>(this, &ElAria::ariaPositionInSet, 4, n); }
El* El::AriaSizeOfSet(int n) { return AriaNumber<i32>(this, &ElAria::ariaSizeOfSet, 5, n); }
El* El::AriaRowCount(int n) { return AriaNumber<i32>(this, &ElAria::ariaRowCount, 6, n); }
El* El::AriaColumnCount(int n) { return AriaNumber<i32>(this, &ElAria::ariaColumnCount, 7, n); }
El* El::AriaRowIndex(int n) { return AriaNumber<i32>(this, &ElAria::ariaRowIndex, 8, n); }
El* El::AriaColumnIndex(int n) { return AriaNumber<i32>(this, &ElAria::ariaColumnIndex, 9, n); }
El* El::AriaLevel(int n) { return AriaNumber<i32>(this, &ElAria::ariaLevel, 10, n); }

// Copies a fixed kAccessibilityDocSourceSize bytes, so source must point to at least that many. A
// null source changes nothing.
El* El::AccessibilityDocument(const void* source) {
  if (!source || !EnsureExt()) return this;
  void* copy = ElSideAlloc(this, kAccessibilityDocSourceSize);
  if (!copy) return this;
  std::memcpy(copy, source, kAccessibilityDocSourceSize);
  // The old copy is released only after the new one is filled, so a failed allocation keeps the
  // previous document, and source may even be that previous copy.
  ElSideFree(this, ext->accessibilityDocument);
  ext->accessibilityDocument = copy;
  role = 68;  // document
  return this;
}

// The provider record is allocated on the first call and overwritten on later ones, so repeated
// calls take no more memory.
El* El::AccessibilityText(const AccessibilityTextProvider& provider) {
  if (!EnsureExt()) return this;
  if (!ext->accessibilityText) {
    ext->accessibilityText =
        static_cast<AccessibilityTextProvider*>(ElSideAlloc(this, sizeof(AccessibilityTextProvider)));
    if (!ext->accessibilityText) return this;
  }
  *ext->accessibilityText = provider;
  return this;
}

El* El::OnAccessibilityDefault(Listener l) {
  if (auto* r = EnsureEvents()) r->onAccessibilityDefault = l;
  return this;
}
El* El::OnAccessibilityIncrement(Listener l) {
  if (auto* r = EnsureEvents()) r->onAccessibilityIncrement = l;
  return this;
}
El* El::OnAccessibilityDecrement(Listener l) {
  if (auto* r = EnsureEvents()) r->onAccessibilityDecrement = l;
  return this;
}
// The function form has its own field beside the Listener form; setting one does not clear the
// other.
El* El::OnAccessibilityIncrement(base::Func0 fn) {
  if (auto* r = EnsureEvents()) r->onAccessibilityIncrementFn = fn;
  return this;
}
El* El::OnAccessibilityDecrement(base::Func0 fn) {
  if (auto* r = EnsureEvents()) r->onAccessibilityDecrementFn = fn;
  return this;
}

// --- The element's own hooks ---

El* El::PaintHook(ElHookFn fn) {
  if (fn != PaintHookGet())
    if (ElCold* r = EnsureCold()) r->paintHook = fn;
  return this;
}
El* El::LayoutHook(ElHookFn fn) {
  if (fn != LayoutHookGet())
    if (ElCold* r = EnsureCold()) r->layoutHook = fn;
  return this;
}
// One context serves both hooks: PaintHook(f, a)->LayoutHook(g, b) leaves both f and g with b.
El* El::HookCtx(void* ctx) {
  if (ctx != HookCtxGet())
    if (ElCold* r = EnsureCold()) r->hookCtx = ctx;
  return this;
}
El* El::PaintHook(ElHookFn fn, void* ctx) { return PaintHook(fn)->HookCtx(ctx); }
El* El::LayoutHook(ElHookFn fn, void* ctx) { return LayoutHook(fn)->HookCtx(ctx); }

// --- Pointer, drag and actions ---

El* El::OnClick(base::Func0 fn) {
  const base::Func0& now = OnClickFnGet();
  // The context counts too: the same function with another context must still be stored.
  if (fn.fn != now.fn || fn.ctx != now.ctx)
    if (ElCold* r = EnsureCold()) r->onClickFn = fn;
  return this;
}

El* El::OnClick(Listener l) {
  const Listener& now = Events().onClick;
  // Function, target and argument are all compared, since rows of a list often share a handler and
  // differ in the argument alone.
  if (l.fn != now.fn || l.target != now.target || l.arg != now.arg)
    if (ElEvents* r = EnsureEvents()) r->onClick = l;
  return this;
}
El* El::OnHover(Listener l) {
  if (auto* r = EnsureEvents()) r->onHover = l;
  return this;
}
El* El::OnMouseMove(Listener l) {
  if (auto* r = EnsureEvents()) r->onMouseMove = l;
  return this;
}
El* El::OnScroll(Listener l) {
  if (auto* r = EnsureEvents()) r->onScroll = l;
  return this;
}
El* El::OnScrollWheel(Listener l) {
  if (auto* r = EnsureEvents()) r->onScrollWheel = l;
  return this;
}
El* El::OnLongPress(Listener l) {
  if (auto* r = EnsureEvents()) r->onLongPress = l;
  return this;
}
El* El::OnDragMove(Listener l) {
  if (auto* r = EnsureEvents()) r->onDragMove = l;
  return this;
}
El* El::OnMouseDownOut(Listener l) {
  if (auto* r = EnsureEvents()) r->onMouseDownOut = l;
  return this;
}
El* El::OnMouseUpOut(Listener l) {
  if (auto* r = EnsureEvents()) r->onMouseUpOut = l;
  return this;
}
// Listener and phase travel together in one slot, so a second call replaces both.
El* El::OnMouseDown(Listener l, u8 phase) {
  if (auto* r = EnsureEvents()) {
    r->onMouseDown = l;
    r->mouseDownPhase = phase;
  }
  return this;
}
El* El::OnMouseUp(Listener l, u8 phase) {
  if (auto* r = EnsureEvents()) {
    r->onMouseUp = l;
    r->mouseUpPhase = phase;
  }
  return this;
}

// The data pointer is stored as it is; the caller keeps what it points to alive while a drag can
// use it.
El* El::OnDrag(base::Str type, int kind, void* data) {
  if (auto* r = EnsureEvents()) {
    r->dragType = type;
    r->dragKind = kind;
    r->dragData = data;
  }
  return this;
}

// Holds one accepted type with its listener; a second OnDrop replaces the pair rather than adding
// a type.
El* El::OnDrop(base::Str type, Listener l) {
  if (auto* r = EnsureEvents()) {
    r->dropType = type;
    r->onDrop = l;
  }
  return this;
}
El* El::StopClick() {
  elFlags |= ElStopClick;
  return this;
}
El* El::StopMouseDown() {
  elFlags |= ElStopMouseDown;
  return this;
}
El* El::SuppressTextSelection() {
  elFlags |= ElSuppressTextSelection;
  return this;
}
El* El::KeepTextSelection() {
  elFlags |= ElKeepTextSelection;
  return this;
}

// Two fields, so that an explicit false can be told from an element that never asked.
El* El::AuxiliaryClick(bool b) {
  if (!EnsureExt()) return this;
  ext->auxClickGiven = 1;
  ext->auxClick = b ? 1 : 0;
  return this;
}

El* El::OnPinch(Listener l) {
  // The slot numbers are fixed: 1 pinch, 2 gesture, 3 touch. Any reader of this array must use the
  // same ones.
  if (EnsureExt()) ext->listeners[1] = l;
  return this;
}
El* El::OnGesture(Listener l) {
  if (EnsureExt()) ext->listeners[2] = l;
  return this;
}
El* El::OnTouch(Listener l) {
  if (EnsureExt()) ext->listeners[3] = l;
  return this;
}

El* El::OnClickAction(u32 action, i64 arg) { return OnClickActionAt(action, 0, arg); }

// The comparison also resets old values: after OnClickActionAt(a, 5, 9), a call of
// OnClickAction(b, 0) differs from the record and writes zeros, so b does not inherit argument 9
// or focus 5.
El* El::OnClickActionAt(u32 action, u32 focus, i64 arg) {
  clickAction = action;
  // Most click actions take neither: they make no record.
  if (arg != Cold().clickActionArg || focus != Cold().clickActionFocus) {
    if (ElCold* r = EnsureCold()) {
      r->clickActionArg = arg;
      r->clickActionFocus = focus;
    }
  }
  return this;
}

El* El::OnKeyDown(Listener l) {
  PrependKeyListener(this, KeyDownAction(), l);
  return this;
}
El* El::CaptureKeyDown(Listener l) {
  PrependKeyListener(this, CaptureKeyDownAction(), l);
  return this;
}
El* El::OnKeyUp(Listener l) {
  PrependKeyListener(this, KeyUpAction(), l);
  return this;
}
El* El::OnModifiersChanged(Listener l) {
  PrependKeyListener(this, ModifiersChangedAction(), l);
  return this;
}
// Uses the same list as the key setters, told apart by the action id, so one element can carry
// several actions and several listeners for one action.
El* El::OnAction(u32 action, Listener l) {
  PrependKeyListener(this, action, l);
  return this;
}

// --- Images and misc ---

El* El::ObjectFitMode(u8 fit) {
  if (fit != ImageRec().objectFit)
    if (ElImageData* r = EnsureImageRec()) r->objectFit = fit;
  return this;
}
El* El::WithLoading(El* el) {
  // Passing null after an earlier element differs from the record and clears it.
  if (el != ImageRec().loadingEl)
    if (ElImageData* r = EnsureImageRec()) r->loadingEl = el;
  return this;
}
El* El::WithFallback(El* el) {
  if (el != ImageRec().fallbackEl)
    if (ElImageData* r = EnsureImageRec()) r->fallbackEl = el;
  return this;
}
El* El::WithImageCache(EntityId entity) {
  if (auto* r = EnsureImageRec()) r->imageCache = entity;
  return this;
}
El* El::WithPlotAppearScope(u32 n) {
  if (auto* r = EnsureImageRec()) r->plotAppearScope = n;
  return this;
}

}  // namespace vorn
