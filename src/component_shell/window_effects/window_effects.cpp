// The window effects family: Dialog, AlertDialog, Sheet and Notification render a kit button
// whose click opens the surface as a window effect. A dialog or a sheet is a layer entity that
// materializes the script's content slot anew every frame from the description it keeps counted;
// a notification is pushed onto the window's list with callbacks reaching the script through a
// window-keyed relay.
//
//   Materialize ── TriggerClick (frame) ── Button ── RunClick ── ComponentWindowEffects::Event
//     └─ Relay (frame-keyed per id, refreshed every render, counts its description; dropped by
//        the first frame that does not draw the trigger)
//   RunEvent ── RunOnce("window-effect:<id>") ── Open ── Layer (dialog stack / sheet) │ notification
//   Layer::Render ── kit Dialog / AlertDialog / Sheet ── Layer::Content (content node, every frame)

#include "component_shell/window_effects/window_effects.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/keyed_state.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/log.h"
#include "vorn/component/button.h"
#include "vorn/component/dialog.h"
#include "vorn/component/dialog_parts.h"
#include "vorn/component/notification.h"
#include "vorn/component/sheet.h"
#include "vorn/component/window_layers.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"

namespace vorn::component_shell::window_effects {

namespace {

using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Indexed by the surface constants, both as the template argument of the constructor and as
// Layer::surface, so the names must stay in the order of those constants.
const char* const kSurfaceNames[] = {"Dialog", "AlertDialog", "Sheet", "Notification"};

// What a trigger's latest render leaves for its effect: the script view, the counted description
// the content slot lives in, the content node and the callbacks.
struct Recipe {
  EntityId view = kNoEntity;
  RenderSnapshot* snapshot = nullptr;  // counted while held
  // A plain pointer into the description that snapshot keeps counted. The two are set, copied and
  // cleared together; spec without its snapshot could point at a description that is already gone.
  const shell::SpecArena* spec = nullptr;
  bool has_content = false;
  u32 content = 0;
  EntityId content_view = kNoEntity;
  // Comes from the slot's factory and is handed back to BuildFactoryNode, whose refusal
  // Layer::Content words as "already building".
  u8* building = nullptr;
  // Callback handles, where 0 means the script set none; Invoke skips a 0.
  u64 on_effect_error = 0, on_ok = 0, on_cancel = 0, on_close = 0, on_click = 0;

  Recipe() = default;
  // A member-by-member copy would have two destructors release one count, so copying goes through
  // CopyFrom, which takes a count of its own.
  Recipe(const Recipe&) = delete;
  Recipe& operator=(const Recipe&) = delete;
  ~Recipe() { Clear(); }

  // Gives back the one count held and nulls the pointer, so a second Clear, or the destructor
  // after a Clear, releases nothing.
  void Clear() {
    if (snapshot) snapshot->Release();
    view = content_view = kNoEntity;
    snapshot = nullptr;
    spec = nullptr;
    has_content = false;
    content = 0;
    building = nullptr;
    on_effect_error = on_ok = on_cancel = on_close = on_click = 0;
  }
  // This recipe as a copy of from, its description counted anew.
  void CopyFrom(const Recipe& from) {
    // Without this check the Clear below would wipe the source before its fields are read.
    if (&from == this) return;
    // Retained before Clear on purpose: this recipe may already hold the same snapshot, and
    // releasing it first could drop the last count while from, which may only borrow its pointer,
    // still names it.
    RenderSnapshot* kept = from.snapshot ? from.snapshot->Retain() : nullptr;
    Clear();
    view = from.view;
    snapshot = kept;
    spec = from.spec;
    has_content = from.has_content;
    content = from.content;
    content_view = from.content_view;
    building = from.building;
    on_effect_error = from.on_effect_error;
    on_ok = from.on_ok;
    on_cancel = from.on_cancel;
    on_close = from.on_close;
    on_click = from.on_click;
  }
  // The runtime of the live script view, else null: a recipe never outlives its view's runtime.
  ShellRuntime* Runtime(App* app) const {
    // The view is looked up by id at each use instead of keeping a runtime pointer, so once the
    // view is gone the result is null and Invoke does nothing.
    ScriptView* v = app ? ScriptView::Of(app, view) : nullptr;
    return v ? v->runtime : nullptr;
  }
};

// One per window and trigger id while frames draw the trigger: follows the trigger's latest
// render. The first frame without the trigger drops it, and with it the description it counts.
struct Relay {
  Recipe recipe;
};

// One per window and notification id: the callbacks of the notification shown last.
struct NotificationRelay {
  // Overwritten by Open on each push and emptied by OnClose.
  Recipe recipe;

