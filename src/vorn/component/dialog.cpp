// The themed dialog. IntoEl works out the content area from the window's decoration insets, builds
// the surface (the caller's or the built-in header and footer), samples the entrance (a presence
// under a layer-stack mount, a one-shot appear otherwise), and wraps the placed surface in a
// backdrop and a popup under the headless dialog host, which carries the role, the keys and the
// focus trap. Every size is in points; N rem is N times the window's base font size.

#include "vorn/component/dialog.h"

#include <algorithm>
#include <cmath>

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/component/builder.h"
#include "vorn/component/button.h"
#include "vorn/component/dialog_parts.h"
#include "vorn/component/motion_defaults.h"
#include "vorn/component/translations.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/motion_runtime.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

// The link between a dialog and the layer stack that shows it. Dialog::IntoEl reads the index,
// depth, key, closing and overlay settings from it, and writes back the animation progress, the
// top position, the focus id and whether the exit has ended. It has to be bound before IntoEl runs
// and stay valid until it returns; when it is null or inactive, the dialog is built as a
// standalone one.
DialogMount* gDialogMount = nullptr;

void DialogBindMount(DialogMount* mount) { gDialogMount = mount; }

namespace {

// The two salts keep the state of a mounted dialog's presence apart from that of a one-shot
// appear, even when both start from the same number. A key has at most 30 bits, so adding a salt
// cannot wrap 32 bits.
constexpr u32 kDialogPresenceSalt = 1355467831u;
constexpr u32 kDialogAppearSalt = 1247159911u;
constexpr float kDialogSlideMs = 250;
constexpr float kDialogEdge = 16;  // room kept around the surface and the step per stacked dialog

// FNV-1a of the number in decimal, lowest 30 bits, at least 1.
u32 DialogNumberKey(i64 n) {
  // The longest 64-bit number takes 20 characters with its sign, plus the terminator.
  char text[24];
  int len = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n));
  u32 h = base::Fnv1a32(base::kFnv32Offset, text, size_t(len > 0 ? len : 0)) & ((1u << 30) - 1);
  return h < 1 ? 1 : h;
}

// NaN is tested first because std::clamp would let it through; it becomes 0.
float DialogClamp01(float v) { return v != v ? 0 : std::clamp(v, 0.0f, 1.0f); }

// A variant outside 1 to 9 is not applied, and the button keeps the look it was created with.
bool DialogVariantApplies(u8 v) { return v >= 1 && v <= 9; }

Easing DialogEasingOf(EaseFn fn) {
  Easing e;
  e.kind = EasingFunction;
  e.function = fn;
  return e;
}

}  // namespace

// --- Curves ---

// The curve's x runs linearly with its parameter for these control points, and the kit's
// Bezier solver finds the parameter within its tolerance either way.
float DialogEase(float x) { return DialogClamp01(CubicBezier(1.0f / 3, 0.72f, 2.0f / 3, 1, DialogClamp01(x))); }

// The curve comes from a global because the easing is handed on as a plain function pointer, which
// can carry no data. IntoEl stores the theme's curve there before it samples with this function.
float DialogEnterEase(float x) { return DialogClamp01(gDialogEnterEase.Sample(DialogClamp01(x))); }

float DialogFadeSlideOffset(float y, float limit, float distance, float progress) {
  float room = std::max(y - limit, 0.0f);
  return -std::min(std::max(distance, 0.0f), room) * (1 - DialogClamp01(progress));
}

// Runs once the surface has been placed, so the slide starts from the y that anchoring settled on
// and not from the one IntoEl asked for. The element's bounds and its subtree move by the same
// amount, which keeps the content aligned with its surface.
void DialogFadeSlidePlaced(Bounds, void* record, const AnchoredPlacement* placed) {
  auto* r = static_cast<DialogFadeSlide*>(record);
  if (!r || !r->placed || !placed) return;
  float dy = DialogFadeSlideOffset(placed->y, r->limit, r->distance, r->progress);
  if (dy == 0) return;
  r->placed->bounds.y += dy;
  TranslateSubtree(r->placed, 0, dy);
}

BorderInsets WindowPaddings(const Window* w) {
  // A window that does not draw its own decorations has no shadow border to stay clear of, so the
  // content area is the whole window.
  if (!WindowClientDecorated(w)) return BorderInsets{};
  return WindowBorderInsets(std::max(w->borderShadowSize, 0.0f), WindowEffectiveTiling(w));
}

