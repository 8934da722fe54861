#pragma once
// The quick-access sidebar left of the panes: home locations, stores and favourites.

#include "vorn/runtime/input_records.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct KeyEvent;
}  // namespace vorn

// The sidebar element; null while it is hidden.
vorn::El* RenderQuickAccess(AppView* view, vorn::Ctx* ctx);
// Keys of the sidebar's filter field; true when it took the key. The sidebar has no keys yet:
// false.
bool QuickAccessOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The sidebar's wheel; true when it took the step. The sidebar has no list yet: false.
bool QuickAccessOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);
// The sidebar's width: the QuickAccessWidth setting clamped to 140..600, 220 when it is not
// positive.
float QuickAccessW();
// Shows or hides the sidebar and saves ShowQuickAccess; focus asks for the filter field when it
// becomes shown. Redraws.
void AppToggleQuickAccess(AppView* view, vorn::Ctx* ctx, bool focus);
