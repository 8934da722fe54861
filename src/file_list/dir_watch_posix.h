#pragma once
// Folder watching of the file-manager windows: every window's 100 ms timer asks whether the
// folders its tabs show changed (by fingerprints, through the directory poller) and reloads them.

struct AppView;
namespace vorn {
struct Ctx;
struct TickEvent;
}  // namespace vorn

// The fixed 100 ms folder-watching timer of every window.
void DirWatchOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// Forgets every watched folder and stops the polling machinery; called once at shut-down.
void DirWatchShutdown();
