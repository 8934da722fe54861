// The themed popup menu: the builder's item list in the frame arena, the width rule, and the
// element tree with the row table the kit's PopupMenuState acts on. Everything the state reads
// between frames (rows, side, row and viewport bounds) is rewritten by every build, so pointer and
// key handlers always act on the rows the user last saw. A menu without a live state still draws,
// but keeps no highlight, focus, bounds or listeners.

#include "vorn/component/popup_menu.h"

#include <new>

#include "vorn/base/fmt.h"
#include "vorn/component/icon.h"
#include "vorn/component/kbd.h"
#include "vorn/component/popover.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/window.h"
#include "vorn/text/open_url.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Sizes in rem (the window's base font size).
constexpr f32 kPmMinWidthRem = 8;         // narrowest menu without MinW
constexpr f32 kPmMaxWidthRem = 31.25f;    // widest menu without MaxW (500 at 16)
constexpr f32 kPmMaxHeightRem = 28.125f;  // tallest scrolling menu without MaxH (450 at 16)
constexpr f32 kPmRowRem = 1.625f;
constexpr f32 kPmSmallRowRem = 1.25f;
constexpr f32 kPmIconRem = 0.75f;
constexpr f32 kPmLabelRem = 0.875f;
constexpr f32 kPmShortcutRem = 0.75f;
constexpr f32 kPmGapRem = 0.25f;
constexpr f32 kPmRowPadRem = 0.5f;
// A couple of points beyond the measured label, so that rounding never wraps it.
constexpr f32 kPmLabelSlack = 2;
constexpr f32 kPmTextPoints = 14;
// Ancestor walks stop here, so a cyclic parent chain cannot hang a build.
constexpr int kPmMaxDepth = 16;
constexpr f32 kPmAppearMs = 150;
constexpr f32 kPmAppearSlide = -8;

PopupMenuState* PmStateOf(Ctx* ctx, Entity<PopupMenuState> e) { return EntityGet(CtxApp(ctx), e); }

bool PmRtl(const Ctx* ctx) { return LayoutDirectionGlobal(CtxApp(ctx)) == LayoutRtl; }

PaintCtx* PmPaint(const Ctx* ctx) { return ctx && ctx->window ? &ctx->window->paint : nullptr; }

MenuItem* PmLast(PopupMenu* m) { return m && m->items.Size() > 0 ? &m->items[m->items.Size() - 1] : nullptr; }

bool PmItemHasIcon(const MenuItem& it) {
  return it.icon != IconNone || it.iconPath.len > 0 || it.iconData.len > 0 || it.iconSizeSet;
}

bool PmSelectable(const MenuItem& it) {
  return it.kind != PopupMenuItem::Separator && it.kind != PopupMenuItem::Label && !it.disabled;
}

// Step 2: icons reserve a leading column; so does a checked row while checks sit on the left.
// Unchecked checkable rows alone do not, so a menu of toggles that are all off stays narrow.
bool PmLeadingColumn(PopupMenu* m) {
  for (const MenuItem& it : m->items) {
    if (PmItemHasIcon(it) || (m->checkSide == Side::Left && it.checked == 1)) return true;
  }
  return false;
}

int PmFirstSelectable(PopupMenu* m) {
  if (!m) return -1;
  int i = 0;
  for (const MenuItem& it : m->items) {
    if (PmSelectable(it)) return i;
    i++;
  }
  return -1;
}

f32 PmTextWidth(const Ctx* ctx, base::Str text, f32 size) {
  if (!text.s || text.len <= 0) return 0;
  return MeasureText(PmPaint(ctx), text, size, 0, false, 0, 0).w;
}

MenuItem* PmAdd(PopupMenu* m, PopupMenuItem kind, base::Str label) {
  MenuItem* it = MenuAdd(m, kind);
  if (it) it->label = label;
  return it;
}

Icon* PmIconAt(Ctx* ctx, const char* path, f32 size, Rgba color) {
  Icon* icon = Icon::New(ctx, IconNamed{base::Str(path)});
  return icon ? icon->Size(size)->Color(color) : nullptr;
}

