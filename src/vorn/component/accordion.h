#pragma once
// The accordion: a bordered column of items, each a clickable title row (optional icon, chevron)
// over content that opens and closes with a spring-driven height reveal. Whether an item is open
// is the caller's: items are told, and clicks reach the accordion's toggle listener with the
// item's index.
//
//   Accordion::IntoEl ── ThemeNow ── container ── id scope "/id" ── each item:
//     AccordionItem::IntoEl ── id scope "/index" ── trigger (AccordionTrigger) ── title row,
//       chevron ── reveal spring ("accordion") ── MotionReveal "content" or nothing when settled
//       closed ── item (vorn::AccordionItem) ── bottom border but on the last ── apply hook

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// Paddings and a colour that override an item's title row or content panel: a negative padding
// keeps the size's own, a colour of alpha 0 keeps the default. A default style overrides nothing:
// its colour is transparent, since an opaque black would turn every title black, unreadable on a
// dark theme.
struct AccordionStyle {
  f32 paddingTop = -1, paddingBottom = -1, paddingLeft = -1, paddingRight = -1;
  Rgba color{0, 0, 0, 0};
};

// Without a frame arena the builders are on the heap and freed by IntoEl.
struct AccordionItem {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  El* title = nullptr;
  base::ArenaVec<El*> children;
  bool open = false;
  bool disabled = false;
  IconName icon = IconNone;
  AccordionStyle titleStyle;
  AccordionStyle contentStyle;
  ElRefiner apply;
  // Set by the accordion.
  int index = 0;
  bool last = false;
  UiSize size = UiSize::Medium();
  Listener onToggle{};

  static AccordionItem* New(Ctx* ctx);
  AccordionItem* Title(El* el);
  AccordionItem* Title(base::Str text);
  AccordionItem* Icon(IconName name);
  AccordionItem* Open(bool on);
  AccordionItem* Disabled(bool on);
  AccordionItem* Child(El* el);
  AccordionItem* Child(base::Str text);
  AccordionItem* WithSize(UiSize s);
  AccordionItem* TitleStyle(const AccordionStyle& s);
  AccordionItem* ContentStyle(const AccordionStyle& s);
  AccordionItem* Apply(ElRefiner hook);
  El* IntoEl();
};

struct Accordion {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  bool multiple = false;  // kept for the caller; the open flags are the caller's to keep
  bool bordered = true;
  bool disabled = false;
  UiSize size = UiSize::Medium();
  base::ArenaVec<AccordionItem*> items;
  Listener onToggle{};

  static Accordion* New(Ctx* ctx, base::Str id);
  Accordion* Multiple(bool on);
  Accordion* Bordered(bool on);
  Accordion* Disabled(bool on);
  Accordion* WithSize(UiSize s);
  Accordion* Item(AccordionItem* item);
  // Called with the clicked item's index as its argument (unless it binds one of its own).
  Accordion* OnToggle(Listener l);
  El* IntoEl();
};

}  // namespace vorn::component
