// The themed one-time code: metrics by size (cells scale with the window's rem, glyphs with the
// element fonts), cells split into groups of equal size but the last, and the ring on the next
// free cell while the caret blink is visible. The characters come from the state, so what the
// cells show is what typing entered.

#include "vorn/component/otp_field.h"

#include "vorn/headless_components/otp_input.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

OtpMetrics OtpMetricsOf(const Ctx* ctx, UiSize size) {
  OtpMetrics m;  // any other value
  switch (size.kind) {
    case 0:
      m = OtpMetrics{0.875f * size.value, 32};
      break;
    case 1:
      m = OtpMetrics{12, 24};
      break;
    case 2:
      m = OtpMetrics{14, 24};
      break;
    case 3:
      m = OtpMetrics{14, 32};
      break;
    case 4:
      m = OtpMetrics{16, 44};
      break;
    default:
      break;
  }
  m.cell *= UiRem(ctx) / 16;
  return m;
}

OtpInput* OtpInput::New(Ctx* ctx, const char* value, int len) {
  OtpInput* o = BuilderNew<OtpInput>(ctx);
  if (!o) return nullptr;
  o->arena = CtxArena(ctx);
  o->ctx = ctx;
  o->value = value;
  o->valueLen = value && len > 0 ? len : 0;
  return o;
}

OtpInput* OtpInput::New(Ctx* ctx, base::Str id, Entity<OtpState> state) {
  OtpInput* o = New(ctx, nullptr, 0);
  if (!o) return nullptr;
  o->id = id;
  o->state = state;
  const OtpState* s = CtxApp(ctx) ? EntityGet(CtxApp(ctx), state) : nullptr;
  if (s) {
    base::Str v = OtpValue(s);
    o->value = v.s;
    o->valueLen = v.len;
    o->slots = s->length;
    o->masked = s->masked;
    o->disabled = s->disabled;
  }
  return o;
}

#define VORN_OTP_SET(name, type, field) \
  OtpInput* OtpInput::name(type v) {    \
    field = v;                          \
    return this;                        \
  }
VORN_OTP_SET(Id, base::Str, id)
VORN_OTP_SET(Slots, int, slots)
VORN_OTP_SET(Groups, int, groups)
VORN_OTP_SET(Masked, bool, masked)
VORN_OTP_SET(Disabled, bool, disabled)
VORN_OTP_SET(FocusRing, bool, focusRing)
VORN_OTP_SET(WithSize, UiSize, size)
VORN_OTP_SET(CellSize, f32, cellSize)
VORN_OTP_SET(OnFocus, Listener, onFocus)
#undef VORN_OTP_SET

El* OtpInput::IntoEl() {
  App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(app);
  f32 rem = UiRem(ctx);
  OtpMetrics m = OtpMetricsOf(ctx, size);
  f32 glyph = m.font;
  if (cellSize > 0) {
    m.cell = cellSize;
    m.font = cellSize / 2;
    glyph = m.font * 16 / (rem > 0 ? rem : 16);  // element fonts scale by rem / 16 when laid out
  }
  int count = slots < 0 ? 0 : slots > kOtpMaxSlots ? kOtpMaxSlots : slots;
  int g = groups < 1 ? 1 : (groups < count ? groups : count);
  if (g < 1) g = 1;
  int perGroup = (count + g - 1) / g;
  if (perGroup < 1) perGroup = 1;
  Rgba ink = disabled ? t.muted_foreground : t.secondary_foreground;
  base::Str rootId = id.len > 0 ? id : base::Str("otp");

  const OtpState* s = app ? EntityGet(app, state) : nullptr;
  El* root = s ? vorn::OtpInput::New(ctx, rootId, state) : vorn::OtpInput::New(ctx, rootId);
  root->FocusRing(focusRing)->FlexRow()->ItemsCenter()->Gap(1.25f * rem);
  if (!onFocus.Empty() && !disabled) root->OnMouseDown(onFocus);
  // The next free cell rings while the blink shows, never on a disabled code.
  int ringAt = s && !disabled && OtpCursorVisible(s, app) ? s->count : -1;

  El* group = nullptr;
  for (int i = 0; i < count; i++) {
    if (i % perGroup == 0) {
      group = Div(arena)->FlexRow()->ItemsCenter()->Gap(0.25f * rem);
      root->Child(group);
    }
    El* cell = Div(arena)->W(m.cell)->H(m.cell)->Flex()->ItemsCenter()->JustifyCenter()->Radius(t.radius);
    cell->Bg(disabled ? ThemeTokenByKey(t, "muted.background") : BackgroundSolidOf(t.input_background));
    cell->Border(1, i == ringAt ? t.ring : t.input_border);
    if (i < valueLen) {
      if (masked) {
        cell->Child(IconEl(arena, IconAsterisk, m.font)->W(m.font)->H(m.font)->Fg(ink));
      } else {
        cell->Child(TextEl(arena, base::Str(value + i, 1))->Font(glyph)->LineHeight(1)->Fg(ink));
      }
    }
    group->Child(cell);
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
