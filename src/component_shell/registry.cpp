// The component library's registration and its process-wide frozen catalogue. The catalogue is
// built under std::call_once, so a second thread never reads a half-registered one; after that it
// is read-only.

#include "component_shell/registry.h"

#include <array>
#include <mutex>

#include "component_shell/basic/basic.h"
#include "component_shell/carousel/carousel.h"
#include "component_shell/chart/chart.h"
#include "component_shell/chat/chat.h"
#include "component_shell/collections/collections.h"
#include "component_shell/command/command.h"
#include "component_shell/compound/compound.h"
#include "component_shell/controls/controls.h"
#include "component_shell/data_table/data_table.h"
#include "component_shell/delegate/delegate.h"
#include "component_shell/display/display.h"
#include "component_shell/empty/empty.h"
#include "component_shell/grid_layout/grid_layout.h"
#include "component_shell/input_group/input_group.h"
#include "component_shell/layout/layout.h"
#include "component_shell/lifecycle/lifecycle.h"
#include "component_shell/media/media.h"
#include "component_shell/navigation/navigation.h"
#include "component_shell/overlays/overlays.h"
#include "component_shell/questionnaire/questionnaire.h"
#include "component_shell/retained_forms/retained_forms.h"
#include "component_shell/scroll/scroll.h"
#include "component_shell/separator/separator.h"
#include "component_shell/settings/settings.h"
#include "component_shell/skeleton/skeleton.h"
#include "component_shell/spinner/spinner.h"
#include "component_shell/structured/structured.h"
#include "component_shell/typed_compound/typed_compound.h"
#include "component_shell/window_effects/window_effects.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/component/init.h"
#include "vorn/headless_components/root.h"

