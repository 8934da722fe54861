// The lifecycle family: Tooltip, a kit button with a text tooltip, and the application menu bar.
// MenuItem, MenuSeparator and Menu are data carriers; MenuBar installs their menus as the
// application's menus through an app effect of the script's root view (the menus that were there
// come back when the effect is replaced or the view goes) and draws the installed menus as an
// in-window bar.
//
//   MenuItem / MenuSeparator ── Carrier(Entry) ── Menu ── Carrier(MenuSpec) ── MenuBar
//   MenuBar ── fingerprint ── ComponentAppEffects::Replace("menu-bar:<label>") ── posted install
//       ── InstallMenus (snapshot the installed, BaseSetAppMenus) │ RestoreMenus ── DropOwnedMenus
//   MenuBar ── BaseAppMenus ── AppMenuBar (PopupFor each installed menu)

#include "component_shell/lifecycle/lifecycle.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/component/app_menu_bar.h"
#include "vorn/component/button.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/runtime/menus.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/shell_action.h"

namespace vorn::component_shell::lifecycle {

namespace {

using menu::BoolOp;
using menu::Entry;
using menu::ItemSpec;
using menu::Label;
using menu::MenuSpec;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// --- Constructors and methods ---

bool component_shell_lifecycle_menu_ConstructItem(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Both strings are required, since an item without an action would have nothing to dispatch. The
  // action text is only stored here; ScriptActionId checks it when the item is materialized.
  if (!args || count != 2 || !CarouselNonemptyId(args[0]) || !CarouselNonemptyId(args[1]))
    return build->Fail(base::Str("MenuItem expects non-empty label and action"));
  ItemSpec* item = build->New<ItemSpec>();
  if (!item) return build->Fail(base::Str("out of memory"));
  item->label = args[0].text;
  item->action = args[1].text;
  return true;
}

// K is both the op kind that is recorded and the choice of message. The recorder for Disabled
// serves MenuItem and Menu alike.
template <u8 K>
bool component_shell_lifecycle_menu_RecordBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(
        base::Str(K == BoolOp::Disabled ? "Menu.disabled expects one boolean" : "Menu.checked expects one boolean"));
  return RecordOp<BoolOp>(build, K, &BoolOp::value, args[0].boolean);
}

// The arguments are not looked at beyond their count. RecordEmpty then gives the node a payload
// without data.
bool component_shell_lifecycle_menu_ConstructSeparator(PayloadBuild* build, const ComponentArgument*, i32 count) {
  if (count != 0) return build->Fail(base::Str("MenuSeparator expects no arguments"));
  return RecordEmpty(build, nullptr, 0);
}

// Menu and MenuBar share the Label payload, and Bar changes nothing but the error text.
template <u8 Bar>
bool component_shell_lifecycle_menu_ConstructLabel(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || !CarouselNonemptyId(args[0]))
    return build->Fail(base::Str(Bar ? "MenuBar expects a non-empty label" : "Menu expects a non-empty label"));
  Label* label = build->New<Label>();
  if (!label) return build->Fail(base::Str("out of memory"));
  label->label = args[0].text;
  return true;
}

bool component_shell_lifecycle_tooltip_Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 3) return build->Fail(base::Str("Tooltip(id, label, text) expects three strings"));
  // Kinds are checked for all three arguments before emptiness is checked for any. Tooltip("", 3,
  // "x") therefore reports that three strings are expected, not that the id is empty.
  for (i32 i = 0; i < 3; i++)
    if (args[i].kind != shell::ArgumentString)
      return build->Fail(base::Str("Tooltip(id, label, text) expects three strings"));
  for (i32 i = 0; i < 3; i++)
    if (!CarouselNonemptyId(args[i])) return build->Fail(base::Str("Tooltip id, label, and text must not be empty"));
  tooltip::TooltipPayload* payload = build->New<tooltip::TooltipPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  payload->label = args[1].text;
  payload->text = args[2].text;
  return true;
}

// --- Materialize: data parts ---

