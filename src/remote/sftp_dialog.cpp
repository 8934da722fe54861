// The SFTP account dialog. Until the feature is built, every body here is the least one that keeps
// its callers right. The dialog never opens yet, so it renders nothing.

#include "remote/sftp_dialog.h"

vorn::El* RenderSftpDialog(AppView*, vorn::Ctx*) { return nullptr; }
