#pragma once
// The theme commands: applying a theme by name and the theme dialog that chooses, previews and
// saves a colour theme.

#include "vorn/base/str.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// Applies the registry theme whose name equals the argument ignoring ASCII case, switches the kit
// to its mode and refreshes every window, and stores the theme's name in the setting Theme. When
// no theme has that name, an error notification says so and nothing changes.
void AppSetThemeByName(vorn::Ctx* ctx, base::Str name);

// The dialog element while it is open; null otherwise.
vorn::El* RenderThemeDialog(AppView* view, vorn::Ctx* ctx);