// --- Buttons ---

DialogButtonProps* DialogButtonProps::Merge(const DialogButtonProps& o) {
  // A text counts as given when its pointer is set, so an empty but non-null string still replaces
  // the old one. Variants and showCancel need their Set flag to equal 1, and listeners must be
  // non-empty, so a merge can replace a listener but not clear it.
  if (o.okText.s) okText = o.okText;
  if (o.okVariantSet == 1) okVariant = o.okVariant, okVariantSet = 1;
  if (o.cancelText.s) cancelText = o.cancelText;
  if (o.cancelVariantSet == 1) cancelVariant = o.cancelVariant, cancelVariantSet = 1;
  if (o.showCancelSet == 1) showCancel = o.showCancel, showCancelSet = 1;
  if (!o.onOk.Empty()) onOk = o.onOk;
  if (!o.onCancel.Empty()) onCancel = o.onCancel;
  if (!o.onClose.Empty()) onClose = o.onClose;
  return this;
}

El* DialogButtonProps::RenderOk(Ctx* ctx, base::Str id, bool outline) const {
  // An empty element stands in for a button that could not be made, because Actions goes on to set
  // sizes on the result.
  Button* b = Button::New(ctx, id);
  if (!b) return Div(CtxArena(ctx));
  // A click raises the Confirm action and does not call onOk directly; IntoEl passes the listeners
  // on through DialogBindKeys. RenderCancel works the same way with the Cancel action.
  b->Label(okText.s ? okText : Tr("Dialog.ok"))->OnClickAction(action::Confirm(), 0);
  if (DialogVariantApplies(okVariant)) b->WithVariant(okVariant);
  if (outline) b->Outline();
  return b->IntoEl();
}

El* DialogButtonProps::RenderCancel(Ctx* ctx, base::Str id) const {
  Button* b = Button::New(ctx, id);
  if (!b) return Div(CtxArena(ctx));
  b->Label(cancelText.s ? cancelText : Tr("Dialog.cancel"))->OnClickAction(action::Cancel(), 0);
  if (DialogVariantApplies(cancelVariant)) b->WithVariant(cancelVariant);
  return b->IntoEl();
}

// --- Builder ---

Dialog* Dialog::New(Ctx* ctx) {
  Dialog* d = BuilderNew<Dialog>(ctx);
  if (!d) return nullptr;
  d->arena = CtxArena(ctx);
  d->ctx = ctx;
  d->buttons.okVariant = 1;  // primary, though not "set": a merge does not carry it
  return d;
}

