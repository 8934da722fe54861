#pragma once
// The themed single-line text field: a frame (border, fill, radius, size-table paddings) around
// the kit's single-line editor over a caller-owned InputState, with an optional caption, prefix
// and suffix, a clear button, a show/hide toggle for masked text, the platform text-content type
// of the focused field, the state's accessibility description and the inline-token hooks. The
// builder lives for one frame; what must last is written into the state.
//
//   Input::New ── setters ── IntoEl ── ThemeNow ── caption column
//       ── state: paste handler, token presentation, content type (focused and editable only)
//       ── editor style ── accessibility ── InputBase frame ── look ── prefix, editor, mask,
//          clear, suffix ── press listener ── touch layer, context menu ── suggestions ── hook

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/component/button.h"
#include "vorn/component/input_context_menu.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"

namespace vorn {
struct ListState;
}

namespace vorn::component {

struct List;
struct ListDelegate;

enum InputAlign : u8 { InputAlignLeft = 0, InputAlignCenter = 1, InputAlignRight = 2, InputAlignByDirection = 3 };

// What a field holds, as password managers and autofill know it. Values 43 and 44 report no
// token to the platform.
enum InputContentType : u8 {
  ContentTypeName = 0,
  ContentTypeNamePrefix,
  ContentTypeGivenName,
  ContentTypeMiddleName,
  ContentTypeFamilyName,
  ContentTypeNameSuffix,
  ContentTypeNickname,
  ContentTypeJobTitle,
  ContentTypeOrganizationName,
  ContentTypeLocation,
  ContentTypeFullStreetAddress,
  ContentTypeStreetAddressLine1,
  ContentTypeStreetAddressLine2,
  ContentTypeAddressCity,
  ContentTypeAddressState,
  ContentTypeAddressCityAndState,
  ContentTypeSublocality,
  ContentTypeCountryName,
  ContentTypePostalCode,
  ContentTypeTelephoneNumber,
  ContentTypeEmailAddress,
  ContentTypeUrl,
  ContentTypeCreditCardNumber,
  ContentTypeCreditCardName,
  ContentTypeCreditCardGivenName,
  ContentTypeCreditCardMiddleName,
  ContentTypeCreditCardFamilyName,
  ContentTypeCreditCardSecurityCode,
  ContentTypeCreditCardExpiration,
  ContentTypeCreditCardExpirationMonth,
  ContentTypeCreditCardExpirationYear,
  ContentTypeCreditCardType,
  ContentTypeUsername,
  ContentTypePassword,
  ContentTypeNewPassword,
  ContentTypeOneTimeCode,
  ContentTypeShipmentTrackingNumber,
  ContentTypeFlightNumber,
  ContentTypeDateTime,
  ContentTypeBirthdate,
  ContentTypeBirthdateDay,
  ContentTypeBirthdateMonth,
  ContentTypeBirthdateYear,
  ContentTypeCellularEid,
  ContentTypeCellularImei,
};

// The autofill field name a content type reports; empty for the two cellular types and any
// value outside the enumeration.
base::Str InputContentTypeToken(u8 type);

// The metrics of a field of a size: height at the building window's rem size (the table's
// 16-point value scaled by rem / 16), and the paddings and font size, which do not scale.
struct InputMetrics {
  f32 height = 32;
  f32 padX = 10;
  f32 padY = 8;
  f32 font = 14;
};
InputMetrics InputMetricsOf(const Ctx* ctx, UiSize size);

// A press listener or hook with its data word, as the caller stores it directly on the record.
using InputTokenRenderFn = El* (*)(Ctx* ctx, const InlineTokenContext* token, void* data);
using InputTokenClickFn = void (*)(const InlineTokenClickEvent* event, Ctx* ctx, void* data);
using InputTokenHoverFn = void (*)(const InlineTokenHoverEvent* event, Ctx* ctx, void* data);
using InputPostBuildFn = void (*)(El* el, void* data);

// The inline-token presentation a styled field writes into its state every frame: the
// renderer (the library's default when none), the click and hover handlers, and whether the
// field holds a password (which keeps its tokens from showing as chips).
struct InputTokenHooks {
  InputTokenRenderFn render = nullptr;
  void* renderData = nullptr;
  InputTokenClickFn onClick = nullptr;
  void* clickData = nullptr;
  InputTokenHoverFn onHover = nullptr;
  void* hoverData = nullptr;
};
void InputApplyTokenHooks(InputState* state, const InputTokenHooks& hooks, bool password);

struct Input {
  // Direct fields: no setter; the caller writes them on the record before IntoEl.
  InputPasteHandler pasteHandler;
  InputContextMenuBuilder menuBuilder = nullptr;
  void* menuBuilderData = nullptr;
  InputTokenHooks tokens;
  // Chained fields.
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  InputState* state = nullptr;
  base::Str label{};
  f32 width = kSizeFull;
  El* prefix = nullptr;
  El* suffix = nullptr;
  UiSize size;
  u8 align = InputAlignByDirection;
  bool disabled = false;
  bool cleanable = false;
  bool masked = false;
  bool maskToggle = false;
  bool appearance = true;
  bool focusRing = true;
  bool readOnly = false;
  u8 contentType = 0;
  bool contentTypeSet = false;
  AccessibilityRole role = RoleNone;
  bool roleSet = false;
  base::Str accessibilityId{};
  base::Str ariaLabel{};
  Rgba textColor = RgbaBlack();
  bool textColorSet = false;
  Listener onChange, onFocus;
  component::List* list = nullptr;
  Listener onClear, onToggleMask;
  InputPostBuildFn postBuild = nullptr;
  void* postBuildData = nullptr;