namespace vorn::component_shell {

namespace {

// The 31 binding families in registration order: this order, with each family's own order, fixes
// every component id and the order of the generated component module.
constexpr std::array<RegisterFamilyFn, 31> kFamilies{RegisterSpinner,
                                                     RegisterSeparator,
                                                     RegisterSkeleton,
                                                     RegisterChat,
                                                     RegisterEmpty,
                                                     RegisterInputGroup,
                                                     RegisterControls,
                                                     RegisterDelegateCollections,
                                                     RegisterDelegateCombobox,
                                                     RegisterDelegateSelect,
                                                     RegisterDataTable,
                                                     RegisterDisplay,
                                                     RegisterCompound,
                                                     RegisterTypedCompound,
                                                     RegisterLifecycle,
                                                     RegisterCollections,
                                                     RegisterCommand,
                                                     RegisterWindowEffects,
                                                     RegisterOverlays,
                                                     RegisterRetainedForms,
                                                     RegisterLayout,
                                                     RegisterMedia,
                                                     RegisterScroll,
                                                     RegisterSettings,
                                                     RegisterStructured,
                                                     RegisterNavigation,
                                                     RegisterBasic,
                                                     RegisterChart,
                                                     RegisterCarousel,
                                                     RegisterGridLayout,
                                                     RegisterQuestionnaire};

}  // namespace

// The slice views the constant array without owning it. Since the array has static storage, the
// slice stays valid for the whole process.
shell::Slice<RegisterFamilyFn> Families() {
  return shell::Slice<RegisterFamilyFn>{kFamilies.data(), (i32)kFamilies.size()};
}

// Runs the families in slice order and stops at the first one that returns false, leaving the
// error as that family left it. Nothing is rolled back: if the third of the 31 fails, the first
// two have already run on the registry and the other 28 are not tried. An empty slice succeeds.
bool RegisterFamilies(shell::ComponentRegistry* registry, shell::RegistryError* error,
                      shell::Slice<RegisterFamilyFn> families) {
  for (RegisterFamilyFn family : families) {
    if (!family(registry, error)) return false;
  }
  return true;
}

// Does not open the registry itself; Registry below does that first and then calls this.
bool Register(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterFamilies(registry, error, Families());
}

namespace {

// Shared by Registry and BuildComponents, so both get the same module and hooks. A null registry
// returns false without writing to the error, so the return value is what tells a caller about
// that case.
bool OpenLibraryRegistry(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  if (!registry || !registry->Open(shell::kComponentRegistryApiVersion, shell::kDefaultComponentModule, error)) {
    return false;
  }
  // The hooks are attached only after a successful open. They route library setup and window
  // creation to the functions further down.
  registry->WithInitializer(Initializer).WithWindowOpener(OpenWindowWithRoot);
  return true;
}

}  // namespace

// The short circuit matters: no family runs against a registry that failed to open.
bool Registry(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return OpenLibraryRegistry(registry, error) && Register(registry, error);
}

// Returns no status, so a failure shows up only in the log. The family list is a parameter, which
// lets a caller build a catalogue from a different set than the full one.
void BuildComponents(shell::FrozenComponentRegistry* frozen, shell::Slice<RegisterFamilyFn> families) {
  shell::ComponentRegistry registry;
  shell::RegistryError error;
  // Both return values are dropped here; the kind field of the error decides below whether
  // something is reported.
  if (OpenLibraryRegistry(&registry, &error)) RegisterFamilies(&registry, &error, families);
  if (error.kind != 0) {
    // The message is made with this scratch arena, so the arena is deleted only after the log call
    // has read the text.
    base::Arena* scratch = base::ArenaNew();
    base::Str message = shell::RegistryErrorMessage(scratch, error);
    base::log(base::fmt("vorn-component-shell: %s\n", message));
    base::ArenaDelete(scratch);
  }
  // Runs on the failure path too, so the output is filled from whatever the registry holds by
  // then.
  registry.Freeze(frozen);
}

// The first caller builds while concurrent callers wait, and each call returns the same object. A
// failed registration still completes the once flag, so it is not retried later in the process.
// Family registration must not call this function, because re-entering call_once on the same flag
// from inside its own callback can deadlock.
const shell::FrozenComponentRegistry& Components() {
  static shell::FrozenComponentRegistry frozen;
  static std::once_flag once;
  std::call_once(once, [] { BuildComponents(&frozen, Families()); });
  return frozen;
}

void Init(App* app) {
  if (app) component::Init(app);
}

// The hook form of Init, handed to the registry. It does not set the CatalogueInitialised flag, so
// the first OpenWindowWithRoot for the same app calls Init again even after this has run.
void Initializer(App* app) { Init(app); }

// A null app, window or builder leaves the window as it was.
void MountWindowRoot(App* app, Window* window, shell::RootBuilderFn root, void* user) {
  if (!app || !window || !root) return;
  // The content must exist first because the new Root takes its id. The builder therefore runs
  // before window->root is assigned and cannot rely on finding the new root there.
  EntityId content = root(window, app, user);
  window->root = Root::New(app, window, content);
  // Comes last, once the root is in place for the redraw it asks for.
  AppInvalidate(window);
}

namespace {
// Set once the component library is initialised for an application.
struct CatalogueInitialised {
  // Kept as an app global rather than a static, so a second App in the process gets its own
  // initialisation.
  bool done = false;
};
}  // namespace

Window* OpenWindowWithRoot(App* app, const shell::ComponentWindowOptions& options, shell::RootBuilderFn root,
                           void* user) {
  // The library's window state (dialog stack, sheet, notifications) is attached to windows opened
  // after its initialisation, and nothing else of the shell initialises it: without it the first
  // dialog a script opens would find no layers.
  if (CatalogueInitialised* once = AppGlobalEnsure<CatalogueInitialised>(app); once && !once->done) {
    // Set before Init runs, so a window opened from within Init would not start the initialisation
    // a second time.
    once->done = true;
    Init(app);
  }
  // Works on a copy because the caller's options are const. The title bar setting is then forced
  // to transparent whatever the caller chose, while the other window options pass through
  // unchanged.
  WinOpts opts = options.options;
  opts.transparentTitleBar = true;
  Window* window = WindowOpen(app, options.title, options.width, options.height, opts);
  // When the open fails, the builder is never called and null is returned. When the builder itself
  // is null, MountWindowRoot does nothing and the window is still returned, without a root from
  // here.
  if (window) MountWindowRoot(app, window, root, user);
  return window;
}

}  // namespace vorn::component_shell
