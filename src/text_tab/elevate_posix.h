// Relaunching the program with administrator rights, and the hand-over argument by which a
// relaunched process waits for the one it replaces. This platform offers no elevation: the
// program can never relaunch elevated and nothing waits; callers rely on these fixed results.
#pragma once

namespace vorn {
struct Window;
}

// False: the program cannot relaunch elevated.
bool AppCanRelaunchElevated();
// False; nothing is started.
bool AppRelaunchElevated(vorn::Window* window);
// Nothing: no process is ever handed over.
void HandleWaitForPidArg(int argc, char** argv);
