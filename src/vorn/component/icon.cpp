// The icon component and the application's icon diagnostics. An icon draws its inline source when
// it has one, else its path (or its name's) passed once through the application's resolver; the
// element is marked so that painting does not resolve it again. WarnMissingIcon remembers every
// path it looked at, so each blank icon is reported once per application.

#include "vorn/component/icon.h"

#include "vorn/base/fmt.h"
#include "vorn/image/asset_icons.h"
#include "vorn/image/assets.h"

namespace vorn::component {

// --- Builder ---

Icon* Icon::New(Ctx* ctx, IconName iconName) {
  Icon* icon = Empty(ctx);
  if (icon) icon->name = iconName;
  return icon;
}

Icon* Icon::New(Ctx* ctx, IconNamed named) {
  Icon* icon = Empty(ctx);
  if (icon) icon->path = named.path;
  return icon;
}

Icon* Icon::Empty(Ctx* ctx) {
  Icon* icon = BuilderNew<Icon>(ctx);
  if (!icon) return nullptr;
  icon->arena = ctx ? ctx->arena : nullptr;
  icon->ctx = ctx;
  return icon;
}

Icon* Icon::Path(base::Str assetPath) {
  path = assetPath;
  hasSource = false;
  return this;
}

Icon* Icon::Data(base::Str svg) {
  if (!arena) base::StrFree(source);
  // A copy that fails for lack of memory leaves the source empty; the flag still says "source".
  source = svg.len > 0 ? base::StrDup(arena, svg) : base::Str{};
  hasSource = true;
  return this;
}

Icon* Icon::Size(UiSize uiSize) { return Size(UiIconPx(ctx, uiSize)); }

Icon* Icon::Size(f32 points) {
  size = points;
  sizeSet = true;
  return this;
}

Icon* Icon::Color(Rgba c) {
  color = c;
  colorSet = true;
  return this;
}

Icon* Icon::Rotate(f32 turns) {
  rotation = turns;
  return this;
}

Icon* Icon::Transform(f32 turns) { return Rotate(turns); }

namespace {

// The path the element draws: the builder's, else the name's, through the application's
// resolver when the builder has an application. The name's own path, unchanged by the resolver,
// is what the element answers without a cold record, so a plain named icon makes none.
void ResolvePath(El* el, const Icon& icon) {
  base::Str named = ElIconPath(el);
  base::Str chosen = icon.path.len > 0 ? icon.path : named;
  App* app = icon.ctx ? icon.ctx->app : nullptr;
  base::Str resolved = app ? IconPathResolve(chosen, app, icon.arena) : chosen;
  if (app) el->elFlags |= ElIconPathResolved;
  if (resolved.s == named.s && resolved.len == named.len && resolved.len > 0) return;
  ElCold* cold = el->EnsureCold();
  if (!cold) return;
  cold->iconPath = icon.arena || resolved.s == chosen.s ? resolved : base::StrDup(resolved);
  if (app && cold->iconPath.len <= 0) el->iconName = IconNone;  // a resolver's empty answer draws nothing
}

}  // namespace

El* Icon::IntoEl() {
  El* el = IconEl(arena, name);
  if (el) {
    if (sizeSet) el->W(size)->H(size);
    ElCold* cold = hasSource ? el->EnsureCold() : nullptr;
    if (cold) cold->iconSvg = source;
    else if (!hasSource) ResolvePath(el, *this);
    if (colorSet) el->Fg(color);
    if (rotation != 0) el->Rotate(rotation);
  }
  if (!el && !arena) base::StrFree(source);
  BuilderDone(this);
  return el;
}

// --- Resolver and diagnostics ---

void SetIconResolver(App* app, IconPathResolveFn fn, void* user) {
  if (app) IconPathResolverSet(app, fn, user);
}

base::Str ResolveIconPath(base::Str path, const App* app, base::Arena* arena) {
  return IconPathResolve(path, app, arena);
}

IconCheckedPaths::~IconCheckedPaths() {
  for (base::Str& p : paths) base::StrFree(p);
}

namespace {

// Whether the path was looked at before; remembers it when not.
bool AlreadyChecked(IconCheckedPaths* checked, base::Str path) {
  for (const base::Str& p : checked->paths) {
    if (p.len == path.len && base::StrEqRest(p, path)) return true;
  }
  base::Str copy = base::StrDup(path);
  if (copy.s && !checked->paths.Append(copy)) base::StrFree(copy);
  return false;
}

}  // namespace

bool WarnMissingIcon(base::Str path, App* app) {
  if (!app || path.len <= 0) return false;
  IconCheckedPaths* checked = AppGlobalEnsure<IconCheckedPaths>(app);
  if (!checked || AlreadyChecked(checked, path)) return false;
  if (AssetIconForPath(path, nullptr) || AssetsExists(path)) return false;
  base::logf(
      "icon `%s` renders blank: the asset source does not load it. Add the assets directory with AssetsAddDefaultRoots "
      "or AssetsAddRoot, or make your own AssetsAddSource serve this path.\n",
      path);
  return true;
}

}  // namespace vorn::component
