// The help pages' address and their opening. Opening hands the address to the desktop's browser;
// a desktop without one must not leave the key or the link doing nothing, so the user is told
// where the pages are.

#include "window/help_pages.h"

#include <stdlib.h>

#include "base/str_util.h"
#include "vorn/base/fmt.h"
#include "vorn/component/notification_type.h"
#include "vorn/runtime/app.h"
#include "vorn/text/open_url.h"
#include "window/notifications.h"

namespace {

constexpr const char* kDefaultHelpSite = "https://www.morvanefilemanager.com/";
// Long enough to read and copy an address.
constexpr int kHelpNoticeMs = 8000;

}  // namespace

base::Str HelpSiteTemp() {
  const char* env = getenv("MVX_HELP_SITE");
  base::Str site = env && *env ? base::Str(env) : base::Str(kDefaultHelpSite);
  return site.s[site.len - 1] == '/' ? str::DupTemp(site) : base::fmt("%s/", site);
}

bool AppOpenHelpPage(vorn::Ctx* ctx, base::Str page) {
  base::Str url = base::fmt("%sdocs/%s", HelpSiteTemp(), page);
  if (vorn::OpenUrl(url)) return true;
  if (ctx) {
    AppNotify(ctx, base::fmt("No browser opened the help pages: %s", url), vorn::component::NotificationWarning,
              kHelpNoticeMs);
    vorn::Notify(ctx);
  }
  return false;
}
