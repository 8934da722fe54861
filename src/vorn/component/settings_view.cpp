// The settings view as a whole: the state's part of the frame (placeholder, query, selection,
// field slots emptied), the sidebar of search field and page entries, the page container with
// the selected page or the empty result, both panes in a resizable group; and the container's
// pre-paint hook, which rebuilds the page in place when the container's width crosses the
// narrow limit during layout, so the painted frame already shows the right row layout.

#include <cstring>

#include "vorn/component/empty_state.h"
#include "vorn/component/icon.h"
#include "vorn/component/input.h"
#include "vorn/component/resizable.h"
#include "vorn/component/settings.h"
#include "vorn/component/sidebar.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/layout_pass/runtime_services.h"
#include "vorn/text/input_action.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// IntoEl fixes the query and selection first and builds both the sidebar and the page from that
// pair, so they cannot disagree within a frame. The container's real width is known only at
// layout, so the page is first built for the width of an earlier frame. IntoEl leaves the inputs
// of that build in a SettingsContainerInfo, and SettingsContainerPrePaint repeats the build from
// them if the assumed width was on the wrong side of the limit.
constexpr f32 kSvFull = -2;
constexpr f32 kSvPageMinSize = 100;

// Step 1: the state's part; the query of this build.
base::Str SvPrepareState(Settings* v, SettingsState* s, SelectIndex* selected) {
  base::Str placeholder = Tr("Settings.search_placeholder");
  base::Str old = s->search.placeholder;
  // The text is compared by content, so an equal placeholder at another address is not set again.
  // The length test keeps memcmp away from a null pointer.
  bool same = old.len == placeholder.len && (old.len <= 0 || std::memcmp(old.s, placeholder.s, size_t(old.len)) == 0);
  if (!same || !old.s) InputSetPlaceholder(&s->search, placeholder);
  base::Str query = InputValue(&s->search);
  if (query.len < 1) query = base::Str{};
  // The defaults are taken on the first build alone; a later change of default_selected does not
  // move the selection.
  if (!s->initialised) {
    s->initialised = true;
    s->selected_page = v->default_selected.page;
    s->selected_group = v->default_selected.group;
  }
  SelectIndex now{s->selected_page, s->selected_group};
  SelectIndex resolved = SettingsResolveSelectedIndex(v->pages, query, now);
  if (!(resolved == now)) {
    s->selected_page = resolved.page;
    s->selected_group = resolved.group;
    // The pending scroll named a group of the selection just replaced, so it is dropped with it.
    s->scroll_to_group = -1;
  }
  // This has to come before the page build, because handlers find a field by its index in this
  // list.
  s->field_slots.Clear();
  *selected = resolved;
  return query;
}

El* SvSearch(Settings* v, SettingsState* s) {
  Ctx* ctx = v->ctx;
  Input* in = Input::New(ctx, base::Str("search"), &s->search);
  if (!in) return nullptr;
  in->Prefix(IconEl(ctx->arena, IconSearch))->OnFocus(Listen(v->state, &SettingsState::OnSearchFocus));
  El* wrapper = Div(ctx->arena)->W(kSvFull)->Child(in->IntoEl());
  wrapper->OnAction(input::Escape(), Listen(v->state, &SettingsState::OnSearchEscape));
  // The window's pointer is renewed at each build while the field has focus in this window. Focus
  // held in another window leaves it alone.
  if (s->search.focused && ctx->window && s->search.window == ctx->window) ctx->window->focusedInput = &s->search;
  return wrapper;
}

SidebarMenu* SvMenu(Ctx* ctx) {
  SidebarMenu* m = base::ArenaNew<SidebarMenu>(ctx->arena);
  if (m) {
    m->ctx = ctx;
    m->arena = ctx->arena;
  }
  return m;
}

