#pragma once
// The settings view: a resizable two-pane surface with a sidebar (a search field, pages under
// optional section titles, a page's titled groups as sub-entries) beside the selected page (a
// header with Reset All, then a scrolling body of group boxes holding label, description and
// field rows). The caller describes sections, pages, groups and items anew every frame in a
// builder that lives in the frame arena; what must outlive the frame (selection, scroll, search
// text, the fields rendered this frame) is the view's SettingsState, kept per window and id.
//
//   Settings::New ── Section / Page / Group / Item ... last-page, last-group, last-item setters
//   Settings::IntoEl ── state: placeholder, query, selection (SettingsResolveSelectedIndex),
//       field slots emptied ── Sidebar (search, SidebarPages ── menus, groups, rows) ── page
//       container (SettingsContainerPrePaint: narrow rebuild) ── SettingsBuildPage | no results
//       ── ResizablePanelGroup
//   SettingsBuildPage ── sections ── rows ── ui_setting_RenderField (slot per field) ── header
//       (Reset All) ── ScrollBounce ── SettingsPageScrollPaint (scroll to group, scroll spy)
//   handlers ── OnPageClick / OnGroupClick / OnFieldClick / OnDropdownPick / OnFieldReset /
//       OnResetPage / OnSearchEscape ── NotifyEntity

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/component/empty_state.h"
#include "vorn/component/searchable_items.h"
#include "vorn/component/searchable_list_state.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/text/input_state.h"

namespace vorn {
struct El;
struct PaintCtx;
}  // namespace vorn

namespace vorn::component {

struct SettingsState;
struct Settings;

// Field kinds of a setting item.
enum SettingFieldKind : u8 {
  SettingFieldElementKind = 0,
  SettingFieldSwitch = 1,
  SettingFieldCheckbox = 2,
  SettingFieldText = 3,
  SettingFieldNumber = 4,
  SettingFieldDropdown = 5,
};

// Group clicks travel as page × 64 + group and dropdown picks as slot × 4096 + choice, so the
// sidebar offers groups below 64 and a dropdown its first 4096 choices: a larger index would
// decode to another page or slot.
inline constexpr int kSettingsGroupStride = 64;
inline constexpr int kSettingsChoiceStride = 4096;
// A container this wide or narrower lays every row out vertically.
inline constexpr f32 kSettingsNarrowWidth = 480;

struct NumberFieldOptions {
  f64 min = -1e300;
  f64 max = 1e300;
  f64 step = 1;
};

struct SelectIndex {
  i32 page = 0;
  i32 group = -1;  // -1: none
  bool operator==(const SelectIndex& o) const { return page == o.page && group == o.group; }
};

// What a field render callback is told about its row.
struct RenderOptions {
  i32 page_ix = 0;
  i32 group_ix = 0;
  i32 item_ix = 0;
  UiSize size;
  u8 group_variant = GroupBoxNormal;
  u8 layout = AxisX;  // AxisY: the field sits under its label
  bool disabled = false;

  static RenderOptions New();
  RenderOptions WithPageIx(i32 v) const;
  RenderOptions WithGroupIx(i32 v) const;
  RenderOptions WithItemIx(i32 v) const;
  RenderOptions WithSize(UiSize v) const;
  RenderOptions WithGroupVariant(u8 v) const;
  RenderOptions WithLayout(u8 v) const;
  RenderOptions WithDisabled(bool v) const;
};

// A caller's field: the callback builds the element (null: the row has no field).
struct SettingFieldElement {
  void* data = nullptr;
  El* (*render)(void* data, const RenderOptions* options, Ctx* ctx) = nullptr;
};

struct SettingItem {
  base::Str label{};
  base::Str description{};
  El* description_el = nullptr;
  bool element_item = false;  // the row is the field alone; found by keywords only
  El* field_element = nullptr;
  SettingFieldElement field_render;
  base::ArenaVec<base::Str> keywords;
  bool disabled = false;
  bool modified = false;  // for items with their own reset listener
  Listener reset_listener;
  u8 kind = SettingFieldElementKind;
  bool* value = nullptr;
  bool default_value = false;
  base::Str text{};
  base::Str default_text{};
  NumberFieldOptions number;
  Entity<SearchableListState> dropdown_state{kNoEntity};
  const SearchableListItem* dropdown_items = nullptr;
  i32 dropdown_item_count = 0;
  i32 dropdown_default = 0;
  bool has_default = false;
  f32 field_width = 0;  // 0: automatic
  u8 layout = AxisX;
};

using SettingSectionRefineFn = void (*)(El* section, void* data);

struct SettingGroup {
  base::Str title{};  // null: not in the sidebar and not tracked while scrolling
  base::Str description{};
  base::ArenaVec<SettingItem> items;
  El* footer = nullptr;
  u8 variant = GroupBoxNormal;
  bool variant_set = false;
  SettingSectionRefineFn section_refine = nullptr;
  void* section_refine_data = nullptr;
};

struct SettingPage {
  base::Str title{};
  base::Str description{};
  IconName icon = IconNone;
  base::ArenaVec<SettingGroup> groups;
  El* title_suffix = nullptr;
  El* (*title_suffix_builder)(void* data, Ctx* ctx) = nullptr;
  void* title_suffix_builder_data = nullptr;
  bool default_open = false;
  bool resettable = true;
};

// Pages [first, end) are listed under the title.
struct SettingSectionRange {
  i32 first = 0;
  i32 end = 0;
  base::Str title{};
};

// A section assembled apart from the view and added whole.
struct SettingSection {
  base::Arena* arena = nullptr;
  base::Str title{};
  base::ArenaVec<SettingPage> pages;

