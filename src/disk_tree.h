#pragma once
// The disk-usage treemap of a tab.

struct AppView;
struct DiskTree;
namespace vorn {
struct Ctx;
struct KeyEvent;
}  // namespace vorn

// Frees a disk tree (null is allowed).
void DiskTreeFree(DiskTree* tree);
// The tab's disk tree takes a key; true when it did. No tree is drawn yet: false.
bool DiskTreeOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
