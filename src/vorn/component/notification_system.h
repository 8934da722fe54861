#pragma once
// System copies of notifications: the application-wide table of the notices handed to the
// desktop's notification service, the tag that names each copy after its notification id,
// withdrawal when the in-app twin is dismissed or its window goes, and the user's response,
// which becomes a click on the notification.
//
//   NotificationPush ── NotificationSystemDeliver ── SysNotifyShow(tag) ── shown: entry recorded
//   NotificationDismiss / ByType / Clear ── entries of the window removed ── SysNotifyDismiss(tag)
//   response(tag) ── NotificationSystemResponse ── window to the front ── WindowPost
//       ── NotificationListState::OnSystemResponse ── in-app copy exits ── click listener (left, 1)

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/notification.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/sys_notify.h"

namespace vorn::component {

// The tag of a system copy is this prefix followed by the notification id in decimal.
inline constexpr const char* kNotificationTagPrefix = "vorn-component/notification/";
inline constexpr int kNotificationTagPrefixLen = 28;
// The table keeps the newest this many copies.
inline constexpr int kNotificationSystemMax = 100;

// One notification shown by the desktop's notification service.
struct NotificationSystemEntry {
  int id = 0;
  u64 identityType = 0;
  u32 identityKey = 0;
  bool hasIdentityKey = false;
  EntityId list = kNoEntity;  // the list state that pushed it
  Window* window = nullptr;
  Listener onClick;
};

// Application global of the notification system: the application it belongs to (recorded on
// first use) and its desktop copies in insertion order. Deleting it forgets the application as
// the one whose notifications go to the desktop.
struct NotificationSystemState {
  App* app = nullptr;
  base::Vec<NotificationSystemEntry> entries;

  NotificationSystemState() = default;
  NotificationSystemState(const NotificationSystemState&) = delete;
  NotificationSystemState& operator=(const NotificationSystemState&) = delete;
  ~NotificationSystemState();
};

// The application whose table answers responses and serves calls without a window, and whether
// the shutdown hook was offered.
extern App* gSysApp;
extern bool gSysInited;

// Makes the application's table and the application the served one; offers the shutdown hook
// and installs the response receiver. Nothing for null.
void NotificationInitSystem(App* app);
// The tag of an id, in the temp arena.
base::Str NotificationSystemTagTemp(int id);
// Whether the tag names a notification: the prefix, then decimal digits only, worth 1 to
// 2,147,483,647 (a larger number would wrap and name another notification). The id goes to
// *id when given.
bool NotificationTagId(base::Str tag, int* id);
// Records a copy in the table of its window's application (the served one without a window):
// an entry with the same id in any window goes first, and the oldest when the table is full.
void NotificationSystemInsert(const NotificationSystemEntry& entry);
// The entry with that id and window; null when none.
NotificationSystemEntry* NotificationSystemFind(int id, Window* window);
// The served application's number of copies, or the given one's; 0 without a table (counting
// makes none).
int NotificationSystemCount();
int NotificationSystemCount(const App* app);
// Removes and withdraws the window's copy with that id.
void NotificationSystemDismiss(int id, Window* window);
// Removes and withdraws the window's copies of an identity family, or of its one keyed member;
// nothing for type 0.
void NotificationSystemDismissByType(u64 type, Window* window);
void NotificationSystemDismissByTypeKey(u64 type, u32 key, Window* window);
// Removes and withdraws every copy of the window.
void NotificationSystemDismissAll(Window* window);
// The receiver of the service's responses: a well-formed tag whose id has a copy brings that
// copy's window to the front and posts the list half to the window.
void NotificationSystemResponse(base::Str tag);

// The id an earlier copy of the same identity in the context's window lends a push with system
// delivery; 0 when none does.
int NotificationSystemLentId(Ctx* ctx, const Notification& n);
// Hands a pushed notification (its id final) to the service; a copy shown is recorded for the
// list entity.
void NotificationSystemDeliver(Ctx* ctx, const Notification& n, EntityId list);

}  // namespace vorn::component