El* PmIconEl(Icon* icon) { return icon ? icon->IntoEl() : nullptr; }

// The link row's click: the listener's argument is the address of the row's url.
void PmLinkClick(void* self, Ctx* ctx, const void* click, u64 arg) {
  OnPopupLinkClick(static_cast<PopupMenuState*>(self), ctx, static_cast<const ClickEvent*>(click), i64(arg));
}

// --- Build ---

// What one build knows besides the builder: read once, used by every row.
struct PmBuild {
  PopupMenu* m = nullptr;
  Ctx* ctx = nullptr;
  base::Arena* arena = nullptr;
  const Theme* t = nullptr;
  PopupMenuState* s = nullptr;
  EntityId sid = kNoEntity;
  int highlighted = -1;
  int openSubmenu = -1;
  bool leading = false;
  bool rtl = false;
  f32 rem = 16;
  f32 width = 0;
  f32 rowH = 0;
  f32 rowRadius = 0;
  u32 actionFocus = 0;
  int drawnRows = 0;
};

// Step 4: which side submenus open to, from the room the window leaves beside the menu.
void PmDecideSide(PmBuild* b) {
  PopupMenuState* s = b->s;
  if (!s || !b->ctx->window) return;
  f32 w = s->bounds.w > 0 ? s->bounds.w : b->width;
  int r = b->highlighted >= 0 ? b->highlighted : b->openSubmenu;
  if (r >= 0 && r < b->m->items.Size()) {
    if (PopupMenu* child = b->m->items[r].submenu) {
      PopupMenuState* cs = PmStateOf(b->ctx, child->state);
      f32 cw = cs && cs->bounds.w > 0 ? cs->bounds.w : PopupMenuWidth(b->ctx, child);
      if (cw > 0) w = cw;
    }
  }
  f32 x = s->bounds.x, windowW = WindowSize(b->ctx->window).width;
  f32 roomRight = windowW - (x + b->width), roomLeft = x;
  // The preferred side when it has room, else the other when that has room, else the one with
  // more room; the shift of step 14 keeps the submenu inside the window then.
  bool right = b->rtl ? roomLeft < w : roomRight >= w;
  if (b->rtl && right && roomRight < w) right = roomRight > roomLeft;
  if (!b->rtl && !right && roomLeft < w) right = roomRight > roomLeft;
  Side side = right ? Side::Right : Side::Left;
  if (side != s->submenuSide || b->openSubmenu < 0) s->submenuShift = 0;
  s->submenuSide = side;
}

// The shift of the open submenu that brings it inside the window, corrected from where the last
// frame drew it: its laid-out bounds against the window's width.
void PmSubmenuShift(PmBuild* b, const PopupMenuState* child) {
  PopupMenuState* s = b->s;
  if (!s || !child || !b->ctx->window || child->bounds.w <= 0) return;
  f32 windowW = WindowSize(b->ctx->window).width;
  f32 left = child->bounds.x, right = child->bounds.x + child->bounds.w;
  if (left < 0) s->submenuShift += -left;
  else if (right > windowW) s->submenuShift -= std::min(right - windowW, left);
}

// Step 9: the focus a chosen row's action runs at, the outermost menu's saved focus winning.
u32 PmActionFocus(PmBuild* b) {
  if (!b->s || !b->m->actionContext) return 0;
  u32 focus = u32(b->s->restoreFocus);
  PopupMenuState* at = b->s;
  for (int depth = 0; depth < kPmMaxDepth; depth++) {
    at = PopupMenuOf(CtxApp(b->ctx), at->parent);
    if (!at) break;
    if (at->restoreFocus != 0) focus = u32(at->restoreFocus);
  }
  return focus;
}

