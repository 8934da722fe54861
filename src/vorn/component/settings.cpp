// The settings builder: sections, pages, groups and items appended in the frame arena, with
// setters that always address the last page, the last group of that page and the last item of
// that group (there is no cursor). A section only records a contiguous range of page indexes;
// pages never move. Without an arena the builder exists but its lists stay empty.

#include "vorn/component/settings.h"

#include "vorn/component/translations.h"

namespace vorn::component {

// --- Render options ---

RenderOptions RenderOptions::New() { return RenderOptions{}; }

// Each expansion defines a const setter that copies the whole value, changes one field and returns
// the copy. The object it is called on stays as it was, so the result must be used:
// New().WithPageIx(2).WithDisabled(true) passes through two copies and the last one carries both
// changes.
#define VORN_RENDER_OPTION(Setter, field, type)       \
  RenderOptions RenderOptions::Setter(type v) const { \
    RenderOptions copy = *this;                       \
    copy.field = v;                                   \
    return copy;                                      \
  }
VORN_RENDER_OPTION(WithPageIx, page_ix, i32)
VORN_RENDER_OPTION(WithGroupIx, group_ix, i32)
VORN_RENDER_OPTION(WithItemIx, item_ix, i32)
VORN_RENDER_OPTION(WithSize, size, UiSize)
VORN_RENDER_OPTION(WithGroupVariant, group_variant, u8)
VORN_RENDER_OPTION(WithLayout, layout, u8)
VORN_RENDER_OPTION(WithDisabled, disabled, bool)
#undef VORN_RENDER_OPTION

// --- Sections assembled apart ---

SettingSection* SettingSection::New(Ctx* ctx, base::Str title) {
  SettingSection* s = BuilderNew<SettingSection>(ctx);
  if (!s) return nullptr;
  s->arena = CtxArena(ctx);
  s->title = title;
  return s;
}

// Without an arena the page is dropped and the chain still continues, so callers get no sign that
// nothing was added.
SettingSection* SettingSection::Page(const SettingPage& page) {
  if (arena) pages.Append(arena, page);
  return this;
}

SettingSection* SettingSection::Pages(const SettingPage* list, int n) {
  if (list && n > 0 && arena) pages.AppendMany(arena, list, n);
  return this;
}

// --- The view builder ---

Settings* Settings::New(Ctx* ctx, base::Str id, Entity<SettingsState> given) {
  Settings* s = BuilderNew<Settings>(ctx);
  if (!s) return nullptr;
  s->arena = CtxArena(ctx);
  s->ctx = ctx;
  s->id = id;
  // A valid entity from the caller wins; otherwise the state is looked up by id.
  s->state = given.Valid() ? given : SettingsStateFor(ctx, id);
  if (SettingsState* st = EntityGet(CtxApp(ctx), s->state)) {
    // The placeholder is set only while its pointer is null, so one that the state already has is
    // kept when the builder is made again over the same state.
    if (!st->search.placeholder.s) InputSetPlaceholder(&st->search, Tr("Settings.search_placeholder"));
  }
  return s;
}

Entity<SettingsState> SettingsStateFor(Ctx* ctx, base::Str id) {
  return ElementStateEntity<SettingsState>(ctx, id, base::Str("vorn::SettingsState"));
}

// The last page is looked up afresh on each call, so setters follow whatever was appended latest.
// It is null while there are no pages, and a setter that depends on it then changes nothing.
SettingPage* Settings::LastPage() { return pages.Size() > 0 ? &pages[pages.Size() - 1] : nullptr; }

SettingGroup* Settings::LastGroup() {
  SettingPage* p = LastPage();
  return p && p->groups.Size() > 0 ? &p->groups[p->groups.Size() - 1] : nullptr;
}

SettingItem* Settings::LastItem() {
  SettingGroup* g = LastGroup();
  return g && g->items.Size() > 0 ? &g->items[g->items.Size() - 1] : nullptr;
}

Settings* Settings::Section(base::Str title) {
  if (!arena) return this;
  SettingSectionRange range;
  // The range is half open and starts empty. With three pages already present it begins as 3 to 3;
  // two Page calls then move end to 5, and the section covers pages 3 and 4.
  range.first = range.end = pages.Size();
  range.title = title;
  // Pointing open_section at the new range also ends the previous section, whose end is no longer
  // moved by later pages.
  if (sections.Append(arena, range)) open_section = &sections[sections.Size() - 1];
  return this;
}

// Adds a section that was assembled apart. Its pages are appended directly rather than through
// Page, so end is set once after the loop. The section is closed before returning, so pages added
// afterwards fall outside it. A null section leaves any open one open.
Settings* Settings::Section(const SettingSection* section) {
  if (!section) return this;
  Section(section->title);
  if (arena) {
    for (const SettingPage& p : section->pages) pages.Append(arena, p);
  }
  if (open_section) open_section->end = pages.Size();
  return EndSection();
}

Settings* Settings::EndSection() {
  open_section = nullptr;
  return this;
}

Settings* Settings::Page(base::Str title, IconName icon, base::Str description) {
  if (!arena) return this;
  SettingPage page;
  page.title = title;
  page.description = description;
  page.icon = icon;
  // The end moves only when the append succeeded and a section is open; a page added with no open
  // section belongs to no range.
  if (pages.Append(arena, page) && open_section) open_section->end = pages.Size();
  return this;
}

Settings* Settings::Group(base::Str title, base::Str description) {
  if (!arena) return this;
  // A group needs a page to live in, so one is made when there is none. It goes through Page and
  // therefore also joins an open section.
  if (pages.Size() == 0) Page(base::Str("Settings"), IconNone, base::Str{});
  SettingPage* page = LastPage();
  if (!page) return this;
  SettingGroup group;
  group.title = title;
  group.description = description;
  page->groups.Append(arena, group);
  return this;
}

Settings* Settings::Item(base::Str label, base::Str description, El* field) {
  if (!arena) return this;
  // Calling Item first on an empty builder yields a page titled "Settings", an untitled group in
  // it and the item in that group.
  if (!LastGroup()) Group(base::Str{}, base::Str{});
  SettingGroup* group = LastGroup();
  if (!group) return this;
  SettingItem item;
  item.label = label;
  item.description = description;
  item.field_element = field;
  group->items.Append(arena, item);
  return this;
}

Settings* Settings::ElementItem(El* element) {
  // The count shows whether Item really appended. If the group held two items and still holds two
  // afterwards, LastItem is an older item and must not be marked. With no group yet the count is
  // 0, which the newly made group exceeds with its first item.
  int before = LastGroup() ? LastGroup()->items.Size() : 0;
  Item(base::Str{}, base::Str{}, element);
  SettingGroup* group = LastGroup();
  if (group && group->items.Size() > before) LastItem()->element_item = true;
  return this;
}

// --- View setters ---

Settings* Settings::SidebarWidth(f32 w) {
  sidebar_width = w;
  return this;
}
Settings* Settings::SidebarSizeRange(f32 min, f32 max) {
  sidebar_min = min;
  sidebar_max = max;
  return this;
}
Settings* Settings::H(f32 h) {
  height = h;
  return this;
}
Settings* Settings::WithSize(UiSize s) {
  size = s;
  return this;
}
Settings* Settings::DefaultSelectedIndex(SelectIndex index) {
  default_selected = index;
  return this;
}
Settings* Settings::WithGroupVariant(u8 variant) {
  group_variant = variant;
  return this;
}
Settings* Settings::Bordered(bool on) {
  // Writes the same field as WithGroupVariant, so whichever is called last decides.
  group_variant = on ? GroupBoxOutline : GroupBoxNormal;
  return this;
}

// --- Last page and last group ---

Settings* Settings::PageResettable(bool on) {
  if (SettingPage* p = LastPage()) p->resettable = on;
  return this;
}
Settings* Settings::PageDefaultOpen(bool on) {
  if (SettingPage* p = LastPage()) p->default_open = on;
  return this;
}
Settings* Settings::PageTitleSuffix(El* el) {
  if (SettingPage* p = LastPage()) p->title_suffix = el;
  return this;
}
Settings* Settings::GroupVariant(u8 variant) {
  if (SettingGroup* g = LastGroup()) {
    g->variant = variant;
    // The flag records that this group was given its own variant, whatever value was passed.
    g->variant_set = true;
  }
  return this;
}
Settings* Settings::GroupFooter(El* el) {
  if (SettingGroup* g = LastGroup()) g->footer = el;
  return this;
}

// --- Last item ---

Settings* Settings::DescriptionEl(El* el) {
  if (SettingItem* it = LastItem()) it->description_el = el;
  return this;
}
Settings* Settings::FieldElement(SettingFieldElement field) {
  if (SettingItem* it = LastItem()) {
    it->kind = SettingFieldElementKind;
    it->field_render = field;
    // Clears the element passed to Item, so the item holds only the render field.
    it->field_element = nullptr;
  }
  return this;
}
Settings* Settings::Keywords(base::Str a, base::Str b, base::Str c) {
  SettingItem* it = LastItem();
  if (!it) return this;
  // Replaces the earlier words, whereas Keyword adds to them. Words with a null pointer are
  // skipped, but an empty word with a non-null pointer is still appended.
  it->keywords.Truncate(0);
  for (base::Str w : {a, b, c}) {
    if (w.s && arena) it->keywords.Append(arena, w);
  }
  return this;
}
Settings* Settings::Keyword(base::Str word) {
  SettingItem* it = LastItem();
  if (it && word.s && arena) it->keywords.Append(arena, word);
  return this;
}
Settings* Settings::Disabled(bool on) {
  if (SettingItem* it = LastItem()) it->disabled = on;
  return this;
}
Settings* Settings::Resettable(bool modified, Listener on_reset) {
  if (SettingItem* it = LastItem()) {
    it->modified = modified;
    it->reset_listener = on_reset;
  }
  return this;
}
Settings* Settings::Layout(u8 axis) {
  if (SettingItem* it = LastItem()) it->layout = axis;
  return this;
}
Settings* Settings::FieldWidth(f32 w) {
  if (SettingItem* it = LastItem()) it->field_width = w;
  return this;
}
Settings* Settings::SwitchField(bool* value, bool default_value, bool has_default) {
  if (SettingItem* it = LastItem()) {
    it->kind = SettingFieldSwitch;
    // The item keeps the pointer, not the bool's value, so the bool must outlive the item's use. A
    // separate has_default is needed because false is itself a possible default.
    it->value = value;
    it->default_value = default_value;
    it->has_default = has_default;
  }
  return this;
}
Settings* Settings::CheckboxField(bool* value, bool default_value, bool has_default) {
  SwitchField(value, default_value, has_default);
  // The kind must be set after SwitchField, which fills the shared fields but marks the item as a
  // switch.
  if (SettingItem* it = LastItem()) it->kind = SettingFieldCheckbox;
  return this;
}
Settings* Settings::InputField(base::Str text, base::Str default_text) {
  if (SettingItem* it = LastItem()) {
    it->kind = SettingFieldText;
    it->text = text;
    it->default_text = default_text;
    // The pointer decides, not the length: an empty default with a non-null pointer still counts
    // as a default.
    it->has_default = default_text.s != nullptr;
  }
  return this;
}
Settings* Settings::NumberField(base::Str text, NumberFieldOptions options, base::Str default_text) {
  InputField(text, default_text);
  if (SettingItem* it = LastItem()) {
    // InputField has just set the text kind, so the number kind has to be written after it.
    it->kind = SettingFieldNumber;
    it->number = options;
  }
  return this;
}
Settings* Settings::DropdownField(Entity<SearchableListState> list, const SearchableListItem* items, int count,
                                  int default_index) {
  if (SettingItem* it = LastItem()) {
    it->kind = SettingFieldDropdown;
    it->dropdown_state = list;
    // The array is referenced, not copied, and must stay alive as long as the item uses it.
    it->dropdown_items = items;
    it->dropdown_item_count = count;
    it->dropdown_default = default_index;
    // A negative index means no default; 0 is a real default, the first item.
    it->has_default = default_index >= 0;
  }
  return this;
}

}  // namespace vorn::component
