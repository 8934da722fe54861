#pragma once
// The badge: a count, a dot or an icon pinned to the trailing corner of its children; and the
// breadcrumb, a trail of items separated by chevrons, the last one in the foreground colour.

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

enum : u8 { BadgeCount = 0, BadgeDot = 1, BadgeIcon = 2 };

// Without a frame arena the builders are on the heap and freed by IntoEl.
struct Badge {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  u64 count = 0;
  u64 max = 99;
  u8 mode = BadgeCount;
  IconName icon = IconNone;
  Rgba colour{};
  bool colourSet = false;
  UiSize size = UiSize::Medium();
  base::ArenaVec<El*> children;

  static Badge* New(Ctx* ctx);
  Badge* Count(u64 n);
  Badge* Max(u64 n);
  Badge* Dot();
  Badge* Icon(IconName name);
  Badge* Color(Rgba c);
  Badge* WithSize(UiSize s);
  Badge* Child(El* el);
  El* IntoEl();
};

struct BreadcrumbItem {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str label{};  // held by reference
  Listener onClick{};
  bool disabled = false;
  bool last = false;  // set by the breadcrumb
  int index = 0;      // set by the breadcrumb

  static BreadcrumbItem* New(Ctx* ctx, base::Str label);
  BreadcrumbItem* Disabled(bool on);
  BreadcrumbItem* OnClick(Listener l);
  El* IntoEl();
};

struct Breadcrumb {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::ArenaVec<BreadcrumbItem*> items;

  static Breadcrumb* New(Ctx* ctx);
  Breadcrumb* Child(BreadcrumbItem* item);
  Breadcrumb* Child(base::Str label);
  El* IntoEl();
};

}  // namespace vorn::component
