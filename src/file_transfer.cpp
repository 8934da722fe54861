// File transfers of a window. Until the feature is built, every body here is the least one that
// keeps its callers right. No transfer is ever started yet: there is nothing to hand off or free
// and no panel or question to draw.

#include "file_transfer.h"

void FileTransferHandOff(AppView*, AppView*) {}
void FileTransferFreeView(AppView*) {}
vorn::El* RenderFileTransfer(AppView*, vorn::Ctx*) { return nullptr; }
vorn::El* RenderTransferConflict(AppView*, vorn::Ctx*) { return nullptr; }
