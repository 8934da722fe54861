#pragma once
// Dock areas for scripts: what the runtime keeps beside the retained dock entries. Panel classes
// a script registered (rebuilt by name when a saved layout comes back) and the chrome cache, which
// keeps what each chrome handler last produced so that the script runs only when what it is shown
// changes. The natives are in dock_natives.cpp, the skin in script_dock_skin.h.
//
//   __dock_register_panel ── DockPanelClass ── ShellRegisterPanel ── BuildScriptPanel (layout load)
//     │ SerializeScriptPanel (dump) │ DeserializeScriptPanel (load) │ ReleaseScriptPanelClass
//   skin renderer ── DescribeDockChrome ── cache hit: materialize the stored spec again
//                                       └─ miss: handler in a layout scope ── new spec stored

#include <quickjs.h>

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct AppModule;
struct Policy;
struct ShellRuntime;
struct ShellRuntimeImpl;
struct Window;

namespace shell {

struct SpecArena;

// A panel class from DockArea.register_panel, owned by the runtime's list.
struct DockPanelClass {
  ShellRuntime* runtime = nullptr;
  App* app = nullptr;          // whose panel manager holds it as a type's data
  base::Str name;              // interned
  JSValue cls = JS_UNDEFINED;  // one reference
  Policy* policy = nullptr;    // one reference
  AppModule* application = nullptr;
};

// One chrome handler's last answer for a dock, slot and group.
struct DockChromeEntry {
  u64 dock = 0;
  u8 slot = 0;
  i64 key = 0;
  u64 callback = 0;
  base::Str payload;          // heap
  SpecArena* spec = nullptr;  // owned
  u32 root = 0;
  bool produced = false;
};

// The cache is cleared whole once it would hold more than this many entries.
inline constexpr int kDockChromeCacheLimit = 4096;

struct DockRuntimeState {
  base::Vec<DockPanelClass*> classes;
  base::Vec<DockChromeEntry*> chrome;
};

// The panel registry's callbacks for a registered class (user: the DockPanelClass).
EntityId BuildScriptPanel(Window* window, App* app, void* user);
bool SerializeScriptPanel(EntityId view, App* app, void* user, base::StrBuilder* out);
void DeserializeScriptPanel(EntityId view, base::Str state, Window* window, App* app, void* user);
void ReleaseScriptPanelClass(void* user);

// The judgement of a chrome handler's result: false for an exception or a value that is no
// element (a TypeError then pending); true otherwise, *produced false for null or undefined.
bool ProducedElement(JSContext* cx, JSValueConst value, u32* element, bool* produced);
void ClearChromeCache(ShellRuntimeImpl* impl);
// At teardown, while the context lives: the cache, then the classes (their types in the panel
// managers keep no pointer to them).
void FreeDockRuntimeState(ShellRuntimeImpl* impl);

}  // namespace shell
}  // namespace vorn
