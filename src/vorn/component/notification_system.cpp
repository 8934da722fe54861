// The system notifications' table: one per application, at most 100 copies, each named by a tag
// built from its notification id. Copies are recorded only when the desktop service showed them,
// withdrawn when their in-app twins are dismissed or their window goes, and a response turns the
// copy back into a click on its notification in the window that pushed it.

#include "vorn/component/notification_system.h"

#include "vorn/base/fmt.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

App* gSysApp = nullptr;
bool gSysInited = false;

NotificationSystemState::~NotificationSystemState() {
  entries.Free();
  if (app && gSysApp == app) gSysApp = nullptr;
}

namespace {

NotificationSystemState* NotificationSystemEnsure(App* app) {
  NotificationSystemState* table = AppGlobalEnsure<NotificationSystemState>(app);
  if (table && !table->app) table->app = app;
  return table;
}

NotificationSystemState* NotificationSystemTableOf(Window* window) {
  return NotificationSystemEnsure(window ? window->app : gSysApp);
}

// Removes the entry at index and withdraws its copy from the desktop.
void NotificationSystemWithdrawAt(NotificationSystemState* table, int index) {
  const int id = table->entries[index].id;
  table->entries.RemoveAt(index);
  SysNotifyDismiss(NotificationSystemTagTemp(id));
}

// Newest first, so that removing keeps the walk's remaining indices.
void NotificationSystemDismissIdentity(u64 type, bool useKey, u32 key, Window* window) {
  if (type == 0) return;
  NotificationSystemState* table = NotificationSystemTableOf(window);
  if (!table) return;
  for (int i = table->entries.len - 1; i >= 0; i--) {
    const NotificationSystemEntry& e = table->entries[i];
    if (e.window != window || e.identityType != type) continue;
    if (useKey && (!e.hasIdentityKey || e.identityKey != key)) continue;
    NotificationSystemWithdrawAt(table, i);
  }
}

// Marks the application served and offers the shutdown hook (the kit's hook list keeps one
// entry per function and is emptied at every shutdown, so it is offered every time).
void NotificationSystemServe(App* app) {
  if (!NotificationSystemEnsure(app)) return;
  gSysApp = app;
  AppOnShutdown(SysNotifyShutdown);
  SysNotifyOnResponse(NotificationSystemResponse);
  gSysInited = true;
}

}  // namespace

void NotificationInitSystem(App* app) {
  if (app) NotificationSystemServe(app);
}

base::Str NotificationSystemTagTemp(int id) { return base::fmt("%s%d", base::Str(kNotificationTagPrefix), id); }

bool NotificationTagId(base::Str tag, int* id) {
  if (!tag.s || tag.len <= kNotificationTagPrefixLen) return false;
  if (!base::StrStartsWith(tag, base::Str(kNotificationTagPrefix))) return false;
  i64 value = 0;
  for (int i = kNotificationTagPrefixLen; i < tag.len; i++) {
    const char c = tag.s[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > 2147483647) return false;
  }
  if (value < 1) return false;
  if (id) *id = int(value);
  return true;
}

void NotificationSystemInsert(const NotificationSystemEntry& entry) {
  NotificationSystemState* table = NotificationSystemTableOf(entry.window);
  if (!table) return;
  for (int i = 0; i < table->entries.len; i++) {
    if (table->entries[i].id != entry.id) continue;
    table->entries.RemoveAt(i);
    break;
  }
  if (table->entries.len >= kNotificationSystemMax) table->entries.RemoveAt(0);
  table->entries.Append(entry);
}

NotificationSystemEntry* NotificationSystemFind(int id, Window* window) {
  NotificationSystemState* table = NotificationSystemTableOf(window);
  if (!table) return nullptr;
  for (NotificationSystemEntry& e : table->entries) {
    if (e.id == id && e.window == window) return &e;
  }
  return nullptr;
}

int NotificationSystemCount() { return NotificationSystemCount(gSysApp); }

int NotificationSystemCount(const App* app) {
  const NotificationSystemState* table = app ? AppGlobalGet<NotificationSystemState>(app) : nullptr;
  return table ? table->entries.len : 0;
}

