// The settings view's state: the search rules deciding which items, groups and pages show, how
// the selection follows a search, the sidebar's entries, what one page build decides about
// scrolling, and the handlers of page and group clicks, fields, resets and the search field.
// Field slots are rebuilt every frame; a handler indexes the slots of the last build and
// ignores an index outside them.

#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/component/settings.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

namespace {

// Matching runs upward from text to item to group to page, and the sidebar, the resolved selection
// and the reset check share these functions, so they agree on what a query shows. Handlers change
// the state and notify; the result appears when the next build reads that state.
// SettingsPlanScroll is the stateful step of a build: it compares the page and query with those of
// the previous build and uses up the pending scroll request, so it has to run once per build.
char SettingsAsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// A null pointer and a length of 0 or below both mean no query. The matchers test this first and
// answer true before they look at the item or group.
bool SettingsQueryEmpty(base::Str query) { return !query.s || query.len <= 0; }

void SettingsNotify(Ctx* ctx) {
  if (ctx) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

// The cast to signed turns an argument above the i64 range negative, so one test rejects it. The
// result points into field_slots itself and must not be kept across a rebuild of the list.
SettingFieldSlot* SettingsSlotAt(SettingsState* s, u64 arg) {
  i64 index = i64(arg);
  if (!s || index < 0 || index >= s->field_slots.Size()) return nullptr;
  return &s->field_slots[int(index)];
}

// A dropdown's selection emptied and, for a choice that is not negative, set to it.
void SettingsSelectChoice(Ctx* ctx, Entity<SearchableListState> list, int choice) {
  SearchableListState* ls = SearchableListStateOf(ctx ? ctx->app : nullptr, list);
  if (!ls) return;
  // Clearing first keeps the list at one choice at most, whatever was selected before.
  ls->selected.Clear();
  if (choice >= 0) ls->selected.Append(choice);
}

// The reset of one slot with a default (element slots change nothing).
void SettingsResetSlot(Ctx* ctx, SettingFieldSlot* slot) {
  switch (slot->kind) {
    case SettingFieldSwitch:
    case SettingFieldCheckbox:
      // The bool lives outside the slot, so the write reaches it even when the caller passes a
      // copy of the slot, as OnResetPage does.
      if (slot->value) *slot->value = slot->default_value;
      break;
    case SettingFieldText:
    case SettingFieldNumber:
      if (slot->input) InputSetValue(slot->input, slot->default_text);
      break;
    case SettingFieldDropdown:
      SettingsSelectChoice(ctx, slot->dropdown_state, slot->dropdown_default);
      break;
    default:
      break;
  }
}

}  // namespace

// --- Search ---

bool SettingsTextContains(base::Str text, base::Str query) {
  if (SettingsQueryEmpty(query)) return true;
  if (!text.s || text.len < query.len) return false;
  // The bound keeps at + k inside the text. For "Font" and "ON", position 0 fails on F against o
  // and position 1 matches both letters. Bytes other than A to Z compare exactly, so accented
  // letters keep their case.
  for (int at = 0; at + query.len <= text.len; at++) {
    int k = 0;
    while (k < query.len && SettingsAsciiLower(text.s[at + k]) == SettingsAsciiLower(query.s[k])) k++;
    if (k == query.len) return true;
  }
  return false;
}

bool SettingItemMatches(const SettingItem* item, base::Str query) {
  if (SettingsQueryEmpty(query)) return true;
  if (!item) return false;
  // An element item is found through its keywords alone; its label and description are not
  // searched.
  if (!item->element_item) {
    if (SettingsTextContains(item->label, query) || SettingsTextContains(item->description, query)) return true;
  }
  for (const base::Str& word : item->keywords) {
    if (SettingsTextContains(word, query)) return true;
  }
  return false;
}

bool SettingGroupMatches(const SettingGroup* group, base::Str query) {
  if (SettingsQueryEmpty(query)) return true;
  if (!group) return false;
  for (const SettingItem& item : group->items) {
    if (SettingItemMatches(&item, query)) return true;
  }
  return false;
}

bool SettingPageMatches(const SettingPage* page, base::Str query) {
  // Without a query a page with no groups matches here, while MatchingGroupCount gives 0 for it,
  // and the sidebar and the selection go by that count.
  if (SettingsQueryEmpty(query)) return true;
  return MatchingGroupCount(page, query) > 0;
}

int MatchingGroupCount(const SettingPage* page, base::Str query) {
  if (!page) return 0;
  int n = 0;
  for (const SettingGroup& group : page->groups) n += SettingGroupMatches(&group, query);
  return n;
}

bool SettingGroupIsResettable(const SettingGroup* group, base::Str query) {
  if (!group) return false;
  for (const SettingItem& item : group->items) {
    if (!SettingItemMatches(&item, query)) continue;
    // An item with its own reset listener is judged by its modified flag and needs no default. The
    // continue keeps the default rules below from applying to it.
    if (!item.reset_listener.Empty()) {
      if (item.modified) return true;
      continue;
    }
    if (!item.has_default) continue;
    bool toggle = item.kind == SettingFieldSwitch || item.kind == SettingFieldCheckbox;
    // A switch or checkbox with a bound bool is compared live with its default. Other kinds, and a
    // toggle without a bool, rely on the modified flag.
    if (toggle && item.value) {
      if (*item.value != item.default_value) return true;
    } else if (item.modified) {
      return true;
    }
  }
  return false;
}

SelectIndex SettingsResolveSelectedIndex(base::ArenaVec<SettingPage>& pages, base::Str query, SelectIndex requested) {
  int count = pages.Size();
  int page = -1;
  // The requested page is kept while it has a match; otherwise the first matching page is taken.
  // If only page 2 matches, a request of page 0, group 3 becomes page 2 with group -1, since a
  // group index means nothing on another page.
  if (requested.page >= 0 && requested.page < count && MatchingGroupCount(&pages[requested.page], query) > 0) {
    page = requested.page;
  } else {
    for (int i = 0; i < count && page < 0; i++) {
      if (MatchingGroupCount(&pages[i], query) > 0) page = i;
    }
  }
  // With no match anywhere the request comes back unchanged, even if out of range, so the
  // selection survives a search without results. Callers must check the page index before using
  // it.
  if (page < 0) return requested;
  if (page != requested.page || requested.group < 0) return SelectIndex{page, -1};
  SettingPage& p = pages[page];
  if (requested.group < p.groups.Size() && SettingGroupMatches(&p.groups[requested.group], query)) return requested;
  return SelectIndex{page, -1};
}

u32 SettingsQueryHash(base::Str query) {
  // The slash is hashed first in both cases, so a null query and a zero-length one give the same
  // value.
  u32 h = base::Fnv1a32(base::kFnv32Offset, "/", 1);
  return query.s && query.len > 0 ? base::Fnv1a32(h, query.s, size_t(query.len)) : h;
}

base::ArenaVec<SettingsSidebarPage> Settings::SidebarPages(base::Str query) {
  base::ArenaVec<SettingsSidebarPage> out;
  if (!arena) return out;
  int section = 0;
  // The section index only moves forward, which needs sections in page order with end exclusive.
  // For sections 0 to 2 and 3 to 5, pages 0 and 1 fall in section 0, page 2 in none (-1), and page
  // 3 in section 1.
  const int section_count = sections.Size();
  for (int i = 0; i < pages.Size(); i++) {
    int groups = MatchingGroupCount(&pages[i], query);
    if (groups <= 0) continue;
    while (section < section_count && sections[section].end <= i) section++;
    int in = -1;
    if (section < section_count && i >= sections[section].first) in = section;
    out.Append(arena, SettingsSidebarPage{i, in, groups});
  }
  return out;
}

SettingsScrollPlan SettingsPlanScroll(SettingsState* s, i32 page, base::Str query) {
  SettingsScrollPlan plan;
  if (!s) return plan;
  u32 hash = SettingsQueryHash(query);
  // A last_page of -1 marks the first build. It keeps the scroll offset it finds, whereas a later
  // change of page or query sets the offset to 0.
  bool first = s->last_page == -1;
  bool changed = false;
  if (first) {
    s->last_page = page;
    s->last_query_hash = hash;
  } else if (s->last_page != page || s->last_query_hash != hash) {
    s->last_page = page;
    s->last_query_hash = hash;
    s->scroll_offset = 0;
    changed = true;
  }
  bool requested = s->scroll_to_group >= 0;
  if (requested) {
    plan.scroll_to_group = s->scroll_to_group;
    // The request is used up here; left in place, it would pull the page back to the group on each
    // build.
    s->scroll_to_group = -1;
  } else if (first || changed) {
    plan.scroll_to_group = s->selected_group;
  }
  // Tracking means the offset moved by scrolling and not by a jump. programmatic_scroll still
  // holds the previous build's value here, so the offset change that follows a jump is not taken
  // for the user's. If the offset goes from 0 to 120 with nothing else changed, this build tracks
  // and the next one at 120 does not.
  plan.tracking =
      !requested && !changed && !s->programmatic_scroll && s->built && s->scroll_offset != s->previous_scroll_offset;
  s->programmatic_scroll = requested || changed;
  s->previous_scroll_offset = s->scroll_offset;
  s->built = true;
  return plan;
}

// --- Handlers ---

void SettingsState::OnPageClick(SettingsState* s, Ctx* ctx, const ClickEvent*, u64 page) {
  if (!s) return;
  s->selected_page = i32(i64(page));
  s->selected_group = -1;
  // A group request still pending would otherwise scroll the newly chosen page to a group of the
  // old one.
  s->scroll_to_group = -1;
  SettingsNotify(ctx);
}

void SettingsState::OnGroupClick(SettingsState* s, Ctx* ctx, const ClickEvent*, u64 page_and_group) {
  if (!s) return;
  i64 arg = i64(page_and_group);
  // Page and group share one argument, page times stride plus group. With a stride above 3, page 2
  // and group 3 come apart as quotient 2 and remainder 3.
  s->selected_page = i32(arg / kSettingsGroupStride);
  s->selected_group = i32(arg % kSettingsGroupStride);
  // The request is set even if the group is already selected, so a second click scrolls back to
  // it.
  s->scroll_to_group = s->selected_group;
  SettingsNotify(ctx);
}

void SettingsState::OnPageScroll(SettingsState* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  s->scroll_offset = e->offsetY;
  SettingsNotify(ctx);
}

void SettingsState::OnFieldClick(SettingsState* s, Ctx* ctx, const void*, u64 index) {
  SettingFieldSlot* slot = SettingsSlotAt(s, index);
  if (!slot) return;
  if (slot->kind == SettingFieldSwitch || slot->kind == SettingFieldCheckbox) {
    if (slot->value) *slot->value = !*slot->value;
  } else if (slot->kind == SettingFieldDropdown) {
    SelectToggleOpen(SearchableListStateOf(ctx ? ctx->app : nullptr, slot->dropdown_state), ctx);
  }
  SettingsNotify(ctx);
}

void SettingsState::OnDropdownPick(SettingsState* s, Ctx* ctx, const ClickEvent*, u64 slot_and_choice) {
  i64 arg = i64(slot_and_choice);
  if (!s || arg < -(kSettingsChoiceStride - 1)) return;
  // Division truncates toward zero, so -1 names choice -1 of slot 0: the selection is emptied.
  SettingFieldSlot* slot = SettingsSlotAt(s, u64(arg / kSettingsChoiceStride));
  // The kind is checked because the index may now name a different field than when the menu was
  // built.
  if (!slot || slot->kind != SettingFieldDropdown) return;
  SettingsSelectChoice(ctx, slot->dropdown_state, int(arg % kSettingsChoiceStride));
  SettingsNotify(ctx);
}

void SettingsState::OnFieldReset(SettingsState* s, Ctx* ctx, const ClickEvent*, u64 index) {
  SettingFieldSlot* slot = SettingsSlotAt(s, index);
  if (!slot) return;
  SettingsResetSlot(ctx, slot);
  SettingsNotify(ctx);
}

void SettingsState::OnResetPage(SettingsState* s, Ctx* ctx, const ClickEvent* e) {
  if (!s) return;
  // The count is read again after each slot: a caller's listener may run a build.
  for (int i = 0; i < s->field_slots.Size(); i++) {
    // The slot is copied because a build started by the listener can empty or refill the list
    // while the slot is in use.
    SettingFieldSlot slot = s->field_slots[i];
    if (!slot.reset_listener.Empty()) {
      if (ctx) ListenerCall(ctx->app, ctx->window, slot.reset_listener, e);
      SettingsNotify(ctx);
    } else if (slot.has_default) {
      SettingsResetSlot(ctx, &slot);
    }
  }
  SettingsNotify(ctx);
}

void SettingsState::OnSearchFocus(SettingsState* s, Ctx* ctx, const void*) {
  if (!s || s->search.focused || !ctx) return;
  InputFocus(&s->search, ctx->app, ctx->window);
}

void SettingsState::OnSearchEscape(SettingsState* s, Ctx* ctx, const ActionEvent* e) {
  if (!s) return;
  InputState* in = &s->search;
  if (InputValue(in).len <= 0) {
    // With nothing to clear, Escape is passed on to outer handlers. The event arrives const, hence
    // the cast.
    if (e) const_cast<ActionEvent*>(e)->propagate = true;
    return;
  }
  bool disabled = in->disabled, read_only = in->readOnly;
  // Both flags are lifted for the replacement and restored afterwards, so they do not decide
  // whether Escape clears the text.
  in->disabled = in->readOnly = false;
  Selection all{0, InputValue(in).len};
  InputReplaceTextInRange(in, ctx ? ctx->app : nullptr, ctx ? ctx->window : nullptr, &all, base::Str(""));
  in->disabled = disabled;
  in->readOnly = read_only;
  // The text is now empty, so 0 is the one valid position; extra cursors could still point past
  // the end.
  in->selection = Selection{0, 0};
  in->extraCursors.Clear();
  if (ctx && ctx->window) AppInvalidate(ctx->window);
}

}  // namespace vorn::component
