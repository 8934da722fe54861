#pragma once
// Edits of a DockState. The low-level operations change the tree and nothing else; the
// high-level ones also call the panels' callbacks, emit the change event and mark the calling
// entity changed. Every operation checks its indices and does nothing (or returns false) for
// invalid ones; none loses a panel that was in a group, and none leaves the tree invalid.
//
//   DockMovePanel ── DockMovePanelTo ── DockDetach ── insert or split ── DockPrune (source)
//   DockClosePanel ── DockClosePanelAt-like removal ── on-close ── DockEmit ── focus fallback
//   DockPrune ── one-child split collapses / empty group ── DockRemoveNode ── DockPrune (parent)

#include "vorn/base/vec.h"
#include "vorn/headless_components/dock_state.h"

namespace vorn {

// --- Low level (no callbacks, no events) ---

void DockTabsAdd(DockState* s, int node, int panel);
void DockTabsInsert(DockState* s, int node, int panel, int at);
void DockSplitAdd(DockState* s, int split, int child, f32 size);
void DockDetach(DockState* s, int node, int tab);
bool DockClosePanelAt(DockState* s, int node, int tab);
void DockPrune(DockState* s, int node);
void DockRemoveNode(DockState* s, int node);
void DockReplace(DockState* s, int old, int replacement);
void DockCollectTabNodes(const DockState* s, int node, base::Vec<int>* out);
void DockNormalize(DockState* s);
// A centre drop onto a split node is refused: the panel stays where it was.
bool DockMovePanelTo(DockState* s, int panel, int target, DockDrop drop, int at);

// --- High level ---

void DockSetActive(DockState* s, Ctx* ctx, int node, int tab);
void DockSelectPanel(DockState* s, Ctx* ctx, PanelId id);
void DockClosePanel(DockState* s, Ctx* ctx, int node, int tab);
bool DockMovePanel(DockState* s, Ctx* ctx, int panel, int target, DockDrop drop, int at);
void DockSetCollapsible(DockState* s, DockPlacement side, bool collapsible);
void DockToggleSide(DockState* s, Ctx* ctx, DockPlacement side);
void DockSetDockSize(DockState* s, Ctx* ctx, DockPlacement side, f32 size);
void DockSetSplitSizes(DockState* s, Ctx* ctx, int node, const f32* sizes, int count);
void DockToggleZoom(DockState* s, Ctx* ctx, int panel);
void DockResizeSide(DockState* s, Ctx* ctx, DockPlacement side, f32 pointerX, f32 pointerY);
void DockEndSideResize(DockState* s, Ctx* ctx, DockPlacement side);

// Focus targets: the panel index whose content takes focus in a group or a subtree; -1 none.
int DockFocusTargetInGroup(const DockState* s, int node);
int DockFocusTargetInNode(const DockState* s, int node);

}  // namespace vorn
