// The stocks dialog. Until the feature is built, every body here is the least one that keeps its
// callers right. The dialog never opens yet, so it renders nothing.

#include "places/stocks_dialog.h"

vorn::El* RenderStocksDialog(AppView*, vorn::Ctx*) { return nullptr; }
