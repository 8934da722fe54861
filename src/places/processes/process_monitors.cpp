// Process monitors: strips above the status bar, one per monitored process of a window, with its
// figures in fields that wrap onto further lines when the window is narrow. A field keeps its width
// from frame to frame: it grows at once when its text grows and shrinks only once it is more than
// two digit pairs too wide, so changing digits do not make the strip jitter. A monitor names its
// process by pid and start time, so a reused pid ends it instead of watching another program.

#include <stdlib.h>

#include "base/str_util.h"
#include "file_list/file_filter.h"
#include "file_list/path_names.h"
#include "places/processes/processes.h"
#include "places/processes/processes_internal.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/tooltip.h"
#include "window/ui_style.h"

namespace {

// Labels, tips and the texts from ProcMonitorTexts share one index, so a field is added or moved
// in all three together: index 3 is "M", the memory tip and activePrivate. Name, PID and CPU have
// empty labels and show their value alone.
const char* const kProcMonitorLabels[kProcMonitorFields] = {"",    "",   "",   "M",  "T",  "H",   "WS",
                                                            "PWS", "CS", "PF", "DR", "DW", "IOR", "IOW"};
const char* const kProcMonitorTips[kProcMonitorFields] = {
    "",
    "Process ID",
    "CPU\nShare of all the CPUs used since the last update",
    "Memory\nActive private working set: physical memory only this process uses, like Task Manager's Memory column",
    "Threads",
    "Handles\nOpen handles to files, registry keys and other system objects",
    "Working set\nPhysical memory in use, including memory shared with other processes",
    "Peak working set\nThe largest the working set has been",
    "Commit size\nVirtual memory the system has set aside for this process",
    "Page faults\nTimes the process used memory that wasn't in its working set, since it started",
    "Disk read\nBytes read per second, from files, devices and the network",
    "Disk write\nBytes written per second, to files, devices and the network",
    "I/O reads\nRead operations since the process started",
    "I/O writes\nWrite operations since the process started",
};

// A field's click id is this base plus 14 times the monitor's index plus the field: field 3 of the
// second monitor gets 404000 + 14 + 3 = 404017. The 14 has to equal kProcMonitorFields, or the ids
// of neighbouring strips overlap.
constexpr int kMonFieldClickBase = 404000;
constexpr float kMonBytePoints = 7;

// Measures in the size MonFieldEl draws with, one below the UI font; the two must stay equal or
// fields get cut. Without a window it counts 7 a byte, so "00" is 14 wide.
float MonMeasureW(vorn::Ctx* ctx, base::Str text) {
  if (text.len <= 0) return 0;
  if (!ctx || !ctx->window) return kMonBytePoints * (float)text.len;
  return UiMeasureText(&ctx->window->paint, text, (float)UiFont() - 1, false).w;
}

// The width one line of fields may take: the window less the strip's paddings (12 left, 6 right)
// and 28 for the gap and the close button. Without a window that is 800 - 46 = 754.
float MonAvailableW(vorn::Ctx* ctx) {
  float w = ctx && ctx->window ? vorn::WindowSize(ctx->window).width : 800;
  return w - 12 - 6 - 28;
}

// A separator is a bullet with half a rem of padding on each side, as MonStripEl draws it, hence
// one whole rem plus the bullet. Without a window the bullet's three bytes count 21, giving 16 +
// 21 = 37.
float MonSeparatorW(vorn::Ctx* ctx) {
  float rem = ctx && ctx->window ? vorn::WindowRemSize(ctx->window) : 16;
  return rem + MonMeasureW(ctx, base::Str("\xE2\x80\xA2"));
}

// Settles the monitor's kept widths against its texts now and gives the fourteen field widths.
void MonSettle(vorn::Ctx* ctx, ProcMonitor* m, const base::Str texts[kProcMonitorFields],
               float widths[kProcMonitorFields]) {
  float pair = MonMeasureW(ctx, base::Str("00"));
  // Name and PID do not change while a process is watched, so they take their exact width, with 1
  // to spare, and skip the settling.
  m->nameWidth = MonMeasureW(ctx, texts[0]) + 1;
  m->pidWidth = MonMeasureW(ctx, texts[1]) + 1;
  widths[0] = m->nameWidth;
  widths[1] = m->pidWidth;
  for (int f = 2; f < kProcMonitorFields; f++) {
    base::Str label(kProcMonitorLabels[f]);
    // The 4 matches the gap MonFieldEl leaves between label and value.
    float labelW = label.len > 0 ? MonMeasureW(ctx, label) + 4 : 0;
    float needed = labelW + MonMeasureW(ctx, texts[f]) + 1;
    // Settling again with the same texts changes nothing, because a new width of needed + pair
    // lies inside the range that is kept. That lets the height pass and the drawing pass both
    // settle a monitor in one frame and agree on its lines.
    m->fieldWidths[f - 2] = ProcMonitorSettleWidth(m->fieldWidths[f - 2], needed, pair);
    widths[f] = m->fieldWidths[f - 2];
  }
}

}  // namespace

