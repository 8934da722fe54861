// Button groups and the split dropdown button. Neighbours in a group share one border line: the
// bottom and right edges are always drawn, the top edge by every button of a row (only the first
// of a column) and the left edge by every button of a column (only the first of a row). A group
// that keeps its selection reports what a click asks for and changes nothing itself: the caller
// sets the buttons' selected flags, and the next frame refills the state from them.

#include "vorn/component/button_group.h"

#include "vorn/component/dropdown_menu.h"
#include "vorn/component/popup_menu.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

// Only settings marked as set reach the button, so one without a group-wide look keeps its own.
// Outline works one way: it can be switched on here, but a button that is already outlined stays
// so.
void ApplyLook(Button* b, const ButtonLook& look) {
  if (look.sizeSet) b->WithSize(look.size);
  if (look.variantSet) {
    // A custom variant needs its colours as well as its number, so it goes through Custom rather
    // than WithVariant.
    if (look.variant == ButtonCustom) b->Custom(look.custom);
    else b->WithVariant(look.variant);
  }
  if (look.outline) b->outline = true;
}

}  // namespace

// --- Button group ---

ButtonGroup* ButtonGroup::New(Ctx* ctx, base::Str id) {
  ButtonGroup* g = BuilderNew<ButtonGroup>(ctx);
  if (!g) return nullptr;
  g->arena = CtxArena(ctx);
  g->ctx = ctx;
  g->id = id;
  return g;
}

ButtonGroup* ButtonGroup::Child(Button* b) {
  if (!b || !arena) return this;
  if (disabled) b->Disabled(true);
  buttons.Append(arena, b);
  return this;
}

// A null list adds nothing, and null entries are skipped, so stored pointers need no check in
// IntoEl. Positions count only the buttons kept: from {a, null, b}, b gets index 1.
ButtonGroup* ButtonGroup::Children(Button** list, int count) {
  for (int i = 0; list && i < count; i++)
    if (list[i] && arena) buttons.Append(arena, list[i]);
  return this;
}

#define VORN_BGROUP_SET(Name, Type, field) \
  ButtonGroup* ButtonGroup::Name(Type v) { \
    field = v;                             \
    return this;                           \
  }
VORN_BGROUP_SET(Multiple, bool, multiple)
VORN_BGROUP_SET(Disabled, bool, disabled)
VORN_BGROUP_SET(Vertical, bool, vertical)
VORN_BGROUP_SET(OnClick, Listener, onChange)
#undef VORN_BGROUP_SET

ButtonGroup* ButtonGroup::Layout(u8 axis) { return Vertical(axis == 1); }
ButtonGroup* ButtonGroup::Compact() {
  compact = true;
  return this;
}
ButtonGroup* ButtonGroup::Outline() {
  outline = true;
  return this;
}
// The separate flag is needed because ButtonDefault is 0: the value alone can't tell a chosen
// default from no choice.
ButtonGroup* ButtonGroup::WithVariant(u8 v) {
  variant = v;
  variantSet = true;
  return this;
}
ButtonGroup* ButtonGroup::Custom(const ButtonCustomVariant& set) {
  custom = set;
  return WithVariant(ButtonCustom);
}
ButtonGroup* ButtonGroup::WithSize(UiSize s) {
  size = s;
  sizeSet = true;
  return this;
}

El* ButtonGroup::IntoEl() {
  // The state entity is requested only when a listener is set; without one, the buttons' own click
  // handling is left as it is.
  Entity<ButtonGroupState> state{kNoEntity};
  if (!onChange.Empty()) {
    state = ElementStateEntity<ButtonGroupState>(ctx, id, base::Str("vorn::component::ButtonGroupState"));
    if (ButtonGroupState* s = EntityGet(CtxApp(ctx), state)) {
      // Clearing first keeps the previous frame's indices from piling up. With buttons 0 and 2
      // flagged, the list becomes {0, 2}.
      s->selected.Clear();
      for (int i = 0; i < buttons.Size(); i++)
        if (buttons[i]->selected) s->selected.Append(i);
      s->multiple = multiple;
      s->disabled = disabled;
      s->listener = onChange;
    } else {
      // An entity that can't be read is dropped, so the loop below attaches no click handler to
      // it.
      state = Entity<ButtonGroupState>{kNoEntity};
    }
  }
  El* root = Div(arena);
  if (!root) {
    BuilderDone(this);
    return nullptr;
  }
  root->Id(id);
  if (vertical) root->FlexCol()->JustifyCenter();
  else root->FlexRowDir(CtxApp(ctx))->ItemsCenter();
  int n = buttons.Size();
  for (int i = 0; i < n; i++) {
    Button* b = buttons[i];
    b->Toggled(b->selected);
    ApplyLook(b, *this);
    if (compact) b->Compact();
    // A lone button keeps its own borders and corners. In a row of three, the middle one has no
    // left edge and no rounded corner; in a column of three, the last one has no top edge and
    // rounds only its two bottom corners.
    if (n > 1) {
      bool first = i == 0, last = i == n - 1;
      b->perEdgeBorders = true;
      b->borderTop = first || !vertical;
      b->borderLeft = first || vertical;
      b->roundTL = first;
      b->roundTR = vertical ? first : last;
      b->roundBL = vertical ? last : first;
      b->roundBR = last;
    }
    // The button's index travels with the click and must match the indices stored in selected
    // above.
    if (state.id != kNoEntity) b->OnClick(ListenWithArg(state, &ButtonGroupState::OnChildClick, u64(i)));
    if (El* el = b->IntoEl()) root->Child(el);
  }
  BuilderDone(this);
  return root;
}

