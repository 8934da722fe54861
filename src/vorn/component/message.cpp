// Messages and bubbles in the active theme. "Mirrored" is the one switch of the whole layout:
// right-to-left XOR end-aligned; a mirrored message reverses its row and puts its items at the
// end. A ghost bubble has no box, so its message's header and footer lose the padding that
// lines their text up with the text inside a box.

#include "vorn/component/message.h"

#include "vorn/component/button.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

base::Arena* MsgListArena(base::Arena* arena) { return arena ? arena : base::GetTempArena(); }

// T needs arena and ctx members. A failed allocation comes back as null, and the New methods that
// use this pass it on to their caller.
template <class T>
T* MsgNew(Ctx* ctx) {
  T* b = BuilderNew<T>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

// Null elements are dropped here, so callers can hand over an optional child without testing it.
void MsgAdd(base::Arena* arena, base::ArenaVec<El*>* children, El* el) {
  if (el) children->Append(MsgListArena(arena), el);
}

El* MsgItemsBySide(El* el, bool mirrored) { return mirrored ? el->ItemsEnd() : el->ItemsStart(); }
El* MsgSelfBySide(El* el, bool mirrored) { return mirrored ? el->SelfEnd() : el->SelfStart(); }

// Adding 0.5 rounds to the nearest step instead of cutting off: alpha 255 at 0.2 gives 51. The
// factor must lie between 0 and 1 for the result to fit a u8. The colour channels stay as they
// are.
Rgba MsgAlphaScaled(Rgba c, float f) { return Rgba{c.r, c.g, c.b, u8(float(c.a) * f + 0.5f)}; }

}  // namespace

// The inequality acts as the exclusive or of the two flags. Left to right, start gives false and
// end gives true; right to left, start gives true and end gives false.
bool MessageAlignedRight(MessageAlignment alignment, const App* app) {
  return LayoutIsRtl(app) != (alignment == MessageEnd);
}

// --- Slots ---

MessageAvatar* MessageAvatar::New(Ctx* ctx) { return MsgNew<MessageAvatar>(ctx); }
MessageAvatar* MessageAvatar::Child(El* el) {
  MsgAdd(arena, &children, el);
  return this;
}
MessageAvatar* MessageAvatar::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

El* MessageAvatar::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  float rem = UiRem(ctx);
  El* el = Div(arena);
  if (el) {
    // The minimum width of 2 rem is the figure that Message::IntoEl relies on when it indents the
    // footer by 2.5 rem, so the two have to change together. SelfEnd keeps the avatar at the
    // bottom of a taller row.
    el->FlexRowDir(CtxApp(ctx))->ItemsCenter()->JustifyCenter()->SelfEnd()->MinW(2 * rem)->FlexNone();
    // Clipping cuts a child such as a picture to the round outline.
    el->ClipX()->ClipY()->Radius(t.radius_full)->Bg(BackgroundSolidOf(t.muted_background));
    refinement.ApplyTo(el);
    for (El* c : children) el->Child(c);
  }
  BuilderDone(this);
  return el;
}

MessageMeta* MessageMeta::Child(El* el) {
  MsgAdd(arena, &children, el);
  return this;
}
MessageMeta* MessageMeta::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}
MessageMeta* MessageMeta::Inset(bool b) {
  inset = b;
  // Marks the inset as the caller's choice, so that MsgMeta does not replace it with the default
  // it derives from the bubble.
  insetSet = true;
  return this;
}
MessageHeader* MessageHeader::New(Ctx* ctx) { return MsgNew<MessageHeader>(ctx); }
MessageFooter* MessageFooter::New(Ctx* ctx) { return MsgNew<MessageFooter>(ctx); }

El* MessageMetaRow(Ctx* ctx, bool inset, bool second, const Style& style, u32 mask, base::ArenaVec<El*>& children) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  float rem = UiRem(ctx);
  El* el = Div(CtxArena(ctx));
  if (!el) return nullptr;
  el->FlexRowDir(CtxApp(ctx))->ItemsCenter()->MinW(0)->MaxWFrac(1)->Gap(0.25f * rem);
  el->Font(12)->LineHeight(1.25f)->Medium()->Fg(t.muted_foreground);
  // The 0.75 rem matches the side padding of BubbleContent, which lines this text up with the text
  // in the box. MsgMeta passes second as true, so for a message's header and footer inset alone
  // decides.
  if (inset || !second) el->PadL(0.75f * rem)->PadR(0.75f * rem);
  if (mask) el->Refine(style, mask);
  for (El* c : children) el->Child(c);
  return el;
}