base::Str ProcMonitorLabel(int field) {
  return field >= 0 && field < kProcMonitorFields ? base::Str(kProcMonitorLabels[field]) : base::Str();
}

base::Str ProcMonitorTip(int field) {
  return field >= 0 && field < kProcMonitorFields ? base::Str(kProcMonitorTips[field]) : base::Str();
}

// With a digit pair of 12 and 60 kept: a need of 50 keeps 60, since 60 is at most 50 + 24; a need
// of 62 grows to 74; a need of 30 shrinks to 42, since 60 is over 54.
float ProcMonitorSettleWidth(float kept, float needed, float digitPair) {
  if (needed <= kept && kept <= needed + 2 * digitPair) return kept;
  return needed + digitPair;
}

// Counts lines by the same greedy rule MonStripEl wraps with; if the two differ, the height
// reserved for the strip no longer fits what is drawn. Widths of 300, 300 and 300 with 754
// available and a separator of 37 give 637 on the first line, then a second line. No fields give 0
// lines.
int ProcMonitorLineCount(const float* widths, int count, float available, float separator) {
  int lines = 0;
  float lineW = 0;
  for (int f = 0; f < count; f++) {
    // A line that is still empty takes the next field without a separator and whatever its width,
    // so an oversized field gets a line instead of looping on.
    if (lines == 0 || lineW <= 0) {
      if (lines == 0) lines = 1;
      lineW = widths[f];
    } else if (lineW + separator + widths[f] <= available) {
      lineW += separator + widths[f];
    } else {
      lines++;
      lineW = widths[f];
    }
  }
  return lines;
}

// Fills the texts in field order. Handles and the disk and I/O figures become "-" when access to
// the process was denied, so a missing figure is not shown as zero. The texts are temporary;
// MonFieldEl copies what it draws into the frame arena.
void ProcMonitorTexts(const ProcInfo* p, base::Str out[kProcMonitorFields]) {
  bool denied = p->accessDenied != 0;
  out[0] = base::fmt("%s", p->name);
  out[1] = base::fmt("%u", p->pid);
  out[2] = base::fmt("%.1f%%", (double)p->cpu);
  out[3] = FileSizeTemp(p->activePrivate);
  out[4] = FormatCountTemp(p->threads);
  out[5] = denied ? base::Str("-") : FormatCountTemp(p->handles);
  out[6] = FileSizeTemp(p->workingSet);
  out[7] = FileSizeTemp(p->peakWorkingSet);
  out[8] = FileSizeTemp(p->commitSize);
  out[9] = FormatCountTemp(p->pageFaults);
  out[10] = denied ? base::Str("-") : ProcRateTemp(p->diskReadRate);
  out[11] = denied ? base::Str("-") : ProcRateTemp(p->diskWriteRate);
  out[12] = denied ? base::Str("-") : FormatCountTemp((i64)p->ioReadOps);
  out[13] = denied ? base::Str("-") : FormatCountTemp((i64)p->ioWriteOps);
}

// Creates the view's process state on first use, unlike ProcMonitored and ProcMonitorsPrune, which
// only look at a state that exists already.
base::Vec<ProcMonitor>* ProcMonitorsOf(AppView* view) {
  ProcViewState* s = ProcViewOf(view);
  return s ? &s->monitors : nullptr;
}

