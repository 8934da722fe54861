#pragma once
// Avatars: a round picture, or the initials of a name on a colour derived from them, or a
// placeholder icon; and a group of overlapping avatars with an optional overflow mark.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// The avatar size of a UiSize in points: 16, 24, 48 and 80 for xsmall to large, 48 otherwise.
f32 AvatarSizePx(UiSize size);

// The initials of a name in the temp arena: the first character of each of the first two words,
// or the first two characters of a one-word name; whole UTF-8 characters, ASCII upper-cased.
// Empty for a name of spaces only.
base::Str AvatarInitialsTemp(base::Str name);

// Without a frame arena the builder is on the heap and freed by IntoEl.
struct Avatar {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str initials{};
  Background background{};
  bool backgroundSet = false;
  f32 size = 48;
  f32 fontSize = -1;
  bool large = false;
  f32 radius = -1;
  f32 borderWidth = 1;
  Rgba borderColour{};
  bool borderColourSet = false;
  IconName placeholder = IconUser;
  base::Str src{};

  static Avatar* New(Ctx* ctx);
  Avatar* Name(base::Str name);
  Avatar* Initials(base::Str text);
  Avatar* Bg(Background b);
  Avatar* Size(f32 points);
  Avatar* WithSize(UiSize s);
  Avatar* Radius(f32 r);
  Avatar* Border(f32 width, Rgba colour);
  Avatar* Placeholder(IconName icon);
  Avatar* Src(base::Str source);
  El* IntoEl();
};

struct AvatarGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::ArenaVec<Avatar*> avatars;
  UiSize size = UiSize::Medium();
  int limit = 3;
  bool ellipsis = false;

  static AvatarGroup* New(Ctx* ctx);
  AvatarGroup* Child(Avatar* avatar);
  AvatarGroup* WithSize(UiSize s);
  AvatarGroup* Limit(int n);
  AvatarGroup* Ellipsis();
  El* IntoEl();
};

}  // namespace vorn::component