// Shared by MessageGroup and BubbleGroup. It builds the column but leaves BuilderDone to them,
// since it is given only the children and the style, not the builder.
El* MessageGroupColumn(Ctx* ctx, base::ArenaVec<El*>& children, const Style& style, u32 mask) {
  El* el = Div(CtxArena(ctx));
  if (!el) return nullptr;
  el->FlexCol()->MinW(0)->Gap(0.5f * UiRem(ctx));
  if (mask) el->Refine(style, mask);
  for (El* c : children) el->Child(c);
  return el;
}

MessageGroup* MessageGroup::New(Ctx* ctx) { return MsgNew<MessageGroup>(ctx); }
MessageGroup* MessageGroup::Child(El* el) {
  MsgAdd(arena, &children, el);
  return this;
}
El* MessageGroup::IntoEl() {
  El* el = MessageGroupColumn(ctx, children, refinement.style, refinement.mask);
  BuilderDone(this);
  return el;
}

BubbleGroup* BubbleGroup::New(Ctx* ctx) { return MsgNew<BubbleGroup>(ctx); }
BubbleGroup* BubbleGroup::Child(El* el) {
  MsgAdd(arena, &children, el);
  return this;
}
El* BubbleGroup::IntoEl() {
  El* el = MessageGroupColumn(ctx, children, refinement.style, refinement.mask);
  BuilderDone(this);
  return el;
}

// --- Content ---

MessageContent* MessageContent::New(Ctx* ctx) { return MsgNew<MessageContent>(ctx); }
MessageContent* MessageContent::Child(El* el) {
  MsgAdd(arena, &children, el);
  return this;
}
// The bubble is built at once, so its variant, alignment, children and reactions must be set
// before this call. A single ghost bubble sets the flag for the whole content, even with boxed
// bubbles beside it. A bubble built by the caller and passed to Child does not set it.
MessageContent* MessageContent::WithBubble(Bubble* bubble) {
  if (!bubble) return this;
  if (bubble->variant == BubbleGhost) holdsGhostBubble = true;
  MsgAdd(arena, &children, bubble->IntoEl());
  return this;
}
MessageContent* MessageContent::Aligned(MessageAlignment a) {
  alignment = a;
  return this;
}
MessageContent* MessageContent::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

El* MessageContent::IntoEl() {
  float rem = UiRem(ctx);
  El* el = Div(arena);
  if (el) {
    el->FlexCol()->W(kSizeFull)->MaxWFrac(1)->MinW(0)->Gap(0.625f * rem);
    MsgItemsBySide(el, MessageAlignedRight(alignment, CtxApp(ctx)));
    refinement.ApplyTo(el);
    for (El* c : children) el->Child(c);
  }
  BuilderDone(this);
  return el;
}

// --- Message ---

Message* Message::New(Ctx* ctx, base::Str messageId) {
  Message* m = MsgNew<Message>(ctx);
  if (!m) return nullptr;
  m->id = messageId;
  m->hasId = messageId.len > 0;
  return m;
}
Message* Message::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}
Message* Message::Role(RoleOverride r) {
  role = r;
  return this;
}
Message* Message::Alignment(MessageAlignment a) {
  alignment = a;
  return this;
}
Message* Message::WithStackStyle(const Style& style, u32 mask) {
  stack.Merge(style, mask);
  return this;
}
// A null element still produces a slot, because only the slot's child is skipped: the message then
// shows an empty avatar and indents its footer. AvatarSlot with null is the way to have no avatar.
Message* Message::Avatar(El* el) {
  MessageAvatar* slot = MessageAvatar::New(ctx);
  if (slot) avatar = slot->Child(el);
  return this;
}
Message* Message::AvatarSlot(MessageAvatar* slot) {
  avatar = slot;
  return this;
}
Message* Message::Header(MessageHeader* h) {
  header = h;
  return this;
}
Message* Message::Content(MessageContent* c) {
  content = c;
  return this;
}
Message* Message::Footer(MessageFooter* f) {
  footer = f;
  return this;
}

namespace {

El* MsgMeta(Ctx* ctx, MessageMeta* meta, bool boxed) {
  // An explicit Inset wins; otherwise the text is inset exactly when the message counts as boxed.
  if (!meta->insetSet) meta->inset = boxed;
  return MessageMetaRow(ctx, meta->inset, true, meta->refinement.style, meta->refinement.mask, meta->children);
}

}  // namespace