bool ProcMonitored(AppView* view, u32 pid, u64 startTime) {
  if (!view || !view->procState) return false;
  for (const ProcMonitor& m : view->procState->monitors) {
    if (m.pid == pid && m.startTime == startTime) return true;
  }
  return false;
}

// Removes the monitor if this exact process has one, otherwise adds it at the end. Callers run
// AppSyncFeatureTimers afterwards, since the first or last monitor changes whether the tick is
// wanted.
void ProcMonitorToggle(AppView* view, u32 pid, u64 startTime) {
  base::Vec<ProcMonitor>* list = ProcMonitorsOf(view);
  if (!list) return;
  for (int i = 0; i < list->len; i++) {
    if ((*list)[i].pid == pid && (*list)[i].startTime == startTime) {
      list->RemoveAt(i);
      return;
    }
  }
  ProcMonitor m;
  m.pid = pid;
  m.startTime = startTime;
  list->Append(m);
}

void ProcMonitorsPrune(AppView* view) {
  // An empty process list means no snapshot has been merged yet; without this check every monitor
  // would be dropped as ended.
  if (!view || !view->procState || ProcessesList().len == 0) return;
  base::Vec<ProcMonitor>& list = view->procState->monitors;
  // Runs backwards, because RemoveAt moves the later entries down and a forward loop would skip
  // one.
  for (int i = list.len - 1; i >= 0; i--) {
    if (!ProcFind(list[i].pid, list[i].startTime)) list.RemoveAt(i);
  }
}

namespace {

float MonMonitorsHeight(AppView* view, vorn::Ctx* ctx) {
  if (!view || view->compactMode || !view->procState || view->procState->monitors.len == 0) return 0;
  base::Vec<ProcMonitor>& list = view->procState->monitors;
  // Without a window there is nothing to wrap against, so each monitor counts as one line.
  if (!ctx || !ctx->window) return kProcMonitorLineH * (float)list.len;
  float available = MonAvailableW(ctx), separator = MonSeparatorW(ctx);
  float h = 0;
  for (ProcMonitor& m : list) {
    const ProcInfo* p = ProcFind(m.pid, m.startTime);
    // An ended process adds no height, just as RenderProcMonitors draws no strip for it.
    if (!p) continue;
    base::Str texts[kProcMonitorFields];
    float widths[kProcMonitorFields];
    ProcMonitorTexts(p, texts);
    MonSettle(ctx, &m, texts, widths);
    h += kProcMonitorLineH * (float)ProcMonitorLineCount(widths, kProcMonitorFields, available, separator);
  }
  return h;
}

void ProcMonitorOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 key) {
  if (!view || !view->procState) return;
  base::Vec<ProcMonitor>& list = view->procState->monitors;
  for (int i = 0; i < list.len; i++) {
    // The key repeats the formula MonStripEl builds the listener with, and both must change
    // together. It names the process instead of an index, so a click still finds its monitor after
    // others were removed.
    if (list[i].startTime * 1000003ull + list[i].pid == key) {
      list.RemoveAt(i);
      break;
    }
  }
  AppSyncFeatureTimers(view);
  if (ctx) vorn::Notify(ctx);
}

vorn::El* MonFieldEl(vorn::Ctx* ctx, const vorn::Theme& t, int index, int field, base::Str text, float width,
                     float available, const ProcInfo* p) {
  base::Arena* arena = ctx->arena;
  float font = (float)UiFont() - 1;
  // A field wider than a whole line is cut to the line, and its value is truncated there.
  vorn::El* el = vorn::Div(arena)->FlexRow()->W(width < available ? width : available)->Shrink0()->Gap(4);
  el->ItemsCenter()->Click(kMonFieldClickBase + 14 * index + field);
  base::Str label(kProcMonitorLabels[field]);
  if (label.len > 0) el->Child(vorn::TextEl(arena, label)->Font(font)->Fg(t.muted_foreground)->Shrink0());
  vorn::El* value = vorn::TextEl(arena, base::StrDup(arena, text))->Font(font)->Grow(1)->MinW(0)->Truncate();
  el->Child(value->Fg(field == 1 ? t.muted_foreground : t.foreground));
  base::Str tip = field == 0 ? (p->imagePath.len > 0 ? base::fmt("%s\n%s", p->name, p->imagePath) : p->name)
                             : base::Str(kProcMonitorTips[field]);
  return AppTip(ctx, el, base::StrDup(arena, tip), base::Str());
}

