// The PE place. Until the feature is built, "pe://" paths are recognised but cannot be loaded,
// so opening one fails plainly instead of showing an empty list.

#include "pe_view.h"

bool PeIsPath(base::Str path) { return base::StrStartsWithI(path, "pe://"); }

bool FileListLoadPePath(FileList*, base::Str, base::Str*) { return false; }