  static void OnClick(NotificationRelay* relay, Ctx* ctx, const void*);
  static void OnClose(NotificationRelay* relay, Ctx* ctx, const void*);
};
// Has no content; its type alone marks notifications of this family, and the key hashed from the
// id tells them apart within it.
struct NotificationTag {};

// A frame's trigger: what its click opens.
struct TriggerClick {
  u8 surface = SurfaceDialog;
  // Made from the on_effect_error callback in Materialize; RunClick opens the surface through it.
  shell::ComponentWindowEffects effects;
  Relay* relay = nullptr;  // kept at least until the end of the next frame
  // key is "window-effect:" plus the id. It finds the trigger's relay, names the RunOnce effect
  // and finds the notification's relay.
  base::Str key, id, title, body;
  bool show_cancel = false;
  u8 placement = component::SheetRight;
  u8 type = component::NotificationInfo;
  bool autohide = true;
  // Null until RunClick fills it in. Open reads the context from here because its own parameters
  // carry none.
  Ctx* ctx = nullptr;
};

// An open dialog, alert dialog or sheet.
struct Layer {
  u8 surface = SurfaceDialog;
  // The layer's own entity id: its listeners are bound to it, and CloseOwn uses it to close this
  // layer and no other.
  EntityId self = kNoEntity;
  Recipe recipe;
  // Owns the copies of title and body. The trigger's data belongs to one frame, while the layer is
  // rendered over many.
  base::Arena* arena = nullptr;
  base::Str title, body;
  bool show_cancel = false;
  u8 placement = component::SheetRight;
  // Set at the first content failure. Render runs again every frame, so without it a broken slot
  // would call on_effect_error once per frame.
  bool reported = false;

  Layer() = default;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  // Frees only the texts; the recipe member releases its snapshot through its own destructor.
  ~Layer() {
    if (arena) base::ArenaDelete(arena);
  }

  static El* Render(Layer* layer, Ctx* ctx);
  static void OnOk(Layer* layer, Ctx* ctx, const void*);
  static void OnCancel(Layer* layer, Ctx* ctx, const void*);
  static void OnClose(Layer* layer, Ctx* ctx, const void*);
  El* Content(Ctx* ctx);
};

// Calls a script callback without arguments. A callback that was not set, a view that is gone or a
// missing context makes it a no-op, so callers need not check; context is the text that heads a
// failure report.
void Invoke(u64 callback, ShellRuntime* runtime, const char* context, Ctx* ctx) {
  if (callback == 0 || !runtime || !ctx) return;
  shell::ComponentCallback{callback}.InvokeAndReport(runtime, context, nullptr, 0, ctx->window, ctx->app);
}

// --- Constructors and methods ---

template <u8 S>
bool component_shell_window_effects_mod_Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // The null and count checks come first because the later conditions index args[0] to args[2]. Id
  // and label must both be non-empty, since the id becomes part of the effect's key and the label
  // is the button's text.
  if (!args || count != 3 || !CarouselNonemptyId(args[0]) || !CarouselNonemptyId(args[1]) ||
      args[2].kind != shell::ArgumentCallback)
    return build->Fail(
        base::fmt("%s(id, label, on_effect_error) expects two non-empty strings and a callback", kSurfaceNames[S]));
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  payload->label = args[1].text;
  // Stored as the whole argument; Materialize unwraps it with CallbackOf and fails the request if
  // no callback is in it.
  payload->on_effect_error = args[2];
  return true;
}

// Gives an op of any kind a valid placement to start from. Materialize reads the field from a
// Placement op only, and RecordPlacement overwrites it there.
Op* NewEffectOp(PayloadBuild* build, u8 kind) {
  Op* op = NewOp<Op>(build, kind);
  if (op) op->placement = component::SheetRight;
  return op;
}

bool TextFailure(PayloadBuild* build, const char* method) {
  return build->Fail(base::fmt("%s(text) expects non-empty text", method));
}

// Shared by title, description and message. The kind decides which field of TriggerClick the text
// ends up in, while method is used only in the error text.
bool RecordTextAs(PayloadBuild* build, u8 kind, const char* method, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || !CarouselNonemptyId(args[0])) return TextFailure(build, method);
  Op* op = NewEffectOp(build, kind);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->text = args[0].text;
  return true;
}

bool component_shell_window_effects_mod_RecordTitle(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordTextAs(build, Op::Title, "title", args, count);
}
// Records the same Body kind as message, so one field serves both the AlertDialog description and
// the Notification message.
bool component_shell_window_effects_mod_RecordDescription(PayloadBuild* build, const ComponentArgument* args,
                                                          i32 count) {
  return RecordTextAs(build, Op::Body, "description", args, count);
}
bool component_shell_window_effects_mod_RecordMessage(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordTextAs(build, Op::Body, "message", args, count);
}

// The literal's position in the words, -1 for another text.
i32 LiteralIndex(base::Str text, const char* const* words, i32 count) {
  // Exact comparison; the first match wins. With the placement words, "bottom" gives 2 and
  // "center" gives -1.
  for (i32 i = 0; i < count; i++)
    if (base::StrEq(text, words[i])) return i;
  return -1;
}

