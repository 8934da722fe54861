// The shell root and its overlay operations. Dialogs and sheets are entities of the App that the
// root owns until they close; each saves the window focus it found and gives it back on close
// when that element is still on screen (else focus is cleared). Toasts are kept by the root's
// toast list and drawn through the kit's toast stack, whose hover and focus flags pause their
// countdown. Main thread only.

#include "vorn/shell/shell_root.h"

#include <cmath>

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/root.h"
#include "vorn/headless_components/text_selection_layer.h"
#include "vorn/headless_components/tooltip.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/theme_tokens.h"
#include "vorn/text/input_state.h"

namespace vorn {

// --- Toast ids and levels ---

namespace {
constexpr const char* kLevelNames[] = {"info", "success", "warning", "error"};
}  // namespace

base::Str ToastLevelName(u8 level) { return base::Str(kLevelNames[level < 4 ? level : 0]); }

bool ToastLevelFromName(base::Str name, u8* level) {
  for (u8 i = 0; i < 4; i++) {
    if (!base::StrEq(name, kLevelNames[i])) continue;
    if (level) *level = i;
    return true;
  }
  return false;
}

u32 ShellToastId::HashOf(base::Str text) {
  u32 h = base::Fnv1a32(base::kFnv32Offset, text.s, text.len > 0 ? (size_t)text.len : 0) & 0x3fffffffu;
  return h < 2 ? 1 : h;
}

namespace {

void FreeToast(ShellToasts::Entry* t) {
  base::StrFree(t->id.text);
  base::StrFree(t->value.title);
  base::StrFree(t->value.description);
}

void FreeToasts(base::Vec<ShellToasts::Entry>* list) {
  for (ShellToasts::Entry& t : *list) FreeToast(&t);
  list->Free();
}

void NotifyRoot(ShellRoot* root, Window* window) {
  if (root && root->app) NotifyEntity(root->app, root->self, window);
  if (window) AppInvalidate(window);
}

}  // namespace

i64 ShellRootNowMs() { return (i64)std::floor(TimeNow() * 1000.0); }

// --- The root ---

EntityId ShellRoot::New(App* app, EntityId script_view) {
  if (!app) return kNoEntity;
  Entity<ShellRoot> root = EntityNew<ShellRoot>(app);
  ShellRoot* record = EntityGet(app, root);
  if (!record) return kNoEntity;
  record->app = app;
  record->self = root.id;
  record->content = script_view;
  record->focus = FocusHandleNew(app);
  record->toasts.Reset(400, 200);
  record->toast_layout.enter_ms = 400;
  record->toast_layout.exit_ms = 200;
  record->toast_focus = FocusHandleNew(app);
  Entity<TooltipOverlay> tooltip = EntityNew<TooltipOverlay>(app);
  if (TooltipOverlay* overlay = EntityGet(app, tooltip)) {
    overlay->RenderWith(&TooltipRenderAnimated, nullptr);
    record->tooltip = tooltip.id;
  }
  return root.id;
}

ShellRoot* ShellRoot::Of(App* app, EntityId id) { return EntityGet(app, Entity<ShellRoot>{id}); }

ShellRoot::~ShellRoot() {
  if (toast_timer && toast_timer_window) WindowCancelTimer(toast_timer_window, toast_timer);
  if (!app) return;
  for (int i = dialogs.len - 1; i >= 0; i--) EntityDrop(app, dialogs[i]);
  dialogs.Free();
  if (sheet.Valid()) EntityDrop(app, sheet);
  if (content.Valid()) EntityDrop(app, content);
  if (tooltip.Valid()) EntityDrop(app, tooltip);
  for (ShellToasts::Entry& t : toasts.toasts) FreeToast(&t);
  toasts.toasts.Free();
  toast_layout.toasts.Free();
  toast_layout.measured.Free();
}

ShellRoot* ShellRootOf(Window* window, App* app) {
  if (!window || !app) return nullptr;
  if (ShellRoot* root = ShellRoot::Of(app, window->root)) return root;
  Root* base_root = Root::Read(window);
  return base_root ? ShellRoot::Of(app, base_root->view) : nullptr;
}

bool shell_root_OverlayMutationAllowed(const char* api) {
  if (!shell::ScopeHasCurrent()) return true;
  u8 phase = shell::ScopeCurrentPhase();
  if (phase == ScopePhaseEvent || phase == ScopePhaseTask) return true;
  base::log(base::fmt(
      "vorn-shell: `%s` is not allowed during the `%s` phase; overlays may only be opened or closed while handling an "
      "event or a task\n",
      base::Str(api), base::Str(phase == ScopePhaseLayout ? "layout" : "render")));
  return false;
}

// --- Dialogs ---

namespace {

// The focus a closing overlay saved goes back when that element is still on screen; otherwise
// nothing stays focused.
void RestoreFocus(Window* window, int saved) {
  if (!window) return;
  if (!WindowRestoreFocus(window, saved)) WindowSetFocusId(window, 0);
}

int OpenDialog(Window* window, App* app, EntityId content, bool script_view, DialogOptions options) {
  ShellRoot* root = ShellRootOf(window, app);
  if (!root || !content.Valid() || !shell_root_OverlayMutationAllowed("open_dialog")) return 0;
  Entity<ShellDialogLayer> layer = EntityNew<ShellDialogLayer>(app);
  ShellDialogLayer* d = EntityGet(app, layer);
  if (!d) return 0;
  // Field by field: a whole temporary layer would drop the content when it is destroyed.
  d->app = app;
  d->root = root->self;
  d->content = content;
  d->script_view = script_view;
  d->options = options;
  d->focus_id = FocusHandleNew(app);
  d->saved_focus = WindowFocusedId(window);
  if (!root->dialogs.Append(layer.id)) {
    d->content = kNoEntity;  // the caller keeps its content on refusal
    EntityDrop(app, layer.id);
    return 0;
  }
  WindowSetFocusId(window, d->focus_id);
  NotifyRoot(root, window);
  return root->dialogs.len;
}

}  // namespace

int ShellRootOpenDialog(Window* window, App* app, EntityId script_view, DialogOptions options) {
  return OpenDialog(window, app, script_view, true, options);
}

int ShellRootOpenDialogView(Window* window, App* app, EntityId view, DialogOptions options) {
  return OpenDialog(window, app, view, false, options);
}

bool ShellRootCloseDialog(Window* window, App* app) {
  ShellRoot* root = ShellRootOf(window, app);
  if (!root || root->dialogs.len == 0 || !shell_root_OverlayMutationAllowed("close_dialog")) return false;
  EntityId top = root->dialogs[root->dialogs.len - 1];
  root->dialogs.RemoveAt(root->dialogs.len - 1);
  ShellDialogLayer* d = EntityGet(app, Entity<ShellDialogLayer>{top});
  int saved = d ? d->saved_focus : 0;
  EntityDrop(app, top);
  RestoreFocus(window, saved);
  NotifyRoot(root, window);
  return true;
}

int ShellRootCloseAllDialogs(Window* window, App* app) {
  ShellRoot* root = ShellRootOf(window, app);
  if (!root || root->dialogs.len == 0 || !shell_root_OverlayMutationAllowed("close_all_dialogs")) return 0;
  int count = root->dialogs.len;
  ShellDialogLayer* bottom = EntityGet(app, Entity<ShellDialogLayer>{root->dialogs[0]});
  int saved = bottom ? bottom->saved_focus : 0;
  while (root->dialogs.len > 0) {
    EntityId top = root->dialogs[root->dialogs.len - 1];
    root->dialogs.RemoveAt(root->dialogs.len - 1);
    EntityDrop(app, top);
  }
  RestoreFocus(window, saved);
  NotifyRoot(root, window);
  return count;
}

bool ShellRootHasDialog(Window* window, App* app) { return ShellRootDialogCount(window, app) > 0; }

int ShellRootDialogCount(Window* window, App* app) {
  ShellRoot* root = ShellRootOf(window, app);
  return root ? root->dialogs.len : 0;
}

EntityId ShellRootTopmostDialog(Window* window, App* app) {
  ShellRoot* root = ShellRootOf(window, app);
  if (!root || root->dialogs.len == 0) return kNoEntity;
  ShellDialogLayer* d = EntityGet(app, Entity<ShellDialogLayer>{root->dialogs[root->dialogs.len - 1]});
  return d ? d->content : kNoEntity;
}

// --- Sheet ---

namespace {

bool OpenSheet(Window* window, App* app, EntityId content, bool script_view, u8 placement) {
  ShellRoot* root = ShellRootOf(window, app);
  if (!root || !content.Valid() || placement > PlacementRight || !shell_root_OverlayMutationAllowed("open_sheet")) {
    return false;
  }
  Entity<ShellSheetLayer> layer = EntityNew<ShellSheetLayer>(app);
  ShellSheetLayer* s = EntityGet(app, layer);
  if (!s) return false;
  // A second sheet replaces the first at once and keeps the focus from before the first, so that
  // closing it returns there.
  int saved = WindowFocusedId(window);
  if (ShellSheetLayer* old = EntityGet(app, Entity<ShellSheetLayer>{root->sheet})) {
    saved = old->saved_focus;
    EntityDrop(app, root->sheet);
  }
  s->app = app;
  s->root = root->self;
  s->content = content;
  s->script_view = script_view;
  s->placement = placement;
  s->focus_id = FocusHandleNew(app);
  s->saved_focus = saved;
  root->sheet = layer.id;
  WindowSetFocusId(window, s->focus_id);
  NotifyRoot(root, window);
  return true;
}

}  // namespace

bool ShellRootOpenSheet(Window* window, App* app, EntityId script_view, u8 placement) {
  return OpenSheet(window, app, script_view, true, placement);
}

bool ShellRootOpenSheetView(Window* window, App* app, EntityId view, u8 placement) {
  return OpenSheet(window, app, view, false, placement);
}

bool ShellRootCloseSheet(Window* window, App* app) {
  ShellRoot* root = ShellRootOf(window, app);
  if (!root || !root->sheet.Valid() || !shell_root_OverlayMutationAllowed("close_sheet")) return false;
  ShellSheetLayer* s = EntityGet(app, Entity<ShellSheetLayer>{root->sheet});
  int saved = s ? s->saved_focus : 0;
  EntityDrop(app, root->sheet);
  root->sheet = kNoEntity;
  RestoreFocus(window, saved);
  NotifyRoot(root, window);
  return true;
}

bool ShellRootHasSheet(Window* window, App* app) { return ShellRootSheet(window, app).Valid(); }

EntityId ShellRootSheet(Window* window, App* app) {
  ShellRoot* root = ShellRootOf(window, app);
  ShellSheetLayer* s = root ? EntityGet(app, Entity<ShellSheetLayer>{root->sheet}) : nullptr;
  return s ? s->content : kNoEntity;
}

// --- Toasts ---

namespace {

constexpr int kToastTickMs = 50;

struct SameToast {
  u32 hash;
  base::Str text;
  bool operator()(const ShellToastId& id) const { return id.Matches(hash, text); }
};

struct SameHash {
  u32 hash;
  bool operator()(const ShellToastId& id) const { return id.hash == hash; }
};

// The stack records pointer and focus while it renders; a tick also reads them from the window
// itself, since a pointer resting on a still stack draws no frame that would record it.
bool ToastPaused(const ShellRoot* root, const Window* w) {
  if (root->toast_layout.hovered || root->toast_layout.focused) return true;
  if (!w) return false;
  const Bounds& b = root->toast_layout.bounds;
  bool over = w->ptr.inside && b.w > 0 && b.h > 0 && w->pointerX >= b.x && w->pointerX < b.x + b.w &&
              w->pointerY >= b.y && w->pointerY < b.y + b.h;
  return over || (root->toast_focus != 0 && WindowFocusWithin(w, root->toast_focus));
}

void Advance(ShellRoot* root, Window* window, i64 now) {
  base::Vec<ShellToasts::Entry> removed;
  bool changed = root->toasts.Advance(now, ToastPaused(root, window), &removed);
  FreeToasts(&removed);
  if (root->toasts.toasts.len == 0 && root->toast_timer) {
    if (root->toast_timer_window) WindowCancelTimer(root->toast_timer_window, root->toast_timer);
    root->toast_timer = 0;
    root->toast_timer_window = nullptr;
  }
  if (changed) NotifyRoot(root, window);
}

}  // namespace

bool ShellRootPushToast(Window* window, App* app, const ToastRequest& request) {
  ShellRoot* root = ShellRootOf(window, app);
  if (request.title.len <= 0 || !root || !shell_root_OverlayMutationAllowed("push_toast")) return false;
  ShellToasts::Entry t;
  t.id.text = request.id.len > 0
                  ? base::StrDup(request.id)
                  : base::StrDup(base::fmt("shell-toast-%llu", (unsigned long long)++root->toast_counter));
  t.id.hash = ShellToastId::HashOf(t.id.text);
  t.value.title = base::StrDup(request.title);
  if (request.description.len > 0) t.value.description = base::StrDup(request.description);
  t.value.level = request.level < 4 ? request.level : ToastLevelInfo;
  t.auto_dismiss = request.has_timeout;
  t.remaining_ms = request.timeout_ms < 0 ? 0 : request.timeout_ms;
  t.updated_ms = ShellRootNowMs();
  base::Vec<ShellToasts::Entry> removed;
  bool ok = t.id.text.s && t.value.title.s && (request.description.len <= 0 || t.value.description.s) &&
            root->toasts.Push(t, SameToast{t.id.hash, t.id.text}, &removed);
  FreeToasts(&removed);
  if (!ok) {
    FreeToast(&t);
    return false;
  }
  if (!root->toast_timer && window) {
    root->toast_timer =
        WindowArmTimer(window, kToastTickMs, Listen(Entity<ShellRoot>{root->self}, &ShellRoot::OnToastTick), true);
    root->toast_timer_window = root->toast_timer ? window : nullptr;
  }
  NotifyRoot(root, window);
  return true;
}

bool ShellRootRemoveToast(Window* window, App* app, base::Str id) {
  ShellRoot* root = ShellRootOf(window, app);
  if (!root || !root->toasts.StartExit(SameToast{ShellToastId::HashOf(id), id}, ShellRootNowMs())) return false;
  NotifyRoot(root, window);
  return true;
}

bool ShellRootClearToasts(Window* window, App* app) {
  ShellRoot* root = ShellRootOf(window, app);
  if (!root) return false;
  if (root->toasts.ExitAll(ShellRootNowMs())) NotifyRoot(root, window);
  return true;
}

int ShellRootToastCount(Window* window, App* app) {
  ShellRoot* root = ShellRootOf(window, app);
  return root ? root->toasts.toasts.len : 0;
}

void ShellRootAdvanceToasts(Window* window, App* app, i64 now_ms) {
  if (ShellRoot* root = ShellRootOf(window, app)) Advance(root, window, now_ms);
}

void ShellRoot::OnToastTick(ShellRoot* root, Ctx* ctx, const TickEvent*) {
  if (root) Advance(root, ctx ? ctx->window : nullptr, ShellRootNowMs());
}

void ShellRoot::OnToastClick(ShellRoot* root, Ctx* ctx, const void*, u64 hash) {
  if (root && root->toasts.StartExit(SameHash{(u32)hash}, ShellRootNowMs()))
    NotifyRoot(root, ctx ? ctx->window : nullptr);
}

void ShellRoot::OnToastHover(ShellRoot* root, Ctx* ctx, const HoverEvent* event) {
  if (!root || !event || root->toast_layout.hovered == event->hovered) return;
  root->toast_layout.hovered = event->hovered;
  NotifyRoot(root, ctx ? ctx->window : nullptr);
}

// --- FPS monitor ---

bool ShellRootShowFpsMonitor(Window* window, App* app, const FpsHudRequest& request) {
  ShellRoot* root = ShellRootOf(window, app);
  if (!root || request.anchor >= kFpsAnchorCount || !shell_root_OverlayMutationAllowed("show_fps_monitor")) {
    return false;
  }
  root->fps_visible = true;
  root->fps_anchor = request.anchor;
  if (request.budget_set && request.budget > 0) {
    root->fps_budget_set = true;
    root->fps_budget = request.budget;
  }
  NotifyRoot(root, window);
  return true;
}

bool ShellRootHideFpsMonitor(Window* window, App* app) {
  ShellRoot* root = ShellRootOf(window, app);
  if (!root || !root->fps_visible || !shell_root_OverlayMutationAllowed("hide_fps_monitor")) return false;
  root->fps_visible = false;
  NotifyRoot(root, window);
  return true;
}

bool ShellRootFpsMonitorVisible(Window* window, App* app) {
  ShellRoot* root = ShellRootOf(window, app);
  return root && root->fps_visible;
}

// --- Background presses and the window slot ---

namespace {

// FNV-1a-32 of "vorn::ShellRootWindowState": the slot's own key among the window's keyed states.
constexpr u32 kRootWindowStateKey = 0x0d670d89u;

bool FocusInGroup(const Window* w) {
  for (const FocusEntry& e : w->focusList)
    if (e.focusId == w->focusedId) return e.group != 0;
  return false;
}

}  // namespace

ShellRootWindowState* RootWindowState(Window* window) {
  if (!window) return nullptr;
  if (void* kept = WindowKeyedStateFind(window, kRootWindowStateKey)) return static_cast<ShellRootWindowState*>(kept);
  return static_cast<ShellRootWindowState*>(WindowKeyedState(
      window, kRootWindowStateKey, new (std::nothrow) ShellRootWindowState(), &EntityDropT<ShellRootWindowState>));
}

void ShellRoot::BlurOnBackgroundPress(ShellRoot* root, Ctx* ctx, const void* event) {
  const auto* press = static_cast<const MouseDownEvent*>(event);
  Window* w = ctx ? ctx->window : nullptr;
  if (!root || !press || !w || press->button != MouseLeft || WindowDefaultPrevented(w)) return;
  // The kit gives focus to a focusable element under the press before the press reaches the root,
  // so a press that took focus was not on the background; nor was one whose handler moved focus
  // (a popover's trigger opening it puts focus in its content, where Escape closes it).
  if (w->ptr.focusTaken || w->focusedId != w->ptr.focusBeforePress) return;
  InputState* input = InputAtPosition(&w->paint, press->x, press->y);
  if (input && !input->disabled) return;
  if (FocusInGroup(w)) return;
  if (w->focusedInput) {
    InputBlur(w->focusedInput, w->app, w);
    w->focusedInput = nullptr;
  }
  if (w->focusedId != 0) WindowSetFocusId(w, 0);
}

// --- Tokens ---

RootTokenSet RootTokens(App* app) {
  shell::ThemeTokensSync(app);
  const shell::ThemeTokenCache& cache = shell::ThemeTokensCurrent();
  return RootTokenSet{cache.colors, cache.radius, cache.spacing, cache.typography};
}

}  // namespace vorn
