#pragma once
// Prompts of a window, as far as the close path needs them: pending prompts are answered with -1
// and dropped when their window closes.

namespace vorn {

struct Window;

void PromptsWindowClosed(Window* w);

}  // namespace vorn