// Runs parallel to kPlacements and is also the literal list in the Sheet descriptor. A new word
// needs a value at the same position below and a higher count in RecordPlacement.
constexpr const char* kPlacementWords[] = {"top", "right", "bottom", "left"};
constexpr u8 kPlacements[] = {component::SheetTop, component::SheetRight, component::SheetBottom, component::SheetLeft};
// Parallel to kTypes in the same way: "warning" is at 2, which selects NotificationWarning.
// RecordType passes the length 4 by hand.
constexpr const char* kTypeWords[] = {"info", "success", "warning", "error"};
constexpr u8 kTypes[] = {component::NotificationInfo, component::NotificationSuccess, component::NotificationWarning,
                         component::NotificationError};

bool RecordPlacement(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::Str("placement expects top, right, bottom, or left"));
  i32 at = LiteralIndex(args[0].text, kPlacementWords, 4);
  // Checked before the op is made, so an unknown word leaves no op behind and the -1 never reaches
  // the table as an index.
  if (at < 0) return build->Fail(base::Str("unsupported placement"));
  Op* op = NewEffectOp(build, Op::Placement);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->placement = kPlacements[at];
  return true;
}

bool RecordType(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::Str("type expects info, success, warning, or error"));
  i32 at = LiteralIndex(args[0].text, kTypeWords, 4);
  if (at < 0) return build->Fail(base::Str("unsupported notification type"));
  Op* op = NewEffectOp(build, Op::Type);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->type = kTypes[at];
  return true;
}

// failure is the complete message for a wrong argument, unlike the text and callback recorders,
// which format the method name in.
bool RecordFlag(PayloadBuild* build, u8 kind, const char* failure, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean) return build->Fail(base::Str(failure));
  Op* op = NewEffectOp(build, kind);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->flag = args[0].boolean;
  return true;
}
bool RecordAutohide(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordFlag(build, Op::Autohide, "autohide(value) expects boolean", args, count);
}
bool RecordShowCancel(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordFlag(build, Op::ShowCancel, "show_cancel(value) expects boolean", args, count);
}

// Indexed by K - Op::OnOk, so the four callback kinds must be consecutive and in this order:
// on_close is at offset 2. Materialize uses the same offsets for its callbacks array.
const char* const kCallbackMethods[] = {"on_ok", "on_cancel", "on_close", "on_click"};

template <u8 K>
bool component_shell_window_effects_mod_RecordCallback(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentCallback)
    return build->Fail(base::fmt("%s(callback) expects a callback", kCallbackMethods[K - Op::OnOk]));
  Op* op = NewEffectOp(build, K);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->callback = args[0];
  return true;
}

// --- Materialize ---

u64 CallbackOf(const ComponentArgument& argument) {
  // Some() may yield no value, hence the null check. Anything that is not a callback becomes 0,
  // which Invoke ignores and Materialize rejects for the required reporter.
  const ComponentArgument* value = argument.Some();
  return value && value->kind == shell::ArgumentCallback ? value->callback : 0;
}

// Counts (and takes) every fill of the slot name.
i32 TakeAll(MaterializeRequest* request, const char* slot) {
  // TakeSlotFactory hands out one fill per call and an invalid factory when none is left, which
  // ends the loop. Two fills of "header" therefore give 2.
  i32 n = 0;
  while (request->TakeSlotFactory(slot).valid) n++;
  return n;
}

void component_shell_window_effects_mod_RunClick(const shell::ComponentEventBinding* binding, void*, Ctx* ctx,
                                                 const void*);

