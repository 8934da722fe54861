#pragma once
// The settings binding family: a keyed settings surface of pages of groups of items, whose fields
// are elements the script gives and the surface builds only when it draws them. Its registration
// and the records its exports and methods make.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// SettingItem, SettingGroup, SettingPage, Settings.
bool RegisterSettings(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace settings {

// The title of a SettingItem or SettingPage, the id of a Settings; borrowed from the argument.
struct Text {
  base::Str text;
};

struct ItemOp {
  enum Kind : u8 { Description = 0, Layout = 1, Keywords = 2, Disabled = 3 };
  u8 kind = Description;
  base::Str description;
  bool vertical = false;
  const shell::ComponentArgument* keywords = nullptr;  // the script's array items, all strings
  i32 keyword_count = 0;
  bool disabled = false;
};

struct TextOp {
  enum Kind : u8 { Description = 0, Title = 1 };
  u8 kind = Description;
  base::Str text;
};

struct BoolOp {
  enum Kind : u8 { DefaultOpen = 0, Resettable = 1 };
  u8 kind = DefaultOpen;
  bool value = false;
};

struct SettingsOp {
  enum Kind : u8 { Size = 0, SidebarWidth = 1, SidebarRange = 2, SelectedPage = 3 };
  u8 kind = Size;
  UiSize size{3, 0};
  f32 width = 0;  // the width, or the range's minimum
  f32 maximum = 0;
  i32 page = 0;
};

}  // namespace settings

}  // namespace vorn::component_shell
