// Tags: colours by variant from the theme (or the custom set), an outline that drops the fill and
// draws the text in the fill colour, and the font, padding and radius of the size against the
// window's rem size.

#include "vorn/component/tag.h"

#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

Tag* Tag::New(Ctx* ctx, base::Str text) {
  Tag* tag = BuilderNew<Tag>(ctx);
  if (!tag) return nullptr;
  tag->arena = CtxArena(ctx);
  tag->ctx = ctx;
  tag->text = text;
  return tag;
}

Tag* Tag::Primary() {
  variant = TagPrimary;
  return this;
}
Tag* Tag::Secondary() {
  variant = TagSecondary;
  return this;
}
Tag* Tag::Danger() {
  variant = TagDanger;
  return this;
}
Tag* Tag::Success() {
  variant = TagSuccess;
  return this;
}
Tag* Tag::Warning() {
  variant = TagWarning;
  return this;
}
Tag* Tag::Info() {
  variant = TagInfo;
  return this;
}
Tag* Tag::Outline() {
  outline = true;
  return this;
}
Tag* Tag::WithSize(UiSize s) {
  size = s;
  return this;
}
Tag* Tag::Radius(f32 r) {
  radius = r;
  return this;
}

Tag* Tag::Child(El* child) {
  if (child && arena) children.Append(arena, child);
  return this;
}

Tag* Tag::Custom(Rgba background, Rgba textColor, Rgba border) {
  customBackground = background;
  customText = textColor;
  customBorder = border.a == 0 ? background : border;
  customSet = true;
  return this;
}

El* Tag::IntoEl() {
  const Theme& theme = *ThemeNow(CtxApp(ctx));
  static Rgba Theme::*const kFills[] = {&Theme::primary_background, &Theme::secondary_background,
                                        &Theme::danger_background,  &Theme::success_background,
                                        &Theme::warning_background, &Theme::info_background};
  static Rgba Theme::*const kTexts[] = {&Theme::primary_foreground, &Theme::secondary_foreground,
                                        &Theme::danger_foreground,  &Theme::success_foreground,
                                        &Theme::warning_foreground, &Theme::info_foreground};
  u8 v = variant <= TagInfo ? variant : TagSecondary;
  Background fill;
  Rgba textColor, borderColor;
  if (customSet) {
    fill = BackgroundSolidOf(customBackground);
    textColor = customText;
    borderColor = customBorder;
  } else {
    fill = BackgroundSolidOf(theme.*kFills[v]);
    textColor = theme.*kTexts[v];
    borderColor = v == TagSecondary ? theme.border : fill.color;
  }
  if (outline) {
    // The text takes the fill's colour; the muted foreground stands in for the pale secondary fill.
    if (!customSet) textColor = v == TagSecondary ? theme.muted_foreground : fill.color;
    fill = Background{};
  }
  f32 rem = UiRem(ctx);
  bool small = size.kind == 1 || size.kind == 2;
  f32 font = small ? 10 : (size.kind == 4 ? 14 : 12);
  f32 padX = small ? 0.375f * rem : 0.625f * rem;
  f32 padY = small ? 0.125f * rem : 0.25f * rem;
  f32 corner = radius >= 0 ? radius : (small ? theme.radius / 2 : theme.radius);
  El* root = Div(arena);
  if (!root) {
    BuilderDone(this);
    return nullptr;
  }
  root->FlexRow()->ItemsCenter()->PadX(padX)->PadY(padY)->Radius(corner)->Border(1, borderColor)->LineHeight(1.25f);
  if (!outline) root->Bg(fill);
  // The text first, then the children: a tag may have both.
  if (text.len > 0 || children.Size() == 0) {
    if (El* label = TextEl(arena, text)) root->Child(label->Font(font)->Fg(textColor));
  }
  if (children.Size() > 0) {
    root->Font(font)->Fg(textColor);
    for (El* child : children) root->Child(child);
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