// Turns a recorded component into a styled button. All refusals come before the relay is touched,
// so a failed render leaves the previous recipe as it was; after that the click data and the relay
// are filled and the button is bound to RunClick.
El* component_shell_window_effects_mod_Materialize(MaterializeRequest* request, u8 surface) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("window effect received an incompatible payload"));
    return nullptr;
  }
  if (request->ChildrenLen() > 0) {
    request->Fail(base::Str("window effect triggers do not accept children"));
    return nullptr;
  }
  // Required, because the reporter is more than an error sink: the effects object and the button's
  // listener are both made from it.
  u64 reporter = CallbackOf(payload->on_effect_error);
  if (reporter == 0) {
    request->Fail(base::Str("component argument is not a callback"));
    return nullptr;
  }
  Ctx* ctx = request->ctx;
  auto* click = base::ArenaNew<TriggerClick>(ctx->arena);
  if (!click) return nullptr;
  click->surface = surface;
  click->effects = shell::ComponentCallback{reporter}.WindowEffects(request->runtime, ctx->arena);
  // Positions are on_ok, on_cancel, on_close, on_click. One the script did not set stays a default
  // argument.
  ComponentArgument callbacks[4];
  // Plain assignment per op, so when a method was called twice the op visited last decides, and
  // fields without an op keep the defaults of TriggerClick.
  EachMethod<Op>(request, [&](const Op& op) {
    switch (op.kind) {
      case Op::Title:
        click->title = FrameText(request, op.text);
        break;
      case Op::Body:
        click->body = FrameText(request, op.text);
        break;
      case Op::Placement:
        click->placement = op.placement;
        break;
      case Op::Type:
        click->type = op.type;
        break;
      case Op::Autohide:
        click->autohide = op.flag;
        break;
      case Op::ShowCancel:
        click->show_cancel = op.flag;
        break;
      default:
        // Maps the kind to its position, for example OnClick minus OnOk is 3. The range check
        // keeps any other kind from indexing outside the array.
        if (op.kind >= Op::OnOk && op.kind <= Op::OnClick) callbacks[op.kind - Op::OnOk] = op.callback;
        break;
    }
  });

  shell::ComponentElementFactory content;
  if (surface == SurfaceAlertDialog || surface == SurfaceNotification) {
    // These two surfaces take their text from methods, so a filled slot of any of the four names
    // is an error. The sum evaluates all four calls, so each name is taken even when an earlier
    // one was filled.
    i32 slots = TakeAll(request, "content") + TakeAll(request, "trigger") + TakeAll(request, "header") +
                TakeAll(request, "footer");
    if (slots > 0) {
      request->Fail(base::Str("AlertDialog and Notification do not accept named slots"));
      return nullptr;
    }
  } else {
    if (TakeAll(request, "trigger") + TakeAll(request, "header") + TakeAll(request, "footer") > 0) {
      request->Fail(base::Str("Dialog and Sheet accept only the content named slot"));
      return nullptr;
    }
    content = request->TakeSlotFactory("content");
    // Without a valid factory there would be nothing for Layer::Content to build, so the mistake
    // is reported at render time and not at the click.
    if (!content.valid) {
      request->Fail(base::Str("Dialog and Sheet require exactly one content(element) named slot"));
      return nullptr;
    }
  }

  click->id = FrameText(request, payload->id);
  // An id of "save" gives "window-effect:save", copied into the frame arena so it lasts as long as
  // the click data. The surface is not part of it: a Dialog and a Sheet with the same id get the
  // same key.
  click->key = base::StrDup(ctx->arena, base::fmt("window-effect:%s", payload->id));
  Relay* r = FrameKeyedState<Relay>(ctx, UseKeyedStateKey(click->key, base::Str("shell-window-effect")));
  click->relay = r;
  // With no relay the button is still drawn; a surface opened from it then has an empty recipe and
  // no callbacks.
  if (r) {
    // The relay counts the description its content lives in until the next render replaces it,
    // so that a click between this render and the next opens a surface over a live description.
    Recipe fresh;
    // The view being rendered. Recipe::Runtime later resolves this id to find out whether the
    // script is still alive.
    fresh.view = ctx->self;
    fresh.snapshot = request->arena ? request->arena->snapshot : nullptr;
    fresh.spec = request->arena;
    fresh.has_content = content.valid;
    fresh.content = content.node;
    fresh.content_view = content.view;
    fresh.building = content.building;
    fresh.on_effect_error = reporter;
    fresh.on_ok = CallbackOf(callbacks[0]);
    fresh.on_cancel = CallbackOf(callbacks[1]);
    fresh.on_close = CallbackOf(callbacks[2]);
    fresh.on_click = CallbackOf(callbacks[3]);
    // CopyFrom takes the relay's own count on the new description and releases the one from the
    // previous render.
    r->recipe.CopyFrom(fresh);
    // Otherwise the destructor of fresh would release a count it never took.
    fresh.snapshot = nullptr;  // borrowed, not counted
  }

  component::Button* button = component::Button::New(ctx, click->id);
  if (!button) return nullptr;
  button->Label(FrameText(request, payload->label));
  // click travels as the binding's data pointer, which is where RunClick finds it.
  button->OnClick(shell::ComponentListener(ctx, component_shell_window_effects_mod_RunClick,
                                           shell::ComponentCallback{reporter}, click, 0));
  return request->ApplyStyle(button->IntoEl());
}

template <u8 S>
El* MaterializeSurface(MaterializeRequest* request) {
  return component_shell_window_effects_mod_Materialize(request, S);
}

// --- Opening ---

base::Str CopyText(base::Arena* arena, base::Str text) {
  // An empty text stays an empty Str without an allocation; Layer::Render tests the length before
  // it shows a title or a description.
  return text.s && text.len > 0 ? base::StrDup(arena, text) : base::Str();
}

// Copies what the surface needs out of the frame's click data, because the layer goes on after
// that frame. Yields kNoEntity when the new entity cannot be resolved, and Open then shows
// nothing.
EntityId NewLayer(Ctx* ctx, const TriggerClick* click) {
  Entity<Layer> entity = EntityNew<Layer>(ctx->app);
  Layer* layer = EntityGet(ctx->app, entity);
  if (!layer) return kNoEntity;
  layer->surface = click->surface;
  layer->self = entity.id;
  // The layer takes its own count on the description, so its content can still be built after the
  // trigger is no longer drawn and its relay is dropped.
  if (click->relay) layer->recipe.CopyFrom(click->relay->recipe);
  layer->arena = base::ArenaNew();
  // If no arena could be made, title and body stay empty and the layer still opens.
  if (layer->arena) {
    layer->title = CopyText(layer->arena, click->title);
    layer->body = CopyText(layer->arena, click->body);
  }
  layer->show_cancel = click->show_cancel;
  layer->placement = click->placement;
  return entity.id;
}

