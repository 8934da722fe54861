// The S3 object-metadata cache. Until the S3 back end keeps one there is nothing cached, so
// forgetting has nothing to mark.
#include "fs/fs_s3.h"

void S3MetaForget(base::Str) {}