// Step 10: the rows the state's handlers act on until the next build.
void PmRowTable(PmBuild* b) {
  PopupMenuState* s = b->s;
  if (!s) return;
  PopupMenuBeginRows(s);
  for (const MenuItem& it : b->m->items) {
    PopupMenuRow row;
    row.enabled = PmSelectable(it);
    row.hasSubmenu = it.submenu != nullptr;
    row.isLink = it.link != 0;
    row.url = it.url;
    row.onClick = it.onClick;
    bool keepsAction = it.onClick.Empty() && !it.submenu && !(it.link && it.url.len > 0);
    row.action = keepsAction ? it.action : 0;
    row.actionArg = keepsAction ? u64(it.actionArg) : 0;
    row.dispatchFocus = keepsAction && it.action != 0 ? int(b->actionFocus) : 0;
    row.submenu = it.submenu ? it.submenu->state.id : kNoEntity;
    row.submenuHighlight = PmFirstSelectable(it.submenu);
    PopupMenuAddRow(s, row);
  }
}

// Step 6: the panel with its keys, focus and the state's listeners.
El* PmRoot(PmBuild* b) {
  El* root = Div(b->arena);
  if (!root) return nullptr;
  root->Id(b->m->id)->Role(RoleMenu)->FlexCol()->W(b->width);
  PopoverSurface(b->ctx, root);
  PopupMenuInitKeys();
  FocusHandle handle = 0;
  if (b->s) {
    if (b->s->menuFocus == 0) b->s->menuFocus = FocusHandleNew(b->ctx);
    handle = b->s->menuFocus;
  }
  root->KeyContext(base::Str(PopupMenuContext()))->TrackFocus(handle)->TrapId(handle);
  if (!b->s) return root;
  root->BoundsOut(&b->s->bounds);
  root->OnMouseUpOut(ListenerOf(b->sid, &PopupMenuState::OnPressOutside));
  root->PaintHook(&PopupMenuWidthChanged, b->s);
  const u32 actions[] = {action::Confirm(),    action::Cancel(),     action::SelectUp(),
                         action::SelectDown(), action::SelectLeft(), action::SelectRight()};
  for (u32 a : actions) root->OnAction(a, ListenerOf(b->sid, &PopupMenuState::OnAction));
  return root;
}

// Step 7: a root menu holds the window's focus trap; a submenu only while focus is inside it, so
// that hovering a submenu open does not pull the keyboard out of its parent.
void PmArmFocus(PmBuild* b) {
  PopupMenuState* s = b->s;
  Window* w = b->ctx->window;
  if (!s || !w || b->openSubmenu >= 0) return;
  bool root = PopupMenuOf(CtxApp(b->ctx), s->parent) == nullptr;
  if (root || WindowFocusWithin(w, s->menuFocus)) FocusTrapArm(w, s->menuFocus, 0);
}

// Step 12: the scroll area's height and, for a few frames after opening, the scroll offset that
// brings the first checked row to the top of the list (limited by the end of the content).
f32 PmMaxHeight(PmBuild* b) {
  if (b->m->maxH > 0) return b->m->maxH;
  f32 h = kPmMaxHeightRem * b->rem;
  f32 windowH = b->ctx->window ? WindowSize(b->ctx->window).height : 0;
  if (windowH > 0 && windowH / 2 < h) h = windowH / 2;
  return h;
}

void PmReveal(PmBuild* b) {
  PopupMenuState* s = b->s;
  if (!s || s->revealFrames == 0) return;
  int checked = -1, i = 0;
  for (const MenuItem& it : b->m->items) {
    if (it.checked) {
      checked = i;
      break;
    }
    i++;
  }
  if (checked <= 0) {
    s->revealFrames = 0;
    return;
  }
  base::Vec<Bounds>& rows = s->rowRects;
  if (checked < rows.len && rows[0].h > 0 && rows[checked].h > 0 && s->viewport.h > 0) {
    f32 top = rows[0].y, vp = s->viewport.y;
    f32 want = rows[checked].y - top;
    f32 limit = (top - vp) + (rows.Last().y + rows.Last().h - vp) - s->viewport.h;
    if (want < 0) want = 0;
    if (limit < 0) limit = 0;
    s->scroll = want < limit ? want : limit;
    s->revealFrames = 0;
    return;
  }
  s->revealFrames--;
  if (b->ctx->window) WindowRequestAnimationFrame(b->ctx->window);
}