// Folds the id to a number from 1 to 0x3fffffff. The mask keeps the low 30 bits, so a hash of
// 0xC0000005 becomes 5, while 0x80000000 and 0x80000001 become 0 and 1 and both end as 1.
u32 NotificationKey(base::Str id) {
  u32 h = base::kFnv32Offset;
  if (id.s && id.len > 0) h = base::Fnv1a32(h, id.s, (size_t)id.len);
  h &= 0x3fffffffu;
  return h < 2 ? 1 : h;
}

// The body of the RunOnce effect. It returns true on every path, so a missing context or a layer
// that could not be made opens nothing and is not reported as an error.
bool Open(void* data, Window*, App*, base::Str*, base::Arena*) {
  auto* click = static_cast<TriggerClick*>(data);
  Ctx* ctx = click->ctx;
  if (!ctx || !ctx->app) return true;
  if (click->surface == SurfaceDialog || click->surface == SurfaceAlertDialog) {
    EntityId layer = NewLayer(ctx, click);
    if (layer.Valid()) WindowOpenDialog(ctx, layer, true);
    return true;
  }
  if (click->surface == SurfaceSheet) {
    EntityId layer = NewLayer(ctx, click);
    if (layer.Valid())
      WindowOpenSheetAt(ctx, layer, (component::SheetPlacement)click->placement, component::kSheetDefaultSize);
    return true;
  }
  // A notification stays after the click and possibly after its trigger, so its callbacks live in
  // separate keyed state. The second key part keeps this apart from the trigger's relay, which
  // uses the same click->key.
  Entity<NotificationRelay> relay =
      UseKeyedState<NotificationRelay>(ctx, click->key, base::Str("shell-notification-recipe"));
  // Refreshed on each push. The else branch clears it, so callbacks of an earlier notification
  // with this id cannot answer for the new one.
  if (NotificationRelay* n = EntityGet(ctx->app, relay)) {
    if (click->relay) n->recipe.CopyFrom(click->relay->recipe);
    else n->recipe.Clear();
  }
  component::Notification note = component::Notification::New();
  // Tag type and key together identify the notification, so pushes from the same trigger id carry
  // the same identity.
  note.identityType = component::NotificationTypeOf<NotificationTag>();
  note.hasIdentityKey = true;
  note.identityKey = NotificationKey(click->id);
  note.WithType((component::NotificationType)click->type).Title(click->title).Message(click->body);
  // Bound to the relay entity and not to click, which belongs to the frame arena and may be gone
  // when the user acts.
  note.OnClick(Listen(relay, &NotificationRelay::OnClick));
  note.OnClose(Listen(relay, &NotificationRelay::OnClose));
  note.Autohide(click->autohide);
  WindowPushNotification(ctx, note, -1);
  return true;
}

bool component_shell_window_effects_mod_RunEvent(shell::ComponentEventEffects* effects, void* payload,
                                                 base::Str* error) {
  auto* click = static_cast<TriggerClick*>(payload);
  bool ran = false;
  // RunOnce takes a C string, so the key is duplicated into the effect's arena and its pointer is
  // passed.
  const char* key = base::StrDup(effects->arena, click->key).s;
  return effects->RunOnce(key, Open, click, &ran, error);
}

void component_shell_window_effects_mod_RunClick(const shell::ComponentEventBinding* binding, void*, Ctx* ctx,
                                                 const void*) {
  auto* click = binding ? static_cast<TriggerClick*>(binding->data) : nullptr;
  if (!click || !ctx) return;
  // Must be set before Event runs, since Open returns without doing anything when it finds no
  // context here.
  click->ctx = ctx;
  // Working memory for this one event, deleted as soon as Event returns, so nothing that is to
  // last may be kept in it.
  base::Arena* scratch = base::ArenaNew();
  if (!scratch) return;
  base::Str error;
  click->effects.Event(ctx->window, ctx->app, component_shell_window_effects_mod_RunEvent, click, &error, scratch);
  base::ArenaDelete(scratch);
}

// --- The open surfaces ---

const char* const kOkContexts[] = {"Dialog.on_ok callback failed", "AlertDialog.on_ok callback failed"};
// Index 0 is Dialog and 1 is AlertDialog, as computed in Answer. Sheets have no entry because
// Render gives them no ok or cancel listener.
const char* const kCancelContexts[] = {"Dialog.on_cancel callback failed", "AlertDialog.on_cancel callback failed"};
// Indexed directly by the surface constant. It ends at Sheet because notifications report through
// NotificationRelay with their own text.
const char* const kCloseContexts[] = {"Dialog.on_close callback failed", "AlertDialog.on_close callback failed",
                                      "Sheet.on_close callback failed"};

