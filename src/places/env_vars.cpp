// The environment-variables place. Until the feature is built, every body here is the least one
// that keeps its callers right: the place has no rows to give yet, so loading it fails plainly,
// showing it changes nothing and there is no variable to preview.

#include "places/env_vars.h"

#include "app/app_view.h"
#include "window/file_list_pane.h"

bool FileListLoadEnvVars(FileList*) { return false; }
bool AppShowEnvVars(AppView* view) { return AppShowSyntheticList(view, FileListLoadEnvVars); }
vorn::El* RenderEnvVarPreview(AppView*, vorn::Ctx*) { return nullptr; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kEnvVarsRegistered = AppFeatureRegister(AppFeature{.placeKind = kPlaceKindEnvironment,
                                                              .loadPlace = &FileListLoadEnvVars,
                                                              .showPlace = &AppShowEnvVars,
                                                              .renderUnderList = &RenderEnvVarPreview});

}  // namespace
