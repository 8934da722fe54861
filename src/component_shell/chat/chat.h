#pragma once
// The chat binding family: attachments, bubbles, markers, messages, shimmering text and the
// virtualized message transcript with its retained scroller state. All six components share one
// payload record, one op record and one materialize function that switches on the payload's kind;
// every part builds its kit builder, applies its ops in call order (the last call of a setting
// wins), composes the node's ordinary children into the part's content and takes the node style.
//
//   Attachment(id) / Bubble() / Marker(id) / Message() / ShimmerText(text) ── Payload ── ops
//   materialize ── kit builder (probe) ── children ── IntoEl ── node style
//   MessageScrollerState(item_count) ── EntityState<kit state> ── state methods (row limit)
//   MessageScroller(id, state, render_item) ── kit scroller ── RenderRow ── render_item(index)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Attachment, Bubble, Marker, Message, ShimmerText, MessageScrollerState, MessageScroller.
bool RegisterChat(shell::ComponentRegistry* registry, shell::RegistryError* error);

namespace chat {

struct Payload {
  enum Kind : u8 { Attachment = 0, Bubble = 1, Marker = 2, Message = 3, ShimmerText = 4, MessageScroller = 5 };
  u8 kind = Attachment;
  base::Str id;    // Attachment, Marker, MessageScroller: as given, untrimmed
  base::Str text;  // ShimmerText: as given
  shell::ComponentArgument state;
  shell::ComponentArgument render_item;
};

struct Op {
  enum Kind : u8 {
    AttachmentStatus = 0,
    AttachmentAxis = 1,
    AttachmentSize = 2,
    Alignment = 3,  // Bubble and Message
    BubbleVariant = 4,
    MarkerVariant = 5,
    MarkerLoading = 6,
    MarkerLoadingStyle = 7,
    ShimmerId = 8,
    ShimmerDuration = 9,
    ShimmerSpread = 10,
    ShimmerReverse = 11,
    ShimmerOnce = 12,
    ScrollerScrollbar = 13,
    ScrollerJumpButton = 14,
    ScrollerJumpButtonLabel = 15,
  };
  u8 kind = AttachmentStatus;
  i32 value = 0;  // the literal's position in its method's list
  UiSize size = UiSize::Medium();
  bool flag = false;
  f32 number = 0;
  base::Str text;  // untrimmed
};

// Sees every chat part's kit builder after its ops and children, just before it becomes an
// element: kind is the payload kind and builder the kit builder of that kind (component::
// Attachment, Bubble, Marker, Message, ShimmerText or MessageScroller). Main thread; null clears.
using BuilderProbe = void (*)(u8 kind, const void* builder);
void SetBuilderProbe(BuilderProbe probe);

}  // namespace chat

}  // namespace vorn::component_shell
