#pragma once
// The disk-usage treemap of a tab.

#include "vorn/runtime/input_records.h"

struct AppTab;
struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct KeyEvent;
}  // namespace vorn

struct DiskTree;
// Frees a disk tree (null is allowed).
void DiskTreeFree(DiskTree* tree);
// The tab's disk tree takes a key; true when it did. No tree is drawn yet: false.
bool DiskTreeOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The tab's disk tree takes a wheel step; true when it did. No tree is drawn yet: false.
bool DiskTreeOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);
// The tab's disk tree is on and its list is a real folder. No tab turns it on yet: false.
bool DiskTreeShown(const AppTab* tab);
// The current tab's disk tree in place of its file list; null while none is shown (never yet).
vorn::El* RenderDiskTree(AppView* view, vorn::Ctx* ctx);

// --- Feature timer ---

// The disk tree's tick.
void DiskTreeOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the view's disk tree has unseen changes or is scanning.
bool DiskTreeTickWanted(AppView* view);
