// A chat transcript in one headless frame (600 by 500), light and dark: a separator marker, a
// start-aligned message with an avatar and a bubble carrying a reactions pill, an end-aligned
// message, an uploading card at 41.5 % with its bar and a failed card, all rows of a message
// scroller that follows the newest row. Each frame is kept as a PNG artefact.

#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "test_str.h"
#include "vorn/component/attachment.h"
#include "vorn/component/avatar.h"
#include "vorn/component/component_test.h"
#include "vorn/component/marker.h"
#include "vorn/component/message.h"
#include "vorn/component/message_scroller.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

struct ChatShown {
  Bounds marker, avatar, startBubble, endBubble, reactions, uploading, failed;
};

struct ChatView {
  Entity<MessageScrollerState> state;
  ChatShown* shown = nullptr;

  static El* Row(void* user, Ctx* ctx, int row) {
    auto* self = static_cast<ChatView*>(user);
    ChatShown* s = self->shown;
    base::Arena* a = ctx->arena;
    switch (row) {
      case 0: {
        El* m = Marker::New(ctx)
                    ->WithVariant(MarkerSeparator)
                    ->Content(MarkerContent::New(ctx)->Text(S("Today")))
                    ->IntoEl();
        return m->BoundsOut(&s->marker);
      }
      case 1: {
        El* avatar = Avatar::New(ctx)->Name(S("Ada Lovelace"))->WithSize(UiSize::Small())->IntoEl();
        avatar->BoundsOut(&s->avatar);
        BubbleReactions* reactions = BubbleReactions::New(ctx)->Side(BubbleReactionsBottom)->Child(TextEl(a, S("+2")));
        Bubble* bubble = Bubble::New(ctx)->WithVariant(BubbleSecondary)->Child(TextEl(a, S("Did the copy finish?")));
        bubble->Reactions(reactions);
        El* el = Message::New(ctx)->Avatar(avatar)->Content(MessageContent::New(ctx)->WithBubble(bubble))->IntoEl();
        El* bubbleEl = el->firstChild->lastChild->lastChild->firstChild;
        bubbleEl->BoundsOut(&s->startBubble);
        bubbleEl->lastChild->BoundsOut(&s->reactions);
        return el;
      }
      case 2: {
        Bubble* bubble = Bubble::New(ctx)->Alignment(MessageEnd)->Child(TextEl(a, S("Almost, uploading the log now.")));
        El* el =
            Message::New(ctx)->Alignment(MessageEnd)->Content(MessageContent::New(ctx)->WithBubble(bubble))->IntoEl();
        el->firstChild->lastChild->lastChild->firstChild->BoundsOut(&s->endBubble);
        return el;
      }
      default: {
        AttachmentContent* up = AttachmentContent::New(ctx)
                                    ->Title(AttachmentTitle::New(ctx, S("copy.log")))
                                    ->Description(AttachmentDescription::New(ctx, S("4 MB")));
        El* uploading = Attachment::New(ctx, S("att-up"))
                            ->Status(AttachmentUploading)
                            ->Progress(41.5f)
                            ->Media(AttachmentMedia::New(ctx))
                            ->Content(up)
                            ->IntoEl();
        AttachmentContent* bad = AttachmentContent::New(ctx)
                                     ->Title(AttachmentTitle::New(ctx, S("photo.png")))
                                     ->Description(AttachmentDescription::New(ctx, S("Upload failed")));
        El* failed =
            Attachment::New(ctx)->Status(AttachmentFailed)->Media(AttachmentMedia::New(ctx))->Content(bad)->IntoEl();
        uploading->BoundsOut(&s->uploading);
        failed->BoundsOut(&s->failed);
        El* group = Div(a)->FlexRow()->Gap(12)->JustifyEnd()->W(-2);
        return group->Child(uploading)->Child(failed);
      }
    }
  }

  static El* Render(ChatView* self, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    El* root = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(t.background))->Fg(t.foreground);
    return root->Child(MessageScroller::New(ctx, S("transcript"), self->state, &Row, self)->IntoEl());
  }
};

TEST(ChatGallery, LightAndDarkFramesShowATranscript) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string what = mode == ThemeModeDark ? "dark" : "light";
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    ChatShown shown;
    Entity<ChatView> view = EntityNew<ChatView>(app);
    ChatView* v = EntityGet(app, view);
    v->shown = &shown;
    v->state = EntityNewState<MessageScrollerState>(app);
    ASSERT_TRUE(MessageScrollerState::Init(EntityGet(app, v->state), 4));
    Window* w = TestWindowOpen(app, view.id, 600, 500, 1);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 3; i++) {
      w->redraw = true;
      TestDraw(w);
    }
    HeadlessFrame frame(w, 600, 500);
    EXPECT_TRUE(frame.WritePng("component_frames", ("chat_gallery_" + what + ".png").c_str()));
    const Theme& t = *ThemeNow(app);
    Rgba bg = t.background;

    // Every row is on screen: the transcript is shorter than the window.
    for (Bounds b : {shown.marker, shown.startBubble, shown.endBubble, shown.uploading, shown.failed})
      ASSERT_GT(b.w, 0) << what;
    // The separator: border-coloured lines left and right of "Today".
    Bounds m = shown.marker;
    int lineY = int(m.y + m.h / 2);
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, int(m.x + 20), lineY), t.border, 2)) << what;
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, int(m.x + m.w - 20), lineY), t.border, 2)) << what;
    // The start bubble left of the end bubble, each in its fill.
    EXPECT_LT(shown.startBubble.x, shown.endBubble.x) << what;
    EXPECT_GT(shown.startBubble.x, shown.avatar.x) << what;
    Bounds sb = shown.startBubble, eb = shown.endBubble;
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, int(sb.x + 6), int(sb.y + sb.h / 2)), t.muted_background, 2))
        << what << " " << ComponentHex(ComponentPixel(frame, int(sb.x + 6), int(sb.y + sb.h / 2)));
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, int(eb.x + 6), int(eb.y + eb.h / 2)), t.primary_background, 2))
        << what;
    EXPECT_NEAR(eb.x + eb.w, 600 - 12, 1) << what << ": end bubble at the right edge, inside the row padding";
    // The reactions pill straddles the start bubble's bottom edge.
    Bounds r = shown.reactions;
    EXPECT_LT(r.y, sb.y + sb.h) << what;
    EXPECT_GT(r.y + r.h, sb.y + sb.h) << what;
    // The uploading card: primary-coloured bar pixels along its bottom up to about 41.5 % of it.
    Bounds u = shown.uploading;
    int barY = int(u.y + u.h - 2.5f);  // inside the card's one-point border
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, int(u.x + u.w * 0.3f), barY), t.primary_background, 24))
        << what << " " << ComponentHex(ComponentPixel(frame, int(u.x + u.w * 0.3f), barY)) << " at " << u.x << ","
        << u.y << " " << u.w << "x" << u.h;
    EXPECT_FALSE(ComponentNear(ComponentPixel(frame, int(u.x + u.w * 0.6f), barY), t.primary_background, 24)) << what;
    // The failed card's border in the danger colour.
    Bounds f = shown.failed;
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, int(f.x + f.w / 2), int(f.y)), t.danger_background, 24))
        << what << " " << ComponentHex(ComponentPixel(frame, int(f.x + f.w / 2), int(f.y)));
    EXPECT_EQ(ComponentPixel(frame, 598, 498), bg) << what;
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
