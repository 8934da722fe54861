#pragma once
// The caption bar at the top of a file-manager window (application icon, quick-access toggle,
// the top panes' tab strips, the progress bird) inside the kit's title bar, the status tray at
// the right end of the status bar (version, battery, clock, CPU graph, screenshot and
// authenticator buttons), the CPU details strip and its one-second timer.
//
//   CaptionOnTick ── CaptionRefresh (battery, clock texts) ── binding problems ── redraw
//   RenderCaptionBar ── left group ── tab strips ── bird ── TitleBar
//   RenderStatusTray ── version ── battery ── clock ── CPU graph ── screenshot ── authenticator

#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct ClickEvent;
struct Ctx;
struct DropEvent;
struct El;
struct MouseButtonEvent;
using MouseDownEvent = MouseButtonEvent;
using MouseUpEvent = MouseButtonEvent;
struct PaintCtx;
struct TickEvent;
struct Window;
}  // namespace vorn

// The series a graph element draws (its painter data's kind).
enum CaptionGraphKind : int {
  kGraphCpu = 0,
  kGraphCore = 1,
  kGraphMemory = 2,
  kGraphCommit = 3,
  kGraphGpu = 4,
  kGraphDisk = 5,
  kGraphNetwork = 6,
};

// The painter data of one graph element, in the frame arena.
struct CaptionGraph {
  AppView* view = nullptr;
  int kind = kGraphCpu;
  int index = -1;  // core or GPU engine; -1 otherwise
  bool framed = false;
};

// Recomputes the battery fields and the two clock texts; called when a view is initialised or
// opened in a window and every tick.
void CaptionRefresh(AppView* view);
// Sets the window icon of any window the program opens; nothing on this platform.
void CaptionApplyWindowIcon(vorn::Window* window);
// The fixed 1000 ms caption timer of every file-manager window: refresh, report a key-binding
// problem once, redraw.
void CaptionOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// The title bar element; the root layout puts it first unless the view is in compact mode.
vorn::El* RenderCaptionBar(AppView* view, vorn::Ctx* ctx);

// The application icon: a double click closes the window; the system-menu command (no click)
// does nothing.
void CaptionOnSystemMenu(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
// A left press on the caption body arms the pending window drag (a double click disarms it);
// the list's mouse-move handling starts the drag once the pointer moved 5 points.
void CaptionOnBodyMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* press);
void CaptionOnQuickAccess(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void CaptionOnAuthenticator(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
// The tray's camera button: takes a screenshot.
void CaptionOnScreenshotClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
// Flips the CPU details strip, hides the window's tooltip and redraws.
void CaptionOnCpuGraph(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void StatusOnVersion(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
// The listener of a notice about a new screenshot: opens the last screenshot (else its folder)
// and scrolls the cursor row into view. Nothing while the view has no last screenshot.
void ScreenshotNotificationOnClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);

// The tray the status bar appends at its right end.
vorn::El* RenderStatusTray(AppView* view, vorn::Ctx* ctx);
// The CPU details strip; null while the switch is off.
vorn::El* RenderCpuUsageInfo(AppView* view, vorn::Ctx* ctx);
// The rich tooltip of the tray's CPU graph.
vorn::El* RenderCpuUsageTooltip(AppView* view, vorn::Ctx* ctx);
// Custom painters: one graph element (data: a CaptionGraph), the battery (data: the view).
void PaintCpuGraph(vorn::PaintCtx* pc, vorn::El* el, void* graph);
void PaintBattery(vorn::PaintCtx* pc, vorn::El* el, void* view);
