// The put.io account dialog. Until the feature is built, every body here is the least one that
// keeps its callers right. The dialog never opens and no sign-in listener is started yet.

#include "remote/putio_dialog.h"

vorn::El* RenderPutioDialog(AppView*, vorn::Ctx*) { return nullptr; }
void PutioDialogFreeView(AppView*) {}