El* PmItems(PmBuild* b) {
  f32 rem = b->rem;
  El* items = Div(b->arena);
  if (!items) return nullptr;
  items->Id(base::Str("items"))->FlexCol()->WFrac(1)->Pad(0.25f * rem)->Gap(0.125f * rem);
  int n = b->m->items.Size();
  b->drawnRows = n > 0 && b->m->items[n - 1].kind == PopupMenuItem::Separator ? n - 1 : n;
  if (!b->m->scrollable) return items;
  PmReveal(b);
  items->MaxH(PmMaxHeight(b))->ScrollY(b->s ? b->s->scroll : 0)->ScrollFromPath();
  if (b->s) {
    b->s->rowRects.Resize(b->drawnRows);
    items->OnScroll(ListenerOf(b->sid, &PopupMenuState::OnScroll));
    items->BoundsOut(&b->s->viewport);
  }
  return items;
}

void PmRecordRow(PmBuild* b, El* row, int d) {
  if (b->m->scrollable && b->s && d < b->s->rowRects.len) row->BoundsOut(&b->s->rowRects[d]);
}

El* PmSeparator(PmBuild* b) {
  El* line = Div(b->arena);
  El* sep = Div(b->arena);
  if (!line || !sep) return nullptr;
  line->WFrac(1)->H(1)->Bg(BackgroundSolidOf(b->t->border));
  return sep->WFrac(1)->PadT(0.125f * b->rem)->PadB(0.125f * b->rem)->Child(line);
}

// Content (a): the icon, the empty icon box, the left check or an empty square.
El* PmLeadingSlot(PmBuild* b, const MenuItem& it, Rgba color) {
  f32 size = it.iconSizeSet ? it.iconSize : kPmIconRem * b->rem;
  if (it.icon != IconNone || it.iconPath.len > 0 || it.iconData.len > 0) {
    Icon* icon = Icon::New(b->ctx, it.icon);
    if (!icon) return nullptr;
    if (it.iconData.len > 0) icon->Data(it.iconData);
    else if (it.iconPath.len > 0) icon->Path(it.iconPath);
    return icon->Size(size)->Color(color)->IntoEl();
  }
  if (it.iconSizeSet) {
    Icon* icon = Icon::Empty(b->ctx);
    return icon ? icon->Size(size)->IntoEl() : nullptr;
  }
  if (b->m->checkSide == Side::Left && it.checked == 1) {
    return PmIconEl(PmIconAt(b->ctx, "icons/check.svg", kPmIconRem * b->rem, color));
  }
  El* square = Div(b->arena);
  f32 side = kPmIconRem * b->rem;
  return square ? square->W(side)->H(side)->Shrink(0) : nullptr;
}

El* PmContent(PmBuild* b, const MenuItem& it, Rgba color) {
  El* content = Div(b->arena);
  if (!content) return nullptr;
  if (b->rtl) content->FlexRowReverse();
  else content->FlexRow();
  content->Grow(1)->Shrink(1)->Basis(0)->Gap(kPmGapRem * b->rem)->ItemsCenter();
  if (b->leading) {
    if (El* slot = PmLeadingSlot(b, it, color)) content->Child(slot);
  }
  if (it.element) {
    content->Child(it.element);
  } else if (El* text = TextEl(b->arena, it.label)) {
    content->Child(text->Font(kPmTextPoints * 16 / b->rem)->Fg(color)->Wrap()->WFrac(1));
    // The label fills the row; right to left it must also start at the right, beside its icon.
    if (b->rtl) text->TextStart(CtxApp(b->ctx));
  }
  return content;
}

