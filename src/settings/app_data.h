// The application-data folder: the root under which every file of the program lives in the
// folder "MorvaneFileManager". On Linux it is $XDG_DATA_HOME, else ~/.local/share; the
// command-line option "-data-dir=" overrides it.
#pragma once

#include "vorn/base/str.h"

// The value of "-data-dir=" (null when not given); it must outlive every use.
extern base::Str gTestDataDir;

// Sets gTestDataDir from the last "-data-dir=VALUE" argument (pointing into argv); true when
// one was found.
bool TestDataDirFromArgs(int argc, char** argv);

// The application-data root in the temp arena: gTestDataDir when set; else $XDG_DATA_HOME when
// it is an absolute path; else $HOME/.local/share; empty when HOME is unset or empty.
base::Str GetAppDataDirTemp();

// The program's folder "MorvaneFileManager" in the data root (temp arena), made owner-only
// (0700) when missing and made owner-only again when it is wider, whichever part of the program
// gets there first. Empty without a data root or when the folder cannot be made.
base::Str AppFolderEnsureTemp();