El* FailureBox(Ctx* ctx, base::Str text) {
  El* box = Div(ctx->arena);
  if (box) box->Child(TextEl(ctx->arena, text));
  return box;
}

// Builds the script's slot anew from the retained description and gives a box with the failure
// text when that does not work. With no live runtime or no description there is also no way to
// call the reporter, so the first exit only shows the text.
El* Layer::Content(Ctx* ctx) {
  const char* name = kSurfaceNames[surface];
  ShellRuntime* runtime = recipe.Runtime(ctx->app);
  if (!runtime || !recipe.spec || !ctx->window || !recipe.has_content)
    return FailureBox(ctx, base::fmt("Failed to render %s content: no retained description", name));
  // Taken before the build so that failures recorded during it can be told from older ones: 4
  // before and 5 after means this build failed, even if an element came back.
  u64 marker = runtime->ComponentFailureCount();
  shell::ComponentElementFactory factory;
  factory.node = recipe.content;
  factory.arena = recipe.spec;
  factory.view = recipe.view;
  factory.building = recipe.building;
  // The factory is put together by hand from the recipe, so it has to be marked valid here as
  // well.
  factory.valid = true;
  bool refused = false;
  El* el = shell::BuildFactoryNode(ctx, runtime, recipe.spec, nullptr, factory, &refused);
  // An element is used only if the build added no failure; otherwise it is dropped in favour of
  // the failure box.
  if (el && runtime->ComponentFailureCount() == marker) return el;
  base::Str reason = refused ? base::Str(
                                   "component element factory is "
                                   "already building")
                     : runtime->ComponentFailureCount() != marker ? runtime->LastComponentFailure()
                                                                  : base::Str("no element");
  // A refusal outranks a recorded failure, and "no element" is left for a build that returned null
  // without recording anything. Copied to the frame arena because both the box and the reporter
  // use it.
  base::Str failure = base::StrDup(ctx->arena, base::fmt("Failed to render %s content: %s", name, reason));
  if (!reported) {
    // Set before the call, so a render that happens while the reporter runs does not report again,
    // and a failing reporter is not retried on the next frame.
    reported = true;
    shell::ComponentDataValue text = shell::ComponentDataValue::String(failure);
    base::Arena* scratch = base::ArenaNew();
    base::Str call_error;
    if (!shell::ComponentCallback{recipe.on_effect_error}.InvokeWith(runtime, &text, 1, ctx->window, ctx->app, nullptr,
                                                                     &call_error, scratch)) {
      // call_error may lie in scratch, so it is formatted, logged and passed on before that arena
      // is deleted.
      base::Str combined = base::fmt("%s; effect error reporter also failed: %s", failure, call_error);
      base::log(base::fmt("%s\n", combined));
      ReportWindowEffectsReporterFailure(combined);
    }
    base::ArenaDelete(scratch);
  }
  return FailureBox(ctx, failure);
}

El* Layer::Render(Layer* layer, Ctx* ctx) {
  if (!layer || !ctx || !ctx->window) return nullptr;
  WindowSizeInfo size = WindowSize(ctx->window);
  component::WinSize window{size.width, size.height};
  // The listeners hold the entity id and not the layer pointer, since the layer can be dropped
  // while its elements are still on screen.
  Listener ok = Listen(Entity<Layer>{layer->self}, &Layer::OnOk);
  Listener cancel = Listen(Entity<Layer>{layer->self}, &Layer::OnCancel);
  Listener close = Listen(Entity<Layer>{layer->self}, &Layer::OnClose);
  if (layer->surface == SurfaceDialog) {
    // The title and the content are separate rows of one column that becomes the dialog's surface,
    // each with its own side padding.
    El* body = Div(ctx->arena)->WFrac(1)->PadY(16)->FlexCol()->Gap(16);
    if (layer->title.len > 0) {
      component::DialogTitle* title = component::DialogTitle::New(ctx);
      if (title) body->Child(title->Child(TextEl(ctx->arena, layer->title))->IntoEl()->PadX(16));
    }
    component::DialogContent* content = component::DialogContent::New(ctx);
    if (content) {
      if (El* el = layer->Content(ctx)) content->Child(el);
      body->Child(content->IntoEl()->PadX(16));
    }
    component::Dialog* dialog = component::Dialog::New(ctx);
    if (!dialog) return nullptr;
    // A dialog made of the script's content has no Cancel button: the kit's close button and
    // Escape ask to cancel, which for this dialog is closing it, so they reach on_close only.
    dialog->Open(true)->Surface(body)->CloseButton(true)->OnOk(ok)->OnCancel(close)->OnClose(close);
    return dialog->IntoEl(window);
  }
  if (layer->surface == SurfaceAlertDialog) {
    component::AlertDialog* alert = component::AlertDialog::New(ctx);
    if (!alert) return nullptr;
    alert->Open(true);
    if (layer->title.len > 0) alert->Title(layer->title);
    if (layer->body.len > 0) alert->Description(layer->body);
    // Here cancel has its own listener, so cancelling runs on_cancel and afterwards on_close.
    alert->ShowCancel(layer->show_cancel)->OnOk(ok)->OnCancel(cancel)->OnClose(close);
    return alert->IntoEl(window);
  }
  // Reached by any surface other than the two dialogs; in practice a Sheet, as NewLayer is called
  // for these three only.
  component::Sheet* sheet = component::Sheet::New(ctx);
  if (!sheet) return nullptr;
  sheet->Open(true)->Placement((component::SheetPlacement)layer->placement);
  if (layer->title.len > 0) sheet->Title(layer->title);
  if (El* el = layer->Content(ctx)) sheet->Child(el);
  sheet->OnClose(close);
  return sheet->IntoEl(window);
}

