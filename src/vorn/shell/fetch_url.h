#pragma once
// The one parser of every URL a script request, a redirect hop, a text view image or a grant check
// deals with: absolute http and https URLs with a plain host and an optional port, no
// credentials. The parts point into the URL text (the default path "/" aside), so a parsed record
// is valid only while that text lives.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn::shell {

// The longest URL the parser takes, in bytes.
constexpr int kFetchUrlMaxBytes = 32768;

struct FetchUrl {
  base::Str scheme;  // "http" or "https" as written, in any case
  // A bracketed IPv6 literal keeps its brackets, so that grants, the same-origin test and the
  // request all see the one text "[::1]".
  base::Str host;
  base::Str path;  // without query and fragment; "/" when the URL has none
  u16 port = 0;
  bool has_port = false;
};

// The exported copy of the same parts.
struct FetchParsedUrl {
  base::Str scheme;
  base::Str host;
  base::Str path;
  u16 port = 0;
  bool has_port = false;
};

// True with the parts, or false with the message of the first failing check (a static text).
bool ParseFetchUrl(base::Str url, FetchUrl* out, base::Str* error);
// The same checks without a message.
bool FetchParseUrl(base::Str url, FetchParsedUrl* out);
// 1 to 5 decimal digits with a value from 1 to 65535.
bool ParsePort(base::Str text, u16* port);

}  // namespace vorn::shell