  static SettingSection* New(Ctx* ctx, base::Str title);
  SettingSection* Page(const SettingPage& page);
  // Nothing for a null array.
  SettingSection* Pages(const SettingPage* pages, int n);
};

// One sidebar entry: a page with at least one group matching the query.
struct SettingsSidebarPage {
  i32 page = 0;
  i32 section = -1;  // -1: listed without a section
  i32 matching_groups = 0;
};

struct Settings {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<SettingsState> state{kNoEntity};
  base::ArenaVec<SettingPage> pages;
  base::ArenaVec<SettingSectionRange> sections;
  SettingSectionRange* open_section = nullptr;
  f32 sidebar_width = 250;
  f32 sidebar_min = 160;
  f32 sidebar_max = 360;
  f32 height = kSizeFull;
  UiSize size;
  SelectIndex default_selected;
  u8 group_variant = GroupBoxNormal;

  // An invalid state entity means the view's own state, kept per window and id.
  static Settings* New(Ctx* ctx, base::Str id, Entity<SettingsState> state);

  Settings* Section(base::Str title);
  Settings* Section(const SettingSection* section);
  Settings* EndSection();
  Settings* Page(base::Str title, IconName icon, base::Str description);
  Settings* Group(base::Str title, base::Str description);
  Settings* Item(base::Str label, base::Str description, El* field);
  Settings* ElementItem(El* element);

  Settings* SidebarWidth(f32 w);
  Settings* SidebarSizeRange(f32 min, f32 max);
  Settings* H(f32 h);
  Settings* WithSize(UiSize s);
  Settings* DefaultSelectedIndex(SelectIndex index);
  Settings* WithGroupVariant(u8 variant);
  Settings* Bordered(bool on);

  Settings* PageResettable(bool on);
  Settings* PageDefaultOpen(bool on);
  Settings* PageTitleSuffix(El* el);

  Settings* GroupVariant(u8 variant);
  Settings* GroupFooter(El* el);

  Settings* DescriptionEl(El* el);
  Settings* FieldElement(SettingFieldElement field);
  Settings* Keywords(base::Str a, base::Str b, base::Str c);
  Settings* Keyword(base::Str word);
  Settings* Disabled(bool on);
  Settings* Resettable(bool modified, Listener on_reset);
  Settings* Layout(u8 axis);
  Settings* FieldWidth(f32 w);
  Settings* SwitchField(bool* value, bool default_value, bool has_default);
  Settings* CheckboxField(bool* value, bool default_value, bool has_default);
  Settings* InputField(base::Str text, base::Str default_text);
  Settings* NumberField(base::Str text, NumberFieldOptions options, base::Str default_text);
  Settings* DropdownField(Entity<SearchableListState> state, const SearchableListItem* items, int count,
                          int default_index);

  // The last page, the last group of the last page and the last item of that group; null when
  // missing.
  SettingPage* LastPage();
  SettingGroup* LastGroup();
  SettingItem* LastItem();

