// Key bindings and the command dispatcher. Until the feature is built, every body here is the least
// one that keeps its callers right. No key is bound and no command runs yet: keys fall through to
// the window's own handlers.

#include "commands.h"

CmdId CmdForKey(const vorn::KeyEvent*, int) { return 0; }
void CmdRun(AppView*, vorn::Ctx*, CmdId) {}
