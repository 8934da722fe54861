// The recycle-bin place. Until the feature is built, every body here is the least one that keeps
// its callers right. Its dialog never opens yet, so it renders nothing.

#include "places/recycle_bin_posix.h"

#include "commands/command_palette_posix.h"
#include "file_list/file_list.h"
#include "window/places.h"

vorn::El* RenderRecycleBinDialog(AppView*, vorn::Ctx*) { return nullptr; }

bool FileListLoadRecycleBin(FileList*) { return false; }

namespace {

const bool kRecycleBinPlaceRegistered =
    PlaceRegisterOps(PlaceOps{kCmdGoToRecycleBin, kPlaceKindRecycleBin, &FileListLoadRecycleBin, &AppShowRecycleBin});

}  // namespace
