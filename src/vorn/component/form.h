#pragma once
// Labelled controls laid out as a form: each Field pairs a control element with a label, an
// optional required mark, a description and extra children; a Form stacks its fields, or places
// them on a grid of equal columns where a field may span several. Labels sit above the control,
// or in a fixed-width column beside it. Everything is rebuilt every frame; no state is kept.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/el_records.h"

namespace vorn::component {

// Columns beyond any real form are not built: a script asking for a billion gets this many.
inline constexpr int kFormMaxColumns = 64;

enum FieldAlign : u8 { FieldAlignCenter = 0, FieldAlignStart = 1, FieldAlignEnd = 2 };

// The content of a label or description slot.
struct FieldBuilder {
  u8 kind = 0;  // 0 none, 1 text, 2 element
  base::Str text{};
  El* element = nullptr;

  static FieldBuilder String(base::Str text);
  // Kind 0 for a null element.
  static FieldBuilder Element(El* element);
};

using FieldStyleHook = void (*)(El* root, void* ctx);

struct Field {
  FieldBuilder label;
  El* content = nullptr;
  FieldBuilder description;
  bool required = false;
  i32 colSpan = 1;
  i32 colStart = -1;
  i32 colEnd = -1;
  bool visible = true;
  bool labelIndent = true;
  u8 align = FieldAlignCenter;
  El* const* children = nullptr;  // referenced, not copied
  i32 childCount = 0;
  FieldStyleHook styleHook = nullptr;  // direct: applied to the root before its children
  void* styleHookCtx = nullptr;

  static Field New(El* content);
  Field& Label(base::Str text);
  Field& Label(El* element);
  Field& Description(base::Str text);
  Field& Description(El* element);
  Field& Required(bool b);
  Field& Visible(bool b);
  Field& LabelIndent(bool b);
  Field& Align(FieldAlign a);
  Field& ColSpan(int n);
  Field& ColStart(int n);
  Field& ColEnd(int n);
  Field& Children(El* const* els, int count);
  // The field alone: medium, vertical, label width 140; hidden when not visible.
  El* IntoEl(Ctx* ctx) const;
};

Field field(El* content);

struct FieldProps {
  UiSize size;
  bool horizontal = false;
  f32 labelWidth = 140;
  f32 labelTextSize = 0;  // 0: 14
};

El* FieldRender(Ctx* ctx, const Field& f, const FieldProps& props);

struct Form {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::ArenaVec<component::Field> fields;
  bool horizontal = false;
  i32 columns = 1;
  f32 labelWidth = 0;  // 0 or less: 140
  UiSize size;
  f32 labelTextSize = 0;  // 0 or less: 14
  El* footer = nullptr;
  base::Arena* ownArena = nullptr;  // the fields' memory of a form made without a frame arena

  ~Form();
  static Form* New(Ctx* ctx);

  Form* Child(const component::Field& f);
  Form* Field(base::Str label, El* content);
  Form* FieldEl(El* label, El* content);
  // These act on the last field added; nothing without one.
  Form* Required(bool b);
  Form* Visible(bool b);
  Form* LabelIndent(bool b);
  Form* Align(FieldAlign a);
  Form* Description(base::Str text);
  Form* DescriptionEl(El* element);
  Form* SpanAll(bool b);
  Form* Horizontal(bool b);
  Form* LabelLayout(Axis axis);
  Form* Columns(int n);
  Form* LabelWidth(f32 w);
  Form* LabelTextSize(f32 s);
  Form* WithSize(UiSize s);
  Form* Footer(El* el);

  El* IntoEl();

 private:
  component::Field* Last();
};

Form* v_form(Ctx* ctx);
Form* h_form(Ctx* ctx);

}  // namespace vorn::component
