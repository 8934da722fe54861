// The component library's start-up: the steps run in a fixed order, each safe to repeat, so
// the script bindings may call Init again for an application that already has it. On this
// platform the scrollbar mode follows the desktop's overlay-scrolling setting (the headless
// platform has none, and the themes keep their modes there).

#include "vorn/component/init.h"

#include "vorn/component/carousel_state.h"
#include "vorn/component/command.h"
#include "vorn/component/input_language.h"
#include "vorn/component/notification_system.h"
#include "vorn/component/window_state.h"
#include "vorn/data_view/diff.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/base_init.h"
#include "vorn/headless_components/calendar.h"
#include "vorn/headless_components/list.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/headless_components/root.h"
#include "vorn/headless_components/table_state.h"
#include "vorn/headless_components/tooltip.h"
#include "vorn/text_view/text_view_state.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Step 10: the key tables of the date picker, carousel, list and command contexts.
void InitKeyTables() {
  DatePickerInitKeys();
  CarouselInitKeys();
  ListInitKeys();
  CommandInitKeys();
}

// Step 13: the remaining key contexts.
void InitRemainingKeys() {
  PopupMenuInitKeys();
  TableInitKeys();
  TextViewInitKeys();
  SelectInitKeys();
  DiffInitKeys();
}

}  // namespace

void UiGlobalStateInit(App* app) {
  if (app) BaseGlobalStateOf(app);
}

void RootInit(App* app) {
  if (!app) return;
  Root::RegisterPlugin(app, &kWindowStatePlugin);
  TooltipInstallRenderer(app, &TooltipRenderAnimated);
}

void Init(App* app) {
  if (!app) return;
  RegistryOf(app);
  UiGlobalStateInit(app);
  BaseInit(app);
  ThemeSyncBase(app);
  ThemeSyncScrollbarAppearance(app);  // leaves the modes alone on the headless platform
  InputLanguageInit(app);
  RootInit(app);
  InitKeyTables();
  NotificationInitSystem(app);  // step 11: the notification system serves this application
  InitRemainingKeys();
}

}  // namespace vorn::component
