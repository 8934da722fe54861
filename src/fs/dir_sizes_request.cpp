// Folder sizes asked for by a freshly loaded list. No size jobs are kept yet, so no folder size
// is known and nothing would ever apply a pending one: the list is left as loaded, without a
// waiting mark that no worker would clear.
#include "fs/dir_sizes.h"

void DirSizesRequest(FileList*) {}
