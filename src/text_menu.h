#pragma once
// The menu bar of a text tab.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// The text menu while it is open; null otherwise.
vorn::El* RenderTextMenu(AppView* view, vorn::Ctx* ctx);
// The text menu is open: one of its menus is pulled down.
bool TextMenuIsOpen(const AppView* view);
