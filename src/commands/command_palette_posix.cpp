// Launch candidates and command-line requests on this platform. Until the feature is built, every
// body here is the least one that keeps its callers right. No command line carries a path-delete or
// start-up-approval request here, and the dialog never opens.

#include "commands/command_palette_posix.h"

#include "file_list/file_list.h"
#include "file_list/places.h"

int HandlePathDeleteArg(int, char**) { return -1; }
int HandleStartupApprovedArg(int, char**) { return -1; }
vorn::El* RenderPathDeleteDialog(AppView*, vorn::Ctx*) { return nullptr; }

bool FileListLoadInstalledPrograms(FileList*) { return false; }
bool FileListLoadStartupPrograms(FileList*) { return false; }
bool FileListLoadPathDirectories(FileList*) { return false; }
bool AppShowInstalledPrograms(AppView*) { return false; }
bool AppShowStartupPrograms(AppView*) { return false; }
bool AppShowPathDirectories(AppView*) { return false; }
bool AppShowRecycleBin(AppView*) { return false; }

namespace {

// The places of the table these lists are.
const bool kProgramPlacesRegistered =
    PlaceRegisterOps(PlaceOps{kCmdShowInstalledPrograms, kPlaceKindInstalled, &FileListLoadInstalledPrograms,
                              &AppShowInstalledPrograms}) &&
    PlaceRegisterOps(
        PlaceOps{kCmdShowStartupPrograms, kPlaceKindStartup, &FileListLoadStartupPrograms, &AppShowStartupPrograms}) &&
    PlaceRegisterOps(PlaceOps{kCmdShowPath, kPlaceKindPath, &FileListLoadPathDirectories, &AppShowPathDirectories});

}  // namespace
