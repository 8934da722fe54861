// The chat family's descriptors. The family's state, construct and record functions are not built
// yet: they refuse, and with no materialize function a node draws as an unknown component.

#include "component_shell/chat/chat.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::chat {

namespace {

using namespace catalogue;

constexpr const char* kAlignments[] = {"start", "end"};
constexpr ArgumentDescriptor kAlignment[] = {{"alignment", Literal(kAlignments)}};
constexpr char kAlignmentDoc[] = "Places the message at the start or the end of the transcript.";

constexpr auto kAttachmentRefusal = Unavailable<"Attachment">;
constexpr const char* kStatuses[] = {"pending", "uploading", "processing", "failed", "complete"};
constexpr ArgumentDescriptor kStatus[] = {{"status", Literal(kStatuses)}};
constexpr ConstructorDescriptor kAttachmentConstructors[] = {{"Attachment", S(kIdArguments), kAttachmentRefusal}};
constexpr MethodDescriptor kAttachmentMethods[] = {
    {"status", S(kStatus), "Sets the upload status the card shows.", kAttachmentRefusal},
    {"axis", S(kAxisArguments), "Lays the preview and metadata out side by side or stacked.", kAttachmentRefusal},
    {"size", S(kSizeArguments), kSizeDoc, kAttachmentRefusal},
};
constexpr ComponentDescriptor kAttachment{
    "Attachment", S(kAttachmentConstructors), S(kAttachmentMethods),
    "A file or image attachment. Ordinary children are composed into its metadata content slot."};

constexpr auto kBubbleRefusal = Unavailable<"Bubble">;
constexpr const char* kBubbleVariants[] = {"filled", "secondary", "muted", "tinted", "outline", "ghost", "destructive"};
constexpr ArgumentDescriptor kBubbleVariant[] = {{"variant", Literal(kBubbleVariants)}};
constexpr ConstructorDescriptor kBubbleConstructors[] = {{"Bubble", {}, kBubbleRefusal}};
constexpr MethodDescriptor kBubbleMethods[] = {
    {"alignment", S(kAlignment), kAlignmentDoc, kBubbleRefusal},
    {"variant", S(kBubbleVariant), "Selects the bubble's fill treatment.", kBubbleRefusal},
};
constexpr ComponentDescriptor kBubble{"Bubble", S(kBubbleConstructors), S(kBubbleMethods),
                                      "A message bubble whose ordinary children form its visible content."};

constexpr auto kMarkerRefusal = Unavailable<"Marker">;
constexpr const char* kMarkerVariants[] = {"plain", "separator", "border"};
constexpr const char* kLoadingStyles[] = {"spinner", "shimmer"};
constexpr ArgumentDescriptor kMarkerVariant[] = {{"variant", Literal(kMarkerVariants)}};
constexpr ArgumentDescriptor kLoadingStyle[] = {{"loading_style", Literal(kLoadingStyles)}};
constexpr ConstructorDescriptor kMarkerConstructors[] = {{"Marker", S(kIdArguments), kMarkerRefusal}};
constexpr MethodDescriptor kMarkerMethods[] = {
    {"variant", S(kMarkerVariant), "Selects a plain, separator or bordered marker.", kMarkerRefusal},
    {"loading", Bool<"loading">(), "Shows that the conversation is waiting.", kMarkerRefusal},
    {"loading_style", S(kLoadingStyle), "Chooses a spinner or a shimmer while loading.", kMarkerRefusal},
};
constexpr ComponentDescriptor kMarker{"Marker", S(kMarkerConstructors), S(kMarkerMethods),
                                      "A compact conversation status marker with composable children."};

constexpr auto kMessageRefusal = Unavailable<"Message">;
constexpr ConstructorDescriptor kMessageConstructors[] = {{"Message", {}, kMessageRefusal}};
constexpr MethodDescriptor kMessageMethods[] = {{"alignment", S(kAlignment), kAlignmentDoc, kMessageRefusal}};
constexpr ComponentDescriptor kMessage{"Message", S(kMessageConstructors), S(kMessageMethods),
                                       "A message row. Ordinary children are composed into its content slot."};

constexpr auto kShimmerRefusal = Unavailable<"ShimmerText">;
constexpr ConstructorDescriptor kShimmerConstructors[] = {{"ShimmerText", Str<"text">(), kShimmerRefusal}};
constexpr MethodDescriptor kShimmerMethods[] = {
    {"id", Str<"id">(), "Sets the key that keeps the animation across renders.", kShimmerRefusal},
    {"duration_ms", Num<"duration_ms">(), "Sets the length of one sweep in milliseconds.", kShimmerRefusal},
    {"spread", Num<"spread">(), "Sets the width of the highlight.", kShimmerRefusal},
    {"reverse", Bool<"reverse">(), "Runs the sweep from the end to the start.", kShimmerRefusal},
    {"once", Bool<"once">(), "Runs one sweep instead of looping.", kShimmerRefusal},
};
constexpr ComponentDescriptor kShimmer{"ShimmerText", S(kShimmerConstructors), S(kShimmerMethods),
                                       "Theme-aware animated loading text."};

constexpr auto kScrollerStateRefusal = UnavailableCall<"MessageScrollerState">;
constexpr StateMethodDescriptor kScrollerStateMethods[] = {
    {"item_count", "(): number", 1, kScrollerStateRefusal},
    {"is_following_tail", "(): boolean", 1, kScrollerStateRefusal},
    {"is_scrolled_up", "(): boolean", 1, kScrollerStateRefusal},
    {"logical_scroll_top", "(): { item_ix: number; offset_in_item: number }", 1, kScrollerStateRefusal},
    {"reset", "(item_count: number): void", 0, kScrollerStateRefusal},
    {"splice", "(range: import(\"vorn-kit\").ItemRange, count: number): boolean", 0, kScrollerStateRefusal},
    {"append", "(count: number): boolean", 0, kScrollerStateRefusal},
    {"prepend", "(count: number): boolean", 0, kScrollerStateRefusal},
    {"remeasure", "(): void", 0, kScrollerStateRefusal},
    {"remeasure_items", "(range: import(\"vorn-kit\").ItemRange): boolean", 0, kScrollerStateRefusal},
    {"scroll_to_item", "(index: number): boolean", 0, kScrollerStateRefusal},
    {"scroll_to_end", "(): void", 0, kScrollerStateRefusal},
};
constexpr StateDescriptor kScrollerState{"MessageScrollerState",
                                         "MessageScrollerState",
                                         Num<"item_count">(),
                                         "Retained virtual-list and tail-following state for a message transcript.",
                                         UnavailableState<"MessageScrollerState">,
                                         S(kScrollerStateMethods)};

constexpr auto kScrollerRefusal = Unavailable<"MessageScroller">;
constexpr ArgumentDescriptor kScrollerArguments[] = {{"id", kString},
                                                     {"state", State("MessageScrollerState")},
                                                     {"render_item", Callback("(index: number) => Element | null")}};
constexpr ConstructorDescriptor kScrollerConstructors[] = {
    {"MessageScroller", S(kScrollerArguments), kScrollerRefusal}};
constexpr MethodDescriptor kScrollerMethods[] = {
    {"scrollbar", Bool<"scrollbar">(), "Controls whether a scrollbar is shown.", kScrollerRefusal},
    {"jump_button", Bool<"jump_button">(), "Controls the button that jumps back to the newest message.",
     kScrollerRefusal},
    {"jump_button_label", Str<"jump_button_label">(), "Sets the label of the jump button.", kScrollerRefusal},
};
constexpr ComponentDescriptor kScroller{
    "MessageScroller", S(kScrollerConstructors), S(kScrollerMethods),
    "A virtualized message transcript with retained scroll and tail-following state."};

constexpr Item kItems[] = {C(kAttachment), C(kBubble),         C(kMarker),  C(kMessage),
                           C(kShimmer),    St(kScrollerState), C(kScroller)};

}  // namespace

}  // namespace vorn::component_shell::chat

namespace vorn::component_shell {

bool RegisterChat(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(chat::kItems));
}

}  // namespace vorn::component_shell
