#pragma once
// The carousel's element builders, each bound to one CarouselState entity: the focusable root
// that takes the selection keys, the clipped frame with its moving slide track, the slides, the
// round previous and next buttons and the row of pagination dots. They read the state every
// frame, render its offset through a spring, hand the geometry layout measured back to it from
// paint, and route input to its handlers.
//
//   Carousel::IntoEl ── focus handle ── root (region, "Carousel" keys, actions) ── focus indicator
//   CarouselContent::IntoEl ── target ── offset spring ── SettleLoopMotion ── track (spacers,
//       slides) ── frame (pointer and wheel listeners) ── ingest element (last child)
//   paint ── slides' and frame's bounds ── CarouselIngestPaint ── IngestPendingGeometry
//   CarouselControl / CarouselPaginationItem ── Button ── OnPrevious / OnNext / OnSelect

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/component/carousel_state.h"
#include "vorn/elements/style.h"

namespace vorn {
struct PaintCtx;
}

namespace vorn::component {

// Called with a builder's finished element after its refinement was applied (the script
// bindings apply their deferred styles through it); nothing while fn is null.
struct ApplyHook {
  void (*fn)(El* el, void* context) = nullptr;
  void* context = nullptr;

  void Run(El* el) const {
    if (fn && el) fn(el, context);
  }
};

// Appends every non-null child in order.
void EmptyChildren(El* parent, const base::ArenaVec<El*>& children);

struct Carousel {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<CarouselState> state;
  base::Str accessibilityLabel{};
  bool focusRing = true;
  base::ArenaVec<El*> children;
  Refinement refine;
  ApplyHook apply;

  static Carousel* New(Ctx* ctx, base::Str id, Entity<CarouselState> state);
  Carousel* AccessibilityLabel(base::Str text);
  Carousel* FocusRing(bool on);
  Carousel* Child(El* el);
  Carousel* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

struct CarouselContent {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Entity<CarouselState> state;
  base::ArenaVec<El*> children;  // the slides
  Refinement refine;             // the frame's
  ApplyHook apply;
  Refinement track;

  static CarouselContent* New(Ctx* ctx, Entity<CarouselState> state);
  CarouselContent* Child(El* el);
  CarouselContent* Refine(const Style& style, unsigned mask);
  CarouselContent* TrackStyle(const Style& style, unsigned mask);
  El* IntoEl();
};

struct CarouselItem {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  int index = 0;
  Entity<CarouselState> state;
  base::Str accessibilityLabel{};
  base::ArenaVec<El*> children;
  Refinement refine;
  ApplyHook apply;

  static CarouselItem* New(Ctx* ctx, base::Str id, int index, Entity<CarouselState> state);
  CarouselItem* AccessibilityLabel(base::Str text);
  CarouselItem* Child(El* el);
  CarouselItem* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

// The previous or next button (made by CarouselPrevious::New and CarouselNext::New).
struct CarouselControl {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Entity<CarouselState> state;
  UiSize size = UiSize::Medium();
  base::Str accessibilityLabel{};
  base::ArenaVec<El*> children;
  Refinement refine;
  ApplyHook apply;
  bool next = false;

  CarouselControl* WithSize(UiSize s);
  CarouselControl* AccessibilityLabel(base::Str text);
  CarouselControl* Child(El* el);
  CarouselControl* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

struct CarouselPrevious {
  static CarouselControl* New(Ctx* ctx, Entity<CarouselState> state);
};

struct CarouselNext {
  static CarouselControl* New(Ctx* ctx, Entity<CarouselState> state);
};

struct CarouselPagination {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str accessibilityLabel{};
  base::ArenaVec<El*> children;
  Refinement refine;
  ApplyHook apply;

  static CarouselPagination* New(Ctx* ctx);
  CarouselPagination* AccessibilityLabel(base::Str text);
  CarouselPagination* Child(El* el);
  CarouselPagination* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

struct CarouselPaginationItem {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  int index = 0;
  Entity<CarouselState> state;
  UiSize size = UiSize::XSmall();
  base::Str accessibilityLabel{};
  base::ArenaVec<El*> children;
  Refinement refine;
  ApplyHook apply;

  static CarouselPaginationItem* New(Ctx* ctx, base::Str id, int index, Entity<CarouselState> state);
  CarouselPaginationItem* WithSize(UiSize s);
  CarouselPaginationItem* AccessibilityLabel(base::Str text);
  CarouselPaginationItem* Child(El* el);
  CarouselPaginationItem* Refine(const Style& style, unsigned mask);
  El* IntoEl();
};

// The paint callback of the frame's last child: hands the bounds this frame's layout gave the
// frame, the track and the slides to the state, which takes them when they changed. The context
// is the frame's measurement record (frame arena); a state dropped meanwhile is not touched.
void CarouselIngestPaint(PaintCtx* pc, El* el, void* measurement);

}  // namespace vorn::component
