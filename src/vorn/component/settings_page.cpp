// One settings page: the header (title, suffix, Reset All, description) over a scrolling body of
// group sections, each a titled box of rows; the field of each row with the slot its handlers
// act on; and the body's paint hook, which scrolls to a requested group and keeps the selected
// group in step with the scroll position. Rows push "page-group-item" onto the id scope, so
// the keyed state of a field (its text, a switch's focus) follows the item's position.

#include <algorithm>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/check_box.h"
#include "vorn/component/dropdown_menu.h"
#include "vorn/component/input.h"
#include "vorn/component/number_field.h"
#include "vorn/component/popup_menu.h"
#include "vorn/component/settings.h"
#include "vorn/component/switch.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/positive_scroll.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Labels, descriptions and footers share this size; a group's title passes size 0 to SpText and so
// keeps the size it inherits.
constexpr f32 kSpSmallText = 14;

// What the row and group builders of one SettingsBuildPage call share. A layout of AxisY turns
// every labelled row vertical; with another value each item's own layout decides.
struct SpBuild {
  Ctx* ctx;
  Settings* settings;
  SettingsState* state;
  const Theme* theme;
  f32 rem;
  bool rtl;
  i32 page;
  base::Str query;
  u8 layout;
};

// Copies a formatted string into the context's arena, so that ids and labels handed to elements do
// not depend on the formatter's storage.
base::Str SpFrameStr(Ctx* ctx, base::Str temp) { return base::StrDup(CtxArena(ctx), temp); }

// A size of 0 or less sets no font size, which leaves the text at the inherited one.
El* SpText(base::Arena* a, base::Str text, Rgba color, f32 size) {
  El* el = TextEl(a, text)->Wrap()->Fg(color);
  return size > 0 ? el->Font(size) : el;
}

// Children are added in reading order in both directions; the reversed row does the mirroring, so
// callers need no second order for right-to-left.
El* SpRow(base::Arena* a, bool rtl) { return rtl ? Div(a)->FlexRowReverse() : Div(a)->FlexRow(); }

// --- Fields ---

SettingFieldSlot SpSlotOf(const SettingItem* item, InputState* input) {
  // The slot repeats what a handler needs from the item, because the item belongs to the frame's
  // builder while the slot sits in the view's state. The input is null for kinds other than text
  // and number.
  SettingFieldSlot slot;
  slot.kind = item->kind;
  slot.value = item->value;
  slot.default_value = item->default_value;
  slot.input = input;
  slot.default_text = item->default_text;
  slot.min = item->number.min;
  slot.max = item->number.max;
  slot.step = item->number.step;
  slot.dropdown_state = item->dropdown_state;
  slot.dropdown_default = item->dropdown_default;
  slot.has_default = item->has_default;
  slot.reset_listener = item->reset_listener;
  return slot;
}

// Compares lengths first, then bytes. A null default counts as empty, so typing "a" gives 1
// against 0 and differs, and memcmp is skipped at length 0. Without an input the field counts as
// unmodified. Number fields are compared as text too: "1.0" differs from "1".
bool SpTextDiffers(InputState* input, base::Str default_text) {
  if (!input) return false;
  base::Str now = InputValue(input);
  int want = default_text.s ? default_text.len : 0;
  return now.len != want || (want > 0 && std::memcmp(now.s, default_text.s, size_t(want)) != 0);
}

// The first selected choice of a dropdown, -1 when none or when its state is gone.
int SpCurrentChoice(Ctx* ctx, const SettingItem* item) {
  SearchableListState* ls = SearchableListStateOf(CtxApp(ctx), item->dropdown_state);
  return ls && ls->selected.Size() > 0 ? ls->selected[0] : -1;
}

