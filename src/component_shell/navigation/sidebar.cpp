// The sidebar bindings: typed rows and menus travel as carriers of their kit builders, the
// header and footer are styled bands, and the sidebar itself takes its width from the node's
// style and its collapsed state from the script on every render (the script flips it, usually
// from the toggle button's on_click).

#include "vorn/component/sidebar.h"
#include "component_shell/navigation/navigation_parts.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/structure_checks.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/shell/script_view.h"

namespace vorn::component_shell::navigation::sidebar {

namespace {

using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

bool IsEmptyPayload(const MaterializeRequest* request) {
  return request->payload.tag == &shell::PayloadTagOf<Empty>::tag;
}

const void* ItemTag() { return &shell::PayloadTagOf<component::SidebarMenuItem>::tag; }
const void* MenuTag() { return &shell::PayloadTagOf<component::SidebarMenu>::tag; }

Listener ClickOf(const MaterializeRequest* request) {
  return ListenerWithArg(request->ctx->self, &ScriptView::OnClick, request->click);
}

// A node style handed to a kit builder as its refine hook.
struct StyleHook {
  shell::DeferredStyle style;
  static void Refine(void* user, El* el) {
    auto* hook = static_cast<StyleHook*>(user);
    if (hook && hook->style.fn && el) hook->style.fn(el, hook->style.data);
  }
};

// The node's style as a refiner, once; an empty refiner when it was taken before.
ElRefiner TakeRefiner(MaterializeRequest* request) {
  if (request->style_consumed) return ElRefiner{};
  shell::DeferredStyle style = request->TakeStyle();
  auto* hook = style.fn ? base::ArenaNew<StyleHook>(request->ctx->arena) : nullptr;
  if (!hook) return ElRefiner{};
  hook->style = style;
  return ElRefiner{&StyleHook::Refine, hook};
}

bool ConstructId(PayloadBuild* build, const ComponentArgument* args, i32 count, const char* component,
                 const char* what) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::fmt("%s expects one string %s", component, what));
  if (args[0].text.len == 0) return build->Fail(base::fmt("%s %s must not be empty", component, what));
  IdPayload* payload = build->New<IdPayload>();
  if (!payload) return build->Fail(base::fmt("%s expects one string %s", component, what));
  payload->text = args[0].text;
  return true;
}

// "left" 0 or "right" 1.
bool ParseSide(PayloadBuild* build, const char* component, const ComponentArgument* args, i32 count, u8* out) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::fmt("%s.side expects `left` or `right`", component));
  if (base::StrEq(args[0].text, "left")) {
    *out = 0;
  } else if (base::StrEq(args[0].text, "right")) {
    *out = 1;
  } else {
    return build->Fail(base::fmt("unsupported %s side `%s`", component, args[0].text));
  }
  return true;
}

bool OneBool(const ComponentArgument* args, i32 count) {
  return args && count == 1 && args[0].kind == shell::ArgumentBoolean;
}

// Each typed child materialized in order as the one accepted component, whose carried builder
// goes to add; false (request failed) at the first that is not.
template <class Builder, class Add>
bool TakeTyped(MaterializeRequest* request, const char* parent, const char* accepted, const void* tag, Add add) {
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return false;
  for (i32 i = 0; i < count; i++) {
    base::Str error;
    if (!RequireRegisteredChild(parent, accepted, children[i].name, &error)) return request->Fail(error);
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return false;
    auto* builder = static_cast<Builder*>(TakeCarried(request, el, tag, accepted));
    if (!builder) return false;
    add(builder);
  }
  return true;
}

// The ordinary children, null entries skipped, into the band's list.
bool TakeBandChildren(MaterializeRequest* request, component::SidebarBandParts* band) {
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return false;
  for (i32 i = 0; i < count; i++)
    if (children[i]) band->children.Append(request->ctx->arena, children[i]);
  return true;
}

component::SidebarFooter* NewBand(MaterializeRequest* request) {
  auto* band = base::ArenaNew<component::SidebarFooter>(request->ctx->arena);
  if (!band) return nullptr;
  band->arena = request->ctx->arena;
  band->ctx = request->ctx;
  band->active = request->selected;
  band->refiner = TakeRefiner(request);
  return TakeBandChildren(request, band) ? band : nullptr;
}

}  // namespace

IconName ItemIconOf(base::Str literal) {
  struct Entry {
    const char* literal;
    IconName icon;
  };
  static const Entry kIcons[] = {{"home", IconSquareTerminal},
                                 {"components", IconLayoutDashboard},
                                 {"settings", IconSettings2},
                                 {"archive", IconBookOpen},
                                 {"account", IconUser}};
  for (const Entry& e : kIcons)
    if (base::StrEq(literal, e.literal)) return e.icon;
  return IconNone;
}