// Step 5: one page entry with its titled, matching groups as sub-entries.
SidebarMenuItem* SvEntry(Settings* v, const SettingsSidebarPage& e, base::Str query, SelectIndex selected, bool live) {
  Ctx* ctx = v->ctx;
  SettingPage& page = v->pages[e.page];
  bool is_selected = e.page == selected.page;
  SidebarMenuItem* item = SidebarMenuItem::New(ctx, page.title);
  if (!item) return nullptr;
  if (page.icon != IconNone) item->Icon(page.icon);
  // A click on another page's entry opens its groups; a click on the selected page's entry opens
  // or closes them.
  item->ClickToOpen(!is_selected)->ClickToToggle(is_selected)->DefaultOpen(page.default_open);
  // The page entry is highlighted if it has one matching group, if no group is selected, or if
  // there is no state. Otherwise the highlight belongs to a group's sub-entry.
  item->Active(is_selected && (e.matching_groups == 1 || selected.group < 0 || !live));
  item->OnClick(ListenWithArg(v->state, &SettingsState::OnPageClick, u64(e.page)));
  if (e.matching_groups <= 1) return item;
  int gi = 0;
  for (const SettingGroup& g : page.groups) {
    // A group index of the stride or more would decode to a later page: it gets no entry.
    if (gi >= kSettingsGroupStride) break;
    if (g.title.s && SettingGroupMatches(&g, query)) {
      SidebarMenuItem* child = SidebarMenuItem::New(ctx, g.title);
      if (child) {
        child->Active(is_selected && selected.group == gi);
        u64 arg = u64(i64(e.page) * kSettingsGroupStride + gi);
        item->Child(child->OnClick(ListenWithArg(v->state, &SettingsState::OnGroupClick, arg)));
      }
    }
    // Skipped groups are counted too, so the index stays that of page.groups. If B and C match
    // among A, B and C, their entries carry 1 and 2.
    gi++;
  }
  return item;
}

El* SvSidebar(Settings* v, SettingsState* s, base::Str query, SelectIndex selected) {
  Ctx* ctx = v->ctx;
  Sidebar* bar = Sidebar::New(ctx, base::Str("settings-sidebar"));
  if (!bar) return nullptr;
  bar->Collapsible(SidebarCollapsible::None)->Collapsed(false);
  if (s) bar->Header(SvSearch(v, s));
  base::ArenaVec<SettingsSidebarPage> entries = v->SidebarPages(query);
  SidebarMenu* menu = nullptr;
  int section = -2;
  for (const SettingsSidebarPage& e : entries) {
    // A new menu starts at each change of section, so pages with sections -1, -1, 0, 0, -1 give
    // three menus and keep their order.
    if (!menu || e.section != section) {
      section = e.section;
      menu = SvMenu(ctx);
      if (!menu) break;
      if (section < 0) {
        bar->Child(menu);
      } else if (SidebarGroup* group = SidebarGroup::New(ctx, v->sections[section].title)) {
        bar->Child(group->Child(menu));
      }
    }
    if (SidebarMenuItem* item = SvEntry(v, e, query, selected, s != nullptr)) menu->Child(item);
  }
  El* el = bar->IntoEl();
  if (el) {
    el->W(kSvFull);
    // The borders are cleared on the finished element, after IntoEl has set its style.
    el->style.border = el->style.borderT = el->style.borderB = el->style.borderL = el->style.borderR = 0;
  }
  return el;
}

El* SvNoResults(Ctx* ctx) {
  El* holder = Div(ctx->arena)->Id(base::Str("settings-no-results"))->SizeFull()->FlexCol();
  EmptyMedia* media = EmptyMedia::New(ctx);
  EmptyTitle* title = EmptyTitle::New(ctx);
  EmptyDescription* description = EmptyDescription::New(ctx);
  EmptyHeader* header = EmptyHeader::New(ctx);
  Empty* empty = Empty::New(ctx);
  // If one of the builders is missing, the plain holder is returned and still fills the pane.
  if (!media || !title || !description || !header || !empty) return holder;
  media->WithVariant(EmptyMediaIcon)->Child(IconEl(ctx->arena, IconSearch));
  title->Child(TextEl(ctx->arena, Tr("Settings.no_results")));
  description->Child(TextEl(ctx->arena, Tr("Settings.no_results_description")));
  header->Media(media)->Title(title)->Description(description);
  return holder->Child(empty->Header(header)->IntoEl());
}

// With a state, the selection has already moved to a matching page if one exists. A match found
// here therefore means there is no state and page 0 has no groups; the container then stays empty
// instead of reporting no results.
bool SvAnyPageMatches(Settings* v, base::Str query) {
  for (const SettingPage& p : v->pages) {
    if (MatchingGroupCount(&p, query) > 0) return true;
  }
  return false;
}

}  // namespace