// Builds the trigger button and a checkable menu whose picks come back through OnDropdownPick. The
// modified flag is written only once the dropdown exists; earlier returns leave the caller's
// value. With nothing selected the current choice is -1, which differs from a default of 0 and so
// reads as modified.
El* SpDropdown(Ctx* ctx, Entity<SettingsState> state, const SettingItem* item, int slot, const RenderOptions& o,
               bool* modified) {
  int current = SpCurrentChoice(ctx, item);
  // The selection is read from the list state while the items come from this frame's description,
  // so the index is checked against the present array; outside it the label is empty and nothing
  // is indexed.
  bool valid = item->dropdown_items && current >= 0 && current < item->dropdown_item_count;
  base::Str label = valid ? item->dropdown_items[current].label : base::Str("");
  base::Str aria = SpFrameStr(ctx, base::fmt("%s: %s", item->label.s ? item->label : base::Str(""), label));
  Button* b = Button::New(ctx, base::Str("btn"));
  if (!b) return nullptr;
  b->Label(label)->AccessibilityLabel(aria)->Outline()->DropdownCaret(true)->Disabled(o.disabled)->WithSize(o.size);
  El* trigger = b->IntoEl();
  // A width set on the item wins over the full width of a vertical row; a horizontal row without
  // one leaves the button at its own size.
  if (trigger && item->field_width > 0) trigger->W(item->field_width);
  else if (trigger && o.layout == AxisY) trigger->W(kSizeFull);
  PopupMenu* menu = PopupMenu::New(ctx, base::Str("menu"));
  // Choices past the pick encoding's stride would name another slot: they are not offered.
  int offered = std::min(item->dropdown_items ? item->dropdown_item_count : 0, kSettingsChoiceStride);
  for (int i = 0; menu && i < offered; i++) {
    // Slot and choice share one number: slot 2, choice 5 gives 2 × 4096 + 5 = 8197, and dividing
    // by the stride gives back 2 with 5 left over. The slot is widened before the multiplication
    // so that it is not done in int.
    u64 arg = u64(i64(slot) * kSettingsChoiceStride + i);
    menu->MenuWithCheck(item->dropdown_items[i].label, i == current)
        ->OnClick(ListenWithArg(state, &SettingsState::OnDropdownPick, arg));
  }
  DropdownMenu* dd = DropdownMenu::New(ctx, base::Str("dropdown"));
  if (!dd) return trigger;
  El* el = dd->Trigger(trigger)->Menu(menu)->AnchorRight(true)->IntoEl();
  if (el && o.layout == AxisY) el->W(kSizeFull);
  *modified = current != item->dropdown_default;
  return el;
}

// The caller's element, or the built-in field over the state.
SettingFieldResult SpElementField(Ctx* ctx, SettingsState* s, const SettingItem* item, bool page_resettable,
                                  const RenderOptions& o) {
  // Also reached for built-in kinds when the view's state cannot be found; such an item shows its
  // field_element, which is null unless it was set.
  SettingFieldResult r;
  r.element =
      item->field_render.render ? item->field_render.render(item->field_render.data, &o, ctx) : item->field_element;
  r.modified = item->modified;
  r.resettable = !item->reset_listener.Empty() && page_resettable;
  r.reset_listener = item->reset_listener;
  // Only an item with its own reset listener takes a slot here, so slot numbers count recorded
  // fields and are not item indices.
  if (s && !item->reset_listener.Empty()) {
    SettingFieldSlot slot;
    slot.reset_listener = item->reset_listener;
    s->field_slots.Append(slot);
  }
  return r;
}

}  // namespace

