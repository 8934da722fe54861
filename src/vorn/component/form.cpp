// Form layout: fields rendered alone or on a grid of equal columns. A field spanning the whole
// grid closes the open row unfilled; a row a field does not fit is filled with empty cells, so a
// lone field keeps its share of the width. Rows run right to left under a right-to-left layout.

#include "vorn/component/form.h"

#include "vorn/headless_components/layout_direction.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Children are appended in reading order in both directions; only the row's direction is reversed,
// so callers need no right-to-left case.
El* FormRow(base::Arena* arena, bool rtl) {
  El* row = Div(arena)->Flex();
  return rtl ? row->FlexRowReverse() : row->FlexRow();
}

// One filler stands for one unused column and takes the same share of the row as a field of span
// 1.
El* FormFiller(base::Arena* arena) { return Div(arena)->Flex1(); }

}  // namespace

// Even an empty text has kind 1, so a required field with an empty label still shows its mark.
FieldBuilder FieldBuilder::String(base::Str text) {
  FieldBuilder b;
  b.kind = 1;
  b.text = text;
  return b;
}

FieldBuilder FieldBuilder::Element(El* element) {
  FieldBuilder b;
  if (!element) return b;
  b.kind = 2;
  b.element = element;
  return b;
}

Field Field::New(El* content) {
  Field f;
  f.content = content;
  return f;
}

Field field(El* content) { return Field::New(content); }

Field& Field::Label(base::Str text) {
  label = FieldBuilder::String(text);
  return *this;
}
Field& Field::Label(El* element) {
  label = FieldBuilder::Element(element);
  return *this;
}
Field& Field::Description(base::Str text) {
  description = FieldBuilder::String(text);
  return *this;
}
Field& Field::Description(El* element) {
  description = FieldBuilder::Element(element);
  return *this;
}
Field& Field::Required(bool b) {
  required = b;
  return *this;
}
Field& Field::Visible(bool b) {
  visible = b;
  return *this;
}
Field& Field::LabelIndent(bool b) {
  labelIndent = b;
  return *this;
}
Field& Field::Align(FieldAlign a) {
  align = a;
  return *this;
}
Field& Field::ColSpan(int n) {
  // Only the lower end is limited here; Form::IntoEl treats a span at or above the column count as
  // a full row.
  colSpan = n < 2 ? 1 : n;
  return *this;
}
Field& Field::ColStart(int n) {
  colStart = n;
  return *this;
}
Field& Field::ColEnd(int n) {
  colEnd = n;
  return *this;
}
Field& Field::Children(El* const* els, int count) {
  // Only the pointer is kept, so the array must live until the field is rendered. A null array or
  // a negative count becomes zero children.
  children = els;
  childCount = els && count > 0 ? count : 0;
  return *this;
}

