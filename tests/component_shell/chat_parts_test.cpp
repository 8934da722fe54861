// The chat parts through their descriptors: one table of constructor and method calls with the
// message each failure throws, the settings each part hands its kit builder (seen through the
// family's builder probe, so a value the kit would clamp is checked where it enters the kit),
// children composed into the content slot in order, and the materialize failures.

#include "component_shell/chat/chat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "binding_test.h"
#include "vorn/component/attachment.h"
#include "vorn/component/marker.h"
#include "vorn/component/message.h"
#include "vorn/component/message_scroller.h"
#include "vorn/component/shimmer.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;

// What the probe saw of the last kit builder of each kind.
struct ChatSeen {
  // The defaults describe "no builder seen": no calls, and a kind of 255, which matches none of
  // the kinds the tests ask for.
  int calls = 0;
  u8 kind = 255;
  std::string id;
  // Kept apart from the id text, because an empty string alone could not tell a missing id from an
  // empty one.
  bool has_id = false;
  u8 status = 0, axis = 0, size = 0;
  u8 variant = 0, alignment = 0, loading_style = 0;
  // The same idea for alignment: its value alone does not tell whether the script chose it or the
  // kit's default stands.
  bool alignment_set = false, loading = false;
  component::ShimmerStyle shimmer;
  std::string shimmer_id, text;
  bool content = false;
  bool scrollbar = false, jump = false;
  std::string jump_label;
};
// Global because the probe is a plain function with no context argument to carry a record.
ChatSeen gChatSeen;

// The kind decides which type the untyped builder is cast to. Texts are copied into strings so
// that the record does not depend on the builder's lifetime. Each case writes only its own part's
// fields and the rest keep their earlier values, so the record has to be reset before each render.
void ChatProbe(u8 kind, const void* builder) {
  gChatSeen.calls++;
  gChatSeen.kind = kind;
  switch (kind) {
    case chat::Payload::Attachment: {
      auto* a = static_cast<const component::Attachment*>(builder);
      gChatSeen.id = shell::test::Text(a->id);
      gChatSeen.has_id = a->hasId;
      gChatSeen.status = a->status;
      gChatSeen.axis = a->axis;
      gChatSeen.size = a->size.kind;
      // Only the presence of a content part is recorded. What is inside it is checked through the
      // drawn texts instead.
      gChatSeen.content = a->content != nullptr;
      break;
    }
    // No content flag is copied for a bubble, nor for a marker below, so `content` says nothing
    // about those two kinds.
    case chat::Payload::Bubble: {
      auto* b = static_cast<const component::Bubble*>(builder);
      gChatSeen.variant = b->variant;
      gChatSeen.alignment = b->alignment;
      gChatSeen.alignment_set = b->alignmentSet;
      break;
    }
    case chat::Payload::Marker: {
      auto* m = static_cast<const component::Marker*>(builder);
      gChatSeen.id = shell::test::Text(m->id);
      gChatSeen.variant = m->variant;
      gChatSeen.loading = m->loading;
      gChatSeen.loading_style = m->loadingStyle;
      break;
    }
    case chat::Payload::Message: {
      auto* m = static_cast<const component::Message*>(builder);
      gChatSeen.alignment = m->alignment;
      gChatSeen.content = m->content != nullptr;
      break;
    }
    case chat::Payload::ShimmerText: {
      auto* s = static_cast<const component::ShimmerText*>(builder);
      gChatSeen.shimmer = s->style;
      gChatSeen.shimmer_id = shell::test::Text(s->id);
      gChatSeen.text = shell::test::Text(s->text);
      break;
    }
    case chat::Payload::MessageScroller: {
      auto* m = static_cast<const component::MessageScroller*>(builder);
      gChatSeen.id = shell::test::Text(m->id);
      gChatSeen.scrollbar = m->scrollbar;
      gChatSeen.jump = m->jumpOn;
      gChatSeen.jump_label = shell::test::Text(m->jumpLabel);
      break;
    }
    default:
      break;
  }
}