El* component_shell_lifecycle_menu_MaterializeItem(MaterializeRequest* request) {
  const ItemSpec* spec = PayloadAs<ItemSpec>(&request->payload);
  if (!spec) {
    request->Fail(base::Str("MenuItem incompatible payload"));
    return nullptr;
  }
  // The entry lives in the frame arena. It has to last until MenuBar has read it through Menu, but
  // not beyond this frame: OwnMenus copies what is kept longer.
  auto* entry = base::ArenaNew<Entry>(request->ctx->arena);
  if (!entry) return nullptr;
  // The struct copy still points at the recorded strings, so the label and action are replaced
  // with frame copies right after it.
  entry->item = *spec;
  entry->item.label = FrameText(request, spec->label);
  entry->item.action = FrameText(request, spec->action);
  // The shell may keep a disabled call as the node's behaviour; a recorded call then follows it.
  entry->item.disabled = request->disabled;
  // Ops run in call order and override the value from the request, so disabled(false) enables an
  // item that request->disabled had switched off.
  EachMethod<BoolOp>(request, [&](const BoolOp& op) {
    if (op.kind == BoolOp::Disabled) entry->item.disabled = op.value;
    else entry->item.checked = op.value;
  });
  // An item is data with no element to style, so a style is an error and is not dropped quietly.
  if (!RejectStyle(request, "MenuItem")) return nullptr;
  // An action id that is not accepted fails the item here, before it can get into an installed
  // menu.
  if (!ScriptActionId(request, spec->action)) return nullptr;
  return Carrier(request->ctx, &shell::PayloadTagOf<Entry>::tag, entry);
}

// A separator is carried as an Entry under the same tag as an item. That lets Menu collect both
// with one TakeChildren<Entry> call and keep their order.
El* component_shell_lifecycle_menu_MaterializeSeparator(MaterializeRequest* request) {
  if (!RejectStyle(request, "MenuSeparator")) return nullptr;
  auto* entry = base::ArenaNew<Entry>(request->ctx->arena);
  if (!entry) return nullptr;
  entry->kind = Entry::Separator;
  return Carrier(request->ctx, &shell::PayloadTagOf<Entry>::tag, entry);
}

// Each typed child materialized in order, named as allowed, its carried record handed to take;
// false after failing the request.
template <class Record, class Take>
bool TakeChildren(MaterializeRequest* request, const char* const* allowed, i32 allowed_count, const char* failure,
                  const char* carried, Take&& take) {
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return false;
  for (i32 i = 0; i < count; i++) {
    // The name is compared before the child is materialized. A child with no name matches nothing
    // and is refused.
    bool named = false;
    for (i32 a = 0; a < allowed_count; a++)
      named = named || (children[i].name && base::StrEq(base::Str(children[i].name), allowed[a]));
    if (!named) return request->Fail(base::Str(failure));
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return false;
    // The tag and the cast both come from Record, so a matching tag guarantees the pointer type.
    // The name check alone would not.
    auto* record = static_cast<Record*>(TakeCarried(request, el, &shell::PayloadTagOf<Record>::tag, carried));
    if (!record) return false;
    take(*record);
  }
  return true;
}

const char* const kMenuChildren[] = {"MenuItem", "MenuSeparator"};
const char* const kBarChildren[] = {"Menu"};

// Turns a Menu node into a MenuSpec in the frame arena: label, disabled flag and a copy of each
// child entry in script order. Nothing is installed or drawn at this level.
El* component_shell_lifecycle_menu_MaterializeMenu(MaterializeRequest* request) {
  const Label* label = PayloadAs<Label>(&request->payload);
  if (!label) {
    request->Fail(base::Str("Menu incompatible payload"));
    return nullptr;
  }
  base::Arena* frame = request->ctx->arena;
  auto* spec = base::ArenaNew<MenuSpec>(frame);
  if (!spec) return nullptr;
  spec->label = FrameText(request, label->label);
  spec->disabled = request->disabled;
  // Only Disabled is read. The menu's method table offers no checked call.
  EachMethod<BoolOp>(request, [&](const BoolOp& op) {
    if (op.kind == BoolOp::Disabled) spec->disabled = op.value;
  });
  if (!RejectStyle(request, "Menu")) return nullptr;
  if (!TakeChildren<Entry>(request, kMenuChildren, 2, "Menu accepts only MenuItem or MenuSeparator children",
                           "Menu entry", [&](const Entry& entry) { spec->entries.Append(frame, entry); }))
    return nullptr;
  return Carrier(request->ctx, &shell::PayloadTagOf<MenuSpec>::tag, spec);
}

// --- The installed menus ---

// Menus kept in an arena of their own: what a bar installs, or the snapshot it restores.
struct OwnedMenus {
  // Owns the array, the titles and the rows, so deleting it frees the whole set at once. No single
  // menu may be freed or handed on separately.
  base::Arena* arena = nullptr;
  MenuDef* menus = nullptr;
  i32 count = 0;
};