// Shortcut text given to the item, else the binding of its action: in the menu's key context,
// then at the anchor, the saved and the menu's own focus, then anywhere.
component::Kbd* PmShortcut(PmBuild* b, const MenuItem& it) {
  Ctx* ctx = b->ctx;
  if (it.shortcut.len > 0) return component::Kbd::New(ctx, it.shortcut);
  if (it.action == 0) return nullptr;
  component::Kbd* k = nullptr;
  if (b->m->actionContext) k = component::Kbd::ForAction(ctx, it.action, b->m->actionContext);
  if (!k && b->s) {
    const FocusHandle focuses[] = {b->s->anchorFocus, FocusHandle(b->s->restoreFocus), b->s->menuFocus};
    for (FocusHandle f : focuses) {
      if (f != 0 && !k) k = component::Kbd::ForActionAtFocus(ctx, it.action, f);
    }
  }
  if (!k) k = component::Kbd::ForAction(ctx, it.action, nullptr);
  return k;
}

El* PmShortcutBox(PmBuild* b, const MenuItem& it) {
  component::Kbd* k = PmShortcut(b, it);
  El* cap = k ? k->Appearance(false)->IntoEl() : nullptr;
  El* box = cap ? Div(b->arena) : nullptr;
  if (!box) return nullptr;
  f32 rem = b->rem;
  return box->PadL(0.25f * rem)
      ->PadR(0.25f * rem)
      ->PadT(0.125f * rem)
      ->PadB(0.125f * rem)
      ->MinW(1.25f * rem)
      ->Flex()
      ->ItemsCenter()
      ->JustifyCenter()
      ->Child(cap);
}

// Step 14: the open child menu, beside this menu on the side decided in step 4.
El* PmOpenChild(PmBuild* b, PopupMenu* child) {
  if (!child->actionContext) child->actionContext = b->m->actionContext;
  PopupMenuState* cs = PmStateOf(b->ctx, child->state);
  El* el = nullptr;
  if (cs && b->s) {
    cs->parent = b->sid;
    cs->anchorFocus = b->s->anchorFocus;
    cs->open = true;
    cs->submenuSide = b->s->submenuSide;
    el = child->IntoEl();
    if (cs->menuFocus != 0) b->s->submenuFocus = cs->menuFocus;
  } else {
    el = child->IntoEl();
  }
  if (!el) return nullptr;
  el->Absolute()->Top(-0.25f * b->rem);
  PmSubmenuShift(b, cs);
  f32 shift = b->s ? b->s->submenuShift : 0;
  if (!b->s || b->s->submenuSide == Side::Right) el->Left(b->width - 0.5f * b->rem + shift);
  else el->Right(b->width + b->rem - shift);
  return el->Deferred();
}

void PmRowListeners(PmBuild* b, El* row, const MenuItem& it, int i) {
  EntityId sid = b->sid;
  u64 arg = u64(i);
  if (it.kind == PopupMenuItem::Submenu) {
    if (!it.disabled) row->OnClick(ListenerWithArg(sid, &PopupMenuState::OnSubmenuClick, arg));
    row->OnHover(ListenerWithArg(sid, &PopupMenuState::OnSubmenuHover, arg));
    return;
  }
  if (!it.disabled && it.link && it.url.len > 0) {
    row->OnClick(ListenerWithArg(sid, &PmLinkClick, reinterpret_cast<u64>(&it.url)));
  } else if (!it.disabled) {
    row->OnClick(ListenerWithArg(sid, &PopupMenuState::OnItemClick, arg));
  }
  row->OnHover(ListenerWithArg(sid, &PopupMenuState::OnItemHover, arg));
}