// Adds the builder probe to BindingTest. A test builds a node with Make, Call and Attach, then
// passes it to Render when it should succeed or to Refused when it should fail. Both reset the
// record and the last failure first, so one test can use them many times.
class ChatPartsTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    gChatSeen = ChatSeen{};
    chat::SetBuilderProbe(ChatProbe);
  }
  void TearDown() override {
    // The probe is removed before the base fixture is torn down, and must not stay installed for
    // tests outside this family.
    chat::SetBuilderProbe(nullptr);
    BindingTest::TearDown();
  }
  // The message of the last failed materialization; "" when none since the last call.
  std::string Failure() const { return shell::test::Text(ShellErrorText(runtime.last_failure)); }
  // Materializes the node; the probe must have seen a builder of the node's kind.
  El* Render(u32 node, u8 kind) {
    // Clearing both here ties the checks below to this one materialization. If the node is
    // refused, no builder is seen, the kind stays 255, and the first check prints the reason.
    gChatSeen = ChatSeen{};
    ShellErrorClear(&runtime.last_failure);
    El* el = Materialize(node);
    EXPECT_EQ(gChatSeen.kind, kind) << Failure();
    EXPECT_EQ(Failure(), "");
    return el;
  }
  // Materializes a node whose component must fail: its placeholder and its message.
  std::string Refused(u32 node, const char* component) {
    ShellErrorClear(&runtime.last_failure);
    gChatSeen = ChatSeen{};
    El* el = Materialize(node);
    // The reader of the window sees only "Failed to render Bubble" or the like. The detailed
    // reason goes to the runtime's last failure, which is returned for the caller to compare.
    std::vector<std::pair<std::string, Bounds>> texts;
    test::CollectTexts(el, &texts);
    EXPECT_EQ(texts.size(), 1u);
    // The size check above does not stop the test, so this guard keeps texts[0] from being read on
    // an empty list.
    if (!texts.empty()) EXPECT_EQ(texts[0].first, std::string("Failed to render ") + component);
    EXPECT_EQ(gChatSeen.calls, 0) << "no kit builder was made";
    return Failure();
  }
  u32 TextNode(const char* text) { return Plain(shell::SpecText, text); }
};

