#pragma once
// The product's help pages, opened in the browser: the tips' "Help/..." links, and F1 in the file
// list when no command has the key. The site is MVX_HELP_SITE when set (tests name one on
// 127.0.0.1), else the product's own.

#include "vorn/base/str.h"

namespace vorn {
struct Ctx;
}

// The host of the help pages, ending in "/" ("https://host/").
base::Str HelpSiteTemp();
// Opens the site's page "docs/" followed by page (which may hold a "#" anchor); when no browser
// takes it, a notification says so and names the address, and the result is false.
bool AppOpenHelpPage(vorn::Ctx* ctx, base::Str page);
