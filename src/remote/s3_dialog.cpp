// The S3 account dialog. Until the feature is built, every body here is the least one that keeps
// its callers right. The dialog never opens yet, so it renders nothing.

#include "remote/s3_dialog.h"

vorn::El* RenderS3Dialog(AppView*, vorn::Ctx*) { return nullptr; }