El* Settings::IntoEl() {
  // Elements, menus and the container's hook data live in the frame arena; a heap builder (a
  // context without one) builds nothing and is released here.
  if (!ctx || !arena) {
    BuilderDone(this);
    return nullptr;
  }
  SettingsState* s = EntityGet(CtxApp(ctx), state);
  SelectIndex selected{0, -1};
  base::Str query{};
  if (s) query = SvPrepareState(this, s, &selected);

  IdScope scope(ctx, id);
  El* sidebar = SvSidebar(this, s, query, selected);

  El* container = Div(arena)->FlexCol()->W(kSvFull)->H(kSvFull)->Grow(1)->ClipY();
  auto* info = static_cast<SettingsContainerInfo*>(BuilderAlloc(ctx, int(sizeof(SettingsContainerInfo))));
  if (info) {
    // The allocation is raw memory, so the constructor has to run to give the fields their
    // defaults before the hook can read them.
    new (info) SettingsContainerInfo();
    info->state = state;
    container->LayoutHook(&SettingsContainerPrePaint, info);
  }
  // A width below 0 counts as not yet measured and gives the wide layout; the hook corrects it in
  // the same frame if needed.
  bool narrow = s && s->container_width >= 0 && s->container_width <= kSettingsNarrowWidth;
  if (info) info->narrow = narrow;

  bool valid = selected.page >= 0 && selected.page < pages.Size();
  if (valid && MatchingGroupCount(&pages[selected.page], query) > 0) {
    // The plan is made once and stored, because making it uses up the scroll request. The hook
    // reuses the stored values and does not plan again.
    SettingsScrollPlan plan = s ? SettingsPlanScroll(s, selected.page, query) : SettingsScrollPlan{};
    if (info) {
      info->settings = this;
      // The context is copied by value, as the hook runs after this call has returned.
      info->ctx = *ctx;
      info->page = selected.page;
      info->query = query;
      info->scroll_to_group = plan.scroll_to_group;
      // The count is taken before the page build, so it marks where the page's own slots begin.
      info->slot_count = s ? s->field_slots.Size() : 0;
      info->tracking = plan.tracking;
    }
    SettingsBuildPage(ctx, this, container, selected.page, query, narrow ? u8(AxisY) : u8(AxisX), plan.scroll_to_group,
                      plan.tracking);
  } else if (!SvAnyPageMatches(this, query)) {
    container->Child(SvNoResults(ctx));
  }

  vorn::ResizablePanelGroup* group = vorn::ResizablePanelGroup::New(ctx, id, Entity<ResizableState>{kNoEntity}, 0);
  if (!group) return container;
  group->WithHandleAppearance(nullptr, &RenderResizeHandle)->W(kSvFull)->H(height);
  group->Panel(sidebar, sidebar_width, sidebar_min, sidebar_max);
  group->Grow(container, kSvPageMinSize);
  return group->IntoEl();
}

void SettingsContainerPrePaint(PaintCtx* pc, El* el, void* data) {
  auto* info = static_cast<SettingsContainerInfo*>(data);
  // Measuring passes are skipped. This also stops the hook from entering itself through the layout
  // it starts below.
  if (!info || !el || !pc || gMeasureDepth > 0) return;
  SettingsState* s = EntityGet(pc->app, info->state);
  if (!s) return;
  // The width is stored even if nothing is rebuilt, so the next frame starts from the right
  // layout.
  s->container_width = el->bounds.w;
  // The comparison must stay the same as in IntoEl, where a width equal to the limit is narrow
  // too; otherwise the page would be rebuilt every frame at that width.
  bool narrow = el->bounds.w <= kSettingsNarrowWidth;
  if (narrow == info->narrow) return;
  info->narrow = narrow;
  // No page was built this frame, so there is nothing to build again.
  if (!info->settings) return;
  // The slots of the first build are cut off before the second. Otherwise a page of 5 fields would
  // leave 10 slots, and the indices would no longer start where the page does.
  if (info->slot_count < s->field_slots.Size()) s->field_slots.Resize(info->slot_count);
  el->firstChild = el->lastChild = nullptr;
  Ctx ctx = info->ctx;
  SettingsBuildPage(&ctx, info->settings, el, info->page, info->query, narrow ? u8(AxisY) : u8(AxisX),
                    info->scroll_to_group, info->tracking);
  // The new children were made after the tree was assembled, so their ids are collected here under
  // the container's path.
  for (El* c = el->firstChild; c; c = c->next) IdCollect(c, el->pathHash);
  Window* w = pc->window;
  f32 font = w ? WindowRemSize(w) : 16;
  // Cached measurements belong to the children just replaced and must not be used for the new
  // ones.
  LayoutMeasureCacheReset();
  gMeasureDepth++;
  // The container keeps the bounds it already has, so only its content is laid out anew and its
  // neighbours stay put.
  LayoutElIn(&gMeasureCache, pc, el, el->bounds.x, el->bounds.y, el->bounds.w, el->bounds.h, false, font,
             ThemeNow(pc->app)->foreground);
  gMeasureDepth--;
}

}  // namespace vorn::component
