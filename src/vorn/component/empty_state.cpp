// The empty-state parts and the group box. Every part builds its element, applies its refinement
// and then its build hook, and adds its own parts and children after; the group box builds a
// title container and a body around a content column styled by variant, then the overrides.

#include "vorn/component/empty_state.h"

#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// All six empty-state parts are made here, so T must have the EmptyPart fields. The result is null
// when the builder cannot be allocated, so callers need to check it before chaining setters. The
// arena is stored at once because EmptyPartAdd needs it to keep children.
template <class T>
T* EmptyPartNew(Ctx* ctx) {
  T* part = BuilderNew<T>(ctx);
  if (!part) return nullptr;
  part->arena = CtxArena(ctx);
  part->ctx = ctx;
  return part;
}

// Refinement, hook, then the given children; frees a heap part.
template <class T>
El* EmptyPartFinish(T* part, El* el) {
  // A null element passes through both helpers as null, so each IntoEl can report a failed
  // allocation without a branch of its own.
  if (el) {
    // The refinement comes after the defaults set by IntoEl and the hook after the refinement, so
    // on a conflict the hook wins. Neither sees the part's children, which are added later.
    part->refine.ApplyTo(el);
    if (part->hook.fn) part->hook.fn(part->hook.user, el);
  }
  return el;
}

template <class T>
El* EmptyPartChildren(T* part, El* el) {
  if (el) {
    for (El* c : part->children) el->Child(c);
  }
  // Runs even when the element is null, so the part is released on failure too. This must stay the
  // last use of the part.
  BuilderDone(part);
  return el;
}

// The child list takes its memory from the arena, so a child given to a part without an arena is
// dropped, as is a null child.
template <class T>
void EmptyPartAdd(T* part, El* child) {
  if (child && part->arena) part->children.Append(part->arena, child);
}

const Theme& EmptyTheme(Ctx* ctx) { return *ThemeNow(CtxApp(ctx)); }

}  // namespace

El* EmptyColumn(Ctx* ctx, f32 gapRem) {
  f32 rem = UiRem(ctx);
  El* el = Div(CtxArena(ctx));
  if (!el) return nullptr;
  return el->FlexCol()->WFrac(1)->MaxW(24 * rem)->MinW(0)->ItemsCenter()->Gap(gapRem * rem);
}

// Each part gets its own copies of these setters so that a chain keeps returning the concrete
// type. Refine only merges into the stored refinement; nothing reaches an element until IntoEl.
#define VORN_EMPTY_PART_SETTERS(T)                     \
  T* T::New(Ctx* ctx) { return EmptyPartNew<T>(ctx); } \
  T* T::Child(El* child) {                             \
    EmptyPartAdd(this, child);                         \
    return this;                                       \
  }                                                    \
  T* T::Refine(const Style& style, unsigned mask) {    \
    refine.Merge(style, mask);                         \
    return this;                                       \
  }
VORN_EMPTY_PART_SETTERS(EmptyMedia)
VORN_EMPTY_PART_SETTERS(EmptyTitle)
VORN_EMPTY_PART_SETTERS(EmptyDescription)
VORN_EMPTY_PART_SETTERS(EmptyContent)
VORN_EMPTY_PART_SETTERS(EmptyHeader)
VORN_EMPTY_PART_SETTERS(Empty)
#undef VORN_EMPTY_PART_SETTERS

EmptyMedia* EmptyMedia::WithVariant(EmptyMediaVariant v) {
  variant = v;
  return this;
}

El* EmptyMedia::IntoEl() {
  const Theme& t = EmptyTheme(ctx);
  f32 rem = UiRem(ctx);
  El* el = Div(arena);
  if (el) {
    // The bottom margin adds to the header's own gap: with a rem of 16, the title starts 8 + 8 =
    // 16 below the media.
    el->FlexCol()->Shrink0()->ItemsCenter()->JustifyCenter()->MarginB(0.5f * rem);
    // Only the icon variant has a fixed box, 32 by 32 with a rem of 16; the default variant takes
    // the size of its children. The font size stays 16 whatever the rem is.
    if (variant == EmptyMediaIcon) {
      el->W(2 * rem)
          ->H(2 * rem)
          ->Radius(t.radius_lg)
          ->Bg(ThemeTokenByKey(t, "muted.background"))
          ->Fg(t.foreground)
          ->Font(16);
    }
  }
  // The inner call runs first, so refinement and hook are done before the children go in and the
  // part is released.
  return EmptyPartChildren(this, EmptyPartFinish(this, el));
}