  static Input* New(Ctx* ctx, base::Str id, InputState* state);

  Input* Label(base::Str text);
  Input* W(f32 w);
  Input* Prefix(El* el);
  Input* Suffix(El* el);
  Input* WithSize(UiSize s);
  Input* Align(u8 a);
  Input* Disabled(bool b);
  // Also makes the state read-only at once.
  Input* Readonly(bool b);
  Input* Cleanable(bool b);
  Input* Masked(bool b);
  Input* MaskToggle(bool b);
  Input* Appearance(bool b);
  Input* FocusRing(bool b);
  Input* ContentType(u8 type);
  Input* Role(AccessibilityRole r);
  Input* AccessibilityId(base::Str text);
  Input* AriaLabel(base::Str text);
  Input* TextColor(Rgba c);
  Input* OnChange(Listener l);
  Input* OnFocus(Listener l);
  Input* OnClear(Listener l);
  Input* OnToggleMask(Listener l);
  Input* List(component::List* list);
  // A suggestion list over the list state with the owner's delegate (the "suggestions" list).
  Input* List(Entity<ListState> entity, const ListDelegate& delegate);

  // The outermost element: the caption column, else the frame.
  El* IntoEl();
};

// The clear button every text input shares: a text-variant, extra-small "x" icon button that is
// no tab stop, labelled "Clear". It only reports the click.
Button* ClearButton(Ctx* ctx);

// Whether a field's frame counts as focused: its state focused in this window, or the window's
// focused element being (or lying inside) the state's inner or frame focus handle. Never for no
// state or a disabled field. Allocates the state's frame focus handle on first use.
bool InputFrameFocused(Ctx* ctx, InputState* state, bool disabled);
// The same without the frame handle: the state focused in this window, or the window's focused
// element being (or lying inside) the state's inner focus handle. A field framed by another
// element (an input group) asks this.
bool InputTextFocused(Ctx* ctx, InputState* state, bool disabled);

// Keeps a disabled field's state from taking focus while its editor keeps showing the text:
// the editor element loses its focus entry (no Tab, no press focus) and a press on the frame
// does not go on to focus the state under the pointer.
void InputKeepUnfocused(Ctx* ctx, El* frame, El* editor);

// The state's frame focus handle, allocated from the kit's counter on first use.
int InputFrameFocusHandle(InputState* state);

}  // namespace vorn::component
