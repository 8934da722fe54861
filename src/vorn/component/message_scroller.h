#pragma once
// The message scroller: a chat transcript over the virtual list that builds only the rows in
// view, follows the newest (last) row while the user is at the bottom, keeps the rows in view in
// place when older rows are loaded above, and offers a jump-to-latest button and a bottom fade
// while the user has scrolled up.
//
//   caller ── Init / Splice / Append / Prepend / Remeasure ── MessageScrollerState (entity)
//   MessageScroller::IntoEl ── state ── renew the tail request ── component::VirtualList
//       (sizes, measure flags, handle, MessageScrollerRow) ── ScrollBounce ── content (Log role)
//       ── bottom fade (MotionValueWithStatus) ── outer ── jump button row (fades in, rises)
//   OnScroll (list and bounce) ── offset, following on within half a point of the bottom

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/input_records.h"

namespace vorn::component {

struct Button;

// A position in a list: a row and the distance from its top edge down to the position.
struct ListOffset {
  i32 item = 0;
  float offset = 0;
};

// Every row stands at this height until the virtual list measures it.
constexpr float kMessageRowEstimate = 64;

// Kept in an application entity that the caller owns. The handle comes first: the state's
// address is the handle's. Row 0 is the oldest message; both arrays always have one entry per row.
struct MessageScrollerState {
  VirtualListScrollHandle handle;
  base::Vec<float> row_heights;
  base::Vec<u8> row_needs_measure;
  bool follow_tail = true;

  MessageScrollerState() = default;
  MessageScrollerState(const MessageScrollerState&) = delete;
  MessageScrollerState& operator=(const MessageScrollerState&) = delete;
  ~MessageScrollerState();

  // Resets to count rows (none for 0 or less), following the newest. False, with nothing changed,
  // when the rows cannot be allocated; a null state is ignored (false).
  static bool Init(MessageScrollerState* state, int count);
  void Reset(Ctx* ctx, int count);

  int ItemCount() const { return row_heights.len; }
  bool IsFollowingTail() const { return follow_tail; }
  bool IsScrolledUp() const;
  ListOffset LogicalScrollTop() const;
  bool ValidRange(int first, int end) const { return 0 <= first && first <= end && end <= ItemCount(); }

  // Replaces rows [first, end) by count new rows. False, with nothing changed and nobody
  // notified, for a range out of bounds, a negative count or rows that cannot be allocated.
  bool Splice(Ctx* ctx, int first, int end, int count);
  bool Append(Ctx* ctx, int count);
  bool Prepend(Ctx* ctx, int count);
  void Remeasure(Ctx* ctx);
  bool RemeasureItems(Ctx* ctx, int first, int end);
  bool ScrollToItem(Ctx* ctx, int item);
  bool ScrollToOffset(Ctx* ctx, ListOffset at);
  void ScrollToEnd(Ctx* ctx);

  static void OnScroll(MessageScrollerState* state, Ctx* ctx, const ScrollEvent* event);
  static void OnJumpToLatest(MessageScrollerState* state, Ctx* ctx, const ClickEvent* event);
};

using MessageRowFn = El* (*)(void* user, Ctx* ctx, int row);
using JumpButtonRenderer = void (*)(Button* button);

struct MessageScroller {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  Entity<MessageScrollerState> state;
  MessageRowFn rowBuilder = nullptr;
  void* user = nullptr;
  float height = 0;  // 0: fill the parent
  Refinement base;
  Refinement content;
  Refinement list;
  Refinement row;
  Refinement jumpButton;
  JumpButtonRenderer jumpRenderer = nullptr;
  float jumpTransition = 200;  // milliseconds
  Rgba fadeColor = RgbaBlack();
  bool fadeOn = false;
  bool scrollbar = true;
  bool jumpOn = true;
  base::Str jumpLabel = base::Str("Jump to latest");

  static MessageScroller* New(Ctx* ctx, base::Str id, Entity<MessageScrollerState> state, MessageRowFn rowBuilder,
                              void* user);
  MessageScroller* H(float h);
  MessageScroller* Refine(const Style& style, u32 mask);
  MessageScroller* WithContentStyle(const Style& style, u32 mask);
  MessageScroller* WithListStyle(const Style& style, u32 mask);
  MessageScroller* WithRowStyle(const Style& style, u32 mask);
  MessageScroller* WithJumpButtonStyle(const Style& style, u32 mask);
  MessageScroller* WithJumpButtonRenderer(JumpButtonRenderer fn);
  MessageScroller* WithJumpButtonTransition(float ms);
  MessageScroller* WithBottomFade(Rgba color);
  MessageScroller* Scrollbar(bool on);
  MessageScroller* JumpButton(bool on);
  MessageScroller* WithJumpButtonLabel(base::Str label);
  El* IntoEl();
};

// What IntoEl hands the virtual list for its rows, in the frame arena.
struct MessageScrollerRowContext {
  MessageRowFn rowBuilder = nullptr;
  void* user = nullptr;
  Refinement row;
  int count = 0;
  float padL = 0, padR = 0, padT = 0, padB = 0;
  bool listSetsPadding = false;
};

// One row: the caller's element inside the row padding; the first and last rows carry the list's
// top and bottom padding, so measured heights include it.
El* MessageScrollerRow(void* rowContext, Ctx* ctx, int row);

}  // namespace vorn::component
