// Messages and bubbles: an end-aligned message mirrors (avatar on the right, items at the end,
// the footer's 40-point margin on the right) and a right-to-left layout flips it back; a ghost
// bubble takes the padding off its message's header and footer; the seven variants' colours
// (tinted 12 % light, 24 % dark); the reactions pill's padding and where it sits on the bubble.

#include "vorn/component/message.h"

#include <gtest/gtest.h>

#include "test_str.h"
#include "vorn/component/button.h"
#include "vorn/component/component_test.h"
#include "vorn/headless_components/layout_direction.h"

namespace vorn::component {
namespace {

constexpr float kMgW = 400, kMgH = 240;

// One message with an avatar, a header, a bubble with reactions and a footer, laid out in a window.
struct MgView {
  MessageAlignment alignment = MessageEnd;
  Bounds avatar, column, footer, bubble, reactions;
  static El* Render(MgView* self, Ctx* ctx) {
    El* avatar = Div(ctx->arena)->W(32)->H(32)->BoundsOut(&self->avatar);
    BubbleReactions* reactions = BubbleReactions::New(ctx)
                                     ->Side(BubbleReactionsBottom)
                                     ->Alignment(self->alignment)
                                     ->Child(TextEl(ctx->arena, S("+1")));
    Bubble* bubble = Bubble::New(ctx)->Alignment(self->alignment)->Child(TextEl(ctx->arena, S("Hello there")));
    bubble->Reactions(reactions);
    MessageContent* content = MessageContent::New(ctx)->WithBubble(bubble);
    Message* m =
        Message::New(ctx, S("msg"))
            ->Alignment(self->alignment)
            ->Avatar(avatar)
            ->Header(static_cast<MessageHeader*>(MessageHeader::New(ctx)->Child(TextEl(ctx->arena, S("Ada")))))
            ->Content(content)
            ->Footer(static_cast<MessageFooter*>(MessageFooter::New(ctx)->Child(TextEl(ctx->arena, S("12:01")))));
    El* el = m->IntoEl();
    // outer: row (avatar, column), footer
    El* row = el->firstChild;
    row->lastChild->BoundsOut(&self->column);
    el->lastChild->BoundsOut(&self->footer);
    El* bubbleEl = row->lastChild->lastChild->firstChild;
    bubbleEl->BoundsOut(&self->bubble);
    bubbleEl->lastChild->BoundsOut(&self->reactions);
    return Div(ctx->arena)->W(kMgW)->H(kMgH)->Pad(10)->Child(el);
  }
};

class MessageFrameTest : public ComponentAppTest {
 protected:
  MgView* Show(MessageAlignment a) {
    Entity<MgView> v = EntityNew<MgView>(app);
    MgView* view = EntityGet(app, v);
    view->alignment = a;
    Window* w = TestWindowOpen(app, v.id, kMgW, kMgH, 1);
    EXPECT_NE(w, nullptr);
    TestDraw(w);
    return view;
  }
};

TEST_F(MessageFrameTest, EndAlignedMirrorsAndRightToLeftFlipsItBack) {
  MgView* end = Show(MessageEnd);
  EXPECT_GT(end->avatar.x, end->bubble.x) << "avatar on the right";
  EXPECT_NEAR(end->avatar.x + end->avatar.w, kMgW - 10, 0.5f);
  EXPECT_NEAR(end->bubble.x + end->bubble.w, end->avatar.x - 8, 0.5f) << "bubble at the end of its column";
  EXPECT_NEAR(end->footer.x + end->footer.w, kMgW - 10 - 40, 0.5f) << "footer clear of the avatar";
  // End-aligned reactions on the bottom: 12 from the bubble's right edge, 20 below its bottom.
  EXPECT_NEAR(end->reactions.x + end->reactions.w, end->bubble.x + end->bubble.w - 12, 0.5f);
  EXPECT_NEAR(end->reactions.y + end->reactions.h, end->bubble.y + end->bubble.h + 20, 0.5f);

  MgView* start = Show(MessageStart);
  EXPECT_NEAR(start->avatar.x, 10, 0.5f);
  EXPECT_NEAR(start->bubble.x, 10 + 32 + 8, 0.5f);
  EXPECT_NEAR(start->footer.x, 10 + 40, 0.5f);
  EXPECT_NEAR(start->reactions.x, start->bubble.x + 12, 0.5f);

  LayoutDirectionSetGlobal(app, LayoutRtl);
  MgView* rtl = Show(MessageEnd);
  EXPECT_NEAR(rtl->avatar.x, 10, 0.5f) << "end under right-to-left is the left";
  EXPECT_NEAR(rtl->bubble.x, 10 + 32 + 8, 0.5f);
  EXPECT_NEAR(rtl->footer.x, 10 + 40, 0.5f);
  EXPECT_NEAR(rtl->reactions.x, rtl->bubble.x + 12, 0.5f);
  EXPECT_TRUE(MessageAlignedRight(MessageStart, app));
  EXPECT_FALSE(MessageAlignedRight(MessageEnd, app));
}

class MessageBuildTest : public ComponentBuildTest {};

TEST_F(MessageBuildTest, AGhostBubbleTakesThePaddingOffHeaderAndFooter) {
  struct Case {
    bool content;
    BubbleVariant variant;
    float pad;
  } cases[] = {{true, BubbleGhost, 0}, {true, BubbleFilled, 12}, {true, BubbleOutline, 12}, {false, BubbleFilled, 12}};
  for (const Case& c : cases) {
    Message* m = Message::New(&ctx);
    MessageHeader* h = MessageHeader::New(&ctx);
    MessageFooter* f = MessageFooter::New(&ctx);
    h->Child(TextEl(ctx.arena, S("Ada")));
    m->Header(h)->Footer(f);
    if (c.content) m->Content(MessageContent::New(&ctx)->WithBubble(Bubble::New(&ctx)->WithVariant(c.variant)));
    El* el = m->IntoEl();
    El* header = el->firstChild->lastChild->firstChild;
    El* footer = el->lastChild;
    EXPECT_EQ(header->style.padL, c.pad) << int(c.variant);
    EXPECT_EQ(header->style.padR, c.pad) << int(c.variant);
    EXPECT_EQ(footer->style.padL, c.pad) << int(c.variant);
    EXPECT_EQ(h->inset, c.pad > 0) << "the derived inset is written back";
    EXPECT_EQ(header->style.fontSize, 12);
  }
  // An explicit inset wins over the derived one.
  MessageHeader* h = MessageHeader::New(&ctx);
  h->Inset(true);
  El* el = Message::New(&ctx)
               ->Header(h)
               ->Content(MessageContent::New(&ctx)->WithBubble(Bubble::New(&ctx)->WithVariant(BubbleGhost)))
               ->IntoEl();
  EXPECT_EQ(el->firstChild->lastChild->firstChild->style.padL, 12);
}

TEST_F(MessageBuildTest, VariantsTakeTheirThemeColours) {
  auto fill = [&](BubbleVariant v) {
    El* bubble = Bubble::New(&ctx)->WithVariant(v)->IntoEl();
    return bubble->firstChild;
  };
  EXPECT_EQ(fill(BubbleFilled)->style.bg.color, t->primary_background);
  EXPECT_EQ(fill(BubbleFilled)->style.fg, t->primary_foreground);
  EXPECT_EQ(fill(BubbleSecondary)->style.fg, t->secondary_foreground);
  EXPECT_EQ(fill(BubbleMuted)->style.bg.color, t->muted_background);
  EXPECT_EQ(fill(BubbleOutline)->style.borderColor, t->border);
  El* ghost = fill(BubbleGhost);
  EXPECT_EQ(ghost->style.bg.color.a, 0);
  EXPECT_EQ(ghost->style.radius, 0);
  EXPECT_EQ(ghost->style.padL, 0);
  EXPECT_EQ(ghost->style.overflowX, 0) << "a ghost is not clipped";
  EXPECT_EQ(fill(BubbleFilled)->style.overflowX, 1);
  Rgba danger = t->danger_background;
  EXPECT_EQ(fill(BubbleDestructive)->style.bg.color.a, u8(danger.a * 0.1f + 0.5f));
  EXPECT_EQ(fill(BubbleDestructive)->style.fg, danger);
  EXPECT_EQ(fill(BubbleVariant(9))->style.bg.kind, BackgroundSolid);
  // Tinted: 12 % primary over the background, 24 % in a dark theme.
  Rgba light = RgbaMixOklab(t->primary_background, t->background, 0.12f);
  EXPECT_EQ(fill(BubbleTinted)->style.bg.color, light);
  ThemeSet(app, ThemeModeDark);
  t = ThemeNow(app);
  Rgba dark = RgbaMixOklab(t->primary_background, t->background, 0.24f);
  EXPECT_EQ(fill(BubbleTinted)->style.bg.color, dark);
  EXPECT_NE(light, dark);
  // Widths: at most 80 % of the parent, a ghost the whole width.
  EXPECT_FLOAT_EQ(Bubble::New(&ctx)->IntoEl()->style.maxWFrac, 0.8f);
  El* wide = Bubble::New(&ctx)->WithVariant(BubbleGhost)->IntoEl();
  EXPECT_FLOAT_EQ(wide->style.maxWFrac, 1);
  EXPECT_EQ(wide->style.w, -2);
}

TEST_F(MessageBuildTest, ReactionsArePaddedOnlyWithoutButtons) {
  El* plain = BubbleReactions::New(&ctx)->Child(TextEl(ctx.arena, S("+1")))->IntoEl();
  EXPECT_EQ(plain->style.padL, 6);
  EXPECT_EQ(plain->style.padR, 6);
  EXPECT_EQ(plain->style.padT, 2);
  EXPECT_EQ(plain->style.padB, 2);
  EXPECT_EQ(plain->Insets().top, -20);
  EXPECT_EQ(plain->Insets().left, 12);
  EXPECT_EQ(plain->style.border, 3);
  Button* action = Button::New(&ctx, S("react"))->Label(S("+"));
  El* withButton = BubbleReactions::New(&ctx)
                       ->Child(TextEl(ctx.arena, S("+1")))
                       ->Action(action)
                       ->Side(BubbleReactionsBottom)
                       ->IntoEl();
  EXPECT_EQ(withButton->style.padL, 0);
  EXPECT_EQ(withButton->style.padT, 0);
  EXPECT_EQ(withButton->Insets().bottom, -20);
  EXPECT_EQ(ComponentChildCount(withButton), 2);
  // Content given to a bubble joins its own, with its style.
  BubbleContent* extra = BubbleContent::New(&ctx)->Child(TextEl(ctx.arena, S("b")));
  Style s;
  s.padL = 30;
  extra->Refine(s, StyleField::Pad);
  Bubble* b = Bubble::New(&ctx)->Child(TextEl(ctx.arena, S("a")))->Content(extra)->Child(nullptr);
  EXPECT_EQ(b->content->children.Size(), 2);
  EXPECT_EQ(b->content->refinement.mask & StyleField::Pad, u32(StyleField::Pad));
}

TEST_F(MessageBuildTest, OnlyAMessageWithAnIdTakesItsRole) {
  RoleOverride role = RoleOverride::Set(RoleArticle);
  EXPECT_EQ(Message::New(&ctx)->Role(role)->IntoEl()->role, 0);
  El* named = Message::New(&ctx, S("m1"))->Role(role)->IntoEl();
  EXPECT_EQ(named->role, u8(RoleArticle));
  EXPECT_TRUE(ComponentIdIs(named, "m1"));
  // Groups stack their children half a rem apart.
  El* group = MessageGroup::New(&ctx)->Child(Div(ctx.arena))->Child(Div(ctx.arena))->IntoEl();
  EXPECT_EQ(ComponentChildCount(group), 2);
  EXPECT_EQ(group->style.gapY, 8);
}

}  // namespace
}  // namespace vorn::component