vorn::El* MonStripEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, int index, ProcMonitor* m,
                     const ProcInfo* p) {
  base::Arena* arena = ctx->arena;
  base::Str texts[kProcMonitorFields];
  float widths[kProcMonitorFields];
  ProcMonitorTexts(p, texts);
  MonSettle(ctx, m, texts, widths);
  float available = MonAvailableW(ctx), separator = MonSeparatorW(ctx);
  float rem = ctx->window ? vorn::WindowRemSize(ctx->window) : 16;
  vorn::Rgba dot = vorn::RgbaMix(t.background, t.muted_foreground, 0.5f);

  vorn::El* strip = vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->Gap(4)->PadL(12)->PadR(6);
  strip->Bg(vorn::BackgroundSolidOf(t.background))->BorderT(1, t.border);
  vorn::El* lines = vorn::Div(arena)->FlexCol()->Grow(1)->Shrink(1)->MinW(0);
  vorn::El* line = nullptr;
  float lineW = 0;
  for (int f = 0; f < kProcMonitorFields; f++) {
    // The wrapping rule of ProcMonitorLineCount; the first field finds no line yet and opens one.
    bool join = line && lineW + separator + widths[f] <= available;
    if (!join) {
      line = vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(kProcMonitorLineH)->ItemsCenter();
      lines->Child(line);
      lineW = widths[f];
    } else {
      lineW += separator + widths[f];
      vorn::El* sep = vorn::TextEl(arena, base::Str("\xE2\x80\xA2"))->Font((float)UiFont() - 1)->Fg(dot);
      line->Child(sep->PadX(rem / 2)->Shrink0());
    }
    line->Child(MonFieldEl(ctx, t, index, f, texts[f], widths[f], available, p));
  }
  strip->Child(lines);
  u64 key = m->startTime * 1000003ull + m->pid;
  vorn::El* close =
      vorn::component::Button::New(ctx, base::fmt("proc-monitor-close-%u", m->pid))
          ->Ghost()
          ->WithSize(vorn::UiSize::XSmall())
          ->Icon(vorn::IconClose)
          ->Tooltip(base::Str("Stop monitoring"))
          ->OnClick(vorn::ListenWithArg(vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self},
                                        &ProcMonitorOnClose, key))
          ->IntoEl();
  // One line high, so the close button stays beside the first line when the fields wrap.
  vorn::El* right = vorn::Div(arena)->FlexRow()->H(kProcMonitorLineH)->ItemsCenter()->Shrink0();
  strip->Child(right->Child(close->Id(base::fmt("proc-monitor-close-%u", m->pid))));
  return strip;
}

}  // namespace

// Builds a bare context, with just the app and the window, for callers that have none; the height
// needs nothing more to measure text.
float ProcMonitorsH(AppView* view) {
  if (!view) return 0;
  vorn::Ctx ctx{};
  ctx.app = view->app;
  ctx.window = AppWindowForView(view);
  return MonMonitorsHeight(view, &ctx);
}

vorn::El* RenderProcMonitors(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || view->compactMode || !view->procState || view->procState->monitors.len == 0) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* column = nullptr;
  base::Vec<ProcMonitor>& list = view->procState->monitors;
  for (int i = 0; i < list.len; i++) {
    const ProcInfo* p = ProcFind(list[i].pid, list[i].startTime);
    if (!p) continue;
    // Made with the first strip, so the result stays null when none of the monitored processes is
    // in the list.
    if (!column) column = vorn::Div(ctx->arena)->FlexCol()->W(vorn::kSizeFull)->Shrink0();
    column->Child(MonStripEl(view, ctx, t, i, &list[i], p));
  }
  return column;
}
