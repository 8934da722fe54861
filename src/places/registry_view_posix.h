#pragma once
// The registry place on this platform. There is no registry here: the root loads as an empty
// list that says so, a key path gives false and the dialogs never open.

#include "vorn/base/str.h"

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// Loads the registry's root keys: an empty list of the place on this platform.
bool FileListLoadRegistryRoot(FileList* list);
// Shows the registry place in the active tab.
bool AppShowRegistry(AppView* view);
// Brings the registry search in line with the shown key; nothing on this platform.
void RegistrySearchSync(AppView* view);
// Opens the value editor for the selected value; nothing on this platform.
void RegistryEditSelected(AppView* view);
// Loads a "reg://" path into a list; false on this platform.
bool FileListLoadRegistryPath(FileList* list, base::Str path);
// The registry edit dialog; null on this platform.
vorn::El* RenderRegistryEditDialog(AppView* view, vorn::Ctx* ctx);
// Stops the registry search at shut-down; nothing on this platform.
void RegistryShutdown();
// Frees the view's registry state when the window view is destroyed; nothing on this platform.
void RegistryFreeView(AppView* view);

// The name of registry root i (0 to 7) that holds the same path as the selected row; empty on
// this platform.
base::Str RegistryMatchingRoot(AppView* view, int root);

// --- Feature timer ---

// The registry search's tick: nothing on this platform.
void RegistrySearchOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// Whether a registry search runs: never on this platform.
bool AppRegSearchActive(AppView* view);
