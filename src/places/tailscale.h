#pragma once
// The Tailscale devices place: the devices of the user's tailnet as the `tailscale` program
// reports them ("status --json"), read on a short-lived thread and handed to the window's
// 500 ms feature timer, with a detail panel, copying of names and addresses, and the admin
// console's machines page.
//
//   FileListLoadTailscaleDevices ── (no run in flight) ── TailscaleThread ── TailscaleStatusRun
//       ── TailscaleParseStatus ── AddDevice ── gTailscaleLoaded (mutex) ── TailscaleOnTick
//       ── gTailscaleDevices ── stale tabs refreshed

#include <string>
#include <vector>

#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "window/window_hooks.h"

struct AppView;
struct AppTab;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn
struct FileList;

// The program is an executable file named "tailscale" in an absolute PATH folder; the first
// one found is kept for the run.
bool TailscaleCliAvailable();
// The program found, or empty.
base::Str TailscaleExe();

// Fills a list with the place, starting a status run when none is in flight; false when it
// cannot be loaded.
bool FileListLoadTailscaleDevices(FileList* list);
// Shows the place in the active tab when the program is available; false otherwise.
bool AppShowTailscaleDevices(AppView* view);
// The device a row of the view's list shows; null when the row matches none.
const TailscaleDevice* TailscaleDeviceForRow(AppView* view, int row);
// The DNS names (IP addresses with the flag) of the selected rows in list order, joined with
// CR LF, empty values skipped; temp arena.
base::Str TailscaleSelectedTemp(AppView* view, bool addresses);
// Copies TailscaleSelectedTemp with the copied notification; false when there was nothing.
bool TailscaleCopySelected(AppView* view, vorn::Ctx* ctx, bool addresses);
// Enter or a double click on a row: copies that row's DNS name; true for every row of the place.
bool TailscaleActivate(AppView* view, vorn::Ctx* ctx, int row);
// The admin console's machines page, with the cursor device's address as a further component
// when it has one; temp arena.
base::Str TailscaleDashboardUrlTemp(AppView* view);
void TailscaleOpenDashboard(AppView* view);
// No remote desktop client here.
bool TailscaleRdpAvailable();
// The detail panel of the cursor's device.
vorn::El* RenderTailscalePreview(AppView* view, vorn::Ctx* ctx);

// --- The status run ---

// Reads "status --json" output into devices (heap strings, sorted) and the message to show
// ("" when devices were found).
void TailscaleParseStatus(base::Str json, std::vector<TailscaleDevice>* devices, std::string* message);
// Runs the program with "status --json" (5 s at most) and parses what it printed. The 5 s count
// by the clock given (a bounded run's clock, for a test), else by the monotonic clock.
void TailscaleStatusRun(base::Str exe, std::vector<TailscaleDevice>* devices, std::string* message,
                        double (*clock)(void* clockCtx) = nullptr, void* clockCtx = nullptr);
// Frees the strings of the devices and empties the vector.
void FreeDevices(std::vector<TailscaleDevice>* devices);
// How status runs start; base::PlatThreadRun unless replaced (null restores it). The previous one.
using TailscaleThreadStarter = bool (*)(base::Func0 fn);
TailscaleThreadStarter TailscaleSetThreadStarter(TailscaleThreadStarter start);
// Forgets the program found, the devices and every result, for a test that changes PATH.
void TailscaleResetForTest();

// --- Feature timer ---

// Takes a waiting result and refreshes the stale tabs of the place.
void TailscaleOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// Some tab shows the place and a run is in flight, a result waits or the tab is stale.
bool TailscaleTickWanted(AppView* view);