Dialog* Dialog::Title(base::Str s) { return title = s, this; }
Dialog* Dialog::Description(base::Str s) { return description = s, this; }
Dialog* Dialog::Open(bool b) { return open = b, this; }
Dialog* Dialog::Body(El* el) { return body = el, this; }
Dialog* Dialog::Surface(El* el) { return surface = el, this; }
Dialog* Dialog::ButtonProps(const DialogButtonProps& props) { return buttons.Merge(props), this; }
Dialog* Dialog::OkText(base::Str s) { return buttons.okText = s, this; }
Dialog* Dialog::CancelText(base::Str s) { return buttons.cancelText = s, this; }
// Sets the outline on each call as well, so a later call with outline false removes an earlier
// one.
Dialog* Dialog::OkVariant(u8 variant, bool outline) {
  buttons.okVariant = variant;
  buttons.okVariantSet = 1;
  okOutline = outline;
  return this;
}
Dialog* Dialog::CancelVariant(u8 variant) {
  buttons.cancelVariant = variant;
  buttons.cancelVariantSet = 1;
  return this;
}
Dialog* Dialog::ShowCancel(bool b) {
  buttons.showCancel = b;
  buttons.showCancelSet = 1;
  return this;
}
// Only turns the cancel button on; texts, variants and listeners stay as they are.
Dialog* Dialog::Confirm() { return ShowCancel(true); }
Dialog* Dialog::OnOk(Listener l) { return buttons.onOk = l, this; }
Dialog* Dialog::OnCancel(Listener l) { return buttons.onCancel = l, this; }
Dialog* Dialog::OnClose(Listener l) { return buttons.onClose = l, this; }
Dialog* Dialog::W(f32 w) { return width = w, this; }
Dialog* Dialog::H(f32 h) { return height = h, this; }
// The flag makes a margin of 0 a real choice; without it IntoEl uses a tenth of the content
// height. Centered overrides both.
Dialog* Dialog::MarginTop(f32 top) {
  marginTopSet = 1;
  marginTop = top;
  return this;
}
Dialog* Dialog::Centered() { return centered = true, this; }
Dialog* Dialog::Entrance(u8 e) { return entrance = e, this; }
Dialog* Dialog::Overlay(bool b) { return overlay = b, this; }
Dialog* Dialog::OverlayClosable(bool b) { return overlayClosable = b, this; }
Dialog* Dialog::Keyboard(bool b) { return keyboard = b, this; }
Dialog* Dialog::Layer(int n) { return layer = n, this; }
Dialog* Dialog::Radius(f32 r) { return radius = r, this; }
// Recorded with a flag, since no background value could stand for "not set"; without it IntoEl
// takes the theme's. Fg and Icon do the same for their colours.
Dialog* Dialog::Bg(Background bg) {
  background = bg;
  backgroundSet = 1;
  return this;
}
Dialog* Dialog::Fg(Rgba c) {
  textColor = c;
  textColorSet = 1;
  return this;
}
Dialog* Dialog::Icon(IconName name, Rgba color, f32 size) {
  icon = u8(name);
  iconColor = color;
  iconColorSet = 1;
  iconSize = size;
  return this;
}
Dialog* Dialog::HeaderCentered(bool b) { return headerCentered = b, this; }
Dialog* Dialog::CloseButton(bool b) { return closeButton = b, this; }
Dialog* Dialog::Footer(El* el) { return footer = el, this; }
Dialog* Dialog::FooterVertical(bool b) { return footerVertical = b, this; }
Dialog* Dialog::FooterStretch(bool b) { return footerStretch = b, this; }
Dialog* Dialog::FooterMuted(bool b) { return footerMuted = b, this; }
Dialog* Dialog::FooterDivider(bool b) { return footerDivider = b, this; }

// Appends the layer number, so "dialog-ok" on layer 2 becomes "dialog-ok-2" and stacked dialogs do
// not share ids. IntoEl may replace the layer with the mount's index, so this must be called only
// after that.
base::Str Dialog::LayerId(base::Str name) {
  base::Str s = base::fmt("%s-%d", name, layer);
  if (!s.s) return base::Str{};
  // Ids live for the frame: the frame arena when there is one; the temp arena, which the frame
  // also rewinds, without.
  return arena ? base::StrDup(arena, s) : s;
}

// --- Header and footer ---

El* Dialog::Header() {
  App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(app);
  float gap = 0.5f * UiRem(ctx);
  El* header = Div(arena)->FlexCol()->WFrac(1)->Pad(16)->Gap(gap);
  if (headerCentered) header->ItemsCenter();
  El* iconEl = nullptr;
  if (icon != IconNone) {
    iconEl = IconEl(arena, IconName(icon), iconSize)->Shrink0();
    if (iconColorSet) iconEl->Fg(iconColor);
  }
  // A centred header stacks the icon above the title. Otherwise the icon shares a row with the
  // title, or stands alone when there is no title.
  if (iconEl && headerCentered) header->Child(iconEl);
  if (title.len > 0) {
    El* text = TextEl(arena, title)->Font(16)->Weight(600)->Fg(t.foreground);
    El* content = text;
    if (iconEl && !headerCentered) {
      content = Div(arena)->Flex()->FlexRowDir(app)->Gap(gap)->ItemsCenter()->Child(iconEl)->Child(text);
    }
    // The title goes through the dialog's title part and not straight into the header; if the part
    // cannot be created, the title is left out and the rest of the header is still built. The
    // description below follows the same pattern.
    if (component::DialogTitle* part = component::DialogTitle::New(ctx)) header->Child(part->Child(content)->IntoEl());
  } else if (iconEl && !headerCentered) {
    header->Child(iconEl);
  }
  if (description.len > 0) {
    El* text = TextEl(arena, description)->Font(14)->Fg(t.muted_foreground)->Wrap()->WFrac(1);
    if (component::DialogDescription* part = component::DialogDescription::New(ctx)) {
      header->Child(part->Child(text)->IntoEl());
    }
  }
  if (body) header->Child(body);
  return header;
}