// What a button of a layer keeps while its layer closes under it: the layer entity is dropped by
// the close, so its callbacks and description are taken first and held until the end.
struct Held {
  u8 surface = SurfaceDialog;
  EntityId self = kNoEntity;
  Recipe recipe;
};

void TakeHeld(Layer* layer, Held* held) {
  held->surface = layer->surface;
  held->self = layer->self;
  // Takes a further count, so the description survives the layer's destruction and is released
  // when held leaves the handler's scope.
  held->recipe.CopyFrom(layer->recipe);
}

// Dialogs form a stack and are closed by entity id. A window has one sheet slot, so it is closed
// only if it still shows this layer; if another sheet took its place, that one stays open.
void CloseOwn(const Held& held, Ctx* ctx) {
  if (held.surface != SurfaceSheet) return WindowCloseDialogOf(ctx, held.self);
  WindowLayers* layers = WindowLayersOf(ctx->window);
  if (layers && layers->sheetOpen && layers->sheet == held.self) WindowCloseSheet(ctx);
}

// Common path of ok and cancel: the answer's callback, then the close, then on_close. For an
// AlertDialog confirmed with ok that is on_ok, the dialog closing, then on_close. After TakeHeld
// the layer is not touched again, because the script or the close may drop it.
void Answer(Layer* layer, Ctx* ctx, bool ok) {
  if (!layer || !ctx) return;
  Held held;
  TakeHeld(layer, &held);
  ShellRuntime* runtime = held.recipe.Runtime(ctx->app);
  u8 at = held.surface == SurfaceAlertDialog ? 1 : 0;
  Invoke(ok ? held.recipe.on_ok : held.recipe.on_cancel, runtime, ok ? kOkContexts[at] : kCancelContexts[at], ctx);
  CloseOwn(held, ctx);
  Invoke(held.recipe.on_close, runtime, kCloseContexts[held.surface], ctx);
}

void Layer::OnOk(Layer* layer, Ctx* ctx, const void*) { Answer(layer, ctx, true); }
void Layer::OnCancel(Layer* layer, Ctx* ctx, const void*) { Answer(layer, ctx, false); }

// Closing without an answer: the surface goes first and on_close is the only callback, so a
// surface opened from on_close is not affected by this close.
void Layer::OnClose(Layer* layer, Ctx* ctx, const void*) {
  if (!layer || !ctx) return;
  Held held;
  TakeHeld(layer, &held);
  CloseOwn(held, ctx);
  Invoke(held.recipe.on_close, held.recipe.Runtime(ctx->app), kCloseContexts[held.surface], ctx);
}

// Leaves the recipe in place, so further clicks call on_click again until the notification is
// closed.
void NotificationRelay::OnClick(NotificationRelay* relay, Ctx* ctx, const void*) {
  if (!relay || !ctx) return;
  Invoke(relay->recipe.on_click, relay->recipe.Runtime(ctx->app), "Notification.on_click callback failed", ctx);
}

void NotificationRelay::OnClose(NotificationRelay* relay, Ctx* ctx, const void*) {
  if (!relay || !ctx) return;
  // Callback and runtime are read before the relay is emptied, since Clear resets both the handle
  // and the view they come from.
  u64 callback = relay->recipe.on_close;
  ShellRuntime* runtime = relay->recipe.Runtime(ctx->app);
  // Emptied first: a second close of the same notification calls nothing.
  Held held;
  // Keeps the description counted while the callback runs; the Clear below gives up the relay's
  // own count.
  held.recipe.CopyFrom(relay->recipe);
  relay->recipe.Clear();
  Invoke(callback, runtime, "Notification.on_close callback failed", ctx);
}

// --- Descriptors ---

using namespace catalogue;

constexpr char kEffectDescription[] =
    "A real button-triggered native window effect; on_effect_error receives asynchronous effect failures.";
constexpr char kConfigureDoc[] = "Configures this native window effect.";
// The order is the one Construct reads: args[0] is the id, args[1] the label, args[2] the
// callback.
constexpr ArgumentDescriptor kEffectArguments[] = {
    {"id", kString}, {"label", kString}, {"on_effect_error", Callback("(message: string, cx: Context) => void")}};

// One descriptor shared by the four surfaces, so a change to it applies to all of them.
constexpr MethodDescriptor kTitle{"title", Str<"text">(), kConfigureDoc,
                                  component_shell_window_effects_mod_RecordTitle};