TEST_F(ChatPartsTest, ConstructorsAndMethodsRefuseBadArgumentsWithTheirMessage) {
  const f64 nan = std::numeric_limits<f64>::quiet_NaN();
  const f64 inf = std::numeric_limits<f64>::infinity();
  // Limits worth knowing when adding rows: a duration of 18446744073709551616, which is 2 to the
  // power 64, is still accepted, while 4e19 is refused. A spread of 3.5e38 is finite as an f64 but
  // too large for an f32, so it is refused, while -3 is accepted here and clamped later.
  struct Case {
    const char* component;
    const char* method;  // null: the constructor
    std::vector<ComponentArgument> args;
    const char* failure;  // "": accepted
  };
  // An id of spaces or tabs counts as empty, but " a " is fine, and ShimmerText accepts "" because
  // its argument is text and not an id. Enum literals match whole and by case, so "Spinner" and
  // "filled " fail. A string is not a literal even when spelled the same, and a second argument is
  // refused too.
  const std::vector<Case> cases = {
      {"Attachment", nullptr, {Str("   ")}, "Attachment expects a non-empty stable id"},
      {"Attachment", nullptr, {}, "Attachment expects a non-empty stable id"},
      {"Attachment", nullptr, {Str(" a ")}, ""},
      {"Marker", nullptr, {Str("")}, "Marker expects a non-empty stable id"},
      {"Marker", nullptr, {Num(1)}, "Marker expects a non-empty stable id"},
      {"ShimmerText", nullptr, {Str("")}, ""},
      {"ShimmerText", nullptr, {}, "ShimmerText expects text"},
      {"ShimmerText", nullptr, {Num(3)}, "ShimmerText expects text"},
      {"ShimmerText", "id", {Str(" \t")}, "ShimmerText.id expects a non-empty stable id"},
      {"ShimmerText", "duration_ms", {Num(-1)}, "ShimmerText.duration_ms expects a finite non-negative duration"},
      {"ShimmerText", "duration_ms", {Num(nan)}, "ShimmerText.duration_ms expects a finite non-negative duration"},
      {"ShimmerText", "duration_ms", {Num(inf)}, "ShimmerText.duration_ms expects a finite non-negative duration"},
      {"ShimmerText", "duration_ms", {Num(18446744073709551616.0)}, ""},
      {"ShimmerText", "duration_ms", {Num(4e19)}, "ShimmerText.duration_ms expects a finite non-negative duration"},
      {"ShimmerText", "spread", {Num(inf)}, "ShimmerText.spread expects a finite f32 fraction"},
      {"ShimmerText", "spread", {Num(3.5e38)}, "ShimmerText.spread expects a finite f32 fraction"},
      {"ShimmerText", "spread", {Num(-3)}, ""},
      {"ShimmerText", "reverse", {Num(1)}, "ShimmerText.reverse expects one boolean"},
      {"ShimmerText", "once", {}, "ShimmerText.once expects one boolean"},
      {"Marker", "loading", {Str("true")}, "Marker.loading expects one boolean"},
      {"Marker", "loading_style", {Lit("Spinner")}, "unsupported Marker.loading_style value `Spinner`"},
      {"Bubble", "variant", {Lit("filled ")}, "unsupported Bubble.variant value `filled `"},
      {"Bubble", "variant", {Str("filled")}, "Bubble.variant expects one enum literal"},
      {"Bubble", "alignment", {Lit("middle")}, "unsupported Bubble.alignment value `middle`"},
      {"Message", "alignment", {}, "Message.alignment expects one enum literal"},
      {"Attachment", "status", {Lit("done")}, "unsupported Attachment.status value `done`"},
      {"Attachment", "axis", {Lit("diagonal")}, "unsupported Attachment.axis value `diagonal`"},
      {"Attachment", "size", {Lit("huge")}, "unsupported Attachment.size value `huge`"},
      {"Attachment", "size", {Lit("large"), Lit("small")}, "Attachment.size expects one enum literal"},
  };
  for (const Case& c : cases) {
    std::string failure;
    bool accepted = false;
    if (!c.method) {
      accepted = Make(c.component, c.args, &failure) != shell::kSpecNoNode;
    } else {
      // A method needs a node to be called on. Bubble and Message are made without arguments,
      // while the others get "x", which serves as the id of an Attachment or Marker and as the
      // text of a ShimmerText.
      std::vector<ComponentArgument> ctor;
      if (std::string(c.component) != "Bubble" && std::string(c.component) != "Message") ctor = {Str("x")};
      u32 node = Make(c.component, ctor);
      accepted = Call(node, c.method, c.args, &failure);
    }
    std::string what = std::string(c.component) + "." + (c.method ? c.method : "constructor");
    // An empty expected message stands for acceptance, so the two checks together also prove that
    // an accepted call leaves the failure text empty.
    EXPECT_EQ(accepted, c.failure[0] == 0) << what;
    EXPECT_EQ(failure, c.failure) << what;
  }
}

TEST_F(ChatPartsTest, ShimmerDurationAndSpreadReachTheKitFlooredAndClamped) {
  // The duration is floored and kept at 1 or more: 2000.7 becomes 2000, 2.9 becomes 2 and 0
  // becomes 1. The spread is held between 0.05 and 1: -3 becomes 0.05, 7 becomes 1, and 0.25
  // passes unchanged.
  struct Case {
    f64 duration, spread;
    f32 sweep, half_width;
  };
  const Case cases[] = {
      {0, -3, 1, 0.05f},
      {2.9, 7, 2, 1},
      {2000.7, 0.25, 2000, 0.25f},
      {1, 0.05, 1, 0.05f},
  };
  for (const Case& c : cases) {
    u32 node = Make("ShimmerText", {Str("Thinking")});
    // Both calls succeed even with -3 or 7. The limits show only in the builder, so a test of the
    // recorded call alone would miss them.
    ASSERT_TRUE(Call(node, "duration_ms", {Num(c.duration)}));
    ASSERT_TRUE(Call(node, "spread", {Num(c.spread)}));
    ASSERT_NE(Render(node, chat::Payload::ShimmerText), nullptr) << Failure();
    EXPECT_FLOAT_EQ(gChatSeen.shimmer.duration, c.sweep) << c.duration;
    EXPECT_EQ(gChatSeen.shimmer.spread.kind, 0) << "relative";
    EXPECT_FLOAT_EQ(gChatSeen.shimmer.spread.value, c.half_width) << c.spread;
    EXPECT_EQ(gChatSeen.text, "Thinking");
  }
  // Without ops the kit's defaults stand; an empty text is an empty shimmer.
  u32 plain = Make("ShimmerText", {Str("")});
  ASSERT_NE(Render(plain, chat::Payload::ShimmerText), nullptr) << Failure();
  EXPECT_FLOAT_EQ(gChatSeen.shimmer.duration, 2000);
  EXPECT_FLOAT_EQ(gChatSeen.shimmer.spread.value, 0.3f);
  EXPECT_EQ(gChatSeen.text, "");

  // The two `once` calls have an `id` call between them, so the last value must win even when the
  // calls are not adjacent. `reverse` is set once and must survive the later calls.
  u32 flags = Make("ShimmerText", {Str("t")});
  ASSERT_TRUE(Call(flags, "reverse", {Bool(true)}));
  ASSERT_TRUE(Call(flags, "once", {Bool(true)}));
  ASSERT_TRUE(Call(flags, "id", {Str(" key ")}));
  ASSERT_TRUE(Call(flags, "once", {Bool(false)}));
  ASSERT_NE(Render(flags, chat::Payload::ShimmerText), nullptr) << Failure();
  EXPECT_TRUE(gChatSeen.shimmer.reverse);
  EXPECT_FALSE(gChatSeen.shimmer.once) << "the last call wins";
  EXPECT_EQ(gChatSeen.shimmer_id, " key ");
}

