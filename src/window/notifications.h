#pragma once
// In-window notifications: the stack of one-line bars above the status bar of a file-manager
// window, and AppNotify, the one way every feature shows a short message. A window without a
// file-manager view gets the kit's toasts instead.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/notification_type.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct Ctx;
struct El;
struct Window;
struct TickEvent;
struct ClickEvent;
}  // namespace vorn

struct AppView;
struct AppNotification;

void AppNotify(vorn::Ctx* ctx, base::Str message, vorn::component::NotificationType type, int timeout_ms, int group = 0,
               vorn::Listener on_click = {}, base::Str action = {});
void AppNotifyWindow(vorn::Window* window, base::Str message, vorn::component::NotificationType type, int timeout_ms,
                     int group = 0, vorn::Listener on_click = {}, base::Str action = {});
void AppNotifyCopied(vorn::Ctx* ctx, base::Str text);
const AppNotification* AppNewestNotification(const AppView* view);
void AppNotifyDismissGroup(AppView* view, int group);
void NotificationInsert(AppView* view, base::Str message, vorn::component::NotificationType type, int timeout_ms,
                        int group, vorn::Listener on_click, base::Str action);
void NotificationRemoveAt(AppView* view, int index);
void NotificationsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
vorn::El* RenderNotifications(AppView* view, vorn::Ctx* ctx);
void NotificationOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, long id);
void NotificationsFreeView(AppView* view);
