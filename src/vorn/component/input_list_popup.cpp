// The suggestion popup of a styled field: the popup entity kept per field and list, its text,
// key, list and pointer listeners, and the popup host that carries the list under the field.
// Searches are debounced by counting: every key and every close bumps a generation, and the
// posted search runs only when the generation it was posted with is still current.

#include "vorn/component/input_list_popup.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/component/input.h"
#include "vorn/component/popover.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/popover.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text_view/text_view_blocks.h"

namespace vorn::component {

namespace {

constexpr f32 kListPadding = 4;
constexpr f32 kListMaxRem = 20;
constexpr f32 kListGap = 4;

ListState* ListOf(const InputListPopup* p) {
  return p && p->app ? EntityGet(p->app, Entity<ListState>{p->list}) : nullptr;
}

void Changed(InputListPopup* p, Ctx* ctx) {
  if (!p->app) return;
  Window* w = ctx ? ctx->window : nullptr;
  NotifyEntity(p->app, p->self, w);
  if (w) AppInvalidate(w);
}

void Register(InputListPopup* p) {
  if (p->app) BaseDeferredPopoverSet(p->app, p->self, InputListPopupShowing(p));
}

// Closing for any reason: a search already posted no longer runs.
void Close(InputListPopup* p, Ctx* ctx) {
  p->generation++;
  p->open = false;
  if (p->app) BaseDeferredPopoverSet(p->app, p->self, false);
  Changed(p, ctx);
}

base::Str TrimmedText(const InputListPopup* p) {
  return p->state ? base::StrTrim(InputValue(p->state)) : base::Str("", 0);
}

bool DownWhenHidden(InputListPopup* p, Ctx* ctx, ListState* list) {
  p->open = true;
  p->generation++;
  base::Str text = TrimmedText(p);
  if (p->searched && base::StrSameAsKept(p->lastSearched, p->lastSearchedLen, text)) {
    if (list->item_count > 0) ListPerform(list, ctx, ListActionSelectDown, false);
    p->Sync(ctx);
    Changed(p, ctx);
  } else {
    p->Search(ctx, text);
  }
  return InputListPopupShowing(p);
}

}  // namespace

InputListPopup::~InputListPopup() {
  if (app) BaseDeferredPopoverSet(app, self, false);
  std::free(lastTyped);
  std::free(lastSearched);
}

InputListPopupSlot::~InputListPopupSlot() {
  if (app && popup.Valid()) EntityDrop(app, popup);
}

bool InputListPopupShowing(const InputListPopup* p) {
  ListState* list = ListOf(p);
  return p && p->open && p->state && p->state->focused && list && (list->loading || list->item_count > 0);
}

void InputListPopup::Sync(Ctx*) { Register(this); }

void InputListPopup::Search(Ctx* ctx, base::Str query) {
  ListState* list = ListOf(this);
  if (!list) return;
  base::StrKeep(&lastSearched, &lastSearchedLen, query);
  searched = true;
  ListSearchFromInput(list, ctx, query);
  // The owner's search listener may have changed its rows and paging answers.
  ListSyncDelegate(ctx, list, delegate, syncDelegate);
  Register(this);
  Changed(this, ctx);
}

void InputListPopup::OnListChanged(InputListPopup* p, Ctx* ctx, const void*) {
  if (!p) return;
  Register(p);
  Changed(p, ctx);
}

void InputListPopup::OnListEvent(InputListPopup* p, Ctx* ctx, const ListEvent* e) {
  if (!p || !e || !p->open) return;
  if (e->kind == ListEventCancel) {
    Close(p, ctx);
  } else if (e->kind == ListEventConfirm) {
    if (ListState* list = ListOf(p)) ListCancelSearch(list, ctx);
    p->searched = false;
    // The delegate writes the accepted row into the field; that change must not search again.
    if (ctx && ctx->window) {
      p->accepting = true;
      WindowPost(ctx->window, Listen(Entity<InputListPopup>{p->self}, &InputListPopup::EndAccepting), nullptr);
    }
    Close(p, ctx);
  }
}

void InputListPopup::OnInputEvent(InputListPopup* p, Ctx* ctx, const InputEvent* e) {
  if (!p || !e || !p->state) return;
  if (e->kind == InputEventBlur) {
    Close(p, ctx);
    return;
  }
  if (e->kind != InputEventChange || !p->state->focused) return;
  base::Str text = TrimmedText(p);
  if (p->hasTyped && base::StrSameAsKept(p->lastTyped, p->lastTypedLen, text)) return;
  base::StrKeep(&p->lastTyped, &p->lastTypedLen, text);
  p->hasTyped = true;
  if (p->accepting) return;
  p->generation++;
  if (ctx && ctx->window) {
    Listener after = ListenWithArg(Entity<InputListPopup>{p->self}, &InputListPopup::AfterTyping, u64(p->generation));
    WindowPost(ctx->window, after, nullptr);
  }
}

void InputListPopup::AfterTyping(InputListPopup* p, Ctx* ctx, const void*, u64 generation) {
  if (!p || i64(generation) != p->generation || !p->state || !p->state->focused) return;
  p->open = true;
  p->Search(ctx, base::Str(p->lastTyped ? p->lastTyped : "", p->lastTypedLen));
}

void InputListPopup::EndAccepting(InputListPopup* p, Ctx*, const void*) {
  if (p) p->accepting = false;
}

void InputListPopup::OnAction(InputListPopup* p, Ctx* ctx, const InputActionEvent* e) {
  ListState* list = ListOf(p);
  if (!list || !e || !p->state || !p->state->focused) return;
  bool showing = InputListPopupShowing(p);
  bool handled = false;
  switch (InputAction(e->action)) {
    case InputAction::MoveUp:
      if (!showing) break;
      handled = true;
      // From the first row the highlight goes back to the field; without one, Up stays put.
      if (list->selected == 0) {
        ListSetSelectedIndex(list, ctx, -1, false, ScrollNearest);
        if (p->app) NotifyEntity(p->app, p->list, ctx ? ctx->window : nullptr);
      } else if (list->selected > 0) {
        ListPerform(list, ctx, ListActionSelectUp, false);
      }
      break;
    case InputAction::MoveDown:
      if (showing) {
        ListPerform(list, ctx, ListActionSelectDown, false);
        handled = true;
      } else {
        handled = DownWhenHidden(p, ctx, list);
      }
      break;
    case InputAction::Enter:
      if (showing && list->selected >= 0 && list->selected < list->item_count) {
        ListPerform(list, ctx, ListActionConfirm, false);
        handled = true;
      } else {
        Close(p, ctx);  // not handled: the field submits
      }
      break;
    case InputAction::Escape:
      if (!showing) break;
      ListPerform(list, ctx, ListActionCancel, false);
      handled = true;
      break;
    default:
      break;
  }
  if (handled && e->handled) *e->handled = true;
}

void InputListPopup::OnPopupPress(InputListPopup*, Ctx* ctx, const MouseDownEvent*) {
  // A press on a row keeps the keyboard in the field.
  WindowPreventDefault(ctx);
}

void InputListPopup::OnOutsidePress(InputListPopup* p, Ctx* ctx, const MouseDownEvent* e) {
  if (!p) return;
  const Bounds& a = p->anchor;
  if (e && e->x >= a.x && e->x < a.x + a.w && e->y >= a.y && e->y < a.y + a.h) return;
  Close(p, ctx);
}

namespace {

u32 PopupSlotKey(const Ctx* ctx, base::Str id, EntityId list) {
  u32 key = ElementStateKey(ctx->scope, id, base::Str("InputListPopup"));
  key = TableKeyCombine(key, u32(list.index));
  return TableKeyCombine(key, list.gen);
}

Entity<InputListPopup> PopupOf(Ctx* ctx, App* app, base::Str id, EntityId list) {
  auto* slot = FrameKeyedState<InputListPopupSlot>(ctx, PopupSlotKey(ctx, id, list));
  if (!slot) return Entity<InputListPopup>{kNoEntity};
  Entity<InputListPopup> popup{slot->popup};
  if (EntityGet(app, popup)) return popup;
  popup = EntityNewState<InputListPopup>(app);
  if (!EntityGet(app, popup)) return Entity<InputListPopup>{kNoEntity};
  slot->app = app;
  slot->popup = popup.id;
  EntityObserveRaw(app, list, Listen(popup, &InputListPopup::OnListChanged));
  EntitySubscribeRaw(app, list, AppGlobalKey<ListEvent>(), Listen(popup, &InputListPopup::OnListEvent));
  return popup;
}

El* PopupListEl(Input& in, InputListPopup* p) {
  Ctx* ctx = in.ctx;
  component::List* list = in.list;
  f32 max = kListMaxRem * UiRem(ctx);
  list->noFocus = true;
  list->searchInput = nullptr;
  list->WithSize(in.size)->Padding(kListPadding)->H(list->ContentHeight(max));
  El* rows = list->IntoEl();
  El* el = Div(ctx->arena);
  if (!rows || !el) return nullptr;
  // The list fills its parent; the parent is as wide as the field.
  el->W(p->anchor.w)->Child(rows);
  PopoverSurface(ctx, el);
  Entity<InputListPopup> self{p->self};
  el->StopMouseDown();
  el->OnMouseDown(Listen(self, &InputListPopup::OnPopupPress));
  el->OnMouseDownOut(Listen(self, &InputListPopup::OnOutsidePress));
  base::Str motion = base::StrDup(ctx->arena, base::fmt("%s-list-open", in.id));
  el = DropdownOpen(ctx, el, MotionName(ctx, motion));
  DropdownPlaceContent(el, kListGap);
  return el;
}

}  // namespace

El* InputListPopupAttach(Input& in, El* frame) {
  Ctx* ctx = in.ctx;
  App* app = CtxApp(ctx);
  InputState* s = in.state;
  bool editable = in.list && !in.disabled && !in.readOnly && s && !s->readOnly && app && ctx->window;
  Entity<InputListPopup> popup =
      editable ? PopupOf(ctx, app, in.id, in.list->state.id) : Entity<InputListPopup>{kNoEntity};
  InputListPopup* p = EntityGet(app, popup);
  if (!p) {
    if (s) {
      s->onEventFirst = Listener{};
      s->onAction = Listener{};
    }
    return frame;
  }
  p->app = app;
  p->self = popup.id;
  p->list = in.list->state.id;
  p->delegate = in.list->delegate;
  p->syncDelegate = in.list->delegateSet;
  p->state = s;
  if (ListState* list = ListOf(p)) {
    list->entity = p->list;
    ListSyncDelegate(ctx, list, p->delegate, p->syncDelegate);
  }
  frame->BoundsOut(&p->anchor);
  s->onEventFirst = Listen(popup, &InputListPopup::OnInputEvent);
  s->onAction = Listen(popup, &InputListPopup::OnAction);
  bool showing = InputListPopupShowing(p);
  BaseDeferredPopoverSet(app, popup.id, showing);

  base::Str hostId = base::StrDup(ctx->arena, base::fmt("%s-list", in.id));
  Popup* host = Popup::New(ctx, hostId, frame, AnchorTopLeft);
  if (!host) return frame;
  if (showing && p->anchor.w > 0) host->Content(PopupListEl(in, p));
  El* out = host->IntoEl();
  if (!out) return frame;
  return out->W(in.label.len > 0 ? kSizeFull : in.width);
}

}  // namespace vorn::component
