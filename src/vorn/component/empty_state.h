#pragma once
// The empty state shown where a view has nothing to show: a centred block with a header (media,
// title, description) and a content area; and the group box, a titled group of children with an
// optional footer, plain, filled or outlined.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// What every part of the empty state holds: its refinement, its children and a build hook called
// with the part's finished element (the script bindings set it directly). Parts live in the frame
// arena; without one they are on the heap and freed by the IntoEl of the part that owns them.
struct EmptyPart {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refine{};
  base::ArenaVec<El*> children;
  ElRefiner hook{};
};

enum EmptyMediaVariant : u8 { EmptyMediaDefault = 0, EmptyMediaIcon = 1 };

struct EmptyMedia : EmptyPart {
  EmptyMediaVariant variant = EmptyMediaDefault;
  static EmptyMedia* New(Ctx* ctx);
  EmptyMedia* WithVariant(EmptyMediaVariant v);
  EmptyMedia* Child(El* child);
  EmptyMedia* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

struct EmptyTitle : EmptyPart {
  static EmptyTitle* New(Ctx* ctx);
  EmptyTitle* Child(El* child);
  EmptyTitle* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

struct EmptyDescription : EmptyPart {
  static EmptyDescription* New(Ctx* ctx);
  EmptyDescription* Child(El* child);
  EmptyDescription* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

struct EmptyContent : EmptyPart {
  static EmptyContent* New(Ctx* ctx);
  EmptyContent* Child(El* child);
  EmptyContent* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

struct EmptyHeader : EmptyPart {
  EmptyMedia* media = nullptr;
  EmptyTitle* title = nullptr;
  EmptyDescription* description = nullptr;
  static EmptyHeader* New(Ctx* ctx);
  EmptyHeader* Media(EmptyMedia* m);
  EmptyHeader* Title(EmptyTitle* t);
  EmptyHeader* Description(EmptyDescription* d);
  EmptyHeader* Child(El* child);
  EmptyHeader* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

struct Empty : EmptyPart {
  EmptyHeader* header = nullptr;
  EmptyContent* content = nullptr;
  static Empty* New(Ctx* ctx);
  Empty* Header(EmptyHeader* h);
  Empty* Content(EmptyContent* c);
  Empty* Child(El* child);
  Empty* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

// The column the header and the content share: full width up to 24 rem, children centred.
El* EmptyColumn(Ctx* ctx, f32 gapRem);

enum GroupBoxVariant : u8 { GroupBoxNormal = 0, GroupBoxFill = 1, GroupBoxOutline = 2 };

// "outline" and "fill" in any ASCII case; anything else is normal.
GroupBoxVariant GroupBoxVariantFromStr(base::Str s);
base::Str GroupBoxVariantAsStr(GroupBoxVariant v);

struct GroupBox {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::Str titleText{};  // held by reference
  El* titleEl = nullptr;
  bool hasTitle = false;
  base::ArenaVec<El*> children;
  El* footer = nullptr;
  GroupBoxVariant variant = GroupBoxNormal;
  Refinement boxStyle{}, titleStyle{}, contentStyle{};
  bool titleSemibold = false;
  f32 titlePadX = 0;
  Background contentBg{};
  bool contentBgSet = false;
  f32 contentRadius = -1;  // -1: the theme's radius
  f32 contentPad = -1;     // -1: by variant
  f32 contentBorder = -1;  // -1: by variant

  static GroupBox* New(Ctx* ctx);
  // A title when the text is not null.
  static GroupBox* New(Ctx* ctx, base::Str title);
  GroupBox* Id(base::Str s);
  GroupBox* Title(El* el);
  GroupBox* Child(El* child);
  GroupBox* Footer(El* el);
  GroupBox* WithVariant(GroupBoxVariant v);
  GroupBox* Normal();
  GroupBox* Fill();
  GroupBox* Outline();
  // True selects fill; false returns a filled box to normal and leaves an outline alone.
  GroupBox* Filled(bool on);
  GroupBox* Refine(const Style& style, unsigned mask);
  GroupBox* TitleStyle(const Style& style, unsigned mask);
  GroupBox* ContentStyle(const Style& style, unsigned mask);
  GroupBox* TitleSemibold(bool on);
  GroupBox* TitlePadX(f32 pad);
  GroupBox* ContentBg(Background bg);
  GroupBox* ContentRadius(f32 r);
  GroupBox* ContentPad(f32 pad);
  GroupBox* ContentBorder(f32 width);
  El* IntoEl();
};

}  // namespace vorn::component
