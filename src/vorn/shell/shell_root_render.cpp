// Drawing the shell root: the root element fills the window as a column with the theme's base
// text, and holds, in stacking order, the window's selection layer, the content view, the sheet,
// the dialogs from the bottom up, the toast stack and the tooltip layer. Dialog and sheet layers
// are entities of their own so that their listeners (backdrop presses, Escape) find them.

#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/headless_components/sheet.h"
#include "vorn/headless_components/spring.h"
#include "vorn/headless_components/text_selection_layer.h"
#include "vorn/headless_components/tooltip.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/shell_root.h"

namespace vorn {

namespace {

// Toasts shown: every exiting one, and of the others the three newest; at most 16.
constexpr int kToastsLive = 3, kToastsShown = 16;
constexpr f32 kToastStackWidth = 320;
constexpr int kToastStackLevel = 101, kDialogLevel = 10;

Background Backdrop() { return BackgroundSolidOf(Rgba{0, 0, 0, 128}); }

El* RenderChild(Ctx* ctx, EntityId id) {
  return id.Valid() ? EntityRender(ctx->app, ctx->window, ctx->arena, id) : nullptr;
}

// Fills its positioned parent.
El* Cover(El* el) { return el->Absolute()->Top(0)->Left(0)->Right(0)->Bottom(0); }

Rgba LevelBorder(const ColorTokens& c, u8 level) {
  switch (level) {
    case ToastLevelSuccess:
      return c.primary;
    case ToastLevelError:
      return c.destructive;
    case ToastLevelWarning:
      return c.accent_foreground;
    default:
      return c.border;
  }
}

El* ToastCard(Ctx* ctx, ShellRoot* root, const RootTokenSet& t, const ShellToasts::Entry& toast) {
  base::Arena* a = ctx->arena;
  Toast* kit = Toast::New(ctx, base::StrDup(a, toast.id.text));
  if (!kit) return nullptr;
  u8 phase = toast.phase == ToastManagerEntering  ? ToastEntering
             : toast.phase == ToastManagerVisible ? ToastVisible
                                                  : ToastExiting;
  kit->TransitionStatus(ToastTransitionStatus{phase, phase == ToastVisible ? 1.0f : 0.0f});
  El* card = Div(a)
                 ->FlexCol()
                 ->Gap(t.spacing.xxs)
                 ->Pad(t.spacing.md)
                 ->Radius(t.radius.md)
                 ->Bg(BackgroundSolidOf(t.colors.surface))
                 ->Fg(t.colors.surface_foreground)
                 ->Border(1, LevelBorder(t.colors, toast.value.level));
  // Both lines wrap inside the card, whose width the stack fixes: a long sentence would run past it.
  card->Child(TextEl(a, base::StrDup(a, toast.value.title))->Font(t.typography.sm.size)->Semibold()->Wrap()->WFrac(1));
  if (toast.value.description.len > 0) {
    card->Child(TextEl(a, base::StrDup(a, toast.value.description))
                    ->Font(t.typography.sm.size)
                    ->Fg(t.colors.muted_foreground)
                    ->Wrap()
                    ->WFrac(1));
  }
  // A click id of its own keeps the stack hovered while the pointer is over the card.
  card->Click(int(MotionId(base::fmt("shell-toast-card-%u", toast.id.hash))));
  card->OnClick(ListenWithArg(Entity<ShellRoot>{root->self}, &ShellRoot::OnToastClick, toast.id.hash));
  return kit->Child(card)->IntoEl();
}

El* ToastStackEl(Ctx* ctx, ShellRoot* root, const RootTokenSet& t) {
  const base::Vec<ShellToasts::Entry>& all = root->toasts.toasts;
  int live = 0;
  for (const ShellToasts::Entry& toast : all) live += toast.phase != ToastManagerExiting;
  ToastStack* stack = ToastStack::New(ctx, base::Str("shell-toasts"), &root->toast_layout);
  if (!stack) return nullptr;
  stack->Placement(AnchorTopRight)->Focus(root->toast_focus);
  int skip_live = live > kToastsLive ? live - kToastsLive : 0, shown = 0;
  for (const ShellToasts::Entry& toast : all) {
    if (toast.phase != ToastManagerExiting && skip_live > 0) {
      skip_live--;
      continue;
    }
    if (shown == kToastsShown) break;
    if (El* card = ToastCard(ctx, root, t, toast)) {
      stack->Item(base::StrDup(ctx->arena, toast.id.text), card);
      shown++;
    }
  }
  El* el = stack->IntoEl();
  // Hover in and out of the stack comes as events: a stack left under a still pointer is not
  // rebuilt, so the flag its build records would stay set and hold the countdown.
  el->Click(int(MotionId(base::Str("shell-toasts"))))
      ->OnHover(Listen(Entity<ShellRoot>{root->self}, &ShellRoot::OnToastHover));
  // Deferred like the dialogs and the sheet, so that its higher level keeps it above them.
  return el->Absolute()
      ->Top(t.spacing.lg)
      ->Right(t.spacing.lg)
      ->W(kToastStackWidth)
      ->ZIndex(kToastStackLevel)
      ->Deferred();
}

}  // namespace

El* ShellRoot::Render(ShellRoot* root, Ctx* ctx) {
  base::Arena* a = ctx->arena;
  if (ShellRootWindowState* slot = RootWindowState(ctx->window)) slot->root = root->self;
  RootTokenSet t = RootTokens(ctx->app);
  El* el = Div(a)->FlexCol()->Flex1()->SizeFull()->Font(t.typography.md.size)->Fg(t.colors.foreground);
  el->OnMouseDown(Listen(Entity<ShellRoot>{root->self}, &ShellRoot::BlurOnBackgroundPress));
  el->Child(TextSelectionLayer::New(ctx));
  if (El* content = RenderChild(ctx, root->content)) {
    // The application's own view is the window's root view: with nothing focused, actions and
    // bound keys start at its listeners and walk out through the shell's wrapper.
    content->elFlags |= ElKeyRoot;
    el->Child(content);
  }
  if (El* sheet = RenderChild(ctx, root->sheet)) el->Child(sheet);
  for (int i = 0; i < root->dialogs.len; i++) {
    if (ShellDialogLayer* d = EntityGet(ctx->app, Entity<ShellDialogLayer>{root->dialogs[i]})) {
      d->index = i;
      d->topmost = i == root->dialogs.len - 1;
    }
    if (El* dialog = RenderChild(ctx, root->dialogs[i])) el->Child(dialog);
  }
  if (root->toasts.toasts.len > 0) {
    if (El* toasts = ToastStackEl(ctx, root, t)) el->Child(toasts);
  }
  if (root->fps_visible) {
    FpsHudOptions options{(FpsAnchor)root->fps_anchor, root->fps_budget_set ? root->fps_budget : 0};
    if (El* hud = FpsMonitorEl(ctx, options)) el->Child(hud);
  }
  Window* w = ctx->window;
  if (w && w->root == root->self && root->tooltip.Valid()) {
    w->tooltipRoot = root->tooltip;
    if (El* tooltips = RenderChild(ctx, root->tooltip)) el->Child(tooltips);
  }
  return el;
}

// --- Dialog layer ---

namespace {

bool CloseTopDialogOf(Ctx* ctx, EntityId root_id) {
  ShellRoot* root = ShellRoot::Of(ctx->app, root_id);
  return root && ctx->window && ShellRootOf(ctx->window, ctx->app) == root &&
         ShellRootCloseDialog(ctx->window, ctx->app);
}

}  // namespace

// The dialog host (role dialog, labelled "dialog", id "shell-dialog-<slot>") holds the backdrop,
// on the top layer only, and the centring wrapper around the panel. The wrapper is the dialog's
// focus trap, under the hash of that id: Tab stays inside, focus moves in on the first frame, and
// the Cancel and Confirm elements inside act on it. Only the top layer answers Escape.
El* ShellDialogLayer::Render(ShellDialogLayer* layer, Ctx* ctx) {
  base::Arena* a = ctx->arena;
  Entity<ShellDialogLayer> self{ctx->self};
  RootTokenSet t = RootTokens(ctx->app);
  // The panel takes its content's size; presses inside it stop there, never reaching the
  // backdrop behind.
  El* panel = Div(a)
                  ->FlexCol()
                  ->Bg(BackgroundSolidOf(t.colors.surface))
                  ->Fg(t.colors.surface_foreground)
                  ->Border(1, t.colors.border)
                  ->Radius(t.radius.lg)
                  ->Pad(t.spacing.lg)
                  ->StopMouseDown();
  panel->FocusId(layer->focus_id)->TabStop(false)->FocusRing(false);
  if (El* content = RenderChild(ctx, layer->content)) panel->Child(content);
  El* wrapper = Cover(Div(a))->FlexCol()->ItemsCenter()->JustifyCenter()->Child(panel);
  base::Str id = base::StrDup(a, base::fmt("shell-dialog-%d", ctx->self.index));
  if (layer->topmost && layer->options.escape_dismissable) {
    DialogBindKeys(ctx, wrapper, id, Listener{}, Listener{}, Listen(self, &ShellDialogLayer::OnCancel));
  }
  DialogBuilder<Dialog>* host = DialogBuilder<Dialog>::NewHost(ctx, RoleDialog, id);
  if (!host || !host->host) return Div(a);
  host->host->Id(id)->AriaLabel(base::Str("dialog"));
  if (layer->topmost) {
    El* backdrop = Cover(Div(a)->Id(base::Str("dialog-backdrop")))->Bg(Backdrop());
    backdrop->OnMouseDown(Listen(self, &ShellDialogLayer::OnBackdropDown));
    host->host->Child(backdrop);
  }
  int trap = FocusTrapId(id);
  wrapper->TrapId(trap);
  DialogAnchorControlActions(wrapper, trap);
  FocusTrapArm(ctx->window, trap, trap);
  host->host->Child(wrapper);
  El* el = host->IntoEl();
  int depth = layer->index < -32778 ? -32778 : layer->index > 32757 ? 32757 : layer->index;
  return el->Deferred()->ZIndex(kDialogLevel + depth);
}

void ShellDialogLayer::OnBackdropDown(ShellDialogLayer* layer, Ctx* ctx, const void* event) {
  const auto* press = static_cast<const MouseButtonEvent*>(event);
  if (!layer || !press || press->button != MouseLeft || !layer->options.backdrop_dismissable || !layer->topmost) return;
  CloseTopDialogOf(ctx, layer->root);
}

void ShellDialogLayer::OnCancel(ShellDialogLayer* layer, Ctx* ctx, const void*) {
  if (layer && layer->topmost && layer->options.escape_dismissable) CloseTopDialogOf(ctx, layer->root);
}

ShellDialogLayer::~ShellDialogLayer() {
  // A script view made for the dialog lives only as long as the dialog; a kit view is its owner's.
  if (app && script_view && content.Valid()) EntityDrop(app, content);
}

// --- Sheet layer ---

// The kit's sheet (trap "shell-sheet") over the dimmed backdrop: it traps focus, and Escape or a
// primary press on the backdrop closes it through the layer.
El* ShellSheetLayer::Render(ShellSheetLayer* layer, Ctx* ctx) {
  base::Arena* a = ctx->arena;
  Entity<ShellSheetLayer> self{ctx->self};
  RootTokenSet t = RootTokens(ctx->app);
  El* panel = Div(a)
                  ->Id(base::Str("shell-sheet"))
                  ->Absolute()
                  ->FlexCol()
                  ->Bg(BackgroundSolidOf(t.colors.surface))
                  ->Fg(t.colors.surface_foreground)
                  ->Pad(t.spacing.lg)
                  ->StopMouseDown();
  panel->FocusId(layer->focus_id)->TabStop(false)->FocusRing(false);
  constexpr f32 kThird = 1.0f / 3.0f;
  // The one edge that faces the window gets the border line.
  switch (layer->placement) {
    case PlacementTop:
      panel->Top(0)->Left(0)->Right(0)->BorderB(1, t.colors.border);
      panel->style.hFrac = kThird;
      break;
    case PlacementBottom:
      panel->Bottom(0)->Left(0)->Right(0)->BorderT(1, t.colors.border);
      panel->style.hFrac = kThird;
      break;
    case PlacementLeft:
      panel->Top(0)->Left(0)->Bottom(0)->WFrac(kThird)->BorderR(1, t.colors.border);
      break;
    default:
      panel->Top(0)->Right(0)->Bottom(0)->WFrac(kThird)->BorderL(1, t.colors.border);
  }
  if (El* content = RenderChild(ctx, layer->content)) panel->Child(content);
  Sheet* sheet = Sheet::New(ctx);
  if (!sheet) return Div(a);
  sheet->Trap(base::Str("shell-sheet"))
      ->Overlay(Cover(Div(a))->Bg(Backdrop()))
      ->Surface(panel)
      ->RequestClose(Listen(self, &ShellSheetLayer::OnCancel));
  return sheet->IntoEl()->Deferred()->ZIndex(kDialogLevel - 1);
}

void ShellSheetLayer::OnCancel(ShellSheetLayer* layer, Ctx* ctx, const void*) {
  if (layer && ctx && ctx->window) ShellRootCloseSheet(ctx->window, ctx->app);
}

ShellSheetLayer::~ShellSheetLayer() {
  if (app && script_view && content.Valid()) EntityDrop(app, content);
}

}  // namespace vorn