// Takes void* because it serves as the release callback for two records: the menus to install and
// the snapshot to restore. The arena goes first, as its pointer is stored in the record.
void DropOwnedMenus(void* data) {
  auto* owned = static_cast<OwnedMenus*>(data);
  if (!owned) return;
  if (owned->arena) base::ArenaDelete(owned->arena);
  delete owned;
}

// A deep copy of the menus into a new record.
OwnedMenus* CopyMenus(const MenuDef* menus, i32 count) {
  auto* owned = new (std::nothrow) OwnedMenus();
  if (!owned) return nullptr;
  owned->arena = base::ArenaNew();
  // With no menus the record is still valid and has a count of 0. Restoring such a snapshot puts
  // back an empty menu set.
  if (!owned->arena || count <= 0 || !menus) return owned;
  owned->menus = ArenaNewArray<MenuDef>(owned->arena, count);
  if (!owned->menus) return owned;
  owned->count = count;
  for (i32 i = 0; i < count; i++) {
    // Copies the plain fields, then replaces each pointer that would still lead into the source.
    // The source may be gone by the time the copy is used.
    owned->menus[i] = menus[i];
    owned->menus[i].title = base::StrDup(owned->arena, menus[i].title);
    owned->menus[i].rows = CopyMenuRows(owned->arena, menus[i].rows, menus[i].rowCount);
    // Keeps the count in step with the pointer, so that no reader walks over null rows.
    if (!owned->menus[i].rows) owned->menus[i].rowCount = 0;
  }
  return owned;
}

// Puts the snapshot back but does not free it. Freeing is the job of the release callback, which
// can then also run when nothing has to be restored.
void RestoreMenus(App* app, void* data) {
  auto* snapshot = static_cast<OwnedMenus*>(data);
  if (app && snapshot) BaseSetAppMenus(app, snapshot->menus, snapshot->count);
}

// The apply callback of the effect. It returns what the effect needs to undo itself: the function
// that restores, the function that frees and the snapshot both of them work on.
shell::ComponentInstalledApp InstallMenus(App* app, void* data) {
  auto* owned = static_cast<OwnedMenus*>(data);
  int installed = 0;
  const MenuDef* current = BaseAppMenus(app, &installed);
  // The snapshot must be taken before BaseSetAppMenus. Taken afterwards, it would hold the bar's
  // own menus and the earlier ones would be lost. It is a deep copy because the current set is
  // about to be replaced.
  OwnedMenus* snapshot = CopyMenus(current, installed);
  if (owned) BaseSetAppMenus(app, owned->menus, owned->count);
  shell::ComponentInstalledApp restore;
  restore.uninstall = RestoreMenus;
  restore.release = DropOwnedMenus;
  restore.handle = snapshot;
  return restore;
}

// The menus of a render as owned menu definitions: an item's action becomes its shell action id; a
// disabled menu's rows are disabled too, since a platform menu bar may not grey a whole menu.
OwnedMenus* OwnMenus(MenuSpec* const* specs, i32 count) {
  // The specs live in the frame arena, while installed menus outlast the frame. Every string taken
  // over is therefore duplicated into the record's own arena.
  auto* owned = new (std::nothrow) OwnedMenus();
  if (!owned) return nullptr;
  owned->arena = base::ArenaNew();
  if (!owned->arena || count <= 0) return owned;
  owned->menus = ArenaNewArray<MenuDef>(owned->arena, count);
  if (!owned->menus) return owned;
  owned->count = count;
  for (i32 i = 0; i < count; i++) {
    MenuSpec* spec = specs[i];
    MenuDef& def = owned->menus[i];
    def.title = base::StrDup(owned->arena, spec->label);
    def.flags = spec->disabled ? 1 : 0;
    i32 rows = (i32)spec->entries.Size();
    MenuRow* out = ArenaNewArray<MenuRow>(owned->arena, rows);
    if (!out) continue;
    for (i32 r = 0; r < rows; r++) {
      const Entry& entry = spec->entries[r];
      if (entry.kind == Entry::Separator) {
        // A separator sets only its flag; label and action stay as allocated.
        out[r].separator = true;
        continue;
      }
      out[r].label = base::StrDup(owned->arena, entry.item.label);
      out[r].action = shell::ShellActionOf(entry.item.action);
      // Either flag is enough: an enabled item in a disabled menu comes out disabled.
      out[r].disabled = entry.item.disabled || spec->disabled;
      out[r].checked = entry.item.checked;
    }
    def.rows = out;
    def.rowCount = rows;
  }
  return owned;
}