void NotificationSystemDismiss(int id, Window* window) {
  NotificationSystemState* table = NotificationSystemTableOf(window);
  if (!table) return;
  for (int i = 0; i < table->entries.len; i++) {
    if (table->entries[i].id != id || table->entries[i].window != window) continue;
    NotificationSystemWithdrawAt(table, i);
    return;
  }
}

void NotificationSystemDismissByType(u64 type, Window* window) {
  NotificationSystemDismissIdentity(type, false, 0, window);
}

void NotificationSystemDismissByTypeKey(u64 type, u32 key, Window* window) {
  NotificationSystemDismissIdentity(type, true, key, window);
}

void NotificationSystemDismissAll(Window* window) {
  NotificationSystemState* table = NotificationSystemTableOf(window);
  if (!table) return;
  for (int i = table->entries.len - 1; i >= 0; i--) {
    if (table->entries[i].window == window) NotificationSystemWithdrawAt(table, i);
  }
}

void NotificationSystemResponse(base::Str tag) {
  int id = 0;
  if (!NotificationTagId(tag, &id)) return;
  NotificationSystemState* table = gSysApp ? AppGlobalGet<NotificationSystemState>(gSysApp) : nullptr;
  if (!table) return;
  for (const NotificationSystemEntry& e : table->entries) {
    if (e.id != id) continue;
    // Both calls below may reach the platform; the entry stays in the table until the list
    // half takes it, so copy what is needed first.
    Window* window = e.window;
    const EntityId list = e.list;
    AppActivate(window);
    if (list.Valid()) {
      WindowPost(
          window,
          ListenWithArg(Entity<NotificationListState>{list}, &NotificationListState::OnSystemResponse, u64(u32(id))),
          nullptr);
    }
    return;
  }
}

int NotificationSystemLentId(Ctx* ctx, const Notification& n) {
  if (!ctx || !ctx->window || n.identityType == 0) return 0;
  NotificationSystemState* table = NotificationSystemTableOf(ctx->window);
  if (!table) return 0;
  for (const NotificationSystemEntry& e : table->entries) {
    if (e.window != ctx->window || e.identityType != n.identityType) continue;
    if (e.hasIdentityKey != n.hasIdentityKey) continue;
    if (n.hasIdentityKey && e.identityKey != n.identityKey) continue;
    return e.id;
  }
  return 0;
}

void NotificationSystemDeliver(Ctx* ctx, const Notification& n, EntityId list) {
  if (!ctx || (n.title.len <= 0 && n.message.len <= 0)) return;
  if (ctx->app) NotificationSystemServe(ctx->app);
  if (!SysNotifyShow(n.title, n.message, NotificationSystemTagTemp(n.id))) return;
  NotificationSystemEntry entry;
  entry.id = n.id;
  entry.identityType = n.identityType;
  entry.identityKey = n.identityKey;
  entry.hasIdentityKey = n.hasIdentityKey;
  entry.list = list;
  entry.window = ctx->window;
  entry.onClick = n.onClick;
  NotificationSystemInsert(entry);
}

// --- The list half of a response ---

void NotificationListState::OnSystemResponse(NotificationListState* s, Ctx* ctx, const void*, u64 arg) {
  if (!s || !ctx) return;
  const int id = int(u32(arg));
  Listener onClick;
  NotificationSystemState* table = NotificationSystemTableOf(ctx->window);
  for (int i = 0; table && i < table->entries.len; i++) {
    const NotificationSystemEntry& e = table->entries[i];
    if (e.id != id || e.window != ctx->window) continue;
    onClick = e.onClick;
    table->entries.RemoveAt(i);  // answered, so not withdrawn
    break;
  }
  NotificationDismiss(s, ctx, id);  // nothing left to withdraw: the in-app copy starts its exit
  if (!onClick.Empty()) {
    ClickEvent click{};
    click.button = 0;
    click.clickCount = 1;
    ListenerCall(ctx->app, ctx->window, onClick, &click);
  }
  Notify(ctx);
}

}  // namespace vorn::component
