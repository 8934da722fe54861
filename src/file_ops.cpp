// File operation dialogs and the file context menu. Until the feature is built, every body here is
// the least one that keeps its callers right. None of them opens yet, so each renders nothing and
// the menu keeps no data to release nor anything to dismiss.

#include "file_ops.h"

vorn::El* RenderCopyFilesDialog(AppView*, vorn::Ctx*) { return nullptr; }
vorn::El* RenderMakeArchiveDialog(AppView*, vorn::Ctx*) { return nullptr; }
vorn::El* RenderChecksumDialog(AppView*, vorn::Ctx*) { return nullptr; }
vorn::El* RenderFileMenu(AppView*, vorn::Ctx*) { return nullptr; }
void AppReleaseOpenWithMenu(AppView*) {}
void AppShowFileMenu(AppView*, vorn::Ctx*, float, float, bool) {}
bool FileMenuIsOpen(vorn::Ctx*) { return false; }
void FileMenuDismiss(AppView*, vorn::Ctx*) {}
void AppMenuColumns(vorn::component::PopupMenu*, vorn::Ctx*) {}