constexpr MethodDescriptor kOnOk{"on_ok", S(kCxCallbackArguments), kConfigureDoc,
                                 component_shell_window_effects_mod_RecordCallback<Op::OnOk>};
constexpr MethodDescriptor kOnCancel{"on_cancel", S(kCxCallbackArguments), kConfigureDoc,
                                     component_shell_window_effects_mod_RecordCallback<Op::OnCancel>};
constexpr MethodDescriptor kOnClose{"on_close", S(kCxCallbackArguments), kConfigureDoc,
                                    component_shell_window_effects_mod_RecordCallback<Op::OnClose>};

constexpr ConstructorDescriptor kDialogConstructors[] = {
    {"Dialog", S(kEffectArguments), component_shell_window_effects_mod_Construct<SurfaceDialog>}};
constexpr MethodDescriptor kDialogMethods[] = {kTitle, kOnOk, kOnCancel, kOnClose};
constexpr ComponentDescriptor kDialog{"Dialog", S(kDialogConstructors), S(kDialogMethods), kEffectDescription,
                                      MaterializeSurface<SurfaceDialog>};

constexpr ConstructorDescriptor kAlertDialogConstructors[] = {
    {"AlertDialog", S(kEffectArguments), component_shell_window_effects_mod_Construct<SurfaceAlertDialog>}};
constexpr MethodDescriptor kAlertDialogMethods[] = {
    kTitle,
    {"description", Str<"text">(), kConfigureDoc, component_shell_window_effects_mod_RecordDescription},
    {"show_cancel", Bool<"value">(), kConfigureDoc, RecordShowCancel},
    kOnOk,
    kOnCancel,
    kOnClose,
};
constexpr ComponentDescriptor kAlertDialog{"AlertDialog", S(kAlertDialogConstructors), S(kAlertDialogMethods),
                                           kEffectDescription, MaterializeSurface<SurfaceAlertDialog>};

// Uses the same word array that RecordPlacement searches, so the declared literals and the
// accepted ones cannot drift apart.
constexpr ArgumentDescriptor kPlacement[] = {{"placement", Literal(kPlacementWords)}};
constexpr ConstructorDescriptor kSheetConstructors[] = {
    {"Sheet", S(kEffectArguments), component_shell_window_effects_mod_Construct<SurfaceSheet>}};
// Offers no on_ok or on_cancel, matching Layer::Render, which connects only the close listener to
// a sheet.
constexpr MethodDescriptor kSheetMethods[] = {
    kTitle,
    {"placement", S(kPlacement), kConfigureDoc, RecordPlacement},
    kOnClose,
};
constexpr ComponentDescriptor kSheet{"Sheet", S(kSheetConstructors), S(kSheetMethods), kEffectDescription,
                                     MaterializeSurface<SurfaceSheet>};

constexpr ArgumentDescriptor kType[] = {{"type", Literal(kTypeWords)}};
constexpr ConstructorDescriptor kNotificationConstructors[] = {
    {"Notification", S(kEffectArguments), component_shell_window_effects_mod_Construct<SurfaceNotification>}};
// message records the Body op that Open passes as the notification's text; type and autohide are
// likewise read only when a notification is pushed.
constexpr MethodDescriptor kNotificationMethods[] = {
    kTitle,
    {"message", Str<"text">(), kConfigureDoc, component_shell_window_effects_mod_RecordMessage},
    {"type", S(kType), kConfigureDoc, RecordType},
    {"on_click", S(kCxCallbackArguments), kConfigureDoc,
     component_shell_window_effects_mod_RecordCallback<Op::OnClick>},
    kOnClose,
    {"autohide", Bool<"value">(), kConfigureDoc, RecordAutohide},
};
constexpr ComponentDescriptor kNotification{"Notification", S(kNotificationConstructors), S(kNotificationMethods),
                                            kEffectDescription, MaterializeSurface<SurfaceNotification>};

// The list that RegisterWindowEffects hands over. A descriptor left out of it would compile but
// not be registered.
constexpr Item kItems[] = {C(kDialog), C(kAlertDialog), C(kSheet), C(kNotification)};

// One shared observer for the case where on_effect_error itself fails.
// SetWindowEffectsReporterFailureProbe sets it and ReportWindowEffectsReporterFailure feeds it.
Probe<WindowEffectsReporterFailureProbe> gProbe;

}  // namespace

}  // namespace vorn::component_shell::window_effects

namespace vorn::component_shell {

bool RegisterWindowEffects(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(window_effects::kItems));
}

void SetWindowEffectsReporterFailureProbe(WindowEffectsReporterFailureProbe probe) {
  window_effects::gProbe.Set(probe);
}
// Called from Layer::Content with the combined text, which holds both the content failure and the
// reporter's own error.
void ReportWindowEffectsReporterFailure(base::Str message) { window_effects::gProbe.Report(message); }

}  // namespace vorn::component_shell
