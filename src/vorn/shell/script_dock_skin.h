#pragma once
// The skin of a script's dock area: the kit's dock calls it for each tab bar, empty tab group,
// drop indicator and side dock, and it answers by describing that piece of chrome as JSON to the
// script's chrome handler (ShellRuntime::DescribeDockChrome), which returns the element to draw.
// A piece without a handler is left to the kit (null). Also the names and placements the dock
// natives and the materializer share, and the three JSON payloads.
//
//   DockArea::New ── ScriptDockSkin::Renderer ── SkinTabBar │ SkinEmptyGroup │ SkinDropIndicator
//     │ SkinDock ── layout scope ── chrome frame set ── native hook │ payload ── DescribeDockChrome
//   SkinDock ── the dock's content waiting for the handler's dock_content() ── placed or appended

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/dock_state.h"

namespace base {
struct StrBuilder;
}

namespace vorn {
struct ShellRuntime;
}

namespace vorn::shell {

struct ChromeFrame;

// Native hooks that draw chrome in place of the script's handlers; a set hook wins for its piece.
struct ShellDockChrome {
  void* user = nullptr;
  El* (*tab_bar)(Ctx* ctx, void* user, const DockTabGroup* group) = nullptr;
  El* (*empty_group)(Ctx* ctx, void* user, const DockTabGroup* group) = nullptr;
  El* (*drop_indicator)(Ctx* ctx, void* user, Bounds at) = nullptr;
  El* (*dock)(Ctx* ctx, void* user, const DockCtx* dock, El* content) = nullptr;
};

// The order of a dock entry's four chrome callback ids, and the slot of a chrome cache entry.
enum DockChromeSlot : u8 {
  DockChromeTabBar = 0,
  DockChromeEmptyGroup = 1,
  DockChromeDropIndicator = 2,
  DockChromeDock = 3,
};
inline constexpr int kDockChromeSlots = 4;

struct ScriptDockSkin {
  ShellDockChrome chrome;
  DockRenderer renderer;           // user: this skin
  base::Str area_id;               // heap
  u64 handle = 0;                  // the dock area's retained handle
  const u64* callbacks = nullptr;  // the entry's kDockChromeSlots chrome callback ids
  ShellRuntime* runtime = nullptr;

  ScriptDockSkin();
  explicit ScriptDockSkin(const ShellDockChrome& hooks);
  ~ScriptDockSkin();
  ScriptDockSkin(const ScriptDockSkin&) = delete;
  ScriptDockSkin& operator=(const ScriptDockSkin&) = delete;

  static const DockRenderer* Renderer(ScriptDockSkin* skin);
};

El* shell_dock_SkinTabBar(Ctx* ctx, void* skin, const DockTabGroup* group);
El* SkinEmptyGroup(Ctx* ctx, void* skin, const DockTabGroup* group);
El* shell_dock_SkinDropIndicator(Ctx* ctx, void* skin, Bounds at);
El* shell_dock_SkinDock(Ctx* ctx, void* skin, const DockCtx* dock, El* content);

// The chrome being drawn (null outside a renderer), and the dock content waiting for the
// handler's dock_content(), handed out once.
const ChromeFrame* ShellDockCurrentChrome();
El* ShellDockTakeContent();

// Exact matches: the seven dock command names; "center" 0, "left" 1, "bottom" 2, "right" 3 (0
// for any other name).
bool IsDockCommandName(base::Str name);
int DockPlacementOfName(base::Str name);

// The payloads handed to chrome handlers.
void ShellTabGroupData(const DockTabGroup* group, base::StrBuilder* out);
void ShellDockData(const DockCtx* dock, base::StrBuilder* out);
void ShellDropIndicatorData(const DockState* state, Bounds at, base::StrBuilder* out);

}  // namespace vorn::shell