// --- Build time ---

bool ConstructItem(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return ConstructId(build, args, count, "SidebarMenuItem", "label");
}

bool ConstructSidebar(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return ConstructId(build, args, count, "Sidebar", "id");
}

template <u8 Kind>
bool RecordItemBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  static const char* const kNames[] = {"default_open", "click_to_open", "click_to_toggle"};
  if (!OneBool(args, count)) return build->Fail(base::fmt("SidebarMenuItem.%s expects one boolean", kNames[Kind]));
  ItemOp* op = NewOp<ItemOp>(build, Kind);
  if (!op) return build->Fail(base::fmt("SidebarMenuItem.%s expects one boolean", kNames[Kind]));
  op->flag = args[0].boolean;
  return true;
}
template bool RecordItemBool<ItemDefaultOpen>(PayloadBuild*, const ComponentArgument*, i32);
template bool RecordItemBool<ItemClickToOpen>(PayloadBuild*, const ComponentArgument*, i32);
template bool RecordItemBool<ItemClickToToggle>(PayloadBuild*, const ComponentArgument*, i32);

bool RecordItemIcon(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::Str("SidebarMenuItem.icon expects one icon name"));
  IconName icon = ItemIconOf(args[0].text);
  if (icon == IconNone) return build->Fail(base::fmt("unsupported SidebarMenuItem icon `%s`", args[0].text));
  ItemOp* op = NewOp<ItemOp>(build, ItemIcon);
  if (!op) return build->Fail(base::Str("SidebarMenuItem.icon expects one icon name"));
  op->icon = icon;
  return true;
}

bool RecordSidebarSide(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  u8 side = 0;
  if (!ParseSide(build, "Sidebar", args, count, &side)) return false;
  SidebarOp* op = NewOp<SidebarOp>(build, SidebarSide);
  if (!op) return build->Fail(base::Str("Sidebar.side expects `left` or `right`"));
  op->side = side;
  return true;
}

bool RecordCollapsible(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::Str("Sidebar.collapsible expects `icon`, `offcanvas`, or `none`"));
  static const char* const kModes[] = {"icon", "offcanvas", "none"};
  for (u8 i = 0; i < 3; i++) {
    if (!base::StrEq(args[0].text, kModes[i])) continue;
    SidebarOp* op = NewOp<SidebarOp>(build, SidebarCollapsibleMode);
    if (!op) break;
    op->collapsible = i;
    return true;
  }
  return build->Fail(base::fmt("unsupported Sidebar collapsible mode `%s`", args[0].text));
}

bool RecordSidebarCollapsed(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  SidebarOp* op = OneBool(args, count) ? NewOp<SidebarOp>(build, SidebarCollapsed) : nullptr;
  if (!op) return build->Fail(base::Str("Sidebar.collapsed expects one boolean"));
  op->collapsed = args[0].boolean;
  return true;
}

bool RecordToggleSide(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  u8 side = 0;
  if (!ParseSide(build, "SidebarToggleButton", args, count, &side)) return false;
  ToggleOp* op = NewOp<ToggleOp>(build, ToggleSide);
  if (!op) return build->Fail(base::Str("SidebarToggleButton.side expects `left` or `right`"));
  op->side = side;
  return true;
}

bool RecordToggleCollapsed(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  ToggleOp* op = OneBool(args, count) ? NewOp<ToggleOp>(build, ToggleCollapsed) : nullptr;
  if (!op) return build->Fail(base::Str("SidebarToggleButton.collapsed expects one boolean"));
  op->collapsed = args[0].boolean;
  return true;
}

// --- Render time ---

El* MaterializeMenuItem(MaterializeRequest* request) {
  const IdPayload* payload = PayloadAs<IdPayload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("SidebarMenuItem received an incompatible payload"));
    return nullptr;
  }
  Ctx* ctx = request->ctx;
  component::SidebarMenuItem* item = component::SidebarMenuItem::New(ctx, payload->text);
  if (!item) return nullptr;
  EachMethod<ItemOp>(request, [&](const ItemOp& op) {
    if (op.kind == ItemDefaultOpen) item->DefaultOpen(op.flag);
    if (op.kind == ItemClickToOpen) item->ClickToOpen(op.flag);
    if (op.kind == ItemClickToToggle) item->ClickToToggle(op.flag);
    if (op.kind == ItemIcon) item->Icon(op.icon);
  });
  item->Active(request->selected)->Disabled(request->disabled);
  if (request->click != 0) item->OnClick(ClickOf(request));
  bool taken = TakeTyped<component::SidebarMenuItem>(request, "SidebarMenuItem", "SidebarMenuItem", ItemTag(),
                                                     [&](component::SidebarMenuItem* child) { item->Child(child); });
  if (!taken) return nullptr;
  request->style_consumed = true;
  base::Str error;
  if (!RequireDefaultItemStyle(request->HasStyle(), &error)) {
    request->Fail(error);
    return nullptr;
  }
  return Carrier(ctx, ItemTag(), item);
}

