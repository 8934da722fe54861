#pragma once
// The script view: the kit entity that shows one script view object in a window. It asks the
// script for a new description only when something changed (dirty, or no snapshot yet), keeps the
// last good one as a render snapshot, materializes that every frame, and shows the failure
// display over or instead of it (script_view_render.cpp). The nesting guard stops a view from
// being drawn inside itself or too deep.
//
// The script view's listener entry points that materialized elements relay kit events through:
// each is bound to the view entity with the script's callback id (or a small record holding it)
// as its argument and calls the script through the runtime's dispatch of its kind. The
// scroll-position entry point keeps a scroll area's offsets in its keyed state (the listener's
// argument) and needs no script; the component-event entry point hands the event to its binding
// family's run function (the family calls the script through its callback).

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/number_input.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/shell_error.h"

namespace vorn {

struct Ctx;
struct El;
struct Policy;
struct RenderSnapshot;
struct ShellRuntime;
struct ViewObject;
struct ViewType;
struct Window;

struct ScriptView {
  ShellRuntime* runtime = nullptr;     // one reference
  ViewType* type = nullptr;            // one reference
  ViewObject* object = nullptr;        // one reference; null until instantiated
  RenderSnapshot* snapshot = nullptr;  // the last published one; null before the first good build
  base::Vec<RenderSnapshot*> item_snapshots;
  Policy* policy = nullptr;  // one reference
  ShellError render_error;
  bool failed = false;
  ShellError reload_error;
  EntityId entity = kNoEntity;
  int theme_revision = -1;
  bool dirty = true;  // the runtime's registry holds its address
  u8 logged = 0;      // 1 the self-mount line was logged, 2 the depth line

  ScriptView() = default;
  ScriptView(const ScriptView&) = delete;
  ScriptView& operator=(const ScriptView&) = delete;
  ~ScriptView();

  // A new script view entity; the invalid handle without an app. Policy null: the thread's default.
  static EntityId New(App* app, ShellRuntime* runtime, ViewType* type, Policy* policy);
  // The view record of a script view entity; null for any other entity or a stale handle.
  static ScriptView* Of(App* app, EntityId id);
  static El* Render(ScriptView* view, Ctx* ctx);
  // Swaps in a freshly loaded view type and object; false (the view unchanged) with the failure.
  static bool Reload(ScriptView* view, Ctx* ctx, base::Str folder, base::Str entry, ShellError* error);
  static void SetReloadError(ScriptView* view, Ctx* ctx, base::Str text);
  static void Refresh(ScriptView* view, Ctx* ctx);

