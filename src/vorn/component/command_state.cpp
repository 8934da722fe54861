// The command list's model: matching an item against the query, the per-install rebuild of rows
// and matches (a separator never first, last or doubled; index paths counted over every item, so
// filtering never renumbers), the selection kept by index path, and the key actions. Row heights
// are kept per header and item slot under the slot's layout hash and the measuring context; a
// row without a kept height carries the estimate and is flagged for the list to measure when it
// nears the view, so a new query refilters without laying a single row out. Each slot is known
// unchanged by a hash of its texts' bytes, and keeps its lower-cased texts and its last filter
// result: a typed key tests the lower-cased labels, and only those that passed the shorter query.

#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/base/platform.h"
#include "vorn/base/random.h"
#include "vorn/component/command.h"
#include "vorn/component/label.h"
#include "vorn/runtime/accessibility_hash.h"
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

// --- Slots ---

// Room for n records, not zeroed. Room that is new is populated in one call: a list of 100,000
// entries writes some 11 MB of records on its first install (and 5 MB of lower-cased texts on its
// first filter), and a fault per page as they are written costs more than writing them. The room
// takes ordinary pages: in a virtual machine the large ones are the free blocks its host may have
// taken back, and faulting them in again cost the first frame 20 to 130 ms in half the process
// runs on a busy host (in the others 2.5 ms), where small pages cost it 5 to 11 ms in all but about
// one run in a hundred.
template <typename T>
bool CsRoom(base::Vec<T>* v, int n) {
  T* before = v->els;
  if (!v->ReserveUnzeroed(n, false)) return false;
  size_t bytes = size_t(n) * sizeof(T);
  if (v->els != before && bytes >= (size_t(1) << 16)) base::PlatMemPopulate(v->els, bytes);
  return true;
}

// The slot records sized to n; a slot new to them starts with no source (0), so the walk below
// takes it as changed.
template <typename T>
bool CsSlotRoom(base::Vec<T>* v, int n) {
  int old = v->len;
  if (n > old) {
    if (!CsRoom(v, n)) return false;
    std::memset(static_cast<void*>(v->els + old), 0, size_t(n - old) * sizeof(T));
  }
  v->len = n;
  return true;
}

int CsKeywordCount(const CommandItem& item) { return item.keywords && item.keywordCount > 0 ? item.keywordCount : 0; }

int CsTextLen(base::Str t) { return t.s && t.len > 0 ? t.len : 0; }

// A header's layout hash: its heading, under a tag no item hash starts from. Slot hashes are 2 or
// more: 0 marks a custom row and 1 one whose hash was not taken yet.
u64 CsHeaderHash(base::Str heading) {
  u64 h = base::kFnv64Offset ^ 0x48454144ull;
  CommandHashText(&h, heading);
  return h < 2 ? 2 : h;
}

u64 CsItemHash(const CommandItem& item) {
  u64 h = base::kFnv64Offset;
  if (!LayoutHashItem(&h, item)) return 0;
  return h < 2 ? 2 : h;
}

// Drawn once per process, so that texts cannot be chosen to give two slots one source.
u64 CsSourceSeed() {
  static const u64 seed = [] {
    u8 bytes[8] = {};
    shell::SecureRandom(bytes, 8);
    u64 v = 0;
    for (int i = 0; i < 8; i++) v |= u64(bytes[i]) << (8 * i);
    return v | 1;
  }();
  return seed;
}

// A slot's source: every text by its bytes and every field a row shows or the filter reads. It is
// taken on every install (a word-wise hash, a few nanoseconds for a label), so that a label edited
// in its own buffer is seen. The byte-wise layout hash is taken only for a row that is built (a
// few dozen a frame) or when a kept height must be checked against a changed source.
u64 CsHeaderSource(base::Str heading) {
  SourceHash h{CsSourceSeed() ^ SourceHash::kA};
  h.Text(heading.s, CsTextLen(heading));
  return h.h ? h.h : 1;
}