El* Dialog::Actions() {
  App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(app);
  El* row = Div(arena)->WFrac(1)->Pad(16)->Gap(0.5f * UiRem(ctx));
  if (footerVertical) row->FlexCol();
  else row->FlexRowDir(app)->JustifyFlexEnd();
  if (footerMuted) row->Bg(ThemeTokenByKey(t, "muted.background"));
  if (footerDivider) row->BorderT(1, t.border);
  // A caller's footer replaces both built-in buttons but keeps the row's padding, background and
  // divider set above.
  if (footer) return row->Child(footer);
  El* cancel = buttons.IsCancelShown() ? buttons.RenderCancel(ctx, LayerId(base::Str("dialog-cancel"))) : nullptr;
  El* ok = buttons.RenderOk(ctx, LayerId(base::Str("dialog-ok")), okOutline);
  // Stacked buttons put OK on top and cancel below it, the reverse of the side-by-side order, and
  // take the full width. The stretch setting is not consulted in this case.
  if (footerVertical) {
    row->Child(ok->WFrac(1));
    if (cancel) row->Child(cancel->WFrac(1));
    return row;
  }
  if (footerStretch) {
    // A basis of 0 with equal growth gives both buttons the same width however long their labels
    // are.
    if (cancel) cancel->Grow(1)->Shrink(1)->Basis(0);
    ok->Grow(1)->Shrink(1)->Basis(0);
  }
  return row->Child(cancel)->Child(ok);
}

// --- The dialog ---

