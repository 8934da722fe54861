#pragma once
// The window's in-window prompt card (FallbackPrompt, prompts.h): showing one (answering a
// card already shown with -1 first) and taking the request back out of a window's card.

namespace vorn {

struct Window;
struct PromptRequest;

// Shows the request as the window's card; focus moves to the card.
void FallbackPromptShow(Window* w, PromptRequest* r);
// Takes the request out of the window's live card, drops the card and forgets it; null when the
// window shows none.
PromptRequest* FallbackPromptTake(Window* w);

}  // namespace vorn
