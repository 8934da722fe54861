// What the put.io and pixeldrain back ends share: the services' origins (settings the program
// installs, each overridden by an environment variable, so a test points them at a stand-in on
// 127.0.0.1), the store finders the settings install (this layer includes no settings header),
// and the small encoders of their requests.
#pragma once

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"

enum WebOrigin : int {
  kWebOriginPutioApi = 0,     // MVX_PUTIO_API
  kWebOriginPutioUpload = 1,  // MVX_PUTIO_UPLOAD
  kWebOriginPixeldrain = 2,   // MVX_PIXELDRAIN_API
  kWebOriginCount = 3,
};

// The built-in origin of each service ("https://" and its public host).
base::Str WebOriginDefault(WebOrigin which);
// The environment variable that overrides it ("MVX_PUTIO_API", ...).
const char* WebOriginEnvName(WebOrigin which);
// The settings' value (any thread; an empty one restores the default).
void FsSetWebOrigin(WebOrigin which, base::Str origin);
// The origin requests go to (temp arena), without a trailing '/': the environment variable
// when it is set and not empty, else the setting, else the default.
base::Str WebOriginTemp(WebOrigin which);

// A put.io or pixeldrain store as the settings keep it (copies in the reader's temp arena).
struct PutioStoreInfo {
  base::Str Name, Token;
};
struct PixeldrainStoreInfo {
  base::Str Name, ApiKey;
};
using PutioStoreFindFn = bool (*)(base::Str name, PutioStoreInfo* info);
using PixeldrainStoreFindFn = bool (*)(base::Str name, PixeldrainStoreInfo* info);
// Any thread; until a finder is installed no store is found.
void FsSetPutioStoreFind(PutioStoreFindFn find);
void FsSetPixeldrainStoreFind(PixeldrainStoreFindFn find);
bool FsPutioStoreFind(base::Str name, PutioStoreInfo* info);
bool FsPixeldrainStoreFind(base::Str name, PixeldrainStoreInfo* info);

// Standard Base64 with '=' padding (temp arena).
base::Str WebBase64Temp(base::Str bytes);
// Every byte but A-Z, a-z, 0-9, '-', '.', '_' and '~' as '%' and two upper-case hex digits.
void WebAppendEncoded(base::StrBuilder& b, base::Str text);
// The scheme, host and port of an absolute URL ("http://127.0.0.1:8080"), a view into url;
// empty when it has no "://".
base::Str WebOriginOf(base::Str url);