El* MaterializeMenu(MaterializeRequest* request) {
  if (!IsEmptyPayload(request)) {
    request->Fail(base::Str("SidebarMenu received an incompatible payload"));
    return nullptr;
  }
  Ctx* ctx = request->ctx;
  auto* menu = base::ArenaNew<component::SidebarMenu>(ctx->arena);
  if (!menu) return nullptr;
  menu->arena = ctx->arena;
  menu->ctx = ctx;
  menu->refiner = TakeRefiner(request);
  bool taken = TakeTyped<component::SidebarMenuItem>(request, "SidebarMenu", "SidebarMenuItem", ItemTag(),
                                                     [&](component::SidebarMenuItem* item) { menu->Child(item); });
  return taken ? Carrier(ctx, MenuTag(), menu) : nullptr;
}

El* MaterializeHeader(MaterializeRequest* request) {
  if (!IsEmptyPayload(request)) {
    request->Fail(base::Str("SidebarHeader received an incompatible payload"));
    return nullptr;
  }
  component::SidebarFooter* band = NewBand(request);
  if (!band) return nullptr;
  return component::SidebarBand(request->ctx, band->children, band->active, Listener{}, base::Str("sidebar-header"),
                                band->style, band->style_mask, band->refiner);
}

El* MaterializeFooter(MaterializeRequest* request) {
  if (!IsEmptyPayload(request)) {
    request->Fail(base::Str("SidebarFooter received an incompatible payload"));
    return nullptr;
  }
  component::SidebarFooter* band = NewBand(request);
  return band ? band->IntoEl() : nullptr;
}

El* MaterializeSidebar(MaterializeRequest* request) {
  const IdPayload* payload = PayloadAs<IdPayload>(&request->payload);
  if (!payload) {
    request->Fail(base::Str("Sidebar received an incompatible payload"));
    return nullptr;
  }
  Ctx* ctx = request->ctx;
  component::Sidebar* sidebar = component::Sidebar::New(ctx, payload->text);
  if (!sidebar) return nullptr;
  EachMethod<SidebarOp>(request, [&](const SidebarOp& op) {
    if (op.kind == SidebarSide) sidebar->WithSide(op.side == 1 ? Side::Right : Side::Left);
    if (op.kind == SidebarCollapsibleMode) sidebar->Collapsible((component::SidebarCollapsible)op.collapsible);
    if (op.kind == SidebarCollapsed) sidebar->Collapsed(op.collapsed);
  });
  if (El* header = request->TakeSlot("header")) sidebar->Header(header);
  if (El* footer = request->TakeSlot("footer")) sidebar->Footer(footer);
  if (!request->style_consumed) {
    shell::DeferredStyle style = request->TakeStyle();
    El* scratch = style.fn ? Div(ctx->arena) : nullptr;
    if (scratch) {
      style.fn(scratch, style.data);
      if (scratch->style.w > 0) sidebar->W(scratch->style.w);
      auto* hook = base::ArenaNew<StyleHook>(ctx->arena);
      if (hook) {
        hook->style = style;
        sidebar->refiner = ElRefiner{&StyleHook::Refine, hook};
      }
    }
  }
  bool taken = TakeTyped<component::SidebarMenu>(request, "Sidebar", "SidebarMenu", MenuTag(),
                                                 [&](component::SidebarMenu* menu) { sidebar->Child(menu); });
  return taken ? sidebar->IntoEl() : nullptr;
}

El* MaterializeToggle(MaterializeRequest* request) {
  if (!IsEmptyPayload(request)) {
    request->Fail(base::Str("SidebarToggleButton received an incompatible payload"));
    return nullptr;
  }
  Ctx* ctx = request->ctx;
  component::SidebarToggleButton* button = component::SidebarToggleButton::New(ctx);
  if (!button) return nullptr;
  EachMethod<ToggleOp>(request, [&](const ToggleOp& op) {
    if (op.kind == ToggleSide) button->WithSide(op.side == 1 ? Side::Right : Side::Left);
    if (op.kind == ToggleCollapsed) button->Collapsed(op.collapsed);
  });
  if (request->click != 0) button->OnClick(ClickOf(request));
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  if (count > 0) {
    request->Fail(base::Str("SidebarToggleButton does not accept children"));
    return nullptr;
  }
  El* wrapper = Div(ctx->arena);
  El* el = button->IntoEl();
  if (!wrapper) return nullptr;
  if (el) wrapper->Child(el);
  return request->ApplyStyle(wrapper);
}

}  // namespace vorn::component_shell::navigation::sidebar
