// Folder sizes for lists of file systems that do not list them (online stores, archives):
// size jobs per root folder, filled on the "DirSizes" thread and copied into list rows.
#pragma once

struct FileList;

// Puts the folder sizes already known into a remote or archive list's folder rows and marks
// the list as waiting for the rest; a local list is left alone.
void DirSizesRequest(FileList* list);
