#pragma once
// Opening a URL with the desktop's default handler. Only web and mail links open unless the
// caller opts in to other schemes (file:, custom handlers): menu rows, links and language
// providers supply these strings, and a link must not start a program. A host may take any URL
// over through the open-external hook; nothing ever goes through a shell.

#include "vorn/base/str.h"

namespace vorn {

enum class OpenUrlSchemes : unsigned char { Web, Any };

// True when the URL's scheme is http, https or mailto (letters compared without case).
bool OpenUrlIsWebScheme(base::Str url);
// True when the hook or the platform took the URL; false for an empty URL or a scheme refused.
bool OpenUrl(base::Str url, OpenUrlSchemes schemes = OpenUrlSchemes::Web);

}  // namespace vorn