u64 CsItemSource(const CommandItem& item) {
  SourceHash h{CsSourceSeed()};
  int keywords = CsKeywordCount(item);
  h.Pair(u64(item.checkMark) | u64(item.disabled) << 1 | u64(item.icon) << 8 | u64(u32(keywords)) << 32,
         u64(item.action));
  h.Pair(u64(item.actionArg), u64(reinterpret_cast<uintptr_t>(item.render)));
  h.Text(item.label.s, CsTextLen(item.label));
  for (int i = 0; i < keywords; i++) h.Text(item.keywords[i].s, CsTextLen(item.keywords[i]));
  h.Text(item.keyContext, item.keyContext ? int(std::strlen(item.keyContext)) : 0);
  return h.h ? h.h : 1;
}

// A changed slot keeps its height only under an unchanged layout hash; without a height its hash
// waits until its row is built.
bool CsVisitItem(CommandState* s, int slot, const CommandItem& item) {
  s->slotValue[slot] = item.value;
  s->slotDisabled[slot] = item.disabled ? 1 : 0;
  u64 source = CsItemSource(item);
  if (source == s->slotSource[slot]) return false;
  s->slotSource[slot] = source;
  s->slotPass[slot] = 2;
  u64 now = item.render                                                          ? 0
            : s->slotHeight[slot] > 0 && s->slotHash[slot] > kCommandHashUntaken ? CsItemHash(item)
                                                                                 : kCommandHashUntaken;
  if (now != s->slotHash[slot] || now <= kCommandHashUntaken) s->slotHeight[slot] = 0;
  s->slotHash[slot] = now;
  return true;
}