  static void OnClick(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnChange(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnHover(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnMouseMove(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnScriptKey(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnScriptMouseDown(void* view, Ctx* ctx, const void* event, u64 ids);
  static void OnScriptMouseUp(void* view, Ctx* ctx, const void* event, u64 ids);
  static void OnScriptMouseDownOut(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnScriptScrollWheel(void* view, Ctx* ctx, const void* event, u64 callback);
  static void OnScriptPinch(void* view, Ctx* ctx, const void* event, u64 record);
  static void OnScriptAction(void* view, Ctx* ctx, const void* event, u64 callback);
  // arg: a ShellBoolBinding; its value goes to its callback whatever the event (nothing for id 0).
  static void OnBoundBool(void* view, Ctx* ctx, const void* event, u64 binding);
  // A popover's or hover card's new open flag (the event's first byte), as a boolean.
  static void OnOpenChange(void* view, Ctx* ctx, const void* event, u64 callback);
  // arg: the root's ShellSelectBinding. The select keys' actions open, confirm or close the root
  // (or let the action go on); a click opens or closes it.
  static void OnSelectAction(void* view, Ctx* ctx, const void* event, u64 binding);
  static void OnSelectActivate(void* view, Ctx* ctx, const void* event, u64 binding);
  // arg: the text view's link record (the on_link_click id as its context, and the link's URL):
  // the URL goes to the handler, or without one opens with the system when it is an absolute
  // http(s) URL.
  static void OnTextLink(void* view, Ctx* ctx, const void* event, u64 link);
  // arg: a ShellStringBinding; its text goes to its callback (a list item's key on a click).
  static void OnBoundString(void* view, Ctx* ctx, const void* event, u64 binding);
  // arg: a ShellStringBinding; a secondary-button press delivers its text (the item's key) and the
  // press to its callback.
  static void OnItemSecondaryPress(void* view, Ctx* ctx, const void* event, u64 binding);
  // A resizable group's new panel sizes, as an array of numbers.
  static void OnResize(void* view, Ctx* ctx, const void* event, u64 callback);
  // arg: the frame-arena ComponentEventBinding of a registered component's event; calls its run
  // function with the view, the context and the event.
  static void OnComponentEvent(void* view, Ctx* ctx, const void* event, u64 binding);
  // arg: the id of a scheduled app effect of this view's runtime, applied now (posted after the
  // dispatch that asked for it).
  static void OnComponentAppEffect(void* view, Ctx* ctx, const void* event, u64 effect);
  // arg: the retained entry id of the OTP or number input whose state reports the event.
  static void OnOtpEvent(void* view, Ctx* ctx, const void* event, u64 entry);
  static void OnInputEvent(void* view, Ctx* ctx, const void* event, u64 entry);
  static void OnSliderEvent(void* view, Ctx* ctx, const void* event, u64 entry);
  // arg: the calendar's whole retained handle.
  static void OnCalendarEvent(void* view, Ctx* ctx, const void* event, u64 handle);
  // A number input's reported step: "increment" or "decrement" to the on_step handler (nothing for
  // id 0).
  static void OnNumberStep(void* view, Ctx* ctx, const void* event, u64 callback);
  // arg: the number input's ShellNumberKeyTarget. Up and Down step the field, or report the step
  // to the script's on_step handler; a key that stepped goes no further and the view draws again.
  static void OnNumberKey(void* view, Ctx* ctx, const void* event, u64 target);
  // A dock area's layout change (the event's first byte, kind 0) as an empty object.
  static void OnDockEvent(void* view, Ctx* ctx, const void* event, u64 callback);
  // A native menu row's click: the row's action id dispatched at the window's focus.
  static void OnDispatchAction(void* view, Ctx* ctx, const void* event, u64 action);
  // A document image's 30-second deadline passed: the view draws again, so the image shows failed.
  static void OnImageDeadline(void* view, Ctx* ctx, const void* event, u64 unused);
  // arg: the ShellScrollPosition to keep the event's offsets in.
  static void OnScrollPosition(void* view, Ctx* ctx, const void* event, u64 position);
  // arg: the failure display's FailureChrome. Toggle folds or unfolds the details; Copy puts the
  // chrome's text on the clipboard (when there is one) and marks it copied. Both notify the view.
  static void OnFailureToggle(void* view, Ctx* ctx, const void* event, u64 chrome);
  static void OnFailureCopy(void* view, Ctx* ctx, const void* event, u64 chrome);
};

// One render of the view's object, materialized once; its spec tree as text in the arena, or empty
// with the build's or the materializer's failure.
base::Str ScriptViewCheckRender(base::Arena* arena, ScriptView* view, Window* window, App* app, ShellError* error);

// The nesting guard: script views on the way down the frame's element tree, with their weights
// (a mount's tree height plus one). At most kNestingEntries; main thread only.
inline constexpr int kNestingEntries = 72;
inline constexpr u32 kNestingLimit = 65;
bool ShellNestingContains(EntityId entity);
u32 ShellNestingDepth();
bool ShellNestingEnter(EntityId entity, u32 weight);
void ShellNestingLeave();

// The three per-button ids of a script's mouse-down or mouse-up handlers (frame arena).
struct ShellMouseIds {
  u64 left = 0, right = 0, middle = 0;
};

// A handler and the one boolean the materializer already knows it should hear: a toggle's new
// checked value, a picker's new open flag (frame arena).
struct ShellBoolBinding {
  u64 callback = 0;
  bool value = false;
};

// A script Select's or Combobox's root (frame arena): its handlers, what it shows, and the kit
// focus ids to give back when it closes and to move to when it opens (0 none).
struct ShellSelectBinding {
  u64 on_open_change = 0;
  u64 on_confirm = 0;
  u64 on_dismiss = 0;
  bool open = false;
  bool disabled = false;
  i32 restore_focus = 0;
  i32 open_focus = 0;
};

// The closing half of the select handlers: on_dismiss, then on_open_change(false), then the focus
// goes back.
void ShellSelectClose(ScriptView* view, Ctx* ctx, const ShellSelectBinding& binding);

// A number input's key record (frame arena): what a step changes, and the script's on_step
// handler that hears the step when the field does not step itself (0 none).
struct ShellNumberKeyTarget {
  NumberStepTarget target;
  u64 on_step = 0;
};

// A handler and the text it hears (frame arena): a list item's key.
struct ShellStringBinding {
  u64 callback = 0;
  base::Str text;
};

// The pinch handler's record (frame arena).
struct ShellPinchRecord {
  u64 callback = 0;
  void* element = nullptr;
};

}  // namespace vorn