// The bytes are taken from the lowest up by shifting, so the hash does not depend on the machine's
// byte order. The value 0x0102 is fed as 02, 01 and six zeros.
void HashU64(u64* h, u64 v) {
  u8 bytes[8];
  for (int i = 0; i < 8; i++) bytes[i] = (u8)(v >> (8 * i));
  *h = base::Fnv1a64(*h, bytes, 8);
}
// The length goes in before the text to mark where it ends. Without it, label "ab" with action "c"
// would hash like "a" with "bc". A null text and an empty one both count as length 0.
void HashText(u64* h, base::Str text) {
  HashU64(h, (u64)(text.s && text.len > 0 ? text.len : 0));
  if (text.s && text.len > 0) *h = base::Fnv1a64(*h, text.s, (size_t)text.len);
}
void HashByte(u64* h, u8 b) { *h = base::Fnv1a64(*h, &b, 1); }

// What decides the installed menus, so that an unchanged render installs nothing.
u64 Fingerprint(MenuSpec* const* specs, i32 count) {
  u64 h = base::kFnv64Offset;
  // Counts are hashed ahead of the lists they describe, so an entry moving from the end of one
  // menu to the start of the next changes the result.
  HashU64(&h, (u64)count);
  for (i32 i = 0; i < count; i++) {
    MenuSpec* spec = specs[i];
    HashText(&h, spec->label);
    HashByte(&h, spec->disabled ? 1 : 0);
    HashU64(&h, (u64)spec->entries.Size());
    for (i32 r = 0; r < (i32)spec->entries.Size(); r++) {
      const Entry& entry = spec->entries[r];
      HashByte(&h, entry.kind);
      // A separator contributes its kind and nothing more, since its item fields are not used.
      if (entry.kind != Entry::Item) continue;
      HashText(&h, entry.item.label);
      HashText(&h, entry.item.action);
      HashByte(&h, entry.item.disabled ? 1 : 0);
      HashByte(&h, entry.item.checked ? 1 : 0);
    }
  }
  return h;
}

// Builds one popup and calls itself for submenus. It reads installed MenuRow data and not the
// script's specs, so it can also draw menus that this bar did not make.
component::PopupMenu* PopupFor(Ctx* ctx, base::Str id, const MenuRow* rows, i32 count) {
  component::PopupMenu* popup = component::PopupMenu::New(ctx, id);
  if (!popup) return nullptr;
  for (i32 i = 0; i < count; i++) {
    const MenuRow& row = rows[i];
    // Rows with a role are left out of the in-window popup. They still count in i, so skipping one
    // does not change the ids of later submenus.
    if (row.role != 0) continue;
    if (row.separator) {
      popup->Separator();
      continue;
    }
    // A row with a submenu pointer but no rows in it falls through and is drawn as an ordinary
    // item.
    if (row.submenu && row.submenuCount > 0) {
      component::PopupMenu* child =
          PopupFor(ctx, base::StrDup(ctx->arena, base::fmt("%s-%d", id, i)), row.submenu, row.submenuCount);
      component::MenuItem* item = child ? component::MenuAdd(popup, component::PopupMenuItem::Submenu) : nullptr;
      // If the child popup or its item cannot be made, that one row is dropped and the rest of the
      // menu is still built. For id "menu-0", the submenu at row 2 gets the id "menu-0-2".
      if (!item) continue;
      item->label = row.label;
      item->submenu = child;
      // Links the open state of the child to that of its parent. The state is looked up through
      // the app and may be absent, in which case the link is skipped.
      if (PopupMenuState* state = EntityGet(ctx->app, child->state)) state->parent = popup->state.id;
      continue;
    }
    popup->MenuWithAction(row.label, row.action, row.arg)->Disabled(row.disabled)->Checked(row.checked);
  }
  return popup;
}