// Renders one field and reports whether it is modified and can be reset. Built-in kinds first
// record a slot, then bind their handlers to its number. The id must be unique within the current
// id scope, since the keyed text state hangs on it; SpItemRow opens a scope per row for this and
// can pass the same "field" each time. A null item gives an empty result.
SettingFieldResult ui_setting_RenderField(Ctx* ctx, Settings* settings, const SettingItem* item, base::Str id,
                                          bool page_resettable, const RenderOptions& o) {
  SettingFieldResult r;
  if (!item) return r;
  Entity<SettingsState> entity = settings ? settings->state : Entity<SettingsState>{kNoEntity};
  SettingsState* s = EntityGet(CtxApp(ctx), entity);
  if (item->kind == SettingFieldElementKind || !s) return SpElementField(ctx, s, item, page_resettable, o);

  // Step 3.1: a text field's state is seeded once, so later builder texts never overwrite typing.
  InputState* input = nullptr;
  if (item->kind == SettingFieldText || item->kind == SettingFieldNumber) {
    Entity<SettingFieldInput> fe = ElementStateEntity<SettingFieldInput>(ctx, id, base::Str("vorn::SettingFieldInput"));
    if (SettingFieldInput* fi = EntityGet(CtxApp(ctx), fe)) {
      // The flag is set even when the item has no text, so a text that first appears in a later
      // frame is not applied either.
      if (!fi->seeded) {
        fi->seeded = true;
        if (item->text.s) InputSetValue(&fi->input, item->text);
      }
      input = &fi->input;
    }
  }
  // The number is taken before the append, so it is the index the new slot gets. Handlers receive
  // this index, which stays right while later rows add more slots.
  int slot = s->field_slots.Size();
  s->field_slots.Append(SpSlotOf(item, input));

  f32 rem = UiRem(ctx);
  // The item's width comes first, then the full width in a vertical row, then a default by kind:
  // at a rem of 16, 256 for text and 128 for numbers. Switches and checkboxes ignore it, and
  // SpDropdown applies its own rule.
  f32 width = item->field_width > 0            ? item->field_width
              : o.layout == AxisY              ? kSizeFull
              : item->kind == SettingFieldText ? 16 * rem
                                               : 8 * rem;
  Listener click = ListenWithArg(entity, &SettingsState::OnFieldClick, u64(slot));
  switch (item->kind) {
    case SettingFieldSwitch:
    case SettingFieldCheckbox: {
      // An item without a value pointer shows as unchecked and is not reported as modified.
      bool checked = item->value && *item->value;
      if (item->kind == SettingFieldSwitch) {
        if (Switch* sw = Switch::New(ctx, id)) {
          sw->AccessibilityLabel(item->label)->Checked(checked)->Disabled(o.disabled)->WithSize(o.size);
          r.element = sw->OnChange(click)->IntoEl();
        }
      } else if (Checkbox* cb = Checkbox::New(ctx, id)) {
        cb->AccessibilityLabel(item->label)->Checked(checked)->Disabled(o.disabled)->WithSize(o.size);
        r.element = cb->OnChange(click)->IntoEl();
      }
      r.modified = item->value && *item->value != item->default_value;
      break;
    }
    case SettingFieldText:
      if (Input* in = Input::New(ctx, id, input)) {
        r.element = in->W(width)->AriaLabel(item->label)->Disabled(o.disabled)->WithSize(o.size)->IntoEl();
      }
      r.modified = SpTextDiffers(input, item->default_text);
      break;
    case SettingFieldNumber:
      if (NumberInput* n = NumberInput::New(ctx, id, input)) {
        n->W(width)->AccessibilityLabel(item->label)->Disabled(o.disabled)->WithSize(o.size);
        r.element = n->Step(item->number.step)->Min(item->number.min)->Max(item->number.max)->IntoEl();
      }
      r.modified = SpTextDiffers(input, item->default_text);
      break;
    case SettingFieldDropdown:
      r.element = SpDropdown(ctx, entity, item, slot, o, &r.modified);
      break;
    default:
      break;
  }
  // Built-in fields can be reset only if the item declares a default and the page allows
  // resetting.
  r.resettable = item->has_default && page_resettable;
  r.reset_listener = ListenWithArg(entity, &SettingsState::OnFieldReset, u64(slot));
  // The item's own listener takes over entirely: has_default no longer matters, and the item's
  // modified flag replaces the comparison made above. A switch that differs from its default then
  // counts as unmodified unless the caller says otherwise. The page can still forbid the reset.
  if (!item->reset_listener.Empty()) {
    r.resettable = page_resettable;
    r.modified = item->modified;
    r.reset_listener = item->reset_listener;
  }
  return r;
}

