// The Clean PC place. Until the feature is built, every body here is the least one that keeps its
// callers right. Its dialog never opens yet, so it renders nothing.

#include "places/cleaner.h"

#include "app/app_view.h"
#include "window/file_list_pane.h"

vorn::El* RenderCleanerDialog(AppView*, vorn::Ctx*) { return nullptr; }

// The place has no rows to give yet: loading fails plainly and showing changes nothing.
bool FileListLoadCleaner(FileList*) { return false; }
bool AppShowCleaner(AppView* view) { return AppShowSyntheticList(view, FileListLoadCleaner); }
bool CleanerPanelOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
vorn::El* RenderCleanerPanel(AppView*, vorn::Ctx*) { return nullptr; }
bool CleanerMenuPoint(AppView*, vorn::Ctx*, float*, float*) { return false; }

void CleanerOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool CleanerTickWanted(AppView*) { return false; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kCleanerRegistered = AppFeatureRegister(AppFeature{.timer = kFeatCleaner,
                                                              .periodMs = 250,
                                                              .tick = &ScopedTick<CleanerOnTick>,
                                                              .tickWanted = &CleanerTickWanted,
                                                              .placeKind = kPlaceKindCleaner,
                                                              .loadPlace = &FileListLoadCleaner,
                                                              .showPlace = &AppShowCleaner,
                                                              .renderPanel = &RenderCleanerPanel,
                                                              .panelOnKey = &CleanerPanelOnKey,
                                                              .menuPoint = &CleanerMenuPoint});

}  // namespace