// Works in two halves. The first collects the menus and hands them to an app effect for
// installing; the second draws whatever is installed at this moment. The two meet only through the
// app's menu set.
El* MaterializeBar(MaterializeRequest* request) {
  const Label* label = PayloadAs<Label>(&request->payload);
  if (!label) {
    request->Fail(base::Str("MenuBar incompatible payload"));
    return nullptr;
  }
  shell::ComponentAppEffects effects;
  // Asked for first, so that a bar in a place without app effects fails before any of its children
  // are materialized.
  if (!request->AppEffects(&effects)) return nullptr;
  Ctx* ctx = request->ctx;
  base::ArenaVec<MenuSpec*> specs;
  if (!TakeChildren<MenuSpec>(request, kBarChildren, 1, "MenuBar accepts only Menu children", "Menu",
                              [&](MenuSpec& spec) { specs.Append(ctx->arena, &spec); }))
    return nullptr;
  i32 count = (i32)specs.Size();
  // Fingerprint and OwnMenus take a plain pointer and count, so the vector is copied into an
  // array. If the array is null, both are called with a count of 0.
  MenuSpec** list = ArenaNewArray<MenuSpec*>(ctx->arena, count);
  for (i32 i = 0; list && i < count; i++) list[i] = specs[i];
  // Sixteen hex digits with leading zeros, so the text has a fixed width: a hash of 0xab gives
  // "00000000000000ab".
  base::Str fingerprint =
      base::StrDup(ctx->arena, base::fmt("%016llx", (unsigned long long)Fingerprint(list, list ? count : 0)));
  base::Str key = base::StrDup(ctx->arena, base::fmt("shell-menu-bar:%s", label->label));

  // Built on each render, before it is known whether the fingerprint has changed. The release
  // callback set below is what frees the record.
  OwnedMenus* owned = OwnMenus(list, list ? count : 0);
  if (!owned) return nullptr;
  shell::ComponentAppEffectInstall install;
  install.apply = InstallMenus;
  install.release = DropOwnedMenus;
  install.user = owned;
  base::Str error;
  // The key contains the label, so a bar that keeps its label replaces its own earlier effect. Two
  // bars with the same label under one root view would share one key. A failure is passed on with
  // the text that Replace wrote.
  if (!effects.Replace(base::fmt("menu-bar:%s", label->label), fingerprint, ctx->window, ctx->app, install, &error,
                       ctx->arena)) {
    request->Fail(error);
    return nullptr;
  }

  // The bar's state is keyed by the bar's element id; its popup menus are keyed inside it.
  component::AppMenuBar* builder = nullptr;
  {
    // Opens the bar's scope for its state and its popup menus. The ids "menu-0", "menu-1" and so
    // on are plain positions and need this scope to keep two bars apart.
    IdScope scope(ctx, key);
    Entity<component::AppMenuBarState> state = KeyedEntity<component::AppMenuBarState>(ctx, ctx->scope);
    // The builder is created in the outer scope, because it applies key itself; inside the new
    // scope the key would count twice. The inner scope is put back for the popup menus, and the
    // destructor of IdScope must find it so.
    u32 inner = ctx->scope;
    ctx->scope = scope.saved;
    builder = component::AppMenuBar::New(ctx, key, state);
    ctx->scope = inner;
    int installed = 0;
    // Reads the installed menus and not the specs. As the install is posted, a render that changes
    // the menus can still draw the previous set.
    const MenuDef* menus = BaseAppMenus(ctx->app, &installed);
    for (int i = 0; builder && menus && i < installed; i++) {
      base::Str id = base::StrDup(ctx->arena, base::fmt("menu-%d", i));
      builder->Menu(menus[i].title, PopupFor(ctx, id, menus[i].rows, menus[i].rowCount));
    }
  }
  El* bar = builder ? builder->IntoEl() : nullptr;
  El* outer = Div(ctx->arena);
  if (!outer) return nullptr;
  if (bar) outer->Child(bar);
  // The style goes on the wrapping div, which exists even when the bar could not be built.
  return request->ApplyStyle(outer);
}

// --- Tooltip ---

El* component_shell_lifecycle_tooltip_Materialize(MaterializeRequest* request) {
  const tooltip::TooltipPayload* payload = PayloadAs<tooltip::TooltipPayload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("Tooltip received an incompatible payload"));
    return nullptr;
  }
  component::Button* button = component::Button::New(request->ctx, FrameText(request, payload->id));
  if (!button) return nullptr;
  // All three strings are copied into the frame arena, because the button outlives the description
  // they were recorded in.
  button->Label(FrameText(request, payload->label))->Tooltip(FrameText(request, payload->text));
  El* el = request->ApplyStyle(button->IntoEl());
  El** children = nullptr;
  i32 count = 0;
  // Script children are appended after the content that the button built for itself. Null children
  // are skipped.
  if (el && request->TakeChildren(&children, &count))
    for (i32 i = 0; i < count; i++)
      if (children[i]) el->Child(children[i]);
  return el;
}