El* FieldRender(Ctx* ctx, const Field& f, const FieldProps& props) {
  base::Arena* arena = CtxArena(ctx);
  App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(app);
  bool rtl = LayoutIsRtl(app);
  f32 u = props.size.kind == 4 ? 8 : 4;
  f32 half = u / 2;
  f32 gap = props.horizontal ? u : half;
  f32 labelFont = props.labelTextSize > 0 ? props.labelTextSize : 14;

  El* root = Div(arena)->Flex()->FlexCol()->W(kSizeFull)->GapX(half)->GapY(half);
  // Runs after the root's size and gaps are set, so the hook can override them.
  if (f.styleHook) f.styleHook(root, f.styleHookCtx);
  El* body = props.horizontal ? FormRow(arena, rtl) : Div(arena)->Flex()->FlexCol();
  body->W(kSizeFull)->GapX(gap)->GapY(gap);
  if (props.horizontal) {
    if (f.align == FieldAlignStart) body->ItemsStart();
    else if (f.align == FieldAlignEnd) body->ItemsEnd();
    else body->ItemsCenter();
  }
  // The label column is added even without a label, so in a horizontal form an unlabelled control
  // still lines up with the labelled ones. With labelIndent off, label and required mark are both
  // left out.
  if (f.labelIndent) {
    f32 quarter = UiRem(ctx) / 4;
    El* labelColumn = FormRow(arena, rtl)->GapX(quarter)->GapY(quarter)->ItemsCenter();
    if (props.horizontal) labelColumn->W(props.labelWidth)->Shrink0();
    if (f.label.kind == 1)
      labelColumn->Child(TextEl(arena, f.label.text)->Font(labelFont)->Weight(500)->Fg(t.foreground));
    else if (f.label.kind == 2) labelColumn->Child(f.label.element);
    if (f.required && f.label.kind != 0)
      labelColumn->Child(TextEl(arena, base::Str("*"))->Font(labelFont)->Fg(t.danger_background));
    body->Child(labelColumn);
  }
  El* content = Div(arena)->Flex()->FlexCol()->W(kSizeFull)->Flex1();
  // Lets the content shrink below its natural width beside the label instead of pushing the row
  // wider.
  if (props.horizontal) content->MinW(0);
  if (f.content) content->Child(f.content);
  for (int i = 0; i < f.childCount; i++)
    if (f.children[i]) content->Child(f.children[i]);
  body->Child(content);
  root->Child(body);

  El* description = FormRow(arena, rtl)->W(kSizeFull)->GapX(gap)->GapY(gap);
  if (f.description.kind != 0) {
    // An empty box as wide as the label column, with the same gap as the body row, makes the
    // description start under the control.
    if (props.horizontal && f.labelIndent) description->Child(Div(arena)->W(props.labelWidth)->Shrink0());
    El* box = Div(arena)->Font(12)->Fg(t.muted_foreground);
    if (props.horizontal) box->MinW(0);
    if (f.description.kind == 2) {
      box->Child(f.description.element);
    } else {
      El* text = TextEl(arena, f.description.text);
      if (props.horizontal) text->Wrap();
      box->Child(text);
    }
    description->Child(box);
  }
  root->Child(description);
  return root;
}

El* Field::IntoEl(Ctx* ctx) const {
  FieldProps props;
  El* root = FieldRender(ctx, *this, props);
  // A lone field is still built when hidden, whereas a form skips an invisible field entirely and
  // reserves no cell for it.
  if (!visible) root->style.display = 3;
  return root;
}

// Only a form that had no frame arena when a field was added owns an arena; the frame arena is not
// deleted here.
Form::~Form() {
  if (ownArena) base::ArenaDelete(ownArena);
}

Form* Form::New(Ctx* ctx) {
  Form* form = BuilderNew<Form>(ctx);
  if (!form) return nullptr;
  form->arena = CtxArena(ctx);
  form->ctx = ctx;
  return form;
}

Form* v_form(Ctx* ctx) { return Form::New(ctx); }

Form* h_form(Ctx* ctx) {
  Form* form = Form::New(ctx);
  if (form) form->horizontal = true;
  return form;
}

// The type needs its qualifier because the method Form::Field hides the name inside Form. The
// pointer leads into the vector, so it is used at once and not kept across a Child call.
component::Field* Form::Last() { return fields.Size() > 0 ? &fields[fields.Size() - 1] : nullptr; }

Form* Form::Child(const component::Field& f) {
  base::Arena* a = arena;
  if (!a) {
    // Created on the first field and reused for later ones, so all the fields share one arena.
    if (!ownArena) ownArena = base::ArenaNew();
    a = ownArena;
  }
  if (a) fields.Append(a, f);
  return this;
}

Form* Form::Field(base::Str label, El* content) { return Child(component::Field::New(content).Label(label)); }

Form* Form::FieldEl(El* label, El* content) { return Child(component::Field::New(content).Label(label)); }

#define VORN_FORM_LAST(name, type, expr) \
  Form* Form::name(type v) {             \
    if (component::Field* f = Last()) {  \
      expr;                              \
    }                                    \
    return this;                         \
  }