TEST_F(ChatPartsTest, PartsHandTheirLastSettingsToTheKit) {
  // `status` is called twice and must end as failed, while `size` before it and `axis` after it
  // keep their own values. A repeated call replaces only its own setting.
  u32 attachment = Make("Attachment", {Str(" a ")});
  ASSERT_TRUE(Call(attachment, "size", {Lit("large")}));
  ASSERT_TRUE(Call(attachment, "status", {Lit("uploading")}));
  ASSERT_TRUE(Call(attachment, "status", {Lit("failed")}));
  ASSERT_TRUE(Call(attachment, "axis", {Lit("vertical")}));
  ASSERT_NE(Render(attachment, chat::Payload::Attachment), nullptr) << Failure();
  EXPECT_EQ(gChatSeen.id, " a ") << "kept with its spaces";
  EXPECT_TRUE(gChatSeen.has_id);
  EXPECT_EQ(gChatSeen.size, 4) << "large";
  EXPECT_EQ(gChatSeen.status, component::AttachmentFailed);
  EXPECT_EQ(gChatSeen.axis, component::AttachmentVertical);
  EXPECT_FALSE(gChatSeen.content) << "no children, no content part";

  // The same bubble is rendered twice. The first render shows that alignmentSet stays false
  // without a call. An alignment is then added to the node, and the second render must pick it up,
  // so materializing a node does not use up or freeze its settings.
  u32 bubble = Make("Bubble", {});
  ASSERT_TRUE(Call(bubble, "variant", {Lit("tinted")}));
  ASSERT_TRUE(Call(bubble, "variant", {Lit("destructive")}));
  ASSERT_NE(Render(bubble, chat::Payload::Bubble), nullptr) << Failure();
  EXPECT_EQ(gChatSeen.variant, component::BubbleDestructive);
  EXPECT_FALSE(gChatSeen.alignment_set);
  ASSERT_TRUE(Call(bubble, "alignment", {Lit("end")}));
  ASSERT_NE(Render(bubble, chat::Payload::Bubble), nullptr) << Failure();
  EXPECT_EQ(gChatSeen.alignment, component::MessageEnd);
  EXPECT_TRUE(gChatSeen.alignment_set);

  // All three settings are independent: choosing the border variant does not affect loading, and
  // the loading style is handed over next to the loading flag, not in place of it.
  u32 marker = Make("Marker", {Str("m")});
  ASSERT_TRUE(Call(marker, "variant", {Lit("border")}));
  ASSERT_TRUE(Call(marker, "loading", {Bool(true)}));
  ASSERT_TRUE(Call(marker, "loading_style", {Lit("shimmer")}));
  ASSERT_NE(Render(marker, chat::Payload::Marker), nullptr) << Failure();
  EXPECT_EQ(gChatSeen.id, "m");
  EXPECT_EQ(gChatSeen.variant, component::MarkerBorder);
  EXPECT_TRUE(gChatSeen.loading);
  EXPECT_EQ(gChatSeen.loading_style, component::MarkerShimmer);

  // An op recorded for another component on this node is not the message's.
  u32 message = Make("Message", {});
  ASSERT_TRUE(Call(message, "alignment", {Lit("end")}));
  ASSERT_NE(Render(message, chat::Payload::Message), nullptr) << Failure();
  EXPECT_EQ(gChatSeen.alignment, component::MessageEnd);
}

