// Services of the S3 back end that the settings and the file model use before (and besides)
// the S3 file system itself.
#pragma once

#include "vorn/base/str.h"

// The endpoint as the S3 back end uses it (temp arena): trimmed, "https://", any path and
// trailing '/' dropped, letters in lower case, "http://" kept; empty means the AWS endpoint.
base::Str S3CanonicalEndpointTemp(base::Str endpoint);

// Marks cached S3 metadata at or below root (prefix ignoring ASCII case) as stale.
void S3MetaForget(base::Str root);