// These change the stored copy of the field, not the one the caller passed to Child. SpanAll uses
// a span far above kFormMaxColumns, so it covers the grid even if Columns is called later; false
// sets the span to 1, dropping an earlier one.
VORN_FORM_LAST(Required, bool, f->required = v)
VORN_FORM_LAST(Visible, bool, f->visible = v)
VORN_FORM_LAST(LabelIndent, bool, f->labelIndent = v)
VORN_FORM_LAST(Align, FieldAlign, f->align = v)
VORN_FORM_LAST(Description, base::Str, f->Description(v))
VORN_FORM_LAST(DescriptionEl, El*, f->Description(v))
VORN_FORM_LAST(SpanAll, bool, f->colSpan = v ? 32767 : 1)
#undef VORN_FORM_LAST

Form* Form::Horizontal(bool b) {
  horizontal = b;
  return this;
}
Form* Form::LabelLayout(Axis axis) {
  horizontal = axis == AxisX;
  return this;
}
Form* Form::Columns(int n) {
  columns = n < 2 ? 1 : n;
  return this;
}
Form* Form::LabelWidth(f32 w) {
  labelWidth = w;
  return this;
}
Form* Form::LabelTextSize(f32 s) {
  labelTextSize = s;
  return this;
}
Form* Form::WithSize(UiSize s) {
  size = s;
  return this;
}
Form* Form::Footer(El* el) {
  footer = el;
  return this;
}

El* Form::IntoEl() {
  base::Arena* a = arena;
  bool rtl = LayoutIsRtl(CtxApp(ctx));
  FieldProps props;
  props.size = size;
  props.horizontal = horizontal;
  props.labelWidth = labelWidth > 0 ? labelWidth : 140;
  props.labelTextSize = labelTextSize;
  // The gap between columns is three times this: 18, 36 or 24 for gaps of 6, 12 and 8.
  f32 g = size.kind == 1 || size.kind == 2 ? 6 : size.kind == 4 ? 12 : 8;
  // Limited again because the member is public and can be set without Columns.
  int cols = columns < 1 ? 1 : columns > kFormMaxColumns ? kFormMaxColumns : columns;

  El* root = Div(a)->Flex()->FlexCol()->W(kSizeFull)->GapY(g)->GapX(3 * g);
  El* row = nullptr;
  int used = 0;
  // Pads the open row to the full column count and closes it; without an open row it adds nothing.
  // With 3 columns and two fields of span 2, the second does not fit (2 + 2 > 3), so the first row
  // gets one filler and a new row starts.
  auto fill = [&]() {
    for (; row && used < cols; used++) row->Child(FormFiller(a));
    row = nullptr;
    used = 0;
  };
  for (const component::Field& f : fields) {
    if (!f.visible) continue;
    El* el = FieldRender(ctx, f, props);
    if (cols == 1) {
      root->Child(el);
      continue;
    }
    int span = f.colSpan < 1 ? 1 : f.colSpan;
    // Goes straight under the root, without a row. In a row left open before it, the fields
    // already there share the whole width: a single field of span 1 fills it.
    if (span >= cols) {
      root->Child(el);
      row = nullptr;  // closed without filling
      used = 0;
      continue;
    }
    if (row && used + span > cols) fill();
    if (!row) {
      row = FormRow(a, rtl)->W(kSizeFull)->GapX(3 * g)->GapY(3 * g)->ItemsStart();
      root->Child(row);
    }
    // The zero basis keeps the content's width out of the split, so a span of 2 grows twice as
    // much as a span of 1.
    row->Child(Div(a)->Grow(f32(span))->Shrink(1)->Basis(0)->Child(el));
    used += span;
    // An exactly full row is closed at once, so the next field opens a new one and the last fill
    // adds nothing.
    if (used >= cols) {
      row = nullptr;
      used = 0;
    }
  }
  // The last row may still be open; filling it keeps a lone field in 3 columns at one share
  // instead of the full width.
  fill();
  // The footer sits at the reading end: right normally, left in a right-to-left layout.
  if (footer) root->Child(FormRow(a, rtl)->W(kSizeFull)->MinW(0)->JustifyEnd()->Child(footer));
  // May free the form, so it comes after the last use of a member.
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