TEST_F(ChatPartsTest, ChildrenFormOneContentPartInTheirOrder) {
  u32 message = Make("Message", {});
  // The childless case comes first, so the `content` checks in the loop below cannot pass just
  // because a part reports content regardless of its children.
  ASSERT_NE(Render(message, chat::Payload::Message), nullptr) << Failure();
  EXPECT_FALSE(gChatSeen.content) << "no children: no content part";

  const char* const words[] = {"first", "second", "third"};
  for (u8 kind : {chat::Payload::Message, chat::Payload::Attachment, chat::Payload::Bubble, chat::Payload::Marker}) {
    // Indexed by the numeric payload kind, so these names must stay in the order of the kinds'
    // values. A new kind in the loop needs its name at the matching position.
    const char* names[] = {"Attachment", "Bubble", "Marker", "Message"};
    // Attachment and Marker refuse to be built without an id. Bubble and Message are built with no
    // arguments.
    bool id = kind == chat::Payload::Attachment || kind == chat::Payload::Marker;
    u32 node = Make(names[kind], id ? std::vector<ComponentArgument>{Str("n")} : std::vector<ComponentArgument>{});
    for (const char* w : words) Attach(node, TextNode(w));
    El* el = Render(node, kind);
    ASSERT_NE(el, nullptr) << names[kind] << ": " << Failure();
    std::vector<std::pair<std::string, Bounds>> texts;
    test::CollectTexts(el, &texts);
    std::vector<std::string> order;
    // Only the three known words are kept, so other text in the part does not disturb the
    // comparison. A word drawn twice or missing still makes it fail.
    for (auto& t : texts)
      for (const char* w : words)
        if (t.first == w) order.push_back(t.first);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"})) << names[kind];
    // Limited to the two kinds for which the probe records content. For Bubble and Marker the flag
    // would stay false even with children.
    if (kind == chat::Payload::Message || kind == chat::Payload::Attachment) EXPECT_TRUE(gChatSeen.content);
  }
}

TEST_F(ChatPartsTest, TheNodeStyleReachesThePartsElement) {
  u32 bubble = Make("Bubble", {});
  Style(bubble, "w_64");
  El* el = Render(bubble, chat::Payload::Bubble);
  ASSERT_NE(el, nullptr) << Failure();
  // An unstyled bubble is the control: it shows that 256 comes from the style and is not the
  // bubble's usual width. Both elements are read at the end, so the first must stay valid through
  // the second render.
  u32 plain = Make("Bubble", {});
  El* unstyled = Render(plain, chat::Payload::Bubble);
  ASSERT_NE(unstyled, nullptr);
  // The step 64 becomes a width of 256, four units for each step.
  EXPECT_EQ(el->style.w, 256) << "w_64 sized the bubble's own element";
  EXPECT_NE(unstyled->style.w, 256);
}

TEST_F(ChatPartsTest, MaterializeFailuresRenderNothing) {
  u32 shimmer = Make("ShimmerText", {Str("t")});
  // Attach itself reports nothing. The child is refused only when the shimmer is materialized.
  Attach(shimmer, TextNode("child"));
  EXPECT_EQ(Refused(shimmer, "ShimmerText"), "ShimmerText does not accept children");

  // The payload carries the tag of int, so it is turned down before anything could read it as a
  // chat payload.
  EXPECT_EQ(Refused(Forge<int>("Bubble"), "Bubble"), "chat component received an incompatible payload");
  // Here the tag is the right one and only the kind, 6, is wrong, so this covers the range check
  // on the kind that follows the tag check. Both end in the same message.
  auto* bad = base::ArenaNew<chat::Payload>(spec.arena);
  bad->kind = 6;
  u32 out_of_range = Forge("Marker", &shell::PayloadTagOf<chat::Payload>::tag, bad);
  EXPECT_EQ(Refused(out_of_range, "Marker"), "chat component received an incompatible payload");
}

