#pragma once
// The askpass mode of the program: started by ssh as its password program, the process prints
// the secret it was handed and exits.

// True when the process was started as ssh's password program and has written the answer (the
// process then ends with 0); false for a normal start.
bool SshAskpassIfRequested(int argc, char** argv);
