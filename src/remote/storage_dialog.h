#pragma once
// The online storage chooser ("Add online storage"): a filtered list of every kind of store the
// program connects to, whose chosen row runs the command that opens that kind's own dialog; and
// the rule for usable connection names that every account dialog applies.

#include "settings/command_ids.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct InputEvent;
struct ScrollEvent;
struct ClickEvent;
struct KeyEvent;
}  // namespace vorn

constexpr int kStorageBackendsMax = 96;
constexpr float kStorageRowH = 28;
constexpr float kStorageListH = 280;
constexpr int kStorageScrollId = 902;

// One row of the chooser: the command that opens the kind's dialog, its title and the short kind
// shown at the right. The strings point into constant data.
struct StorageBackend {
  CmdId cmd;
  base::Str title;
  base::Str kind;
};

// 1 to 200 bytes, not "." or "..", no byte below 32 and none of '/', ':' and '\'.
bool ConnectionNameOk(base::Str name);

// The table, built on first use and sorted by title (ASCII letters without case, stable).
const StorageBackend* StorageBackends(int* count);
// The table indices of the rows whose title or kind holds the filter text (ignoring case), in
// table order; every row for an empty filter. At most kStorageBackendsMax.
int MatchingBackends(AppView* view, int* out);

void AppOpenStorageDialog(AppView* view, vorn::Ctx* ctx);
// The dialog element while it is open; null otherwise.
vorn::El* RenderStorageDialog(AppView* view, vorn::Ctx* ctx);

void StorageOnFilter(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event);
void StorageOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* event);
void StorageOnRow(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 row);
void StorageOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
void StorageOnConfigure(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void StorageOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