TEST_F(ChatPartsTest, TheMessageScrollerChecksItsArgumentsAndHandsItsOptionsToTheKit) {
  // The state is created first because the constructor takes a handle to it, wrapped together with
  // its type name. Every scroller in this test shares this one state.
  u64 state = NewState("MessageScrollerState", {Num(10)});
  ComponentArgument handle = StateArg(state, "MessageScrollerState");
  // One fault in each row: no renderer, a blank id, a number in place of the state, a string in
  // place of the callback. All four share one message, so it does not tell which argument was
  // wrong.
  const std::vector<std::vector<ComponentArgument>> bad = {{Str("chat"), handle},
                                                           {Str("  "), handle, Callback(4)},
                                                           {Str("chat"), Num(1), Callback(4)},
                                                           {Str("chat"), handle, Str("render")}};
  for (const auto& args : bad) {
    std::string failure;
    EXPECT_EQ(Make("MessageScroller", args, &failure), shell::kSpecNoNode);
    EXPECT_EQ(failure, "MessageScroller expects a non-empty id, MessageScrollerState, and row renderer");
  }
  // The two refused calls below are made on the node that is rendered next. The defaults seen
  // there show that a refused call leaves nothing behind on the node.
  u32 node = Make("MessageScroller", {Str(" chat "), handle, Callback(4)});
  std::string failure;
  EXPECT_FALSE(Call(node, "jump_button_label", {Str(" ")}, &failure));
  EXPECT_EQ(failure, "MessageScroller.jump_button_label expects non-empty text");
  EXPECT_FALSE(Call(node, "scrollbar", {Num(0)}, &failure));
  EXPECT_EQ(failure, "MessageScroller.scrollbar expects one boolean");

  // The kit's defaults, then the last call of each option.
  ASSERT_NE(Render(node, chat::Payload::MessageScroller), nullptr) << Failure();
  // The id keeps its spaces. Trimming only decides whether it counts as empty.
  EXPECT_EQ(gChatSeen.id, " chat ");
  EXPECT_TRUE(gChatSeen.scrollbar);
  EXPECT_TRUE(gChatSeen.jump);
  EXPECT_EQ(gChatSeen.jump_label, "Jump to latest");
  ASSERT_TRUE(Call(node, "scrollbar", {Bool(false)}));
  ASSERT_TRUE(Call(node, "jump_button", {Bool(false)}));
  ASSERT_TRUE(Call(node, "jump_button_label", {Str("Newest")}));
  ASSERT_TRUE(Call(node, "jump_button_label", {Str(" Latest ")}));
  ASSERT_NE(Render(node, chat::Payload::MessageScroller), nullptr) << Failure();
  EXPECT_FALSE(gChatSeen.scrollbar);
  EXPECT_FALSE(gChatSeen.jump);
  // The second label wins and keeps its spaces, although a label of a single space was refused
  // above.
  EXPECT_EQ(gChatSeen.jump_label, " Latest ");

  u32 with_child = Make("MessageScroller", {Str("c"), handle, Callback(4)});
  Attach(with_child, TextNode("row"));
  EXPECT_EQ(Refused(with_child, "MessageScroller"), "MessageScroller does not accept children");
  // Callback(0) has the right argument type, so the constructor accepts it. That it leads to no
  // callback is found only at materialization, where the message speaks of the argument and not of
  // the scroller.
  EXPECT_EQ(Refused(Make("MessageScroller", {Str("c"), handle, Callback(0)}), "MessageScroller"),
            "component argument is not a callback");
  // Removing the state comes last, because the nodes above need it alive. A handle to a removed
  // state still passes the constructor, and the release is noticed when the scroller is
  // materialized.
  ASSERT_TRUE(runtime.component_states.Remove(state, "MessageScrollerState"));
  EXPECT_EQ(Refused(Make("MessageScroller", {Str("c"), handle, Callback(4)}), "MessageScroller"),
            "retained state handle has been released");
}

}  // namespace
}  // namespace vorn::component_shell
