// Forgetting cached index data of a store path. Until folder sizes of stores are scanned and
// indexed there is nothing cached for a path, so there is nothing to forget.
#include "fs/remote_index.h"

void RemoteIndexForget(base::Str) {}
