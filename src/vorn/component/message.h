#pragma once
// One chat message and its speech bubble. A message places an optional avatar beside a column
// of an optional header and the content, with an optional footer below, and mirrors itself for
// the other party (end alignment) or a right-to-left layout (both together cancel). A bubble is
// the rounded, coloured box of a message in one of seven variants, with an optional pill of
// reactions straddling its top or bottom edge. Groups stack messages or bubbles.
//
//   Message::IntoEl ── mirrored? ── outer column ── row (avatar, column: header, content)
//       ── footer (lined up with the column past the avatar) ── id and role
//   Bubble::IntoEl ── BubbleContent::IntoEl (variant colours) ── BubbleReactions::IntoEl

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/component/builder.h"
#include "vorn/component/marker.h"

namespace vorn::component {

struct Button;

enum MessageAlignment : u8 { MessageStart = 0, MessageEnd = 1 };
enum BubbleVariant : u8 {
  BubbleFilled = 0,
  BubbleSecondary = 1,
  BubbleMuted = 2,
  BubbleTinted = 3,
  BubbleOutline = 4,
  BubbleGhost = 5,
  BubbleDestructive = 6,
};
enum BubbleReactionSide : u8 { BubbleReactionsTop = 0, BubbleReactionsBottom = 1 };

// True when the alignment puts the message on the right: end in a left-to-right layout, start in
// a right-to-left one.
bool MessageAlignedRight(MessageAlignment alignment, const App* app);

struct MessageAvatar {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<El*> children;

  static MessageAvatar* New(Ctx* ctx);
  MessageAvatar* Child(El* el);  // null ignored
  MessageAvatar* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

// A header or a footer row; without an explicit inset it takes the one its message derives.
struct MessageMeta {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<El*> children;
  bool inset = false;
  bool insetSet = false;

  MessageMeta* Child(El* el);  // null ignored
  MessageMeta* Refine(const Style& style, u32 mask);
  MessageMeta* Inset(bool b);
};
struct MessageHeader : MessageMeta {
  static MessageHeader* New(Ctx* ctx);
};
struct MessageFooter : MessageMeta {
  static MessageFooter* New(Ctx* ctx);
};

struct Bubble;

struct MessageContent {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<El*> children;
  MessageAlignment alignment = MessageStart;
  bool holdsGhostBubble = false;

  static MessageContent* New(Ctx* ctx);
  MessageContent* Child(El* el);  // null ignored
  // Builds the bubble at once and appends its element; later changes to the bubble do nothing.
  MessageContent* WithBubble(Bubble* bubble);
  MessageContent* Aligned(MessageAlignment a);
  MessageContent* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

struct Message {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::Str id{};
  bool hasId = false;
  RoleOverride role;
  Refinement stack;
  MessageAlignment alignment = MessageStart;
  MessageAvatar* avatar = nullptr;
  MessageHeader* header = nullptr;
  MessageContent* content = nullptr;
  MessageFooter* footer = nullptr;

  // An empty id leaves the message without one.
  static Message* New(Ctx* ctx, base::Str id = base::Str());
  Message* Refine(const Style& style, u32 mask);
  Message* Role(RoleOverride r);
  Message* Alignment(MessageAlignment a);
  Message* WithStackStyle(const Style& style, u32 mask);
  // Wraps the element in a new avatar slot; a null element gives an empty one.
  Message* Avatar(El* el);
  Message* AvatarSlot(MessageAvatar* slot);
  Message* Header(MessageHeader* h);
  Message* Content(MessageContent* c);
  Message* Footer(MessageFooter* f);
  El* IntoEl();
};

// A header or footer row: muted small text, padded like the text inside a boxed bubble when
// inset (or when the second flag is false).
El* MessageMetaRow(Ctx* ctx, bool inset, bool second, const Style& style, u32 mask, base::ArenaVec<El*>& children);
// The column both groups build: messages or bubbles stacked half a rem apart.
El* MessageGroupColumn(Ctx* ctx, base::ArenaVec<El*>& children, const Style& style, u32 mask);

struct MessageGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<El*> children;

  static MessageGroup* New(Ctx* ctx);
  MessageGroup* Child(El* el);
  El* IntoEl();
};
struct BubbleGroup {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<El*> children;

  static BubbleGroup* New(Ctx* ctx);
  BubbleGroup* Child(El* el);
  El* IntoEl();
};

struct BubbleContent {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<El*> children;
  BubbleVariant variant = BubbleFilled;
  MessageAlignment alignment = MessageStart;
  bool alignmentSet = false;

  static BubbleContent* New(Ctx* ctx);
  BubbleContent* Child(El* el);  // null ignored
  BubbleContent* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

struct BubbleReactionItem {
  Button* action = nullptr;
  El* element = nullptr;
};

struct BubbleReactions {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  base::ArenaVec<BubbleReactionItem> items;
  BubbleReactionSide side = BubbleReactionsTop;
  MessageAlignment alignment = MessageStart;

  static BubbleReactions* New(Ctx* ctx);
  BubbleReactions* Side(BubbleReactionSide s);
  BubbleReactions* Alignment(MessageAlignment a);
  BubbleReactions* Action(Button* button);  // null ignored
  BubbleReactions* Child(El* el);           // null ignored
  BubbleReactions* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

struct Bubble {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Refinement refinement;
  MessageAlignment alignment = MessageStart;
  bool alignmentSet = false;
  BubbleVariant variant = BubbleFilled;
  BubbleContent* content = nullptr;
  BubbleReactions* reactions = nullptr;

  static Bubble* New(Ctx* ctx);
  Bubble* Alignment(MessageAlignment a);
  Bubble* WithVariant(BubbleVariant v);
  // Moves the given content's children to the end of the bubble's own and merges its style.
  Bubble* Content(BubbleContent* c);
  Bubble* Reactions(BubbleReactions* r);
  Bubble* Child(El* el);  // null ignored
  Bubble* Refine(const Style& style, u32 mask);
  El* IntoEl();
};

}  // namespace vorn::component