namespace {

// --- Rows and sections ---

El* SpLabelColumn(const SpBuild& b, const SettingItem* item, bool vertical) {
  base::Arena* a = b.ctx->arena;
  El* col = Div(a)->FlexCol();
  // In a horizontal row the label starts from zero width and grows to at most 60% of the row, so
  // in a row 500 wide it stops at 300 and a long text wraps instead of pushing the field out.
  if (vertical) col->W(kSizeFull);
  else col->Grow(1)->Shrink(1)->Basis(0)->MaxWFrac(0.6f);
  col->Child(SpText(a, item->label, b.theme->foreground, kSpSmallText));
  // An element description wins over the text one; its wrapper supplies the small, muted style as
  // the inherited default.
  if (item->description_el) {
    col->Child(Div(a)->W(kSizeFull)->Font(kSpSmallText)->Fg(b.theme->muted_foreground)->Child(item->description_el));
  } else if (item->description.s) {
    col->Child(SpText(a, item->description, b.theme->muted_foreground, kSpSmallText));
  }
  return col;
}

// Step 4: one row; raises the page's reset flag for a modified, resettable field with a listener.
El* SpItemRow(const SpBuild& b, const SettingItem* item, int group, int k, bool page_resettable, bool* reset) {
  base::Arena* a = b.ctx->arena;
  base::Str row_id = SpFrameStr(b.ctx, base::fmt("%d-%d-%d", b.page, group, k));
  // Must be open before the field is rendered: the field's id is the plain word "field" in every
  // row, and this scope is what keeps the rows' keyed state apart.
  IdScope scope(b.ctx, row_id);
  El* row = Div(a)->PathId(row_id)->W(kSizeFull)->Gap(0.75f * b.rem);
  if (item->disabled) row->Opacity(0.5f);
  // The page's vertical layout overrides the item; otherwise an item may still ask for AxisY by
  // itself.
  u8 layout = b.layout == AxisY ? u8(AxisY) : item->layout;
  RenderOptions o = RenderOptions::New()
                        .WithPageIx(b.page)
                        .WithGroupIx(group)
                        .WithItemIx(k)
                        .WithSize(b.settings->size)
                        .WithGroupVariant(b.settings->group_variant)
                        .WithLayout(layout)
                        .WithDisabled(item->disabled);
  SettingFieldResult f = ui_setting_RenderField(b.ctx, b.settings, item, base::Str("field"), page_resettable, o);
  // The flag is only ever raised here, so after all rows it tells whether at least one shown field
  // can be reset.
  if (f.modified && f.resettable && !f.reset_listener.Empty()) *reset = true;
  // An element item has no label column and no flex direction of its own; without a field the row
  // stays in place, empty.
  if (item->element_item) return f.element ? row->Child(f.element) : row;
  bool vertical = layout == AxisY;
  if (vertical) row->FlexCol();
  else (b.rtl ? row->FlexRowReverse() : row->FlexRow())->ItemsCenter()->JustifyBetween();
  row->Child(SpLabelColumn(b, item, vertical));
  El* holder = Div(a);
  if (f.element) holder->Child(f.element);
  return row->Child(holder);
}

// Called only for groups with a title, so a group that has just a description shows neither.
El* SpGroupHeader(const SpBuild& b, const SettingGroup* g) {
  base::Arena* a = b.ctx->arena;
  El* header = Div(a)->FlexCol()->Gap(0.25f * b.rem)->Fg(b.theme->muted_foreground)->LineHeight(1.25f);
  header->Child(SpText(a, g->title, b.theme->muted_foreground, 0));
  if (g->description.s) header->Child(SpText(a, g->description, b.theme->muted_foreground, kSpSmallText));
  return header;
}

// The normal variant adds no padding, background or border, so its rows line up with the group's
// title; the fill and outline variants inset them by one rem.
El* SpGroupBox(const SpBuild& b, u8 variant) {
  El* box = Div(b.ctx->arena)->FlexCol()->W(kSizeFull)->Gap(b.rem)->Radius(b.theme->radius);
  box->Fg(b.theme->group_box_foreground);
  if (variant == GroupBoxFill) box->Pad(b.rem)->Bg(ThemeTokenByKey(*b.theme, "group_box.background"));
  else if (variant == GroupBoxOutline) box->Pad(b.rem)->Border(1, b.theme->border);
  return box;
}

// Step 3: the wrapper of group i with its section, box, rows and footer.
El* SpGroup(const SpBuild& b, const SettingGroup* g, int i, bool page_resettable, bool* reset) {
  base::Arena* a = b.ctx->arena;
  // A separate flag is needed because GroupBoxNormal is both the default value and a valid choice:
  // a group may ask for it while the view uses another variant.
  u8 variant = g->variant_set ? g->variant : b.settings->group_variant;
  El* section = Div(a)->FlexCol()->W(kSizeFull)->Gap(variant == GroupBoxNormal ? b.rem : 0.75f * b.rem);
  section->PadT(b.rem)->PadB(b.rem);
  if (g->title.s) section->Child(SpGroupHeader(b, g));
  El* box = SpGroupBox(b, variant);
  int k = 0;
  for (const SettingItem& item : g->items) {
    // The index advances for hidden items too, so a row keeps its id and its typed text while a
    // search filters the list: with items 0 and 1 hidden, item 2 of group 1 on page 0 is still
    // "0-1-2".
    if (SettingItemMatches(&item, b.query)) box->Child(SpItemRow(b, &item, i, k, page_resettable, reset));
    k++;
  }
  El* footer_area = Div(a)->FlexCol()->W(kSizeFull)->Gap(0.5f * b.rem)->Child(box);
  if (g->footer) {
    footer_area->Child(Div(a)->Font(kSpSmallText)->Fg(b.theme->muted_foreground)->Child(g->footer));
  }
  section->Child(footer_area);
  // Runs once the section has all its children, so the callback can override the styles set above.
  // The wrapper with the side padding is added afterwards and is out of its reach.
  if (g->section_refine) g->section_refine(section, g->section_refine_data);
  return Div(a)->W(kSizeFull)->PadL(b.rem)->PadR(b.rem)->Child(section);
}

// Needs the final reset flag, so it has to be called after all groups are built. A ready suffix
// element wins over the suffix builder, and a builder that returns null adds nothing.
El* SpHeader(const SpBuild& b, const SettingPage* page, Entity<SettingsState> state, bool reset) {
  base::Arena* a = b.ctx->arena;
  El* header = Div(a)->FlexCol()->Pad(b.rem)->Gap(0.75f * b.rem)->BorderB(1, b.theme->border);
  El* top = SpRow(a, b.rtl)->W(kSizeFull)->ItemsCenter()->JustifyBetween();
  El* title = SpRow(a, b.rtl)->ItemsCenter()->Gap(0.25f * b.rem);
  title->Child(TextEl(a, page->title)->Fg(b.theme->foreground));
  if (page->title_suffix) {
    title->Child(page->title_suffix);
  } else if (page->title_suffix_builder) {
    if (El* suffix = page->title_suffix_builder(page->title_suffix_builder_data, b.ctx)) title->Child(suffix);
  }
  top->Child(title);
  if (reset) {
    if (Button* r = Button::New(b.ctx, base::Str("reset-all"))) {
      r->Icon(IconUndo2)->Tooltip(Tr("Settings.Reset All"))->Ghost()->WithSize(UiSize::Small());
      top->Child(r->OnClick(Listen(state, &SettingsState::OnResetPage))->IntoEl());
    }
  }
  header->Child(top);
  if (page->description.s) header->Child(SpText(a, page->description, b.theme->muted_foreground, kSpSmallText));
  return header;
}

// Step 8: the rubber-band scroller around the body, over the offset the state keeps.
El* SpBounce(Ctx* ctx, El* body, SettingsState* s, Entity<SettingsState> state) {
  // Whenever the metrics or the scroller cannot be had, the plain body is returned, and the page
  // still shows and scrolls without the bounce.
  base::Str key("settings-page-bounce");
  Entity<ScrollBounceMetrics> me = ElementStateEntity<ScrollBounceMetrics>(ctx, key, base::Str("ScrollBounceMetrics"));
  ScrollBounceMetrics* m = EntityGet(CtxApp(ctx), me);
  if (!m) return body;
  // The scroll record points at fields of the same metrics object, so both live and end together.
  m->scroll = PositiveScroll{&m->offset, &m->viewport, &m->content, true};
  // The state's offset is the authority and is copied in at every build; this is how a jump to a
  // group, which writes only the state, reaches the scroller.
  m->offset = s ? s->scroll_offset : 0;
  ScrollBounce* bounce = ScrollBounce::New(ctx, key, PositiveScrollHandle(&m->scroll), body);
  if (!bounce) return body;
  bounce->Motion(ScrollBounceMotion::Default())->Enabled(true)->ScrollWheel(true)->Measure(&m->scroll);
  El* el = bounce->OnScroll(Listen(state, &SettingsState::OnPageScroll))->IntoEl();
  if (!el) return body;
  // A zero basis and zero minimum height let the scroller shrink to the space left under the
  // header; otherwise it could take the height of its content and leave nothing to scroll.
  return el->FlexCol()->W(kSizeFull)->Grow(1)->Shrink(1)->Basis(0)->MinH(0);
}

}  // namespace