El* Dialog::IntoEl(WinSize size) {
  // A closed dialog still yields an element, so a caller can add it without testing open. The
  // mount is not touched on this path.
  if (!open) return Div(arena);
  App* app = CtxApp(ctx);
  Window* win = ctx ? ctx->window : nullptr;
  const Theme& t = *ThemeNow(app);
  const float rem = UiRem(ctx);

  DialogMount* mount = gDialogMount && gDialogMount->active ? gDialogMount : nullptr;
  int depth = layer;
  // The mount's index replaces any layer the caller set, and it has to do so here, before the
  // first LayerId call. The depth is kept apart from it: the index makes the ids unique, while the
  // depth sets how far the surface is moved down and how much its height is reduced.
  if (mount) {
    layer = mount->index;
    depth = mount->depth;
  }
  const bool closing = mount && mount->closing;

  BorderInsets in = WindowPaddings(win);
  const float aw = size.w - in.left - in.right, ah = size.h - in.top - in.bottom;
  // In a content area 800 high the offset is 80 by default and 400 when centred, where it marks
  // the middle of the surface and not its top.
  float offset = marginTopSet ? marginTop : 0.1f * ah;
  if (centered) offset = 0.5f * ah;

  // The surface.
  const float surfaceW = std::min(std::max(aw - 2 * kDialogEdge, 0.0f), width);
  // The maximum height also gives up 16 points per stacked dialog, because each one starts that
  // much lower: 600 high at depth 2 leaves 536.
  El* box = Div(arena)
                ->Id(base::Str("surface"))
                ->FlexCol()
                ->W(surfaceW)
                ->MaxH(std::max(ah - 2 * kDialogEdge - kDialogEdge * float(depth), 0.0f))
                ->MinH(6 * rem)
                ->Bg(backgroundSet ? background : BackgroundSolidOf(t.background))
                ->Border(1, t.border)
                ->Radius(radius > 0 ? radius : t.radius_lg)
                ->ClipY();
  // A height of 0 or less means the surface fits its content, within the minimum and maximum set
  // above.
  if (height > 0) box->H(height);
  if (textColorSet) box->Fg(textColor);
  // A caller's surface replaces the header and the actions together, so the title is then used
  // only as the accessible name.
  if (surface) box->Child(surface);
  else box->Child(Header())->Child(Actions());

  // Added after the content and positioned absolutely, so it takes no room in the column. It sits
  // at the top trailing corner, which is the left one in a right-to-left layout.
  if (closeButton) {
    Button* b = Button::New(ctx, LayerId(base::Str("dialog-close-x")));
    component::DialogClose* close = component::DialogClose::New(ctx);
    if (b && close) {
      b->WithSize(UiSize::Small())->Ghost()->Icon(IconClose);
      El* el = close->Trigger(b)->IntoEl()->Absolute()->Top(8)->W(kSizeAuto)->H(kSizeAuto)->Grow(0);
      if (LayoutIsRtl(app)) el->Left(8);
      else el->Right(8);
      box->Child(el);
    }
  }

  // Progress of the entrance.
  const bool reduced = MotionReduced(app);
  // 0 is fully hidden and 1 fully shown; the opacity, the shadow and the slide below are all
  // derived from this one value.
  float progress = 1;
  bool animated = false;
  // Must be stored before either sampling call below, as DialogEnterEase reads it. The slide
  // entrance has its own curve and leaves it alone.
  if (entrance != DialogEntranceSlide) gDialogEnterEase = t.motion.ease_enter;
  const EaseFn ease = entrance == DialogEntranceSlide ? &DialogEase : &DialogEnterEase;
  if (mount) {
    float duration = reduced                           ? 0
                     : entrance == DialogEntranceSlide ? kDialogSlideMs
                     : entrance == DialogEntranceNone  ? 0
                                                       : t.motion.duration_normal;
    Presence presence;
    // Built from the mount's key and not from the layer, so the presence follows the dialog even
    // if its index in the stack changes.
    presence.key = DialogNumberKey(i64(mount->key)) + kDialogPresenceSalt;
    presence.present = !closing;
    presence.transition.duration = duration;
    presence.transition.easing = DialogEasingOf(ease);
    PresenceSample sample = presence.Sample(ctx);
    mount->animating = duration > 0;
    mount->rendered = 1;
    // Reported only once the exit has run to its end, so the owner of the mount can keep the
    // dialog in place until then.
    if (closing && sample.phase == PresenceAbsent) mount->exitDone = 1;
    progress = DialogClamp01(sample.value);
    mount->progress = progress;
    animated = true;
  } else if (entrance == DialogEntranceNone || reduced ||
             (entrance != DialogEntranceSlide && !(t.motion.duration_normal > 0))) {
    progress = 1;
  } else {
    float duration = entrance == DialogEntranceSlide ? kDialogSlideMs : t.motion.duration_normal;
    // Without a mount there is an entrance but no exit. The key comes from the layer alone, so
    // standalone dialogs shown together need different layers.
    progress = MotionAppear(ctx, DialogNumberKey(layer) + kDialogAppearSalt, duration, ease);
    animated = true;
  }

  // The shadow darkens along with the entrance: its alpha byte is 13 at half progress and 26 at
  // the end.
  const float shadowAlpha = DialogClamp01(0.1f * progress);
  const Rgba shade{0, 0, 0, u8(std::lround(shadowAlpha * 255))};
  const BoxShadow shadows[2] = {BoxShadow{0, 20, 25, -5, shade, 0}, BoxShadow{0, 8, 10, -6, shade, 0}};
  box->Shadows(shadows, 2);
  const float opacity = DialogClamp01(progress);

  bool overlayShown = overlay, backdropClosable = overlayClosable;
  if (mount) {
    box->Opacity(opacity);
    // The dialog and its mount must both allow the overlay, and the same goes for closing by the
    // backdrop. A dialog that is already closing cannot be dismissed again.
    overlayShown = overlay && mount->overlay;
    backdropClosable = overlayClosable && !closing && mount->closable;
  }

  // The backdrop and the popup cover the host, which itself covers the content area: absolute
  // at the host's origin rather than fixed at the window's, because the layout pass lifts only
  // the outermost fixed element of a subtree to the window.
  El* backdrop = Div(arena)->Id(base::Str("dialog-backdrop"))->Absolute()->Top(0)->Left(0)->W(aw)->H(ah);
  if (overlayShown) {
    backdrop->Bg(ThemeTokenByKey(t, "overlay"));
    if (closing) backdrop->Opacity(opacity);
  }
  if (backdropClosable) backdrop->PathClick(LayerId(base::Str("dialog-backdrop")))->OnClickAction(action::Cancel(), 0);
  // A press on the backdrop never reaches the window's content behind a modal dialog, closable or
  // not; a closing dialog lets presses through.
  if (!closing) backdrop->StopMouseDown();

  // A transparent cover, added last so that it lies over the content: during the exit it takes the
  // presses that would otherwise reach the buttons.
  if (closing) box->Child(Div(arena)->Absolute()->Inset0()->StopMouseDown());

  // Where the surface goes.
  const float x = in.left + (aw - surfaceW) / 2;
  // With the default offset of 80, a dialog at depth 1 rests 96 points below the top inset.
  const float y = in.top + kDialogEdge * float(depth) + offset;
  const bool sliding = animated && entrance == DialogEntranceSlide;
  // The slide scales the whole distance from the inset, so that same dialog is at 48 points at
  // half progress and starts level with the inset.
  const float slidY = in.top + (kDialogEdge * float(depth) + offset) * progress;
  if (mount) mount->top = sliding ? slidY : y;
  El* placed = Div(arena)->Absolute()->W(surfaceW)->Child(box);
  placed->style.flags |= StyleAnchorSide | StyleAnchorAtPoint;
  if (ElCold* a = placed->EnsureCold()) {
    a->anchorMargin = kDialogEdge;
    // The anchor point below is read against this corner: for a centred dialog it is the middle of
    // the surface's left edge, so the surface stays centred whatever height its content gives it.
    a->anchorCorner = centered ? AnchorLeftMiddle : AnchorTopLeft;
    // A centred dialog keeps its centre where it is; only a top-anchored one slides.
    a->anchorPoint = base::PointF{x, sliding && !centered ? slidY : y};
  }

  // Needs the frame arena, because the callback runs at placement, after IntoEl has returned, and
  // its record points back to this builder.
  if (entrance == DialogEntranceFadeSlide && animated && arena) {
    auto* slide = static_cast<DialogFadeSlide*>(BuilderAlloc(ctx, int(sizeof(DialogFadeSlide))));
    auto* hook = static_cast<PlacedCallback*>(BuilderAlloc(ctx, int(sizeof(PlacedCallback))));
    ElEvents* events = placed->EnsureEvents();
    if (slide && hook && events) {
      // Scales the theme's slide distance with the base font size: a size of 20 gives 1.25 times
      // the distance. Without a usable size the distance is taken as it is.
      float base = win && win->remSize > 0 ? win->remSize / 16 : 1;
      *slide = DialogFadeSlide{this, placed, base * t.motion.slide_distance, in.top + kDialogEdge, progress};
      *hook = PlacedCallback{&DialogFadeSlidePlaced, slide};
      events->onPlaced = hook;
    }
  }

  // Presses stop at the placed surface rather than at the popup: a popup covering the content
  // area would take every press meant for the backdrop below it.
  El* popup = Div(arena)->Id(base::Str("dialog-popup"))->Absolute()->Top(0)->Left(0)->W(aw)->H(ah)->Child(placed);
  if (!closing) placed->StopMouseDown();

  // The same id names the host, the key bindings and the focus trap, so the three refer to one
  // dialog.
  const base::Str dialogId = LayerId(base::Str("dialog"));
  const int focus = FocusTrapId(dialogId);
  if (mount) mount->focusId = u32(focus);

  // No keys are bound during the exit, so a key press cannot run the listeners a second time.
  if (keyboard && !closing) {
    DialogBindKeys(ctx, popup, dialogId, buttons.onCancel, buttons.onOk, buttons.onClose);
  }

  vorn::DialogBuilder<vorn::Dialog>* host =
      vorn::DialogBuilder<vorn::Dialog>::NewHost(ctx, alert ? RoleAlertDialog : RoleDialog, dialogId);
  popup->TrapId(focus);
  if (alert) {
    FocusTrapArm(win, focus, 0);
  } else {
    DialogAnchorControlActions(popup, focus);
    FocusTrapArm(win, focus, focus);
  }
  if (!host) return Div(arena);
  // A reader announces the dialog by its name: its title, which a caller's surface may draw in
  // place of the header; only an untitled dialog goes by its id.
  if (host->host) host->host->AriaLabel(title.len > 0 ? title : dialogId)->Child(backdrop)->Child(popup);
  // The host sits at the content area's origin, so the backdrop and popup inside it use 0, 0,
  // while the surface's anchor point already includes the insets.
  El* el = host->IntoEl()->Top(in.top)->Left(in.left)->W(aw)->H(ah);
  if (animated || mount) el->Opacity(opacity);
  // Comes after the last use of the builder's fields, which must not be read again from here on.
  BuilderDone(this);
  return el;
}