El* EmptyTitle::IntoEl() {
  El* el = Div(arena);
  if (el) el->MaxWFrac(1)->MinW(0)->Font(14)->Weight(500)->Wrap();
  return EmptyPartChildren(this, EmptyPartFinish(this, el));
}

El* EmptyDescription::IntoEl() {
  El* el = Div(arena);
  if (el) el->WFrac(1)->MinW(0)->Font(14)->LineHeight(1.625f)->Fg(EmptyTheme(ctx).muted_foreground)->Wrap();
  return EmptyPartChildren(this, EmptyPartFinish(this, el));
}

El* EmptyContent::IntoEl() {
  El* el = EmptyColumn(ctx, 0.625f);
  if (el) el->Font(14);
  return EmptyPartChildren(this, EmptyPartFinish(this, el));
}

// Holds the part by pointer, and a second call replaces the first. The header's IntoEl calls the
// part's IntoEl, which releases it, so a part belongs to one header and is not used again.
EmptyHeader* EmptyHeader::Media(EmptyMedia* m) {
  media = m;
  return this;
}
EmptyHeader* EmptyHeader::Title(EmptyTitle* t) {
  title = t;
  return this;
}
EmptyHeader* EmptyHeader::Description(EmptyDescription* d) {
  description = d;
  return this;
}

El* EmptyHeader::IntoEl() {
  // The slots follow in a fixed order, whatever order the setters were called in, with plain
  // children after them.
  El* el = EmptyPartFinish(this, EmptyColumn(ctx, 0.5f));
  if (el) {
    if (media) el->Child(media->IntoEl());
    if (title) el->Child(title->IntoEl());
    if (description) el->Child(description->IntoEl());
  }
  return EmptyPartChildren(this, el);
}

Empty* Empty::Header(EmptyHeader* h) {
  header = h;
  return this;
}
Empty* Empty::Content(EmptyContent* c) {
  content = c;
  return this;
}

El* Empty::IntoEl() {
  const Theme& t = EmptyTheme(ctx);
  f32 rem = UiRem(ctx);
  El* el = Div(arena);
  if (el) {
    el->FlexCol()->WFrac(1)->MinW(0)->Flex1()->ItemsCenter()->JustifyCenter()->Gap(rem)->Pad(1.5f * rem);
    // The dashed style and colour are ready; a refinement that gives a width shows the border.
    el->Radius(2 * t.radius)->Border(0, t.border)->Dashed()->TextAlignment(1)->Fg(t.foreground);
  }
  // Finished before the header and content are built, so the hook is handed the outer block while
  // it is still empty.
  el = EmptyPartFinish(this, el);
  if (el) {
    if (header) el->Child(header->IntoEl());
    if (content) el->Child(content->IntoEl());
  }
  return EmptyPartChildren(this, el);
}

GroupBoxVariant GroupBoxVariantFromStr(base::Str s) {
  if (base::StrEqI(s, "outline")) return GroupBoxOutline;
  if (base::StrEqI(s, "fill")) return GroupBoxFill;
  return GroupBoxNormal;
}

// Both non-default names parse back to the same variant through GroupBoxVariantFromStr; an unknown
// value reads as normal.
base::Str GroupBoxVariantAsStr(GroupBoxVariant v) {
  if (v == GroupBoxFill) return base::Str("fill");
  if (v == GroupBoxOutline) return base::Str("outline");
  return base::Str("normal");
}

GroupBox* GroupBox::New(Ctx* ctx) {
  GroupBox* g = BuilderNew<GroupBox>(ctx);
  if (!g) return nullptr;
  g->arena = CtxArena(ctx);
  g->ctx = ctx;
  // Boxes share this id until Id is called.
  g->id = base::Str("group-box");
  return g;
}

GroupBox* GroupBox::New(Ctx* ctx, base::Str title) {
  GroupBox* g = New(ctx);
  // Tests the pointer, not the length: an empty string that is not null still makes a title row.
  if (g && title.s) {
    g->titleText = title;
    g->hasTitle = true;
  }
  return g;
}

