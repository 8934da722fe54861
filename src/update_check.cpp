// The update check. Until the feature is built, every body here is the least one that keeps its
// callers right. No update is ever downloaded yet, so no start is an update hand-off, no check runs
// and the dialog never opens.

#include "update_check.h"

int HandleUpdateArgs(int, char**) { return -1; }
void StartUpdateCheck(vorn::Window*) {}
vorn::El* RenderUpdateDialog(AppView*, vorn::Ctx*) { return nullptr; }
void UpdateNotificationOnClick(AppView*, vorn::Ctx*, const vorn::ClickEvent*) {}
void UpdateCancelReady() {}
void UpdateLaunchReady(vorn::App*) {}