// --- Alert dialog ---

AlertDialog* AlertDialog::New(Ctx* ctx) {
  AlertDialog* a = BuilderNew<AlertDialog>(ctx);
  if (!a) return nullptr;
  a->arena = CtxArena(ctx);
  a->dialog = Dialog::New(ctx);
  // The wrapper is useless without its inner dialog, so it is released here and the caller gets
  // null.
  if (!a->dialog) {
    BuilderDone(a);
    return nullptr;
  }
  // A press outside does not dismiss an alert, and none of the forwarders below can turn that back
  // on. The close button is only off by default, since CloseButton is forwarded.
  a->dialog->overlayClosable = false;
  a->dialog->closeButton = false;
  a->dialog->alert = true;
  return a;
}

// Each forwarder returns the alert, so a chain keeps its type and ends in AlertDialog::IntoEl.
// Args must repeat the names in Params in the same order. A missing inner dialog makes the call do
// nothing.
#define VORN_ALERT_FORWARD(Name, Params, Args) \
  AlertDialog* AlertDialog::Name Params {      \
    if (dialog) dialog->Name Args;             \
    return this;                               \
  }
VORN_ALERT_FORWARD(Title, (base::Str s), (s))
VORN_ALERT_FORWARD(Description, (base::Str s), (s))
VORN_ALERT_FORWARD(Open, (bool b), (b))
VORN_ALERT_FORWARD(Body, (El * el), (el))
VORN_ALERT_FORWARD(Surface, (El * el), (el))
VORN_ALERT_FORWARD(W, (f32 w), (w))
VORN_ALERT_FORWARD(H, (f32 h), (h))
VORN_ALERT_FORWARD(MarginTop, (f32 top), (top))
VORN_ALERT_FORWARD(Centered, (), ())
VORN_ALERT_FORWARD(Entrance, (u8 e), (e))
VORN_ALERT_FORWARD(Overlay, (bool b), (b))
VORN_ALERT_FORWARD(Keyboard, (bool b), (b))
VORN_ALERT_FORWARD(Layer, (int n), (n))
VORN_ALERT_FORWARD(Radius, (f32 r), (r))
VORN_ALERT_FORWARD(Bg, (Background bg), (bg))
VORN_ALERT_FORWARD(Fg, (Rgba c), (c))
VORN_ALERT_FORWARD(Icon, (IconName name, Rgba color, f32 size), (name, color, size))
VORN_ALERT_FORWARD(HeaderCentered, (bool b), (b))
VORN_ALERT_FORWARD(ButtonProps, (const DialogButtonProps& props), (props))
VORN_ALERT_FORWARD(OkText, (base::Str s), (s))
VORN_ALERT_FORWARD(CancelText, (base::Str s), (s))
VORN_ALERT_FORWARD(CancelVariant, (u8 variant), (variant))
VORN_ALERT_FORWARD(OkVariant, (u8 variant, bool outline), (variant, outline))
VORN_ALERT_FORWARD(ShowCancel, (bool b), (b))
VORN_ALERT_FORWARD(Confirm, (), ())
VORN_ALERT_FORWARD(CloseButton, (bool b), (b))
VORN_ALERT_FORWARD(Footer, (El * el), (el))
VORN_ALERT_FORWARD(FooterVertical, (bool b), (b))
VORN_ALERT_FORWARD(FooterStretch, (bool b), (b))
VORN_ALERT_FORWARD(FooterMuted, (bool b), (b))
VORN_ALERT_FORWARD(FooterDivider, (bool b), (b))
VORN_ALERT_FORWARD(OnClose, (Listener l), (l))
VORN_ALERT_FORWARD(OnCancel, (Listener l), (l))
VORN_ALERT_FORWARD(OnOk, (Listener l), (l))
#undef VORN_ALERT_FORWARD

El* AlertDialog::IntoEl(WinSize size) {
  // The inner dialog builds the whole element; the BuilderDone below covers only the wrapper.
  El* el = dialog ? dialog->IntoEl(size) : nullptr;
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
