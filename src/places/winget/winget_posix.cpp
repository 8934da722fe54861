// The winget back end on this system: the Windows package manager does not run here, so it is
// never available, loads nothing and has no manifests; the place shows that it isn't installed.

#include "places/winget/winget.h"

namespace {

const WingetBackend kWingetPosix{
    [] { return false; },
    [] {},
    [] { return false; },
    [](base::Vec<WingetPackage*>*, base::Str*) { return false; },
    [](base::Str, base::Str) { return base::Str(); },
};

}  // namespace

const WingetBackend* WingetPosixBackend() { return &kWingetPosix; }