// --- Descriptors ---

using namespace catalogue;

constexpr char kItemStateDoc[] = "Sets native menu item state.";
// The order is the one in which the constructor reads args[0] to args[2]; swapping two rows would
// mix up id, label and text without an error, as all are strings.
constexpr ArgumentDescriptor kTooltipArguments[] = {{"id", kString}, {"label", kString}, {"text", kString}};
constexpr ConstructorDescriptor kTooltipConstructors[] = {
    {"Tooltip", S(kTooltipArguments), component_shell_lifecycle_tooltip_Construct}};
constexpr ComponentDescriptor kTooltip{"Tooltip",
                                       S(kTooltipConstructors),
                                       {},
                                       "A real vorn-component Button trigger with a managed text tooltip.",
                                       component_shell_lifecycle_tooltip_Materialize};

// label first, action second, matching the order in component_shell_lifecycle_menu_ConstructItem.
constexpr ArgumentDescriptor kLabelAction[] = {{"label", kString}, {"action", kString}};
constexpr ConstructorDescriptor kMenuItemConstructors[] = {
    {"MenuItem", S(kLabelAction), component_shell_lifecycle_menu_ConstructItem}};
constexpr MethodDescriptor kMenuItemMethods[] = {
    {"disabled", Bool<"disabled">(), kItemStateDoc, component_shell_lifecycle_menu_RecordBool<BoolOp::Disabled>},
    {"checked", Bool<"checked">(), kItemStateDoc, component_shell_lifecycle_menu_RecordBool<BoolOp::Checked>},
};
constexpr ComponentDescriptor kMenuItem{"MenuItem", S(kMenuItemConstructors), S(kMenuItemMethods),
                                        "Typed application-menu action data.",
                                        component_shell_lifecycle_menu_MaterializeItem};

constexpr ConstructorDescriptor kSeparatorConstructors[] = {
    {"MenuSeparator", {}, component_shell_lifecycle_menu_ConstructSeparator}};
// No methods are listed, so a separator takes neither disabled nor checked.
constexpr ComponentDescriptor kSeparator{"MenuSeparator",
                                         S(kSeparatorConstructors),
                                         {},
                                         "Typed application-menu separator data.",
                                         component_shell_lifecycle_menu_MaterializeSeparator};

constexpr ConstructorDescriptor kMenuConstructors[] = {
    {"Menu", Str<"label">(), component_shell_lifecycle_menu_ConstructLabel<0>}};
// Reuses the item's recorder, so a menu and an item store the same BoolOp and each reads it in its
// own materialize function.
constexpr MethodDescriptor kMenuMethods[] = {{"disabled", Bool<"disabled">(), "Disables the whole menu.",
                                              component_shell_lifecycle_menu_RecordBool<BoolOp::Disabled>}};
constexpr ComponentDescriptor kMenu{"Menu", S(kMenuConstructors), S(kMenuMethods),
                                    "Typed top-level application menu data.",
                                    component_shell_lifecycle_menu_MaterializeMenu};

constexpr ConstructorDescriptor kMenuBarConstructors[] = {
    {"MenuBar", Str<"label">(), component_shell_lifecycle_menu_ConstructLabel<1>}};
constexpr ComponentDescriptor kMenuBar{"MenuBar",
                                       S(kMenuBarConstructors),
                                       {},
                                       "A generation-owned native and in-window application menu bar.",
                                       MaterializeBar};

// Position matters: the tooltip is entry 0 and the four menu parts are entries 1 to 4, and the
// partial registrations below rely on that.
constexpr Item kItems[] = {C(kTooltip), C(kMenuItem), C(kSeparator), C(kMenu), C(kMenuBar)};

}  // namespace

}  // namespace vorn::component_shell::lifecycle

namespace vorn::component_shell {

bool RegisterLifecycleTooltip(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(lifecycle::kItems), 0, 1));
}

// Start 1, length 4. The menu parts are registered together because MenuBar accepts Menu by name,
// and Menu accepts MenuItem and MenuSeparator the same way.
bool RegisterLifecycleMenu(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::Part(catalogue::S(lifecycle::kItems), 1, 4));
}

// The menu half is tried only when the tooltip half succeeds, so error describes the first
// failure.
bool RegisterLifecycle(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterLifecycleTooltip(registry, error) && RegisterLifecycleMenu(registry, error);
}

}  // namespace vorn::component_shell
