// The places that list another system's own records (its installed programs, the programs it
// starts at sign-in, its registry) on this system: there is nothing of theirs to read here, so
// each place opens as an empty list whose panel says so, rather than its command doing nothing.

#include "commands/command_palette_posix.h"
#include "file_list/file_list.h"
#include "places/place_list.h"
#include "places/registry_view_posix.h"
#include "vorn/theme/theme_state.h"
#include "window/feature_timers.h"
#include "window/file_list_pane.h"

namespace {

const char* const kInstalledNotice = "Installed Programs is only on Windows";
const char* const kStartupNotice = "Startup Programs is only on Windows";
const char* const kRegistryNotice = "The registry is only on Windows";

vorn::El* NoticePanel(vorn::Ctx* ctx, const char* text) {
  if (!ctx) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  return PlaceListPanel(ctx->arena, t)->Child(PlaceListNotice(ctx->arena, t, base::Str(text)));
}

vorn::El* RenderInstalledPanel(AppView*, vorn::Ctx* ctx) { return NoticePanel(ctx, kInstalledNotice); }
vorn::El* RenderStartupPanel(AppView*, vorn::Ctx* ctx) { return NoticePanel(ctx, kStartupNotice); }
vorn::El* RenderRegistryPanel(AppView*, vorn::Ctx* ctx) { return NoticePanel(ctx, kRegistryNotice); }

}  // namespace

bool FileListLoadInstalledPrograms(FileList* list) {
  return FileListBeginInfo(list, kPlaceKindInstalled, base::Str("Installed Programs"), 0);
}

bool FileListLoadStartupPrograms(FileList* list) {
  return FileListBeginInfo(list, kPlaceKindStartup, base::Str("Startup Programs"), 0);
}

bool AppShowInstalledPrograms(AppView* view) { return AppShowSyntheticList(view, FileListLoadInstalledPrograms); }

bool AppShowStartupPrograms(AppView* view) { return AppShowSyntheticList(view, FileListLoadStartupPrograms); }

// A registry list's location is its key path: the bare root "reg://" names the place and loads
// it again.
bool FileListLoadRegistryRoot(FileList* list) {
  return FileListBeginInfo(list, kPlaceKindRegistry, base::Str("reg://"), 0);
}

bool AppShowRegistry(AppView* view) { return AppShowSyntheticList(view, FileListLoadRegistryRoot); }

namespace {

// Each place's panel: drawn in place of the empty list.
const bool kWindowsPlacesRegistered =
    AppFeatureRegister(AppFeature{.placeKind = kPlaceKindInstalled, .renderPanel = &RenderInstalledPanel}) &&
    AppFeatureRegister(AppFeature{.placeKind = kPlaceKindStartup, .renderPanel = &RenderStartupPanel}) &&
    AppFeatureRegister(AppFeature{.placeKind = kPlaceKindRegistry, .renderPanel = &RenderRegistryPanel});

}  // namespace