GroupBox* GroupBox::Id(base::Str s) {
  id = s;
  return this;
}
GroupBox* GroupBox::Title(El* el) {
  titleEl = el;
  // Set even for a null element, in which case IntoEl falls back to titleText. A non-null element
  // wins over the text.
  hasTitle = true;
  return this;
}
GroupBox* GroupBox::Child(El* child) {
  if (child && arena) children.Append(arena, child);
  return this;
}
GroupBox* GroupBox::Footer(El* el) {
  footer = el;
  return this;
}
GroupBox* GroupBox::WithVariant(GroupBoxVariant v) {
  variant = v;
  return this;
}
GroupBox* GroupBox::Normal() { return WithVariant(GroupBoxNormal); }
GroupBox* GroupBox::Fill() { return WithVariant(GroupBoxFill); }
GroupBox* GroupBox::Outline() { return WithVariant(GroupBoxOutline); }
GroupBox* GroupBox::Filled(bool on) {
  if (on) variant = GroupBoxFill;
  else if (variant == GroupBoxFill) variant = GroupBoxNormal;
  return this;
}
GroupBox* GroupBox::Refine(const Style& style, unsigned mask) {
  boxStyle.Merge(style, mask);
  return this;
}
GroupBox* GroupBox::TitleStyle(const Style& style, unsigned mask) {
  titleStyle.Merge(style, mask);
  return this;
}
GroupBox* GroupBox::ContentStyle(const Style& style, unsigned mask) {
  contentStyle.Merge(style, mask);
  return this;
}
GroupBox* GroupBox::TitleSemibold(bool on) {
  titleSemibold = on;
  return this;
}
GroupBox* GroupBox::TitlePadX(f32 pad) {
  titlePadX = pad;
  return this;
}
GroupBox* GroupBox::ContentBg(Background bg) {
  contentBg = bg;
  // The flag, not the value, marks the background as given, so a default Background can also
  // replace the variant's fill.
  contentBgSet = true;
  return this;
}
GroupBox* GroupBox::ContentRadius(f32 r) {
  contentRadius = r;
  return this;
}
GroupBox* GroupBox::ContentPad(f32 pad) {
  // Zero is a real value here: ContentPad(0) removes the padding of a filled box, while a negative
  // value keeps it.
  contentPad = pad;
  return this;
}
GroupBox* GroupBox::ContentBorder(f32 width) {
  contentBorder = width;
  return this;
}

El* GroupBox::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  El* root = Div(arena);
  El* content = Div(arena);
  El* body = Div(arena);
  // If one of the three elements is missing, the box is still released and the caller gets a bare
  // root, or null.
  if (!root || !content || !body) {
    BuilderDone(this);
    return root;
  }
  root->FlexCol()->Id(id)->WFrac(1)->Gap(variant == GroupBoxNormal ? rem : 0.75f * rem);
  boxStyle.ApplyTo(root);
  El* title = nullptr;
  if (hasTitle) {
    title = Div(arena);
    if (title) {
      title->Fg(t.muted_foreground)->LineHeight(1.25f);
      El* shown = titleEl ? titleEl : TextEl(arena, titleText);
      if (shown) title->Child(shown);
      titleStyle.ApplyTo(title);
      // Weight and padding come after titleStyle and override it.
      if (titleSemibold) title->Weight(600);
      if (titlePadX > 0) title->PadX(titlePadX);
    }
  }
  content->FlexCol()
      ->WFrac(1)
      ->Gap(rem)
      ->Fg(t.group_box_foreground)
      ->Radius(contentRadius >= 0 ? contentRadius : t.radius);
  // Later calls win: variant first, then the explicit setters, then contentStyle. An outlined box
  // with ContentBorder(0) gets width 1 here and 0 below.
  if (variant == GroupBoxFill) content->Bg(ThemeTokenByKey(t, "group_box.background"));
  if (variant == GroupBoxOutline) content->Border(1, t.border);
  if (variant != GroupBoxNormal) content->Pad(rem);
  if (contentBgSet) content->Bg(contentBg);
  if (contentPad >= 0) content->Pad(contentPad);
  if (contentBorder >= 0) content->Border(contentBorder, t.border);
  contentStyle.ApplyTo(content);
  for (El* c : children) content->Child(c);
  // The footer shares the body with the content, so it sits outside the fill and border, half a
  // rem below, while the root's gap separates only title and body.
  body->FlexCol()->WFrac(1)->Gap(0.5f * rem)->Child(content);
  if (footer) {
    if (El* foot = Div(arena)) body->Child(foot->Font(14)->Fg(t.muted_foreground)->Child(footer));
  }
  if (title) root->Child(title);
  root->Child(body);
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