// Step 13, every kind but the separator.
El* PmRow(PmBuild* b, const MenuItem& it, int i) {
  const Theme& t = *b->t;
  bool label = it.kind == PopupMenuItem::Label;
  bool muted = it.disabled || label;
  bool highlighted = i == b->highlighted && !muted;
  Rgba color = muted ? t.muted_foreground : t.foreground;
  El* row = Div(b->arena);
  if (!row) return nullptr;
  u8 toggled = it.checked ? ToggledOn : it.checkable ? ToggledOff : ToggledNone;
  row->Role(RoleMenuItem)->AriaLabel(it.label)->AriaSelected(highlighted)->AriaDisabled(muted)->AriaToggled(toggled);
  if (b->rtl) row->FlexRowReverse();
  else row->FlexRow();
  f32 rem = b->rem;
  row->WFrac(1)
      ->MinH(b->rowH)
      ->PadL(kPmRowPadRem * rem)
      ->PadR(kPmRowPadRem * rem)
      ->Gap(kPmGapRem * rem)
      ->ItemsCenter()
      ->JustifyBetween()
      ->Radius(b->rowRadius)
      ->SuppressTextSelection();
  if (highlighted) row->Bg(ThemeTokenByKey(t, "accent.background"));
  if (El* content = PmContent(b, it, color)) row->Child(content);
  if (El* shortcut = PmShortcutBox(b, it)) row->Child(shortcut);
  f32 icon = kPmIconRem * rem;
  if (it.link && b->m->externalLinkIcon) {
    if (El* e = PmIconEl(PmIconAt(b->ctx, "icons/external-link.svg", icon, t.muted_foreground))) row->Child(e);
  }
  if (b->m->checkSide == Side::Right && it.checked == 1) {
    if (El* e = PmIconEl(PmIconAt(b->ctx, "icons/check.svg", icon, color))) row->Child(e);
  }
  if (it.kind == PopupMenuItem::Submenu) {
    const char* chevron = b->rtl ? "icons/chevron-left.svg" : "icons/chevron-right.svg";
    if (El* e = PmIconEl(PmIconAt(b->ctx, chevron, icon, t.muted_foreground))) row->Child(e);
    if (it.submenu && i == b->openSubmenu) {
      if (El* child = PmOpenChild(b, it.submenu)) row->Child(child);
    }
  }
  if (!label) {
    row->PathId(base::StrDup(b->arena, base::fmt("%d", i)));
    if (b->s) PmRowListeners(b, row, it, i);
  }
  return row;
}

void PmRows(PmBuild* b, El* items) {
  int n = b->m->items.Size();
  int i = 0, d = 0;
  for (const MenuItem& it : b->m->items) {
    if (it.kind == PopupMenuItem::Separator) {
      // A trailing separator separates nothing: it stays in the row table but is not drawn.
      if (i == n - 1) break;
      if (El* sep = PmSeparator(b)) {
        PmRecordRow(b, sep, d);
        items->Child(sep);
      }
    } else if (El* row = PmRow(b, it, i)) {
      PmRecordRow(b, row, d);
      items->Child(row);
    }
    d++;
    i++;
  }
}

}  // namespace

// --- State ---

Entity<PopupMenuState> PopupMenuStateFor(Ctx* ctx, base::Str id) {
  if (!ctx || !ctx->window || !ctx->app) return Entity<PopupMenuState>{kNoEntity};
  EntityId e = WindowKeyedEntity(ctx->window, ctx->app, WindowStateKey(ctx, id), new (std::nothrow) PopupMenuState(),
                                 &EntityDropT<PopupMenuState>);
  return Entity<PopupMenuState>{e};
}

// --- Builder ---

PopupMenu* PopupMenu::New(Ctx* ctx, base::Str id) { return New(ctx, id, PopupMenuStateFor(ctx, id)); }

PopupMenu* PopupMenu::New(Ctx* ctx, base::Str id, Entity<PopupMenuState> state) {
  PopupMenu* m = BuilderNew<PopupMenu>(ctx);
  if (!m) return nullptr;
  m->arena = CtxArena(ctx);
  m->ctx = ctx;
  m->id = id;
  m->state = state;
  return m;
}

MenuItem* MenuAdd(PopupMenu* m, PopupMenuItem kind) {
  if (!m || !m->arena) return nullptr;
  MenuItem item;
  item.kind = kind;
  if (!m->items.Append(m->arena, item)) return nullptr;
  return PmLast(m);
}

PopupMenu* PopupMenu::Menu(base::Str label, IconName icon) {
  if (MenuItem* it = PmAdd(this, PopupMenuItem::Action, label)) it->icon = icon;
  return this;
}

PopupMenu* PopupMenu::Menu(base::Str label, component::Icon* icon) {
  MenuItem* it = PmAdd(this, PopupMenuItem::Action, label);
  if (!it || !icon) return this;
  it->icon = icon->name;
  if (icon->hasSource) it->iconData = icon->source;
  else it->iconPath = icon->path;
  it->iconSize = icon->size;
  it->iconSizeSet = icon->sizeSet;
  return this;
}