// Adds the header and the scrolling body to the container and returns the body itself, not the
// scroller around it. On a null argument, a page index out of range or a failed allocation of the
// spy it returns null and leaves the container untouched.
El* SettingsBuildPage(Ctx* ctx, Settings* settings, El* container, i32 page_ix, base::Str query, u8 layout,
                      i32 scroll_to_group, bool tracking) {
  if (!ctx || !settings || !container || page_ix < 0 || page_ix >= settings->pages.Size()) return nullptr;
  base::Arena* a = ctx->arena;
  SettingPage* page = &settings->pages[page_ix];
  Entity<SettingsState> entity = settings->state;
  SettingsState* s = EntityGet(CtxApp(ctx), entity);
  SpBuild b{ctx, settings, s, ThemeNow(CtxApp(ctx)), UiRem(ctx), LayoutIsRtl(CtxApp(ctx)), page_ix, query, layout};

  // Step 1: the spy's table holds one entry per group, so the paint hook allocates nothing.
  auto* spy = static_cast<SettingsScrollSpy*>(BuilderAlloc(ctx, int(sizeof(SettingsScrollSpy))));
  if (!spy) return nullptr;
  // The allocation is raw memory, so the defaults, such as a null target and a zero section count,
  // exist only after this construction.
  new (spy) SettingsScrollSpy();
  spy->state = entity;
  spy->tracking = tracking;
  // The selection as of this build; the paint hook looks for this group among the shown ones and
  // compares its result with the live state.
  spy->selected_group = s ? s->selected_group : -1;
  int groups = page->groups.Size();
  if (groups > 0) {
    spy->sections =
        static_cast<SettingsScrollSpySection*>(BuilderAlloc(ctx, int(sizeof(SettingsScrollSpySection)) * groups));
    // If the table could not be allocated the capacity stays 0, no section is recorded, and the
    // paint hook skips tracking.
    spy->capacity = spy->sections ? groups : 0;
  }

  // Step 2: the body, scrolled to the state's offset.
  f32 offset = s ? s->scroll_offset : 0;
  El* body = Div(a)->PathId(base::Str("page-body"))->FlexCol()->W(kSizeFull)->Grow(1)->Shrink(1)->Basis(0)->MinH(0);
  // The page number is part of the scroll id, so two pages do not share one scroll identity.
  body->ScrollY(offset)->ScrollId(IdDerived(IdFoldName(ctx->scope, base::fmt("page-%d", page_ix))));
  body->OnScroll(Listen(entity, &SettingsState::OnPageScroll));

  // Step 3: the groups that match.
  bool reset = false;
  int i = 0;
  // Groups are counted whether or not they match, so the index means the same to the selection,
  // the scroll request and the row ids. With group 0 filtered out, the first recorded section
  // holds group 1.
  for (const SettingGroup& g : page->groups) {
    if (SettingGroupMatches(&g, query)) {
      El* wrapper = SpGroup(b, &g, i, page->resettable, &reset);
      if (i == scroll_to_group) spy->target = wrapper;
      if (spy->section_count < spy->capacity) spy->sections[spy->section_count++] = {i, g.title.s != nullptr, wrapper};
      body->Child(wrapper);
    }
    i++;
  }

  // Steps 5 to 9.
  El* header = SpHeader(b, page, entity, reset);
  // Positions are not known until layout, so the jump is left for the paint hook. A requested
  // group that the query hides has no wrapper, and the request is dropped.
  if (s) s->pending_scroll_group = spy->target ? scroll_to_group : -1;
  body->PaintHook(&SettingsPageScrollPaint, spy);
  container->Child(header);
  container->Child(SpBounce(ctx, body, s, entity));
  return body;
}