  // The sidebar entries for the query, in page order, in the frame arena.
  base::ArenaVec<SettingsSidebarPage> SidebarPages(base::Str query);
  El* IntoEl();
};

// --- State ---

struct SettingFieldSlot {
  u8 kind = SettingFieldElementKind;
  bool* value = nullptr;
  bool default_value = false;
  InputState* input = nullptr;
  base::Str default_text{};
  f64 min = -1e300, max = 1e300, step = 1;
  Entity<SearchableListState> dropdown_state{kNoEntity};
  i32 dropdown_default = 0;
  bool has_default = false;
  Listener reset_listener;
};

struct SettingsState {
  i32 selected_page = 0;
  i32 selected_group = -1;
  bool initialised = false;
  i32 scroll_to_group = -1;
  i32 last_page = -1;
  u32 last_query_hash = 0;
  f32 scroll_offset = 0;
  f32 previous_scroll_offset = 0;
  bool built = false;
  bool programmatic_scroll = false;
  i32 pending_scroll_group = -1;
  f32 container_width = -1;  // -1: not laid out yet
  InputState search;
  base::Vec<SettingFieldSlot> field_slots;

  static void OnPageClick(SettingsState* s, Ctx* ctx, const ClickEvent* e, u64 page);
  static void OnGroupClick(SettingsState* s, Ctx* ctx, const ClickEvent* e, u64 page_and_group);
  static void OnPageScroll(SettingsState* s, Ctx* ctx, const ScrollEvent* e);
  static void OnFieldClick(SettingsState* s, Ctx* ctx, const void* e, u64 slot);
  static void OnDropdownPick(SettingsState* s, Ctx* ctx, const ClickEvent* e, u64 slot_and_choice);
  static void OnFieldReset(SettingsState* s, Ctx* ctx, const ClickEvent* e, u64 slot);
  static void OnResetPage(SettingsState* s, Ctx* ctx, const ClickEvent* e);
  static void OnSearchFocus(SettingsState* s, Ctx* ctx, const void* e);
  static void OnSearchEscape(SettingsState* s, Ctx* ctx, const ActionEvent* e);
};

// The element-keyed state of a view id in the context's window.
Entity<SettingsState> SettingsStateFor(Ctx* ctx, base::Str id);

// --- Search (an empty or null query matches everything) ---
// Substring, ASCII letters compared without case and other bytes exactly.
bool SettingsTextContains(base::Str text, base::Str query);
bool SettingItemMatches(const SettingItem* item, base::Str query);
bool SettingGroupMatches(const SettingGroup* group, base::Str query);
bool SettingPageMatches(const SettingPage* page, base::Str query);
int MatchingGroupCount(const SettingPage* page, base::Str query);
bool SettingGroupIsResettable(const SettingGroup* group, base::Str query);
SelectIndex SettingsResolveSelectedIndex(base::ArenaVec<SettingPage>& pages, base::Str query, SelectIndex requested);
// FNV-1a 32 over the query, started from the hash of "/".
u32 SettingsQueryHash(base::Str query);

// What the build of one page decides about scrolling (the build-time selection's steps 4 to 7).
struct SettingsScrollPlan {
  i32 scroll_to_group = -1;
  bool tracking = false;
};
SettingsScrollPlan SettingsPlanScroll(SettingsState* s, i32 page, base::Str query);

// --- Page and fields ---

struct SettingFieldResult {
  El* element = nullptr;
  bool modified = false;
  bool resettable = false;
  Listener reset_listener;
};

El* SettingsBuildPage(Ctx* ctx, Settings* settings, El* container, i32 page, base::Str query, u8 layout,
                      i32 scroll_to_group, bool tracking);
SettingFieldResult ui_setting_RenderField(Ctx* ctx, Settings* settings, const SettingItem* item, base::Str id,
                                          bool page_resettable, const RenderOptions& options);

// The per-window text state behind a text or number field, seeded once with the item's text.
struct SettingFieldInput {
  InputState input;
  bool seeded = false;
};

// The page body's paint hook data: the group to scroll to and the shown groups for tracking.
struct SettingsScrollSpySection {
  i32 group = 0;
  bool has_title = false;
  El* wrapper = nullptr;
};
struct SettingsScrollSpy {
  Entity<SettingsState> state{kNoEntity};
  El* target = nullptr;
  bool tracking = false;
  i32 selected_group = -1;
  SettingsScrollSpySection* sections = nullptr;
  i32 capacity = 0;
  i32 section_count = 0;
};
void SettingsPageScrollPaint(PaintCtx* pc, El* el, void* spy);

// The page container's pre-paint hook data.
struct SettingsContainerInfo {
  Entity<SettingsState> state{kNoEntity};
  bool narrow = false;
  Settings* settings = nullptr;
  Ctx ctx;
  i32 page = -1;
  base::Str query{};
  i32 scroll_to_group = -1;
  i32 slot_count = 0;
  bool tracking = false;
};
void SettingsContainerPrePaint(PaintCtx* pc, El* el, void* info);

}  // namespace vorn::component
