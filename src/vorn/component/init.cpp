// The component library's start-up: the steps run in a fixed order, each safe to repeat, so
// the script bindings may call Init again for an application that already has it. On this
// platform the scrollbar mode follows the desktop's overlay-scrolling setting (the headless
// platform has none, and the themes keep their modes there).

#include "vorn/component/init.h"

#include "vorn/component/carousel_state.h"
#include "vorn/component/command.h"
#include "vorn/component/diff.h"
#include "vorn/component/notification_system.h"
#include "vorn/component/window_state.h"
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

// Syntax contexts 1 and 2 (strings and comments), where no pair is closed automatically.
const char kInitNotInStringOrComment[] = {1, 2};
constexpr base::Str kInitNotIn(kInitNotInStringOrComment, 2);
constexpr const char* kInitCloserPermitting = ";:.,=}])>";
// A line ending in an opener or a colon indents the next one; a line starting with a closer
// dedents itself.
constexpr const char* kPythonIncrease = "[\\{\\(\\[:]\\s*$";
constexpr const char* kPythonDecrease = "^\\s*[\\}\\)\\]]";

LanguageConfig InitTextConfig() {
  LanguageConfig c;
  c.closingPairsInUse = 1;
  c.closerPermitting = base::Str(kInitCloserPermitting);
  return c;
}

LanguageConfig InitJsonConfig() {
  LanguageConfig c = InitTextConfig();
  c.brackets = kJsonBrackets;
  c.bracketCount = 2;
  c.closingPairs = kJsonPairs;
  c.closingPairCount = 3;
  return c;
}

LanguageConfig InitPythonConfig() {
  LanguageConfig c = LanguageConfig::Default();  // the kit's brackets and closing pairs
  c.closingPairsInUse = 1;
  c.closerPermitting = base::Str(kInitCloserPermitting);
  c.increaseIndentPattern = base::Str(kPythonIncrease);
  c.decreaseIndentPattern = base::Str(kPythonDecrease);
  c.rulesKind = 2;  // patterns
  return c;
}

// Step 10: the key tables of the date picker, carousel, list and command contexts.
void InitKeyTables() {
  DatePickerInitKeys();
  CarouselInitKeys();
  ListInitKeys();
  CommandInitKeys();
}

// Step 11: the notification system knows its application.
void InitNotificationSystem(App* app) {
  NotificationSystemState* n = AppGlobalEnsure<NotificationSystemState>(app);
  if (n && !n->app) n->app = app;
  gSysApp = app;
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

const BracketPair kJsonBrackets[2] = {{"{", "}"}, {"[", "]"}};
const ClosingPair kJsonPairs[3] = {{"{", "}", kInitNotIn}, {"[", "]", kInitNotIn}, {"\"", "\"", kInitNotIn}};

void UiGlobalStateInit(App* app) {
  if (app) BaseGlobalStateOf(app);
}

void RootInit(App* app) {
  if (!app) return;
  Root::RegisterPlugin(app, &kWindowStatePlugin);
  if (TooltipRendererDefault* r = AppGlobalEnsure<TooltipRendererDefault>(app)) r->render = TooltipRenderAnimated;
}

void Init(App* app) {
  if (!app) return;
  RegistryOf(app);
  UiGlobalStateInit(app);
  BaseInit(app);
  ThemeSyncBase(app);
  ThemeSyncScrollbarAppearance(app);  // leaves the modes alone on the headless platform
  InputSetLanguageConfig(app, base::Str("text"), InitTextConfig());
  InputSetLanguageConfig(app, base::Str("json"), InitJsonConfig());
  InputSetLanguageConfig(app, base::Str("python"), InitPythonConfig());
  RootInit(app);
  InitKeyTables();
  InitNotificationSystem(app);
  // The kit empties its hook list when an application shuts down, so the hook is offered on
  // every call (the list keeps one entry per function) rather than once per process: a later
  // application in the same process keeps it too.
  AppOnShutdown(SysNotifyShutdown);
  gSysInited = true;
  InitRemainingKeys();
}

}  // namespace vorn::component
