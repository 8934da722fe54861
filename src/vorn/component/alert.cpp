// Alerts in the active theme. A variant's colour is its text and icon colour; its border and fill
// are that colour at 30 % and 4 % of its alpha, so an alert tints whatever it lies on. A markdown
// message is a text view without a link listener of its own: its links go through the kit's URL
// opener, which opens web and mail targets only.

#include "vorn/component/alert.h"

#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/text_view/text_view.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

struct AlertColours {
  Rgba text, border, fill;
};

AlertColours AlertColoursOf(const Theme& t, u8 variant) {
  Rgba c;
  switch (variant) {
    case AlertInfo:
      c = t.info_background;
      break;
    case AlertSuccess:
      c = t.success_background;
      break;
    case AlertWarning:
      c = t.warning_background;
      break;
    case AlertError:
      c = t.danger_background;
      break;
    default:
      return AlertColours{t.foreground, t.border, t.background};
  }
  return AlertColours{c, ThemeScaleAlpha(c, 0.3f), ThemeScaleAlpha(c, 0.04f)};
}

// Fixed point sizes: the alert reads as one block of 14-point text at every size.
struct AlertMetrics {
  f32 padX, padY, gap, radius;
};

AlertMetrics AlertMetricsOf(const Theme& t, UiSize s) {
  switch (s.kind) {
    case 1:
      return {12, 6, 6, t.radius};
    case 2:
      return {12, 8, 6, t.radius};
    case 4:
      return {20, 14, 12, t.radius_lg};
    default:
      return {16, 10, 12, t.radius};
  }
}

Alert* AlertMake(Ctx* ctx, base::Str id, base::Str message, u8 variant, IconName icon) {
  Alert* a = BuilderNew<Alert>(ctx);
  if (!a) return nullptr;
  a->arena = CtxArena(ctx);
  a->ctx = ctx;
  a->id = id;
  a->message = message;
  a->variant = variant;
  a->icon = icon;
  return a;
}

El* AlertRow(base::Arena* a, bool rtl) {
  El* row = Div(a);
  return rtl ? row->FlexRowReverse() : row->FlexRow();
}

}  // namespace

Alert* Alert::New(Ctx* ctx, base::Str id, base::Str message) {
  return AlertMake(ctx, id, message, AlertDefault, IconInfo);
}
Alert* Alert::Info(Ctx* ctx, base::Str id, base::Str message) {
  return AlertMake(ctx, id, message, AlertInfo, IconInfo);
}
Alert* Alert::Success(Ctx* ctx, base::Str id, base::Str message) {
  return AlertMake(ctx, id, message, AlertSuccess, IconCircleCheck);
}
Alert* Alert::Warning(Ctx* ctx, base::Str id, base::Str message) {
  return AlertMake(ctx, id, message, AlertWarning, IconTriangleAlert);
}
Alert* Alert::Error(Ctx* ctx, base::Str id, base::Str message) {
  return AlertMake(ctx, id, message, AlertError, IconCircleX);
}

Alert* Alert::Title(base::Str text) {
  title = text;
  return this;
}

Alert* Alert::Icon(IconName name) {
  icon = name;
  return this;
}

Alert* Alert::Markdown(bool on) {
  markdown = on;
  return this;
}

Alert* Alert::Content(El* el) {
  content = el;
  return this;
}

Alert* Alert::Banner() {
  banner = true;
  return this;
}

Alert* Alert::Visible(bool on) {
  visible = on;
  return this;
}

Alert* Alert::OnClose(Listener l) {
  onClose = l;
  return this;
}

Alert* Alert::WithSize(UiSize s) {
  size = s;
  return this;
}

El* Alert::IntoEl() {
  base::Arena* a = arena;
  if (!visible) {
    BuilderDone(this);
    return Div(a);
  }
  const Theme& t = *ThemeNow(CtxApp(ctx));
  AlertColours colours = AlertColoursOf(t, variant);
  AlertMetrics m = AlertMetricsOf(t, size);
  bool rtl = LayoutDirectionGlobal(CtxApp(ctx)) == LayoutRtl;
  f32 rem = UiRem(ctx);

  El* root = AlertRow(a, rtl)->Role(RoleAlert)->WFrac(1)->JustifyBetween()->Gap(m.gap)->PadX(m.padX)->PadY(m.padY);
  // The id keeps the close control's path apart from another alert's beside it.
  if (id.len > 0) root->Id(id);
  if (banner) root->ItemsCenter();
  else root->ItemsStart()->Radius(m.radius);
  root->Font(14)->Fg(colours.text)->Bg(BackgroundSolidOf(colours.fill))->Border(1, colours.border);

  El* body = AlertRow(a, rtl)->Flex1()->ClipX()->Gap(m.gap);
  if (banner) body->ItemsCenter();
  El* iconBox = Div(a)->Shrink0();
  if (!banner) iconBox->PadT(5);  // brings the icon down onto the first line of text
  if (El* glyph = IconEl(a, icon)) iconBox->Child(glyph->Fg(colours.text));
  body->Child(iconBox);
  El* column = Div(a)->FlexCol()->Flex1()->ClipX();
  if (title.len > 0 && !banner) column->Child(TextEl(a, title)->Semibold()->Truncate());
  if (content) {
    column->Child(content);
  } else if (markdown) {
    if (TextView* view = TextView::New(ctx, message)) column->Child(view->Font(14)->ParagraphGap(0.2f * rem)->IntoEl());
  } else {
    column->Child(TextEl(a, message)->Wrap());
  }
  body->Child(column);
  root->Child(body);

  if (!onClose.Empty()) {
    El* close = Div(a)->PathClick(base::Str("alert-close"))->PathFocus(base::Str("alert-close"));
    close->Pad(0.125f * rem)->Radius(t.radius)->Flex()->ItemsCenter()->JustifyCenter()->Shrink0();
    close->HoverBg(BackgroundSolidOf(ThemeScaleAlpha(colours.fill, 0.8f)));
    if (El* x = IconEl(a, IconX, (size.kind == 4 ? 1.5f : 1.0f) * rem)) close->Child(x->Fg(colours.text));
    root->Child(close->OnClick(onClose));
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