bool CsVisitHeader(CommandState* s, int slot, base::Str heading) {
  u64 source = CsHeaderSource(heading);
  if (source == s->slotSource[slot]) return false;
  s->slotSource[slot] = source;
  u64 now =
      s->slotHeight[slot] > 0 && s->slotHash[slot] > kCommandHashUntaken ? CsHeaderHash(heading) : kCommandHashUntaken;
  if (now != s->slotHash[slot] || now <= kCommandHashUntaken) s->slotHeight[slot] = 0;
  s->slotHash[slot] = now;
  return true;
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

bool CsSizeSlots(CommandState* s, int slots) {
  if (s->slotSource.len == slots) return true;
  return CsSlotRoom(&s->slotSource, slots) && CsSlotRoom(&s->slotHash, slots) && CsSlotRoom(&s->slotHeight, slots) &&
         CsSlotRoom(&s->slotText, slots) && CsSlotRoom(&s->slotPass, slots) && CsSlotRoom(&s->slotValue, slots) &&
         CsSlotRoom(&s->slotDisabled, slots);
}

// Step 3: each slot's source against the kept one; a changed slot forgets its filter result and
// its height unless its layout hash holds. Writes the hash of what the rows show (0 with a custom
// row), folded from the sources, and answers 1 when any slot changed, 0 when none did and -1
// when there was no memory for the slots.
int CsUpdateSlots(CommandState* s, u64* layout) {
  int slots = CsSlotCount(s);
  bool changed = false, custom = false;
  if (!CsSizeSlots(s, slots)) {
    // Nothing kept (the next install starts over) and, this once, no rows.
    s->slotSource.len = s->slotHash.len = s->slotHeight.len = s->slotText.len = s->slotPass.len = 0;
    s->slotValue.len = s->slotDisabled.len = 0;
    *layout = 0;
    return -1;
  }
  SourceHash all{base::kFnv64Offset ^ u64((s->searchable ? 1 : 0) | (s->filterable ? 2 : 0))};
  all.Pair(u64(u32(s->entryCount)), u64(u32(slots)));
  int slot = 0;
  for (int e = 0; e < s->entryCount; e++) {
    const CommandEntry& en = s->entries[e];
    if (en.kind == CommandEntryItem) {
      changed |= CsVisitItem(s, slot, en.item);
      custom |= s->slotHash[slot] == 0;
      all.Pair(CommandEntryItem, s->slotSource[slot++]);
    } else if (en.kind == CommandEntryGroup) {
      changed |= CsVisitHeader(s, slot, en.heading);
      all.Pair(CommandEntryGroup, s->slotSource[slot++]);
      for (int i = 0; en.items && i < en.count; i++, slot++) {
        changed |= CsVisitItem(s, slot, en.items[i]);
        custom |= s->slotHash[slot] == 0;
        all.Pair(CommandEntryItem, s->slotSource[slot]);
      }
    } else {
      all.Pair(CommandEntrySeparator, 0);
    }
  }
  *layout = custom ? 0 : all.h < 2 ? 1 : all.h;
  return changed ? 1 : 0;
}

// --- Filter ---

bool CsIsAscii(const char* p, int n) {
  for (int i = 0; i < n; i++)
    if (u8(p[i]) >= 0x80) return false;
  return true;
}

char CsFoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// The item's label and keywords lower-cased into foldedText (whose room the caller reserved), as
// a text count and then each text's length and bytes; -1 (nothing written) when any of them is
// not ASCII.
i32 CsFoldItem(CommandState* s, const CommandItem& item) {
  int texts = 1 + CsKeywordCount(item);
  for (int t = 0; t < texts; t++) {
    base::Str text = t == 0 ? item.label : item.keywords[t - 1];
    if (!CsIsAscii(text.s, CsTextLen(text))) return -1;
  }
  int at = s->foldedText.len;
  char* out = s->foldedText.els + at;
  std::memcpy(out, &texts, 4);
  out += 4;
  for (int t = 0; t < texts; t++) {
    base::Str text = t == 0 ? item.label : item.keywords[t - 1];
    int n = CsTextLen(text);
    std::memcpy(out, &n, 4);
    out += 4;
    for (int i = 0; i < n; i++) out[i] = CsFoldAscii(text.s[i]);
    out += n;
  }
  s->foldedText.len = int(out - s->foldedText.els);
  return at;
}

i64 CsFoldedSize(const CommandItem& item) {
  i64 n = 4 + 4 + CsTextLen(item.label);
  for (int k = 0; k < CsKeywordCount(item); k++) n += 4 + CsTextLen(item.keywords[k]);
  return n;
}

// Written whole before the first filter after a slot changed (a changed text moves the others),
// so a list that is never filtered never writes it.
void CsFoldTexts(CommandState* s) {
  s->foldStale = false;
  i64 size = 0;
  for (int e = 0; e < s->entryCount; e++) {
    const CommandEntry& en = s->entries[e];
    if (en.kind == CommandEntryItem) size += CsFoldedSize(en.item);
    for (int i = 0; en.kind == CommandEntryGroup && en.items && i < en.count; i++) size += CsFoldedSize(en.items[i]);
  }
  s->foldedText.len = 0;  // its spare is never read
  bool room = size < (i64(1) << 30) && CsRoom(&s->foldedText, int(size));
  int slot = 0;
  auto fold = [&](const CommandItem& item) { s->slotText[slot++] = room ? CsFoldItem(s, item) : -1; };
  for (int e = 0; e < s->entryCount; e++) {
    const CommandEntry& en = s->entries[e];
    if (en.kind == CommandEntryItem) {
      fold(en.item);
    } else if (en.kind == CommandEntryGroup) {
      s->slotText[slot++] = -1;
      for (int i = 0; en.items && i < en.count; i++) fold(en.items[i]);
    }
  }
}

// Whether the lower-case text holds the lower-case query: candidates by the query's first byte
// (memchr scans a word or more at a time), then the rest compared.
bool CsFoldedHolds(const char* text, int n, const char* q, int m) {
  if (m > n) return false;
  const char* end = text + (n - m) + 1;  // one past the last possible start
  for (const char* p = text; p < end; p++) {
    p = static_cast<const char*>(std::memchr(p, q[0], size_t(end - p)));
    if (!p) return false;
    // The second byte first: most candidates fail there, and a call to compare costs more.
    if (m == 1 || (p[1] == q[1] && std::memcmp(p + 2, q + 2, size_t(m - 2)) == 0)) return true;
  }
  return false;
}

bool CsFoldedMatches(const CommandState* s, int at, const base::Vec<char>& q) {
  const char* p = s->foldedText.els + at;
  i32 texts = 0;
  std::memcpy(&texts, p, 4);
  p += 4;
  for (int t = 0; t < texts; t++) {
    i32 n = 0;
    std::memcpy(&n, p, 4);
    p += 4;
    if (CsFoldedHolds(p, n, q.els, q.len)) return true;
    p += n;
  }
  return false;
}

bool CsSameBytes(const base::Vec<char>& a, const base::Vec<char>& b) {
  return a.len == b.len && (a.len == 0 || std::memcmp(a.els, b.els, size_t(a.len)) == 0);
}

// Step 4's filter, each item slot's result kept in slotPass. An ASCII query is matched against
// the lower-cased texts (the same answers as LabelQueryMatches, whose ASCII rule folds both
// sides); other queries and texts go through CommandItemMatches. A query that contains the last
// one can only narrow its results: a slot that failed it is not tested again, and with the same
// query only the changed slots are.
void CsFilter(CommandState* s, base::Str q) {
  if (s->foldStale) CsFoldTexts(s);
  bool ascii = CsIsAscii(q.s, q.len);
  base::Vec<char> folded;
  if (ascii && folded.Resize(q.len)) {
    for (int i = 0; i < q.len; i++) folded[i] = CsFoldAscii(q.s[i]);
  } else {
    ascii = false;
  }
  bool narrow = ascii && s->filterKept && s->filterQuery.len > 0 &&
                CsFoldedHolds(folded.els, folded.len, s->filterQuery.els, s->filterQuery.len);
  bool same = narrow && CsSameBytes(folded, s->filterQuery);
  auto test = [&](int slot, const CommandItem& item) {
    u8& pass = s->slotPass[slot];
    if ((narrow && pass == 0) || (same && pass == 1)) return;
    int at = s->slotText[slot];
    pass = ascii && at >= 0 ? CsFoldedMatches(s, at, folded) : CommandItemMatches(&item, q);
  };
  int slot = 0;
  for (int e = 0; e < s->entryCount; e++) {
    const CommandEntry& en = s->entries[e];
    if (en.kind == CommandEntryItem) {
      test(slot++, en.item);
    } else if (en.kind == CommandEntryGroup) {
      slot++;
      for (int i = 0; en.items && i < en.count; i++) test(slot++, en.items[i]);
    }
  }
  s->filterKept = ascii;
  if (ascii) {
    s->filterQuery.len = 0;
    base::VecAppendVec(s->filterQuery, folded);
  }
}

// --- Rows ---

struct CsRows {
  CommandState* s;
  bool filter;
  int rows = 0, matches = 0;
  bool separatorDue = false;
};

bool CsPasses(const CsRows* b, int slot) { return !b->filter || b->s->slotPass[slot] == 1; }

void CsAddRow(CsRows* b, u8 kind, base::Str heading, int match, int slot) {
  CommandRow& r = b->s->rows.els[b->rows++];
  r.kind = kind;
  r.heading = heading;
  r.match = match;
  r.slot = slot;
}

void CsAddDueSeparator(CsRows* b) {
  if (b->separatorDue) CsAddRow(b, CommandRowSeparator, base::Str{}, -1, -1);
  b->separatorDue = false;
}

// The item's value and disabled flag come from the slot records the walk over the entries wrote
// this install: reading them from the items again would miss the cache once per match.
void CsAddItem(CsRows* b, int entry, int index, IndexPath path, int slot) {
  CommandMatch& m = b->s->matches.els[b->matches];
  m.entry = entry;
  m.item = index;
  m.path = path;
  m.disabled = b->s->slotDisabled[slot];
  m.value = b->s->slotValue[slot];
  m.row = b->rows;
  CsAddRow(b, CommandRowItem, base::Str{}, b->matches++, slot);
}

// Step 4's walk: rows and matches in entry order, written in place (the vectors hold room for a
// row per slot and per entry, and every row and match is written whole).
bool CsBuildRows(CommandState* s, bool filter) {
  int room = s->slotSource.len + s->entryCount;
  s->rows.len = s->matches.len = 0;  // their spare is never read
  if (!CsRoom(&s->rows, room) || !CsRoom(&s->matches, room)) return false;
  CsRows b{s, filter};
  bool anyLoose = false;
  for (int e = 0; e < s->entryCount; e++) anyLoose |= s->entries[e].kind == CommandEntryItem;
  int loose = 0, group = 0, slot = 0;
  for (int e = 0; e < s->entryCount; e++) {
    const CommandEntry& en = s->entries[e];
    if (en.kind == CommandEntrySeparator) {
      b.separatorDue = b.rows > 0;
    } else if (en.kind == CommandEntryItem) {
      if (CsPasses(&b, slot)) {
        CsAddDueSeparator(&b);
        CsAddItem(&b, e, 0, IndexPath{0, loose, 0}, slot);
      }
      loose++;
      slot++;
    } else {
      int section = group++ + (anyLoose ? 1 : 0), header = slot++;
      int count = en.items && en.count > 0 ? en.count : 0, first = 0;
      while (first < count && !CsPasses(&b, slot + first)) first++;
      if (first < count) {
        CsAddDueSeparator(&b);
        if (en.heading.len > 0) CsAddRow(&b, CommandRowHeader, en.heading, -1, header);
        for (int i = first; i < count; i++)
          if (CsPasses(&b, slot + i)) CsAddItem(&b, e, i, IndexPath{section, i, 0}, slot + i);
      }
      slot += count;
    }
  }
  s->rows.len = b.rows;
  s->matches.len = b.matches;
  return true;
}

// Heights the list measured since the last install go into their slots (under the layout hash
// taken when the row was built); a custom row measured is counted too, though never kept.
void CsKeepMeasured(CommandState* s) {
  int n = s->rows.len < s->rowHeights.len ? s->rows.len : s->rowHeights.len;
  if (n > s->rowMeasure.len) n = s->rowMeasure.len;
  for (int r = 0; r < n; r++) {
    int slot = s->rows[r].slot;
    if (s->rowMeasure[r] || slot < 0 || slot >= s->slotHash.len || s->rowHeights[r] <= 0) continue;
    if (s->slotHash[slot] <= kCommandHashUntaken) {
      s->measuredRows++;  // a custom row, or one whose hash is unknown: measured but not kept
    } else if (s->slotHeight[slot] <= 0) {
      s->slotHeight[slot] = s->rowHeights[r];
      s->measuredRows++;
    }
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
  s->rowHeights.len = s->rowMeasure.len = 0;
  if (!CsRoom(&s->rowHeights, n) || !CsRoom(&s->rowMeasure, n)) {
    s->rows.len = s->matches.len = 0;  // no row without its height
    return;
  }
  s->rowHeights.len = s->rowMeasure.len = n;  // every one is written below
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
    if (s->lastQuery.Resize(n) && n) std::memcpy(s->lastQuery.els, q.s, size_t(n));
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
  const CommandItem* item = CommandMatchItem(s, match);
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
  u64 hash = 0;
  int slots = CsUpdateSlots(s, &hash);
  s->foldStale |= slots > 0;
  s->layoutDirty = hash != s->layoutHash || changed || hash == 0;
  s->layoutHash = hash;
  bool filter = searchable && filterable && q.len > 0;
  if (filter && slots >= 0) CsFilter(s, q);
  s->filterKept &= filter && slots >= 0;
  if (slots < 0 || !CsBuildRows(s, filter)) s->rows.len = s->matches.len = 0;
  if (s->selected >= s->matches.len) s->selected = -1;
  CsCheckContext(s, ctx);
  bool live = ctx && ctx->window && ctx->arena;
  CsFillHeights(s, live);
  s->layoutDirty = false;
  CsReselect(s, ctx, q, changed, had, before);
}

const CommandItem* CommandMatchItem(const CommandState* s, const CommandMatch& m) {
  if (!s || !s->entries || m.entry < 0 || m.entry >= s->entryCount) return nullptr;
  const CommandEntry& en = s->entries[m.entry];
  if (en.kind == CommandEntryItem) return &en.item;
  if (en.kind == CommandEntryGroup && en.items && m.item >= 0 && m.item < en.count) return &en.items[m.item];
  return nullptr;
}

void CommandTakeRowHash(CommandState* s, int row) {
  if (!s || row < 0 || row >= s->rows.len) return;
  const CommandRow& r = s->rows[row];
  if (r.slot < 0 || r.slot >= s->slotHash.len || s->slotHash[r.slot] != kCommandHashUntaken) return;
  if (r.kind == CommandRowHeader) {
    s->slotHash[r.slot] = CsHeaderHash(r.heading);
  } else if (r.match >= 0 && r.match < s->matches.len) {
    if (const CommandItem* item = CommandMatchItem(s, s->matches[r.match])) s->slotHash[r.slot] = CsItemHash(*item);
  }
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
