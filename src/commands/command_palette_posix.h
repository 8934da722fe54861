#pragma once
// Launch candidates and run items of the palette and the launcher on this platform, and the
// command-line requests that the platform's own tools hand to the program.

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// Handles a path-delete request on the command line; -1 when there is none (start-up goes on),
// else the exit code.
int HandlePathDeleteArg(int argc, char** argv);
// Handles a start-up-approval request on the command line; -1 when there is none, else the exit
// code.
int HandleStartupApprovedArg(int argc, char** argv);
// The path-delete dialog while it is open; null otherwise.
vorn::El* RenderPathDeleteDialog(AppView* view, vorn::Ctx* ctx);

// The installed programs, startup programs and PATH places have no data source here: their
// loaders fill nothing and their show operations show nothing; all answer false.
bool FileListLoadInstalledPrograms(FileList* list);
bool FileListLoadStartupPrograms(FileList* list);
bool FileListLoadPathDirectories(FileList* list);
bool AppShowInstalledPrograms(AppView* view);
bool AppShowStartupPrograms(AppView* view);
bool AppShowPathDirectories(AppView* view);
// Showing the recycle bin: false, nothing shown.
bool AppShowRecycleBin(AppView* view);
