// The terminal tab. Until the feature is built, every body here is the least one that keeps its
// callers right. No terminal is created yet, so there is none to close and no title to give.

#include "terminal.h"

void TerminalFree(TerminalView*) {}
bool TerminalOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
base::Str TerminalTitleTemp(TerminalView*) { return base::Str(); }
