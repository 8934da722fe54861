// The kit's URL opener: the scheme rule first (web and mail links unless the caller allows any),
// then the open-external hook, then the installed platform backend.

#include "vorn/text/open_url.h"

#include "vorn/runtime/plat.h"
#include "vorn/runtime/window_services.h"

namespace vorn {

namespace {

// The URL starts with the scheme and its colon, letters compared without case.
bool HasScheme(base::Str url, const char* scheme) {
  int i = 0;
  for (; scheme[i]; i++) {
    if (i >= url.len) return false;
    char c = url.s[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return i < url.len && url.s[i] == ':';
}

}  // namespace

bool OpenUrlIsWebScheme(base::Str url) {
  if (!url.s || url.len <= 0) return false;
  return HasScheme(url, "http") || HasScheme(url, "https") || HasScheme(url, "mailto");
}

bool OpenUrl(base::Str url, OpenUrlSchemes schemes) {
  if (!url.s || url.len <= 0) return false;
  if (schemes == OpenUrlSchemes::Web && !OpenUrlIsWebScheme(url)) return false;
  if (OpenExternalHooked(url, false)) return true;
  const PlatBackend* plat = Plat();
  return plat && plat->openExternal && plat->openExternal(url, false);
}

}  // namespace vorn
