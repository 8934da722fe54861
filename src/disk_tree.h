#pragma once
// The disk-usage treemap of a tab.

#include "vorn/runtime/input_records.h"

struct AppView;
namespace vorn {
struct Ctx;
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

// --- Feature timer ---

// The disk tree's tick.
void DiskTreeOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the view's disk tree has unseen changes or is scanning.
bool DiskTreeTickWanted(AppView* view);