// Builds the selection the click asks for and hands it to the listener, leaving s->selected alone.
// With multiple on and {0, 2} selected, clicking 2 reports {0} and clicking 1 reports {0, 2, 1},
// so the order is not sorted. With multiple off, the result is just the clicked index, even if it
// was already selected.
void ButtonGroupState::OnChildClick(ButtonGroupState* s, Ctx* ctx, const ClickEvent*, u64 index) {
  if (!s || s->disabled) return;
  int i = int(index);
  base::Vec<int> next;
  // This is a position within selected, not a button index, which is what RemoveAt needs; -1 means
  // the button is not selected.
  int at = -1;
  for (int k = 0; k < s->selected.Size(); k++)
    if (s->selected[k] == i) at = k;
  if (s->multiple) {
    next = s->selected;
    if (at >= 0) next.RemoveAt(at);
    else next.Append(i);
  } else {
    next.Append(i);
  }
  // The change points into next's storage, which is freed right after the call, so a listener must
  // copy any indices it wants to keep.
  ButtonGroupChange change{next.els, next.Size()};
  if (ctx) ListenerCall(ctx->app, ctx->window, s->listener, &change);
  next.Free();
}

// --- Dropdown button ---

DropdownButton* DropdownButton::New(Ctx* ctx, base::Str id) {
  DropdownButton* d = BuilderNew<DropdownButton>(ctx);
  if (!d) return nullptr;
  d->arena = CtxArena(ctx);
  d->ctx = ctx;
  d->id = id;
  return d;
}

#define VORN_DROPDOWN_SET(Name, Type, field)     \
  DropdownButton* DropdownButton::Name(Type v) { \
    field = v;                                   \
    return this;                                 \
  }
VORN_DROPDOWN_SET(Button_, Button*, button)
VORN_DROPDOWN_SET(Menu, PopupMenu*, menu)
VORN_DROPDOWN_SET(Selected, bool, selected)
VORN_DROPDOWN_SET(Disabled, bool, disabled)
VORN_DROPDOWN_SET(MenuAccessibilityLabel, base::Str, menuAccessibilityLabel)
#undef VORN_DROPDOWN_SET

DropdownButton* DropdownButton::Outline() {
  outline = true;
  return this;
}
DropdownButton* DropdownButton::WithVariant(u8 v) {
  variant = v;
  variantSet = true;
  return this;
}
DropdownButton* DropdownButton::Custom(const ButtonCustomVariant& set) {
  custom = set;
  return WithVariant(ButtonCustom);
}
DropdownButton* DropdownButton::WithSize(UiSize s) {
  size = s;
  sizeSet = true;
  return this;
}

El* DropdownButton::IntoEl() {
  // The look: the builder's, else the action button's, else the defaults.
  ButtonLook look = *this;
  if (!variantSet && button) {
    look.variant = button->variant;
    // Marking the borrowed variant as set makes ApplyLook pass it to the caret too: a primary
    // action button gets a primary caret.
    look.variantSet = true;
    if (button->customVariant) look.custom = button->custom;
  }
  if (!sizeSet && button) {
    look.size = button->size;
    look.sizeSet = true;
  }
  // Either source selects both halves, so they look alike.
  bool shownSelected = selected || (button && button->selected);
  bool ghost = look.variantSet && look.variant == ButtonGhost;
  PopupMenuState* ms = menu ? PopupMenuOf(CtxApp(ctx), menu->state.id) : nullptr;
  bool open = ms && ms->open;  // a menu whose state is gone reads as closed
  // The fixed ids "popup" and "menu" below are built inside this scope, which keeps them apart
  // from those of other dropdown buttons.
  IdScope scope(ctx, id);
  El* root = Div(arena);
  if (!root) {
    BuilderDone(this);
    return nullptr;
  }
  root->Id(id)->FlexRowDir(CtxApp(ctx))->ItemsCenter();
  if (ghost) root->Group();
  if (button) {
    // The builder can disable the action button but not re-enable one that was disabled by itself.
    button->Selected(shownSelected)->Disabled(disabled || button->disabled);
    ApplyLook(button, look);
    button->perEdgeBorders = true;
    // The joined side is square. The action button keeps its right edge and the caret drops its
    // left one, so a single line divides them.
    button->roundTR = button->roundBR = false;
    if (ghost) button->HoverGroup(true)->HoverGroupHeld(open);
    if (El* el = button->IntoEl()) root->Child(el);
  }
  if (!menu) {
    BuilderDone(this);
    return root;
  }
  Button* caret = Button::New(ctx, base::Str("popup"));
  if (!caret) {
    BuilderDone(this);
    return root;
  }
  // The caret follows only the builder's disabled flag, so the menu stays reachable when just the
  // action button is disabled.
  caret->DropdownCaret(true)->Selected(shownSelected)->Disabled(disabled);
  caret->AccessibilityLabel(menuAccessibilityLabel.len > 0 ? menuAccessibilityLabel
                                                           : Tr("DropdownButton.more_options"));
  ApplyLook(caret, look);
  caret->perEdgeBorders = true;
  caret->borderLeft = false;
  caret->roundTL = caret->roundBL = false;
  if (ghost) caret->HoverGroup(true);
  El* caretEl = caret->IntoEl();
  // A disabled caret is added directly, without a DropdownMenu around it, so nothing is there to
  // open the menu.
  if (disabled) {
    if (caretEl) root->Child(caretEl);
  } else if (DropdownMenu* dm = DropdownMenu::New(ctx, base::Str("menu"))) {
    dm->Trigger(caretEl)->Menu(menu)->AnchorRight(anchorRight)->AnchorAbove(anchorBottom);
    dm->gap = 4;
    if (El* el = dm->IntoEl()) root->Child(el);
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