PopupMenu* PopupMenu::MenuWithCheck(base::Str label, bool checked) {
  if (MenuItem* it = PmAdd(this, PopupMenuItem::Action, label)) {
    it->checkable = 1;
    it->checked = checked;
  }
  return this;
}

PopupMenu* PopupMenu::MenuWithKbd(base::Str label, base::Str shortcut) {
  if (MenuItem* it = PmAdd(this, PopupMenuItem::Action, label)) it->shortcut = shortcut;
  return this;
}

PopupMenu* PopupMenu::MenuWithAction(base::Str label, u32 action, i64 argument) {
  if (MenuItem* it = PmAdd(this, PopupMenuItem::Action, label)) {
    it->action = action;
    it->actionArg = argument;
  }
  return this;
}

PopupMenu* PopupMenu::Link(base::Str label, base::Str url, IconName icon) {
  if (MenuItem* it = PmAdd(this, PopupMenuItem::Action, label)) {
    it->link = 1;
    it->url = url;
    it->icon = icon;
  }
  return this;
}

PopupMenu* PopupMenu::Separator() {
  MenuItem* last = PmLast(this);
  if (last && last->kind != PopupMenuItem::Separator) MenuAdd(this, PopupMenuItem::Separator);
  return this;
}

PopupMenu* PopupMenu::Label(base::Str text) {
  PmAdd(this, PopupMenuItem::Label, text);
  return this;
}

PopupMenu* PopupMenu::Element(El* el) {
  if (MenuItem* it = MenuAdd(this, PopupMenuItem::Element)) it->element = el;
  return this;
}

PopupMenu* PopupMenu::Submenu(base::Str label, PopupMenu* child) {
  MenuItem* it = PmAdd(this, PopupMenuItem::Submenu, label);
  if (!it) return this;
  it->submenu = child;
  if (PopupMenuState* cs = child ? PmStateOf(ctx, child->state) : nullptr) cs->parent = state.id;
  return this;
}

#define VORN_POPUP_MENU_LAST(name, type, body) \
  PopupMenu* PopupMenu::name(type v) {         \
    if (MenuItem* it = PmLast(this)) body;     \
    return this;                               \
  }
VORN_POPUP_MENU_LAST(Disabled, bool, it->disabled = v)
VORN_POPUP_MENU_LAST(Checked, bool, it->checked = v)
VORN_POPUP_MENU_LAST(OnClick, Listener, it->onClick = v)
VORN_POPUP_MENU_LAST(Kbd, base::Str, it->shortcut = v)
#undef VORN_POPUP_MENU_LAST

PopupMenu* PopupMenu::Icon(IconName name) {
  if (MenuItem* it = PmLast(this)) {
    it->icon = name;
    it->iconPath = base::Str{};
    it->iconData = base::Str{};
    it->iconSizeSet = 0;
  }
  return this;
}

PopupMenu* PopupMenu::Action(u32 action, i64 argument) {
  if (MenuItem* it = PmLast(this)) {
    it->action = action;
    it->actionArg = argument;
  }
  return this;
}

#define VORN_POPUP_MENU_SET(name, type, field) \
  PopupMenu* PopupMenu::name(type v) {         \
    field = v;                                 \
    return this;                               \
  }
VORN_POPUP_MENU_SET(WithSize, UiSize, size)
VORN_POPUP_MENU_SET(MinW, f32, minW)
VORN_POPUP_MENU_SET(MaxH, f32, maxH)
VORN_POPUP_MENU_SET(MaxW, f32, maxW)
VORN_POPUP_MENU_SET(Scrollable, bool, scrollable)
VORN_POPUP_MENU_SET(CheckSide, Side, checkSide)
VORN_POPUP_MENU_SET(ExternalLinkIcon, bool, externalLinkIcon)
VORN_POPUP_MENU_SET(ActionContext, const char*, actionContext)
#undef VORN_POPUP_MENU_SET

