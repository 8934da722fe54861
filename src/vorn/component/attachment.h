#pragma once
// Attachment cards: a file that belongs to a chat message, with a thumbnail or icon, a title and
// a description, its upload state (pending, uploading, processing, failed, complete), a retry
// control after a failure, a remove button shown on hover, a thin upload bar along the bottom
// edge, and a horizontally scrolling group with fading edges.
//
//   Attachment::IntoEl ── metrics ── LayoutSlots (media, content, actions learn size, status,
//       axis, progress, retry) ── card: media, content, upload bar (PaintUploadBar), click layer,
//       actions ── tooltip ── remove wrapper (hover group, remove button)
//   AttachmentGroup::IntoEl ── scroll offset (caller's or AttachmentGroupScroll) ── row ── edge fades

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/component/shimmer.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/input_records.h"

namespace vorn {
struct PaintCtx;
}

namespace vorn::component {

enum AttachmentStatus : u8 {
  AttachmentPending = 0,
  AttachmentUploading = 1,
  AttachmentProcessing = 2,
  AttachmentFailed = 3,
  AttachmentComplete = 4,
};

// A card's axis: 0 a row (media, content, actions), 1 a tile (media above the content).
enum AttachmentAxis : u8 { AttachmentHorizontal = 0, AttachmentVertical = 1 };

// The ten sizes of a card size, in points (see the table of m0 ... m9 in attachment.cpp).
struct AttachmentSizes {
  f32 m[10] = {};
};
AttachmentSizes AttachmentMetrics(Ctx* ctx, UiSize size);

// What a card hands to its slots.
struct AttachmentSlotLayout {
  UiSize size;
  AttachmentStatus status = AttachmentComplete;
  u8 axis = AttachmentHorizontal;
  bool mediaOnly = false;
  Listener retry;
  f32 progress = 0;  // -1: none
  base::Str id{};
  bool hasId = false;
};

struct AttachmentMedia {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  AttachmentSlotLayout layout;
  base::ArenaVec<El*> children;
  base::ArenaVec<El*> overlays;
  bool sizeSet = false;
  base::Str src{};
  bool hasSrc = false;
  Refinement refinement;

  static AttachmentMedia* New(Ctx* ctx);
  AttachmentMedia* Src(base::Str source);
  // Wraps the element in a layer over the whole media with its content centred.
  AttachmentMedia* Overlay(El* el);
  AttachmentMedia* Child(El* el);
  AttachmentMedia* WithSize(UiSize s);
  AttachmentMedia* Refine(const Style& style, u32 mask);
  // Copies the layout but keeps a size set earlier.
  AttachmentMedia* Layout(const AttachmentSlotLayout& l);
  El* IntoEl();
};

struct AttachmentTitle {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str text{};
  AttachmentStatus status = AttachmentComplete;
  bool statusSet = false;
  ShimmerStyle shimmer;
  bool shimmerSet = false;
  Refinement refinement;

  static AttachmentTitle* New(Ctx* ctx, base::Str text);
  AttachmentTitle* Status(AttachmentStatus s);
  AttachmentTitle* WithShimmerStyle(const ShimmerStyle& s);
  AttachmentTitle* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

struct AttachmentDescription {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str text{};
  AttachmentStatus status = AttachmentComplete;
  bool statusSet = false;
  UiSize size;
  bool sizeSet = false;
  Refinement refinement;

  static AttachmentDescription* New(Ctx* ctx, base::Str text);
  AttachmentDescription* Status(AttachmentStatus s);
  AttachmentDescription* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

struct AttachmentContentPart {
  AttachmentTitle* title = nullptr;
  AttachmentDescription* description = nullptr;
  El* element = nullptr;
};

struct AttachmentContent {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<AttachmentContentPart> parts;
  bool vertical = false;
  AttachmentStatus status = AttachmentComplete;
  Listener retry;
  base::Str id{};
  f32 progress = -1;

