#pragma once
// A small coloured label: one of six colour variants of the theme, filled or outlined, in three
// sizes, or in caller-given colours; a text, or children laid out in a row.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

enum : u8 { TagPrimary = 0, TagSecondary = 1, TagDanger = 2, TagSuccess = 3, TagWarning = 4, TagInfo = 5 };

// Without a frame arena the builder is on the heap and freed by IntoEl (a tag with children needs
// the arena to hold them).
struct Tag {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  u8 variant = TagSecondary;
  bool outline = false;
  UiSize size{};
  f32 radius = -1;   // -1: by size
  base::Str text{};  // held by reference
  Rgba customBackground = RgbaBlack();
  Rgba customText = RgbaBlack();
  Rgba customBorder = RgbaBlack();
  bool customSet = false;
  base::ArenaVec<El*> children;

  static Tag* New(Ctx* ctx, base::Str text);
  Tag* Primary();
  Tag* Secondary();
  Tag* Danger();
  Tag* Success();
  Tag* Warning();
  Tag* Info();
  Tag* Outline();
  Tag* WithSize(UiSize s);
  Tag* Radius(f32 r);
  Tag* Child(El* child);
  // A border colour of alpha 0 takes the background colour, so the border never shows as a gap.
  Tag* Custom(Rgba background, Rgba textColor, Rgba border);
  El* IntoEl();
};

}  // namespace vorn::component
