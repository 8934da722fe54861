// The askpass mode of the program. Until the feature is built, every body here is the least one
// that keeps its callers right. ssh is never told to use this program as its password program yet,
// so a start is never an askpass request.

#include "ssh_askpass.h"

bool SshAskpassIfRequested(int, char**) { return false; }