  static AttachmentContent* New(Ctx* ctx);
  AttachmentContent* Title(AttachmentTitle* t);
  AttachmentContent* Description(AttachmentDescription* d);
  AttachmentContent* Child(El* el);
  AttachmentContent* Refine(const Style& style, u32 mask);
  AttachmentContent* Layout(const AttachmentSlotLayout& l);
  El* IntoEl();
};

struct AttachmentActions {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<El*> children;
  bool overlay = false;

  static AttachmentActions* New(Ctx* ctx);
  AttachmentActions* Child(El* el);
  AttachmentActions* Refine(const Style& style, u32 mask);
  AttachmentActions* LayoutForAxis(u8 axis);
  El* IntoEl();
};

struct Attachment {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::Str id{};
  bool hasId = false;
  AttachmentStatus status = AttachmentComplete;
  UiSize size;
  u8 axis = AttachmentHorizontal;
  AttachmentMedia* media = nullptr;
  AttachmentContent* content = nullptr;
  AttachmentActions* actions = nullptr;
  Listener onClick, onRemove, onRetry;
  f32 progress = -1;
  base::Str tooltip{};
  bool hasTooltip = false;

  // An empty id leaves the card without one (and so without retry, click and remove controls).
  static Attachment* New(Ctx* ctx, base::Str id = base::Str());
  Attachment* Refine(const Style& style, u32 mask);
  Attachment* OnClick(Listener l);
  Attachment* OnRemove(Listener l);
  Attachment* OnRetry(Listener l);
  // Clamped to 0 ... 100; a value that is not a number is ignored.
  Attachment* Progress(f32 percent);
  Attachment* Tooltip(base::Str text);
  Attachment* Status(AttachmentStatus s);
  Attachment* WithAxis(u8 a);
  Attachment* Media(AttachmentMedia* m);
  Attachment* Content(AttachmentContent* c);
  Attachment* Actions(AttachmentActions* a);
  Attachment* WithSize(UiSize s);
  // The retry listener of a failed card with an id; empty otherwise.
  Listener RetryControl() const;
  void LayoutSlots();
  El* IntoEl();
};

// The per-window scroll offset of a group whose caller does not own it.
struct AttachmentGroupScroll {
  f32 offset = 0;
  bool frameRequested = false;

  static void OnScroll(AttachmentGroupScroll* state, Ctx* ctx, const ScrollEvent* e);
};

struct AttachmentGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::ArenaVec<El*> children;
  f32 scrollX = 0;
  Listener onScroll;
  Rgba fadeColor = RgbaBlack();
  bool fadeOn = false;
  Refinement refinement;

  static AttachmentGroup* New(Ctx* ctx, base::Str id);
  AttachmentGroup* Child(El* el);
  AttachmentGroup* ScrollX(f32 offset);
  AttachmentGroup* OnScroll(Listener l);
  // The caller owns the offset: both at once.
  AttachmentGroup* TrackScroll(f32 offset, Listener l);
  AttachmentGroup* WithEdgeFade(Rgba color);
  AttachmentGroup* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

// "id/name" in the arena.
base::Str ui_attachment_ControlId(base::Arena* arena, base::Str id, base::Str name);
El* RetryButton(Ctx* ctx, base::Str id, Listener listener);
// Two soft black shadows one point down; none for an element without an arena.
void ui_attachment_ShadowSm(base::Arena* arena, El* el);
// The polygon of a 2-point bar along the bottom inner edge of a card of width w and height h,
// following its rounded corners up to progress percent of the width: 15 points, or 0 when the
// card is under 2 points high or nothing has been uploaded. points holds at least 15.
int AttachmentUploadBarPath(f32 w, f32 h, f32 progress, f32 radius, base::PointF* points);

// What the upload bar paints with.
struct AttachmentUploadBar {
  f32 progress = 0;
  f32 radius = 0;
  Rgba color;
};
void PaintUploadBar(PaintCtx* pc, El* el, void* data);

}  // namespace vorn::component
