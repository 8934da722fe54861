#pragma once
// The styled toolbar and toolbar group: shells over the kit's toolbar that size and space their
// items by UiSize and leave roving focus and the toolbar role to the kit.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

using ToolbarItemFn = El* (*)(void* context, UiSize size);

// An element, or a function that builds one for the toolbar's size.
struct ToolbarItem {
  void* context = nullptr;
  ToolbarItemFn build = nullptr;
  El* el = nullptr;

  // The element; or the function's result in a centred box of the size's height (the box even
  // when the function gives nothing).
  El* IntoEl(Ctx* ctx, UiSize size) const;
};

// Without a frame arena the builders are on the heap and freed by IntoEl.
struct Toolbar {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  UiSize size = UiSize::Small();
  bool disabled = false;
  base::ArenaVec<ToolbarItem> items;

  static Toolbar* New(Ctx* ctx, base::Str id);
  Toolbar* Disabled(bool on);
  Toolbar* Content(El* el);
  Toolbar* Contents(El* const* els, int count);
  Toolbar* Item(ToolbarItem item);
  // Large is stored as medium.
  Toolbar* WithSize(UiSize s);
  El* IntoEl();
};

struct ToolbarGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  UiSize size = UiSize::Small();
  base::Str label{};
  f32 gap = 0;  // 0: the kit's
  base::ArenaVec<ToolbarItem> items;

  static ToolbarGroup* New(Ctx* ctx, base::Str id);
  ToolbarGroup* Label(base::Str text);
  ToolbarGroup* Gap(f32 points);
  ToolbarGroup* Content(El* el);
  ToolbarGroup* WithSize(UiSize s);
  El* IntoEl();
};

}  // namespace vorn::component
