// The command list's model: matching an item against the query, the per-install rebuild of rows
// and matches (a separator never first, last or doubled; index paths counted over every item, so
// filtering never renumbers), the selection kept by index path, and the key actions. Row heights
// are kept per header and item slot under the slot's layout hash and the measuring context; a
// row without a kept height carries the estimate and is flagged for the list to measure when it
// nears the view, so a new query refilters without laying a single row out.

#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/component/command.h"
#include "vorn/component/label.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"

namespace vorn::component {

namespace {

bool CsSamePath(const IndexPath& a, const IndexPath& b) {
  return a.section == b.section && a.row == b.row && a.column == b.column;
}

bool CsValidMatch(const CommandState* s, int m) { return s && m >= 0 && m < s->matches.len; }
bool CsEnabledMatch(const CommandState* s, int m) { return CsValidMatch(s, m) && !s->matches[m].disabled; }

void CsNotify(Ctx* ctx) {
  if (ctx && ctx->app) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

void CsFire(CommandState* s, Ctx* ctx, Listener l, const CommandEvent& e) {
  if (!ctx || l.Empty()) return;
  ListenerCall(ctx->app, ctx->window, l, &e);
}

// Fires onSelect when the selection is an enabled match that differs from `before` (none: -1).
void CsFireSelect(CommandState* s, Ctx* ctx, bool hadBefore, IndexPath before) {
  if (!CsEnabledMatch(s, s->selected)) return;
  const CommandMatch& m = s->matches[s->selected];
  if (hadBefore && CsSamePath(before, m.path)) return;
  CommandEvent e;
  e.kind = CommandEventSelect;
  e.index = m.path;
  e.value = m.value;
  CsFire(s, ctx, s->onSelect, e);
}

int CsFirstEnabled(const CommandState* s) {
  for (int i = 0; i < s->matches.len; i++)
    if (!s->matches[i].disabled) return i;
  return -1;
}

base::Str CsTrimmedQuery(const CommandState* s) { return base::StrTrim(InputValue(&s->query)); }

bool CsSameQuery(const CommandState* s, base::Str q) {
  int n = q.s ? q.len : 0;
  return n == s->lastQuery.len && (n == 0 || std::memcmp(s->lastQuery.els, q.s, size_t(n)) == 0);
}

// --- Hash ---

// A header's own hash: its heading, under a tag no item hash starts from.
u64 CsHeaderHash(base::Str heading) {
  u64 h = base::kFnv64Offset ^ 0x48454144ull;
  CommandHashText(&h, heading);
  return h < 2 ? 1 : h;
}

u64 CsItemHash(const CommandItem& item) {
  u64 h = base::kFnv64Offset;
  if (!LayoutHashItem(&h, item)) return 0;
  return h < 2 ? 1 : h;
}

// --- Rows ---

struct CsRebuild {
  CommandState* s;
  base::Str query;
  bool filter;
  bool separatorDue = false;
  int slot = 0;  // the next header or item slot
};

int CsAddRow(CommandState* s, u8 kind, base::Str heading, int match, int slot) {
  CommandRow r;
  r.kind = kind;
  r.heading = heading;
  r.match = match;
  r.slot = slot;
  s->rows.Append(r);
  return s->rows.len - 1;
}

void CsAddDueSeparator(CsRebuild* b) {
  if (b->separatorDue) CsAddRow(b->s, CommandRowSeparator, base::Str{}, -1, -1);
  b->separatorDue = false;
}

void CsAddItem(CsRebuild* b, const CommandItem& item, int entry, int index, IndexPath path) {
  CommandState* s = b->s;
  CommandMatch m;
  m.entry = entry;
  m.item = index;
  m.path = path;
  m.disabled = item.disabled ? 1 : 0;
  m.value = item.value;
  m.row = s->rows.len;
  s->matches.Append(m);
  CsAddRow(s, CommandRowItem, base::Str{}, s->matches.len - 1, b->slot);
}

bool CsPasses(const CsRebuild* b, const CommandItem& item) { return !b->filter || CommandItemMatches(&item, b->query); }

// Step 4: rows and matches in entry order; slots count every header and item, shown or not.
void CsBuildRows(CsRebuild* b) {
  CommandState* s = b->s;
  s->rows.Clear();
  s->matches.Clear();
  bool anyLoose = false;
  for (int e = 0; e < s->entryCount; e++) anyLoose |= s->entries[e].kind == CommandEntryItem;
  int loose = 0, group = 0;
  for (int e = 0; e < s->entryCount; e++) {
    const CommandEntry& en = s->entries[e];
    if (en.kind == CommandEntrySeparator) {
      b->separatorDue = s->rows.len > 0;
    } else if (en.kind == CommandEntryItem) {
      if (CsPasses(b, en.item)) {
        CsAddDueSeparator(b);
        CsAddItem(b, en.item, e, 0, IndexPath{0, loose, 0});
      }
      loose++;
      b->slot++;
    } else {
      int section = group + (anyLoose ? 1 : 0), headerSlot = b->slot++;
      bool any = false;
      for (int i = 0; en.items && i < en.count && !any; i++) any = CsPasses(b, en.items[i]);
      if (any) {
        CsAddDueSeparator(b);
        if (en.heading.len > 0) CsAddRow(s, CommandRowHeader, en.heading, -1, headerSlot);
        for (int i = 0; i < en.count; i++) {
          if (CsPasses(b, en.items[i])) CsAddItem(b, en.items[i], e, i, IndexPath{section, i, 0});
          b->slot++;
        }
      } else {
        b->slot += en.items && en.count > 0 ? en.count : 0;
      }
      group++;
    }
  }
}

bool CsSameText(base::Str a, base::Str b) { return a.s == b.s && a.len == b.len; }

// The fields the layout hash reads, the texts compared by pointer and length.
bool CsSameFields(const CommandItem& a, const CommandItem& b) {
  return CsSameText(a.label, b.label) && a.keywords == b.keywords && a.keywordCount == b.keywordCount &&
         a.icon == b.icon && a.action == b.action && a.actionArg == b.actionArg && a.keyContext == b.keyContext &&
         a.checkMark == b.checkMark && a.disabled == b.disabled && a.render == b.render;
}

enum : u8 { CsSlotNone = 0, CsSlotHeader = 1, CsSlotItem = 2 };

// Step 3: the hash of what the rows show, and each slot's own layout hash. A slot whose fields
// are those it was hashed from keeps its hash: the texts behind the caller's pointers are taken
// as unchanged while the pointers and lengths are (an edited text comes in a new buffer).
u64 CsHashEntries(CommandState* s, int slots) {
  u64 h = base::kFnv64Offset ^ u64((s->searchable ? 1 : 0) | (s->filterable ? 2 : 0));
  CommandHashU32(&h, u32(s->entryCount));
  bool custom = false;
  s->slotHash.Resize(slots);
  s->slotHeight.Resize(slots);
  s->slotFields.Resize(slots);
  s->slotKind.Resize(slots);
  int slot = 0;
  auto keep = [&](u64 hash) {
    if (s->slotHash[slot] != hash) {
      s->slotHash[slot] = hash;
      s->slotHeight[slot] = 0;
    }
    slot++;
  };
  auto itemHash = [&](const CommandItem& item) {
    if (s->slotKind[slot] == CsSlotItem && CsSameFields(s->slotFields[slot], item)) return s->slotHash[slot];
    s->slotKind[slot] = CsSlotItem;
    s->slotFields[slot] = item;
    return CsItemHash(item);
  };
  auto foldItem = [&](const CommandItem& item) {
    u64 ih = itemHash(item);
    custom |= ih == 0;
    u8 b[8];  // the two halves' little-endian bytes, folded in one call
    for (int i = 0; i < 8; i++) b[i] = u8(ih >> (8 * i));
    CommandHashBytes(&h, b, 8);
    keep(ih);
  };
  for (int e = 0; e < s->entryCount; e++) {
    const CommandEntry& en = s->entries[e];
    u8 kind = en.kind;
    CommandHashBytes(&h, &kind, 1);
    if (kind == CommandEntryItem) {
      foldItem(en.item);
    } else if (kind == CommandEntryGroup) {
      CommandHashText(&h, en.heading);
      CommandHashU32(&h, u32(en.count));
      if (s->slotKind[slot] != CsSlotHeader || !CsSameText(s->slotFields[slot].label, en.heading)) {
        s->slotKind[slot] = CsSlotHeader;
        s->slotFields[slot] = CommandItem{};
        s->slotFields[slot].label = en.heading;
        keep(CsHeaderHash(en.heading));
      } else {
        slot++;
      }
      for (int i = 0; en.items && i < en.count; i++) foldItem(en.items[i]);
    }
  }
  if (custom) return 0;
  return h < 2 ? 1 : h;
}

int CsSlotCount(const CommandState* s) {
  int n = 0;
  for (int e = 0; e < s->entryCount; e++) {
    const CommandEntry& en = s->entries[e];
    if (en.kind == CommandEntryItem) n++;
    if (en.kind == CommandEntryGroup) n += 1 + (en.items && en.count > 0 ? en.count : 0);
  }
  return n;
}

// Heights the list measured since the last install go into their slots.
void CsKeepMeasured(CommandState* s) {
  int n = s->rows.len < s->rowHeights.len ? s->rows.len : s->rowHeights.len;
  for (int r = 0; r < n && r < s->rowMeasure.len; r++) {
    int slot = s->rows[r].slot;
    if (s->rowMeasure[r] || slot < 0 || slot >= s->slotHash.len || s->slotHash[slot] == 0) continue;
    if (s->rowHeights[r] > 0 && s->slotHeight[slot] <= 0) {
      s->slotHeight[slot] = s->rowHeights[r];
      s->measuredRows++;
    }
  }
  // A custom row measured once is counted too, though never kept.
  for (int r = 0; r < n && r < s->rowMeasure.len; r++) {
    int slot = s->rows[r].slot;
    if (!s->rowMeasure[r] && slot >= 0 && slot < s->slotHash.len && s->slotHash[slot] == 0 && s->rowHeights[r] > 0)
      s->measuredRows++;
  }
}

// Step 6, kept: the measuring context; a change drops every kept height.
void CsCheckContext(CommandState* s, Ctx* ctx) {
  f32 rem = ctx && ctx->window ? WindowRemSize(ctx->window) : 0;
  u32 generation = KeymapGeneration();
  if (s->measureWidth == s->lastWidth && s->fontSize == s->lastFontSize && rem == s->lastRem &&
      generation == s->lastGeneration)
    return;
  s->lastWidth = s->measureWidth;
  s->lastFontSize = s->fontSize;
  s->lastRem = rem;
  s->lastGeneration = generation;
  for (int i = 0; i < s->slotHeight.len; i++) s->slotHeight[i] = 0;
  s->layoutVersion++;
}

// Each row's height: a separator's, a kept one, or the estimate with the row flagged.
void CsFillHeights(CommandState* s, bool live) {
  int n = s->rows.len;
  s->rowHeights.Resize(n);
  s->rowMeasure.Resize(n);
  for (int r = 0; r < n; r++) {
    const CommandRow& row = s->rows[r];
    s->rowMeasure[r] = 0;
    if (row.kind == CommandRowSeparator) {
      s->rowHeights[r] = kCommandSeparatorH;
      continue;
    }
    f32 kept = row.slot >= 0 && row.slot < s->slotHeight.len ? s->slotHeight[row.slot] : 0;
    if (kept > 0) {
      s->rowHeights[r] = kept;
      continue;
    }
    s->rowHeights[r] = row.kind == CommandRowHeader ? kCommandHeaderEstimate : kCommandItemEstimate;
    s->rowMeasure[r] = live ? 1 : 0;
  }
}

// Steps 7 and 8: the selection after the rebuild.
void CsReselect(CommandState* s, Ctx* ctx, base::Str q, bool changed, bool had, IndexPath before) {
  if (changed) {
    int n = q.s && q.len > 0 ? q.len : 0;
    s->lastQuery.Resize(n);
    if (n) std::memcpy(s->lastQuery.els, q.s, size_t(n));
    s->selectionCleared = false;
    s->selected = CsFirstEnabled(s);
    s->scrollToRow = s->selected >= 0 ? s->matches[s->selected].row : 0;
    CsFireSelect(s, ctx, had, before);
    if (s->searchable) {
      CommandEvent e;
      e.kind = CommandEventQuery;
      e.query = q;
      CsFire(s, ctx, s->onQuery, e);
    }
    return;
  }
  if (had) {
    for (int i = 0; i < s->matches.len; i++) {
      if (!s->matches[i].disabled && CsSamePath(s->matches[i].path, before)) {
        s->selected = i;
        return;
      }
    }
  }
  if (s->selectionCleared) {
    s->selected = -1;
    s->scrollToRow = -1;
    return;
  }
  s->selected = CsFirstEnabled(s);
  s->scrollToRow = s->selected >= 0 ? s->matches[s->selected].row : 0;
}

void CsConfirm(CommandState* s, Ctx* ctx, int m) {
  if (!CsValidMatch(s, m)) return;
  const CommandMatch& match = s->matches[m];
  if (match.entry < 0 || match.entry >= s->entryCount || !s->entries) return;
  const CommandEntry& en = s->entries[match.entry];
  const CommandItem* item = en.kind == CommandEntryItem                                         ? &en.item
                            : en.kind == CommandEntryGroup && en.items && match.item < en.count ? &en.items[match.item]
                                                                                                : nullptr;
  if (!item || item->disabled) return;
  if (item->action && ctx && ctx->window) WindowDispatchAction(ctx->window, item->action, item->actionArg);
  CommandEvent e;
  e.kind = CommandEventConfirm;
  e.index = match.path;
  e.value = match.value;
  CsFire(s, ctx, s->onConfirm, e);
}

}  // namespace

// --- Matching ---

bool CommandItemMatches(const CommandItem* item, base::Str query) {
  if (!item) return false;
  if (!query.s || query.len <= 0 || LabelQueryMatches(item->label, query)) return true;
  for (int i = 0; item->keywords && i < item->keywordCount; i++)
    if (LabelQueryMatches(item->keywords[i], query)) return true;
  return false;
}

CommandEntry CommandEntryOf(const CommandItem& item) {
  CommandEntry e;
  e.kind = CommandEntryItem;
  e.item = item;
  return e;
}

CommandEntry CommandEntryOf(const CommandGroup& group) {
  CommandEntry e;
  e.kind = CommandEntryGroup;
  e.heading = group.heading;
  e.items = group.items;
  e.count = group.count;
  return e;
}

CommandEntry CommandSeparatorEntry() {
  CommandEntry e;
  e.kind = CommandEntrySeparator;
  return e;
}

// --- Install ---

void CommandInstall(CommandState* s, Ctx* ctx, const CommandEntry* entries, int count, bool searchable,
                    bool filterable) {
  if (!s) return;
  CsKeepMeasured(s);
  s->entries = entries;
  s->entryCount = entries && count > 0 ? count : 0;
  s->searchable = searchable;
  s->filterable = filterable;
  base::Str q = CsTrimmedQuery(s);
  bool changed = !CsSameQuery(s, q);
  IndexPath before;
  bool had = CsEnabledMatch(s, s->selected);
  if (had) before = s->matches[s->selected].path;
  int slots = CsSlotCount(s);
  u64 hash = CsHashEntries(s, slots);
  s->layoutDirty = hash != s->layoutHash || changed || hash == 0;
  s->layoutHash = hash;
  CsRebuild b{s, q, searchable && filterable && q.len > 0};
  CsBuildRows(&b);
  if (s->selected >= s->matches.len) s->selected = -1;
  CsCheckContext(s, ctx);
  bool live = ctx && ctx->window && ctx->arena;
  CsFillHeights(s, live);
  s->layoutDirty = false;
  CsReselect(s, ctx, q, changed, had, before);
}

// --- Selection ---

bool CommandSelectedIndex(const CommandState* s, IndexPath* out) {
  if (!CsEnabledMatch(s, s ? s->selected : -1)) return false;
  if (out) *out = s->matches[s->selected].path;
  return true;
}

int CommandMatchedCount(const CommandState* s) { return s ? s->matches.len : 0; }

base::Str CommandState::HighlightedQuery() const {
  if (!highlight || !searchable || !filterable) return base::Str{};
  return base::Str(lastQuery.els, lastQuery.len);
}

void CommandSetSelectedIndex(CommandState* s, Ctx* ctx, const IndexPath* path) {
  if (!s) return;
  bool had = CsEnabledMatch(s, s->selected);
  IndexPath before = had ? s->matches[s->selected].path : IndexPath{};
  int found = -1;
  for (int i = 0; path && i < s->matches.len && found < 0; i++)
    if (!s->matches[i].disabled && CsSamePath(s->matches[i].path, *path)) found = i;
  s->selectionCleared = found < 0;
  if (found == s->selected) return;
  s->selected = found;
  s->scrollToRow = found >= 0 ? s->matches[found].row : -1;
  CsFireSelect(s, ctx, had, before);
  CsNotify(ctx);
}

void CommandSetQuery(CommandState* s, Ctx* ctx, base::Str text) {
  if (!s) return;
  base::Str now = InputValue(&s->query);
  int a = now.s ? now.len : 0, b = text.s ? text.len : 0;
  if (a == b && (a == 0 || std::memcmp(now.s, text.s, size_t(a)) == 0)) return;
  InputSetValue(&s->query, text);
  CsNotify(ctx);
}

void CommandSetLoading(CommandState* s, Ctx* ctx, bool loading) {
  if (!s || s->isLoading == loading) return;
  s->isLoading = loading;
  CsNotify(ctx);
}

void CommandSelectBy(CommandState* s, Ctx* ctx, int delta) {
  int n = s ? s->matches.len : 0;
  if (n == 0 || delta == 0) return;
  int at = CsValidMatch(s, s->selected) ? s->selected : delta > 0 ? n - 1 : 0;
  int step = delta % n;
  int next = at;
  for (int tried = 0; tried < n; tried++) {
    next = ((next + step) % n + n) % n;
    if (!s->matches[next].disabled) break;
    if (tried == n - 1) return;  // every match is disabled
  }
  if (s->matches[next].disabled || next == s->selected) return;
  bool had = CsEnabledMatch(s, s->selected);
  IndexPath before = had ? s->matches[s->selected].path : IndexPath{};
  s->scrollToRow = s->matches[next].row;
  s->selected = next;
  s->selectionCleared = false;
  CsFireSelect(s, ctx, had, before);
  CsNotify(ctx);
}

// --- Listeners ---

void CommandState::OnRowClick(CommandState* s, Ctx* ctx, const ClickEvent*, u64 match) {
  if (!s) return;
  CsConfirm(s, ctx, int(i64(match)));
  CsNotify(ctx);
}

void CommandState::OnRowHover(CommandState* s, Ctx* ctx, const HoverEvent* hover, u64 match) {
  int m = int(i64(match));
  if (!s || !hover || !hover->hovered || !CsEnabledMatch(s, m) || m == s->selected) return;
  bool had = CsEnabledMatch(s, s->selected);
  IndexPath before = had ? s->matches[s->selected].path : IndexPath{};
  s->selected = m;
  s->selectionCleared = false;
  CsFireSelect(s, ctx, had, before);
  CsNotify(ctx);
}

void CommandState::OnAction(CommandState* s, Ctx* ctx, const ActionEvent* e) {
  if (!s || !e) return;
  auto* ev = const_cast<ActionEvent*>(e);
  u32 a = e->action;
  if (a == action::SelectUp() || a == input::MoveUp()) return CommandSelectBy(s, ctx, -1);
  if (a == action::SelectDown() || a == input::MoveDown()) return CommandSelectBy(s, ctx, 1);
  if (a == action::Confirm() || a == input::Enter()) {
    if (!CsEnabledMatch(s, s->selected)) return;
    CsConfirm(s, ctx, s->selected);
    if (ctx && ctx->window) ctx->window->enterConsumed = true;
    CsNotify(ctx);
    return;
  }
  ev->propagate = true;
  if (a != action::Cancel() && a != input::Escape()) return;
  if (s->searchable && InputValue(&s->query).len > 0) {
    CommandSetQuery(s, ctx, base::Str(""));
  } else if (!s->onCancel.Empty()) {
    CommandEvent c;
    c.kind = CommandEventCancel;
    CsFire(s, ctx, s->onCancel, c);
  }
}

}  // namespace vorn::component
