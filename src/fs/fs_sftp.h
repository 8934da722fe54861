// Services of the SFTP back end that the settings use before (and besides) the SFTP file
// system itself.
#pragma once

#include "vorn/base/str.h"

// Checks an SFTP account before it is stored (host, user and key file are trimmed first). On
// failure a sentence for the user goes into err (when given) and the result is false; on
// success err is emptied.
bool SftpValidate(base::Str host, int port, base::Str user, base::Str password, base::Str keyFile, base::Str keyPass,
                  char* err, int errLen);

// Drops cached folder listings of the server named in root (an "sftp://" path) at or below
// the root's path.
void SftpListCacheForget(base::Str root);