El* Message::IntoEl() {
  const App* app = CtxApp(ctx);
  float rem = UiRem(ctx);
  bool mirrored = MessageAlignedRight(alignment, app);
  // A message without content counts as boxed, so its header and footer keep their padding.
  bool boxed = !content || !content->holdsGhostBubble;
  El* outer = Div(arena);
  El* row = Div(arena);
  El* column = Div(arena);
  if (!outer || !row || !column) {
    BuilderDone(this);
    return outer;
  }
  outer->FlexCol()->W(kSizeFull)->MinW(0)->Gap(0.625f * rem);
  MsgItemsBySide(outer, mirrored);
  // Styles the outermost column, which holds the row and the footer; the stack style further down
  // reaches only the header and content column.
  refinement.ApplyTo(outer);
  (mirrored ? row->FlexRowReverse() : row->FlexRow())->ItemsEnd()->W(kSizeFull)->MinW(0)->Gap(0.5f * rem);
  // The avatar is the first child on either side. In a mirrored message the reversed row moves it
  // to the right, so the order of the children need not change.
  if (avatar) row->Child(avatar->IntoEl());
  column->FlexCol()->W(kSizeFull)->MinW(0)->Gap(0.625f * rem);
  MsgItemsBySide(column, mirrored);
  stack.ApplyTo(column);
  if (header) column->Child(MsgMeta(ctx, header, boxed));
  // The message's alignment replaces the one set on the content, so both end up on the same side.
  if (content) column->Child(content->Aligned(alignment)->IntoEl());
  row->Child(column);
  outer->Child(row);
  // The footer goes below the row and not into the column. The avatar, which sits at the bottom of
  // the row, therefore lines up with the end of the content and not with the footer.
  if (footer) {
    El* foot = MsgMeta(ctx, footer, boxed);
    // Past the avatar (2 rem) and the row gap (half a rem), so the footer lines up with the column.
    if (foot && avatar) mirrored ? foot->MarginR(2.5f * rem) : foot->MarginL(2.5f * rem);
    outer->Child(foot);
  }
  if (hasId) {
    outer->PathId(id);
    RoleOverrideApply(role, outer);
  }
  BuilderDone(this);
  return outer;
}

// --- Bubble ---

BubbleContent* BubbleContent::New(Ctx* ctx) { return MsgNew<BubbleContent>(ctx); }
BubbleContent* BubbleContent::Child(El* el) {
  MsgAdd(arena, &children, el);
  return this;
}
BubbleContent* BubbleContent::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

El* BubbleContent::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  bool dark = t.mode == ThemeModeDark;
  float rem = UiRem(ctx);
  El* el = Div(arena);
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  // The transparent border takes up the same width as the visible one of the outline variant, so
  // switching between the two does not shift the text.
  el->MinW(0)->MaxWFrac(1)->Radius(2.5f * t.radius)->Border(1, RgbaTransparent());
  el->PadL(0.75f * rem)->PadR(0.75f * rem)->PadT(0.5f * rem)->PadB(0.5f * rem)->Font(14)->LineHeight(1.625f);
  if (variant != BubbleGhost) el->ClipX()->ClipY();
  // Without an explicit alignment the box sets no side of its own and is placed by its parent's
  // item alignment.
  if (alignmentSet) MsgSelfBySide(el, MessageAlignedRight(alignment, CtxApp(ctx)));
  auto fill = [&](Rgba bg, Rgba fg) { el->Bg(BackgroundSolidOf(bg))->Fg(fg); };
  switch (variant) {
    case BubbleFilled:
      fill(t.primary_background, t.primary_foreground);
      break;
    case BubbleSecondary:
      fill(t.muted_background, t.secondary_foreground);
      break;
    case BubbleMuted:
      fill(t.muted_background, t.foreground);
      break;
    case BubbleTinted:
      // Mixing with the theme's background ties the tint to the light or dark surface; the dark
      // theme doubles the factor.
      fill(RgbaMixOklab(t.primary_background, t.background, dark ? 0.24f : 0.12f), t.foreground);
      break;
    case BubbleOutline:
      fill(t.background, t.foreground);
      el->Border(1, t.border);
      break;
    case BubbleGhost:
      fill(RgbaTransparent(), t.foreground);
      // Undoes the radius, border and padding set before the switch, so it has to run after them.
      // The text then starts at the element's edge, which is why a message with a ghost bubble
      // drops the default inset of its header and footer.
      el->Radius(0)->Border(0, RgbaTransparent())->Pad(0);
      break;
    case BubbleDestructive:
      // The same danger colour serves twice, thinned out as the fill and at its own strength as
      // the text. With an alpha of 255 the fill gets 51 in the dark theme.
      fill(MsgAlphaScaled(t.danger_background, dark ? 0.2f : 0.1f), t.danger_background);
      break;
    default:
      break;
  }
  // Follows the switch, so a caller's style can override the colours and the box of the chosen
  // variant.
  refinement.ApplyTo(el);
  for (El* c : children) el->Child(c);
  BuilderDone(this);
  return el;
}