// --- Width ---

f32 PopupMenuWidth(Ctx* ctx, PopupMenu* m) {
  if (!m) return 0;
  f32 rem = UiRem(ctx);
  bool leading = PmLeadingColumn(m);
  f32 w = m->minW > 0 ? m->minW : kPmMinWidthRem * rem;
  for (const MenuItem& it : m->items) {
    if (!it.label.s || it.kind == PopupMenuItem::Separator) continue;
    f32 r = PmTextWidth(ctx, it.label, kPmLabelRem * rem) + kPmRowPadRem * rem + kPmLabelSlack + rem;
    if (leading) r += kPmGapRem * rem + (it.iconSizeSet ? it.iconSize : kPmIconRem * rem);
    if (it.shortcut.len > 0) {
      f32 cap = PmTextWidth(ctx, it.shortcut, kPmShortcutRem * rem) + 0.5f * rem;
      r += kPmGapRem * rem + (cap > 1.25f * rem ? cap : 1.25f * rem);
    }
    bool trailingIcon = (m->checkSide == Side::Right && it.checked) || it.submenu || (it.link && m->externalLinkIcon);
    if (trailingIcon) r += kPmIconRem * rem + kPmGapRem * rem;
    if (r > w) w = r;
  }
  f32 cap = m->maxW > 0 ? m->maxW : kPmMaxWidthRem * rem;
  return w < cap ? w : cap;
}

// --- Element ---

El* PopupMenu::IntoEl() {
  PmBuild b;
  b.m = this;
  b.ctx = ctx;
  b.arena = arena;
  b.t = ThemeNow(CtxApp(ctx));
  b.s = PmStateOf(ctx, state);
  b.sid = b.s ? state.id : kNoEntity;
  if (b.s) {
    b.highlighted = b.s->highlighted;
    b.openSubmenu = b.s->openSubmenu;
    b.s->submenuFocus = 0;
  }
  b.leading = PmLeadingColumn(this);
  b.rtl = PmRtl(ctx);
  b.rem = UiRem(ctx);
  b.width = PopupMenuWidth(ctx, this);
  PmDecideSide(&b);
  bool small = size.kind == 2;
  b.rowH = (small ? kPmSmallRowRem : kPmRowRem) * b.rem;
  b.rowRadius = small ? b.t->radius / 2 : b.t->radius;
  El* root = PmRoot(&b);
  if (root) {
    PmArmFocus(&b);
    b.actionFocus = PmActionFocus(&b);
    PmRowTable(&b);
    if (El* items = PmItems(&b)) {
      PmRows(&b, items);
      root->Child(items);
    }
  }
  BuilderDone(this);
  return root;
}

// --- Handlers ---

void PopupMenuWidthChanged(PaintCtx* pc, El* el, void* state) {
  auto* s = static_cast<PopupMenuState*>(state);
  if (!pc || !el || !s || !s->parent.Valid()) return;
  f32 width = el->bounds.w;
  if (s->paintedWidth == width) return;
  s->paintedWidth = width;
  if (s->widthFrameAsked == pc->generation) return;
  s->widthFrameAsked = pc->generation;
  if (pc->window) WindowRequestAnimationFrame(pc->window);
}

void OnPopupLinkClick(PopupMenuState* state, Ctx* ctx, const ClickEvent*, i64 arg) {
  const auto* url = reinterpret_cast<const base::Str*>(arg);
  if (url && url->s) OpenUrl(*url);
  if (state) PopupMenuDismissAll(state, ctx);
}

El* DropdownOpen(Ctx* ctx, El* el, u32 key) {
  float p = MotionAppear(ctx, key, kPmAppearMs, &EaseOutCubic);
  if (!el || p >= 1) return el;
  float opacity = p < 0 ? 0 : p;
  return el->Opacity(opacity)->PaintOffset(0, (1 - p) * kPmAppearSlide);
}

namespace popup_menu {
void init() { PopupMenuInitKeys(); }
}  // namespace popup_menu

}  // namespace vorn::component
