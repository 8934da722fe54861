#pragma once
// The retained-text bindings of InputGroupInput, InputGroupTextarea, Input and Textarea: the ops
// only they record (rows, auto-grow, content type, and the inline-token renderer and listeners),
// applying the recorded value, placeholder, mask and rows to the script's retained text state
// without disturbing its caret or undo history, and one change fan-out per state that delivers
// its text changes to every component bound to it in the current frame.
//
//   record ── input_group::Op (rows, content type) │ input_tokens::Op (token, click, hover, change)
//   materialize ── Prepare (ops in call order) ── Apply / ApplyInput / ApplyTextarea / Wrap
//   state.onEvent ── InputChangeFanout::OnChange ── relays of this frame ── RunChange ── on_change

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/inline_token_callbacks.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/text_state.h"
#include "vorn/text/input_state.h"

namespace vorn::component {
struct Input;
struct Textarea;
}  // namespace vorn::component

namespace vorn::component_shell {

namespace input_group {

// The rows setting of an InputGroupTextarea.
struct RowsSpec {
  bool auto_grow = false;
  i32 rows = 0;
  i32 min_rows = 0;
  i32 max_rows = 0;
  bool operator==(const RowsSpec& o) const {
    return auto_grow == o.auto_grow && rows == o.rows && min_rows == o.min_rows && max_rows == o.max_rows;
  }
};

// One input-group op, one per method call of the family's components. The binding reads masked,
// value, placeholder, rows and on_change; the parts read the others.
struct Op {
  enum Kind : u8 {
    Addon = 0,
    Align = 1,
    Size = 2,
    Variant = 3,
    Outline = 4,
    Readonly = 5,
    Invalid = 6,
    FocusRing = 7,
    Masked = 8,
    Loading = 9,
    Label = 10,
    Icon = 11,
    AriaLabel = 12,
    AccessibilityId = 13,
    Tooltip = 14,
    Value = 15,
    Placeholder = 16,
    ContentType = 17,
    Rows = 18,
    OnChange = 19,
  };
  u8 kind = Addon;
  u8 size = 3;  // the UiSize kind: 1 xsmall, 2 small, 3 medium, 4 large
  bool value = false;
  base::Str text;  // borrowed from the argument
  u8 variant = 0;  // the kit's ButtonVariant
  u8 align = 0;    // the kit's InputGroupAddonAlignment
  u8 content_type = 0;
  shell::ComponentArgument argument;  // the element or callback argument
  RowsSpec rows;
};

namespace content_type {

// The 45 content types; an op stores the index.
inline constexpr const char* kLiterals[] = {"name",
                                            "name_prefix",
                                            "given_name",
                                            "middle_name",
                                            "family_name",
                                            "name_suffix",
                                            "nickname",
                                            "job_title",
                                            "organization_name",
                                            "location",
                                            "full_street_address",
                                            "street_address_line1",
                                            "street_address_line2",
                                            "address_city",
                                            "address_state",
                                            "address_city_and_state",
                                            "sublocality",
                                            "country_name",
                                            "postal_code",
                                            "telephone_number",
                                            "email_address",
                                            "url",
                                            "credit_card_number",
                                            "credit_card_name",
                                            "credit_card_given_name",
                                            "credit_card_middle_name",
                                            "credit_card_family_name",
                                            "credit_card_security_code",
                                            "credit_card_expiration",
                                            "credit_card_expiration_month",
                                            "credit_card_expiration_year",
                                            "credit_card_type",
                                            "username",
                                            "password",
                                            "new_password",
                                            "one_time_code",
                                            "shipment_tracking_number",
                                            "flight_number",
                                            "date_time",
                                            "birthdate",
                                            "birthdate_day",
                                            "birthdate_month",
                                            "birthdate_year",
                                            "cellular_eid",
                                            "cellular_imei"};
static_assert(sizeof(kLiterals) / sizeof(kLiterals[0]) == 45);

// InputGroupInput.content_type: one literal of the table.
bool Record(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

}  // namespace content_type

namespace binding {

// InputGroupTextarea.rows: one positive integer, saturated to 2147483647.
bool RecordRows(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
// InputGroupTextarea.auto_grow(min_rows, max_rows): two positive integers, max at least min.
bool RecordAutoGrow(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

struct Binding {
  shell::TextStateEntity* text = nullptr;  // the retained text state
  InputState* state = nullptr;             // its kit state
  u64 handle = 0;
  base::Str element_id;
  bool textarea = false;
  shell::ComponentCallback change;
  bool value_set = false;
  base::Str value;
  bool placeholder_set = false;
  base::Str placeholder;
  bool rows_set = false;
  RowsSpec rows;
  bool masked_set = false;
  bool masked = false;
};

// The window-keyed record of one retained state: the rows setting last applied, so a rows or
// auto_grow call applies once per change of the script's setting.
struct Host {
  bool applied = false;
  RowsSpec rows;
};

// Fills *out from the request's ops (a later op of a kind wins); false when the request failed.
bool Prepare(shell::MaterializeRequest* request, shell::TextStateEntity* text, u64 handle, bool textarea, Binding* out);
// Replaces the state's placeholder with a heap copy of the text when the two differ.
void SetPlaceholder(InputState* state, base::Str placeholder);
// Subscribes the change callback and applies value, placeholder, mask and rows; nothing without a
// state.
void Apply(const Binding& binding, Ctx* ctx);
// The change relay's run function: the callback with the state's text after a text change.
void component_shell_input_group_binding_RunChange(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx,
                                                   const void* event);

}  // namespace binding

}  // namespace input_group

namespace input_tokens {

struct Op {
  enum Kind : u8 { Renderer = 0, Click = 1, Hover = 2, Change = 3 };
  u8 kind = Renderer;
  shell::ComponentArgument callback;
};

// Exactly one callback argument: an op of the kind holding a copy of it; else the failure text.
bool Record(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count, u8 kind, const char* failure);
bool RecordRender(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordClick(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordHover(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);
bool RecordChange(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count);

struct Binding {
  shell::TextStateEntity* text = nullptr;  // the retained text state
  InputState* state = nullptr;             // its kit state
  u64 handle = 0;
  base::Str element_id;
  shell::InlineTokenCallbacks* callbacks = nullptr;  // frame arena; null when none were built
  shell::ComponentCallback change;
};

// Fills *out from the request's token ops (the last of each kind wins) and builds the frame's
// callbacks record; false (no record) when the request failed.
bool Prepare(shell::MaterializeRequest* request, shell::TextStateEntity* text, u64 handle, Binding* out);
// Installs the hooks of the present callbacks; absent ones leave the component's hooks alone.
void ApplyInput(const Binding& binding, component::Input* input);
void ApplyTextarea(const Binding& binding, component::Textarea* textarea);
// Subscribes the on_change callback (a relay whose run does nothing without one); the element as
// given.
El* Wrap(const Binding& binding, Ctx* ctx, El* element);
void component_shell_input_tokens_RunChange(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx,
                                            const void* event);
// The run functions' body: after a text change, the callback with the state's text, a failure
// reported under the text given.
void ReportChange(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx, const void* event,
                  const char* failure);

// The most relays one state's fan-out holds in a frame.
constexpr i32 kFanoutLimit = 16;

// One per retained state (window-keyed): the relays subscribed in the current frame, called on
// every input event of the state.
struct InputChangeFanout {
  u64 generation = 0;                      // the window frame whose subscriptions the list holds
  shell::TextStateEntity* text = nullptr;  // whose script handlers hear every event first
  InputState* state = nullptr;
  Listener listeners[kFanoutLimit];
  i32 count = 0;

  static void OnChange(InputChangeFanout* fanout, Ctx* ctx, const InputEvent* event);
};

// Subscribes a relay (keyed by relay_key) with the run function and callback to the state's
// changes through the state's fan-out, once per relay per frame; the fan-out's entity id (the
// relay's when no fan-out could be had), kNoEntity without a state.
EntityId SubscribeChange(Ctx* ctx, shell::TextStateEntity* text, u64 handle, base::Str relay_key,
                         shell::ComponentEventFn run, shell::ComponentCallback callback);

}  // namespace input_tokens

}  // namespace vorn::component_shell