BubbleReactions* BubbleReactions::New(Ctx* ctx) { return MsgNew<BubbleReactions>(ctx); }
BubbleReactions* BubbleReactions::Side(BubbleReactionSide s) {
  side = s;
  return this;
}
BubbleReactions* BubbleReactions::Alignment(MessageAlignment a) {
  alignment = a;
  return this;
}
// The button is kept unbuilt, because IntoEl still has to round it before turning it into an
// element. Buttons and elements share one list and keep the order of the calls.
BubbleReactions* BubbleReactions::Action(Button* button) {
  if (button) items.Append(MsgListArena(arena), BubbleReactionItem{button, nullptr});
  return this;
}
BubbleReactions* BubbleReactions::Child(El* el) {
  if (el) items.Append(MsgListArena(arena), BubbleReactionItem{nullptr, el});
  return this;
}
BubbleReactions* BubbleReactions::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

El* BubbleReactions::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  float rem = UiRem(ctx);
  El* el = Div(arena);
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  // Absolute placement takes the pill out of the bubble's column, so reactions add no height and
  // cause no gap there.
  el->Absolute()->FlexNone()->FlexRow()->ItemsCenter()->JustifyCenter()->Gap(0.25f * rem);
  // The 3-unit border in the background colour forms a ring that sets the pill off from the bubble
  // it overlaps.
  el->Radius(t.radius_full)->Border(3, t.background)->Bg(BackgroundSolidOf(t.muted_background));
  el->Fg(t.foreground)->Font(14);
  bool anyAction = false;
  for (const BubbleReactionItem& item : items) anyAction = anyAction || item.action;
  // One button among the items is enough to drop the padding for the whole pill. With a rem of 16
  // the padding is 6 at the sides and 2 above and below.
  if (!anyAction) el->PadL(0.375f * rem)->PadR(0.375f * rem)->PadT(0.125f * rem)->PadB(0.125f * rem);
  // The pill straddles the bubble's edge: 1.25 rem out from it.
  if (side == BubbleReactionsBottom) {
    el->Bottom(-1.25f * rem);
  } else {
    el->Top(-1.25f * rem);
  }
  // Uses the reactions' own alignment. Bubble::IntoEl hands its alignment to the content but not
  // to the reactions, so an end-aligned bubble needs it set on both.
  if (MessageAlignedRight(alignment, CtxApp(ctx))) {
    el->Right(0.75f * rem);
  } else {
    el->Left(0.75f * rem);
  }
  // Comes after the offsets, so the caller's style can move the pill as well as restyle it.
  refinement.ApplyTo(el);
  for (const BubbleReactionItem& item : items)
    el->Child(item.action ? item.action->Rounded(t.radius_full)->IntoEl() : item.element);
  BuilderDone(this);
  return el;
}

Bubble* Bubble::New(Ctx* ctx) {
  Bubble* b = MsgNew<Bubble>(ctx);
  // Creating the content up front lets Child and Content add to it straight away. It can be null,
  // which is why the other methods test it.
  if (b) b->content = BubbleContent::New(ctx);
  return b;
}
Bubble* Bubble::Alignment(MessageAlignment a) {
  alignment = a;
  alignmentSet = true;
  return this;
}
Bubble* Bubble::WithVariant(BubbleVariant v) {
  variant = v;
  return this;
}
// Adds to the bubble's own content instead of replacing it: the children are appended and the
// style is merged. Later changes to c are not seen, and c itself is never built. Passing the
// bubble's own content is a no-op, as the loop would otherwise append to the list it is walking.
Bubble* Bubble::Content(BubbleContent* c) {
  if (!c || !content || c == content) return this;
  for (El* el : c->children) content->Child(el);
  content->refinement.Merge(c->refinement.style, c->refinement.mask);
  return this;
}
Bubble* Bubble::Reactions(BubbleReactions* r) {
  reactions = r;
  return this;
}
Bubble* Bubble::Child(El* el) {
  if (content) content->Child(el);
  return this;
}
Bubble* Bubble::Refine(const Style& style, u32 mask) {
  refinement.Merge(style, mask);
  return this;
}

El* Bubble::IntoEl() {
  float rem = UiRem(ctx);
  El* el = Div(arena);
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  // Must happen before the content is built, since its IntoEl chooses colours, clipping and side
  // from these fields. Values set directly on the content are overwritten.
  if (content) {
    content->variant = variant;
    content->alignment = alignment;
    content->alignmentSet = alignmentSet;
  }
  el->FlexCol()->MinW(0)->FlexNone()->Gap(0.25f * rem);
  // A ghost bubble spans the full width like ordinary text. The others are as wide as their
  // content needs, up to four fifths of the parent: at most 400 in a parent 500 wide.
  if (variant == BubbleGhost) {
    el->W(kSizeFull)->MaxWFrac(1);
  } else {
    el->MaxWFrac(0.8f);
  }
  // This places the bubble within its parent; the content repeats the step to place its box within
  // the bubble.
  if (alignmentSet) MsgSelfBySide(el, MessageAlignedRight(alignment, CtxApp(ctx)));
  refinement.ApplyTo(el);
  if (content) el->Child(content->IntoEl());
  if (reactions) el->Child(reactions->IntoEl());
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