// --- Scrolling to a group and following the scroll position ---

namespace {

// A wrapper's top in the body's scrolled content, less the body's top padding.
f32 SpContentTop(const El* body, const El* wrapper) {
  // The result does not change with scrolling. For a body at y 100 scrolled by 50, without
  // padding, a wrapper at 250 gives 250 - (100 - 50) = 200; scrolled 30 further the wrapper is at
  // 220 and 220 - (100 - 80) is 200 again.
  return wrapper->bounds.y - (body->bounds.y - body->scrollY) - body->style.padT;
}

// Content shorter than the body gives 0, not a negative number, which also keeps the bounds of the
// clamp in the paint hook in order.
f32 SpMaxScroll(const El* body) { return std::max(body->contentH - body->bounds.h, 0.0f); }

}  // namespace

// Runs with layout done and does two things: it turns a pending group into a scroll offset, and
// while tracking it moves the selection to the group in view. It writes only the state and
// notifies; the next build applies the result.
void SettingsPageScrollPaint(PaintCtx* pc, El* el, void* data) {
  auto* spy = static_cast<SettingsScrollSpy*>(data);
  App* app = pc ? pc->app : nullptr;
  SettingsState* s = spy ? EntityGet(app, spy->state) : nullptr;
  if (!s || !el) return;
  Window* w = pc->window;
  bool notify = false;
  if (s->pending_scroll_group >= 0 && spy->target) {
    // A group near the end may be unable to reach the top: with a top at 900, content of 1200 and
    // a body of 400, the offset stops at 800.
    f32 offset = std::clamp(SpContentTop(el, spy->target), 0.0f, SpMaxScroll(el));
    s->scroll_offset = offset;
    // Cleared at once so that the jump happens a single time and later paints do not pull the user
    // back.
    s->pending_scroll_group = -1;
    notify = true;
  }
  if (spy->tracking && spy->section_count > 0) {
    // The half pixel absorbs rounding. With tops at 0, 300 and 700 and a scroll of 299.6 the probe
    // is 300.1, so the second section is already the candidate. The last section at or above the
    // probe wins, and the first one if none is.
    f32 probe = el->scrollY + 0.5f;
    int candidate = 0;
    for (int j = 0; j < spy->section_count; j++) {
      if (SpContentTop(el, spy->sections[j].wrapper) <= probe) candidate = j;
    }
    // Also true when all content fits, since the maximum is then 0.
    bool bottom = el->scrollY >= SpMaxScroll(el) - 0.5f;
    int selected_at = -1;
    for (int j = 0; j < spy->section_count; j++) {
      if (spy->sections[j].group == spy->selected_group) selected_at = j;
    }
    int group = spy->selected_group;
    // At the bottom a selected group below the candidate is kept, because it cannot scroll any
    // higher. With tops 0, 300 and 700 and a maximum of 400, the candidate is the second section,
    // yet a selected third one stays. In other cases at the bottom the last section is taken,
    // since it might otherwise never be reached.
    if (!(selected_at >= 0 && bottom && candidate < selected_at)) {
      int at = bottom ? spy->section_count - 1 : candidate;
      group = -1;
      // Untitled groups are not in the sidebar, so the search walks up to the nearest titled one;
      // with none above, the page alone is selected (-1).
      for (int j = at; j >= 0 && group < 0; j--) {
        if (spy->sections[j].has_title) group = spy->sections[j].group;
      }
    }
    // Notifying only on a change keeps a settled page from asking for a new frame at every paint.
    // The early return lets this one notification serve a jump made above as well.
    if (group != s->selected_group) {
      s->selected_group = group;
      NotifyEntity(app, spy->state.id, w);
      return;
    }
  }
  if (notify) NotifyEntity(app, spy->state.id, w);
}

}  // namespace vorn::component
